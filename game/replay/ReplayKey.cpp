/*
 * Loads or creates a 32-byte key on disk and signs text with it. Load either returns a key read
 * from an existing file or, when asked to, draws random bytes, writes them through a temporary
 * file and renames that into place. Sign and Verify then work from the bytes held in the object,
 * and Verify computes the signature afresh to compare it. Failures come back as an empty optional,
 * an empty string or false.
 */
#include "game/replay/ReplayKey.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace brisvane {
namespace {

std::string Hex(const unsigned char* bytes, size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out(n * 2, '0');
    for (size_t i = 0; i < n; ++i) {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 15];
    }
    return out;
}

// Reads exactly n bytes, looping because read may return fewer. The extra read at the end must hit
// end of file, so with n = 32 a file of 31 or 33 bytes is refused.
bool ReadAll(int fd, uint8_t* out, size_t n) {
    size_t got = 0;
    while (got < n) {
        const ssize_t r = read(fd, out + got, n - got);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        got += static_cast<size_t>(r);
    }
    uint8_t extra = 0;
    return read(fd, &extra, 1) == 0;
}

// The fsync puts the bytes on disk before the caller renames the file into place.
bool WriteAll(int fd, const uint8_t* bytes, size_t n) {
    size_t put = 0;
    while (put < n) {
        const ssize_t w = write(fd, bytes + put, n - put);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        put += static_cast<size_t>(w);
    }
    return fsync(fd) == 0;
}

}  // namespace

std::optional<ReplayKey> ReplayKey::Load(const std::string& folder, bool create) {
    const std::string path = folder + "/" + kFileName;
    std::array<uint8_t, kKeyBytes> bytes{};
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st {};
        // Checked on the open descriptor rather than the path, so the file examined is the one
        // read below.
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            engine::Log::Error("Replay key: " + path + " is not a plain file; scores cannot be signed");
            return std::nullopt;
        }
        if ((st.st_mode & 077) != 0) {
            engine::Log::Warning("Replay key: " + path + " was readable by others; made owner-only");
            fchmod(fd, S_IRUSR | S_IWUSR);
        }
        const bool ok = ReadAll(fd, bytes.data(), bytes.size());
        close(fd);
        if (!ok) {
            engine::Log::Error("Replay key: " + path + " does not hold a key; scores cannot be verified");
            return std::nullopt;
        }
        return ReplayKey(bytes);
    }
    // Only a file that doesn't exist may lead to a new key. Any other error, such as a symbolic
    // link refused by O_NOFOLLOW, stops here, because replacing a key would leave everything
    // signed with the old one unverifiable.
    if (errno != ENOENT || !create) {
        if (errno != ENOENT)
            engine::Log::Error("Replay key: cannot read " + path + ": " + std::strerror(errno));
        return std::nullopt;
    }
    if (RAND_priv_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        engine::Log::Error("Replay key: the secure random source failed; scores cannot be signed");
        return std::nullopt;
    }
    // Written under a temporary name and moved into place, so a reader never sees half a key.
    const std::string temp = path + ".new";
    // A temporary file left by an interrupted attempt would make the O_EXCL open fail.
    unlink(temp.c_str());
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        engine::Log::Error("Replay key: cannot create " + temp + ": " + std::strerror(errno));
        return std::nullopt;
    }
    const bool written = fchmod(fd, S_IRUSR | S_IWUSR) == 0 && WriteAll(fd, bytes.data(), bytes.size());
    close(fd);
    if (!written || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        engine::Log::Error("Replay key: cannot write " + path);
        OPENSSL_cleanse(bytes.data(), bytes.size());
        return std::nullopt;
    }
    engine::Log::Info("Replay key: made a new key for this installation");
    return ReplayKey(bytes);
}

void ReplayKey::StartRandom() {
    unsigned char byte = 0;
    if (RAND_priv_bytes(&byte, 1) != 1) engine::Log::Warning("Replay key: the secure random source failed");
    OPENSSL_cleanse(&byte, 1);
}

std::string ReplayKey::Sign(std::string_view text) const {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (!HMAC(EVP_sha256(), _bytes.data(), static_cast<int>(_bytes.size()),
              reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac, &len))
        return {};
    return Hex(mac, len);
}

// The sizes must match first, since CRYPTO_memcmp reads the same number of bytes from both sides.
// An empty expected value means that signing failed, and it must not match an empty signature.
bool ReplayKey::Verify(std::string_view text, std::string_view signature) const {
    const std::string expected = Sign(text);
    return !expected.empty() && signature.size() == expected.size() &&
           CRYPTO_memcmp(expected.data(), signature.data(), expected.size()) == 0;
}

std::string Sha256Hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(text.data(), text.size(), digest, &len, EVP_sha256(), nullptr);
    return Hex(digest, len);
}

}  // namespace brisvane
