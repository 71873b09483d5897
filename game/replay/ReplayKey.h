#pragma once
// The installation's signing key and the signatures made with it: HMAC-SHA-256 through OpenSSL. The key is
// 32 bytes from the system's secure random source, kept in a file of the data folder that only its owner
// may read; it is never logged or shown, and only its owner-only file holds it.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brisvane {

class ReplayKey {
public:
    static constexpr const char* kFileName = "replay.key";
    static constexpr size_t kKeyBytes = 32;

    // The key of the installation whose data folder is folder. With create set a missing key is made
    // (owner-only, written whole before it is used); a key file that others may read is made owner-only
    // again, with a log line. Nothing when the key cannot be read or made (said in the log, never the key).
    static std::optional<ReplayKey> Load(const std::string& folder, bool create);

    // Starts the secure random source now, as its first use would (a few milliseconds). A process that
    // forks games calls it once before; the source reseeds in each forked child, so no two draw alike.
    static void StartRandom();

    // HMAC-SHA-256 of text under the key, as 64 lower-case hex digits.
    std::string Sign(std::string_view text) const;
    // Whether signature is text's signature, compared in constant time.
    bool Verify(std::string_view text, std::string_view signature) const;

    // A key from bytes (tests).
    explicit ReplayKey(const std::array<uint8_t, kKeyBytes>& bytes) : _bytes(bytes) {}

private:
    std::array<uint8_t, kKeyBytes> _bytes{};
};

// SHA-256 of text as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view text);

}  // namespace brisvane
