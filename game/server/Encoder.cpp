/*
 * Turns text into Base64 cipher text and back around one process-wide state that holds the key,
 * the IV and the OpenSSL objects. Both text calls pass through Ready, which reads the settings if
 * nothing has configured the cipher yet, and then Crypt, with the Base64 step after encryption or
 * before decryption. The state has no lock and its one context serves both directions, so calls
 * must not overlap.
 */
#include "game/server/Encoder.h"

#include <openssl/evp.h>

#include <array>
#include <cstring>
#include <memory>

#include "engine/core/Log.h"
#include "game/server/ServerSettings.h"

namespace brisvane {

namespace {

constexpr size_t KeySize = 32;
constexpr size_t IvSize = 16;

// loaded without ready means that a key or IV of the wrong size was seen: calls are then refused
// without reading the settings again, until Configure or Reset changes that.
struct CipherState {
    bool loaded = false;  // Configure ran (or the settings were read)
    bool ready = false;   // key and IV have the right size
    std::array<unsigned char, KeySize> key{};
    std::array<unsigned char, IvSize> iv{};
    EVP_CIPHER* cipher = nullptr;  // fetched once; fetching per call costs more than a 4 KiB encryption
    EVP_CIPHER_CTX* ctx = nullptr;
};

CipherState& State() {
    static CipherState state;
    return state;
}

bool EnsureCipher(CipherState& s) {
    if (!s.cipher) s.cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    if (!s.ctx) s.ctx = EVP_CIPHER_CTX_new();
    return s.cipher && s.ctx;
}

bool Ready() {
    CipherState& s = State();
    if (!s.loaded) {
        ServerSettings settings = ServerSettings::Load();
        Encoder::Configure(settings.encoderKey, settings.encoderIv);
    }
    return s.ready && EnsureCipher(s);
}

std::string Base64Encode(const unsigned char* bytes, size_t size) {
    // Four characters for each started group of three bytes: 16 bytes give 4 * 6 = 24. The NUL
    // that EVP_EncodeBlock adds falls on the string's own terminator.
    std::string out(4 * ((size + 2) / 3), '\0');
    int written =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes, static_cast<int>(size));
    out.resize(written < 0 ? 0 : static_cast<size_t>(written));
    return out;
}

// Strict Base64: whole quanta, padding only at the end.
bool Base64Decode(const std::string& text, std::string& out) {
    if (text.empty() || text.size() % 4 != 0) return false;
    size_t padding = 0;
    if (text[text.size() - 1] == '=') ++padding;
    if (text[text.size() - 2] == '=') ++padding;
    // The first '=' must lie within the counted padding: "QQ==" has it at 2 with 4 - 2 = 2 and
    // passes, while "Q=Q=" has it at 1, before 4 - 1 = 3, and is refused.
    if (text.find('=') < text.size() - padding) return false;
    out.resize(text.size() / 4 * 3);
    int written =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    // EVP_DecodeBlock counts padding as decoded zero bytes, so "QQ==" reports 3 and keeps 3 - 2 =
    // 1. The comparison stops the unsigned subtraction from wrapping.
    if (written < 0 || static_cast<size_t>(written) < padding) return false;
    out.resize(static_cast<size_t>(written) - padding);
    return true;
}

// Runs the cipher over input in one direction; false on any failure (for decryption: bad padding).
bool Crypt(bool encrypt, const unsigned char* input, size_t size, std::string& out) {
    CipherState& s = State();
    // OpenSSL takes and returns lengths as int; the margin leaves room for the padding in first +
    // last.
    if (size > static_cast<size_t>(INT32_MAX) - 32) return false;
    // Setting key, IV and direction again restarts the shared context, so nothing chains over from
    // the previous text, even one that failed halfway.
    if (EVP_CipherInit_ex2(s.ctx, s.cipher, s.key.data(), s.iv.data(), encrypt ? 1 : 0, nullptr) != 1)
        return false;
    // Padding adds 1 to 16 bytes: 20 bytes become 32 and 16 also become 32, both within size + 16.
    out.resize(size + 16);
    auto* dst = reinterpret_cast<unsigned char*>(out.data());
    int first = 0;
    int last = 0;
    if (EVP_CipherUpdate(s.ctx, dst, &first, input, static_cast<int>(size)) != 1) return false;
    if (EVP_CipherFinal_ex(s.ctx, dst + first, &last) != 1) return false;
    out.resize(static_cast<size_t>(first + last));
    return true;
}

}  // namespace

bool Encoder::Configure(const std::string& encoderKey, const std::string& encoderIv) {
    CipherState& s = State();
    s.loaded = true;
    s.ready = encoderKey.size() == KeySize && encoderIv.size() == IvSize;
    if (!s.ready) {
        s.key.fill(0);
        s.iv.fill(0);
        engine::Log::Error("Encoder: the key must be 32 bytes and the IV 16 bytes (configured: " +
                           std::to_string(encoderKey.size()) + " and " + std::to_string(encoderIv.size()) +
                           "); encryption refused");
        return false;
    }
    std::memcpy(s.key.data(), encoderKey.data(), KeySize);
    std::memcpy(s.iv.data(), encoderIv.data(), IvSize);
    return true;
}

bool Encoder::IsReady() {
    return Ready();
}

void Encoder::Reset() {
    CipherState& s = State();
    s.loaded = false;
    s.ready = false;
    s.key.fill(0);
    s.iv.fill(0);
}

std::string Encoder::AES_encrypt(const std::string& data) {
    if (!Ready()) {
        engine::Log::Error("AES_encrypt refused: no usable key and IV configured");
        return {};
    }
    std::string cipherText;
    if (!Crypt(true, reinterpret_cast<const unsigned char*>(data.data()), data.size(), cipherText)) {
        engine::Log::Error("AES_encrypt failed");
        return {};
    }
    return Base64Encode(reinterpret_cast<const unsigned char*>(cipherText.data()), cipherText.size());
}

std::string Encoder::AES_decrypt(const std::string& data) {
    std::string cipherText;
    std::string plain;
    // The order matters: Crypt needs the context that Ready creates and the bytes that
    // Base64Decode fills in.
    if (!Ready() || !Base64Decode(data, cipherText) ||
        !Crypt(false, reinterpret_cast<const unsigned char*>(cipherText.data()), cipherText.size(), plain)) {
        engine::Log::Error("AES_decrypt " + data);
        return {};
    }
    // This can be empty on success too, as an encrypted empty text is one block of padding;
    // callers cannot tell that from a failure by the result alone.
    return plain;
}

}  // namespace brisvane
