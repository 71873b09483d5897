// Landings: which contacts count, how close to the block's centre the hero came down, the combo and
// the score it earns, the level's advance, and the hearts and coins lying on blocks.

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/storage/Preferences.h"
#include "game/audio/AudioManager.h"
#include "game/common/Constants.h"
#include "game/common/RunLog.h"
#include "game/hero/PlayerController.h"
#include "game/level/Block.h"
#include "game/level/GameController.h"
#include "game/localisation/LocalizationParsingManager.h"
#include "game/progress/GameData.h"
#include "game/progress/GameServiceManager.h"
#include "game/ui/PauseUIController.h"
#include "game/ui/ShareUIController.h"

namespace brisvane {

using engine::SceneObject;
using engine::Vec3;

namespace {
// Turns the hero's contacts into landings, score, combos and pick-ups. OnBlockContact filters a
// contact, makes a new block the level's current one and starts CheckAlive, which hands over to
// LandingSuccess. That method measures how far from the centre he came down, starts the effect
// that moves the combo, and either passes the landing to an encounter or books it itself. The
// current block has to be set before LandingSuccess runs, because its stepped-on flag tells a new
// landing from a repeated one. Pick-ups, monsters, the boss and water come in separately through
// OnTriggerStart.
GameController* Level() {
    return GameController::_sharedInstance;
}

void PlaySound(const char* path, float volume) {
    if (AudioManager* audio = AudioManager::GetSharedInstance()) audio->PlaySimpleSound(path, volume, false);
}

Block* BlockOf(SceneObject* o) {
    return o ? o->GetComponent<Block>() : nullptr;
}

bool IsType(SceneObject* o, Enums::BLOCK_TYPE type) {
    const Block* b = BlockOf(o);
    return b && b->GetBlockType() == type;
}

// Null answers false, so a missing block is never taken for the start.
bool NamedStartBlock(const SceneObject* o) {
    return o && o->Name() == "StartBlock";
}

// The combo bells climb a scale up to the eighth and stay there.
constexpr const char* kComboSounds[8] = {
    "Sounds/SFX/sfx_combo_01", "Sounds/SFX/sfx_combo_02", "Sounds/SFX/sfx_combo_03",
    "Sounds/SFX/sfx_combo_04", "Sounds/SFX/sfx_combo_05", "Sounds/SFX/sfx_combo_06",
    "Sounds/SFX/sfx_combo_07", "Sounds/SFX/sfx_combo_08",
};

// Great and Perfect pictures by language (both Chinese scripts share one pair).
struct TextPair {
    const char* great;
    const char* perfect;
};
// Indexed by the language's numeric value, so the rows must keep the order of LanguageType.
// Raising kLanguageCount without adding a row would leave null paths at the end.
constexpr TextPair kLandingTexts[LocalizationParsingManager::kLanguageCount] = {
    {"Textures/Text_Great_Eng", "Textures/Text_Perfect_Eng"},
    {"Textures/Text_Great_KR", "Textures/Text_Perfect_KR"},
    {"Textures/Text_Great_Jp", "Textures/Text_Perfect_Jp"},
    {"Textures/Text_Great_Ch_S_T", "Textures/Text_Perfect_Ch_S_T"},
    {"Textures/Text_Great_Ch_S_T", "Textures/Text_Perfect_Ch_S_T"},
};
}  // namespace

// ---- Judgement ----

double PlayerController::JudgedValue(double distance) {
    // nearbyint rounds in the default mode: to nearest, an exact half to even.
    return std::nearbyint(distance * 100.0) / 100.0;
}

PlayerController::Judgement PlayerController::Judge(double judged) {
    if (judged <= 0.25) return Judgement::Perfect;
    if (judged <= 0.6) return Judgement::Great;
    return Judgement::Plain;
}

const char* PlayerController::JudgementName(Judgement j) {
    switch (j) {
        case Judgement::Perfect:
            return "Perfect";
        case Judgement::Great:
            return "Great";
        case Judgement::Plain:
            break;
    }
    return "Plain";
}

// Measures from the middle of the block's top face to the middle of the hero's underside, so a
// height gap counts as well. A block top at (0, 1, 0) and a hero centred at (0.3, 1.5, 0.4) with
// height 1 give an underside at (0.3, 1, 0.4) and a distance of 0.5.
float PlayerController::LandingDistance(const engine::BoxVolume& block, const engine::BoxVolume& hero) {
    const engine::Bounds b = block.WorldBounds();
    const engine::Bounds h = hero.WorldBounds();
    const Vec3 blockTop = b.center + Vec3(0, block.Size().y * 0.5f, 0);
    const Vec3 heroBottom = h.center - Vec3(0, hero.Size().y * 0.5f, 0);
    return static_cast<float>(glm::length(glm::dvec3(blockTop) - glm::dvec3(heroBottom)));
}

// ---- The contact handler ----

void PlayerController::OnContactStart(const engine::Contact& contact) {
    SceneObject* other = contact.other;
    if (!other) return;
    if (other->CompareTag("background")) OnFallPlane();
    if (other->CompareTag("block")) OnBlockContact(other);
    if (other->CompareTag("ground")) OnGroundContact();
}

void PlayerController::OnBlockContact(SceneObject* other) {
    // A contact outside a jump, during a press, or while a respawn or restart is under way is no
    // landing. Once a landing has cleared _isJumping, further contacts with the same block are
    // dropped here too.
    if (!_isJumping || _isPressed || _isRespawned || _isRestarted) return;
    engine::RaycastHit hit;
    // The ray starts half a unit above the hero's position and follows his own down axis, not the
    // world's, so a tilted hero also looks for the block at a tilt.
    const Vec3 from = GetTransform().Position() + Vec3(0, 0.5f, 0);
    const Vec3 down = -GetTransform().Up();
    if (!engine::Physics::Raycast(from, down, hit, 10.0f, _playerRigidbody.Get())) {
        // With nothing within ten units below, the jump ends and no landing is judged.
        _isJumping = false;
        return;
    }
    GameController* level = Level();
    if (!hit.object || !hit.object->CompareTag("block")) {
        // A side touch: the hero tumbles off and drops past the block.
        if (level) level->SetCurrentBlock(level->GetCurrentBlock());
        if (engine::PhysicsBody* body = _playerRigidbody.Get()) body->SetFreezeRotation(false);
        StartCheckHeroOnBlock();
        return;
    }
    StopFlightTrail();
    const Block* touched = BlockOf(other);
    // A block already stepped on does not become current again. The current block then keeps its
    // set flag, and LandingSuccess takes the landing for a repeat.
    if (!NamedStartBlock(other) && touched && !touched->GetIsSteppedOn()) {
        if (level) level->SetCurrentBlock(other);
    } else if (IsType(other, Enums::BLOCK_TYPE::ConnectBlock) && _processWithoutEffect) {
        ChangeChapterOnConnectBlock(other);
    }
    StartRoutine(CheckAlive(engine::Ref<SceneObject>(other)));
    if (_playerAnimation)
        if (SceneObject* curr = level ? level->GetCurrentBlock() : nullptr)
            if (auto* animator = curr->GetComponent<engine::Animator>()) animator->SetTrigger(_blockIdle);
    if (engine::Preferences::Shared().GetInt(Constants::PlayerprefAchievement_FirstTravel, 0) == 0)
        GameServiceManager::GetAchievement_FirstTravel();
}

// Yields once before judging. The block is held as a Ref, so one destroyed in between gives no
// landing.
engine::Routine PlayerController::CheckAlive(engine::Ref<SceneObject> currObject) {
    co_await engine::Wait(0);
    if (SceneObject* o = currObject.Get()) LandingSuccess(o);
}

// Follows a side touch: after half a second the current block stops colliding, so the hero cannot
// stay hanging on its edge. The id is zeroed first to show that no check is pending.
engine::Routine PlayerController::CheckHeroOnBlock() {
    co_await engine::Wait(0.5);
    _checkOnBlockRoutine = 0;
    if (engine::BoxVolume* volume = CurrentBlockVolume()) volume->SetEnabled(false);
}

// ---- Landing ----

void PlayerController::LandingSuccess(SceneObject* currObject) {
    // A landing that arrives while a restart is being carried out must not change score or level.
    if (PauseUIController* pause = PauseUIController::instance; pause && pause->isResarted) return;
    GameController* level = Level();
    SceneObject* current = level ? level->GetCurrentBlock() : nullptr;
    const Block* currentBlock = BlockOf(current);
    Judgement judgement = Judgement::Plain;
    double judged = 0;
    double distance = 0;
    bool fresh = false;

    // A repeat landing earns no score, meets no encounter and adds no blocks. Its effect gets the
    // fixed distance 1.0, which is judged Plain and so ends the combo unless _test is set or the
    // boss fight is just starting.
    if (NamedStartBlock(currObject) || (currentBlock && currentBlock->GetIsSteppedOn())) {
        _isJumping = false;
        if (NamedStartBlock(currObject) && IsType(currObject, Enums::BLOCK_TYPE::ConnectBlock))
            _onCameraMove = true;
        StartRoutine(PlayLandingEffect(1.0f, 0, _test));
        judgement = _test ? Judgement::Plain : Judge(1.0);
    } else {
        fresh = true;
        const engine::BoxVolume* top = currObject->GetComponentInChildren<engine::BoxVolume>(true);
        if (top && _playerBoxCollider) distance = LandingDistance(*top, *_playerBoxCollider);
        _pDistance = static_cast<float>(distance);
        judged = JudgedValue(distance);
        judgement = Judge(judged);
        StartRoutine(PlayLandingEffect(static_cast<float>(judged), 0, _test));
        // Must come after the test above, which would otherwise see each new landing as a repeat.
        if (Block* b = BlockOf(current)) b->SetIsSteppedOn(true);

        const Block* landed = BlockOf(currObject);
        // Stays false when the encounter method finds no creature and refuses; the landing then
        // falls through to the normal branch, which turns custom physics on again.
        bool encounter = false;
        if (_bossMode && IsType(currObject, Enums::BLOCK_TYPE::BossBlock) && !_bossHitted) {
            SetCustomPhysics(false);
            encounter = BossMonsterAttack(currObject);
        } else if (landed && landed->GetBlockItem() == Enums::BLOCK_ITEM::BlockMonster &&
                   !_destroyeddMonster) {
            SetCustomPhysics(false);
            encounter = MonsterAttack(currObject);
        }
        // An encounter that has started does its own bookkeeping, scoring and camera move. Running
        // this part as well would count the landing twice.
        if (!encounter && level) {
            SetCustomPhysics(true);
            _jumpedBlockCount = 1;
            const int k = GameController::BlockIndex(currObject);
            const int m = GameController::BlockIndex(level->GetNextBlock());
            // Follows the same rule as EncounterBookkeeping, but adds the points on the spot. With
            // block 7 next, landing on 8 scores 2 here, and landing on 9 scores 3 in the branch
            // below.
            if (m >= 0 && k == m + 1) {
                _jumpedBlockCount = 2;
                _landingCount += 2;
                level->SetPrevBlock(currObject);
                level->SetNextBlock(currObject, 2);
                if (_bossMode) {
                    _bossAttack = false;
                    // Jumping past the boss block moves the boss two blocks beyond the landing.
                    if (IsType(level->GetPrevBlock(), Enums::BLOCK_TYPE::BossBlock))
                        MoveBossOn(false, 2, true);
                } else if (IsType(currObject, Enums::BLOCK_TYPE::BossBlock) ||
                           IsType(level->GetPrevBlock(), Enums::BLOCK_TYPE::BossBlock) ||
                           IsType(level->GetNextBlock(), Enums::BLOCK_TYPE::BossBlock)) {
                    SetBossMode();
                }
            }
            SceneObject* next = level->GetNextBlock();
            const int n = GameController::BlockIndex(next);
            if (!NamedStartBlock(next) && n >= 0 && k == n + 2) {
                _jumpedBlockCount = 3;
                _landingCount += 3;
                level->SetPrevBlock(currObject);
                level->SetNextBlock(currObject, 3);
            }
            if (currObject->Name() != "0") level->SetPrevBlock(currObject);
            // Longer jumps have added their 2 or 3 above, so only the single step is left to
            // count.
            if (_jumpedBlockCount == 1) _landingCount += 1;
            ShowScore(_landingCount);
            level->SetNextBlock(currObject, 1);
            if (!_processWithoutEffect) level->GenerateBlock(level->GetChapter(), _jumpedBlockCount);
            if (IsType(currObject, Enums::BLOCK_TYPE::BossBlock) && !_bossMode) SetBossMode();
            _isJumping = false;
            // Taken after GenerateBlock, so freshly added blocks count: the hero is on the last
            // block only if the chain did not grow beyond him.
            const int last = static_cast<int>(level->GetBlockList().size()) - 1;
            const Block* nextBlock = BlockOf(level->GetNextBlock());
            SetPlayerDirection(nextBlock && nextBlock->GetBlockDirection(), k == last);
            level->MoveCenterObject();
            _onCameraMove = true;
        }
        PlayerIdle(0);
    }

    if (RunLog::Active()) {
        nlohmann::json e;
        e["type"] = "landing";
        e["block"] = currObject->Name();
        e["distance"] = distance;
        e["judged"] = judged;
        // The combo is the one this landing leaves (its effect is judged in the same frame).
        e["judgement"] = fresh ? JudgementName(judgement) : "Known";
        e["jumped"] = fresh ? _jumpedBlockCount : 0;
        e["score"] = _landingCount;
        e["combo"] = judgement == Judgement::Plain ? 0 : _comboCount + 1;
        RunLog::Record(std::move(e));
    }
}

engine::Routine PlayerController::PlayLandingEffect(float index, float time, bool test) {
    LoadLandingTextures();
    // During the start of the boss fight no effect plays and the combo stays as it was.
    if (_bossModeSetting) co_return;
    co_await engine::Wait(time);
    // The hero hit the boss on this jump and OnBossTouched has already raised the combo, so the
    // landing may neither raise it again nor reset it.
    if (test) {
        PlayEffect(kLandingNormalEffect);
        co_return;
    }
    switch (Judge(index)) {
        case Judgement::Perfect:
            SetComboCount();
            PutText(GetEffect(kLandingExcellentEffect), _perfectTexture);
            PlayEffect(kLandingExcellentEffect);
            break;
        case Judgement::Great:
            SetComboCount();
            PutText(GetEffect(kLandingGoodEffect), _greatTexture);
            PlayEffect(kLandingGoodEffect);
            break;
        case Judgement::Plain:
            _comboCount = 0;
            ShowComboUI(false);
            PlayEffect(kLandingNormalEffect);
            // Sets the mark that SetComboCount compares with back to 5, so in the next run a combo
            // of six is the first that can pass it.
            GameData::SetBestComboCount(5);
            PlaySound("Sounds/SFX/sfx_landing", 1);
            break;
    }
}

void PlayerController::LoadLandingTextures() {
    const LocalizationParsingManager* lang = LocalizationParsingManager::instance();
    const int language =
        static_cast<int>(lang ? lang->currentLanguage() : LocalizationParsingManager::LanguageType::English);
    // The pictures are loaded once and again only after a change of language. An unsupported
    // language is remembered as well, so later landings stop here.
    if (language == _textureLanguage) return;
    if (language < 0 || language >= LocalizationParsingManager::kLanguageCount) {
        // No pictures for this language: the effects keep the ones their materials have.
        _textureLanguage = language;
        return;
    }
    _greatTexture = engine::Texture::Load(kLandingTexts[language].great);
    _perfectTexture = engine::Texture::Load(kLandingTexts[language].perfect);
    _textureLanguage = language;
}

void PlayerController::PutText(engine::ParticleEffect* burst,
                               const std::shared_ptr<engine::Texture>& texture) {
    if (!burst || !texture) return;
    SceneObject* text = burst->Owner()->Find("Fx_Text");
    engine::ParticleEffect* effect = text ? text->GetComponent<engine::ParticleEffect>() : nullptr;
    // The texture is set only when it differs, which spares the effect a needless change on each
    // good landing.
    if (effect && effect->Material().mainTexture != texture) effect->SetTexture("_MainTex", texture);
}

// Serves good landings and strikes on the boss alike, so each of them also pays the two coins at
// the end.
void PlayerController::SetComboCount() {
    ShowComboUI(true);
    _comboCount += 1;
    const int c = _comboCount;
    // The count is at least 1 after the increment, so c - 1 is a valid index: 1 plays the first
    // bell, 7 the seventh, and 8 or more the last.
    PlaySound(kComboSounds[c < 8 ? c - 1 : 7], 0.8f);
    // Applies only while the score is below the best one. Each new high raises the mark, so after
    // six the next screenshot comes at seven, until a Plain landing sets the mark back.
    if (_landingCount < GameData::PlayerStat()._bestScore && c > GameData::GetBestComboCount()) {
        _comboOver5Times = true;
        GameData::SetBestComboCount(c);
        if (ShareUIController* share = ShareUIController::instance) share->TakeScreenShot();
    }
    StartRoutine(PlayComboEffect(0, c));
    RewardCoins(2);
}

// The count is passed by value, so the number shown belongs to this landing even if _comboCount
// changes during the wait.
engine::Routine PlayerController::PlayComboEffect(float time, int comboCount) {
    co_await engine::Wait(time);
    ShowComboNumber(comboCount);
}

// ---- Pick-ups ----

void PlayerController::OnTriggerStart(engine::BoxVolume& other) {
    SceneObject* o = other.Owner();
    if (o->CompareTag("monster")) {
        OnMonsterTouched(o);
    } else if (o->CompareTag("bossMonster")) {
        OnBossTouched(o);
    } else if (o->CompareTag("heart")) {
        PlayGetHeartEffect(0.2f);
        PlaySound("Sounds/SFX/sfx_heart", 1);
        // Three hearts are the limit; at three, a further heart is still used up and shown, but
        // adds nothing.
        if (_heartCount < 3) _heartCount += 1;
        ShowHearts(_heartCount);
        engine::Destroy(o);
        LogEvent("heart", _heartCount);
    } else if (o->CompareTag("coin")) {
        PlayGetCoinEffect(0.2f);
        PlaySound("Sounds/SFX/sfx_coin", 1);
        // Paid before the log entry below, so the total recorded there includes these coins.
        RewardCoins(2);
        engine::Destroy(o);
        LogEvent("coin", GameData::PlayerStatCoin());
    } else if (o->CompareTag("water")) {
        GameController* level = Level();
        // Water has its sound and effect only in Chapter1; in the other chapters touching it does
        // nothing here.
        if (!level || level->GetChapter() != Enums::CHAPTER::Chapter1) return;
        PlaySound("Sounds/SFX/sfx_die_water", 1);
        StartRoutine(PlayWaterEffect(0));
    }
}

}  // namespace brisvane
