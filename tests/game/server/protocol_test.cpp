/*
 * Checks the parts of the server protocol that need no network: API naming, the pairing of
 * requests with their replies, cookie extraction, reply parsing and settings loading. Replies are
 * built by hand as HttpReply values or plain texts, handed to the code under test, and judged by
 * the returned fields, the captured log and the cookie left behind. The cookie store is shared by
 * the whole process, so a test that depends on its earlier content puts a value there first. The
 * settings tests work on a temporary folder and on environment variables, both of which their
 * fixture cleans up.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"
#include "game/server/Cookie.h"
#include "game/server/HttpClient.h"
#include "game/server/ReplyReader.h"
#include "game/server/ServerSettings.h"
#include "game/server/ToClient.h"
#include "game/server/ToServer.h"

namespace brisvane {
namespace {

using WebProtocol::Request;

// The name is the text after the last dot, in lower case, cut at its last "v" unless that "v" is
// the first letter. For example "LevelView" becomes "levelview", whose last "v" is at index 5,
// which leaves "level"; in "vote" it is at index 0, so nothing is cut.
TEST(ApiNameTest, FollowsTheNameRule) {
    struct Case {
        const char* fullName;
        const char* api;
    };
    const Case cases[] = {
        {"WebProtocol.ToServer.Authorize", "authorize"},
        {"WebProtocol.ToServer.Test", "test"},
        {"WebProtocol.ToServer.GetRankingV2", "getranking"},  // cut from the last "v" on
        {"WebProtocol.ToServer.LevelView", "level"},          // from the last "v", not the first
        {"WebProtocol.ToServer.Vote", "vote"},                // a leading "v" alone is kept
        {"WebProtocol.ToServer.VoteV3", "vote"},
        {"Plain", "plain"},  // no dot at all
        {"WebProtocol.", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Request::ApiName(c.fullName), c.api) << c.fullName;
}

TEST(RequestTest, AuthorizeCarriesDeviceFieldsAndExpectsItsReply) {
    WebProtocol::ToServer::Authorize request;
    request.unique_id = "device-42";
    nlohmann::json data = request.GetRequestData();
    EXPECT_EQ(data.value("unique_id", ""), "device-42");
    // The ASSERT has to come first: data is not const, so data[key] on a missing key would insert
    // a null instead of failing.
    for (const char* key : {"os", "device_model", "device_name"}) {
        ASSERT_TRUE(data.contains(key)) << key;
        EXPECT_TRUE(data[key].is_string()) << key;
    }
    EXPECT_TRUE(request.isReceivedCookie);
    EXPECT_EQ(request.api_version, 1);
    // The reply object is owned by a temporary that dies with this statement, so the cast pointer
    // may be compared here but not kept.
    EXPECT_NE(dynamic_cast<WebProtocol::ToClient::Authorize*>(request.GetResponseInstance().get()), nullptr);

    WebProtocol::ToServer::Test test;
    EXPECT_EQ(test.GetRequestData(), nlohmann::json::object());
    EXPECT_NE(dynamic_cast<WebProtocol::ToClient::Test*>(test.GetResponseInstance().get()), nullptr);
    // The base request has no reply type of its own and returns null, so code that handles a bare
    // Request must check for that.
    EXPECT_EQ(Request().GetResponseInstance(), nullptr);
}

// Makes a finished reply with one SET-COOKIE entry per value, in the given order; the headers are
// a sequence, so repeated names survive. An empty list means that the header is absent, which is
// not the same as a list holding one empty value.
HttpReply ReplyWithCookies(std::initializer_list<const char*> setCookies) {
    HttpReply reply;
    reply.done = true;
    reply.headers.emplace_back("CONTENT-TYPE", "application/json");
    for (const char* value : setCookies) reply.headers.emplace_back("SET-COOKIE", value);
    return reply;
}

std::string StoredCookie() {
    const auto& headers = Cookie::GetSharedInstance().Headers();
    auto it = headers.find("Cookie");
    return it == headers.end() ? "<none>" : it->second;
}

// The header value is split at ";" and a part counts when its first four characters spell "auth"
// in either case. "sid=1;auth=abc; Path=/" gives "sid=1", "auth=abc" and " Path=/", of which the
// second is taken whole. The long value has 205 characters, so "auth=" and 95 of the "x" remain.
TEST(AuthorizeReplyTest, TakesTheAuthPartOfSetCookie) {
    const std::string longValue = "auth=" + std::string(200, 'x');
    struct Case {
        std::string header;
        std::string cookie;
    };
    const Case cases[] = {
        {"auth=abc; Path=/; HttpOnly", "auth=abc"},
        {"AUTH=abc", "AUTH=abc"},                // any letter case
        {"AuthToken=1", "AuthToken=1"},          // only the first four characters count
        {"sid=1; auth=abc", "<none>"},           // " auth=abc" starts with a space: not taken
        {"sid=1;auth=abc; Path=/", "auth=abc"},  // no space: taken
        {";;auth=x", "auth=x"},                  // empty parts are skipped
        {"aut=1;au", "<none>"},                  // shorter than "auth"
        {" auth=abc", "<none>"},                 // not trimmed at the front either
        {"auth=abc ", "auth=abc "},              // nor at the back
        {longValue, longValue.substr(0, 100)},   // at most 100 characters
        {"", "<none>"},
    };
    for (const Case& c : cases) {
        Cookie::GetSharedInstance().Headers()["Cookie"] = "auth=stale";
        engine::LogCapture log;
        WebProtocol::ToClient::Authorize response;
        response.ProcessWWW(ReplyWithCookies({c.header.c_str()}));
        EXPECT_EQ(StoredCookie(), c.cookie) << c.header;
        // The log line is kept for a reply without the header. One that is present but empty, or
        // has no fitting part, clears the cookie silently.
        EXPECT_FALSE(log.Contains("don't recevied cookie")) << c.header;
    }
}

// Repeated Set-Cookie headers stay separate entries, so a first one without a fitting part must
// not end the search.
TEST(AuthorizeReplyTest, LaterSetCookieHeadersAreSearchedToo) {
    WebProtocol::ToClient::Authorize response;
    response.ProcessWWW(ReplyWithCookies({"sid=1; Path=/", "auth=second; Path=/"}));
    EXPECT_EQ(StoredCookie(), "auth=second");
}

TEST(AuthorizeReplyTest, MissingHeaderLogsAndClearsTheCookie) {
    Cookie::GetSharedInstance().Headers()["Cookie"] = "auth=stale";
    engine::LogCapture log;
    WebProtocol::ToClient::Authorize response;
    response.ProcessWWW(ReplyWithCookies({}));
    EXPECT_TRUE(log.Contains("don't recevied cookie"));
    EXPECT_TRUE(Cookie::GetSharedInstance().Headers().empty());
}

// NestsDeeperThan is true when the depth goes strictly beyond the limit. Asking with the exact
// depth and with one less pins the count from both sides.
TEST(ReplyReaderTest, NestingIsCountedOutsideStringsOnly) {
    struct Case {
        std::string text;
        int depth;  // the deepest nesting
    };
    const Case cases[] = {
        {"", 0},
        {"1", 0},
        {"[]", 1},
        {R"({"a":[{}]})", 3},
        {R"([[],[[]],[]])", 3},
        {R"(["[[[", "{{"])", 1},   // brackets in strings are text
        {R"(["\"[[[", "x"])", 1},  // an escaped quote does not end the string
        {R"(["\\", [[]]])", 3},    // an escaped backslash does not escape the quote after it
        {R"(["\\\"[", [1]])", 2},  // nor does a backslash before an escaped quote
        {"]]]][[", 2},             // closing more than was opened never counts below zero
        {"\"[[[", 0},              // an unterminated string runs to the end
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(WebProtocol::NestsDeeperThan(c.text, c.depth)) << c.text;
        // Depth 0 has no lower limit to try.
        if (c.depth > 0) {
            EXPECT_TRUE(WebProtocol::NestsDeeperThan(c.text, c.depth - 1)) << c.text;
        }
    }
}

// A reply is valid when it holds exactly one object with both members and a code that fits a
// 32-bit int. errorText is filled for non-zero codes: a string is taken as it is, other data is
// written out as JSON. An invalid reply still reports code 0, so valid must be looked at before
// code.
TEST(ReplyReaderTest, ValidRepliesAreCodeAndDataObjects) {
    struct Case {
        std::string text;
        bool valid;
        int code;
        std::string errorText;
    };
    // The length is passed because construction from a plain literal would stop at the NUL: 20
    // characters of JSON, the NUL and 4 of junk make 25.
    const std::string nul("{\"code\":0,\"data\":{}}\0junk", 25);
    const Case cases[] = {
        {R"({"code":0,"data":{"n":1}})", true, 0, ""},
        {R"({"code":7,"data":"bad token"})", true, 7, "bad token"},
        {R"({"code":-3,"data":{"why":"x"}})", true, -3, R"({"why":"x"})"},
        {R"({"code":2147483647,"data":null})", true, 2147483647, "null"},
        {R"({"code":2147483648,"data":null})", false, 0, ""},
        {R"({"code":-2147483649,"data":null})", false, 0, ""},
        {R"({"code":0})", false, 0, ""},
        {R"({"code":0,"data":{}} {})", false, 0, ""},  // more than one value
        {nul, false, 0, ""},                           // the parser alone would stop at the NUL byte
    };
    for (const Case& c : cases) {
        const WebProtocol::ReplyContent content = WebProtocol::ReadReply(c.text);
        EXPECT_EQ(content.valid, c.valid) << c.text;
        EXPECT_FALSE(content.tooDeep) << c.text;
        EXPECT_EQ(content.code, c.code) << c.text;
        EXPECT_EQ(content.errorText, c.errorText) << c.text;
        // Invalid texts are not parsed again, since parse throws on some of them, such as the one
        // with a second value.
        if (c.valid) {
            EXPECT_EQ(content.data, nlohmann::json::parse(c.text)["data"]) << c.text;
        }
    }
}

// Gives each test its own folder, named by process id and test name so that test processes running
// side by side do not share a file.
class ServerSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        _folder = std::filesystem::temp_directory_path() /
                  ("server_settings_" + std::to_string(::getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(_folder);
        // Variables already set in the shell that starts the tests would override the file
        // contents, so they are cleared before each test as well as after it.
        for (const char* name : EnvNames) unsetenv(name);
    }
    void TearDown() override {
        for (const char* name : EnvNames) unsetenv(name);
        std::filesystem::remove_all(_folder);
    }
    // The temporary stream is flushed and closed at the end of its statement, so the file is
    // complete when the path is returned. A second call in the same test replaces the content.
    std::string Write(const std::string& text) {
        std::string path = (_folder / ServerSettings::FileName).string();
        std::ofstream(path) << text;
        return path;
    }

    static constexpr const char* EnvNames[] = {"BRISVANE_SERVER_URL", "BRISVANE_CHECK_URL",
                                               "BRISVANE_ENCODER_KEY", "BRISVANE_ENCODER_IV"};
    std::filesystem::path _folder;
};

TEST_F(ServerSettingsTest, NothingIsBuiltIn) {
    ServerSettings settings = ServerSettings::LoadFrom((_folder / "missing.json").string());
    EXPECT_EQ(settings.serverUrl, "");
    EXPECT_EQ(settings.checkUrl, "");
    EXPECT_EQ(settings.encoderKey, "");
    EXPECT_EQ(settings.encoderIv, "");
}

// Two of the four variables are set, so the test shows that an override replaces its own field and
// leaves the others to the file.
TEST_F(ServerSettingsTest, FileIsReadAndEnvironmentOverrides) {
    std::string path = Write(R"({"server_url": "https://game.test/api", "check_url": "https://check.test/",
                                 "encoder_key": "k", "encoder_iv": "i"})");
    setenv("BRISVANE_SERVER_URL", "http://127.0.0.1:9/api", 1);
    setenv("BRISVANE_ENCODER_IV", "from-env", 1);
    ServerSettings settings = ServerSettings::LoadFrom(path);
    EXPECT_EQ(settings.serverUrl, "http://127.0.0.1:9/api");
    EXPECT_EQ(settings.checkUrl, "https://check.test/");
    EXPECT_EQ(settings.encoderKey, "k");
    EXPECT_EQ(settings.encoderIv, "from-env");
}

// Text that is not JSON and JSON that is not an object both drop the whole file. A member of the
// wrong type drops just itself: "server_url" stays empty while "check_url" is still read.
TEST_F(ServerSettingsTest, BrokenFileIsLoggedAndIgnored) {
    for (const char* text : {"{not json", "[1, 2]"}) {
        engine::LogCapture log;
        ServerSettings settings = ServerSettings::LoadFrom(Write(text));
        EXPECT_EQ(settings.serverUrl, "");
        EXPECT_TRUE(log.ContainsFragment("ignored")) << text;
    }
    engine::LogCapture log;
    ServerSettings settings = ServerSettings::LoadFrom(Write(R"({"server_url": 5, "check_url": "x"})"));
    EXPECT_EQ(settings.serverUrl, "");
    EXPECT_EQ(settings.checkUrl, "x");
    EXPECT_TRUE(log.ContainsFragment("\"server_url\" is not a text"));
}

}  // namespace
}  // namespace brisvane
