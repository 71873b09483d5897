/*
 * Assembles the hero and the input path of a run. The costume templates and a hook to the game
 * manager are gathered into one links value, which the controller takes over when it is added.
 * Finger events on the play area then go straight to that controller. The share, menu and run
 * screens come last, the run screens receiving the finished hero.
 */
#include "content/HeroScene.h"

#include "content/Costumes.h"
#include "content/MenuScreens.h"
#include "content/RunEffects.h"
#include "content/ShareScreen.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PlayArea.h"
#include "engine/ui/UiBuilder.h"
#include "game/app/GameManager.h"
#include "game/hero/PlayerController.h"
#include "game/hero/PracticeArc.h"
#include "game/progress/GameData.h"

namespace brisvane::content {

using engine::SceneObject;

SceneObject* BuildHero(engine::Scene& scene) {
    SceneObject* hero = scene.CreateObject("Player");
    hero->SetTag("Player");
    hero->GetTransform().SetPosition(PlayerController::kNormalPosition);
    auto* body = hero->AddComponent<engine::PhysicsBody>();
    body->SetMass(1);
    body->SetFreezeRotation(true);
    SceneObject* force = scene.CreateObject("ForceObject", hero);
    force->GetTransform().SetLocalPosition({0, 0.3f, 0.2f});

    PlayerController::SceneLinks links;
    for (const std::string& path : CostumePaths()) {
        const engine::Prefab* prefab = engine::Prefabs::Find(path);
        if (!prefab) engine::Log::Error("Game scene: no costume template \"" + path + "\"");
        // A template that is not found still takes its slot, so indices stay in step with
        // CostumePaths(): if the third path fails, entry 2 is empty and the fourth costume stays
        // at entry 3.
        links.costumes.push_back(prefab ? *prefab : engine::Prefab{});
    }
    // The links are moved into the controller on the next line, so everything it needs must be set
    // by here.
    links.ensureGameManager = [] { GameManager::GetSharedInstance(); };
    auto* player = hero->AddComponent<PlayerController>(std::move(links));
    // The dotted flight arc of the practice setting (off unless the player turns it on).
    hero->AddComponent<PracticeArc>();

    // The lowest canvas: the play area takes the finger wherever no screen element does.
    engine::Canvas* canvas = engine::UiBuilder::CreateCanvas(scene, "PlayCanvas", -100);
    engine::PlayArea* area = engine::UiBuilder::CreatePlayArea(canvas->Owner());
    // The three handlers capture the controller as a bare pointer, so it has to outlive their last
    // call.
    area->OnPress().AddListener(player, [player](const engine::PointerEvent&) { player->OnPress(); });
    area->OnRelease().AddListener(player, [player](const engine::PointerEvent&) { player->OnRelease(); });
    area->OnDrag().AddListener(player, [player](const engine::PointerEvent&) { player->OnDrag(); });

    BuildShareScreen(scene);
    BuildMenuScreens(scene);
    BuildRunScreens(scene, hero);
    return hero;
}

}  // namespace brisvane::content
