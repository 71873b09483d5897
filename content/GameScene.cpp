#include "content/GameScene.h"

#include <string>

#include "content/BlockTemplates.h"
#include "content/ChapterPieces.h"
#include "content/Creatures.h"
#include "content/FloorTiles.h"
#include "content/HeroScene.h"
#include "content/InGameDisplay.h"
#include "content/LevelLook.h"
#include "content/LevelParts.h"
#include "content/MainMenu.h"
#include "content/ReplayScreens.h"
#include "engine/core/App.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/render/BlurEffect.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/ColorGrading.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/hero/PlayerController.h"
#include "game/level/Block.h"
#include "game/level/CameraFollow.h"
#include "game/level/GameController.h"
#include "game/ui/MainUIController.h"

namespace brisvane::content {

using engine::MeshKind;
using engine::Scene;
using engine::SceneObject;
using engine::Vec3;

namespace {

// Height of every block top; the hero stands at 2.98.
constexpr float kTopY = 2.9f;
// The first start platform, under the hero's normal start position.
const Vec3 kStartPosition{23.97f, kTopY, -30.0f};
// The opening's stage, under the hero's position while the opening plays.
constexpr float kOpeningStageZ = -14.34f;
// Camera's centre object sits this far above the point between the blocks.
constexpr float kCentreRise = 10.0f;
// The game camera's place relative to the centre object.
const Vec3 kCameraOffset{7.0f, 12.0f, -19.0f};
// World heights of the chapter grounds.
constexpr float kWaterTop = 0.3f;
constexpr float kDeathLineTop = -1.0f;
constexpr float kGroundTop = -0.4f;
constexpr float kGroundSpan = 400.0f;

// A start platform: a broad block with a flag, type StartBlock (or ConnectBlock), no contents.
SceneObject* BuildPlatform(Scene& scene, SceneObject* parent, const char* name, int chapter,
                           Enums::BLOCK_TYPE type, float size) {
    const ChapterPalette& p = Palette(chapter);
    const float height = 3.0f;
    SceneObject* block = scene.CreateObject(name, parent);
    block->SetTag("block");
    AddBoxVolume(block, {0, -height / 2, 0}, {size, height, size}, VolumeKind::Solid);
    SceneObject* visual = scene.CreateObject("Mesh", block);
    visual->GetTransform().SetLocalPosition({0, -height, 0});
    auto part = [&](PartDesc desc) {
        desc.position += Vec3(0, height, 0);
        return AddPart(scene, visual, desc);
    };
    part({"Top", MeshKind::Box, {0, -0.15f, 0}, {size, 0.3f, size}, Vec3(0), p.top});
    part({"Body", MeshKind::Box, {0, -1.65f, 0}, {size * 0.94f, 2.7f, size * 0.94f}, Vec3(0), p.side});
    part({"Underside",
          MeshKind::Cone,
          {0, -height - 0.9f, 0},
          {size * 0.85f, 1.8f, size * 0.85f},
          {180, 0, 0},
          p.sideDark});
    part({"Centre", MeshKind::Cylinder, {0, 0.005f, 0}, {1.6f, 0.01f, 1.6f}, Vec3(0), p.centre});
    // A pennant at the back-left corner marks where a chapter begins.
    const float c = size / 2 - 0.4f;
    part({"FlagPole", MeshKind::Cylinder, {-c, 0.7f, c}, {0.08f, 0.7f, 0.08f}, Vec3(0), "#F4EEE0"});
    part({"Flag", MeshKind::Box, {-c + 0.3f, 1.15f, c}, {0.55f, 0.35f, 0.04f}, Vec3(0), p.accentA});
    AddBlockSpring(block);
    Block::Setup setup;
    setup.blockType = type;
    block->AddComponent<Block>(std::move(setup));
    return block;
}

// A start group "StartBlock<n>" whose child "StartBlock" is the block the hero stands on.
// Only the first start group carries the stage where the hero waits through the opening story.
enum class StartStage { None, Opening };
SceneObject* BuildStartGroup(Scene& scene, SceneObject* parent, int number, int chapter,
                             StartStage withStage) {
    SceneObject* group = scene.CreateObject("StartBlock" + std::to_string(number), parent);
    BuildPlatform(scene, group, "StartBlock", chapter, Enums::BLOCK_TYPE::StartBlock, 5.0f);
    if (withStage == StartStage::Opening) {
        // Where the hero waits while the opening story plays; not a block of the course.
        const ChapterPalette& p = Palette(chapter);
        SceneObject* stage = scene.CreateObject("OpeningStage", group);
        stage->GetTransform().SetLocalPosition({0, 0, kOpeningStageZ});
        AddBoxVolume(stage, {0, -1.0f, 0}, {4.0f, 2.0f, 4.0f}, VolumeKind::Solid);
        AddPart(scene, stage,
                {"Top", MeshKind::Cylinder, {0, -0.15f, 0}, {4.0f, 0.15f, 4.0f}, Vec3(0), p.top});
        AddPart(scene, stage,
                {"Body", MeshKind::Cylinder, {0, -1.15f, 0}, {3.7f, 0.85f, 3.7f}, Vec3(0), p.side});
        AddPart(scene, stage,
                {"Underside", MeshKind::Cone, {0, -2.6f, 0}, {3.2f, 1.6f, 3.2f}, {180, 0, 0}, p.sideDark});
    }
    return group;
}

// Three backdrops side by side along Z; the chapter picks one by the backdrop's local Z
// (-6, -140, -285), which puts its own section about 60 units ahead of the centre object.
SceneObject* BuildBackground(Scene& scene, SceneObject* centre) {
    static const char* kHills[3] = {"#A8D8A0", "#E7A77A", "#3E7A4A"};
    static const float kSectionZ[3] = {66.0f, 200.0f, 345.0f};
    SceneObject* background = scene.CreateObject("Background", centre);
    background->GetTransform().SetLocalPosition({0, 0, -6.0f});
    for (int c = 0; c < 3; ++c) {
        const ChapterPalette& p = Palette(c);
        const float bottom = -kCentreRise - kTopY - 6.0f;
        AddPart(scene, background,
                {"Sky",
                 MeshKind::Quad,
                 {0, bottom + 70.0f, kSectionZ[c]},
                 {400.0f, 140.0f, 1.0f},
                 Vec3(0),
                 p.sky,
                 false,
                 "Unlit/Color"});
        AddPart(scene, background,
                {"Hills",
                 MeshKind::Quad,
                 {0, bottom + 8.0f, kSectionZ[c] - 1.0f},
                 {400.0f, 16.0f, 1.0f},
                 Vec3(0),
                 kHills[c],
                 false,
                 "Unlit/Color"});
    }
    return background;
}

SceneObject* BuildCentreObject(Scene& scene) {
    SceneObject* centre = scene.CreateObject("CenterObject");
    centre->GetTransform().SetPosition(kStartPosition + Vec3(0, kCentreRise, 2.5f));
    const float below = -(kTopY + kCentreRise);  // local y of world height 0

    SceneObject* water = scene.CreateObject("Water", centre);
    water->SetTag("water");
    water->GetTransform().SetLocalPosition({0, below + kWaterTop - 0.4f, 0});
    AddBoxVolume(water, Vec3(0), {kGroundSpan, 0.8f, kGroundSpan}, VolumeKind::Trigger);

    SceneObject* deathLine = scene.CreateObject("DeathLine", centre);
    deathLine->SetTag("background");
    deathLine->GetTransform().SetLocalPosition({0, below + kDeathLineTop - 0.5f, 0});
    AddBoxVolume(deathLine, Vec3(0), {kGroundSpan, 1.0f, kGroundSpan}, VolumeKind::Solid);

    SceneObject* ground = scene.CreateObject("Ground", centre);
    ground->SetTag("ground");
    ground->GetTransform().SetLocalPosition({0, below + kGroundTop - 0.5f, 0});
    // The scene opens on chapter 1's lake; the ground of chapters 2 and 3 waits switched off.
    AddBoxVolume(ground, Vec3(0), {kGroundSpan, 1.0f, kGroundSpan}, VolumeKind::Solid, VolumeState::Off);

    BuildBackground(scene, centre);
    return centre;
}

// Flat arrows on the current block's top: "Left" toward -X, "Right" toward +Z.
SceneObject* BuildDirectionGuide(Scene& scene) {
    SceneObject* guide = scene.CreateObject("DirectionGuide");
    guide->GetTransform().SetPosition(kStartPosition);
    SceneObject* set = scene.CreateObject("Fx_Direction_Guide_Set", guide);
    const char* white = "#FFFFFFCC";
    const char* shader = "Unlit/Transparent";
    SceneObject* left = scene.CreateObject("Left", set);
    AddPart(
        scene, left,
        {"Head", MeshKind::Cone, {-1.9f, 0.06f, 0}, {0.08f, 0.5f, 0.6f}, {0, 0, 90}, white, false, shader});
    AddPart(
        scene, left,
        {"Shaft", MeshKind::Box, {-1.35f, 0.06f, 0}, {0.6f, 0.06f, 0.22f}, Vec3(0), white, false, shader});
    SceneObject* right = scene.CreateObject("Right", set);
    AddPart(
        scene, right,
        {"Head", MeshKind::Cone, {0, 0.06f, 1.9f}, {0.6f, 0.5f, 0.08f}, {90, 0, 0}, white, false, shader});
    AddPart(scene, right,
            {"Shaft", MeshKind::Box, {0, 0.06f, 1.35f}, {0.22f, 0.06f, 0.6f}, Vec3(0), white, false, shader});
    return guide;
}

SceneObject* BuildCamera(Scene& scene, SceneObject* centre) {
    SceneObject* camera = scene.CreateObject("Main Camera");
    camera->SetTag("MainCamera");
    const Vec3 lookAt = centre->GetTransform().Position() - Vec3(0, kCentreRise, 0);
    camera->GetTransform().SetPosition(centre->GetTransform().Position() + kCameraOffset);
    camera->GetTransform().LookAt(lookAt);
    auto* cam = camera->AddComponent<engine::Camera>();
    cam->SetFieldOfView(45.0f);
    cam->SetFarClip(400.0f);
    cam->SetClearColor(engine::ColorFromHex(Palette(0).sky));
    // The screens over the game switch these on through the camera effect controller.
    camera->AddComponent<engine::BlurEffect>()->SetEnabled(false);
    camera->AddComponent<engine::ColorGrading>()->SetEnabled(false);
    CameraFollow::SceneLinks follow;
    follow.lookAt = centre;
    follow.offset = kCameraOffset;
    camera->AddComponent<CameraFollow>(follow);
    return camera;
}

SceneObject* BuildLight(Scene& scene) {
    SceneObject* sun = scene.CreateObject("Directional Light");
    // Warm light from the upper left.
    sun->GetTransform().SetEulerAngles({50.0f, 60.0f, 0.0f});
    sun->AddComponent<engine::Light>();
    return sun;
}

void BuildGameScene(Scene& scene) {
    engine::RenderSettings::SetAmbientLight(engine::ColorFromHex("#7F8A99"));
    engine::RenderSettings::SetFog(true);
    engine::RenderSettings::SetFogColor(engine::ColorFromHex(Palette(0).sky));
    engine::RenderSettings::SetFogDistances(45.0f, 150.0f);

    SceneObject* start = BuildStartGroup(scene, nullptr, 0, 0, StartStage::Opening);
    start->GetTransform().SetPosition(kStartPosition);
    SceneObject* centre = BuildCentreObject(scene);
    // The floor follows a point riding on the centre object, so it spreads ahead of the course.
    BuildFloor(scene, scene.CreateObject("FloorTarget", centre));
    SceneObject* camera = BuildCamera(scene, centre);
    SceneObject* sun = BuildLight(scene);
    SceneObject* guide = BuildDirectionGuide(scene);

    // The chain lives under one object, which keeps the scene's list of roots short.
    SceneObject* blocks = scene.CreateObject("Blocks");

    GameController::SceneLinks links;
    links.blockParent = blocks;
    links.mainCamera = camera;
    links.centerObject = centre;
    links.directionGuide = guide;
    links.startBlocks = {start};
    links.chapter1Blocks = ChapterBlockPaths(0);
    links.chapter2Blocks = ChapterBlockPaths(1);
    links.chapter3Blocks = ChapterBlockPaths(2);
    links.boss = BossPaths();
    links.prisons = PrisonPaths();
    links.testBoss = TemporaryBossPaths();
    links.sun = sun;
    links.looks = ChapterLooks();
    BuildOpening(scene, links);
    SceneObject* level = scene.CreateObject("GameController");
    level->AddComponent<GameController>(std::move(links));
    SceneObject* hero = BuildHero(scene);
    BuildInGameDisplay(scene, hero);
    BuildMainMenu(scene);
    BuildReplayExtras(scene);
    // The title's start button is the one the hero hides while the opening plays.
    if (MainUIController* title = MainUIController::Instance())
        if (engine::Button* start = title->StartButton())
            if (auto* player = hero->GetComponent<PlayerController>()) player->SetStartButton(start->Owner());
}

void RegisterPlatforms() {
    // Start groups of chapters 2 and 3, made after a first clear.
    for (int n = 1; n <= 2; ++n) {
        engine::Prefabs::Register(
            {"Prefabs/StartBlock" + std::to_string(n), [n](Scene& scene, SceneObject* parent) {
                 return BuildStartGroup(scene, parent, n, n, StartStage::None);
             }});
    }
    // Connecting platforms after a repeated clear: into chapter 2, 3 and back to 1.
    for (int m = 0; m <= 2; ++m) {
        const std::string path = "Prefabs/StartBlock" + std::to_string(m) + "_" + std::to_string(m);
        const int chapter = m;  // the chapter the platform leads into
        engine::Prefabs::Register({path, [chapter](Scene& scene, SceneObject* parent) {
                                       return BuildPlatform(scene, parent, "StartBlock", chapter,
                                                            Enums::BLOCK_TYPE::ConnectBlock, 4.0f);
                                   }});
    }
}

}  // namespace

void RegisterGameScene() {
    RegisterBlockTemplates();
    RegisterCreatures();
    RegisterChapterPieces();
    RegisterFloorTile();
    RegisterPlatforms();
    engine::SceneLoader::Register("GameScene", BuildGameScene);
}

}  // namespace brisvane::content
