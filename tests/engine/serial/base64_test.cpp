#include "engine/serial/Base64.h"

#include <gtest/gtest.h>

#include "engine/serial/SerialError.h"

namespace engine::serial {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

TEST(Base64, EncodesTheStandardVectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\xfd", "//79"},
        {"\xfb\xef", "++8="},
    };
    for (const auto& [plain, text] : cases) {
        EXPECT_EQ(Base64::Encode(Bytes(plain)), text) << plain;
        EXPECT_EQ(Base64::Decode(text), Bytes(plain)) << text;
    }
}

TEST(Base64, RoundTripsEveryByteAtEveryTailLength) {
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    for (std::size_t n = 250; n <= 256; ++n) {
        const std::vector<std::uint8_t> part(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(Base64::Decode(Base64::Encode(part)), part) << n;
    }
}

TEST(Base64, RejectsEverythingButTheCanonicalForm) {
    const char* bad[] = {
        "Zg=",        // length not a multiple of four
        "Zg",         // missing padding
        "Zg=a",       // padding before data
        "Z===",       // padding in the second place
        "====",       // padding only
        "Zg==Zg==",   // padding in the middle
        "Zm9v\n",     // line break
        "Zm9v Zm9v",  // space
        "Zm9-",       // URL-safe alphabet
        "Zm9_",       // URL-safe alphabet
        "Zh==",       // bits under the padding
        "Zm9=",       // bits under the padding
        "Zm9v\xc3\xa9"
        "AA",
    };
    for (const char* text : bad) {
        EXPECT_THROW(Base64::Decode(text), SerialError) << text;
        std::vector<std::uint8_t> out{1, 2, 3};
        std::string error;
        EXPECT_FALSE(Base64::TryDecode(text, out, &error)) << text;
        EXPECT_TRUE(out.empty());
        EXPECT_FALSE(error.empty());
    }
    // An embedded NUL in the middle of otherwise valid text.
    EXPECT_THROW(Base64::Decode(std::string_view("Zm\0v", 4)), SerialError);
}

}  // namespace
}  // namespace engine::serial
