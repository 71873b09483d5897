// The game scene as the program loads it: its named pieces, the first seven blocks in the dump and
// a chain that the seed repeats.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "HeadlessApp.h"
#include "content/BlockTemplates.h"
#include "content/Content.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "game/level/Block.h"
#include "game/level/GameController.h"
#include "game/progress/GameData.h"

namespace brisvane::test {
namespace {

// What one run leaves for comparison: the template and position of each normal block, in dump
// order. Equality is exact, floats included, so a repeated seed must give the very same numbers.
struct Snapshot {
    std::vector<std::string> templates;
    std::vector<std::vector<float>> positions;
    bool operator==(const Snapshot&) const = default;
};

// The Block fields of a dumped object, or null when it has none.
const nlohmann::json* BlockFields(const nlohmann::json& o) {
    // The test for "fields" has to come first, because indexing a const json object with a missing
    // key is undefined.
    if (!o.contains("fields") || !o["fields"].contains("Block")) return nullptr;
    // The pointer leads into the caller's dump and is valid only while that dump lives.
    return &o["fields"]["Block"];
}

Snapshot RunGameScene(uint64_t seed, int frames) {
    engine::test::HeadlessApp app(seed);
    // The statistics outlive the app and affect which blocks are drawn, so each run starts from
    // fresh ones. Otherwise two runs with the same seed could differ.
    GameData::PlayerStat() = PlayerStatistics();
    // A returning player: the scene opens on the title with its chain built.
    GameData::SetOpeningWatched(true);
    // An ASSERT macro returns without a value and can't be used in a function that returns a
    // Snapshot, hence EXPECT.
    EXPECT_TRUE(app.GetApp().LoadSceneNow("GameScene"));
    app.Step(frames);
    Snapshot s;
    const nlohmann::json dump = app.ActiveScene().Dump();
    for (const auto& o : dump["objects"]) {
        const nlohmann::json* b = BlockFields(o);
        if (!b || (*b)["type"] != "NormalBlock") continue;
        s.templates.push_back((*b)["template"]);
        s.positions.push_back(o["position"].get<std::vector<float>>());
    }
    return s;
}

class GameSceneTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { content::RegisterAll(); }
};

TEST_F(GameSceneTest, HoldsTheNamedPiecesTheLevelLooksFor) {
    engine::test::HeadlessApp app(1);
    GameData::SetOpeningWatched(true);
    ASSERT_TRUE(app.GetApp().LoadSceneNow("GameScene"));
    app.Step();
    engine::Scene& scene = app.ActiveScene();
    for (const char* path :
         {"StartBlock0/StartBlock", "CenterObject/Water", "CenterObject/DeathLine", "CenterObject/Ground",
          "CenterObject/Background", "DirectionGuide/Fx_Direction_Guide_Set/Left",
          "DirectionGuide/Fx_Direction_Guide_Set/Right", "Main Camera", "Directional Light"})
        EXPECT_NE(scene.FindPath(path), nullptr) << path;
    EXPECT_EQ(scene.FindPath("StartBlock0/StartBlock")->Tag(), "block");
    EXPECT_EQ(scene.FindPath("CenterObject/Water")->Tag(), "water");
    EXPECT_EQ(scene.FindPath("CenterObject/DeathLine")->Tag(), "background");
    EXPECT_EQ(scene.FindPath("CenterObject/Ground")->Tag(), "ground");
    GameController* level = GameController::_sharedInstance;
    ASSERT_NE(level, nullptr);
    // These are lower limits, so templates may be added freely. A new player's draw in chapter 1
    // starts at index 28, and 31 templates leave it at least 28, 29 and 30.
    EXPECT_GE(level->GetTemplateCount(Enums::CHAPTER::Chapter1), 31);
    EXPECT_GE(level->GetTemplateCount(Enums::CHAPTER::Chapter2), 16);
    EXPECT_GE(level->GetTemplateCount(Enums::CHAPTER::Chapter3), 16);
    EXPECT_EQ(level->GetStartBlocks().size(), 1u);
}

TEST_F(GameSceneTest, DumpShowsTheFirstSevenBlocks) {
    engine::test::HeadlessApp app(4);
    GameData::SetOpeningWatched(true);
    ASSERT_TRUE(app.GetApp().LoadSceneNow("GameScene"));
    app.Step(3);
    nlohmann::json dump = app.ActiveScene().Dump();
    std::set<std::string> names;
    for (const auto& o : dump["objects"])
        if (const nlohmann::json* b = BlockFields(o); b && (*b)["type"] == "NormalBlock") {
            names.insert(o["name"]);
            EXPECT_EQ(o["tag"], "block");
            EXPECT_TRUE(b->contains("item"));
            EXPECT_TRUE(b->contains("distance"));
            EXPECT_EQ((*b)["index"].get<int>(), std::stoi(o["name"].get<std::string>()));
        }
    // Comparing the whole set catches a surplus block as well as a missing one.
    EXPECT_EQ(names, (std::set<std::string>{"0", "1", "2", "3", "4", "5", "6"}));
}

TEST_F(GameSceneTest, TheSeedRepeatsTheChain) {
    Snapshot a = RunGameScene(21, 2), b = RunGameScene(21, 2), c = RunGameScene(22, 2);
    // The size check keeps the equality below from passing on two empty snapshots.
    ASSERT_EQ(a.templates.size(), 7u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(GameSceneTest, RaysFromAboveLandOnTheBlockTopsAndFallThroughTheLakeToTheDeathLine) {
    engine::test::HeadlessApp app(6);
    GameData::SetOpeningWatched(true);
    ASSERT_TRUE(app.GetApp().LoadSceneNow("GameScene"));
    app.Step(2);
    GameController* level = GameController::_sharedInstance;
    ASSERT_NE(level, nullptr);
    const engine::Vec3 down(0, -1, 0);
    for (int i = 0; i < 7; ++i) {
        engine::SceneObject* block = level->GetBlockList()[i].Get();
        const engine::Vec3 top = block->GetTransform().Position();
        engine::RaycastHit hit;
        // The ray starts 5 above the block and reaches 20 down. It must end at the height of the
        // block's own position, so a block's origin lies on its top surface, and anything placed
        // on a block can use that height directly.
        ASSERT_TRUE(engine::Physics::Raycast(top + engine::Vec3(0, 5, 0), down, hit, 20)) << "block " << i;
        EXPECT_EQ(hit.object, block) << "coins, hearts and monsters are triggers";
        EXPECT_NEAR(hit.point.y, top.y, 1e-3f);
    }
    // Beside the start platform: through the lake's trigger onto the fall plane.
    const engine::Vec3 start =
        app.ActiveScene().FindPath("StartBlock0/StartBlock")->GetTransform().Position();
    engine::RaycastHit hit;
    // Six units along X clears the side of the platform. The hit must be the death line and not
    // the water above it, so the ray has to pass through the lake's volume.
    ASSERT_TRUE(engine::Physics::Raycast(start + engine::Vec3(6, 5, 0), down, hit, 40));
    EXPECT_EQ(hit.object->Tag(), "background");
    EXPECT_LT(hit.point.y, 0.0f);
}

TEST_F(GameSceneTest, EveryTemplateHasAFootprintOfTwoToFiveAndItsPieces) {
    engine::test::HeadlessApp app(1);
    for (int chapter = 0; chapter < 3; ++chapter) {
        for (const std::string& path : content::ChapterBlockPaths(chapter)) {
            SCOPED_TRACE(path);
            engine::SceneObject* o = engine::Instantiate(*engine::Prefabs::Find(path));
            const engine::Vec3 size = GameController::BlockSize(o);
            // The limit sits slightly under 2 to leave room for templates that measure just short
            // of it.
            EXPECT_GE(size.x, 1.95f);
            EXPECT_LE(size.x, 5.0f);
            EXPECT_GE(size.z, 1.95f);
            EXPECT_LE(size.z, 5.0f);
            EXPECT_EQ(o->Tag(), "block");
            ASSERT_NE(o->GetComponent<Block>(), nullptr);
            EXPECT_EQ(o->Find("Coin")->Tag(), "coin");
            EXPECT_EQ(o->Find("Heart")->Tag(), "heart");
            int monsters = 0;
            // Each tag match adds one, and only direct children are looked at, so a monster nested
            // deeper in a template would not be counted.
            for (auto* t : o->GetTransform().Children()) monsters += t->Owner()->CompareTag("monster");
            EXPECT_GE(monsters, 2);
            engine::Destroy(o);
        }
        app.Step();
    }
}

}  // namespace
}  // namespace brisvane::test
