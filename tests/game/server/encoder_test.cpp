#include "game/server/Encoder.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"

namespace brisvane {
namespace {

constexpr const char* Key = "0123456789abcdef0123456789abcdef";
constexpr const char* Iv = "fedcba9876543210";

class EncoderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Encoder::Configure(Key, Iv)); }
    void TearDown() override { Encoder::Reset(); }
};

// Expected texts made with an independent AES-256-CBC/PKCS7 implementation (the openssl command line).
TEST_F(EncoderTest, MatchesKnownAnswers) {
    struct Case {
        std::string plain;
        std::string cipher;
    };
    const Case cases[] = {
        {"", "BJiXSBVu/WANms7iJn3Mww=="},                                       // padding block only
        {"{\"api\":\"test\"}", "c/0D4EXKypQ8iz2Yt42f2g=="},                     // under one block
        {"0123456789abcdef", "9E7Ti56IJCxF5VJXx8nSST3ybvJT3meXJ3GJaofiI4I="},   // exactly one block
        {"\xec\xa0\x90\xed\x94\x84 \xe2\x9c\x93", "dSLk4hOItOnqLW4Jyk/rkA=="},  // multi-byte UTF-8
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Encoder::AES_encrypt(c.plain), c.cipher) << c.plain;
        EXPECT_EQ(Encoder::AES_decrypt(c.cipher), c.plain) << c.cipher;
    }
}

TEST_F(EncoderTest, RoundTripsLongText) {
    std::string text;
    for (int i = 0; i < 4096; ++i) text += static_cast<char>('a' + i % 26);
    std::string cipher = Encoder::AES_encrypt(text);
    EXPECT_NE(cipher, text);
    EXPECT_EQ(Encoder::AES_decrypt(cipher), text);
}

TEST_F(EncoderTest, DecryptionFailureLogsInputAndReturnsEmpty) {
    const std::string inputs[] = {
        "not base64!",               // bad characters
        "abc",                       // not whole quanta
        "c/0D4EXKypQ8iz2Y",          // 12 bytes: not a whole block
        "ZZZZZZZZZZZZZZZZZZZZZZ==",  // a block with bad padding
        "",                          // nothing
        "c/0D=EXKypQ8iz2Yt42f2g==",  // padding inside
    };
    for (const std::string& input : inputs) {
        engine::LogCapture log;
        EXPECT_EQ(Encoder::AES_decrypt(input), "") << input;
        EXPECT_TRUE(log.Contains("AES_decrypt " + input)) << input;
    }
}

TEST(EncoderConfigTest, RefusesWronglySizedKeyOrIv) {
    struct Case {
        std::string key;
        std::string iv;
    };
    const Case cases[] = {
        {"", ""},
        {"0123456789abcdef0123456789abcde", Iv},    // key one short
        {"0123456789abcdef0123456789abcdef0", Iv},  // key one long
        {Key, "fedcba987654321"},                   // IV one short
        // 32 characters but more bytes: the key is the text's UTF-8 bytes.
        {"\xec\xa0\x90"
         "123456789abcdef0123456789abcdef",
         Iv},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_FALSE(Encoder::Configure(c.key, c.iv));
        EXPECT_TRUE(log.ContainsFragment("encryption refused"));
        EXPECT_FALSE(Encoder::IsReady());
        EXPECT_EQ(Encoder::AES_encrypt("secret"), "");
        EXPECT_TRUE(log.ContainsFragment("AES_encrypt refused"));
        EXPECT_EQ(Encoder::AES_decrypt("c/0D4EXKypQ8iz2Yt42f2g=="), "");
    }
    Encoder::Reset();
}

}  // namespace
}  // namespace brisvane
