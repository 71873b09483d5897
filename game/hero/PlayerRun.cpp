// The run around the jump: the reset that begins each run and the plain landing that makes the hero
// ready again on the block it reached.

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"
#include "game/audio/AudioManager.h"
#include "game/common/RunLog.h"
#include "game/hero/PlayerController.h"
#include "game/level/Block.h"
#include "game/level/GameController.h"
#include "game/progress/GameData.h"

namespace brisvane {

using engine::SceneObject;
using engine::Vec3;

namespace {
// Normal play runs at this time scale.
constexpr float kPlayTimeScale = 2.5f;

const char* Judgement(double judged) {
    if (judged <= 0.25) return "Perfect";
    if (judged <= 0.6) return "Great";
    return "Plain";
}
}  // namespace

engine::Routine PlayerController::RestartScene() {
    AudioManager* audio = AudioManager::GetSharedInstance();
    if (audio) {
        const int playing = audio->GetPlayingBgmIndex();
        if (playing == 2 || playing == 3) {
            audio->StopBGM();
            audio->PlayBGM(1, 1);
        }
    }
    CancelInvoke();
    co_await engine::Wait(0);

    GameData::SetBestComboCount(5);
    engine::Time::SetTimeScale(kPlayTimeScale);
    _difficultyLevel = 0;
    GameController* level = GameController::_sharedInstance;
    if (level) level->SetChapter(Enums::CHAPTER::Chapter1);
    if (audio && audio->TrackCount() > 1) audio->PlayBgmWithFadeIn(1, 1);

    _onCameraMove = false;
    _landingCount = 0;
    _chapterClear = _isFallen = _bossMode = _bossModeSetting = _isJumping = _isPressed = false;
    _isBestScore = _comboOver5Times = _killedBoss = _processWithoutEffect = false;
    _powerValue = 0;

    PlayerIdle(0);
    if (SceneObject* start = level ? level->GetStartBlock() : nullptr) {
        if (auto* volume = start->GetComponentInChildren<engine::BoxVolume>(true);
            volume && !volume->Enabled())
            volume->SetEnabled(true);
        if (auto* animator = start->GetComponent<engine::Animator>()) animator->SetTrigger(_blockIdle);
    }
    _heartCount = 3;
    if (level) level->ResetBlocks();
    ResetPlayer();
}

void PlayerController::ResetPlayer() {
    if (GameData::GetBonusPlayed()) {
        GameData::SetBonusPlayed(false);
        _playerStartingPosition = _bonusPosition;
    } else {
        _playerStartingPosition = _normalPosition;
    }
    GetTransform().SetPosition(_playerStartingPosition);
    GetTransform().SetRotation(_playerStartingRotation);
}

void PlayerController::OnContactStart(const engine::Contact& contact) {
    SceneObject* other = contact.other;
    if (!other || !other->CompareTag("block") || !_isJumping || _isPressed || _isRespawned || _isRestarted)
        return;

    engine::RaycastHit hit;
    const Vec3 from = GetTransform().Position() + Vec3(0, 0.5f, 0);
    const Vec3 down = -GetTransform().Up();
    if (!engine::Physics::Raycast(from, down, hit, 10.0f, _playerRigidbody.Get())) {
        _isJumping = false;
        return;
    }
    if (!hit.object || !hit.object->CompareTag("block")) return;

    StopFlightTrail();
    GameController* level = GameController::_sharedInstance;
    SceneObject* landed = other;
    const int k = GameController::BlockIndex(landed);
    const int current = level ? GameController::BlockIndex(level->GetCurrentBlock()) : -1;
    const bool fresh = level && k >= 0 && k > current;

    // Distance between the block's top centre and the hero's bottom centre.
    double distance = 0;
    if (engine::BoxVolume* box = _playerBoxCollider.Get()) {
        const engine::BoxVolume* top = landed->GetComponentInChildren<engine::BoxVolume>(true);
        if (top) {
            const engine::Bounds b = top->WorldBounds();
            const engine::Bounds h = box->WorldBounds();
            const Vec3 blockTop = b.center + Vec3(0, top->Size().y * 0.5f, 0);
            const Vec3 heroBottom = h.center - Vec3(0, box->Size().y * 0.5f, 0);
            distance = glm::length(glm::dvec3(blockTop - heroBottom));
        }
    }
    _pDistance = static_cast<float>(distance);
    const double judged = std::nearbyint(distance * 100.0) / 100.0;

    if (fresh) {
        level->SetCurrentBlock(landed);
        level->SetPrevBlock(landed);
        _landingCount += 1;
        level->SetNextBlock(landed, 1);
        level->GenerateBlock(level->GetChapter(), 1);
        const int last = static_cast<int>(level->GetBlockList().size()) - 1;
        SceneObject* next = level->GetNextBlock();
        const auto* nextBlock = next ? next->GetComponent<Block>() : nullptr;
        SetPlayerDirection(nextBlock && nextBlock->GetBlockDirection(), k == last);
        level->MoveCenterObject();
        _onCameraMove = true;
    }
    _isJumping = false;
    if (_playerAnimation)
        if (SceneObject* curr = level ? level->GetCurrentBlock() : nullptr)
            if (auto* animator = curr->GetComponent<engine::Animator>()) animator->SetTrigger(_blockIdle);
    PlayerIdle(0);

    if (RunLog::Active()) {
        nlohmann::json e;
        e["type"] = "landing";
        e["block"] = landed->Name();
        e["distance"] = distance;
        e["judged"] = judged;
        e["judgement"] = fresh ? Judgement(judged) : "Known";
        e["score"] = _landingCount;
        e["combo"] = _comboCount;
        RunLog::Record(std::move(e));
    }
}

}  // namespace brisvane
