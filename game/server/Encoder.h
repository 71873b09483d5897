#pragma once
// AES-256-CBC with PKCS7 padding for request and reply texts. The key and IV are the UTF-8 bytes of two
// configured texts (32 and 16 bytes); without them, or with a wrong size, every call is refused.

#include <string>

namespace brisvane {

// Process-wide text cipher; main thread only.
class Encoder {
public:
    // UTF-8 text -> Base64 of its encryption; empty text when refused (logged).
    static std::string AES_encrypt(const std::string& data);
    // Base64 of an encryption -> the UTF-8 text; on any error logs "AES_decrypt " + data and returns "".
    static std::string AES_decrypt(const std::string& data);

    // Uses these key and IV texts from now on; false (logged, cipher refused) when they are not 32 and 16
    // bytes.
    static bool Configure(const std::string& encoderKey, const std::string& encoderIv);
    // True when a key and IV of the right size are in place (loads them from the settings on first use).
    static bool IsReady();
    // Forgets the key and IV; the next call loads them from the settings again.
    static void Reset();
};

}  // namespace brisvane
