// The end of a chapter and the start of the next: the rescue cut-scene of a first clear (onto the prison,
// the ride to the next start platform, the next boss taking the princess), the short change over a
// connecting platform after a repeated clear, and the chapter introduction with the hopping boss.

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/ParticleEffect.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/common/RunLog.h"
#include "game/hero/PlayerController.h"
#include "game/level/Block.h"
#include "game/level/FloorTileManager.h"
#include "game/level/GameController.h"
#include "game/level/MonsterController.h"
#include "game/progress/GameData.h"
#include "game/ui/MainUIController.h"

namespace brisvane {

using engine::SceneObject;
using engine::Vec3;
using CHAPTER = Enums::CHAPTER;

namespace {
GameController* Level() {
    return GameController::_sharedInstance;
}

AudioManager* Audio() {
    return AudioManager::GetSharedInstance();
}

void PlayMusic(int track) {
    if (AudioManager* audio = Audio(); audio && static_cast<int>(audio->TrackCount()) > track)
        audio->PlayBGM(track, 1);
}

void ReserveLook(CHAPTER chapter) {
    if (FloorTileManager* floor = FloorTileManager::_sharedInstance) floor->SetMaterialReserveFloors(chapter);
}

CHAPTER After(CHAPTER chapter) {
    return static_cast<CHAPTER>(static_cast<int>(chapter) + 1);
}

void SetShown(SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

// Seconds between the temporary boss's hops over the new chain.
constexpr float kHopInterval = 2.1f;
// Music: the themes of chapters 1 to 3 from track 1, the rescue theme.
constexpr int kFirstChapterTrack = 1;
constexpr int kRescueTrack = 5;
// The ride stops this far short of the new start platform.
constexpr float kRideShort = 8.0f;
constexpr float kRideSeconds = 6.0f;
}  // namespace

void PlayerController::LogChapter(const char* how) const {
    if (!RunLog::Active()) return;
    nlohmann::json e;
    e["type"] = "chapter";
    GameController* level = Level();
    e["chapter"] = level ? static_cast<int>(level->GetChapter()) : 0;
    e["difficulty"] = _difficultyLevel;
    e["how"] = how;
    RunLog::Record(std::move(e));
}

// ---- First clear ----

void PlayerController::ProcessAfterBossDeath() {
    if (_processRoutine) StopRoutine(_processRoutine);
    _processRoutine = 0;
    _processRoutine = StartRoutine(AfterBossDeathSequence());
}

engine::Routine PlayerController::AfterBossDeathSequence() {
    _bossModeSetting = true;
    co_await engine::Wait(1);
    GameController* level = Level();
    if (!level) {
        _processRoutine = 0;
        co_return;
    }
    const CHAPTER chapter = level->GetChapter();
    if (AudioManager* audio = Audio()) {
        audio->StopBGM();
        if (static_cast<int>(audio->TrackCount()) > kRescueTrack) audio->PlayBgmWithFadeIn(kRescueTrack, 1);
    }
    ReserveLook(After(chapter));
    engine::Ref<SceneObject> prison = level->GetPrisonBlock(chapter);
    if (SceneObject* p = prison.Get()) {
        SetShown(p->Find("helper"), true);
        SetShown(p->Find("Block_Monster"), false);
    } else {
        engine::Log::Warning("Hero: the chapter's prison block is gone; the rescue has nowhere to go");
    }
    co_await engine::Wait(2);

    _chapterClear = true;
    _onCameraMove = false;
    level = Level();
    if (level) level->StartChapterRoutine(level->DeletedNextBlocks());
    co_await engine::Wait(2);

    level = Level();
    SceneObject* p = prison.Get();
    if (!level || !p) {
        _bossModeSetting = false;
        _processRoutine = 0;
        co_return;
    }
    const Block* current =
        level->GetCurrentBlock() ? level->GetCurrentBlock()->GetComponent<Block>() : nullptr;
    const Vec3 onto = p->GetTransform().Position() +
                      (current && current->GetBlockDirection() ? Vec3(1, 0, 0.5f) : Vec3(-0.5f, 0, -1));
    DirectLaunch(_playerRigidbody.Get(), onto);
    _heroJumpedToPrision = true;
    if (chapter == CHAPTER::Chapter3) {
        // The princess is free: the hero stays on the last prison until the player leaves the run.
        _bossModeSetting = false;
        GameData::PlayerStat()._bonusScore += _landingCount;
        _processRoutine = 0;
        co_return;
    }
    if (SceneObject* fx = p->Find("Fx_Rescue Princess"))
        if (auto* effect = fx->GetComponentInChildren<engine::ParticleEffect>(true)) effect->Play(true);
    co_await engine::Wait(2);

    p = prison.Get();
    level = Level();
    if (!p || !level) {
        _processRoutine = 0;
        co_return;
    }
    engine::Tweens().Rotate(p, {0, 180, 0}, 0.1f).SetEase(engine::Ease::Linear);
    // The hero rides along, held by the prison rather than by physics.
    if (engine::PhysicsBody* body = _playerRigidbody.Get()) {
        body->SetVelocity(Vec3(0));
        body->SetKinematic(true);
    }
    Owner()->SetParent(p, true);
    level->CreateStartBlock(chapter);
    _heroJumpedToPrision = false;
    co_await engine::Wait(2);

    GetTransform().SetEulerAngles({0, 180, 0});
    co_await engine::Wait(2);

    level = Level();
    p = prison.Get();
    SceneObject* newStart = level ? level->GetNewStartBlock(chapter, 1) : nullptr;
    if (!p || !newStart) {
        LeaveRide();
        _bossModeSetting = false;
        _processRoutine = 0;
        co_return;
    }
    engine::Tweens()
        .MoveAxis(p, 2, newStart->GetTransform().Position().z - kRideShort, kRideSeconds)
        .SetEase(engine::Ease::Linear);
    co_await engine::Wait(kRideSeconds);

    ReserveLook(After(chapter));
    p = prison.Get();
    engine::Ref<SceneObject> pipwen = p ? p->Find("PipweN") : nullptr;
    co_await engine::Wait(1);

    LeaveRide();
    _bossModeSetting = false;
    level = Level();
    newStart = level ? level->GetNewStartBlock(chapter, 1) : nullptr;
    if (!level || !newStart) {
        _processRoutine = 0;
        co_return;
    }
    const Vec3 s = newStart->GetTransform().Position();
    DirectLaunch(_playerRigidbody.Get(), s + Vec3(-1.5f, 0, -2));
    if (SceneObject* princess = pipwen.Get()) {
        princess->SetParent(nullptr, true);
        if (auto* body = princess->GetComponent<engine::PhysicsBody>()) {
            body->SetKinematic(false);
            body->SetUseGravity(true);
            DirectLaunch(body, s + Vec3(1.5f, 0, -2));
        }
    }
    level->StartChapterRoutine(level->CreateBoss(Owner(), s, pipwen));
    _processRoutine = 0;
}

engine::Routine PlayerController::StandOnLanding(float flight) {
    co_await engine::Wait(flight);
    if (engine::PhysicsBody* body = _playerRigidbody.Get()) body->SetVelocity({0, body->Velocity().y, 0});
}

void PlayerController::LeaveRide() {
    if (Owner()->GetTransform().Parent()) Owner()->SetParent(nullptr, true);
    if (engine::PhysicsBody* body = _playerRigidbody.Get()) body->SetKinematic(false);
}

// ---- Repeated clear ----

void PlayerController::ProcesssAfterBossDeathWitoutEffect() {
    StartEncounter(AfterBossDeathWithoutEffectSequence());
}

engine::Routine PlayerController::AfterBossDeathWithoutEffectSequence() {
    _processWithoutEffect = true;
    co_await engine::Wait(1);
    if (GameController* level = Level()) {
        const CHAPTER chapter = level->GetChapter();
        level->ChangeTypeNextBlocks();
        ReserveLook(chapter == CHAPTER::Chapter3 ? CHAPTER::Chapter1 : After(chapter));
        level->CreateStartBlockWithoutEffect(chapter);
    }
    PlayerIdle(0);
    co_await engine::Wait(1);
    _bossDead = _isJumping = _isPressed = _bossMode = false;
    _powerValue = 0;
}

void PlayerController::ChangeChapterOnConnectBlock(SceneObject* platform) {
    GameController* level = Level();
    if (!level) return;
    _processWithoutEffect = false;
    struct Change {
        int track;
        CHAPTER to;
    };
    Change change{};
    const char* how = "connect";
    switch (level->GetChapter()) {
        case CHAPTER::Chapter1:
            change = {2, CHAPTER::Chapter2};
            break;
        case CHAPTER::Chapter2:
            change = {3, CHAPTER::Chapter3};
            break;
        case CHAPTER::Chapter3:
            change = {1, CHAPTER::Chapter1};
            _difficultyLevel += 1;
            how = "wrap";
            break;
        default:
            engine::Log::Warning("Hero: a connecting platform outside the three chapters leads nowhere");
            level->SetCurrentBlock(platform);
            return;
    }
    PlayMusic(change.track);
    // Setting the chapter gives the floor the chapter's look and its reserve tiles with it.
    level->SetChapter(change.to);
    level->SetCurrentBlock(platform);
    level->GenerateInitialBlock(change.to);
    level->MoveCenterObject();
    ShowChapterTitle();
    LogChapter(how);
}

// ---- Chapter introduction ----

void PlayerController::SetChapter() {
    if (_introRoutine) StopRoutine(_introRoutine);
    _introRoutine = 0;
    _introRoutine = StartRoutine(ChapterIntroduction());
}

engine::Routine PlayerController::ChapterIntroduction() {
    co_await engine::Wait(3);
    GameController* level = Level();
    if (!level) {
        _introRoutine = 0;
        co_return;
    }
    float z = -0.5f;
    CHAPTER chapter = level->GetChapter();
    const bool afterClear = GameData::GetOpeningWatched();
    if (afterClear) {
        z = 2;
        if (SceneObject* group = level->GetNewStartBlock(chapter, 1))
            if (SceneObject* block = group->Find("StartBlock")) {
                level->SetCurrentBlock(block);
                level->SetPrevBlock(block);
            }
        // The introduction never runs in chapter 3: its first clear ends on the prison.
        if (chapter == CHAPTER::Chapter1 || chapter == CHAPTER::Chapter2) {
            chapter = After(chapter);
            level->SetChapter(chapter);
        }
        _chapterClear = false;
        _onCameraMove = true;
    } else {
        GameData::SetOpeningWatched(true);
        // The first run begins here rather than in a run's reset, so it takes the play speed here too:
        // the rest of the introduction and the run go as they do after a chapter's clear.
        engine::Time::SetTimeScale(kPlayTimeScale);
    }
    level->GenerateInitialBlock(chapter);
    level->MoveCenterObject();
    if (afterClear) LogChapter("rescue");
    co_await engine::Wait(1);

    // The boss with the princess hops ahead over the new chain.
    auto figureOf = [] { return engine::FindObject("TemporaryBoss"); };
    engine::Ref<SceneObject> figure = figureOf();
    if (SceneObject* f = figure.Get()) {
        if (auto* body = f->GetComponent<engine::PhysicsBody>()) {
            body->SetUseGravity(true);
            body->SetKinematic(false);
        }
        if (auto* box = f->GetComponent<engine::BoxVolume>()) box->SetTrigger(false);
    }
    auto hop = [&](int i) {
        GameController* l = Level();
        MonsterController* creature = figure ? figure->GetComponent<MonsterController>() : nullptr;
        if (!l || !creature || i >= static_cast<int>(l->GetBlockList().size())) return;
        creature->Launch(l->GetBlockList()[static_cast<size_t>(i)].Get());
    };
    hop(0);
    co_await engine::Wait(kHopInterval);
    hop(1);
    co_await engine::Wait(kHopInterval);
    hop(2);
    PlayMusic(kFirstChapterTrack + static_cast<int>(chapter));
    co_await engine::Wait(kHopInterval);

    level = Level();
    if (SceneObject* start = level ? level->GetNewStartBlock(chapter, 0) : nullptr) {
        const Vec3 onto = start->GetTransform().Position() + Vec3(0, 0, z);
        const float flight = DirectCalculateLaunchData(_playerRigidbody.Get(), onto).timeToTarget;
        DirectLaunch(_playerRigidbody.Get(), onto);
        // The long throw from the opening's stage would slide the hero to the platform's edge.
        StartRoutine(StandOnLanding(flight));
    }
    // The start button belongs to the title; it comes back only while the title is still up.
    if (MainUIController* title = MainUIController::Instance(); title && title->GetStartTouchStatus())
        SetShown(_startButton.Get(), true);
    ShowChapterTitle();
    _bossDead = _bossModeSetting = _bossMode = _onCameraMove = _isJumping = _isPressed = false;
    _powerValue = 0;
    PlayerIdle(0);
    if (SceneObject* start = level ? level->GetStartBlock() : nullptr)
        if (auto* animator = start->GetComponent<engine::Animator>()) animator->SetTrigger(_blockIdle);
    hop(3);
    co_await engine::Wait(kHopInterval);
    hop(4);
    co_await engine::Wait(kHopInterval);
    hop(5);
    if (SceneObject* f = figure.Get()) engine::Destroy(f);
    _introRoutine = 0;
    co_await engine::Wait(2);
}

}  // namespace brisvane
