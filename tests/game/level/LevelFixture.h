#pragma once
// A small game scene for the level tests: the start group "StartBlock0" (and optional later start
// groups), a centre object with its grounds, a direction guide and a level controller that records
// its draws and lets a test choose the hero's loop counter. Blocks are the game's own templates.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessApp.h"
#include "content/BlockTemplates.h"
#include "content/Content.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxVolume.h"
#include "game/level/Block.h"
#include "game/level/GameController.h"
#include "game/progress/GameData.h"

namespace brisvane::test {

// A level controller whose draws are kept and whose loop counter a test sets.
class RecordingController : public GameController {
public:
    struct Draw {
        int min, max, value;
    };
    using GameController::GameController;

    int GetRandom(int min, int max) override {
        const int v = GameController::GetRandom(min, max);
        draws.push_back({min, max, v});
        return v;
    }

    std::vector<Draw> draws;
    int loop = 0;

protected:
    int GetLoopCounter() const override { return loop; }
};

class LevelFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { content::RegisterAll(); }

    void SetUp() override { GameData::PlayerStat() = PlayerStatistics(); }

    // The start of the hero's normal start: the first start group stands here.
    static inline const engine::Vec3 kStart{23.97f, 2.9f, -30.0f};

    // Builds the scene; extraStartGroups later groups "StartBlock1".. stand beside the first. The
    // controller starts (and builds its first chain) on the next frame.
    RecordingController* Build(int extraStartGroups = 0) {
        engine::Scene& scene = app.ActiveScene();
        std::vector<engine::Ref<engine::SceneObject>> starts;
        starts.push_back(MakeGroup("StartBlock0", kStart));
        for (int i = 1; i <= extraStartGroups; ++i)
            starts.push_back(
                MakeGroup("StartBlock" + std::to_string(i), kStart + engine::Vec3(0, 0, 200.0f * i)));

        engine::SceneObject* centre = scene.CreateObject("CenterObject");
        centre->GetTransform().SetPosition(kStart + engine::Vec3(0, 10, 0));
        for (const char* name : {"Water", "DeathLine", "Ground"})
            scene.CreateObject(name, centre)->AddComponent<engine::BoxVolume>(engine::Vec3(50, 1, 50));
        scene.CreateObject("Background", centre)->GetTransform().SetLocalPosition({1, 2, 3});

        engine::SceneObject* guide = scene.CreateObject("DirectionGuide");
        engine::SceneObject* set = scene.CreateObject("Fx_Direction_Guide_Set", guide);
        scene.CreateObject("Left", set);
        scene.CreateObject("Right", set);

        GameController::SceneLinks links;
        links.centerObject = centre;
        links.directionGuide = guide;
        links.startBlocks = starts;
        for (int c = 0; c < 3; ++c) paths[c] = content::ChapterBlockPaths(c);
        links.chapter1Blocks = paths[0];
        links.chapter2Blocks = paths[1];
        links.chapter3Blocks = paths[2];
        controller =
            scene.CreateObject("GameController")->AddComponent<RecordingController>(std::move(links));
        return controller;
    }

    engine::SceneObject* MakeGroup(const std::string& name, const engine::Vec3& at) {
        const engine::Prefab* prefab = engine::Prefabs::Find("Prefabs/StartBlock1");
        engine::SceneObject* group = engine::Instantiate(*prefab);
        group->SetName(name);
        group->GetTransform().SetPosition(at);
        return group;
    }

    // Block i of the chain.
    engine::SceneObject* At(int i) { return controller->GetBlockList().at(i).Get(); }
    Block* BlockAt(int i) { return At(i)->GetComponent<Block>(); }

    // World bounds of the block's placement volume.
    static engine::Bounds VolumeBounds(const engine::SceneObject* o) {
        return o->GetComponentInChildren<engine::BoxVolume>(true)->WorldBounds();
    }

    // The hero lands on block k, one block on from its target: what the landing asks of the level.
    void Land(int k) {
        engine::SceneObject* block = At(k);
        controller->SetCurrentBlock(block);
        controller->SetPrevBlock(block);
        controller->SetNextBlock(block, 1);
        controller->GenerateBlock(controller->GetChapter(), 1);
    }

    engine::test::HeadlessApp app{7};
    RecordingController* controller = nullptr;
    std::vector<std::string> paths[3];
};

}  // namespace brisvane::test
