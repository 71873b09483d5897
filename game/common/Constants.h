#pragma once
// The game's fixed values: launch physics, level and boss sizes, bonus goals, prices and rewards, storage
// names, preference keys, and the identifiers configured for the game's store and game-service accounts.

#include <array>
#include <string>
#include <string_view>

namespace brisvane {

// A text that belongs to the game's accounts rather than its code, read from the settings asset
// "Settings/identifiers" (a JSON object keyed by field name) on first use.
class ConfiguredIdentifier {
public:
    // key: the field's name in the settings asset.
    constexpr explicit ConfiguredIdentifier(std::string_view key) : _key(key) {}

    // The configured text; empty, with a warning logged once, when the settings lack it.
    const std::string& Value() const;
    operator const std::string&() const { return Value(); }
    operator std::string_view() const { return Value(); }
    // The field's name in the settings asset.
    std::string_view Key() const { return _key; }

    friend bool operator==(const ConfiguredIdentifier& id, std::string_view text) {
        return id.Value() == text;
    }

private:
    std::string_view _key;
};

// Holder of the fixed values (never instantiated); fields keep their leading underscore where they have one.
struct Constants {
    Constants() = delete;

    // ---- Launch physics ----
    // Launch power added per physics step while the finger is held.
    static constexpr float _powerUpValue = 0.1f;
    // Upper bound of the charged power.
    static constexpr float _maxPowerValue = 25.0f;
    // Vertical gravity of launches, units per second squared.
    static constexpr float _gravity = -22.0f;
    // Vertical launch speed of a normal jump.
    static constexpr float _fixedYValue = 15.0f;

    // ---- Level and bosses ----
    // Blocks generated when a chapter's chain is (re)built.
    static constexpr int _iBlockCount = 7;
    // Gap between the facing edges of consecutive blocks by distance roll. Stored exactly so: 15 and 16 both
    // hold 9, 17 holds 5, 18 and 19 both hold 10.
    static constexpr std::array<float, 30> _blockDistances = {
        1.5f, 2.0f, 2.5f, 3.0f,  3.5f,  4.0f,  4.5f,  5.0f,  5.5f,  6.0f,  6.5f,  7.0f,  7.5f,  8.0f,  8.5f,
        9.0f, 9.0f, 5.0f, 10.0f, 10.0f, 10.5f, 11.0f, 11.5f, 12.0f, 12.5f, 13.0f, 13.5f, 14.0f, 14.5f, 15.0f,
    };
    // Created-block count of the boss block per chapter while that chapter was never cleared.
    static constexpr std::array<int, 3> _bossBlockCount = {25, 30, 45};
    // Strikes a boss takes: by chapter at difficulty 0 or less, entry 3 above it.
    static constexpr std::array<int, 4> _bossHealth = {3, 4, 5, 6};
    // Costume values whose hero plays its idle effect while standing (entries above 32 match no costume).
    static constexpr std::array<int, 25> _idleEffectHeroNumber = {
        2, 3, 4, 6, 7, 10, 12, 15, 17, 18, 20, 22, 23, 25, 27, 29, 32, 35, 36, 37, 42, 43, 48, 50, 51};
    // Bonus score needed to open the bonus stage at bonus level 0 to 5.
    static constexpr std::array<int, 6> _bonusStage = {70, 140, 210, 280, 350, 500};

    // ---- Economy ----
    // Coins paid for one costume draw.
    static constexpr int COSTUME_GACHA_PRICE = 200;
    // Coins paid back when a draw yields a costume already owned.
    static constexpr int COSTUME_OVERLAP_REWARD = 20;
    // Per-cent weights of the grades in a draw.
    static constexpr int NormalCostumeGachaProbability = 75;
    static constexpr int RareCostumeGachaProbability = 22;
    static constexpr int EpicCostumeGachaProbability = 3;
    // Smallest and largest coin reward of the reward popup (both reachable).
    static constexpr int AD_REWARD_MIN = 60;
    static constexpr int AD_REWARD_MAX = 90;

    // ---- Storage names and preference keys ----
    // Name of the cloud saved game on Android and on iOS.
    static constexpr std::string_view AOS_CloudFileName = "BrisvaneData";
    static constexpr std::string_view IOS_CloudFileName = "BrisvaneData";
    // Preference key of the sign-in state and its two values.
    static constexpr std::string_view PlayerPrefLogInKey = "UserLogInOut";
    static constexpr std::string_view PlayerPrefLogInValue = "LogIn";
    static constexpr std::string_view PlayerPrefLogOutValue = "LogOut";
    // Preference keys of the last daily-gift and reward-box claims.
    static constexpr std::string_view PlayerPrefDailyGiftTimeKey = "DailyGiftKey";
    static constexpr std::string_view PlayerPrefAdGiftTimeKey = "AdRewardKey";
    // Preference flags: the achievement was earned on this device.
    static constexpr std::string_view PlayerprefAchievement_FirstTravel = "Achievement_FirstTravel";
    static constexpr std::string_view PlayerprefAchievement_FirstSeed = "Achievement_FirstSeed";
    static constexpr std::string_view PlayerprefAchievement_CoinRoad = "Achievement_CoinRoad";
    static constexpr std::string_view PlayerprefAchievement_CollectMaster = "Achievement_CollectMaster";
    static constexpr std::string_view PlayerprefAchievement_Toad = "Achievement_Toad";
    static constexpr std::string_view PlayerprefAchievement_Beetle = "Achievement_Beetle";
    static constexpr std::string_view PlayerprefAchievement_Spider = "Achievement_Spider";

    // ---- Identifiers configured outside the game ----
    // Game-service identifier of the best-score leaderboard.
    static constexpr ConfiguredIdentifier LeaderboardID{"LeaderboardID"};
    // Game-service identifiers of the seven achievements.
    static constexpr ConfiguredIdentifier Achievement_FirstTravel{"Achievement_FirstTravel"};
    static constexpr ConfiguredIdentifier Achievement_FirstSeed{"Achievement_FirstSeed"};
    static constexpr ConfiguredIdentifier Achievement_CoinRoad{"Achievement_CoinRoad"};
    static constexpr ConfiguredIdentifier Achievement_CollectMaster{"Achievement_CollectMaster"};
    static constexpr ConfiguredIdentifier Achievement_Toad{"Achievement_Toad"};
    static constexpr ConfiguredIdentifier Achievement_Beetle{"Achievement_Beetle"};
    static constexpr ConfiguredIdentifier Achievement_Spider{"Achievement_Spider"};
    // Package identifiers of the two other games whose presence unlocks a costume.
    static constexpr ConfiguredIdentifier TALVORN_BUNDLE_ID{"TALVORN_BUNDLE_ID"};
    static constexpr ConfiguredIdentifier MIRELLE_BUNDLE_ID{"MIRELLE_BUNDLE_ID"};
    // Addresses the menus open: the support mail, the terms-of-service and privacy-policy pages and the
    // game's page in the app store.
    static constexpr ConfiguredIdentifier SupportMailAddress{"SupportMailAddress"};
    static constexpr ConfiguredIdentifier TermsOfServiceURL{"TermsOfServiceURL"};
    static constexpr ConfiguredIdentifier PrivacyPolicyURL{"PrivacyPolicyURL"};
    static constexpr ConfiguredIdentifier StorePageURL{"StorePageURL"};
};

}  // namespace brisvane
