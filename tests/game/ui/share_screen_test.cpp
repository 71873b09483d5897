// The share screen in the real game scene, headless: a snapshot is the main camera's centred square,
// written as ScreenShot.png in the data folder off the frame; the share screen shows it with the best score
// and takes the result screen's place; sharing keeps a copy named by date and score in the pictures folder
// and opens it, or says so in a log line when there is no handler; closing brings the result screen back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "GameSceneFixture.h"
#include "engine/platform/Opener.h"
#include "engine/platform/Platform.h"
#include "engine/platform/WallClock.h"
#include "engine/render/Camera.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Snapshot.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/NumberLabel.h"
#include "game/rewards/ResultUIController.h"
#include "game/ui/RunHooks.h"
#include "game/ui/ScreenShotKeeper.h"
#include "game/ui/ShareUIController.h"

namespace brisvane {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ShareScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "UTC", 1);
        tzset();
        pictures = engine::test::MakeTempFolder("brisvane-share-pictures");
        setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
        engine::Opener::SetLauncher([this](const std::vector<std::string>& argv) {
            opened.push_back(argv);
            return true;
        });
        share = ShareUIController::instance;
        result = ResultUIController::Instance();
        ASSERT_NE(share, nullptr);
        ASSERT_NE(result, nullptr);
    }
    void TearDown() override {
        engine::Opener::ResetHandler();
        unsetenv("XDG_PICTURES_DIR");
        fs::remove_all(pictures);
    }
    // Frames until the snapshot under way is read back and written (the writer is waited for, not timed).
    void SettleSnapshot() {
        for (int i = 0; i < 10 && share->IsScreenShotPending(); ++i) {
            run.Frames(1);
            engine::PngWriter::WaitIdle();
        }
        run.Frames(1);
    }
    std::vector<std::string> Pictures() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(pictures)) names.push_back(e.path().filename().string());
        return names;
    }
    // From the result screen to the share screen, as the player goes.
    void OpenFromTheResultScreen() {
        result->SetOnPopUI();
        run.Frames(20);
        result->Links().shareButton.Get()->OnClick().Invoke();
        run.Frames(20);
    }

    test::GameSceneRun run;
    ShareUIController* share = nullptr;
    ResultUIController* result = nullptr;
    std::string pictures;
    std::vector<std::vector<std::string>> opened;
};

TEST_F(ShareScreenTest, ASnapshotIsTheCameraSquareWrittenAsPngOffTheFrame) {
    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const int before = share->GetScreenShotCount();
    share->TakeScreenShot();
    EXPECT_EQ(share->GetScreenShotCount(), before + 1);
    EXPECT_TRUE(share->IsScreenShotPending()) << "nothing is read back within the call";
    SettleSnapshot();
    ASSERT_FALSE(share->IsScreenShotPending());

    const std::string path = share->GetScreenShotPath();
    EXPECT_EQ(fs::path(path).filename(), "ScreenShot.png");
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(engine::Platform::DataFolder()));
    auto png = engine::DecodeImage(ReadFile(path));
    ASSERT_TRUE(png);
    // 540 x 960 portrait: the full-width square halfway up.
    EXPECT_EQ(png->Width(), 540);
    EXPECT_EQ(png->Height(), 540);
    const auto& shot = share->GetScreenShot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->Width(), 540);
    EXPECT_EQ(shot->Pixels(), png->Pixels()) << "the screen shows what the file holds";
    const engine::Vec4 sky =
        glm::round(glm::clamp(camera->ClearColor(), engine::Vec4(0), engine::Vec4(1)) * 255.0f);
    EXPECT_EQ(png->Pixels()[0], static_cast<uint8_t>(sky.r));
    EXPECT_EQ(png->Pixels()[1], static_cast<uint8_t>(sky.g));
    EXPECT_EQ(png->Pixels()[2], static_cast<uint8_t>(sky.b));
    EXPECT_EQ(png->Pixels()[3], 255);

    // A newer snapshot replaces the file and the picture.
    camera->SetClearColor(engine::Vec4(1, 0, 0, 1));
    share->TakeScreenShot();
    SettleSnapshot();
    auto again = engine::DecodeImage(ReadFile(path));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Pixels()[0], 255);
    EXPECT_EQ(again->Pixels()[1], 0);
    EXPECT_EQ(share->GetScreenShot()->Pixels()[0], 255);
}

TEST_F(ShareScreenTest, WithSnapshotsOffNothingIsReadBackOrWrittenAndSharingGoesWithoutAPicture) {
    const std::string path = share->GetScreenShotPath();
    fs::remove(path);
    ScreenShotKeeper::SetSnapshotsOff(true);
    share->TakeScreenShot();
    EXPECT_FALSE(share->IsScreenShotPending());
    run.Frames(3);
    engine::PngWriter::WaitIdle();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(share->GetScreenShot());
    OpenFromTheResultScreen();
    share->Links().shareButton.Get()->OnClick().Invoke();
    EXPECT_TRUE(Pictures().empty()) << "no picture to copy";
    ScreenShotKeeper::SetSnapshotsOff(false);

    share->TakeScreenShot();
    EXPECT_TRUE(share->IsScreenShotPending());
    SettleSnapshot();
    EXPECT_TRUE(fs::exists(path));
}

TEST_F(ShareScreenTest, ANewSnapshotTakesTheLastPicturesPlaceUnlessSomethingStillShowsIt) {
    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    share->TakeScreenShot();
    SettleSnapshot();
    ASSERT_TRUE(share->GetScreenShot());
    const engine::Texture* last = share->GetScreenShot().get();
    const uint64_t version = last->Version();

    // Held by the keeper alone: the same picture with the new pixels (the renderer sees a new version).
    camera->SetClearColor(engine::Vec4(1, 0, 0, 1));
    share->TakeScreenShot();
    SettleSnapshot();
    EXPECT_EQ(share->GetScreenShot().get(), last);
    EXPECT_NE(last->Version(), version);
    EXPECT_EQ(last->Pixels()[0], 255);

    // Shown somewhere: a new picture, and the shown one stays as it was.
    const std::shared_ptr<engine::Texture> shown = share->GetScreenShot();
    camera->SetClearColor(engine::Vec4(0, 1, 0, 1));
    share->TakeScreenShot();
    SettleSnapshot();
    ASSERT_TRUE(share->GetScreenShot());
    EXPECT_NE(share->GetScreenShot().get(), shown.get());
    EXPECT_EQ(shown->Pixels()[0], 255);
    EXPECT_EQ(share->GetScreenShot()->Pixels()[0], 0);
    EXPECT_EQ(share->GetScreenShot()->Pixels()[1], 255);
}

TEST_F(ShareScreenTest, TheShareScreenTakesTheResultScreensPlaceAndGivesItBack) {
    GameData::PlayerStat()._bestScore = 37;
    share->TakeScreenShot();
    SettleSnapshot();
    OpenFromTheResultScreen();
    EXPECT_TRUE(share->IsPanelOpen());
    EXPECT_FALSE(result->IsPanelOpen()) << "closed without preparing a run";
    EXPECT_EQ(share->Links().screenShotRawImage.Get()->GetTexture(), share->GetScreenShot());
    EXPECT_EQ(share->Links().bestScoreText.Get()->Value(), 37);
    const int shown = result->GetShownCount();
    const int bonus = GameData::PlayerStat()._bonusScore;

    // The back key closes it as its close button does; either way the result screen comes back, with the
    // run not counted again.
    share->BackButtonEvent();
    run.Frames(20);
    EXPECT_FALSE(share->IsPanelOpen());
    EXPECT_TRUE(result->IsPanelOpen());
    EXPECT_EQ(result->GetShownCount(), shown + 1);
    EXPECT_EQ(GameData::PlayerStat()._bonusScore, bonus);

    result->Links().shareButton.Get()->OnClick().Invoke();
    run.Frames(20);
    share->Links().closeButton.Get()->OnClick().Invoke();
    run.Frames(20);
    EXPECT_TRUE(result->IsPanelOpen());
    EXPECT_EQ(GameData::PlayerStat()._bonusScore, bonus);
}

TEST_F(ShareScreenTest, SharingKeepsACopyNamedByDateAndScoreAndOpensIt) {
    engine::WallClock::SetSource([] { return std::int64_t{1798074391000}; });  // 2026-12-24 01:06:31 UTC
    GameData::PlayerStat()._bestScore = 128;
    share->TakeScreenShot();
    SettleSnapshot();
    OpenFromTheResultScreen();
    share->Links().shareButton.Get()->OnClick().Invoke();
    engine::WallClock::SetSource({});
    EXPECT_TRUE(run.Log().Contains("File exist : True"));
    EXPECT_EQ(share->GetLastShareResult(), engine::Share::Result::Shared);
    const std::string name = "Brisvane_2026-12-24_01-06-31_128.png";
    EXPECT_EQ(Pictures(), std::vector<std::string>{name});
    EXPECT_EQ(ReadFile(pictures + "/" + name), ReadFile(share->GetScreenShotPath()));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], (std::vector<std::string>{"xdg-open", pictures + "/" + name}));

    // No handler on the desktop: the copy is kept and a line says where.
    engine::Opener::ResetHandler();
    engine::Opener::SetHandler({"/nonexistent/brisvane-picture-viewer"});
    share->OnShareButton();
    EXPECT_EQ(share->GetLastShareResult(), engine::Share::Result::NoHandler);
    EXPECT_TRUE(run.Log().ContainsFragment("Share: no desktop handler to show the picture; it stays at " +
                                           pictures + "/Brisvane_"));
    EXPECT_EQ(Pictures().size(), 2u);
}

TEST_F(ShareScreenTest, AShareWhileTheSnapshotIsWrittenWaitsForItAndOneWithoutAnyGoesWithoutAPicture) {
    OpenFromTheResultScreen();
    share->OnShareButton();
    EXPECT_TRUE(run.Log().Contains("File exist : False")) << "no snapshot yet in this run of the game";
    EXPECT_EQ(share->GetLastShareResult(), engine::Share::Result::NoPicture);
    EXPECT_TRUE(Pictures().empty());

    share->TakeScreenShot();
    share->OnShareButton();
    share->OnShareButton();
    EXPECT_EQ(share->GetShareCount(), 1) << "waits for the snapshot";
    SettleSnapshot();
    EXPECT_EQ(share->GetShareCount(), 2) << "then shares it once";
    EXPECT_EQ(share->GetLastShareResult(), engine::Share::Result::Shared);
    EXPECT_EQ(Pictures().size(), 1u);
}

TEST(SharedPictureName, IsTheLocalDateTimeAndTheScore) {
    setenv("TZ", "UTC", 1);
    tzset();
    struct Case {
        std::int64_t ms;
        int score;
        const char* name;
    } cases[] = {
        {1798074391000, 128, "Brisvane_2026-12-24_01-06-31_128.png"},
        {1798074391999, 0, "Brisvane_2026-12-24_01-06-31_0.png"},
        {946684800000, 4096, "Brisvane_2000-01-01_00-00-00_4096.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShareUIController::SharedPictureName(c.ms, c.score), c.name);
}

}  // namespace
}  // namespace brisvane
