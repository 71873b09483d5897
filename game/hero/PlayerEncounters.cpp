// Monster and boss encounters: flying into a monster kills it, landing beside one gets the hero thrown
// off; the boss fight's start, the strikes on the boss, the boss striking back, the boss and its
// prison block moving on along the chain after each exchange, and the kill.

#include <array>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/storage/Preferences.h"
#include "engine/tween/TweenManager.h"
#include "game/audio/AudioManager.h"
#include "game/common/Constants.h"
#include "game/common/RunLog.h"
#include "game/hero/PlayerController.h"
#include "game/level/Block.h"
#include "game/level/CameraShake.h"
#include "game/level/GameController.h"
#include "game/level/MonsterController.h"
#include "game/progress/GameData.h"
#include "game/progress/GameServiceManager.h"
#include "game/ui/MainUIController.h"
#include "game/ui/ShareUIController.h"

namespace brisvane {

using engine::SceneObject;
using engine::Vec3;
using BLOCK_TYPE = Enums::BLOCK_TYPE;
using CHAPTER = Enums::CHAPTER;

namespace {
// Runs the hero's meetings with monsters and the boss, from the first touch or landing to the
// kill. Touches and landings come in here, set shared flags such as _bossHitted, _bossAttack and
// _isAttacked, and start timed routines that act after their waits. Routines begun through
// StartEncounter are remembered, so StopEncounters can cut them short and clear the flags. A
// strike that leaves the boss alive, a blow from the boss and a jump past it lead to MoveBossOn,
// which picks whether the boss travels alone or with its prison block.
GameController* Level() {
    return GameController::_sharedInstance;
}

void PlaySound(const char* path) {
    if (AudioManager* audio = AudioManager::GetSharedInstance()) audio->PlaySimpleSound(path, 1, false);
}

// A track number the manager does not hold is skipped in silence. The fight asks for track 4 and
// the kills for tracks 1 to 3, so five tracks cover the requests made here.
void PlayMusic(int track) {
    if (AudioManager* audio = AudioManager::GetSharedInstance();
        audio && static_cast<int>(audio->TrackCount()) > track)
        audio->PlayBGM(track, 1);
}

Block* BlockOf(SceneObject* o) {
    return o ? o->GetComponent<Block>() : nullptr;
}

// Null and objects without a Block answer false, so the level's previous or next block can be
// passed in unchecked.
bool IsType(SceneObject* o, BLOCK_TYPE type) {
    const Block* b = BlockOf(o);
    return b && b->GetBlockType() == type;
}

// What each chapter's boss records when beaten for the first time.
struct BossClear {
    // A pointer to member lets BossKilled test and set the right chapter's flag with one piece of
    // code instead of a switch.
    bool PlayerStatistics::*cleared;
    std::string_view achievement;
    void (*grant)();
};
// BossKilled indexes this table with the chapter's numeric value, so the rows have to stay in the
// enum's order. A chapter past the last row has no first-clear reward.
constexpr std::array<BossClear, 3> kBossClears = {{
    {&PlayerStatistics::_isCH1Clear, Constants::PlayerprefAchievement_Toad,
     &GameServiceManager::GetAchievement_BossToad},
    {&PlayerStatistics::_isCH2Clear, Constants::PlayerprefAchievement_Beetle,
     &GameServiceManager::GetAchievement_BossBeetle},
    {&PlayerStatistics::_isCH3Clear, Constants::PlayerprefAchievement_Spider,
     &GameServiceManager::GetAchievement_BossSpider},
}};

engine::BoxVolume* VolumeOf(SceneObject* block) {
    return block ? block->GetComponentInChildren<engine::BoxVolume>(true) : nullptr;
}

MonsterController* CreatureOf(SceneObject* o) {
    return o ? o->GetComponent<MonsterController>() : nullptr;
}

bool AllChaptersCleared() {
    const PlayerStatistics& r = GameData::PlayerStat();
    return r._isCH1Clear && r._isCH2Clear && r._isCH3Clear;
}

// A chapter outside the three answers false, which sends MoveBossOn down the prison-block route.
bool ChapterCleared(CHAPTER chapter) {
    const PlayerStatistics& r = GameData::PlayerStat();
    switch (chapter) {
        case CHAPTER::Chapter1:
            return r._isCH1Clear;
        case CHAPTER::Chapter2:
            return r._isCH2Clear;
        case CHAPTER::Chapter3:
            return r._isCH3Clear;
        default:
            return false;
    }
}

// The relocation reads this many blocks past the current one.
constexpr int kBossReach = 4;
// Speed of the hero's bounce off a struck boss.
constexpr float kBounceSpeed = 20.0f;
// Coins paid for a boss.
constexpr int kBossCoins = 5;
// Encounter routines kept for a restart to stop; an encounter lasts a few seconds, so older ones
// have long finished.
constexpr size_t kKeptRoutines = 16;
}  // namespace

// ---- Bookkeeping and logs ----

uint64_t PlayerController::StartEncounter(engine::Routine routine) {
    const uint64_t id = StartRoutine(std::move(routine));
    if (_encounterRoutines.capacity() < kKeptRoutines) _encounterRoutines.reserve(kKeptRoutines);
    // With 16 ids held, the oldest goes before the new one is added: the 17th start pushes out the
    // first. The list therefore stays within the space reserved above.
    if (_encounterRoutines.size() >= kKeptRoutines) _encounterRoutines.erase(_encounterRoutines.begin());
    _encounterRoutines.push_back(id);
    return id;
}

// Stopping the routines alone would leave their flags behind: a stale _isAttacked would make
// OnMonsterTouched and OnBossTouched ignore touches, and a stale _bossHitted would keep
// LandingSuccess from starting the boss's blow.
void PlayerController::StopEncounters() {
    for (uint64_t id : _encounterRoutines) StopRoutine(id);
    _encounterRoutines.clear();
    _bossHitted = _bossAttack = _bossDead = _isAttacked = _destroyeddMonster = false;
    DeletePath();
}

void PlayerController::LogMonster(const char* action) const {
    if (!RunLog::Active()) return;
    nlohmann::json e;
    e["type"] = "monster";
    e["action"] = action;
    if (GameController* level = Level())
        if (SceneObject* curr = level->GetCurrentBlock()) e["block"] = curr->Name();
    RunLog::Record(std::move(e));
}

void PlayerController::LogBoss(const char* action, int strikesLeft) const {
    if (!RunLog::Active()) return;
    nlohmann::json e;
    e["type"] = "boss";
    e["action"] = action;
    GameController* level = Level();
    if (level) e["chapter"] = static_cast<int>(level->GetChapter());
    // A negative strikesLeft, as SetBossModeSequence passes, asks for the boss's current health.
    // If the level has no boss yet, the value stays negative and the field is left out of the
    // record.
    if (strikesLeft < 0 && level)
        if (const MonsterController* boss = CreatureOf(level->GetBoss(level->GetChapter())))
            strikesLeft = boss->GetBossHealth();
    if (strikesLeft >= 0) e["strikes_left"] = strikesLeft;
    if (level)
        if (SceneObject* curr = level->GetCurrentBlock()) e["block"] = curr->Name();
    RunLog::Record(std::move(e));
}

// ---- Trigger branches ----

void PlayerController::OnMonsterTouched(SceneObject* monster) {
    // A hero who is already being thrown off can no longer kill, even if his fall carries him
    // through the monster.
    if (_isAttacked) return;
    MonsterController* creature = CreatureOf(monster);
    if (!creature) return;
    // MonsterAttackSequence reads this after its first wait and then holds back the blow.
    // LandingSuccess reads it too and treats a landing on a monster's block as a normal one.
    _destroyeddMonster = true;
    PlayAttackEffect(0);
    creature->StartRoutine(creature->Death());
    CameraShake::Shake(0.15f, 0.2f);
    LogMonster("killed");
}

void PlayerController::OnBossTouched(SceneObject* bossObject) {
    // While either flag is up, a touch neither adds to the combo nor costs the boss any health.
    if (_isAttacked || _bossAttack) return;
    MonsterController* boss = CreatureOf(bossObject);
    if (!boss) return;
    SetComboCount();
    // Makes PlayLandingEffect show the plain effect and leave the combo alone. The strike has just
    // raised the combo, and a landing far from the centre would otherwise reset it to zero.
    _test = true;
    if (boss->GetBossHealth() <= 0) return;
    // The hero struck first, so LandingSuccess must not answer his coming landing on the boss
    // block with BossMonsterAttack.
    _bossHitted = true;
    PlayAttackEffect(0);
    boss->BossAttacked();
    // The new health decides what follows. Going from 3 to 2, the hero bounces and the boss moves
    // on; going from 1 to 0, he bounces just the same, but BossKilled runs and there is no move.
    boss->SetBossHealth(boss->GetBossHealth() - 1);
    engine::PhysicsBody* body = _playerRigidbody.Get();
    if (boss->GetBossHealth() > 0) {
        if (body) body->SetVelocity({0, kBounceSpeed, 0});
        LogBoss("strike", boss->GetBossHealth());
        MoveBossOn(false, 0, false);
        return;
    }
    _bossDead = true;
    if (body) body->SetVelocity({0, kBounceSpeed, 0});
    LogBoss("strike", 0);
    BossKilled(bossObject);
}

// ---- The boss's death ----

void PlayerController::BossKilled(SceneObject* bossObject) {
    if (MonsterController* boss = CreatureOf(bossObject)) boss->BossDeath();
    if (ShareUIController* share = ShareUIController::instance) share->TakeScreenShot();
    _killedBoss = true;
    RewardCoins(kBossCoins);
    GameController* level = Level();
    if (level) level->SetBlockType();
    // Without a level the kill is booked under Chapter1.
    const CHAPTER chapter = level ? level->GetChapter() : CHAPTER::Chapter1;
    LogBoss("killed", 0);

    // A boss beaten for the first time in its chapter: the chapter's flag, the cut-scene, the boss's
    // achievement unless already had, and a save; after that only the connecting platform.
    PlayerStatistics& record = GameData::PlayerStat();
    const auto index = static_cast<size_t>(chapter);
    const BossClear* clear = index < kBossClears.size() ? &kBossClears[index] : nullptr;
    if (clear) PlayMusic(static_cast<int>(index) + 1);
    // The flag still holds its old value here, as it is set further down; that is what lets the
    // first kill through. Chapters without a row in the table leave here as well.
    if (!clear || record.*clear->cleared) {
        ProcesssAfterBossDeathWitoutEffect();
        return;
    }
    if (chapter == CHAPTER::Chapter3) {
        // The last boss held the princess: her panel opens and her costume is unlocked.
        _bossModeSetting = false;
        // Added only at the first Chapter3 clear, because a repeated kill has already returned
        // above.
        record._bonusScore += _landingCount;
        if (MainUIController* ui = MainUIController::Instance()) ui->OpenPipwenPanel();
        if (auto* princess = record._costume.Find(Enums::COSTUME::PipwenPrincess))
            princess->isUnlockCostume = true;
        else
            engine::Log::Warning("Hero: the record lists no princess costume to unlock");
    }
    record.*clear->cleared = true;
    ProcessAfterBossDeath();
    if (engine::Preferences::Shared().GetInt(clear->achievement, 0) == 0) clear->grant();
    // Comes last so that the save takes in the cleared flag, the bonus score and the costume
    // changed above.
    GameData::StandardSave();
}

// ---- Start of the fight ----

void PlayerController::SetBossMode() {
    StartEncounter(SetBossModeSequence());
}

// The start takes five seconds: three with the music and the mode on, then the next block becomes
// the boss's, and two more pass before the jump is released and the camera moves.
// PlayLandingEffect shows nothing while _bossModeSetting is up.
engine::Routine PlayerController::SetBossModeSequence() {
    PlayMusic(4);
    _bossMode = _bossModeSetting = true;
    LogBoss("mode", -1);
    co_await engine::Wait(3);
    // The level is looked up after each wait instead of being kept, since it may have gone while
    // the routine slept.
    if (GameController* level = Level()) {
        if (SceneObject* next = level->GetNextBlock()) {
            if (Block* b = BlockOf(next)) b->MakeBossBlock();
            level->SetBoss(level->GetChapter(), next);
        }
        level->KeepBlocksAhead(kBossReach);
    }
    co_await engine::Wait(2);
    _isJumping = _bossModeSetting = false;
    if (GameController* level = Level()) level->MoveCenterObject();
    _onCameraMove = true;
}

// ---- Landing on a monster or the boss ----

int PlayerController::EncounterBookkeeping(SceneObject* currObject, bool bossChecks) {
    GameController* level = Level();
    // The count is left here for the callers, which add it to _landingCount themselves:
    // MonsterAttack at once, the boss's routine a second later.
    _jumpedBlockCount = 1;
    if (!level) return 1;
    const int k = GameController::BlockIndex(currObject);
    const int m = GameController::BlockIndex(level->GetNextBlock());
    // The jump's length comes from comparing the landed index with the one that was next. With
    // block 7 next, landing on 8 gives 8 == 7 + 1 and counts as two. Without the m >= 0 test, an
    // index of -1 would make block 0 look like such a jump.
    if (m >= 0 && k == m + 1) {
        _jumpedBlockCount = 2;
        level->SetPrevBlock(currObject);
        level->SetNextBlock(currObject, 2);
        // BossMonsterAttack passes false because its own routine calls MoveBossOn; a second call
        // from here would start a second move.
        if (bossChecks) {
            if (_bossMode) {
                _bossAttack = false;
                if (IsType(level->GetPrevBlock(), BLOCK_TYPE::BossBlock)) MoveBossOn(false, 2, true);
            } else if (IsType(currObject, BLOCK_TYPE::BossBlock) ||
                       IsType(level->GetPrevBlock(), BLOCK_TYPE::BossBlock) ||
                       IsType(level->GetNextBlock(), BLOCK_TYPE::BossBlock)) {
                SetBossMode();
            }
        }
    }
    // Read afresh, because the branch above may have replaced the next block. With block 7 still
    // next, landing on 9 gives 9 == 7 + 2 and counts as three.
    SceneObject* next = level->GetNextBlock();
    const int n = GameController::BlockIndex(next);
    if (next && next->Name() != "StartBlock" && n >= 0 && k == n + 2) {
        _jumpedBlockCount = 3;
        level->SetPrevBlock(currObject);
        level->SetNextBlock(currObject, 3);
    }
    if (currObject->Name() != "0") level->SetPrevBlock(currObject);
    level->SetNextBlock(currObject, 1);
    if (!_processWithoutEffect) level->GenerateBlock(level->GetChapter(), _jumpedBlockCount);
    return _jumpedBlockCount;
}

// False tells LandingSuccess to book the landing itself, so the check has to come before
// EncounterBookkeeping changes the level. After true, the landing is already scored.
bool PlayerController::MonsterAttack(SceneObject* currObject) {
    Block* block = BlockOf(currObject);
    SceneObject* monster = block ? block->GetActivedMonster() : nullptr;
    if (!CreatureOf(monster)) {
        engine::Log::Warning("Hero: block " + currObject->Name() + " carries a monster it does not show");
        return false;
    }
    EncounterBookkeeping(currObject, true);
    if (IsType(currObject, BLOCK_TYPE::BossBlock) && !_bossMode) SetBossMode();
    _landingCount += _jumpedBlockCount;
    ShowScore(_landingCount);
    // The monster startles at the landing and turns to strike a second later.
    if (MonsterController* creature = CreatureOf(monster)) creature->React();
    StartEncounter(MonsterAttackSequence(engine::Ref<SceneObject>(currObject)));
    return true;
}

// Lasts three seconds: the blow falls after the first, the camera follows after two more. The
// block is held as a Ref because it may be destroyed during a wait, in which case there is no
// blow.
engine::Routine PlayerController::MonsterAttackSequence(engine::Ref<SceneObject> block) {
    co_await engine::Wait(1);
    if (!_destroyeddMonster)
        if (Block* b = BlockOf(block.Get()))
            if (MonsterController* creature = CreatureOf(b->GetActivedMonster())) {
                creature->SetIsChecked(true);
                creature->Attack();
                LogMonster("attack");
            }
    co_await engine::Wait(1);
    co_await engine::Wait(1);
    // If the hero has died in the meantime, level and camera stay where they are.
    if (!_isDead) {
        if (GameController* level = Level()) level->MoveCenterObject();
        _onCameraMove = true;
    }
}

bool PlayerController::BossMonsterAttack(SceneObject* currObject) {
    GameController* level = Level();
    SceneObject* bossObject = level ? level->GetBoss(level->GetChapter()) : nullptr;
    if (!CreatureOf(bossObject)) {
        engine::Log::Warning("Hero: a boss block without its boss; the landing counts as a normal one");
        return false;
    }
    EncounterBookkeeping(currObject, false);
    // Off for the 4.5 seconds of the exchange, so that contact with the boss is not taken for a
    // strike. The routine switches it on again at its end, whether or not the hero is still alive.
    if (engine::BoxVolume* v = bossObject->GetComponent<engine::BoxVolume>()) v->SetEnabled(false);
    StartEncounter(BossMonsterAttackSequence(engine::Ref<SceneObject>(currObject)));
    return true;
}

engine::Routine PlayerController::BossMonsterAttackSequence(engine::Ref<SceneObject>) {
    co_await engine::Wait(1);
    _landingCount += _jumpedBlockCount;
    ShowScore(_landingCount);
    GameController* level = Level();
    engine::Ref<SceneObject> boss = level ? level->GetBoss(level->GetChapter()) : nullptr;
    if (MonsterController* creature = CreatureOf(boss.Get())) {
        creature->BossAttack();
        LogBoss("hit_hero", creature->GetBossHealth());
    }
    // From here on OnBossTouched ignores the hero's touches.
    _bossAttack = true;
    co_await engine::Wait(1);
    MoveBossOn(true, 0, true);
    co_await engine::Wait(1);
    co_await engine::Wait(1.5);
    level = Level();
    const Block* next = level ? BlockOf(level->GetNextBlock()) : nullptr;
    SetPlayerDirection(next && next->GetBlockDirection(), false);
    if (!_isDead && level) {
        level->MoveCenterObject();
        _onCameraMove = true;
    }
    if (SceneObject* b = boss.Get())
        if (engine::BoxVolume* v = b->GetComponent<engine::BoxVolume>()) v->SetEnabled(true);
}

// ---- The knock-back ----

void PlayerController::PlayerAttacked(float time, bool) {
    StartEncounter(PlayerAttackedSequence(time));
}

engine::Routine PlayerController::PlayerAttackedSequence(float time) {
    // Raised before the wait, so that touches during the delay no longer count as attacks by the
    // hero.
    _isAttacked = true;
    PlaySound(_bossMode ? "Sounds/SFX/sfx_boss_attack" : "Sounds/SFX/sfx_monster_attack");
    GameController* level = Level();
    if (level) {
        level->SetBlockItemType();
        if (_bossMode) level->SetBlockType();
    }
    co_await engine::Wait(time);
    level = Level();
    SceneObject* curr = level ? level->GetCurrentBlock() : nullptr;
    engine::PhysicsBody* body = _playerRigidbody.Get();
    if (curr && body) {
        Vec3 n = curr->GetTransform().Position() - GetTransform().Position();
        // Straight above the centre there is no way off: push back along the hero's facing instead.
        n = glm::length(n) > 1e-4f ? glm::normalize(n) : GetTransform().Forward();
        // The weaker push applies only when both x and z of the unit vector are at or below -0.2.
        // For example, (-0.7, 0, -0.7) gives 400, while (0.5, -0.5, -0.7) gives 500 because its x
        // is above the limit.
        const float f = (n.x > -0.2f || n.z > -0.2f) ? 500.0f : 400.0f;
        SceneObject* at = _forceObject.Get();
        // The vector n points from the hero to the block's centre, so -n drives him away from it.
        // Pushing at _forceObject's position can also set him spinning; without that object the
        // force acts at his own position.
        body->AddForceAtPosition(-n * f, at ? at->GetTransform().Position() : GetTransform().Position(),
                                 engine::ForceMode::Force);
    }
    if (level) {
        // The neighbouring blocks stop colliding, so the thrown hero drops past them instead of
        // coming down on one.
        if (engine::BoxVolume* v = VolumeOf(level->GetNextBlock())) v->SetEnabled(false);
        if (engine::BoxVolume* v = VolumeOf(level->GetPrevBlock())) v->SetEnabled(false);
    }
    CameraShake::Shake(0.45f, 0.35f);
    // A warm red blink: the hero was struck.
    ScreenFlash::Flash(engine::Vec4(1, 0.35f, 0.3f, 0.45f), 0.3f);
    // The boss's blow is logged when it strikes ("hit_hero").
    if (!_bossMode) LogMonster("knockback");
}

// ---- The boss moves on ----

void PlayerController::MoveBossOn(bool attacked, int block, bool byAllChapters) {
    GameController* level = Level();
    if (!level) return;
    engine::Ref<SceneObject> boss = level->GetBoss(level->GetChapter());
    if (!boss) return;
    level->KeepBlocksAhead(kBossReach);
    // Decides whether the boss travels without its prison. With only Chapter1 cleared and being
    // played, byAllChapters false sends the boss alone, while true still moves the prison block.
    const bool bossAlone = byAllChapters ? AllChaptersCleared() : ChapterCleared(level->GetChapter());
    if (bossAlone)
        StartEncounter(MoveBossMonster(boss, attacked, block));
    else
        StartEncounter(MovePrisonBlock(boss, attacked, block));
}

engine::Routine PlayerController::MoveBossMonster(engine::Ref<SceneObject> other, bool attacked, int block) {
    co_await engine::Wait(1);
    MonsterController* boss = CreatureOf(other.Get());
    GameController* level = Level();
    if (!boss || !level) co_return;
    boss->BossIdle();
    SceneObject* t = level->GetNextPrisonBossPosition(attacked, block);
    if (!t) co_return;
    Block* b = BlockOf(t);
    if (b) b->MakeBossBlock();
    const Vec3 at = t->GetTransform().Position();
    // Only x and z come from the block; the height is fixed at 3. The object is sure to exist,
    // because its component was found above and no wait lies in between.
    other->GetTransform().SetPosition({at.x, 3.0f, at.z});
    boss->SetBossRotation(b && b->GetBlockDirection());
    LogBoss("move", boss->GetBossHealth());
}

engine::Routine PlayerController::MovePrisonBlock(engine::Ref<SceneObject> other, bool attacked, int block) {
    MonsterController* boss = CreatureOf(other.Get());
    GameController* level = Level();
    if (!boss || !level) co_return;
    boss->BossIdle();
    // Has to run before the tween below, which reads the three points it fills in.
    CreatePrisonPath(attacked, block);
    engine::Ref<SceneObject> prison = level->GetPrisonBlock(level->GetChapter());
    if (SceneObject* p = prison.Get())
        engine::Tweens().Path(p, {path[0], path[1], path[2]}, 0.1f).SetEase(engine::Ease::Linear);
    co_await engine::Wait(1);
    // Boss and level may both have gone during the wait, so the earlier pointers must not be used
    // again.
    boss = CreatureOf(other.Get());
    level = Level();
    if (!boss || !level) co_return;
    SceneObject* t = level->GetNextPrisonBossPosition(attacked, block);
    if (!t) co_return;
    Block* b = BlockOf(t);
    if (b) b->MakeBossBlock();
    const Vec3 at = t->GetTransform().Position();
    other->GetTransform().SetPosition({at.x, 3.0f, at.z});
    const bool direction = b && b->GetBlockDirection();
    boss->SetBossRotation(direction);
    level->RotatePrisionBlock(prison.Get(), direction);
    DeletePath();
    LogBoss("move", boss->GetBossHealth());
}

void PlayerController::CreatePrisonPath(bool attacked, int block) {
    GameController* level = Level();
    if (!level) return;
    const int c = std::max(GameController::BlockIndex(level->GetCurrentBlock()), 0);
    // Blocks from the current one to the path's first point: 1 after the boss's blow, 2 after a
    // strike, and 2 - 2 = 0 after a jump past the boss. With the hero on block 5, the path follows
    // blocks 6 to 8, 7 to 9 or 5 to 7.
    const int s = (attacked ? 1 : 2) - block;
    // The loop reads as far as block c + s + 2, so the chain has to reach that far first.
    level->KeepBlocksAhead(s + 2);
    const auto& list = level->GetBlockList();
    const bool left = level->GetPrisionDirecton();
    for (int j = 0; j < 3; ++j) {
        const int i = s + c + j;
        if (i < 0 || i >= static_cast<int>(list.size()) || !list[static_cast<size_t>(i)]) {
            engine::Log::Warning("Hero: the prison's way runs past the chain at block " + std::to_string(i));
            // A gap repeats the point before it, or uses the origin if the first is missing, so
            // the tween still gets three points.
            path[static_cast<size_t>(j)] = j > 0 ? path[static_cast<size_t>(j - 1)] : Vec3(0);
            continue;
        }
        const Vec3 b = list[static_cast<size_t>(i)]->GetTransform().Position();
        // The path runs beside the chain, not over it. A block at (10, 0, 4) gives (6.5, 0, 0.5)
        // on the left and (6.5, 0, 7.5) otherwise.
        path[static_cast<size_t>(j)] =
            left ? Vec3(b.x - 3.5f, b.y, b.z - 3.5f) : Vec3(b.x - 3.5f, b.y, b.z + 3.5f);
    }
}

void PlayerController::DeletePath() {
    path = {};
}

}  // namespace brisvane
