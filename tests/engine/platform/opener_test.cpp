// Links leave the game as one argument of the handler's argument vector, only when they are web or mail
// addresses; their texts are percent-encoded; a missing handler is reported, not fatal.

#include "engine/platform/Opener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessApp.h"

namespace {

using engine::Opener;

class OpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Opener::SetLauncher([this](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
    }
    void TearDown() override { Opener::ResetHandler(); }

    engine::test::HeadlessApp app;
    std::vector<std::vector<std::string>> launched;
};

TEST(OpenerEscapeTest, EverythingOutsideTheUnreservedSetIsPercentEncoded) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"Brisvane", "Brisvane"},
        {"AZaz09-._~", "AZaz09-._~"},
        {" ", "%20"},
        {"a+b", "a%2Bb"},  // a plus is data, not a space
        {"\n\n*********\n", "%0A%0A%2A%2A%2A%2A%2A%2A%2A%2A%2A%0A"},
        {"Device Model : Pixel 7", "Device%20Model%20%3A%20Pixel%207"},
        {"a&b=c?d#e/f%", "a%26b%3Dc%3Fd%23e%2Ff%25"},
        {"\xC3\xA9\xED\x95\x9C", "%C3%A9%ED%95%9C"},  // UTF-8 bytes one by one
    };
    for (const Case& c : cases) EXPECT_EQ(Opener::EscapeComponent(c.in), c.out) << '"' << c.in << '"';
    EXPECT_EQ(Opener::EscapeComponent(std::string_view("a\0b", 3)), "a%00b");
}

TEST(OpenerEscapeTest, AMailLinkEscapesSubjectAndBodyButNotTheAddress) {
    EXPECT_EQ(
        Opener::MailLink("help@brisvane.example", "Brisvane Help", "Hi there\nOS : Linux 6.1"),
        "mailto:help@brisvane.example?subject=Brisvane%20Help&body=Hi%20there%0AOS%20%3A%20Linux%206.1");
}

TEST_F(OpenerTest, WebAndMailAddressesGoToTheHandlerAsOneArgument) {
    const std::string addresses[] = {
        "https://brisvane.example/terms",
        "HTTP://brisvane.example/a;b$(c)`d`",  // shell characters stay inside the one argument
        "mailto:help@brisvane.example?subject=Hi&body=a%20b",
    };
    for (const std::string& a : addresses) EXPECT_EQ(Opener::Open(a), Opener::Result::Opened) << a;
    ASSERT_EQ(launched.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(launched[i], (std::vector<std::string>{"xdg-open", addresses[i]}));
}

TEST_F(OpenerTest, OtherAddressesAreRefusedWithALogLine) {
    const char* refused[] = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "--help",  // would be read as an option by the handler
        "https://",
        "mailto:",
        "brisvane.example/terms",
        "https://brisvane.example/a b",
        "https://brisvane.example/\n--x",
        "https://brisvane.example/\t",
        "https://brisvane.example/\x7F",
    };
    for (const char* a : refused) {
        SCOPED_TRACE(a);
        EXPECT_EQ(Opener::Open(a), Opener::Result::Refused);
    }
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(app.Log().ContainsFragment("Not opened (not a web or mail address): \"file:///etc/passwd\""));
}

TEST_F(OpenerTest, AMissingHandlerIsReportedAndLogged) {
    Opener::ResetHandler();
    Opener::SetHandler({"/nonexistent/brisvane-no-opener"});
    EXPECT_EQ(Opener::Open("https://brisvane.example/terms"), Opener::Result::NoHandler);
    EXPECT_TRUE(app.Log().ContainsFragment("cannot be started"));
    // The launcher reports failure the same way.
    Opener::SetLauncher([](const std::vector<std::string>&) { return false; });
    EXPECT_EQ(Opener::Open("https://brisvane.example/terms"), Opener::Result::NoHandler);
}

}  // namespace
