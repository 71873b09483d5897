/*
 * Runs a timed coin stage as two strands that meet in _timesUp. Update moves a fixed set of blocks
 * and coin patterns forward, at most one block per frame, as the hero advances. A chain of
 * routines, StartCountDown, PlayingTimeCountDown and StartGameScene, waits out the delay, counts
 * down, drops the road and books the result. _activeBlocks, _cList and _cListKind are parallel
 * lists, oldest first, and objects travel between them and the pools.
 */
#include "game/bonus/BonusStageController.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/NumberLabel.h"
#include "game/app/GameManager.h"
#include "game/app/SceneLoader.h"
#include "game/audio/AudioManager.h"
#include "game/bonus/BonusPauseUIController.h"
#include "game/common/Constants.h"
#include "game/common/RunLog.h"
#include "game/progress/GameData.h"
#include "game/ui/AndroidBackButtonManager.h"

namespace brisvane {

using engine::SceneObject;
using engine::Vec3;

BonusStageController* BonusStageController::_sharedInstance = nullptr;

namespace {
// Each number of the countdown pops in from this size over this much real time; the last ones warm up.
constexpr float kPopScale = 1.35f;
constexpr float kPopSeconds = 0.3f;
constexpr int kWarnFrom = 3;
const engine::Vec4 kCalm(1, 1, 1, 1);
const engine::Vec4 kWarn(1.0f, 0.42f, 0.35f, 1);

void ShowPattern(SceneObject* pattern) {
    // Coins taken on an earlier pass over this pattern come back.
    for (engine::Transform* child : pattern->GetTransform().Children())
        if (child->Owner()->CompareTag("coin")) child->Owner()->SetActive(true);
    pattern->SetActive(true);
}
}  // namespace

BonusStageController::BonusStageController() : BonusStageController(SceneLinks{}) {}

// Registers the stage at construction, before Awake. _patternPool gets one pool per template, so a
// template's index is also its pool's index.
BonusStageController::BonusStageController(SceneLinks links) : _links(std::move(links)) {
    _sharedInstance = this;
    // The road never holds more than one block beyond its length (made before the oldest goes).
    _activeBlocks.reserve(static_cast<size_t>(_amountTile) + 1);
    _cList.reserve(static_cast<size_t>(_amountTile) + 1);
    _cListKind.reserve(static_cast<size_t>(_amountTile) + 1);
    _blockPool.reserve(static_cast<size_t>(_amountTile) + 1);
    _patternPool.resize(_links.coinPattern.size());
    for (auto& pool : _patternPool) pool.reserve(static_cast<size_t>(_amountTile) + 1);
}

BonusStageController::~BonusStageController() {
    // A later stage may have taken the pointer over already; only the one still registered clears
    // it.
    if (_sharedInstance == this) _sharedInstance = nullptr;
}

void BonusStageController::Awake() {
    GameManager::GetSharedInstance();
}

void BonusStageController::Start() {
    SceneLoader::RecordScene("BonusScene");
    engine::Time::SetTimeScale(kTimeScale);
    if (AudioManager* audio = AudioManager::GetSharedInstance()) audio->PlayBGM(kBonusTrack, 1);

    _gameStarted = false;
    _activeBlocks.clear();
    _playerTransform = engine::FindObjectWithTag("Player");
    if (!_playerTransform)
        engine::Log::Error("Bonus stage: no object tagged \"Player\"; the road stays as made");
    if (_links.bonusBlock.empty() || !_links.bonusBlock[0])
        engine::Log::Error("Bonus stage: no road block template; the stage has no road");
    if (_links.coinPattern.empty())
        engine::Log::Warning("Bonus stage: no coin patterns; the road carries no coins");

    // Everything the road will ever show, made now and kept switched off: one block more than the road
    // holds, and as many of each pattern, since any pattern may be drawn for every block.
    const size_t spare = static_cast<size_t>(_amountTile) + 1;
    if (!_links.bonusBlock.empty() && _links.bonusBlock[0])
        for (size_t i = 0; i < spare; ++i)
            if (SceneObject* block = Make(_links.bonusBlock[0])) _blockPool.emplace_back(block);
    // An empty template is skipped and leaves its pool empty. With three usable patterns the stage
    // makes 6 blocks and 3 * 6 patterns, so _created stands at 24 and stays there while the pools
    // suffice.
    for (size_t k = 0; k < _links.coinPattern.size(); ++k)
        for (size_t i = 0; _links.coinPattern[k] && i < spare; ++i)
            if (SceneObject* pattern = Make(_links.coinPattern[k])) _patternPool[k].emplace_back(pattern);

    // The pools must be filled first. These five land at Z 9, 17.9, 26.8, 35.7 and 44.6, leaving
    // _spawnZ at 53.5.
    for (int i = 0; i < _amountTile; ++i) SpawnBlock(i);
    StartRoutine(StartCountDown());

    if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance()) {
        back->ClearBackButtonEvent();
        back->SetBackButtonEvent(BackAction::Of(this, &BonusStageController::Pause));
    }
}

void BonusStageController::OnDestroy() {
    if (AndroidBackButtonManager* back = AndroidBackButtonManager::GetSharedInstance())
        back->RemoveBackButtonEvent(BackAction::Of(this, &BonusStageController::Pause));
    if (_sharedInstance == this) _sharedInstance = nullptr;
}

// ---- The road ----

bool BonusStageController::ShouldRecycle(float heroZ, float spawnZ) {
    // The same test as in Update, on the constants instead of the fields that start from them; a
    // change to one needs the other changed too.
    return heroZ - kSafeZone > spawnZ - kBlockLength * kAmountTile;
}

void BonusStageController::Update() {
    // The falling blocks now carry physics bodies, so they must not go back to the pool.
    if (_timesUp) return;
    SceneObject* hero = _playerTransform.Get();
    if (!hero || _activeBlocks.empty()) return;
    // _spawnZ less five block lengths is the oldest block's Z. After Start that is 53.5 - 44.5 =
    // 9, so the first recycling comes once the hero passes Z 24, the next past 32.9.
    if (hero->GetTransform().Position().z - _safeZone >
        _spawnZ - _blockLength * static_cast<float>(_amountTile)) {
        // Spawning first puts six blocks on the road for a moment, which uses up the one spare;
        // deleting then gives the oldest back.
        SpawnBlock(0);
        DeleteBlock();
    }
}

SceneObject* BonusStageController::Make(const engine::Prefab& prefab) {
    SceneObject* o = engine::Instantiate(prefab, Vec3(0), engine::IdentityQuat(), Owner());
    if (!o) return nullptr;
    o->SetActive(false);
    ++_created;
    return o;
}

SceneObject* BonusStageController::TakeBlock() {
    // References whose object is gone are dropped on the way; a new block is made only when the
    // pool runs out.
    while (!_blockPool.empty()) {
        SceneObject* block = _blockPool.back().Get();
        _blockPool.pop_back();
        if (block) return block;
    }
    if (_links.bonusBlock.empty() || !_links.bonusBlock[0]) return nullptr;
    return Make(_links.bonusBlock[0]);
}

SceneObject* BonusStageController::TakePattern(int kind) {
    auto& pool = _patternPool[static_cast<size_t>(kind)];
    while (!pool.empty()) {
        SceneObject* pattern = pool.back().Get();
        pool.pop_back();
        if (pattern) return pattern;
    }
    return Make(_links.coinPattern[static_cast<size_t>(kind)]);
}

void BonusStageController::SpawnBlock(int) {
    SceneObject* block = TakeBlock();
    const Vec3 at(0, 0, _spawnZ);
    // Advances even when no block could be had, so the recycling threshold moves on and Update
    // doesn't retry the same spot.
    _spawnZ += _blockLength;
    if (!block) return;
    block->GetTransform().SetPosition(at);
    block->GetTransform().SetRotation(engine::IdentityQuat());
    block->SetActive(true);
    // Comes after the null check, so a failed block adds to neither list and they stay in step.
    CreateCoins(at);
    _activeBlocks.emplace_back(block);
}

void BonusStageController::CreateCoins(const Vec3& pos) {
    const int kinds = static_cast<int>(_links.coinPattern.size());
    // Every block gets a pattern slot, so that _cList stays in step with _activeBlocks.
    SceneObject* pattern = nullptr;
    int kind = -1;
    if (kinds > 0) {
        kind = engine::Random::Range(0, kinds);
        if (_links.coinPattern[static_cast<size_t>(kind)]) pattern = TakePattern(kind);
    }
    if (pattern) {
        pattern->GetTransform().SetPosition({pos.x, pos.y + kCoinRise, pos.z});
        pattern->GetTransform().SetRotation(engine::IdentityQuat());
        ShowPattern(pattern);
    }
    _cList.emplace_back(pattern);
    // -1 marks a slot with no pattern, so DeleteBlock returns nothing to a pool for it.
    _cListKind.push_back(pattern ? kind : -1);
}

void BonusStageController::DeleteBlock() {
    if (_activeBlocks.empty()) return;
    if (SceneObject* block = _activeBlocks.front().Get()) {
        block->SetActive(false);
        _blockPool.emplace_back(block);
    }
    // The front entry goes even when its object is gone, as it does for the patterns below, which
    // keeps the lists aligned.
    _activeBlocks.erase(_activeBlocks.begin());
    if (_cList.empty()) return;
    // The pattern over the oldest block lies as far behind the hero; it waits for a block ahead.
    if (SceneObject* pattern = _cList.front().Get(); pattern && _cListKind.front() >= 0) {
        pattern->SetActive(false);
        // The kind sends the pattern back to its own template's pool; otherwise TakePattern would
        // hand out the wrong layout.
        _patternPool[static_cast<size_t>(_cListKind.front())].emplace_back(pattern);
    }
    _cList.erase(_cList.begin());
    _cListKind.erase(_cListKind.begin());
}

bool BonusStageController::NextCoinAhead(const Vec3& from, float minAhead, Vec3& out) const {
    bool found = false;
    for (const auto& ref : _cList) {
        const SceneObject* pattern = ref.Get();
        if (!pattern || !pattern->ActiveInHierarchy()) continue;
        for (const engine::Transform* child : pattern->GetTransform().Children()) {
            const SceneObject* coin = child->Owner();
            if (!coin->ActiveSelf() || !coin->CompareTag("coin")) continue;
            const Vec3 p = child->Position();
            // Keeps the smallest Z beyond the margin. From Z 20 with minAhead 2, take coins at 21,
            // 27 and 24: 21 is too near, 27 is taken, then 24 replaces it. When nothing qualifies,
            // out is left untouched.
            if (p.z - from.z <= minAhead || (found && p.z >= out.z)) continue;
            out = p;
            found = true;
        }
    }
    return found;
}

// ---- The clock ----

engine::Routine BonusStageController::StartCountDown() {
    co_await engine::Wait(kStartDelay);
    _gameStarted = true;
    if (SceneObject* text = _links.countDownTimeText.Get()) text->SetActive(false);
    LogBonus("start");
    StartRoutine(PlayingTimeCountDown(kCountdownFrom));
}

engine::Routine BonusStageController::PlayingTimeCountDown(float countdownTime) {
    _limitedTime = countdownTime;
    // From 10 the label runs down to 0, eleven steps, and the pass that reaches -1 starts the fall
    // and ends the loop. A whole start value lands on exactly -1, so the fall happens once.
    while (_limitedTime > -1) {
        if (engine::NumberLabel* number = _links.limitedTimeText.Get()) {
            const auto shown = static_cast<int64_t>(std::lround(_limitedTime));
            number->SetValue(shown);
            number->SetColor(shown <= kWarnFrom ? kWarn : kCalm);
            SceneObject* o = number->Owner();
            // Set at once, so each number starts large and the tween brings it back to normal
            // size. The tween ignores the time scale: at 2.5 the 0.3 second pop would be over in
            // 0.12.
            o->GetTransform().SetLocalScale(Vec3(kPopScale));
            engine::Tweens()
                .Scale(o, Vec3(1), kPopSeconds)
                .SetEase(engine::Ease::OutBack)
                .SetIgnoreTimeScale(true);
        }
        // Counted in game time: 3.5 at a scale of 2.5 is 1.4 real seconds per number.
        co_await engine::Wait(kCountdownStep);
        _limitedTime -= 1;
        if (_limitedTime < 0) {
            _timesUp = true;
            if (engine::NumberLabel* number = _links.limitedTimeText.Get()) number->Owner()->SetActive(false);
            Fall();
            LogBonus("fall");
            StartRoutine(StartGameScene());
        }
    }
}

// Adding a physics body is what makes the pieces drop; one that has a body already doesn't get a
// second. Pooled objects are off the road and stay as they are.
void BonusStageController::Fall() {
    auto drop = [](SceneObject* o) {
        if (o && !o->GetComponent<engine::PhysicsBody>()) o->AddComponent<engine::PhysicsBody>();
    };
    for (const auto& block : _activeBlocks) drop(block.Get());
    for (const auto& pattern : _cList) drop(pattern.Get());
    drop(_links.startBlock.Get());
}

int BonusStageController::NextBonusLevel(int level) {
    return level < static_cast<int>(Constants::_bonusStage.size()) ? level + 1 : 5;
}

engine::Routine BonusStageController::StartGameScene() {
    // The hero keeps its controls meanwhile; coins taken now still count.
    co_await engine::Wait(kLeaveDelay);
    PlayerStatistics& record = GameData::PlayerStat();
    record._bonusScore = 0;
    // The level moves on before the coin setter saves and before the "end" event, so that event
    // carries the new level while "start" and "fall" carry the old.
    record._bonusLevel = NextBonusLevel(record._bonusLevel);
    if (AudioManager* audio = AudioManager::GetSharedInstance()) audio->StopBGM();
    GameData::SetBonusPlayed(true);
    // The coin setter saves the whole record, the two bonus fields with it.
    GameData::SetPlayerStatCoin(GameData::PlayerStatCoin() + _bonusCoin);
    LogBonus("end");
    if (SceneLoader* loader = SceneLoader::Instance()) {
        loader->ChangeGameScene();
    } else if (engine::App* app = engine::App::Instance()) {
        // Opened on its own (a test or --scene): straight to the game scene.
        app->LoadScene("GameScene");
    }
}

// ---- The rest ----

void BonusStageController::Pause() {
    if (BonusPauseUIController* pause = BonusPauseUIController::Instance()) pause->SetOnPopUI();
}

void BonusStageController::LogBonus(const char* action) {
    // Leaves before the event is built when no run log is active. Being static, the method reads
    // the coins through _sharedInstance and reports 0 without a stage.
    if (!RunLog::Active()) return;
    const BonusStageController* stage = _sharedInstance;
    RunLog::Record({{"type", "bonus"},
                    {"action", action},
                    {"coins", stage ? stage->_bonusCoin : 0},
                    {"level", GameData::PlayerStat()._bonusLevel}});
}

void BonusStageController::Describe(nlohmann::json& out) const {
    out["spawnZ"] = _spawnZ;
    out["blocks"] = _activeBlocks.size();
    out["bonusCoin"] = _bonusCoin;
    // Reads 15 until the countdown sets it, and -1 once a full count from 10 is over.
    out["limitedTime"] = _limitedTime;
    out["gameStarted"] = _gameStarted;
    out["timesUp"] = _timesUp;
    out["created"] = _created;
}

}  // namespace brisvane
