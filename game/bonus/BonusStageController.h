#pragma once
// The timed coin run of the bonus scene: an endless straight road of identical blocks along +Z, each
// with a random coin pattern floating above it; after a short start delay a counter runs down from 10,
// and when it passes 0 the road falls away and, two seconds later, the stage books its coins and the
// bonus level into the player record and goes back to the game scene. Road blocks and coin patterns
// come from pools filled when the stage starts, so the road recycles without making objects.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/routine/Routine.h"

namespace engine {
class NumberLabel;
}

namespace brisvane {

class BonusStageController : public engine::Component {
public:
    // What the bonus scene wires in.
    struct SceneLinks {
        // Road block templates; only the first is used. Its length along Z is kBlockLength.
        std::vector<engine::Prefab> bonusBlock;
        // Coin patterns (coins tagged "coin" with trigger volumes as children of the pattern's root).
        std::vector<engine::Prefab> coinPattern;
        // The block the hero starts on.
        engine::Ref<engine::SceneObject> startBlock;
        // The countdown number; its object is hidden when the road falls.
        engine::Ref<engine::NumberLabel> limitedTimeText;
        // The start-delay text; hidden when play starts.
        engine::Ref<engine::SceneObject> countDownTimeText;
    };

    static constexpr float kFirstBlockZ = 9.0f;
    static constexpr float kBlockLength = 8.9f;
    static constexpr float kSafeZone = 15.0f;
    static constexpr int kAmountTile = 5;
    // Coin patterns float this far above their block.
    static constexpr float kCoinRise = 1.5f;
    static constexpr float kTimeScale = 2.5f;
    static constexpr float kStartDelay = 1.0f;
    static constexpr float kCountdownFrom = 10.0f;
    static constexpr float kCountdownStep = 3.5f;
    // Game seconds from the fall to the record update and the scene change.
    static constexpr float kLeaveDelay = 2.0f;
    // The bonus stage's music track.
    static constexpr int kBonusTrack = 6;

    // The stage of the bonus scene, or nullptr.
    static BonusStageController* _sharedInstance;

    BonusStageController();
    explicit BonusStageController(SceneLinks links);
    ~BonusStageController() override;

    // Makes sure the game manager (and with it the music tracks) exists.
    void Awake() override;
    // Every object of the scene exists: time scale, music, the hero, the pools, the first five blocks,
    // the start delay and the back key.
    void Start() override;
    // Recycles the oldest block once the hero is kSafeZone past it, until time is up.
    void Update() override;
    void OnDestroy() override;
    void Describe(nlohmann::json& out) const override;

    int BonusCoin() const { return _bonusCoin; }
    void SetBonusCoin(int coins) { _bonusCoin = coins; }
    bool GetGameStarted() const { return _gameStarted; }
    bool GetTimesUp() const { return _timesUp; }
    float GetLimitedTime() const { return _limitedTime; }
    float GetSpawnZ() const { return _spawnZ; }

    // The back key's handler: opens the bonus pause screen.
    void Pause();
    // Makes the next road block at _spawnZ with a coin pattern over it; the argument is not used.
    void SpawnBlock(int);
    // Puts a random coin pattern kCoinRise above pos.
    void CreateCoins(const engine::Vec3& pos);
    // Takes the oldest road block and its coin pattern off the road.
    void DeleteBlock();

    engine::Routine StartCountDown();
    engine::Routine PlayingTimeCountDown(float countdownTime);
    engine::Routine StartGameScene();

    // The road blocks, oldest first, and the coin patterns over them in the same order.
    const std::vector<engine::Ref<engine::SceneObject>>& ActiveBlocks() const { return _activeBlocks; }
    const std::vector<engine::Ref<engine::SceneObject>>& CoinPatterns() const { return _cList; }
    // Objects the road has made since the stage started (blocks and coin patterns).
    int CreatedObjects() const { return _created; }
    // The nearest coin still to be taken whose Z lies more than minAhead beyond from.z; false when none.
    bool NextCoinAhead(const engine::Vec3& from, float minAhead, engine::Vec3& out) const;

    // The bonus level stored after a stage played at level: one up below the table's length, else 5.
    static int NextBonusLevel(int level);
    // Whether a hero at heroZ has left the oldest block far enough behind to recycle it.
    static bool ShouldRecycle(float heroZ, float spawnZ);
    // Adds a "bonus" event (with the stage's coins and the stored bonus level) to the run dump.
    static void LogBonus(const char* action);

private:
    engine::SceneObject* TakeBlock();
    engine::SceneObject* TakePattern(int kind);
    engine::SceneObject* Make(const engine::Prefab& prefab);
    void Fall();

    SceneLinks _links;
    engine::Ref<engine::SceneObject> _playerTransform;
    std::vector<engine::Ref<engine::SceneObject>> _activeBlocks;
    std::vector<engine::Ref<engine::SceneObject>> _cList;
    // The template each pattern of _cList came from.
    std::vector<int> _cListKind;
    std::vector<engine::Ref<engine::SceneObject>> _blockPool;
    std::vector<std::vector<engine::Ref<engine::SceneObject>>> _patternPool;
    float _spawnZ = kFirstBlockZ;
    float _blockLength = kBlockLength;
    float _safeZone = kSafeZone;
    int _amountTile = kAmountTile;
    int _bonusCoin = 0;
    float _limitedTime = 15.0f;
    bool _gameStarted = false;
    bool _timesUp = false;
    int _created = 0;
};

}  // namespace brisvane
