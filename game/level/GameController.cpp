/*
 * Builds the course as a chain of blocks, each placed from the one before it, and stages the
 * platforms, bosses, prison blocks and opening story around it. Awake copies the scene's links and
 * resolves templates; Start then plays the opening or lays the first chain. A block's name is its
 * index in _blockList, and BlockIndex reads it back, so names and list positions have to agree.
 * Previous, current and next block refs track progress and feed the centre object and the
 * direction guide. Timed scenes are routines that check their objects again after waiting, since
 * ResetBlocks can clear the stage meanwhile.
 */
#include "game/level/GameController.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/anim/PagePlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxVolume.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/audio/AudioManager.h"
#include "game/common/Constants.h"
#include "game/common/RunLog.h"
#include "game/level/Block.h"
#include "game/level/CameraFollow.h"
#include "game/level/FloorTileManager.h"
#include "game/level/GameSceneUIController.h"
#include "game/level/HeroFacts.h"
#include "game/level/MonsterController.h"
#include "game/progress/GameData.h"

namespace brisvane {

using engine::SceneObject;
using engine::Vec3;
using BLOCK_TYPE = Enums::BLOCK_TYPE;
using BLOCK_ITEM = Enums::BLOCK_ITEM;
using CHAPTER = Enums::CHAPTER;

GameController* GameController::_sharedInstance = nullptr;

namespace {
// The two strings are equal but used differently: the prefix gets a number to name a start group,
// such as "StartBlock1", while the bare name belongs to the platform inside a group and to
// connecting platforms.
constexpr const char* kStartGroupPrefix = "StartBlock";
constexpr const char* kStartChild = "StartBlock";
constexpr int kHideFrom = 16;    // chain length from which each extension hides one block
constexpr int kHideBehind = 14;  // that block's distance from the end of the chain
// The new chapter's start group stands this far ahead of the prison block (the ride's length).
constexpr float kNewStartAhead = 150.0f;
// A connecting platform follows the chain's last block this far straight ahead.
constexpr float kConnectAhead = 10.0f;
// Temporary bosses drop from this height onto the height of a block top.
constexpr float kDropHeight = 25.0f;
constexpr float kStandHeight = 3.0f;
// Music tracks: the opening theme, the chapter themes from 1 and the next-chapter theme.
constexpr int kOpeningTrack = 0;
constexpr int kFirstChapterTrack = 1;
constexpr int kNextChapterTrack = 5;
// Chapter routines kept for a restart to stop; a chapter change starts only a few.
constexpr size_t kKeptChapterRoutines = 8;

bool NamedStartBlock(const SceneObject* o) {
    return o && o->Name() == kStartChild;
}

AudioManager* Audio() {
    return AudioManager::GetSharedInstance();
}

// The track number counts from 0, so track 5 needs at least six tracks. A missing audio manager
// also gives false, which lets callers use the pointer after this one test.
bool HasTrack(AudioManager* audio, int track) {
    return audio && static_cast<int>(audio->TrackCount()) > track;
}

void SetShown(SceneObject* o, bool shown) {
    if (o) o->SetActive(shown);
}
}  // namespace

GameController::GameController() : GameController(SceneLinks{}) {}

GameController::GameController(SceneLinks links)
    : _links(std::move(links)), _blockIdle(engine::AnimatorHash("Idle")) {}

GameController::~GameController() {
    if (_sharedInstance == this) _sharedInstance = nullptr;
}

// A path without a template is logged and left out, so the entries after it move up one place. The
// boss, prison and figure lists are read by chapter number and therefore rely on all their paths
// being found.
std::vector<engine::Prefab> GameController::Resolve(const std::vector<std::string>& paths) {
    std::vector<engine::Prefab> out;
    out.reserve(paths.size());
    for (const std::string& path : paths) {
        if (const engine::Prefab* p = engine::Prefabs::Find(path))
            out.push_back(*p);
        else
            engine::Log::Error("GameController: no template \"" + path + "\"");
    }
    return out;
}

void GameController::Awake() {
    engine::Time::SetTargetFrameRate(60);
    _sharedInstance = this;

    _mainCamera = _links.mainCamera;
    _centerObject = _links.centerObject;
    _directionGuide = _links.directionGuide;
    _blockParent = _links.blockParent;
    _openingScene = _links.openingScene;
    _openingGraphic = _links.openingGraphic;
    _openingButton = _links.openingButton;
    _skipButton = _links.skipButton;
    _buttonAni = _links.buttonAni;
    _pages = _links.pages;
    _sun = _links.sun;
    _looks = _links.looks;

    _startBlock = engine::FindObject("StartBlock0");
    _startBlocks = _links.startBlocks;
    // Later code finds platforms by their position in this list, so a scene that wires none still
    // gets its StartBlock0 as entry 0.
    if (_startBlocks.empty() && _startBlock) _startBlocks.push_back(_startBlock);
    // Until the first move, both the previous and the current block are the platform inside the
    // start group, not the group itself.
    if (_startBlock) {
        SceneObject* child = _startBlock->Find(kStartChild);
        _prevBlock = child;
        _currBlock = child;
    }

    _chapter1Blocks = Resolve(_links.chapter1Blocks);
    _chapter2Blocks = Resolve(_links.chapter2Blocks);
    _chapter3Blocks = Resolve(_links.chapter3Blocks);
    _boss = Resolve(_links.boss);
    _prisons = Resolve(_links.prisons);
    _testBoss = Resolve(_links.testBoss);
    // The map points at member vectors, so it is valid only while this object stays where it is.
    // Chapter4 has no entry, and Templates answers nullptr for it.
    _blockDictionary = {{CHAPTER::Chapter1, &_chapter1Blocks},
                        {CHAPTER::Chapter2, &_chapter2Blocks},
                        {CHAPTER::Chapter3, &_chapter3Blocks}};
    _links = {};
}

void GameController::Start() {
    // Recorded before anything moves the centre object: ResetBlocks and GetCenterBetweenBlock both
    // return to this position.
    if (_centerObject) _centerObjectStartingPosition = _centerObject->GetTransform().Position();
    SetDirectionGuide(false);
    _chapterRoutines.reserve(kKeptChapterRoutines);
    if (!GameData::GetOpeningWatched() && _openingScene) {
        // The chapter introduction after the opening builds the first chain, so that a seed gives
        // the same course whichever way the game began.
        StartOpening();
        return;
    }
    if (!GameData::GetOpeningWatched())
        engine::Log::Info("GameController: no opening story in this scene; play begins at once");
    _isOpeningScenePlaying = false;
    if (_currentChapter != CHAPTER::Chapter4)
        if (AudioManager* audio = Audio();
            HasTrack(audio, kFirstChapterTrack + static_cast<int>(_currentChapter)))
            audio->PlayBgmWithFadeIn(kFirstChapterTrack + static_cast<int>(_currentChapter), 1);
    // The scene opens on a built chain; a run's restart rebuilds it.
    if (_blockList.empty()) GenerateInitialBlock(_currentChapter);
}

// ---- Lookups ----

int GameController::BlockIndex(const SceneObject* block) {
    if (!block) return -1;
    const std::string& name = block->Name();
    int value = -1;
    // The whole name has to be a number: "12" gives 12, while "StartBlock", "12a", "-3" and an
    // empty name give -1. Callers read -1 as standing before the chain, so a loop from k + 1 then
    // covers it from block 0.
    auto [ptr, ec] = std::from_chars(name.data(), name.data() + name.size(), value);
    if (ec != std::errc() || ptr != name.data() + name.size() || value < 0) return -1;
    return value;
}

Vec3 GameController::BlockSize(const SceneObject* block) {
    if (!block) return Vec3(0);
    const auto* volume = block->GetComponentInChildren<engine::BoxVolume>(true);
    if (!volume) return Vec3(0);
    // The size in the world, with the scale's sign removed so that a mirrored block does not come
    // out negative: size 2 at scale -1.5 gives 3. A block without a volume counts as having no
    // size.
    return volume->Size() * glm::abs(volume->Owner()->GetTransform().LossyScale());
}

const std::vector<engine::Prefab>* GameController::Templates(CHAPTER chapter) const {
    auto it = _blockDictionary.find(chapter);
    return it == _blockDictionary.end() ? nullptr : it->second;
}

int GameController::GetTemplateCount(CHAPTER chapter) const {
    const auto* list = Templates(chapter);
    return list ? static_cast<int>(list->size()) : 0;
}

SceneObject* GameController::StartEntry(int index) const {
    if (index < 0 || index >= static_cast<int>(_startBlocks.size())) return nullptr;
    return _startBlocks[index].Get();
}

int GameController::GetLoopCounter() const {
    const HeroFacts* hero = HeroFacts::_current;
    return hero ? hero->GetDifficultyLevel() : 0;
}

SceneObject* GameController::GetCurrentBlock() const {
    SceneObject* curr = _currBlock.Get();
    // The current block may be the group of the running chapter; callers want the platform inside
    // it. The name must match with its number, so a platform called plain "StartBlock" is returned
    // as it is.
    if (curr && curr->Name() == kStartGroupPrefix + std::to_string(static_cast<int>(_currentChapter)))
        if (SceneObject* child = curr->Find(kStartChild)) return child;
    return curr;
}

bool GameController::GetDirection() const {
    const SceneObject* next = _nextBlock.Get();
    const Block* block = next ? next->GetComponent<Block>() : nullptr;
    return block && block->GetBlockDirection();
}

SceneObject* GameController::GetStartBlock() const {
    SceneObject* group = StartEntry(static_cast<int>(_currentChapter));
    return group ? group->Find(kStartChild) : nullptr;
}

SceneObject* GameController::GetNewStartBlock(CHAPTER chapter, int index) const {
    return StartEntry(static_cast<int>(chapter) + index);
}

// ---- The three blocks ----

void GameController::SetNextBlock(SceneObject* block, int step) {
    const int k = BlockIndex(block);
    const int last = static_cast<int>(_blockList.size()) - 1;
    // The name alone is not enough: a block left from an earlier chain can carry a valid number,
    // so the list must hold this very object at that index.
    if (k < 0 || k > last || _blockList[k].Get() != block) {
        engine::Log::Warning("GameController: SetNextBlock on a block outside the chain");
        return;
    }
    const int target = k + step;
    // In a chain of 10, block 4 with step 1 leads to block 5. From block 9, the last, even a step
    // of 0 or -1 goes on to the platform below.
    if (k != last && target >= 0 && target <= last) {
        _nextBlock = _blockList[target];
        SceneObject* next = _nextBlock.Get();
        Block* b = next ? next->GetComponent<Block>() : nullptr;
        if (b && b->GetBlockItem() == BLOCK_ITEM::BlockMonster)
            if (SceneObject* monster = b->GetActivedMonster())
                if (auto* mc = monster->GetComponent<MonsterController>())
                    mc->SetRotation(b->GetBlockDirection());
        return;
    }
    if (target < 0) return;
    // The chain has ended (or the step runs past it): next comes the platform that follows the chain.
    const bool looped = GetLoopCounter() > 0;
    // Position in _startBlocks of the platform that follows the chain. In the first two chapters
    // it lies one further on once the hero's difficulty level is above 0.
    int j = -1;
    switch (_currentChapter) {
        case CHAPTER::Chapter1:
            j = looped ? 2 : 1;
            break;
        case CHAPTER::Chapter2:
            j = looped ? 3 : 2;
            break;
        case CHAPTER::Chapter3:
            j = 1;
            break;
        default:
            return;
    }
    // If that platform is missing, the last block of the chain stands in for it, unless the hero
    // is already on that block; then the next block stays unchanged.
    if (SceneObject* platform = StartEntry(j))
        _nextBlock = platform;
    else if (k != last)
        _nextBlock = _blockList[last];
}

void GameController::SetPrevBlock(SceneObject* block) {
    if (!block) return;
    // The first block and the start platforms have no predecessor in the chain, so the platform
    // inside the start group one past the chapter's number is taken. If it is missing, the
    // previous block stays as it was.
    if (block->Name() == "0" || block->Name() == kStartChild) {
        SceneObject* group = StartEntry(static_cast<int>(_currentChapter) + 1);
        if (SceneObject* child = group ? group->Find(kStartChild) : nullptr) _prevBlock = child;
        return;
    }
    const int k = BlockIndex(block);
    // Only the predecessor has to exist, so a block numbered one past the end of the list still
    // gets the last block as its previous one.
    if (k >= 1 && k - 1 < static_cast<int>(_blockList.size())) _prevBlock = _blockList[k - 1];
}

void GameController::SetBlockItemType() {
    if (SceneObject* curr = _currBlock.Get())
        if (Block* b = curr->GetComponent<Block>()) b->SetBlockItem(BLOCK_ITEM::None);
}

void GameController::SetBlockType() {
    if (SceneObject* curr = _currBlock.Get())
        if (Block* b = curr->GetComponent<Block>()) b->SetBlockType(BLOCK_TYPE::NormalBlock);
}

Vec3 GameController::GetCenterBetweenBlock() const {
    const SceneObject* curr = _currBlock.Get();
    const SceneObject* next = _nextBlock.Get();
    // MoveCenterObject adds 10 to the height, so taking 10 off here puts the centre object back
    // exactly at its start when there is no block to follow.
    if (!curr && !next) return _centerObjectStartingPosition - Vec3(0, 10, 0);
    if (!curr) return next->GetTransform().Position();
    if (!next) return curr->GetTransform().Position();
    return (curr->GetTransform().Position() + next->GetTransform().Position()) * 0.5f;
}

void GameController::MoveCenterObject() {
    if (SceneObject* centre = _centerObject.Get())
        centre->GetTransform().SetPosition(GetCenterBetweenBlock() + Vec3(0, 10, 0));
}

void GameController::SetDirectionGuide(bool direction) {
    SceneObject* guide = _directionGuide.Get();
    if (!guide) return;
    // The chapter's end hides the guide; the next chapter's first turn brings it back.
    if (!guide->ActiveSelf()) guide->SetActive(true);
    if (SceneObject* curr = GetCurrentBlock())
        guide->GetTransform().SetPosition(curr->GetTransform().Position());
    // One arrow shows at a time: true lights Left, false lights Right.
    if (SceneObject* left = guide->Find("Fx_Direction_Guide_Set/Left")) left->SetActive(direction);
    if (SceneObject* right = guide->Find("Fx_Direction_Guide_Set/Right")) right->SetActive(!direction);
}

// ---- Generation ----

int GameController::GetRandom(int min, int max) {
    // A range of one value (or none) cannot avoid a repeat; redrawing would never end.
    if (max - min < 2) {
        lastNumber = min;
        return min;
    }
    int value = engine::Random::Range(min, max);
    while (value == lastNumber) value = engine::Random::Range(min, max);
    // One memory serves all draws, whether turn, distance or template, so a distance equal to the
    // turn number drawn just before it is redrawn too.
    lastNumber = value;
    return value;
}

Vec3 GameController::SetBlockPosition(SceneObject* created, SceneObject* reference, int index) {
    const ProgressFacts facts = ProgressFacts::Read();
    // The order of draws shapes the course a seed gives: MakeBlock draws the template first, then
    // come the turn and the distance here. An empty distance range makes no draw at all and counts
    // as 0.
    const int turnRoll = GetRandom(ChainRules::kTurnRange.min, ChainRules::kTurnRange.max);
    const DrawRange distance = ChainRules::DistanceRange(_currentChapter, facts);
    const int a = distance.max > distance.min ? GetRandom(distance.min, distance.max) : 0;

    Block* block = created ? created->GetComponent<Block>() : nullptr;
    const BLOCK_TYPE type = block ? block->GetBlockType() : BLOCK_TYPE::NormalBlock;
    const float gap = ChainRules::Gap(type, a);
    const Vec3 refPosition = reference ? reference->GetTransform().Position() : Vec3(0);

    // The new position depends on the sizes of both blocks as well as on the gap. Without a
    // reference the block is placed from the origin, as if next to something of no size.
    const Placement place = ChainRules::Place(refPosition, BlockSize(reference), BlockSize(created), gap,
                                              index, turnRoll, directionX, directionZ);
    _blockDirection = place.direction;
    if (block) {
        block->SetBlockDirection(place.direction);
        // The first block records the fixed first gap instead of the one worked out from its type
        // and the distance draw.
        block->SetGap(index == 0 ? ChainRules::kFirstBlockGap : gap);
    }
    return place.position;
}

SceneObject* GameController::MakeBlock(CHAPTER chapter, const ProgressFacts& facts, ChainPart part,
                                       SceneObject* reference, int index) {
    const auto* templates = Templates(chapter);
    if (!templates || templates->empty()) {
        engine::Log::Error("GameController: chapter " + std::to_string(static_cast<int>(chapter)) +
                           " has no block templates");
        return nullptr;
    }
    const int n = static_cast<int>(templates->size());
    const DrawRange range = ChainRules::TemplateRange(chapter, facts, n, part);
    const engine::Prefab& prefab = (*templates)[GetRandom(range.min, range.max)];

    SceneObject* created = engine::Instantiate(prefab, _blockParent.Get());
    if (!created) return nullptr;
    // This number is what BlockIndex reads later. Callers pass the current length of the list as
    // the index, so the push below puts the block at the position its name gives.
    created->SetName(std::to_string(index));
    created->GetTransform().SetRotation(engine::IdentityQuat());
    if (Block* b = created->GetComponent<Block>()) b->SetTemplatePath(prefab.path);
    // The block has to exist under its parent before it can be placed, because its size is
    // measured from its own volume and world scale.
    created->GetTransform().SetPosition(SetBlockPosition(created, reference, index));
    _blockList.push_back(created);
    _createdBlockCount += 1;
    return created;
}

void GameController::DestroyChain() {
    // Some entries may be gone already, since DeletedNextBlocks destroys blocks without taking
    // them off the list.
    for (ObjectRef& block : _blockList)
        if (block) engine::Destroy(block.Get());
    _blockList.clear();
}

void GameController::GenerateInitialBlock(CHAPTER chapter) {
    _createdBlockCount = 0;
    // The old chain goes before the chapter is checked, so a chapter without templates ends with
    // an empty chain and not with the previous one.
    DestroyChain();
    if (!Templates(chapter)) {
        engine::Log::Error("GameController: no chain for chapter " +
                           std::to_string(static_cast<int>(chapter)));
        return;
    }
    const ProgressFacts facts = ProgressFacts::Read();
    const int c = static_cast<int>(chapter);
    // Once the hero's difficulty level is above 0, the chapter's start group is looked for one
    // place further on. If it is missing, entry 0 is used so that the chain still has something to
    // begin from.
    SceneObject* start = StartEntry(GetLoopCounter() > 0 ? c + 1 : c);
    if (!start) {
        engine::Log::Error("GameController: no start platform for chapter " + std::to_string(c));
        start = StartEntry(0);
    }
    _blockList.reserve(Constants::_iBlockCount);
    for (int i = 0; i < Constants::_iBlockCount; ++i) {
        SceneObject* reference = i == 0 ? start : _blockList.back().Get();
        SceneObject* made = MakeBlock(chapter, facts, ChainPart::Initial, reference, i);
        if (!made) return;
        // The first block becomes the next one as soon as it exists, even if making a later block
        // fails and leaves the chain short.
        if (i == 0) _nextBlock = made;
    }
}

void GameController::GenerateBlock(CHAPTER chapter, int count) {
    if (count > 0 && Templates(chapter)) {
        const ProgressFacts facts = ProgressFacts::Read();
        for (int i = 0; i < count; ++i) {
            // Numbering goes on from the end of the list: with 10 blocks the new one becomes "10"
            // and is placed from block "9". An empty chain starts from the chapter's entry in
            // _startBlocks instead.
            const int index = static_cast<int>(_blockList.size());
            SceneObject* reference =
                _blockList.empty() ? StartEntry(static_cast<int>(chapter)) : _blockList.back().Get();
            if (!MakeBlock(chapter, facts, ChainPart::Extension, reference, index)) break;
        }
    }
    const int length = static_cast<int>(_blockList.size());
    // At length 16 block 2 is hidden, at 17 block 3. The block is switched off and not removed,
    // because removing it would shift the indices that the names stand for.
    if (length >= kHideFrom)
        if (SceneObject* behind = _blockList[length - kHideBehind].Get()) behind->SetActive(false);
}

void GameController::ChangeTypeNextBlocks() {
    // On a start platform this gives -1, so the whole chain is covered; otherwise blocks up to and
    // including the current one keep their type.
    const int k = BlockIndex(_currBlock.Get());
    for (int i = 0; i < static_cast<int>(_blockList.size()); ++i) {
        if (i <= k) continue;
        if (SceneObject* o = _blockList[i].Get())
            if (Block* b = o->GetComponent<Block>())
                if (b->GetBlockType() == BLOCK_TYPE::BossBlock) b->SetBlockType(BLOCK_TYPE::NormalBlock);
    }
}

void GameController::ResetBlocks() {
    _createdBlockCount = 0;
    // Routines are stopped first, so that none of them wakes later and acts on the new course. The
    // start list is cut back before the new chain is laid, because the chain takes its start
    // platform from that list.
    StopChapterRoutines();
    DestroyChain();
    DeleteBossList();
    DeleteStartBlockList();
    GenerateInitialBlock(CHAPTER::Chapter1);
    SceneObject* group = StartEntry(0);
    SceneObject* child = group ? group->Find(kStartChild) : nullptr;
    _prevBlock = child;
    _currBlock = child;
    SetDirectionGuide(false);
    if (SceneObject* centre = _centerObject.Get())
        centre->GetTransform().SetPosition(_centerObjectStartingPosition);
    // The camera's own record of where it started is the one truth.
    if (SceneObject* camera = _mainCamera.Get())
        if (const CameraFollow* follow = camera->GetComponent<CameraFollow>())
            camera->GetTransform().SetPosition(follow->GetCameraStartingPosition());
}

void GameController::FireIdle(SceneObject* block) const {
    if (!block) return;
    if (auto* animator = block->GetComponent<engine::Animator>()) animator->SetTrigger(_blockIdle);
}

void GameController::ResetBlockAnimator() {
    SceneObject* curr = _currBlock.Get();
    // A connecting platform shares its name with ordinary start platforms, so the block type
    // decides which animator is reset besides the current block's: the start group itself for a
    // connecting platform, the platform inside the group otherwise.
    if (NamedStartBlock(curr)) {
        const int c = static_cast<int>(_currentChapter);
        const Block* b = curr->GetComponent<Block>();
        if (b && b->GetBlockType() == BLOCK_TYPE::ConnectBlock) {
            FireIdle(StartEntry(GetLoopCounter() > 0 ? c + 1 : c));
        } else if (SceneObject* group = StartEntry(c)) {
            FireIdle(group->Find(kStartChild));
        }
    }
    FireIdle(curr);
}

void GameController::SetChapter(CHAPTER chapter) {
    if (FloorTileManager* floor = FloorTileManager::_sharedInstance) {
        floor->SetTexture(chapter);
        floor->SetMaterialReserveFloors(chapter);
    }
    _currentChapter = chapter;
    struct Ground {
        bool water, deathLine, ground;
        float backgroundZ;
    };
    Ground g{};
    switch (chapter) {
        case CHAPTER::Chapter1:
            g = {true, true, false, -6.0f};
            break;
        case CHAPTER::Chapter2:
            g = {false, false, true, -140.0f};
            break;
        case CHAPTER::Chapter3:
            g = {false, false, true, -285.0f};
            break;
        // Chapters beyond the third stop here: the floor look and the chapter number are already
        // set, while the sky, the light and the volumes stay as the chapter before left them.
        default:
            return;
    }
    ApplyLook(chapter);
    // The look has been applied by now, so a scene without a centre object still changes its
    // colours and skips only the volumes and the background.
    SceneObject* centre = _centerObject.Get();
    if (!centre) return;
    auto setVolume = [&](const char* name, bool on) {
        if (SceneObject* o = centre->Find(name))
            if (auto* v = o->GetComponent<engine::BoxVolume>()) v->SetEnabled(on);
    };
    setVolume("Water", g.water);
    setVolume("DeathLine", g.deathLine);
    setVolume("Ground", g.ground);
    if (SceneObject* background = centre->Find("Background")) {
        Vec3 p = background->GetTransform().LocalPosition();
        p.z = g.backgroundZ;
        background->GetTransform().SetLocalPosition(p);
    }
}

void GameController::ApplyLook(CHAPTER chapter) {
    const int c = static_cast<int>(chapter);
    if (c < 0 || c >= static_cast<int>(_looks.size())) return;
    const ChapterLook& look = _looks[static_cast<size_t>(c)];
    if (SceneObject* camera = _mainCamera.Get())
        if (auto* cam = camera->GetComponent<engine::Camera>()) cam->SetClearColor(look.sky);
    // Fog takes the sky's colour so that distant blocks fade into the cleared background instead
    // of standing out against it.
    engine::RenderSettings::SetFogColor(look.sky);
    engine::RenderSettings::SetAmbientLight(look.ambient);
    if (SceneObject* sun = _sun.Get())
        if (auto* light = sun->GetComponent<engine::Light>()) {
            light->SetColor(look.sun);
            light->SetIntensity(look.sunIntensity);
        }
}

// ---- Start platforms ----

void GameController::CreateStartBlock(CHAPTER chapter) {
    const int n = static_cast<int>(chapter) + 1;
    const std::string path = std::string("Prefabs/StartBlock") + std::to_string(n);
    const engine::Prefab* prefab = engine::Prefabs::Find(path);
    // The new group is placed from the prison block, which SetBoss brings in through a routine;
    // before that routine has run there is nothing to measure from and no group is made.
    SceneObject* prison = GetPrisonBlock(chapter);
    if (!prefab || !prison) {
        engine::Log::Error("GameController: no start platform \"" + path +
                           "\" or no prison block to place it by");
        return;
    }
    const Vec3 at = prison->GetTransform().Position() + Vec3(0, 0, kNewStartAhead);
    SceneObject* group = engine::Instantiate(*prefab, at, engine::IdentityQuat(), _blockParent.Get());
    if (!group) return;
    // GetCurrentBlock recognises the group by this name once the chapter with the same number is
    // running.
    group->SetName(kStartGroupPrefix + std::to_string(n));
    // Platforms are found by their position in this list, so the order in which they are added
    // matters.
    _startBlocks.push_back(group);
}

void GameController::CreateStartBlockWithoutEffect(CHAPTER chapter) {
    int m = static_cast<int>(chapter) + 1;
    if (chapter == CHAPTER::Chapter3) {
        // The list is cut back to StartBlock0, so the platform added below becomes entry 1, which
        // is where SetNextBlock looks for it in the third chapter.
        DeleteStartBlockList();
        m = 0;
    } else if (chapter == CHAPTER::Chapter4) {
        m = 3;
    }
    const std::string path = "Prefabs/StartBlock" + std::to_string(m) + "_" + std::to_string(m);
    const engine::Prefab* prefab = engine::Prefabs::Find(path);
    if (!prefab || _blockList.empty() || !_blockList.back()) {
        engine::Log::Error("GameController: no connecting platform \"" + path +
                           "\" or no chain to end with it");
        return;
    }
    const Vec3 at = _blockList.back()->GetTransform().Position() + Vec3(0, 0, kConnectAhead);
    SceneObject* platform = engine::Instantiate(*prefab, at, engine::IdentityQuat(), _blockParent.Get());
    if (!platform) return;
    // The type is what tells this platform from an ordinary start platform, since both carry the
    // same name; ResetBlockAnimator depends on it.
    if (Block* b = platform->GetComponent<Block>()) b->SetBlockType(BLOCK_TYPE::ConnectBlock);
    platform->SetName(kStartChild);
    _startBlocks.push_back(platform);
}

void GameController::DeleteStartBlockList() {
    // Runs backwards because erasing moves the later entries down. Refs whose object is already
    // gone are dropped as well, which leaves StartBlock0 at the front.
    for (int i = static_cast<int>(_startBlocks.size()) - 1; i >= 0; --i) {
        SceneObject* o = _startBlocks[static_cast<size_t>(i)].Get();
        if (o && o->Name() == "StartBlock0") continue;
        if (o) engine::Destroy(o);
        _startBlocks.erase(_startBlocks.begin() + i);
    }
}

engine::Routine GameController::DeletedNextBlocks() {
    if (SceneObject* guide = _directionGuide.Get(); guide && guide->ActiveSelf()) guide->SetActive(false);
    const int k = BlockIndex(_currBlock.Get());
    // Indices, not references: the list stays as it is until the next chain clears it.
    for (int i = k + 1; i < static_cast<int>(_blockList.size()); ++i) {
        co_await engine::Wait(0.1);
        // The list may have been cleared during the wait, so the bound is checked again before the
        // index is used. The entry stays in the list, which keeps the other indices unchanged.
        if (i < static_cast<int>(_blockList.size()))
            if (SceneObject* block = _blockList[static_cast<size_t>(i)].Get()) engine::Destroy(block);
    }
}

void GameController::StartChapterRoutine(engine::Routine routine) {
    const uint64_t id = StartRoutine(std::move(routine));
    // At eight kept ids the oldest makes room, whether its routine has ended or not, so a restart
    // can stop only the latest eight.
    if (_chapterRoutines.size() >= kKeptChapterRoutines) _chapterRoutines.erase(_chapterRoutines.begin());
    _chapterRoutines.push_back(id);
}

void GameController::StopChapterRoutines() {
    for (uint64_t id : _chapterRoutines) StopRoutine(id);
    _chapterRoutines.clear();
    // A restart in the middle of a chapter's start leaves no boss figure behind.
    while (SceneObject* figure = engine::FindObject("TemporaryBoss")) {
        // The new name makes sure the next search cannot find the same figure again, even if a
        // destroyed object can still be found for a while; otherwise this loop might not end.
        figure->SetName("TemporaryBoss (gone)");
        engine::Destroy(figure);
    }
}

// ---- The next chapter's boss ----

engine::Routine GameController::CreateBoss(SceneObject*, Vec3 position, ObjectRef pipwen) {
    // The figure belongs to the chapter after the current one. Entry 0 is the opening's figure, so
    // the first chapter's end takes entry 1.
    const int slot = static_cast<int>(_currentChapter) + 1;
    if (slot < 0 || slot >= static_cast<int>(_testBoss.size())) {
        engine::Log::Error("GameController: no boss figure to take the princess after chapter " +
                           std::to_string(slot));
        co_return;
    }
    ObjectRef figure = engine::Instantiate(_testBoss[static_cast<size_t>(slot)],
                                           Vec3(position.x, kDropHeight, position.z + 1.5f),
                                           engine::IdentityQuat(), nullptr);
    if (!figure) co_return;
    figure->SetName("TemporaryBoss");
    if (AudioManager* audio = Audio(); HasTrack(audio, kOpeningTrack)) audio->PlayBGM(kOpeningTrack, 1);
    engine::Tweens()
        .MoveAxis(figure.Get(), 1, kStandHeight, engine::TweenManager::kDefaultDuration)
        .SetEase(engine::Ease::InOutExpo);
    co_await engine::Wait(2);
    // A restart during the wait may have destroyed the figure, so it is checked after each wait
    // before it is touched.
    if (!figure) co_return;
    if (SceneObject* princess = pipwen.Get())
        engine::Tweens()
            .Move(figure.Get(), princess->GetTransform().Position() + Vec3(0.5f, 0, 0.7f), 1)
            .SetEase(engine::Ease::Linear);
    // As long as the move itself, so the princess disappears when the figure reaches her.
    co_await engine::Wait(1);
    if (!figure) co_return;
    if (SceneObject* princess = pipwen.Get()) engine::Destroy(princess);
    SetShown(figure->Find("BossMesh"), false);
    SetShown(figure->Find("Boss"), true);
    if (HeroFacts* hero = HeroFacts::_current) hero->SetChapter();
}

engine::Routine GameController::CreateOpeningBoss(Vec3 position) {
    if (_testBoss.empty()) {
        engine::Log::Error("GameController: no boss figure for the opening");
        co_return;
    }
    // Unlike CreateBoss, this figure starts at standing height and does not drop. If it cannot be
    // made, the routine still goes on to hero->SetChapter, so play is not held up.
    SceneObject* figure = engine::Instantiate(_testBoss[0], Vec3(position.x, kStandHeight, position.z),
                                              engine::IdentityQuat(), nullptr);
    if (figure) {
        figure->SetName("TemporaryBoss");
        SetShown(figure->Find("BossMesh"), false);
        SetShown(figure->Find("Boss"), true);
    }
    co_await engine::Wait(1);
    if (HeroFacts* hero = HeroFacts::_current) hero->SetChapter();
}

// ---- The opening ----

void GameController::LogOpening(const char* action) const {
    if (!RunLog::Active()) return;
    nlohmann::json e;
    e["type"] = "opening";
    e["action"] = action;
    e["page"] = _openingPage;
    RunLog::Record(std::move(e));
}

void GameController::ShowGameView(bool shown) {
    SetShown(_mainCamera.Get(), shown);
    if (GameSceneUIController* ui = GameSceneUIController::_sharedInstance) ui->SetOffCoinAnchor(shown);
}

void GameController::SetOpeningButton(bool interactable) {
    if (SceneObject* o = _openingButton.Get())
        if (auto* button = o->GetComponent<engine::Button>()) button->SetInteractable(interactable);
}

// False covers a page out of range, a missing graphic or player, and an animation the player
// refuses; PageRoutine ends on any of them.
bool GameController::PlayPage(int page) {
    if (page < 0 || page >= static_cast<int>(_pages.size())) return false;
    SceneObject* graphic = _openingGraphic.Get();
    auto* player = graphic ? graphic->GetComponent<engine::PagePlayer>() : nullptr;
    return player && player->SetAnimation(_pages[static_cast<size_t>(page)], false);
}

void GameController::StartOpening() {
    _isOpeningScenePlaying = true;
    _openingPage = 0;
    _openingFinished = false;
    ShowGameView(false);
    // The button stays locked until the first page has played, so a click cannot start the second
    // page over it.
    SetOpeningButton(false);
    if (SceneObject* o = _openingButton.Get())
        if (auto* button = o->GetComponent<engine::Button>())
            button->OnClick().AddListener(this, [this] { OnOpeningButton(); });
    if (SceneObject* o = _skipButton.Get()) {
        o->SetActive(false);
        if (auto* button = o->GetComponent<engine::Button>())
            button->OnClick().AddListener(this, [this] { OnSkipButton(); });
    }
    SetShown(_buttonAni.Get(), false);
    StartRoutine(SkipRoutine());
    StartRoutine(FirstPage());
    if (AudioManager* audio = Audio(); HasTrack(audio, kNextChapterTrack))
        audio->PlayBgmWithFadeIn(kNextChapterTrack, 1);
    LogOpening("shown");
}

engine::Routine GameController::FirstPage() {
    co_await engine::Wait(0);
    SetShown(_openingScene.Get(), true);
    if (!PlayPage(0)) engine::Log::Error("GameController: the opening has no first page");
    SceneObject* graphic = _openingGraphic.Get();
    const auto* player = graphic ? graphic->GetComponent<engine::PagePlayer>() : nullptr;
    co_await engine::Wait((player ? player->Duration() : 0) * kPageWaitFactor);
    // A skip during the wait has already closed the opening; going on would bring its button back
    // over the game.
    if (_openingFinished) co_return;
    SetShown(_buttonAni.Get(), true);
    SetOpeningButton(true);
}

void GameController::OnOpeningButton() {
    // A click may still arrive after the opening has ended, and counting it would start another
    // page.
    if (!_isOpeningScenePlaying || _openingFinished) return;
    _openingPage += 1;
    StartRoutine(PageRoutine(_openingPage));
}

engine::Routine GameController::PageRoutine(int page) {
    SetShown(_buttonAni.Get(), false);
    SetOpeningButton(false);
    // The game camera was switched off for the first page; from the second page on it runs again
    // behind the story.
    ShowGameView(true);
    if (page < 1 || page > 3 || !PlayPage(page)) co_return;
    LogOpening("page");
    SceneObject* graphic = _openingGraphic.Get();
    const auto* player = graphic ? graphic->GetComponent<engine::PagePlayer>() : nullptr;
    co_await engine::Wait((player ? player->Duration() : 0) * kPageWaitFactor);
    if (_openingFinished) co_return;
    // Pages 1 and 2 unlock the button for the next click, while page 3 ends the opening by itself.
    if (page < 3) {
        SetShown(_buttonAni.Get(), true);
        SetOpeningButton(true);
    } else {
        FinishOpening(true);
    }
}

engine::Routine GameController::SkipRoutine() {
    co_await engine::Wait(kSkipDelay);
    if (_isOpeningScenePlaying && !_openingFinished) SetShown(_skipButton.Get(), true);
}

void GameController::OnSkipButton() {
    if (!_isOpeningScenePlaying || _openingFinished) return;
    SetShown(_openingScene.Get(), false);
    SetShown(_buttonAni.Get(), false);
    SetOpeningButton(false);
    // A skip on the first page comes before PageRoutine has switched the game camera back on, so
    // it has to be done here too.
    ShowGameView(true);
    FinishOpening(false);
}

void GameController::FinishOpening(bool pagePath) {
    // Set first, because the page and skip routines still waiting read it when they wake and then
    // leave the screen alone.
    _openingFinished = true;
    if (pagePath) {
        SetShown(_buttonAni.Get(), true);
        SetShown(_openingScene.Get(), false);
    }
    SetShown(_skipButton.Get(), false);
    _isOpeningScenePlaying = false;
    LogOpening(pagePath ? "finished" : "skipped");
    if (HeroFacts* hero = HeroFacts::_current)
        hero->CreateSelectedHero(static_cast<int>(GameData::PlayerStat()._currentCostume));
    SceneObject* start = GetStartBlock();
    // Started as a chapter routine, so a restart can stop it and remove its figure.
    StartChapterRoutine(CreateOpeningBoss(start ? start->GetTransform().Position() : Vec3(0)));
    SetChapter(CHAPTER::Chapter1);
}

void GameController::PauseOpeningScene() {
    SceneObject* graphic = _openingGraphic.Get();
    auto* player = graphic ? graphic->GetComponent<engine::PagePlayer>() : nullptr;
    if (!player) return;
    // Time is frozen before the position is read, so the saved value is where the page really
    // stands; ResumeOpeningScene goes back to it.
    player->SetTimeScale(0);
    _savedTrackTime = player->TrackTime();
}

void GameController::ResumeOpeningScene() {
    SceneObject* graphic = _openingGraphic.Get();
    auto* player = graphic ? graphic->GetComponent<engine::PagePlayer>() : nullptr;
    if (!player) return;
    player->SetTimeScale(1);
    player->SetTrackTime(_savedTrackTime);
}

// ---- Bosses and prison blocks ----

int GameController::ChapterSlot(CHAPTER chapter) {
    const int c = static_cast<int>(chapter);
    // Four slots are kept per table of bosses and prisons; -1 stands for a chapter without one,
    // and callers must test for it before using it as an index.
    return c >= 0 && c < 4 ? c : -1;
}

void GameController::SetBoss(CHAPTER chapter, SceneObject* nextBlock) {
    const int c = ChapterSlot(chapter);
    if (c < 0 || c >= static_cast<int>(_boss.size()) || !nextBlock) {
        engine::Log::Error("GameController: no boss for chapter " +
                           std::to_string(static_cast<int>(chapter)));
        return;
    }
    const Block* b = nextBlock->GetComponent<Block>();
    const bool direction = b && b->GetBlockDirection();
    const Vec3 at = nextBlock->GetTransform().Position();
    SceneObject* boss = engine::Instantiate(_boss[static_cast<size_t>(c)], Vec3(at.x, 25.0f, at.z),
                                            engine::EulerToQuat({0, direction ? 270.0f : 0.0f, 0}), nullptr);
    if (!boss) return;
    boss->SetName("Boss");
    engine::Tweens().MoveAxis(boss, 1, 3.0f, 0.5f).SetEase(engine::Ease::Linear);
    // This boss itself, not whichever creature was made last: block monsters are made all the time.
    if (auto* monster = boss->GetComponent<MonsterController>())
        monster->StartRoutine(monster->PlayLandingEffect(0.8f));
    if (AudioManager* audio = AudioManager::GetSharedInstance())
        audio->PlaySimpleSound("Sounds/SFX/sfx_boss_jump", 1, false);
    // The boss is held twice: the list lets DeleteBossList destroy all of them, and the slot lets
    // GetBoss find the chapter's latest one.
    _bossList.push_back(boss);
    _chapterBoss[static_cast<size_t>(c)] = boss;
    StartRoutine(SetPrisionBlock(nextBlock));
}

engine::Routine GameController::SetPrisionBlock(ObjectRef nextBlock) {
    co_await engine::Wait(0);
    // Read after the wait, so the prison follows the chapter running at that moment and not the
    // one SetBoss was called with.
    const int c = ChapterSlot(_currentChapter);
    if (c < 0 || c >= static_cast<int>(_prisons.size())) {
        engine::Log::Error("GameController: no prison block for chapter " + std::to_string(c));
        co_return;
    }
    SceneObject* prison = engine::Instantiate(_prisons[static_cast<size_t>(c)], nullptr);
    if (!prison) co_return;
    prison->SetName("prison");
    if (SceneObject* helper = prison->Find("helper")) helper->SetActive(false);
    const PlayerStatistics& record = GameData::PlayerStat();
    // A prison of a cleared chapter is hidden but still placed and stored, so CreateStartBlock can
    // measure from it as usual.
    const bool cleared =
        (c == 0 && record._isCH1Clear) || (c == 1 && record._isCH2Clear) || (c == 2 && record._isCH3Clear);
    // A replayed chapter shows no princess.
    if (cleared) prison->SetActive(false);
    const Block* b = nextBlock ? nextBlock->GetComponent<Block>() : nullptr;
    RotatePrisionBlock(prison, b && b->GetBlockDirection());
    if (SceneObject* next = _nextBlock.Get()) {
        const Vec3 n = next->GetTransform().Position();
        const engine::Camera* camera = _mainCamera ? _mainCamera->GetComponent<engine::Camera>() : nullptr;
        // The half of the screen in which the next block appears decides the side. For a block at
        // (10, 3, 20), the right half puts the prison at (6.5, 3, 16.5), the left half at (6.5, 3,
        // 23.5). Without a camera x is 0, which counts as left.
        const float x = camera ? camera->WorldToScreenPoint(n).x : 0;
        _prisionLeft = x > static_cast<float>(engine::Screen::Width() / 2);
        prison->GetTransform().SetPosition(_prisionLeft ? Vec3(n.x - 3.5f, n.y, n.z - 3.5f)
                                                        : Vec3(n.x - 3.5f, n.y, n.z + 3.5f));
    }
    _prisonBlocks.push_back(prison);
    _chapterPrison[static_cast<size_t>(c)] = prison;
}

SceneObject* GameController::GetBoss(CHAPTER chapter) const {
    const int c = ChapterSlot(chapter);
    return c < 0 ? nullptr : _chapterBoss[static_cast<size_t>(c)].Get();
}

SceneObject* GameController::GetPrisonBlock(CHAPTER chapter) const {
    const int c = ChapterSlot(chapter);
    return c < 0 ? nullptr : _chapterPrison[static_cast<size_t>(c)].Get();
}

void GameController::RotatePrisionBlock(SceneObject* prison, bool direction) {
    if (prison) prison->GetTransform().SetEulerAngles({0, direction ? 270.0f : 0.0f, 0});
}

void GameController::KeepBlocksAhead(int ahead) {
    const int k = BlockIndex(_currBlock.Get());
    // On block 7 with 5 wanted ahead and a list of 10, this gives 7 + 5 + 1 - 10 = 3, and the
    // chain then reaches block 12. A start platform counts as block 0.
    const int need = std::max(k, 0) + ahead + 1 - static_cast<int>(_blockList.size());
    if (need > 0) GenerateBlock(_currentChapter, need);
}

SceneObject* GameController::GetNextPrisonBossPosition(bool attacked, int step) {
    const int k = std::max(BlockIndex(_currBlock.Get()), 0);
    // On block 5, not attacked and with step 1, the boss goes to block 5 + 4 - 1 = 8; attacked, to
    // block 7.
    const int index = k + (attacked ? 3 : 4) - step;
    // The chain is extended just far enough for this index to be its last block. The test after it
    // catches an extension that failed and a step so large that the index is negative.
    if (index >= static_cast<int>(_blockList.size())) KeepBlocksAhead(index - k);
    if (index < 0 || index >= static_cast<int>(_blockList.size())) {
        engine::Log::Warning("GameController: the boss's next block " + std::to_string(index) +
                             " is outside the chain; it stays at the end");
        return _blockList.empty() ? nullptr : _blockList.back().Get();
    }
    return _blockList[static_cast<size_t>(index)].Get();
}

void GameController::DeleteBossList() {
    for (ObjectRef& o : _bossList)
        if (o) engine::Destroy(o.Get());
    for (ObjectRef& o : _prisonBlocks)
        if (o) engine::Destroy(o.Get());
    _bossList.clear();
    _prisonBlocks.clear();
    // The slots are emptied with the lists, so GetBoss and GetPrisonBlock answer nullptr until the
    // next boss is set.
    _chapterBoss = {};
    _chapterPrison = {};
}

void GameController::Describe(nlohmann::json& out) const {
    // A ref whose object is gone is written as an empty name, so the report can be made at any
    // moment, even in the middle of a reset.
    auto name = [](const ObjectRef& r) { return r ? r->Name() : std::string(); };
    out["chapter"] = static_cast<int>(_currentChapter);
    out["blocks"] = _blockList.size();
    out["createdBlockCount"] = _createdBlockCount;
    out["templates"] = {_chapter1Blocks.size(), _chapter2Blocks.size(), _chapter3Blocks.size()};
    out["prevBlock"] = name(_prevBlock);
    out["currBlock"] = name(_currBlock);
    out["nextBlock"] = name(_nextBlock);
    out["startBlocks"] = _startBlocks.size();
    out["directionX"] = directionX;
    out["directionZ"] = directionZ;
    out["lastNumber"] = lastNumber;
    out["bosses"] = _bossList.size();
    out["prisonBlocks"] = _prisonBlocks.size();
}

}  // namespace brisvane
