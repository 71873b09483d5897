/*
 * Decides what a level block carries and shows it by switching its item objects on or off. Start
 * gives a normal block its chapter's rates and lets it draw; other types skip this. The draw tests
 * for the boss position first, then one random number picks plain, coin or heart, and a second may
 * put a monster on a plain block. The outcome is kept in _blockType and _blockItem, which Describe
 * writes out and MakeBossBlock can override later.
 */
#include "game/level/Block.h"

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "game/level/ChainRules.h"
#include "game/level/GameController.h"
#include "game/level/HeroFacts.h"

namespace brisvane {

using BLOCK_TYPE = Enums::BLOCK_TYPE;
using BLOCK_ITEM = Enums::BLOCK_ITEM;
using CHAPTER = Enums::CHAPTER;

Block::Block(Setup s)
    : _blockType(s.blockType),
      _coin(s.coin),
      _heart(s.heart),
      _monsters(std::move(s.monsters)),
      _basicBlockRate(s.basicBlockRate),
      _coinBlockRate(s.coinBlockRate),
      _heartBlockRate(s.heartBlockRate),
      _monsterBlockRate(s.monsterBlockRate) {}

void Block::Awake() {
    _blockAnimator = GetComponent<engine::Animator>();
}

void Block::Start() {
    if (_blockType == BLOCK_TYPE::NormalBlock) {
        GameController* level = GameController::_sharedInstance;
        // The draw behind this call may turn the normal block into a boss block.
        SetBlockItemRate(level ? level->GetChapter() : CHAPTER::Chapter1);
    }
    _isSteppedOn = false;
}

engine::Animator* Block::GetAnimator() const {
    return _blockAnimator.Get();
}

void Block::SetBlockItemRate(CHAPTER chapter) {
    ItemRates rates;
    // When no rates are supplied the block keeps those it was built with, and the draw below takes
    // place either way.
    if (ChainRules::Rates(chapter, ProgressFacts::Read(), rates)) {
        _basicBlockRate = rates.basic;
        _coinBlockRate = rates.coin;
        _heartBlockRate = rates.heart;
        _monsterBlockRate = rates.monster;
    }
    SetBlockItems();
}

void Block::SetBlockItems() {
    GameController* level = GameController::_sharedInstance;
    const CHAPTER chapter = level ? level->GetChapter() : CHAPTER::Chapter1;
    _bossBlockCount = ChainRules::BossBlockCount(chapter, ProgressFacts::Read(),
                                                 ProgressFacts::AverageScore(), _bossBlockCount);
    // The boss position wins over chance, so this returns before any random number is used.
    if (level && level->GetCreatedBlockCount() == _bossBlockCount) {
        _blockType = BLOCK_TYPE::BossBlock;
        _blockItem = BLOCK_ITEM::None;
        HideAll();
        return;
    }

    const float v = engine::Random::Value();
    // One number is split into bands. With a basic rate of 0.6 and a coin rate of 0.3, 0.45 gives
    // a plain block, 0.75 a coin and 0.95 a heart, which takes whatever lies above the first two.
    if (v < _basicBlockRate) {
        const float w = engine::Random::Value();
        HideAll();
        // The monster rate is a share of the plain blocks, not of all: 0.25 of a basic rate of 0.6
        // makes 0.15 overall. The block named "0" never gets one.
        if (Owner()->Name() != "0" && w < _monsterBlockRate && !_monsters.empty()) {
            _blockItem = BLOCK_ITEM::BlockMonster;
            Show(_monsters[engine::Random::Range(0, static_cast<int>(_monsters.size()))]);
        }
        return;
    }
    if (v < _basicBlockRate + _coinBlockRate) {
        _blockItem = BLOCK_ITEM::BlockCoin;
        HideAll();
        Show(_coin);
        return;
    }
    const HeroFacts* hero = HeroFacts::_current;
    HideAll();
    // With one heart left a heart draw gives nothing: the last heart is not handed back for free.
    if (hero && hero->GetHeartCount() == 1) return;
    _blockItem = BLOCK_ITEM::BlockHeart;
    Show(_heart);
}

void Block::MakeBossBlock() {
    // For a block that may already have drawn an item: the item is cleared along with the change
    // of type.
    _blockType = BLOCK_TYPE::BossBlock;
    _blockItem = BLOCK_ITEM::None;
    DeleteItem();
}

void Block::DeleteItem() {
    if (_coin && _coin->ActiveSelf()) _coin->SetActive(false);
    if (_heart && _heart->ActiveSelf()) _heart->SetActive(false);
    if (_monsters.size() >= 2 && _monsters[0] && _monsters[1])
        for (auto& m : _monsters)
            if (m && m->ActiveSelf()) m->SetActive(false);
}

engine::SceneObject* Block::GetActivedMonster() {
    if (_monsters.empty()) return nullptr;
    // Presumed dead until an active monster turns up; the first one found is returned. A block
    // without monsters leaves the flag as it was.
    _monsterDead = true;
    for (auto& m : _monsters) {
        if (m && m->ActiveSelf()) {
            _monsterDead = false;
            return m.Get();
        }
    }
    return nullptr;
}

void Block::HideAll() {
    Hide(_coin);
    Hide(_heart);
    for (auto& m : _monsters) Hide(m);
}

void Block::Show(const engine::Ref<engine::SceneObject>& object) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(true);
}

void Block::Hide(const engine::Ref<engine::SceneObject>& object) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(false);
}

void Block::Describe(nlohmann::json& out) const {
    static const char* kTypes[] = {"StartBlock", "NormalBlock", "BossBlock", "ConnectBlock"};
    static const char* kItems[] = {"None", "BlockCoin", "BlockHeart", "BlockMonster"};
    const int type = static_cast<int>(_blockType);
    const int item = static_cast<int>(_blockItem);
    // A negative index means the object has none, and the field is then left out.
    if (const int index = GameController::BlockIndex(Owner()); index >= 0) out["index"] = index;
    // The enum's number is the table index, so a new type needs an entry here and a higher bound;
    // until then it reads "?".
    out["type"] = type >= 0 && type < 4 ? kTypes[type] : "?";
    out["item"] = item >= 0 && item < 4 ? kItems[item] : "?";
    out["direction"] = _blockDirection;
    out["steppedOn"] = _isSteppedOn;
    out["bossBlockCount"] = _bossBlockCount;
    if (!_templatePath.empty()) out["template"] = _templatePath;
    if (_blockType == BLOCK_TYPE::NormalBlock || _blockType == BLOCK_TYPE::BossBlock) out["distance"] = _gap;
}

}  // namespace brisvane
