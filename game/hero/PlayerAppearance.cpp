// The hero's costume, its effects and trail, and the friction it lands with.

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/Trail.h"
#include "game/audio/AudioManager.h"
#include "game/hero/PlayerController.h"
#include "game/progress/GameData.h"

namespace brisvane {

using engine::SceneObject;

// Replaces the hero's child copy with a fresh one of template index, kept hidden until
// SetSelectedCostume dresses and shows it. The routines and the ride end before any check, so this
// holds even when no copy gets made.
void PlayerController::CreateSelectedHero(int index) {
    // A rebuild ends any chapter sequence under way, and the hero no longer rides a prison.
    if (_processRoutine) StopRoutine(_processRoutine);
    if (_introRoutine) StopRoutine(_introRoutine);
    _processRoutine = _introRoutine = 0;
    LeaveRide();
    if (_cosutmes.empty()) {
        engine::Log::Error("PlayerController: no costume templates; the hero stays as it is");
        return;
    }
    // A bad index or an empty slot falls back to 0: with 5 templates, index 5 becomes 0. If slot 0
    // is empty too, the return comes before the old copy is removed, so the hero keeps it.
    if (index < 0 || index >= static_cast<int>(_cosutmes.size()) || !_cosutmes[static_cast<size_t>(index)]) {
        engine::Log::Error("PlayerController: no costume " + std::to_string(index) + "; wearing costume 0");
        index = 0;
        if (!_cosutmes[0]) return;
    }
    // Old copies go at the end of the frame; switched off now, their volumes and effects stop at once.
    SceneObject* hero = Owner();
    for (engine::Transform* child : hero->GetTransform().Children()) {
        SceneObject* o = child->Owner();
        if (o->Name() == "ForceObject") continue;
        o->SetActive(false);
        engine::Destroy(o);
    }
    SceneObject* copy = engine::Instantiate(_cosutmes[static_cast<size_t>(index)],
                                            hero->GetTransform().Position(), engine::IdentityQuat(), hero);
    if (!copy) return;
    if (auto* renderer = copy->GetComponentInChildren<engine::MeshRenderer>(true))
        renderer->SetEnabled(false);
    copy->SetName(std::to_string(index));
    // The copy was made at the hero's old position, so once the hero is back at its start the
    // local pose is zeroed to line the two up.
    GetTransform().SetPosition(_playerStartingPosition);
    GetTransform().SetRotation(_playerStartingRotation);
    copy->GetTransform().SetLocalRotation(engine::IdentityQuat());
    copy->GetTransform().SetLocalPosition(engine::Vec3(0));
    copy->SetActive(false);
    SetSelectedCostume(copy);
}

// Resets the run state and binds collider, animator and model to the new copy. The costume child
// comes from the saved current costume, not from the index the copy was built with.
void PlayerController::SetSelectedCostume(SceneObject* hero) {
    _isDead = false;
    if (GameData::GetOpeningWatched()) StartRoutine(RestartScene());
    _comboCount = 0;
    _playerRigidbody = Owner()->GetComponent<engine::PhysicsBody>();
    if (engine::PhysicsBody* body = _playerRigidbody.Get()) body->SetFreezeRotation(true);

    const int costume = static_cast<int>(GameData::PlayerStat()._currentCostume);
    SceneObject* dressed = hero->Find(CostumeChild(costume));
    if (!dressed) {
        engine::Log::Error("PlayerController: the copy \"" + hero->Name() + "\" has no " +
                           CostumeChild(costume));
    }
    _playerBoxCollider = dressed ? dressed->GetComponent<engine::BoxVolume>() : nullptr;
    // Must follow the collider's assignment, since this overload reads _playerBoxCollider; with no
    // costume child it is null and the call does nothing.
    SetCustomPhysics(true);
    if (engine::PhysicsBody* body = _playerRigidbody.Get()) {
        body->SetUseGravity(true);
        body->SetKinematic(false);
    }
    if (auto* renderer = hero->GetComponentInChildren<engine::MeshRenderer>(true)) renderer->SetEnabled(true);
    hero->SetActive(true);
    _playerAnimator = hero->GetComponent<engine::Animator>();
    _modelRoot = dressed ? dressed->Find("Model") : nullptr;
    if (SceneObject* model = _modelRoot.Get()) _modelRestY = model->GetTransform().LocalPosition().y;
    _costumeShown = costume;
    GetHeroEffects(hero, costume);
}

void PlayerController::SetCustomPhysics(bool isOn) {
    SetCustomPhysics(_playerBoxCollider.Get(), isOn);
}

// Switches between a gripping and a slippery box. Against a surface of friction 0.4, averaging
// gives (0.6 + 0.4) / 2 = 0.5 when on, while the minimum gives 0.2 when off.
void PlayerController::SetCustomPhysics(engine::BoxVolume* box, bool isOn) {
    if (!box) return;
    engine::PhysicsMaterial& m = box->Material();
    m.dynamicFriction = isOn ? 0.6f : 0.2f;
    m.staticFriction = isOn ? 0.6f : 0.2f;
    m.frictionCombine =
        isOn ? engine::PhysicsMaterialCombine::Average : engine::PhysicsMaterialCombine::Minimum;
    m.bounceCombine =
        isOn ? engine::PhysicsMaterialCombine::Average : engine::PhysicsMaterialCombine::Minimum;
}

// This and the next three only hand their effect and time to Defer; no routine is started here.
void PlayerController::PlayAttackEffect(float time) {
    Defer(Deferred::PlayAttack, time);
}
void PlayerController::PlayAttackedEffect(float time) {
    Defer(Deferred::PlayAttacked, time);
}
void PlayerController::PlayLostHeartEffect(float time) {
    Defer(Deferred::PlayLostHeart, time);
}
void PlayerController::PlayGetHeartEffect(float time) {
    Defer(Deferred::PlayGetHeart, time);
}

// Sound and effect start together after time seconds. The routine then lasts one second more, so
// whoever waits for its end also waits through that second.
engine::Routine PlayerController::PlayResurrectionEffect(float time) {
    co_await engine::Wait(time);
    if (AudioManager* audio = AudioManager::GetSharedInstance())
        audio->PlaySimpleSound("Sounds/SFX/sfx_resurrection", 1, false);
    PlayEffect(kResurrectionEffect);
    co_await engine::Wait(1);
}

}  // namespace brisvane
