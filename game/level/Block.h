#pragma once
// One platform of the course: its kind, what it carries (a coin, a heart or a monster) and the flags
// the hero and the monsters set on it. A fresh chain block draws its contents on its first frame.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/common/Enums.h"

namespace engine {
class Animator;
}

namespace brisvane {

class Block : public engine::Component {
public:
    // What a block template sets: its kind, the objects it can show and its shares.
    struct Setup {
        Enums::BLOCK_TYPE blockType = Enums::BLOCK_TYPE::NormalBlock;
        engine::Ref<engine::SceneObject> coin;
        engine::Ref<engine::SceneObject> heart;
        std::vector<engine::Ref<engine::SceneObject>> monsters;
        float basicBlockRate = 0.85f;
        float coinBlockRate = 0.1f;
        float heartBlockRate = 0.05f;
        float monsterBlockRate = 0.15f;
    };

    Block() = default;
    explicit Block(Setup setup);

    // Looks up the block's animation state machine (add it before this component).
    void Awake() override;
    // Runs once every block of the generation call that made this one exists: a chain block
    // draws its contents with the chapter's shares; every block starts not stepped on.
    void Start() override;
    // Index, kind, item, direction, template, gap and boss count for the scene dump.
    void Describe(nlohmann::json& out) const override;

    // Kind of block.
    Enums::BLOCK_TYPE GetBlockType() const { return _blockType; }
    void SetBlockType(Enums::BLOCK_TYPE type) { _blockType = type; }
    // What the block carries (the value only; shown objects stay as they are).
    Enums::BLOCK_ITEM GetBlockItem() const { return _blockItem; }
    void SetBlockItem(Enums::BLOCK_ITEM item) { _blockItem = item; }
    // true when the block lies toward -X of the block before it, false toward +Z.
    bool GetBlockDirection() const { return _blockDirection; }
    void SetBlockDirection(bool direction) { _blockDirection = direction; }
    // The hero has landed here.
    bool GetIsSteppedOn() const { return _isSteppedOn; }
    void SetIsSteppedOn(bool stepped) { _isSteppedOn = stepped; }
    // The block's monster has died, or the block shows none.
    bool GetMonsterDeadOrNot() const { return _monsterDead; }
    void SetMonsterDeadOrNot(bool dead) { _monsterDead = dead; }

    // Sets the four shares for the chapter, then draws the contents.
    void SetBlockItemRate(Enums::CHAPTER chapter);
    // Draws the contents: boss block at the boss count, else monster, coin, heart or nothing.
    void SetBlockItems();
    // Turns the block into the boss block and hides what it shows.
    void MakeBossBlock();
    // Hides whatever the block shows; kind and item stay.
    void DeleteItem();
    // The first shown monster (and marks the monster alive), or nullptr (marks it dead).
    engine::SceneObject* GetActivedMonster();

    // The block's own state machine (nullptr when the template has none).
    engine::Animator* GetAnimator() const;
    // Shares and boss count, for the level controller and tests.
    float GetBasicBlockRate() const { return _basicBlockRate; }
    float GetCoinBlockRate() const { return _coinBlockRate; }
    float GetHeartBlockRate() const { return _heartBlockRate; }
    float GetMonsterBlockRate() const { return _monsterBlockRate; }
    int GetBossBlockCount() const { return _bossBlockCount; }
    // The template this block was copied from and the gap it was placed at (set by the controller).
    void SetTemplatePath(std::string path) { _templatePath = std::move(path); }
    const std::string& GetTemplatePath() const { return _templatePath; }
    void SetGap(float gap) { _gap = gap; }
    float GetGap() const { return _gap; }

private:
    void HideAll();
    static void Show(const engine::Ref<engine::SceneObject>& object);
    static void Hide(const engine::Ref<engine::SceneObject>& object);

    engine::Ref<engine::Animator> _blockAnimator;
    Enums::BLOCK_TYPE _blockType = Enums::BLOCK_TYPE::NormalBlock;
    Enums::BLOCK_ITEM _blockItem = Enums::BLOCK_ITEM::None;
    bool _blockDirection = false;
    engine::Ref<engine::SceneObject> _coin;
    engine::Ref<engine::SceneObject> _heart;
    std::vector<engine::Ref<engine::SceneObject>> _monsters;
    float _basicBlockRate = 0.85f;
    float _coinBlockRate = 0.1f;
    float _heartBlockRate = 0.05f;
    float _monsterBlockRate = 0.15f;
    bool _isSteppedOn = false;
    bool _monsterDead = false;
    int _bossBlockCount = 0;

    std::string _templatePath;
    float _gap = 0;
};

}  // namespace brisvane
