#pragma once
// The level controller: builds a chapter's chain of blocks from its templates, extends it ahead of
// the hero, hides blocks far behind, and keeps the previous, current and next block, the start
// platforms, the camera's centre object and the direction guide.

#include <array>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/routine/Routine.h"
#include "game/common/Enums.h"
#include "game/level/ChainRules.h"

namespace brisvane {

class GameController : public engine::Component {
public:
    using ObjectRef = engine::Ref<engine::SceneObject>;
    using ObjectList = std::vector<ObjectRef>;

    // A chapter's light mood: the sky behind the course (camera clear and fog), the ambient fill and the
    // sun's colour and strength.
    struct ChapterLook {
        engine::Vec4 sky{0.75f, 0.91f, 1.0f, 1.0f};
        engine::Vec4 ambient{0.5f, 0.54f, 0.6f, 1.0f};
        engine::Vec4 sun{1.0f, 0.96f, 0.86f, 1.0f};
        float sunIntensity = 1.0f;
    };

    // What the game scene wires into the controller. Templates are prefab asset paths.
    struct SceneLinks {
        ObjectRef mainCamera;
        ObjectRef centerObject;
        ObjectRef directionGuide;
        // Parent of the chain's blocks (none: scene roots).
        ObjectRef blockParent;
        // Start platforms; left empty, the scene's "StartBlock0" becomes entry 0.
        ObjectList startBlocks;
        std::vector<std::string> chapter1Blocks;
        std::vector<std::string> chapter2Blocks;
        std::vector<std::string> chapter3Blocks;
        // Chapter bosses, prison blocks and temporary boss figures, by chapter.
        std::vector<std::string> boss;
        std::vector<std::string> prisons;
        std::vector<std::string> testBoss;
        // The sun whose colour the chapters set; may be empty.
        ObjectRef sun;
        // Light moods of chapters 1 to 3; fewer entries leave the light as the scene built it.
        std::vector<ChapterLook> looks;
        // The opening picture story: its layer, the object with the page player, the page button, the
        // skip button, the hint over the page button and the four page names.
        ObjectRef openingScene;
        ObjectRef openingGraphic;
        ObjectRef openingButton;
        ObjectRef skipButton;
        ObjectRef buttonAni;
        std::vector<std::string> pages;
    };

    // The page waits are this many times a page's own length.
    static constexpr float kPageWaitFactor = 2.6f;
    // Seconds before the skip button shows.
    static constexpr float kSkipDelay = 3.0f;

    // The one level controller of the game scene, or nullptr.
    static GameController* _sharedInstance;

    GameController();
    explicit GameController(SceneLinks links);
    ~GameController() override;

    // Registers the controller, finds "StartBlock0" and resolves the templates.
    void Awake() override;
    // Records the centre object's start and shows the +Z guide. A player who has watched the opening
    // hears the chapter's theme and gets the first chain at once; otherwise the opening plays, and the
    // chapter introduction after it builds the chain.
    void Start() override;
    // Chapter, chain length, created count and the three block names for the scene dump.
    void Describe(nlohmann::json& out) const override;

    // ---- Queries and setters used by the hero ----
    // The chapter being played.
    Enums::CHAPTER GetChapter() const { return _currentChapter; }
    // Blocks created since the chain was last rebuilt.
    int GetCreatedBlockCount() const { return _createdBlockCount; }
    // The chain, in creation order; entry i is named i.
    ObjectList& GetBlockList() { return _blockList; }
    const ObjectList& GetBlockList() const { return _blockList; }
    // The block the hero stands on (the child "StartBlock" when the current block is the chapter's
    // start group).
    engine::SceneObject* GetCurrentBlock() const;
    void SetCurrentBlock(engine::SceneObject* block) { _currBlock = block; }
    engine::SceneObject* GetNextBlock() const { return _nextBlock.Get(); }
    engine::SceneObject* GetPrevBlock() const { return _prevBlock.Get(); }
    // Makes the block step places after the given chain block the next block. From the last block, or
    // a step past it, the next block is what follows the chain: the start platform listed for the
    // chapter and loop counter, or the last chain block while that platform does not exist.
    void SetNextBlock(engine::SceneObject* block, int step);
    // Makes the block before the given one the previous block.
    void SetPrevBlock(engine::SceneObject* block);
    // true when the next block lies toward -X.
    bool GetDirection() const;
    // The child "StartBlock" of the current chapter's start platform.
    engine::SceneObject* GetStartBlock() const;
    // Start platform entry chapter + index, or nullptr.
    engine::SceneObject* GetNewStartBlock(Enums::CHAPTER chapter, int index) const;
    // The current block carries nothing any more.
    void SetBlockItemType();
    // The current block becomes a normal block.
    void SetBlockType();
    // Halfway between the current and the next block.
    engine::Vec3 GetCenterBetweenBlock() const;
    // Puts the centre object 10 above that point.
    void MoveCenterObject();
    // Moves the guide to the current block and shows its -X (true) or +Z (false) arrow.
    void SetDirectionGuide(bool direction);
    // Throws away the chain and builds the chapter's first seven blocks.
    void GenerateInitialBlock(Enums::CHAPTER chapter);
    // Adds count blocks at the end of the chain and hides one far behind.
    void GenerateBlock(Enums::CHAPTER chapter, int count);
    // Boss blocks ahead of the current block become normal blocks.
    void ChangeTypeNextBlocks();
    // New run: back to the start platform with a fresh chapter 1 chain.
    void ResetBlocks();
    // Puts the blocks under the hero back to rest ("Idle").
    void ResetBlockAnimator();

    // The floor, ground, backdrop and light of the chapter; the chapter becomes current. The fourth
    // chapter changes only the floor's look and the current chapter.
    void SetChapter(Enums::CHAPTER chapter);

    // ---- Start platforms ----
    // The start group of the chapter after chapter, 150 ahead of that chapter's prison block.
    void CreateStartBlock(Enums::CHAPTER chapter);
    // The connecting platform into the next chapter, 10 straight ahead of the chain's last block.
    void CreateStartBlockWithoutEffect(Enums::CHAPTER chapter);
    // Destroys every start platform but "StartBlock0".
    void DeleteStartBlockList();
    // The blocks beyond the current one vanish one by one, 0.1 s apart.
    engine::Routine DeletedNextBlocks();

    // ---- Bosses and prison blocks ----
    // The chapter's boss drops onto nextBlock (with its landing burst) and its prison block is placed
    // beside it a frame later.
    void SetBoss(Enums::CHAPTER chapter, engine::SceneObject* nextBlock);
    // The boss and the prison block of the fight in that chapter (the latest made), or nullptr.
    engine::SceneObject* GetBoss(Enums::CHAPTER chapter) const;
    engine::SceneObject* GetPrisonBlock(Enums::CHAPTER chapter) const;
    // true when the last prison block stands on the -Z side of its boss block.
    bool GetPrisionDirecton() const { return _prisionLeft; }
    // Yaw 270 degrees when direction is true, 0 otherwise.
    void RotatePrisionBlock(engine::SceneObject* prison, bool direction);
    // The block 3 (attacked) or 4 blocks minus step after the current one; the chain is extended first
    // when it is shorter, so a boss fight never runs off its end.
    engine::SceneObject* GetNextPrisonBossPosition(bool attacked, int step);
    // Makes sure the chain holds at least ahead blocks after the current one.
    void KeepBlocksAhead(int ahead);
    // Destroys every boss and prison block of the run.
    void DeleteBossList();
    // The boss of the next chapter drops beside the new start platform, takes the princess and hands
    // over to the hero's chapter introduction. hero is not read.
    engine::Routine CreateBoss(engine::SceneObject* hero, engine::Vec3 position, ObjectRef pipwen);
    // The opening's boss with the princess stands on the start platform; a second later the hero's
    // chapter introduction begins.
    engine::Routine CreateOpeningBoss(engine::Vec3 position);
    // Starts one of the chapter routines above on the controller, so that a restart can stop it.
    void StartChapterRoutine(engine::Routine routine);
    // Bosses and prison blocks made in this run, in creation order.
    const ObjectList& GetBossList() const { return _bossList; }
    const ObjectList& GetPrisonBlocks() const { return _prisonBlocks; }

    // ---- The opening ----
    // true while the opening picture story plays.
    bool GetOpeningSceneStatus() const { return _isOpeningScenePlaying; }
    // Holds the page where it is, and carries on from there.
    void PauseOpeningScene();
    void ResumeOpeningScene();
    // The page button and the skip button (the bot presses them), or nullptr.
    engine::SceneObject* GetOpeningButton() const { return _openingButton.Get(); }
    engine::SceneObject* GetSkipButton() const { return _skipButton.Get(); }
    // The hint shown over the page button while it may be pressed.
    engine::SceneObject* GetButtonAni() const { return _buttonAni.Get(); }
    // Pages turned by the page button so far.
    int GetOpeningPage() const { return _openingPage; }
    // The page button's press and the skip button's press.
    void OnOpeningButton();
    void OnSkipButton();

    // ---- Generator steps ----
    // Uniform integer in [min, max) that differs from the previous draw of any purpose.
    virtual int GetRandom(int min, int max);
    // Places a new block relative to reference (index 0: the first block of a chain) and returns its
    // position; stores the direction flag in the controller and in the created block.
    engine::Vec3 SetBlockPosition(engine::SceneObject* created, engine::SceneObject* reference, int index);

    // Size of the first box volume on the object or its children, in world units.
    static engine::Vec3 BlockSize(const engine::SceneObject* block);
    // The chain index written in a block's name, or -1.
    static int BlockIndex(const engine::SceneObject* block);

    // Turn counters and the last number drawn (for tests and the dump).
    int GetDirectionX() const { return directionX; }
    int GetDirectionZ() const { return directionZ; }
    int GetLastNumber() const { return lastNumber; }
    // The start platforms and the centre object.
    const ObjectList& GetStartBlocks() const { return _startBlocks; }
    engine::SceneObject* GetCenterObject() const { return _centerObject.Get(); }
    engine::SceneObject* GetDirectionGuideObject() const { return _directionGuide.Get(); }
    // Number of templates the chapter has.
    int GetTemplateCount(Enums::CHAPTER chapter) const;

protected:
    // The hero's loop counter (passes through all three chapters in this run).
    virtual int GetLoopCounter() const;

private:
    const std::vector<engine::Prefab>* Templates(Enums::CHAPTER chapter) const;
    // Makes one block: template draw, copy, name, placement; returns it or nullptr.
    engine::SceneObject* MakeBlock(Enums::CHAPTER chapter, const ProgressFacts& facts, ChainPart part,
                                   engine::SceneObject* reference, int index);
    engine::SceneObject* StartEntry(int index) const;
    void DestroyChain();
    void FireIdle(engine::SceneObject* block) const;
    static std::vector<engine::Prefab> Resolve(const std::vector<std::string>& paths);
    engine::Routine SetPrisionBlock(ObjectRef nextBlock);
    static int ChapterSlot(Enums::CHAPTER chapter);
    void ApplyLook(Enums::CHAPTER chapter);
    void StopChapterRoutines();
    void StartOpening();
    engine::Routine FirstPage();
    engine::Routine PageRoutine(int page);
    engine::Routine SkipRoutine();
    void FinishOpening(bool pagePath);
    bool PlayPage(int page);
    void SetOpeningButton(bool interactable);
    void ShowGameView(bool shown);
    void LogOpening(const char* action) const;

    SceneLinks _links;

    ObjectRef _openingScene;
    ObjectRef _openingGraphic;
    std::vector<std::string> _pages;
    ObjectRef _openingButton;
    ObjectRef _skipButton;
    ObjectRef _buttonAni;
    ObjectRef _mainCamera;
    ObjectRef _startBlock;
    ObjectList _startBlocks;
    ObjectRef _prevBlock;
    ObjectRef _currBlock;
    ObjectRef _nextBlock;
    ObjectRef _centerObject;
    ObjectRef _directionGuide;
    ObjectRef _blockParent;
    int _blockIdle = 0;
    bool _blockDirection = false;
    std::map<Enums::CHAPTER, const std::vector<engine::Prefab>*> _blockDictionary;
    std::vector<engine::Prefab> _chapter1Blocks;
    std::vector<engine::Prefab> _chapter2Blocks;
    std::vector<engine::Prefab> _chapter3Blocks;
    int _createdBlockCount = 0;
    ObjectList _blockList;
    std::vector<engine::Prefab> _prisons;
    ObjectList _prisonBlocks;
    std::vector<engine::Prefab> _boss;
    ObjectList _bossList;
    std::vector<engine::Prefab> _testBoss;
    Enums::CHAPTER _currentChapter = Enums::CHAPTER::Chapter1;
    int directionX = 0;
    int directionZ = 0;
    engine::Vec3 _centerObjectStartingPosition{0};
    bool _isOpeningScenePlaying = false;
    float _savedTrackTime = 0;
    int lastNumber = 0;
    bool _prisionLeft = false;
    // The boss and prison block of each chapter's latest fight: later passes make new ones, and the
    // fight asks for them by chapter.
    std::array<ObjectRef, 4> _chapterBoss;
    std::array<ObjectRef, 4> _chapterPrison;
    ObjectRef _sun;
    std::vector<ChapterLook> _looks;
    int _openingPage = 0;
    bool _openingFinished = false;
    // Chapter routines under way (new platforms' bosses, blocks vanishing), stopped by a restart.
    std::vector<uint64_t> _chapterRoutines;
};

}  // namespace brisvane
