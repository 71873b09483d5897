/*
 * Runs the server manager against a real HTTP server on loopback, with the game loop stepped by
 * hand. A typical test sets the server's reply, sends a request, steps frames until a recording
 * callback has run, and then compares the recorded answer, the log and the requests the server
 * saw. Waiting for the network uses frames of zero length, so the client's own timeout, which
 * counts frame time, cannot expire meanwhile. The cookie store and the encoder are shared by the
 * whole process, so the fixture resets them around the tests.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "LoopbackServer.h"
#include "TestSupport.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/server/Cookie.h"
#include "game/server/Encoder.h"
#include "game/server/HttpClient.h"
#include "game/server/InternetChecker.h"
#include "game/server/ReplyReader.h"
#include "game/server/ServerManager.h"
#include "game/server/ToClient.h"
#include "game/server/ToServer.h"
#include "game/server/WebProtocolManager.h"

namespace brisvane {
namespace {

using test::StepUntil;
using WebProtocol::Response;

// A reply that records what the client let it read.
class RecordingResponse : public Response {
public:
    std::string GetName() const override { return "Recording"; }
    // Counts the call and copies the data, so that it can still be compared after the exchange is
    // over.
    void ProcessResponse(const nlohmann::json& data) override {
        ++processed;
        seen = data;
    }
    void ProcessWWW(const HttpReply& reply) override { ++readWWW; }
    int processed = 0;
    int readWWW = 0;
    nlohmann::json seen;
};

// The form carries "record", made from the full name by cutting at the last "v", while log lines
// carry "Recording" from the response's GetName. It adds no data of its own, so the form holds
// nothing but the api name.
class RecordingRequest : public WebProtocol::Request {
public:
    std::string GetFullName() const override { return "WebProtocol.ToServer.RecordV2"; }
    std::unique_ptr<Response> GetResponseInstance() const override {
        return std::make_unique<RecordingResponse>();
    }
};

// A null is not the same as the empty object that the Test request returns: the empty object is
// sent, the null is answered with code -1 and never reaches the server.
class EmptyRequest : public WebProtocol::Request {
public:
    nlohmann::json GetRequestData() const override { return nullptr; }
};

// What a callback saw.
struct Answer {
    int calls = 0;
    // No test expects 99, so an answer whose callback never ran cannot pass for a success or a
    // failure.
    int code = 99;
    std::string message;
    std::string type;
    int processed = 0;
    int readWWW = 0;
    nlohmann::json seen;
};

// The callback writes through a reference, so the Answer must outlive the request. What is needed
// is copied out of the response and no pointer to it is kept. For other response types the counts
// and seen stay at their defaults.
ServerManager::Callback Record(Answer& answer) {
    return [&answer](Response& response) {
        ++answer.calls;
        answer.code = response.code;
        answer.message = response.message;
        answer.type = response.GetName();
        if (auto* recording = dynamic_cast<RecordingResponse*>(&response)) {
            answer.processed = recording->processed;
            answer.readWWW = recording->readWWW;
            answer.seen = recording->seen;
        }
    };
}

class ServerManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Cookie::GetSharedInstance().Clear();
        _manager = ServerManager::GetSharedInstance();
        ASSERT_NE(_manager, nullptr);
        // The connectivity checker is never given this server's address, so Hits and Requests show
        // just what a test sends itself.
        _manager->SetConnectURL(_server.Url());
        // One frame lets the manager's start work run, including the checker that a test looks for
        // right after SetUp.
        _app.Step();
    }
    // Without this a cookie or an encryption key from one test would still be in force in the next
    // one.
    void TearDown() override {
        Cookie::GetSharedInstance().Clear();
        Encoder::Reset();
    }

    // Sends request and runs the loop until its callback ran.
    Answer Exchange(std::unique_ptr<WebProtocol::Request> request) {
        Answer answer;
        _manager->Send(std::move(request), Record(answer));
        // EXPECT is used because an ASSERT returns without a value and does not compile in a
        // function that returns an Answer.
        EXPECT_TRUE(StepUntil(_app, [&] { return answer.calls > 0; }));
        // Guards against a request that is answered twice.
        EXPECT_EQ(answer.calls, 1);
        return answer;
    }

    // Counts the objects that carry a running request. One already marked for destruction may
    // still be listed among the scene's roots, so it is left out.
    int ManagersInFlight() {
        int count = 0;
        for (engine::SceneObject* root : _app.GetApp().PersistentScene().Roots())
            if (root->Name() == "WebProtocolManager" && !root->IsDestroying()) ++count;
        return count;
    }

    // Declared first so that it is built before and destroyed after the server; the manager lives
    // in this app's persistent scene.
    engine::test::HeadlessApp _app;
    test::LoopbackServer _server;
    ServerManager* _manager = nullptr;
};

// No scene is changed here. That the manager outlives a scene is checked through its place in the
// persistent scene.
TEST_F(ServerManagerTest, IsOneSurvivingObjectThatStartsTheChecker) {
    EXPECT_EQ(ServerManager::GetSharedInstance(), _manager);
    EXPECT_EQ(_manager->Owner()->Name(), "ServerManager");
    EXPECT_EQ(_manager->Owner()->GetScene(), &_app.GetApp().PersistentScene());
    ASSERT_NE(InternetChecker::Instance(), nullptr);
    EXPECT_EQ(InternetChecker::Instance()->Owner()->Name(), "InternetChecker");
    EXPECT_EQ(_manager->GetConnectURL(), _server.Url());
}

// Follows a login through: the request still carries the old cookie, the reply's Set-Cookie
// replaces it without the Path and HttpOnly attributes, and the next request carries the new one.
TEST_F(ServerManagerTest, AuthorizePostsTheFormAndStoresTheCookie) {
    Cookie::GetSharedInstance().Headers()["Cookie"] = "auth=old";
    const std::string body = R"({"code":0,"data":{}})";
    _server.SetReply(body, {{"Set-Cookie", "auth=token1; Path=/; HttpOnly"}});
    Answer answer;
    _manager->Authorize("device-7", Record(answer));
    ASSERT_TRUE(StepUntil(_app, [&] { return answer.calls > 0; }));
    EXPECT_EQ(answer.code, 0);
    EXPECT_EQ(answer.type, "Authorize");
    EXPECT_EQ(Cookie::GetSharedInstance().Headers().at("Cookie"), "auth=token1");
    EXPECT_TRUE(_app.Log().Contains("[[ProcessResponse]] ( Authorize ) received! : " + body));

    auto requests = _server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/api");
    EXPECT_EQ(requests[0].contentType, "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].cookie, "auth=old");
    // Without encryption the form field is plain JSON: the request's own data with the api name
    // added to it.
    nlohmann::json sent = nlohmann::json::parse(requests[0].form);
    EXPECT_EQ(sent.value("api", ""), "authorize");
    EXPECT_EQ(sent.value("unique_id", ""), "device-7");
    EXPECT_TRUE(sent.contains("os") && sent.contains("device_model") && sent.contains("device_name"));

    // Later requests carry the new cookie.
    _server.SetReply(body);
    Answer test = Exchange(std::make_unique<WebProtocol::ToServer::Test>());
    EXPECT_EQ(test.code, 0);
    EXPECT_EQ(test.type, "Test");
    // Requests returns a copy, so it has to be fetched again to see the second one.
    requests = _server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].cookie, "auth=token1");
    EXPECT_EQ(nlohmann::json::parse(requests[1].form).value("api", ""), "test");
}

// Both requests are queued before a frame runs, yet the server must have seen just one when the
// first callback runs. The manager still reports itself busy inside that callback, so the second
// request waits until it has returned.
TEST_F(ServerManagerTest, SecondRequestGoesOutOnlyAfterTheFirstCallback) {
    _server.SetReply(R"({"code":0,"data":{}})");
    std::vector<std::string> order;
    size_t hitsAtFirstCallback = 0;
    _manager->Send(std::make_unique<RecordingRequest>(), [&](Response&) {
        order.push_back("first");
        hitsAtFirstCallback = _server.Hits();
        EXPECT_TRUE(_manager->GetIsProtocol());
    });
    _manager->Send(std::make_unique<WebProtocol::ToServer::Test>(),
                   [&](Response&) { order.push_back("second"); });
    EXPECT_TRUE(_manager->GetIsProtocol());
    EXPECT_EQ(ManagersInFlight(), 1);
    ASSERT_TRUE(StepUntil(_app, [&] { return order.size() == 2; }));
    EXPECT_EQ(hitsAtFirstCallback, 1u);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    auto requests = _server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(nlohmann::json::parse(requests[0].form).value("api", ""), "record");
    EXPECT_EQ(nlohmann::json::parse(requests[1].form).value("api", ""), "test");
    EXPECT_FALSE(_manager->GetIsProtocol());
    // The busy flag is already down at this point, but the object that carried the last request
    // may need one more frame to go away.
    _app.Step();
    EXPECT_EQ(ManagersInFlight(), 0);
}

// The inner Send happens while the manager still counts the first request as running. It must
// therefore be queued and picked up afterwards, neither refused nor lost.
TEST_F(ServerManagerTest, CallbackMaySendTheNextRequest) {
    _server.SetReply(R"({"code":0,"data":{}})");
    Answer second;
    _manager->Send(std::make_unique<WebProtocol::ToServer::Test>(), [&](Response&) {
        _manager->Send(std::make_unique<WebProtocol::ToServer::Test>(), Record(second));
    });
    ASSERT_TRUE(StepUntil(_app, [&] { return second.calls > 0; }));
    EXPECT_EQ(second.code, 0);
    EXPECT_EQ(_server.Hits(), 2u);
}

TEST_F(ServerManagerTest, SilentServerTimesOutAfterFiveSecondsOfFrameTime) {
    // Real frame time counts: the wait neither stretches with the game's speed nor stops in a pause.
    for (float timeScale : {1.0f, 2.5f, 0.0f}) {
        // The connection succeeds through the listen backlog but no byte ever comes back, so
        // nothing except the client's own timeout can end the request.
        test::SilentServer silent;
        _manager->SetConnectURL(silent.Url());
        engine::Time::SetTimeScale(timeScale);
        Answer answer;
        _manager->Send(std::make_unique<WebProtocol::ToServer::Test>(), Record(answer));
        // Real frames are stepped here because StepUntil lets no frame time pass and the timeout
        // would never come. At 60 frames a second, 290 frames stay 1/6 s below the five seconds
        // and 20 more end 1/6 s above them.
        _app.Step(290);  // 4.83 s
        EXPECT_EQ(answer.calls, 0) << timeScale;
        _app.Step(20);  // 5.17 s
        EXPECT_EQ(answer.calls, 1) << timeScale;
        EXPECT_EQ(answer.code, -1);
        EXPECT_EQ(answer.message, "request time out");
        EXPECT_FALSE(_manager->GetIsProtocol());
        // The callback runs first; the abandoned transfer is given one more frame to leave the
        // shared client.
        _app.Step();
        EXPECT_EQ(HttpClient::Shared().InFlight(), 0) << "the abandoned transfer is aborted";
    }
    // The time scale belongs to the engine and TearDown does not touch it, so it is put back here
    // for the tests that follow.
    engine::Time::SetTimeScale(1.0f);
}

// The transfer itself succeeds with status 200 in these cases. The reply is refused as a whole, so
// neither ProcessResponse nor ProcessWWW may run, and a cookie in such a reply would not be read.
TEST_F(ServerManagerTest, MalformedRepliesAreInvalidResponseData) {
    // One byte over the bound; ReplyOfExactlyTheBoundIsRead covers the other side.
    const std::string tooLarge(HttpClient::MaxReplyBytes + 1, ' ');
    const std::string bodies[] = {
        "not json",
        "",
        R"({"data":{}})",             // no code
        R"({"code":0})",              // no data
        R"([{"code":0,"data":{}}])",  // not an object
        R"({"code":"0","data":{}})",  // code is not an integer
        R"({"code":1.5,"data":{}})",
        R"({"code":99999999999,"data":{}})",  // out of range
        tooLarge,
    };
    for (const std::string& body : bodies) {
        _server.SetReply(body);
        Answer answer = Exchange(std::make_unique<RecordingRequest>());
        EXPECT_EQ(answer.code, -1) << body.substr(0, 40);
        EXPECT_EQ(answer.message, "invalid response data") << body.substr(0, 40);
        EXPECT_EQ(answer.processed, 0);
        EXPECT_EQ(answer.readWWW, 0);
    }
    // The received line quotes the raw text, even of a reply that cannot be parsed.
    EXPECT_TRUE(_app.Log().Contains("[[ProcessResponse]] ( Recording ) received! : not json"));
}

TEST_F(ServerManagerTest, RepliesNestedDeeperThanTheLimitAreInvalidResponseData) {
    const auto arrays = [](int levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    // levels objects {"a":{"a":...{}}}.
    const auto objects = [](int levels) {
        // The loop opens levels - 1 objects and the innermost "{}" is the last level: 3 gives
        // {"a":{"a":{}}}.
        std::string text;
        for (int i = 1; i < levels; ++i) text += R"({"a":)";
        return text + "{}" + std::string(levels - 1, '}');
    };
    // The reply object uses up one level, so data may nest limit - 1 deep: with 64 levels, 63 pass
    // and 64 are refused. The pairs of cases below sit on both sides of that border, once with
    // code 0 and once with an error code.
    const int limit = WebProtocol::MaxReplyDepth;
    struct Case {
        std::string body;
        int code;
    };
    // The reply object is the first level. 80,000 levels (160 KB) once overflowed the stack in the copy
    // handed to the response and in the dump for the protocol error line.
    const Case cases[] = {
        {R"({"code":0,"data":)" + arrays(80000) + "}", -1},
        {R"({"code":7,"data":)" + arrays(80000) + "}", -1},
        {arrays(80000), -1},
        {R"({"code":0,"data":)" + objects(limit - 1) + "}", 0},
        {R"({"code":0,"data":)" + objects(limit) + "}", -1},
        {R"({"code":3,"data":)" + arrays(limit - 1) + "}", 3},
        {R"({"code":3,"data":)" + arrays(limit) + "}", -1},
        // Brackets inside strings are text.
        {R"({"code":0,"data":{"s":")" + std::string(1000, '[') + R"(\"["}})", 0},
    };
    // The threshold is saved and restored because it applies to the whole process. Raising it does
    // not hide lines from the app's log capture, which the checks in the loop still search for the
    // received line.
    engine::LogLevel threshold = engine::Log::Threshold();
    engine::Log::SetThreshold(engine::LogLevel::Error);  // the received lines quote the whole reply
    for (const Case& c : cases) {
        // Without clearing, the "dropped" line of an earlier case would satisfy or spoil the check
        // of a later one.
        _app.Log().Clear();
        _server.SetReply(c.body);
        Answer answer = Exchange(std::make_unique<RecordingRequest>());
        // Failure messages show the start and the size instead of a body of up to 160 KB.
        const std::string head = c.body.substr(0, 30) + "... " + std::to_string(c.body.size()) + " bytes";
        EXPECT_EQ(answer.code, c.code) << head;
        EXPECT_EQ(answer.message, c.code == -1 ? "invalid response data" : "") << head;
        EXPECT_EQ(answer.processed, c.code == 0 ? 1 : 0) << head;
        // An error code still has its headers read: RecordingRequest leaves isReceivedCookie at
        // its default, which lets ProcessWWW run once for every reply that is not refused.
        EXPECT_EQ(answer.readWWW, c.code == -1 ? 0 : 1) << head;
        if (c.code == 0) {
            EXPECT_EQ(answer.seen, nlohmann::json::parse(c.body)["data"]) << head;
        }
        EXPECT_EQ(_app.Log().Contains("[[ProcessResponse]] reply nested deeper than 64 levels dropped"),
                  c.code == -1)
            << head;
        EXPECT_TRUE(_app.Log().Contains("[[ProcessResponse]] ( Recording ) received! : " + c.body)) << head;
    }
    engine::Log::SetThreshold(threshold);
}

TEST_F(ServerManagerTest, ReplyOfExactlyTheBoundIsRead) {
    std::string body = R"({"code":0,"data":{"pad":""}})";
    // Position size - 3 lies between the two quotes of "pad", just before the closing quote and
    // two braces. The count is worked out before the insertion, so the 28 characters of the frame
    // plus the padding come to exactly the bound.
    body.insert(body.size() - 3, HttpClient::MaxReplyBytes - body.size(), 'x');
    ASSERT_EQ(body.size(), HttpClient::MaxReplyBytes);
    _server.SetReply(body);
    // The received line quotes the whole reply; keep a megabyte out of the test output.
    engine::LogLevel threshold = engine::Log::Threshold();
    // Saved and restored by hand because the setting outlives the test.
    engine::Log::SetThreshold(engine::LogLevel::Warning);
    Answer answer = Exchange(std::make_unique<RecordingRequest>());
    engine::Log::SetThreshold(threshold);
    EXPECT_EQ(answer.code, 0);
    EXPECT_EQ(answer.seen["pad"].get<std::string>().size(), HttpClient::MaxReplyBytes - 28);
}

// Two independent choices are tested. Code 0 alone decides whether ProcessResponse runs, while
// isReceivedCookie decides whether ProcessWWW runs, for error codes too. The server's error text
// goes to the log and not into message, which stays empty unless the client itself fails the
// request with -1.
TEST_F(ServerManagerTest, CodesDecideWhatTheResponseReads) {
    struct Case {
        std::string body;
        bool receivesCookie;
        int code;
        int processed;
        int readWWW;
        std::string logLine;  // expected protocol error line, empty for none
    };
    // In the last case data is a string and ProcessResponse is still called, so a response class
    // cannot count on getting an object.
    const Case cases[] = {
        {R"({"code":0,"data":{"n":1}})", true, 0, 1, 1, ""},
        {R"({"code":0,"data":{"n":1}})", false, 0, 1, 0, ""},
        {R"({"code":7,"data":"bad token"})", true, 7, 0, 1,
         "[[ProcessResponse]] protocol error message : bad token"},
        {R"({"code":-3,"data":{"why":"x"}})", false, -3, 0, 0,
         R"([[ProcessResponse]] protocol error message : {"why":"x"})"},
        {R"({"code":0,"data":"none"})", true, 0, 1, 1, ""},  // success without a data object
    };
    for (const Case& c : cases) {
        _server.SetReply(c.body);
        // Each case looks for its own lines, so those of the case before must go.
        _app.Log().Clear();
        auto request = std::make_unique<RecordingRequest>();
        request->isReceivedCookie = c.receivesCookie;
        Answer answer = Exchange(std::move(request));
        EXPECT_EQ(answer.code, c.code) << c.body;
        EXPECT_EQ(answer.message, "") << c.body;
        EXPECT_EQ(answer.processed, c.processed) << c.body;
        EXPECT_EQ(answer.readWWW, c.readWWW) << c.body;
        EXPECT_EQ(_app.Log().ContainsFragment("protocol error message"), !c.logLine.empty()) << c.body;
        if (!c.logLine.empty()) {
            EXPECT_TRUE(_app.Log().Contains(c.logLine)) << c.body;
        }
        EXPECT_TRUE(_app.Log().Contains("[[ProcessResponse]] ( Recording ) received! : " + c.body));
    }
    // The loop counts calls; this exchange checks that ProcessResponse receives the content of
    // "data" and not the whole reply.
    _server.SetReply(R"({"code":0,"data":{"n":1}})");
    EXPECT_EQ(Exchange(std::make_unique<RecordingRequest>()).seen, nlohmann::json({{"n", 1}}));
}

// The 500 reply has a perfectly valid body to show that the status is judged first and the body is
// not processed. For the refused connection the exact text is left open; it must just be present
// and differ from the timeout message.
TEST_F(ServerManagerTest, TransportFailuresCarryTheirErrorText) {
    _server.SetHandler([](const httplib::Request&, httplib::Response& response) {
        response.status = 500;
        response.set_content(R"({"code":0,"data":{}})", "application/json");
    });
    Answer failing = Exchange(std::make_unique<RecordingRequest>());
    EXPECT_EQ(failing.code, -1);
    EXPECT_NE(failing.message.find("500"), std::string::npos) << failing.message;
    EXPECT_EQ(failing.processed, 0);

    _manager->SetConnectURL(test::RefusingUrl());
    Answer refused = Exchange(std::make_unique<RecordingRequest>());
    EXPECT_EQ(refused.code, -1);
    EXPECT_FALSE(refused.message.empty());
    EXPECT_NE(refused.message, "request time out");
}

TEST_F(ServerManagerTest, WithoutAnAddressRequestsAnswerMinusOne) {
    _manager->SetConnectURL("");
    Answer first;
    Answer second;
    _manager->Send(std::make_unique<WebProtocol::ToServer::Test>(), Record(first));
    _manager->Send(std::make_unique<WebProtocol::ToServer::Test>(), Record(second));
    // No network is involved, so a fixed number of frames is enough: both queued requests must be
    // answered within three.
    _app.Step(3);
    EXPECT_EQ(first.code, -1);
    EXPECT_EQ(first.message, "no server address configured");
    EXPECT_EQ(second.message, "no server address configured");
    EXPECT_FALSE(_manager->GetIsProtocol());
}

// The address set by SetUp belongs to the old manager. The file is written before the new one is
// created, which then has to take its address from there.
TEST_F(ServerManagerTest, AddressComesFromTheSettings) {
    test::WriteSettings(_app, R"({"server_url": ")" + _server.Url("/from-settings") + R"("})");
    // This handle turns false once the object is gone.
    engine::Ref<ServerManager> old(_manager);
    engine::Destroy(_manager->Owner());
    // Destruction is completed by the frame; until then GetSharedInstance could not be expected to
    // make a new manager.
    _app.Step();
    ASSERT_FALSE(old);  // a new allocation may reuse the address, so compare handles, not pointers
    ServerManager* fresh = ServerManager::GetSharedInstance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetConnectURL(), _server.Url("/from-settings"));
}

// The refused request must still release the queue, or next would never be answered. The single
// hit shows that nothing was sent for the empty one.
TEST_F(ServerManagerTest, RequestWithoutDataIsAnsweredAndTheQueueMovesOn) {
    _server.SetReply(R"({"code":0,"data":{}})");
    Answer empty;
    Answer next;
    _manager->Send(std::make_unique<EmptyRequest>(), Record(empty));
    _manager->Send(std::make_unique<WebProtocol::ToServer::Test>(), Record(next));
    ASSERT_TRUE(StepUntil(_app, [&] { return next.calls > 0; }));
    EXPECT_EQ(empty.code, -1);
    EXPECT_EQ(next.code, 0);
    EXPECT_EQ(_server.Hits(), 1u);
}

// Uses the per-request object directly, without the manager's queue. With no delegate there is
// nobody to tell, so the log line is the one sign that the reply was handled.
TEST_F(ServerManagerTest, ManagerWithoutDelegateLogsIt) {
    _server.SetReply(R"({"code":0,"data":{}})");
    WebProtocolManager* manager = WebProtocolManager::Create();
    ASSERT_TRUE(manager->Send(_server.Url(), std::make_shared<WebProtocol::ToServer::Test>(), nullptr));
    ASSERT_TRUE(StepUntil(_app, [&] { return _app.Log().Contains("response delegate is null"); }));
}

// 32 and 16 ASCII characters, the byte sizes that Encoder::Configure accepts for key and IV.
constexpr const char* Key = "0123456789abcdef0123456789abcdef";
constexpr const char* Iv = "fedcba9876543210";

TEST_F(ServerManagerTest, EncryptedExchangeRoundTrips) {
    // Has to come before the reply is set, because AES_encrypt returns an empty text while no key
    // is configured.
    ASSERT_TRUE(Encoder::Configure(Key, Iv));
    _server.SetReply(Encoder::AES_encrypt(R"({"code":0,"data":{"n":2}})"));
    _manager->SetIsEncrypt(true);
    Answer answer = Exchange(std::make_unique<RecordingRequest>());
    EXPECT_EQ(answer.code, 0);
    EXPECT_EQ(answer.seen, nlohmann::json({{"n", 2}}));
    auto requests = _server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The whole form value is encrypted, api name included, and decrypts to exactly that one
    // member.
    EXPECT_EQ(nlohmann::json::parse(Encoder::AES_decrypt(requests[0].form)),
              nlohmann::json({{"api", "record"}}));

    // A reply that does not decrypt is invalid data.
    _server.SetReply(R"({"code":0,"data":{}})");
    // With encryption on, a readable JSON reply is not accepted as it stands. Decrypting it fails
    // and gives an empty text, which is then refused like other malformed replies.
    Answer plain = Exchange(std::make_unique<RecordingRequest>());
    EXPECT_EQ(plain.message, "invalid response data");
    EXPECT_TRUE(_app.Log().Contains(R"(AES_decrypt {"code":0,"data":{}})"));
}

// The short key makes Configure fail and leaves the encoder without a key. The request must then
// be answered with an error; zero hits show that it does not go out unencrypted instead.
TEST_F(ServerManagerTest, EncryptionWithoutKeyIsRefused) {
    Encoder::Configure("short", Iv);
    _manager->SetIsEncrypt(true);
    Answer answer = Exchange(std::make_unique<RecordingRequest>());
    EXPECT_EQ(answer.code, -1);
    EXPECT_NE(answer.message.find("encryption refused"), std::string::npos);
    EXPECT_EQ(_server.Hits(), 0u);
}

}  // namespace
}  // namespace brisvane
