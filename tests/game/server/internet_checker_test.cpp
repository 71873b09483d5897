#include <gtest/gtest.h>

#include "LoopbackServer.h"
#include "TestSupport.h"
#include "game/server/InternetChecker.h"
#include "game/server/ServerManager.h"

namespace brisvane {
namespace {

using test::StepUntil;

class InternetCheckerTest : public ::testing::Test {
protected:
    // Starts the manager, which starts the checker with the settings' address.
    InternetChecker* StartChecker(const std::string& checkUrl) {
        test::WriteSettings(_app, R"({"check_url": ")" + checkUrl + R"("})");
        ServerManager::GetSharedInstance();
        EXPECT_TRUE(StepUntil(_app, [] { return InternetChecker::Instance() != nullptr; }));
        return InternetChecker::Instance();
    }
    // Waits for the poll in flight to end with the server having seen hits requests.
    void FinishPoll(InternetChecker* checker, size_t hits) {
        EXPECT_TRUE(StepUntil(_app, [&] { return !checker->IsChecking() && _server.Hits() == hits; }));
    }
    // Checks that the next poll starts period seconds of frame time after the last one ended. Frame time
    // passes only while no poll is in flight: a poll is finished with frames of zero length, so the frame
    // it ends in, and with it the start of the next wait, does not depend on how fast the network answers.
    void ExpectNextPollAfter(InternetChecker* checker, float period) {
        size_t hits = _server.Hits();
        _app.StepSeconds(period - 1.0f / 6.0f);
        EXPECT_FALSE(checker->IsChecking()) << period;
        EXPECT_EQ(_server.Hits(), hits) << period;
        // A poll never ends in the frame it starts in, so stepping stops while it is in flight.
        const int window = 20;  // 1/3 s
        int frames = 0;
        while (!checker->IsChecking() && frames < window) {
            _app.Step(1);
            ++frames;
        }
        EXPECT_TRUE(checker->IsChecking()) << period << ": no poll within 1/6 s after the period";
        FinishPoll(checker, hits + 1);
    }

    engine::test::HeadlessApp _app;
    test::LoopbackServer _server;
};

TEST_F(InternetCheckerTest, LogsChangesAndPollsEveryFiveOrThreeSeconds) {
    const std::string changedTrue = "[[CheckConnection]] Connection change > True";
    const std::string changedFalse = "[[CheckConnection]] Connection change > False";
    InternetChecker* checker = StartChecker(_server.Url("/generate_204"));
    ASSERT_NE(checker, nullptr);
    FinishPoll(checker, 1);
    EXPECT_TRUE(checker->GetIsConnected());
    EXPECT_EQ(_app.Log().Count(changedTrue), 1);
    EXPECT_EQ(_server.Requests()[0].path, "/generate_204");

    ExpectNextPollAfter(checker, InternetChecker::ConnectedPeriod);
    EXPECT_EQ(_app.Log().Count(changedTrue), 1) << "no line without a change";

    _server.SetHandler([](const httplib::Request&, httplib::Response& response) { response.status = 503; });
    ExpectNextPollAfter(checker, InternetChecker::ConnectedPeriod);
    EXPECT_FALSE(checker->GetIsConnected());
    EXPECT_EQ(_app.Log().Count(changedFalse), 1);

    ExpectNextPollAfter(checker, InternetChecker::DisconnectedPeriod);
    EXPECT_EQ(_app.Log().Count(changedFalse), 1);

    _server.SetHandler(nullptr);
    ExpectNextPollAfter(checker, InternetChecker::DisconnectedPeriod);
    EXPECT_TRUE(checker->GetIsConnected());
    EXPECT_EQ(_app.Log().Count(changedTrue), 2);
}

TEST_F(InternetCheckerTest, UnreachableAddressStaysDisconnectedWithoutAChangeLine) {
    InternetChecker* checker = StartChecker(test::RefusingUrl());
    ASSERT_NE(checker, nullptr);
    ASSERT_TRUE(StepUntil(_app, [&] { return !checker->IsChecking(); }));
    EXPECT_FALSE(checker->GetIsConnected());
    EXPECT_FALSE(_app.Log().ContainsFragment("Connection change"));
}

TEST_F(InternetCheckerTest, MissingAddressIsReported) {
    InternetChecker* checker = StartChecker("");
    ASSERT_NE(checker, nullptr);
    EXPECT_TRUE(_app.Log().Contains("[[CheckConnection]] no connectivity-check address configured"));
    _app.Step(2);
    EXPECT_FALSE(checker->GetIsConnected());
    EXPECT_EQ(_server.Hits(), 0u);
}

}  // namespace
}  // namespace brisvane
