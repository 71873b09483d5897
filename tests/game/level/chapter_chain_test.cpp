// One chain per chapter and hero loop, on the game's own start platforms and block templates: the
// platform the first block stands ahead of, the part of the template list the first blocks and the
// later ones come from, and the block under the hero going back to rest when the hero respawns.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "HeadlessApp.h"
#include "content/BlockTemplates.h"
#include "content/Content.h"
#include "engine/anim/Animator.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxVolume.h"
#include "game/level/Block.h"
#include "game/level/GameController.h"
#include "game/level/HeroFacts.h"
#include "game/progress/GameData.h"

namespace brisvane::test {
namespace {

using CHAPTER = Enums::CHAPTER;
using engine::SceneObject;
using engine::Vec3;

// The hero as the level sees it: three hearts and a loop counter; registered while it lives.
class FakeHero final : public HeroFacts {
public:
    explicit FakeHero(int loop) : _loop(loop) { _current = this; }
    ~FakeHero() {
        if (_current == this) _current = nullptr;
    }
    int GetHeartCount() const override { return 3; }
    int GetDifficultyLevel() const override { return _loop; }
    bool GetCameraMove() const override { return false; }
    bool GetChpaterClear() const override { return false; }

private:
    int _loop;
};

// A window of a chapter's template list: [min, count - fromEnd).
struct Window {
    int min;
    int fromEnd;
};

struct Row {
    CHAPTER chapter;
    int difficulty;  // the stored difficulty level
    bool ch1Clear, ch2Clear;
    int loop;      // the hero's loop counter
    int platform;  // entry of the start platform list the first block stands ahead of
    Window initial, extension;
};

const Vec3 kFirstPlatform{23.97f, 2.9f, -30.0f};

class ChapterChain : public ::testing::Test {
protected:
    static void SetUpTestSuite() { content::RegisterAll(); }

    // A fresh game scene for the row: the start platforms of the pass the loop counter says, the
    // chapter's ground, the guide and a level controller with all three chapters' templates. In the first
    // pass the list is the three start groups; in later ones the first group and the three connecting
    // platforms, the one after chapter 3 first. Platforms stand 60 apart along X.
    void BuildScene(const Row& row) {
        controller = nullptr;
        platforms.clear();
        app.reset();  // one app at a time
        app = std::make_unique<engine::test::HeadlessApp>(31 + 2 * static_cast<int>(row.chapter) + row.loop);
        GameData::PlayerStat() = PlayerStatistics();
        GameData::PlayerStat()._isCH1Clear = row.ch1Clear;
        GameData::PlayerStat()._isCH2Clear = row.ch2Clear;
        GameData::SetDifficultyLevel(row.difficulty);
        engine::Scene& scene = app->ActiveScene();

        auto place = [&](const std::string& prefab, const std::string& name) {
            SceneObject* o = engine::Instantiate(*engine::Prefabs::Find(prefab));
            o->SetName(name);
            o->GetTransform().SetPosition(kFirstPlatform - Vec3(60.0f * platforms.size(), 0, 0));
            platforms.push_back(o);
        };
        place("Prefabs/StartBlock1", "StartBlock0");
        if (row.loop <= 0) {
            place("Prefabs/StartBlock1", "StartBlock1");
            place("Prefabs/StartBlock2", "StartBlock2");
        } else {
            for (const char* connect :
                 {"Prefabs/StartBlock0_0", "Prefabs/StartBlock1_1", "Prefabs/StartBlock2_2"})
                place(connect, "StartBlock");
        }

        SceneObject* centre = scene.CreateObject("CenterObject");
        for (const char* name : {"Water", "DeathLine", "Ground"})
            scene.CreateObject(name, centre)->AddComponent<engine::BoxVolume>(Vec3(50, 1, 50));
        scene.CreateObject("Background", centre);
        SceneObject* guide = scene.CreateObject("DirectionGuide");
        SceneObject* set = scene.CreateObject("Fx_Direction_Guide_Set", guide);
        scene.CreateObject("Left", set);
        scene.CreateObject("Right", set);

        GameController::SceneLinks links;
        links.centerObject = centre;
        links.directionGuide = guide;
        links.startBlocks.assign(platforms.begin(), platforms.end());
        links.chapter1Blocks = content::ChapterBlockPaths(0);
        links.chapter2Blocks = content::ChapterBlockPaths(1);
        links.chapter3Blocks = content::ChapterBlockPaths(2);
        controller = scene.CreateObject("GameController")->AddComponent<GameController>(std::move(links));
        app->Step();  // the controller starts and builds chapter 1's chain
    }

    SceneObject* At(int i) { return controller->GetBlockList().at(i).Get(); }

    // Where the template of chain block i stands in its chapter's list, or -1.
    int TemplateIndex(int i, const std::vector<std::string>& paths) {
        const std::string& path = At(i)->GetComponent<Block>()->GetTemplatePath();
        const auto it = std::find(paths.begin(), paths.end(), path);
        return it == paths.end() ? -1 : static_cast<int>(it - paths.begin());
    }

    // The start platform entry whose front block 0 stands straight ahead of at a gap of 5, or -1.
    int PlatformAheadOfBlockZero() {
        const SceneObject* first = At(0);
        const Vec3 b = first->GetTransform().Position();
        const float back = first->GetComponentInChildren<engine::BoxVolume>(true)->WorldBounds().Min().z;
        for (size_t i = 0; i < platforms.size(); ++i) {
            const Vec3 p = platforms[i]->GetTransform().Position();
            const float front =
                platforms[i]->GetComponentInChildren<engine::BoxVolume>(true)->WorldBounds().Max().z;
            if (std::abs(b.x - p.x) < 1e-4f && std::abs(b.y - p.y) < 1e-4f &&
                std::abs(back - front - 5.0f) < 1e-3f)
                return static_cast<int>(i);
        }
        return -1;
    }

    // The hero lands on chain block k, aiming one block on: what a landing asks of the level.
    void Land(int k) {
        SceneObject* block = At(k);
        controller->SetCurrentBlock(block);
        controller->SetPrevBlock(block);
        controller->SetNextBlock(block, 1);
        controller->GenerateBlock(controller->GetChapter(), 1);
    }

    // The block holds the charge (the hero pressing on it), then the hero respawns on it.
    bool RestsAfterRespawn(SceneObject* standing) {
        auto* animator = standing->GetComponent<engine::Animator>();
        if (!animator) {
            ADD_FAILURE() << standing->Name() << " has no state machine";
            return false;
        }
        controller->SetCurrentBlock(standing);
        animator->Play("Ready");
        app->Step();
        EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo().IsName("Ready")) << "a held charge stays";
        controller->ResetBlockAnimator();
        app->Step();
        return animator->GetCurrentAnimatorStateInfo().IsName("Idle");
    }

    std::unique_ptr<engine::test::HeadlessApp> app;
    GameController* controller = nullptr;
    std::vector<SceneObject*> platforms;
};

// Enough one-block landings that the later blocks' draws reach both ends of any window.
constexpr int kLandings = 120;

const Row kRows[] = {
    // A new player in chapter 1: the easy end of the list, first and later blocks alike.
    {CHAPTER::Chapter1, 0, false, false, 0, 0, {28, 0}, {28, 0}},
    {CHAPTER::Chapter1, 0, false, false, 1, 1, {28, 0}, {28, 0}},
    // Chapter 2 before its first clear: the first blocks from the easiest templates, later ones wider.
    {CHAPTER::Chapter2, 0, true, false, 0, 1, {14, 0}, {7, 0}},
    {CHAPTER::Chapter2, 0, true, false, 1, 2, {14, 0}, {7, 0}},
    // Chapter 2 at a raised difficulty: any template first, the hardest nine never later.
    {CHAPTER::Chapter2, 1, true, false, 0, 1, {0, 0}, {9, 0}},
    {CHAPTER::Chapter2, 1, true, false, 1, 2, {0, 0}, {9, 0}},
    // Chapter 3 plays the front of its list only.
    {CHAPTER::Chapter3, 0, true, true, 0, 2, {0, 14}, {0, 14}},
    {CHAPTER::Chapter3, 0, true, true, 1, 3, {0, 14}, {0, 14}},
};

TEST_F(ChapterChain, StartPlatformTemplatesAndRestFollowChapterAndLoop) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(::testing::Message() << "chapter " << static_cast<int>(row.chapter) + 1 << " loop "
                                          << row.loop << " difficulty " << row.difficulty);
        const FakeHero hero(row.loop);
        BuildScene(row);
        controller->SetChapter(row.chapter);
        controller->GenerateInitialBlock(row.chapter);
        app->Step();
        ASSERT_EQ(controller->GetBlockList().size(), 7u);

        EXPECT_EQ(PlatformAheadOfBlockZero(), row.platform);

        const std::vector<std::string> paths = content::ChapterBlockPaths(static_cast<int>(row.chapter));
        const int n = static_cast<int>(paths.size());
        for (int i = 0; i < 7; ++i) {
            const int t = TemplateIndex(i, paths);
            EXPECT_GE(t, row.initial.min) << "first block " << i;
            EXPECT_LT(t, n - row.initial.fromEnd) << "first block " << i;
        }
        for (int k = 0; k < kLandings; ++k) Land(k);
        app->Step();
        int lowest = n, highest = -1;
        for (int i = 7; i < 7 + kLandings; ++i) {
            const int t = TemplateIndex(i, paths);
            EXPECT_GE(t, row.extension.min) << "later block " << i;
            EXPECT_LT(t, n - row.extension.fromEnd) << "later block " << i;
            lowest = std::min(lowest, t);
            highest = std::max(highest, t);
        }
        EXPECT_EQ(lowest, row.extension.min);
        EXPECT_EQ(highest, n - row.extension.fromEnd - 1);

        // Respawning on the chapter's start platform and on a chain block puts the block back at rest.
        SceneObject* platform = platforms.at(row.platform);
        SceneObject* standing = platform->Name() == "StartBlock" ? platform : platform->Find("StartBlock");
        ASSERT_NE(standing, nullptr);
        EXPECT_TRUE(RestsAfterRespawn(standing)) << "start platform " << row.platform;
        EXPECT_TRUE(RestsAfterRespawn(At(kLandings))) << "chain block";
    }
}

}  // namespace
}  // namespace brisvane::test
