// Profile: the saved state of the local player: settings, play time, purchase totals and
// retention counters, kept per player in the save store, with the switching of players.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "game/data/InputAction.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The process-wide setting variables the profile binds to its properties; the rest of the
// program reads them directly.
struct ProfileSettings {
    std::string playerId;
    std::string analyticsSegment;
    std::string lastValidGameServerPlayerId;
    int32_t handed = 1;
    int32_t musicEnabled = 1;
    int32_t soundEnabled = 1;
    float musicVolume = 1.0f;
    float soundVolume = 1.0f;
    int32_t vibrateEnabled = 1;
    int32_t graphicsQuality = 1;
    int32_t shadowQuality = 0;
    int32_t effectsQuality = 1;
    std::string reviewPromptShown;
    int32_t cloudAutomatic = 0;
    int32_t purchaseTime = 0;
    int32_t purchaseTotal = 0;
    int32_t purchaseRevenueTotal = 0;
    float playTime = 0.0f;
    int32_t storedPlayTimeSeconds = 0;
    int64_t installTime = 0;
    int64_t serverConnectionTime = 0;
    int64_t serverConnectionDeviceUpTime = 0;
    int64_t serverTimeOffset = 0;
    int64_t lastPurchaseTime = 0;
    int32_t lastRetentionDay = 0;
    int32_t retentionDayStreak = 0;
    int32_t retentionDaysTotal = 0;
    int32_t language = -1;
    int32_t lastViewedServerGameMessage = -1;
    int32_t lastViewedServerGlobalMessage = -1;
    int32_t loggedInToGameNetwork = 0;
    int32_t gamePadEnabled = -1;
    int32_t musicLibraryEnabled = 0;
    int32_t lastTimeChecked = 0;
    // Saved texts of the graphics options the graphics object marks for saving.
    std::map<std::string, std::string> graphicsOptions;
};
ProfileSettings& profileSettings();

// "playTime" moves into "storedPlayTimeSeconds" in steps of this many seconds.
inline constexpr float PLAY_TIME_STEP = 1000000.0f;
inline constexpr int32_t SECONDS_PER_DAY = 86400;

// One profile is current at a time (`setCurrentProfile`); it is switched between players by
// name. Each named player's properties are saved as one "data" value in the section
// "Corvane.Player." + name; the guest (empty name) is never written. Game thread only.
class Profile : public EventDispatcher {
public:
    Profile();
    ~Profile() override;

    virtual void requestServerTime();
    // Writes the named player's data in one batch and applies the sound settings; false for
    // the guest.
    virtual bool save();
    // Reads the player's data (a damaged value is kept as "data.damaged" and what decoded is
    // applied) and applies the settings; true when the section held data.
    virtual bool load();
    virtual void applySavedGraphicsOptions();
    virtual void applyGraphicsQuality();
    // Seconds of the server's clock (or of the start-up wall clock), wrapping at 32 bits.
    virtual int32_t getServerTime();
    virtual std::string resolveMessageText(const std::string& text);
    virtual std::string formatDate(int32_t seconds, bool withTime);
    virtual void onPurchaseCompleted(Event* event);
    virtual bool isPayer();
    virtual bool hasAtMostOnePurchase();
    virtual bool isSmallSpender();
    virtual bool isMediumSpender();
    virtual bool isLargeSpender();
    virtual bool purchasedWithinDays(int32_t days);
    virtual float getAveragePurchaseValue();
    virtual bool isEngaged();
    virtual bool isReady() { return ready; }
    // Sets the session counter to 0 and raises the module's cleared flag (the options screen
    // does this when it shows).
    void clearSessionCounter();
    int32_t sessionCounter = 0;
    // Whether the retention days may be counted; never in the system's own classes.
    virtual bool canCountRetention(int32_t days, int32_t flag)
    {
        (void)days;
        (void)flag;
        return false;
    }
    // Opens the load-or-keep alert once per profile; false when no alert could be opened.
    virtual bool showDataChoiceAlert(const std::string& message);
    virtual void onDataChoiceAnswer(Event* event) { (void)event; }
    virtual void onDataChoiceLoad(Event* event) { (void)event; }
    virtual void onDataChoiceKeep(Event* event) { (void)event; }

    // --- the key mapping (saved as "iaKeyboard." / "iaGamePad." + name) ------------------
    virtual void refreshInputActions();
    virtual InputAction* defineInputAction(
        const std::string& name, int32_t key, int32_t padButton, uint8_t showsHint, uint8_t flagB, uint8_t flagC);
    virtual InputAction* defineInputActionWithCode(const std::string& name, int32_t valueB, int32_t key,
        int32_t padButton, uint8_t showsHint, uint8_t flagB, uint8_t flagC);
    // Creates or redefines the action; a redefinition sends the change event, a first
    // definition binds the saved keys and enters the name in the order.
    virtual InputAction* defineInputActionFull(const std::string& name, int32_t valueA, int32_t valueB, int32_t key,
        int32_t padButton, uint8_t showsHint, uint8_t flagB, uint8_t flagC);
    virtual void setInputAction(const std::string& name, int32_t valueA, int32_t valueB, int32_t key, int32_t padButton,
        uint8_t showsHint, uint8_t flagB, uint8_t flagC, bool notify);
    // Stores and binds the four keys (up, down, left, right); false for an undefined name.
    virtual bool setInputActionDirectionalKeys(
        const std::string& name, int32_t up, int32_t down, int32_t left, int32_t right);
    virtual void setInputActionSaved(const std::string& name, bool saved);

    // --- tutorial tips (saved as "tutorial" + number) and saved values -------------------
    virtual void defineTutorialTips(int32_t count);
    virtual void defineTutorialTipRange(int32_t first, int32_t last);
    virtual void defineTutorialTip(int32_t tip);
    // Counts the tip once; false when it was already shown, or during a networked match
    // unless forced.
    virtual bool markTutorialTipShown(int32_t tip, bool force);
    virtual void addSavedValue(const std::string& name, bool persistent);
    virtual void addSavedValueWithSetting(const std::string& name, int32_t setting, bool persistent);

    bool ready = false;
    int32_t engagementCounter = 0;
    bool dataChoiceAlertShown = false;

private:
    void bindSettings();
    void refreshSettingListeners();
    int32_t lastAppliedQuality = 0;
    bool qualityApplied = false;
};

// The clocks the profile reads (seconds); tests install their own.
struct ProfileClocks {
    std::function<int64_t()> wallSeconds;
    std::function<int64_t()> monotonicSeconds;
};
void setProfileClocks(ProfileClocks clocks);

// Installs the profile (owned; the previous one is deleted, unless it is the same one),
// loads the last player when `load` is set and registers the profile's listeners.
void setCurrentProfile(Profile* profile, bool load);
Profile* currentProfile();
// Saves the current profile and, with an automatic cloud that has no upload interval, asks
// for an upload; false without a profile.
bool saveCurrentProfile();
// Saves the current named player, then switches to `name` in one store batch. A name with
// "::" or the name "allNames" would overlap another section and is refused.
void setCurrentPlayerName(const std::string& name);
const std::string& currentPlayerName();
void loadLastPlayer();
// The section of a player (empty: the current player; the guest's section is never written).
std::string playerSectionName(const std::string& name);
void deletePlayer(const std::string& name);
std::vector<std::string> getStoredPlayerNames();
int32_t currentServerTime();
// Stores the option's text and hands it to the graphics object.
void setGraphicsOption(const std::string& name, const std::string& text);
const std::string& storedAppVersion();
void registerProfileListeners(bool add);
// The listeners: one update step of play time; cloud data replaced the local data.
void onPlayTick(Event* event);
void onCloudDataRestored(Event* event);
// Counts a retention day when the current profile allows it.
void updateRetention();

// markTutorialTipShown on the current profile; false without one.
bool currentProfileMarkTutorialTipShown(int32_t tip, bool force);

// Deletes the current profile, forgets the player name, the play tick and the clocks. For
// test fixtures.
// Whether a profile's session counter has been cleared since start-up (or the reset).
bool sessionCounterCleared();

void resetProfilesForTests();
