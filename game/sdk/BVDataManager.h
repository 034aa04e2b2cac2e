#pragma once
#include <string>
#include <vector>

#include "game/core/ADataManager.h"

namespace game {

/// The SDK's persisted store: launch and race counters, the sound, music and vibration
/// switches, consent, language, A/B sample and ad counters. Keys follow the game's scheme
/// (empty prefix, version 1: "VIBRATION" is stored as VIBRATION1). Some counters report
/// milestones to the attribution service the moment they reach a listed value.
class BVDataManager : public ADataManager {
public:
    static inline const std::string PLAYER_LAUNCH_COUNT = "BV_PLAYER_LAUNCH_COUNT";
    static inline const std::string PLAYER_GAME_COUNT = "BV_PLAYER_GAME_COUNT";
    static inline const std::string ADVERTISING_ID = "ADVERTISING_ID";
    static inline const std::string IOS_CONSENT_SHOWN = "IOS_CONSENT_SHOWN";
    static inline const std::string VIBRATION = "VIBRATION";
    static inline const std::string SOUNDEFFECT = "SOUNDEFFECT";
    static inline const std::string SOUNDMUSIC = "SOUNDMUSIC";
    static inline const std::string AB_PLAYER_SAMPLE = "BV_PLAYER_SAMPLE";
    static inline const std::string LANGUAGE = "LANGUAGE";
    static inline const std::string GDPR_ADS = "GDPR_ADS";
    static inline const std::string GDPR_ANALYTICS = "GDPR_ANALYTICS";
    static inline const std::string GDPR_CHOICE = "GDPR_CHOICE";
    static inline const std::string INTERSTITIALS_NB = "INTERSTITIALS_NB";
    static inline const std::string REWARDEDS_NB = "REWARDEDS_NB";
    static inline const std::string TIMESTAMP = "TIMESTAMP";
    static inline const std::string LEVEL_PLAYED = "LEVEL_PLAYED";
    static inline const std::string LEVEL_WON = "LEVEL_WON";
    static constexpr int DEFAULT_VIBRATION = 1;
    static constexpr int DEFAULT_SOUNDEFFECT = 1;
    static constexpr int DEFAULT_SOUNDMUSIC = 1;

    BVDataManager();

    /// Registers with the SDK root and stamps the first start once per install.
    void Awake() override;

    /// Unix time in whole seconds.
    static int GetTimestamp();
    /// Seconds since the first start.
    int GetDiffTimestamp() const;
    /// Sends value + endString to attribution when `value` is one of `milestones`.
    void CheckMmpEvent(int value, const std::vector<int>& milestones, const std::string& endString);

    int GetPlayerLaunchCount() const { return GetInt(PLAYER_LAUNCH_COUNT); }
    void SetPlayerLaunchCount(int amount) { SetInt(PLAYER_LAUNCH_COUNT, amount); }
    void IncrementPlayerLaunchCount() { SetPlayerLaunchCount(GetPlayerLaunchCount() + 1); }
    int GetPlayerGameCount() const { return GetInt(PLAYER_GAME_COUNT); }
    void SetPlayerGameCount(int amount) { SetInt(PLAYER_GAME_COUNT, amount); }
    void IncrementPlayerGameCount() { SetPlayerGameCount(GetPlayerGameCount() + 1); }

    std::string GetAdvertisingId() const { return GetString(ADVERTISING_ID); }
    void SetAdvertisingId(const std::string& id) { SetString(ADVERTISING_ID, id); }
    bool GetIosConsentFlowShown() const { return GetBool(IOS_CONSENT_SHOWN); }
    void SetIosConsentFlowShown() { SetBool(IOS_CONSENT_SHOWN, true); }

    // Switches: on exactly when the stored integer is 1.
    bool GetVibration() const { return GetInt(VIBRATION, DEFAULT_VIBRATION) == 1; }
    void SetVibration(bool enable) { SetInt(VIBRATION, enable ? 1 : 0); }
    void ToggleVibration() { SetVibration(!GetVibration()); }
    bool GetSoundEffect() const { return GetInt(SOUNDEFFECT, DEFAULT_SOUNDEFFECT) == 1; }
    void SetSoundEffect(bool enable) { SetInt(SOUNDEFFECT, enable ? 1 : 0); }
    void ToggleSoundEffect() { SetSoundEffect(!GetSoundEffect()); }
    bool GetSoundMusic() const { return GetInt(SOUNDMUSIC, DEFAULT_SOUNDMUSIC) == 1; }
    void SetSoundMusic(bool enable) { SetInt(SOUNDMUSIC, enable ? 1 : 0); }
    void ToggleSoundMusic() { SetSoundMusic(!GetSoundMusic()); }

    std::string GetPlayerSample() const { return GetString(AB_PLAYER_SAMPLE); }
    void SetPlayerSample(const std::string& sample) { SetString(AB_PLAYER_SAMPLE, sample); }
    bool HasPlayerSample() const { return HasKey(AB_PLAYER_SAMPLE); }
    void DeletePlayerSample() { DeleteKey(AB_PLAYER_SAMPLE); }

    std::string GetLanguage() const { return GetString(LANGUAGE, "EN"); }
    void SetLanguage(const std::string& lang) { SetString(LANGUAGE, lang); }
    bool HasLanguage() const { return HasKey(LANGUAGE); }

    bool GetGdprAds() const { return GetBool(GDPR_ADS, true); }
    void SetGdprAds(bool consent) { SetBool(GDPR_ADS, consent); }
    bool GetGdprAnalytics() const { return GetBool(GDPR_ANALYTICS, true); }
    void SetGdprAnalytics(bool analytics) { SetBool(GDPR_ANALYTICS, analytics); }
    /// Whether the user has answered the consent panel once.
    bool GetGdprChoiceMade() const { return GetBool(GDPR_CHOICE); }
    void SetGdprChoiceMade() { SetBool(GDPR_CHOICE, true); }

    int GetInterstitialsNb() const { return GetInt(INTERSTITIALS_NB); }
    void IncrementInterstitialsNb();
    int GetRewardedsNb() const { return GetInt(REWARDEDS_NB); }
    void IncrementRewardedsNb();

    int GetLevelPlayed() const { return GetInt(LEVEL_PLAYED); }
    int GetLevelWon() const { return GetInt(LEVEL_WON); }
    /// One more finished race (and one more win when `win`), with their milestones.
    void IncrementLevelPlayed(bool win);

    template <class R>
    static void Reflect(R& r) {
        ADataManager::Reflect(r);
    }

protected:
    std::vector<int> _interstitialsWatchedMilestones;
    std::vector<int> _rewardedsWatchedMilestones;
    std::vector<int> _levelPlayedMilestones;
    std::vector<int> _levelsReachedMilestones;
};

}  // namespace game
