/*
 * Keeps one installed profile and moves its settings between memory, the sectioned key-value store
 * and the systems that use them. Properties are bound to the fields of one static settings object,
 * so saving serializes those fields into the player's section and loading writes them back and
 * then applies sound, language, cloud and graphics. Switching players saves the old player,
 * changes the name that selects the section, then loads or creates the new data. A per-frame tick
 * adds play time and counts retention days from a server-based clock. Key mappings, tutorial tips
 * and named values are bound to the same property mechanism.
 */
#include "game/data/Profile.h"

#include "engine/core/BlobCodec.h"
#include "engine/core/EngineGlobals.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Log.h"
#include "engine/core/PropertyStore.h"
#include "engine/core/SoundCalls.h"
#include "engine/core/SoundSettings.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/online/IAnalytics.h"
#include "engine/online/IGameNetwork.h"
#include "engine/online/INetworking.h"
#include "engine/online/IStore.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/Device.h"
#include "engine/platform/ICloud.h"
#include "engine/resources/DataManager.h"
#include "engine/text/Text.h"
#include "engine/ui/Window.h"
#include "game/data/GameCurrencyAmount.h"

#include <chrono>
#include <memory>

namespace {

// The data and its damaged copy lie in a player's own section, the last player's name in the
// common player section and the application version in the device section. Stored data is found by
// these texts, so a changed text leaves the existing entries unread.
constexpr const char* dataKey = "data";
constexpr const char* damagedDataKey = "data.damaged";
constexpr const char* lastPlayerKey = "lastPlayer";
constexpr const char* appVersionKey = "appVersion";
constexpr const char* allNamesName = "allNames";
// Seconds the application must have run before a retention day counts.
constexpr float RETENTION_WARM_UP_SECONDS = 10.0f;
// Average purchase value from which a payer counts as a large spender.
constexpr float LARGE_SPENDER_AVERAGE_PURCHASE = 16.0f;
// A player is engaged after this much game time since the first play tick, or after this
// many seconds of frames.
constexpr float ENGAGED_GAME_SECONDS = 10.0f;
constexpr float ENGAGED_FRAME_SECONDS = 90.0f;
constexpr int32_t STRING_CURRENCY = 301;
constexpr int32_t STRING_OFFER_WALL_SALE = 875;
// Events of the data-choice alert's two buttons.
constexpr int32_t ALERT_ANSWER_LOAD = 5601;
constexpr int32_t ALERT_ANSWER_KEEP = 5500;

int64_t systemWallSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The steady clock does not jump when the user or the system changes the date, which is why
// elapsed time is measured with it and not with the wall clock.
int64_t systemMonotonicSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// State that outlives a single Profile object. The player name selects the storage section, and
// the start-up wall time together with the monotonic reference is what the server time is computed
// from when no server has answered.
struct ProfileState {
    std::unique_ptr<Profile> current;
    std::string playerName;
    ProfileClocks clocks { &systemWallSeconds, &systemMonotonicSeconds };
    int64_t startupWallTime = systemWallSeconds();
    int64_t monotonicReference = systemMonotonicSeconds();
    float firstPlayTick = 0.0f;
    bool playTicked = false;
    std::string storedAppVersion;
    bool sessionCounterCleared = false;
};

ProfileState& profileState()
{
    // A function-local static is built on first use, so code that runs during static
    // initialization can call this too. The start-up times are therefore taken at the first call.
    static ProfileState current;
    return current;
}

// The server's seconds (or the start-up wall clock's) advanced by the monotonic clock, wrapping
// at 32 bits by definition.
int32_t serverTimeNow();

int64_t wallNow()
{
    return profileState().clocks.wallSeconds();
}
int64_t monotonicNow()
{
    return profileState().clocks.monotonicSeconds();
}

// Puts the device class in front of a key, so class 2 with ".graphicsQuality" gives
// "2.graphicsQuality". Data carried to a device of another class then keeps a separate graphics
// choice for both.
std::string deviceClassKey(const char* suffix)
{
    return intToString(Device::deviceClass()) + suffix;
}

void applySoundSettings()
{
    const ProfileSettings& settings = profileSettings();
    const float musicBefore = SoundSettings::musicVolume();
    const float soundBefore = SoundSettings::soundVolume();
    SoundSettings::setMusicEnabled(settings.musicEnabled != 0);
    SoundSettings::setSoundEffectsEnabled(settings.soundEnabled != 0);
    SoundSettings::setInterfaceSoundsEnabled(settings.soundEnabled != 0);
    Device::setVibrationEnabled(settings.vibrateEnabled != 0);
    SoundSettings::setMusicVolume(settings.musicVolume);
    SoundSettings::setSoundVolume(settings.soundVolume);
    // The volumes are read back after being set and compared with the earlier ones, so the refresh
    // of the volumes runs only when the value in force differs.
    if (SoundSettings::musicVolume() != musicBefore || SoundSettings::soundVolume() != soundBefore) {
        refreshSoundVolumes();
    }
}

// A name whose section would overlap another one's.
bool isUnsafePlayerName(const std::string& name)
{
    return name.find("::") != std::string::npos || name == allNamesName;
}

// Adds in 64 bits and clamps the sum, so a counter at 2147483647 stays there when 1 is added
// instead of wrapping to a negative number.
int32_t saturatingAdd(int32_t a, int64_t b)
{
    return saturateToInt32(int64_t { a } + b);
}

} // namespace

namespace {

int32_t serverTimeNow()
{
    const INetworking& networking = INetworking::instance();
    const int64_t serverTime = networking.serverTime();
    // A negative server time means that none is known, and the start-up wall time stands in. With
    // a start-up time of 1000, a reference of 50 and a monotonic clock now at 80, the result is
    // 1030.
    const int64_t base = serverTime >= 0 ? serverTime + networking.serverTimeOffset() : profileState().startupWallTime;
    const uint64_t elapsed = static_cast<uint64_t>(monotonicNow() - profileState().monotonicReference);
    // The sum is made in unsigned arithmetic, where wrapping is defined, and then narrowed to 32
    // bits. A signed addition could overflow, which is undefined behaviour.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(base) + elapsed));
}

} // namespace

ProfileSettings& profileSettings()
{
    static ProfileSettings settings;
    return settings;
}

// An empty clock function is replaced by the system one, so the clock calls need no check. The
// monotonic reference is not taken again here but in the Profile constructor; install clocks
// before creating the profile, or elapsed time mixes readings of two clocks.
void setProfileClocks(ProfileClocks clocks)
{
    if (!clocks.wallSeconds) {
        clocks.wallSeconds = &systemWallSeconds;
    }
    if (!clocks.monotonicSeconds) {
        clocks.monotonicSeconds = &systemMonotonicSeconds;
    }
    profileState().clocks = std::move(clocks);
}

// --- construction ---------------------------------------------------------------------------

Profile::Profile()
{
    className = "Profile";
    profileState().monotonicReference = monotonicNow();
    bindSettings();
    registerProfileListeners(true);
    IStore::instance().addEventListener(IStore::PRODUCT_PURCHASED, Functor(this, &Profile::onPurchaseCompleted));
}

Profile::~Profile()
{
    registerProfileListeners(false);
    // The purchase listener holds a pointer to this object, so it must be gone before the object
    // is; otherwise the next purchase event would call into a destroyed profile.
    IStore::instance().removeListenersOf(this);
    inputActionEvents().removeAllEventListeners();
}

// Binds property names to fields of the static settings object and passes their defaults. The
// names are the keys of the saved data, so renaming one loses its stored value. Most defaults are
// the values in force, while a few, such as language with -1, are fixed here.
void Profile::bindSettings()
{
    ProfileSettings& s = profileSettings();
    // The current time is the default for the install and last purchase times, so without a stored
    // install time the retention days count from this moment.
    const int64_t now = wallNow();
    bindStringProperty("playerId", &s.playerId, s.playerId, true);
    bindStringProperty("analyticsSegment", &s.analyticsSegment, s.analyticsSegment, true);
    bindStringProperty(
        "lastValidGameServerPlayerId", &s.lastValidGameServerPlayerId, s.lastValidGameServerPlayerId, true);
    bindIntProperty("handed", &s.handed, s.handed, true);
    bindIntProperty("musicEnabled", &s.musicEnabled, s.musicEnabled, true);
    bindIntProperty("soundEnabled", &s.soundEnabled, s.soundEnabled, true);
    bindFloatProperty("musicVolume", &s.musicVolume, s.musicVolume, true);
    bindFloatProperty("soundVolume", &s.soundVolume, s.soundVolume, true);
    bindIntProperty("vibrateEnabled", &s.vibrateEnabled, s.vibrateEnabled, true);
    bindIntProperty(deviceClassKey(".graphicsQuality"), &s.graphicsQuality, 1, true);
    bindIntProperty(deviceClassKey(".shadowQuality"), &s.shadowQuality, 0, true);
    bindIntProperty(deviceClassKey(".effectsQuality"), &s.effectsQuality, s.effectsQuality, true);
    bindStringProperty("reviewPromptShown", &s.reviewPromptShown, s.reviewPromptShown, true);
    bindIntProperty("iCloudAutomatic", &s.cloudAutomatic, s.cloudAutomatic, true);
    bindIntProperty("iapBuyTime", &s.purchaseTime, s.purchaseTime, true);
    bindIntProperty("iapTotal", &s.purchaseTotal, s.purchaseTotal, true);
    bindIntProperty("iapRevenueTotal", &s.purchaseRevenueTotal, s.purchaseRevenueTotal, true);
    bindFloatProperty("playTime", &s.playTime, s.playTime, true);
    bindIntProperty("storedPlayTimeSeconds", &s.storedPlayTimeSeconds, s.storedPlayTimeSeconds, true);
    bindInt64Property("installTime", &s.installTime, now, true);
    bindInt64Property("serverConnectionTime", &s.serverConnectionTime, 0, true);
    bindInt64Property("serverConnectionDeviceUpTime", &s.serverConnectionDeviceUpTime, 0, true);
    bindInt64Property("serverTimeOffset", &s.serverTimeOffset, 0, true);
    bindInt64Property("lastPurchaseTime", &s.lastPurchaseTime, now, true);
    bindIntProperty("lastRetentionDay", &s.lastRetentionDay, s.lastRetentionDay, true);
    bindIntProperty("retentionDayStreak", &s.retentionDayStreak, s.retentionDayStreak, true);
    bindIntProperty("retentionDaysTotal", &s.retentionDaysTotal, s.retentionDaysTotal, true);
    bindIntProperty("language", &s.language, -1, true);
    bindIntProperty("lastViewedServerGameMessage", &s.lastViewedServerGameMessage, -1, true);
    bindIntProperty("lastViewedServerGlobalMessage", &s.lastViewedServerGlobalMessage, -1, true);
    bindIntProperty("loggedInToGameNetwork", &s.loggedInToGameNetwork, 0, true);
    bindIntProperty("gamePadEnabled", &s.gamePadEnabled, -1, true);
    s.graphicsOptions.clear();
    if (IGraphics* graphics = getGraphics()) {
        for (const std::string& option : graphics->getSavedOptions()) {
            // The property keeps the address of this string inside the map, so the entry must stay
            // in the map as long as the property is bound.
            std::string& text = s.graphicsOptions[option];
            bindStringProperty(deviceClassKey(".graphics.") + option, &text, "", true);
        }
    }
    bindIntProperty("iPodEnabled", &s.musicLibraryEnabled, s.musicLibraryEnabled);
    bindIntProperty("lastTimeChecked", &s.lastTimeChecked, s.lastTimeChecked);
    addStringProperty("name", profileState().playerName, true);
}

// --- saving and loading -----------------------------------------------------------------------

bool Profile::save()
{
    // Without a player name there is no player section to write to, so nothing is stored and the
    // caller gets false. On success the store is left set to the player's section.
    if (profileState().playerName.empty()) {
        return false;
    }
    DataManager::setSection(playerSectionName(""));
    DataManager::beginBatch();
    // Set before the serialization below, so that the saved text holds the login state of this
    // moment and not that of an earlier save.
    setIntProperty("loggedInToGameNetwork", getGameNetwork().isLoggedIn(false) ? 1 : 0);
    DataManager::setString(dataKey, serialize());
    DataManager::endBatch();
    applySoundSettings();
    return true;
}

// Reads the current player's section into the settings and applies them. The result tells whether
// there was any data, even damaged data; setCurrentPlayerName answers false with a first save, so
// a damaged set is not overwritten at once.
bool Profile::load()
{
    const std::string section = playerSectionName("");
    DataManager::setSection(section);
    const int32_t musicLibrary = getIntProperty("iPodEnabled");
    refreshSettingListeners();
    setIntProperty("iPodEnabled", musicLibrary);
    // A fresh id is made from the device identifier and the wall-clock seconds before the stored
    // data is read. A player whose data has an id gets that one back in deserialize, and a new
    // player keeps the fresh one.
    setStringProperty("playerId", Device::deviceIdentifier() + int64ToString(wallNow()));
    const std::string data = DataManager::getString(dataKey);
    if (!data.empty()) {
        bool complete = false;
        (void)unpackStringMap(data, &complete);
        if (!complete) {
            appendLog("Profile::load - The saved data of section %s is damaged; applying what decoded and keeping "
                      "a copy under %s",
                section.c_str(), damagedDataKey);
            // The raw text is copied before anything can save again, because the next save
            // replaces the data key with what could be decoded.
            DataManager::setString(damagedDataKey, data);
        }
        deserialize(data);
        // A language of -1 means that the player has chosen none, and the language in force then
        // stays.
        if (profileSettings().language >= 0) {
            Text::setLanguageIndex(profileSettings().language);
        }
    }
    applySoundSettings();
    ICloud::instance()->setAutoUpload(profileSettings().cloudAutomatic != 0);
    ICloud::instance()->setAutoDownload(profileSettings().cloudAutomatic != 0);
    applySavedGraphicsOptions();
    return !data.empty();
}

void Profile::refreshSettingListeners()
{
    // The settings in force stay: a player without data, or data without a key, keeps the
    // value in force. (Refreshing from the values recorded at binding would put the
    // construction-time values back.) Listeners hear the values they were not told yet.
    const PropertyStore* store = getPropertyStore();
    if (store == nullptr) {
        return;
    }
    // Names and types are copied out first because the setters below can reach listeners, and a
    // listener that adds or removes a property would disturb a loop running over the store itself.
    std::vector<std::pair<std::string, PropertyType>> names;
    for (const auto& [name, record] : store->properties) {
        names.emplace_back(name, record.type);
    }
    for (const auto& [name, type] : names) {
        switch (type) {
        case PropertyType::Int:
            setIntProperty(name, getIntProperty(name));
            break;
        case PropertyType::Int64:
            setInt64Property(name, getInt64Property(name));
            break;
        case PropertyType::Float:
            setFloatProperty(name, getFloatProperty(name));
            break;
        case PropertyType::Double:
            setDoubleProperty(name, getDoubleProperty(name));
            break;
        case PropertyType::BigNumber:
            setBigNumberProperty(name, getBigNumberProperty(name));
            break;
        case PropertyType::String:
            setStringProperty(name, getStringProperty(name));
            break;
        case PropertyType::None:
            break;
        }
    }
}

void Profile::applySavedGraphicsOptions()
{
    IGraphics* graphics = getGraphics();
    if (graphics == nullptr) {
        return;
    }
    // All options are selected first and applied together once after the loop, instead of applying
    // the graphics anew for every option.
    for (const auto& [name, text] : profileSettings().graphicsOptions) {
        graphics->selectOptionValue(name, text);
    }
    graphics->applyOptions();
}

void Profile::applyGraphicsQuality()
{
    const int32_t preset = profileSettings().graphicsQuality;
    // Repeated calls with the same preset do nothing. The separate flag is needed for the first
    // call, when the remembered preset does not yet describe anything that was applied.
    if (qualityApplied && preset == lastAppliedQuality) {
        return;
    }
    qualityApplied = true;
    lastAppliedQuality = preset;
    // Preset 1 clears the flag and selects lighting "1", preset 0 does the reverse. Any other
    // preset leaves both as they are, though the options are still applied and the preset is
    // remembered.
    if (preset == 1) {
        setGraphicsFlag(GRAPHICS_FLAG_1, false);
        setGraphicsOption("lighting", "1");
    } else if (preset == 0) {
        setGraphicsFlag(GRAPHICS_FLAG_1, true);
        setGraphicsOption("lighting", "0");
    }
    if (IGraphics* graphics = getGraphics()) {
        graphics->applyOptions();
    }
}

void Profile::requestServerTime()
{
    INetworking::instance().requestServerTime();
}

int32_t Profile::getServerTime()
{
    return serverTimeNow();
}

std::string Profile::resolveMessageText(const std::string& text)
{
    if (text != "offerWallSale") {
        return text;
    }
    const std::string message = Text::localizedText(STRING_OFFER_WALL_SALE);
    // A text of "?" is taken as no text for that number, and the caller gets an empty message
    // instead of a question mark.
    if (message == "?") {
        return "";
    }
    return replaceAll("[currency]", Text::localizedText(STRING_CURRENCY), message);
}

std::string Profile::formatDate(int32_t seconds, bool withTime)
{
    return formatTime(seconds, withTime ? "%d/%m/%Y %I:%M" : "%d/%m/%Y", true);
}

// --- purchases and queries ----------------------------------------------------------------------

void Profile::onPurchaseCompleted(Event* event)
{
    if (event == nullptr || !event->isDataEvent()) {
        appendLog("Profile::onPurchaseCompleted - The purchase event carries no purchase data");
        return;
    }
    const auto& data = static_cast<const DataEvent&>(*event);
    const auto restored = data.ints.find("restored");
    // A restored purchase was paid for earlier, so counting it would raise the totals again
    // without new spending.
    if (restored != data.ints.end() && restored->second != 0) {
        return;
    }
    const auto productId = data.strings.find("productId");
    const auto quantityEntry = data.ints.find("quantity");
    const int32_t quantity = quantityEntry == data.ints.end() ? 0 : quantityEntry->second;
    if (productId == data.strings.end() || quantity < 1) {
        appendLog("Profile::onPurchaseCompleted - A purchase without a product or a quantity of at least 1 "
                  "counts nothing");
        return;
    }
    const IStore& store = IStore::instance();
    const StoreProduct* product = store.findProduct(productId->second);
    if (product == nullptr) {
        return;
    }
    int64_t value = store.getProductValue(productId->second);
    // A negative product value means that the store has none, and the price is used with its
    // fraction dropped, so 4.99 counts as 4. The clamp comes before the cast because converting a
    // float outside the integer's range is undefined.
    if (value < 0) {
        value = saturateToInt32(static_cast<int64_t>(std::clamp(product->price, -2.0e9f, 2.0e9f)));
    }
    ProfileSettings& s = profileSettings();
    setIntProperty("iapBuyTime", currentServerTime());
    // Revenue grows by quantity times value and the total by quantity: 3 pieces worth 5 add 15 and
    // 3. Both saturate, so a very large sum cannot turn negative and make a payer look like a
    // non-payer.
    setIntProperty("iapRevenueTotal", saturatingAdd(s.purchaseRevenueTotal, int64_t { quantity } * value));
    setIntProperty("iapTotal", saturatingAdd(s.purchaseTotal, quantity));
}

// Both totals must be positive, so a player who has only obtained products worth nothing is not a
// payer, and none of the spender classes below applies.
bool Profile::isPayer()
{
    return profileSettings().purchaseTotal > 0 && profileSettings().purchaseRevenueTotal > 0;
}

bool Profile::hasAtMostOnePurchase()
{
    return profileSettings().purchaseTotal < 2;
}

float Profile::getAveragePurchaseValue()
{
    const ProfileSettings& s = profileSettings();
    // Without purchases the average is 0, which also avoids a division by zero.
    if (s.purchaseTotal == 0) {
        return 0.0f;
    }
    return static_cast<float>(static_cast<double>(s.purchaseRevenueTotal) / static_cast<double>(s.purchaseTotal));
}

bool Profile::isSmallSpender()
{
    return isPayer() && getAveragePurchaseValue() <= 3.0f;
}
// The classes are neither complete nor exclusive. An average of 5 is neither small nor medium, and
// an average of 20 is both medium and large, so code that must tell the two apart should ask for
// large first.
bool Profile::isMediumSpender()
{
    return isPayer() && getAveragePurchaseValue() >= 7.0f;
}
bool Profile::isLargeSpender()
{
    return isPayer() && getAveragePurchaseValue() >= LARGE_SPENDER_AVERAGE_PURCHASE;
}

bool Profile::purchasedWithinDays(int32_t days)
{
    return isPayer()
        && int64_t { days } * SECONDS_PER_DAY >= int64_t { getServerTime() } - profileSettings().purchaseTime;
}

bool Profile::isEngaged()
{
    // One of the three signs is enough. The second estimates running time from the current frame's
    // length: 0.02 seconds times 5000 frames gives 100, which is over the limit of 90.
    return gameTime() - profileState().firstPlayTick > ENGAGED_GAME_SECONDS
        || frameTime() * static_cast<float>(frameCounter()) > ENGAGED_FRAME_SECONDS || engagementCounter > 0;
}

bool Profile::showDataChoiceAlert(const std::string& message)
{
    // Once the flag is set, further calls open no second alert and report true, so the player is
    // not asked the same question repeatedly.
    if (dataChoiceAlertShown) {
        return true;
    }
    dataChoiceAlertShown = true;
    Window* window
        = CorvaneApplication::showAlertWithListener(message, Functor(this, &Profile::onDataChoiceAnswer), -1);
    if (window == nullptr) {
        return false;
    }
    // The buttons' answers reach the two hooks. Their texts (strings 22 "Load" and 461 "Keep
    // Local Data") and drawing the alert on top of the game screen come with the toolkit's
    // alert windows.
    window->addEventListener(ALERT_ANSWER_LOAD, Functor(this, &Profile::onDataChoiceLoad));
    window->addEventListener(ALERT_ANSWER_KEEP, Functor(this, &Profile::onDataChoiceKeep));
    return true;
}

// --- the current profile and the players --------------------------------------------------------

void setCurrentProfile(Profile* profile, bool load)
{
    ProfileState& current = profileState();
    // Passing the installed profile again is allowed. Without this check the reset would delete
    // the very object that is to stay.
    if (profile != current.current.get()) {
        current.current.reset(profile);
    }
    if (load) {
        loadLastPlayer();
    }
    // The new profile registered these listeners in its constructor, but the destructor of the
    // replaced one has since removed them, so they are added again here.
    registerProfileListeners(true);
}

Profile* currentProfile()
{
    return profileState().current.get();
}

bool saveCurrentProfile()
{
    Profile* profile = currentProfile();
    if (profile == nullptr) {
        return false;
    }
    profile->save();
    ICloud& cloud = *ICloud::instance();
    // An upload interval of 0 or less means uploading with each save made through this function;
    // with a positive interval no upload is requested here.
    if (cloud.isSupported() && cloud.isAutoUpload() && cloud.getUploadInterval() <= 0.0f) {
        cloud.requestUpload();
    }
    return true;
}

const std::string& currentPlayerName()
{
    return profileState().playerName;
}

// An empty name stands for the current player, and without a current player the section for
// nameless data is used. With a player section called P, the name Ann gives P.Ann.
std::string playerSectionName(const std::string& name)
{
    const std::string& player = name.empty() ? profileState().playerName : name;
    if (player.empty()) {
        return DataManager::emptyPlayerSection;
    }
    return std::string(DataManager::playerSection) + "." + player;
}

// The order matters: the old player is saved while its name still selects the section, then the
// name changes, is recorded as last player and in the name list, and finally the new section is
// loaded. A refused or unchanged name has no effect on storage.
void setCurrentPlayerName(const std::string& name)
{
    ProfileState& current = profileState();
    logMessage("Setting player name to %s (from %s)", name.c_str(), current.playerName.c_str());
    if (isUnsafePlayerName(name)) {
        appendLog("Profile::setCurrentPlayerName - The player name \"%s\" would overlap another section; refused",
            name.c_str());
        return;
    }
    if (name == current.playerName) {
        return;
    }
    const std::string remembered = DataManager::getSection();
    DataManager::beginBatch();
    // The previous named player keeps the changes made since its last save.
    if (current.current != nullptr && !current.playerName.empty()) {
        current.current->save();
    }
    current.playerName = name;
    if (current.current != nullptr) {
        current.current->setStringProperty("name", name);
    }
    DataManager::setSection(DataManager::playerSection);
    DataManager::setString(lastPlayerKey, name);
    DataManager::setSection(DataManager::allPlayerNamesSection);
    if (!DataManager::getBool(name)) {
        DataManager::setString(name, "1");
    }
    DataManager::setSection(remembered);
    // A player without stored data gets a first save made from the settings in force, so the data
    // exists from the moment the name is first used.
    if (current.current == nullptr || !current.current->load()) {
        saveCurrentProfile();
    }
    if (CorvaneApplication* application = CorvaneApplication::instance()) {
        application->onProfileLoaded();
    }
    DataManager::setSection(DataManager::deviceSection);
    // The version left by the previous run must be read before the next line replaces it with the
    // running one; storedAppVersion() hands out the earlier text.
    current.storedAppVersion = DataManager::getString(appVersionKey);
    DataManager::setString(appVersionKey, appVersion());
    DataManager::endBatch();
    DataManager::setSection(playerSectionName(""));
}

// Reads the name of the last player and switches to it. When neither a stored nor a current name
// exists, the installed profile loads the nameless section instead. The store's section is put
// back before the switch, which remembers and changes it by itself.
void loadLastPlayer()
{
    const std::string remembered = DataManager::getSection();
    DataManager::setSection(DataManager::playerSection);
    const std::string last = DataManager::getString(lastPlayerKey);
    DataManager::setSection(remembered);
    if (!last.empty() || !profileState().playerName.empty()) {
        setCurrentPlayerName(last);
    } else if (Profile* profile = currentProfile()) {
        profile->load();
    }
}

void deletePlayer(const std::string& name)
{
    // An empty name must be refused because playerSectionName would turn it into the current
    // player's section, and that one would be deleted.
    if (name.empty() || isUnsafePlayerName(name)) {
        appendLog(
            "Profile::deletePlayer - The player name \"%s\" names no player section; nothing deleted", name.c_str());
        return;
    }
    const std::string remembered = DataManager::getSection();
    DataManager::beginBatch();
    DataManager::setSection(DataManager::allPlayerNamesSection);
    DataManager::remove(name);
    DataManager::setSection(DataManager::playerSection);
    if (DataManager::getString(lastPlayerKey) == name) {
        DataManager::remove(lastPlayerKey);
    }
    // Clearing the name of a deleted current player makes later saves refuse, so the deleted
    // section is not written again from memory.
    if (profileState().playerName == name) {
        profileState().playerName.clear();
    }
    DataManager::removeSection(playerSectionName(name));
    DataManager::endBatch();
    DataManager::setSection(remembered);
}

std::vector<std::string> getStoredPlayerNames()
{
    return DataManager::getKeys(DataManager::allPlayerNamesSection);
}

int32_t currentServerTime()
{
    if (Profile* profile = currentProfile()) {
        return profile->getServerTime();
    }
    return serverTimeNow();
}

void setGraphicsOption(const std::string& name, const std::string& text)
{
    // The text is stored even without graphics, and applySavedGraphicsOptions can hand it over
    // later. For an option bound in bindSettings this writes the bound string, so the next save
    // includes it.
    profileSettings().graphicsOptions[name] = text;
    if (IGraphics* graphics = getGraphics()) {
        graphics->selectOptionValue(name, text);
    }
}

const std::string& storedAppVersion()
{
    return profileState().storedAppVersion;
}

// Removes the listeners before adding them, so repeated calls leave one registration each and a
// frame's play time is not counted twice.
void registerProfileListeners(bool add)
{
    GlobalEvents::removeEventListener(GlobalEvent::updatePhaseOne, Functor(&onPlayTick));
    ICloud::instance()->removeEventListener(CloudEvent::downloadFinished, Functor(&onCloudDataRestored));
    if (add) {
        GlobalEvents::addEventListener(GlobalEvent::updatePhaseOne, Functor(&onPlayTick));
        ICloud::instance()->addEventListener(CloudEvent::downloadFinished, Functor(&onCloudDataRestored));
    }
}

void onPlayTick(Event* event)
{
    (void)event;
    if (CorvaneApplication::isPaused()) {
        return;
    }
    ProfileState& current = profileState();
    if (!current.playTicked) {
        current.playTicked = true;
        current.firstPlayTick = gameTime();
    }
    ProfileSettings& s = profileSettings();
    // Full steps move from the fractional counter to the stored whole seconds, so total play time
    // is the sum of both. Keeping the float small matters, because adding a short frame time to a
    // very large float would lose it.
    if (s.playTime >= PLAY_TIME_STEP) {
        s.playTime -= PLAY_TIME_STEP;
        s.storedPlayTimeSeconds = saturatingAdd(s.storedPlayTimeSeconds, static_cast<int64_t>(PLAY_TIME_STEP));
    }
    s.playTime += frameTime();
    updateRetention();
}

void onCloudDataRestored(Event* event)
{
    (void)event;
    // The name is cleared first for two reasons: setCurrentPlayerName would otherwise return early
    // for the same name, and for a different one it would save the old values in memory over the
    // data just restored.
    profileState().playerName.clear();
    loadLastPlayer();
}

namespace {

// Sends the value twice, as a parameter and as part of the event name: a day of 4 gives the
// parameter day with 4 and also the event Retention_DayNumber4.
void reportRetention(const char* name, const char* key, int32_t value)
{
    IAnalytics::instance().logEventWithParameters(name, key, intToString(value));
    IAnalytics::instance().logEvent(std::string(name) + intToString(value));
}

} // namespace

void updateRetention()
{
    Profile* profile = currentProfile();
    if (profile == nullptr || !profile->isReady() || !profile->canCountRetention(5, 0)
        || CorvaneApplication::startClock().getElapsedSeconds() < RETENTION_WARM_UP_SECONDS) {
        return;
    }
    ProfileSettings& s = profileSettings();
    const int64_t days = (int64_t { currentServerTime() } - s.installTime) / SECONDS_PER_DAY;
    // The stored day is one more than the full days since installation, so this stops a second
    // count on the same day. After 3 full days day 4 is stored, and 3 is below 4 until the next
    // day begins.
    if (days < s.lastRetentionDay) {
        return;
    }
    const int32_t day = saturateToInt32(days + 1);
    // With day 4 now and day 3 stored, the gap is 1 and the streak grows. With day 2 stored the
    // gap is 2, a day was missed, and the streak starts again at 1.
    s.retentionDayStreak = int64_t { day } - s.lastRetentionDay > 1 ? 1 : saturatingAdd(s.retentionDayStreak, 1);
    s.retentionDaysTotal = saturatingAdd(s.retentionDaysTotal, 1);
    s.lastRetentionDay = day;
    reportRetention("Retention_DayNumber", "day", day);
    reportRetention("Retention_DayStreak", "streak", s.retentionDayStreak);
    reportRetention("Retention_DayTotal", "total", s.retentionDaysTotal);
    saveCurrentProfile();
}

void Profile::clearSessionCounter()
{
    sessionCounter = 0;
    // Kept outside the profile, so the fact that the counter was cleared survives a change of the
    // installed profile.
    profileState().sessionCounterCleared = true;
}

bool sessionCounterCleared()
{
    return profileState().sessionCounterCleared;
}

void resetProfilesForTests()
{
    ProfileState& current = profileState();
    current.sessionCounterCleared = false;
    // The profile is destroyed before the settings are replaced below, since its properties are
    // bound to their fields.
    current.current.reset();
    registerProfileListeners(false);
    current.playerName.clear();
    current.playTicked = false;
    current.firstPlayTick = 0.0f;
    current.storedAppVersion.clear();
    current.clocks = ProfileClocks { &systemWallSeconds, &systemMonotonicSeconds };
    current.startupWallTime = systemWallSeconds();
    current.monotonicReference = systemMonotonicSeconds();
    profileSettings() = ProfileSettings {};
}

void Profile::refreshInputActions()
{
    refreshProperties(KEYBOARD_KEY_PREFIX);
    refreshProperties(GAME_PAD_PREFIX);
}

InputAction* Profile::defineInputAction(
    const std::string& name, int32_t key, int32_t padButton, uint8_t showsHint, uint8_t flagB, uint8_t flagC)
{
    return defineInputActionFull(name, -1, -1, key, padButton, showsHint, flagB, flagC);
}

InputAction* Profile::defineInputActionWithCode(const std::string& name, int32_t valueB, int32_t key, int32_t padButton,
    uint8_t showsHint, uint8_t flagB, uint8_t flagC)
{
    return defineInputActionFull(name, -1, valueB, key, padButton, showsHint, flagB, flagC);
}

// The shorter forms above end here, passing -1 for the values they lack. A new action is entered,
// filled and then bound; a known one is filled again, which notifies listeners, and keeps its
// existing bindings.
InputAction* Profile::defineInputActionFull(const std::string& name, int32_t valueA, int32_t valueB, int32_t key,
    int32_t padButton, uint8_t showsHint, uint8_t flagB, uint8_t flagC)
{
    InputAction* action = findInputAction(name);
    const bool redefined = action != nullptr;
    if (!redefined) {
        action = &enterInputAction(name);
    }
    setInputAction(name, valueA, valueB, key, padButton, showsHint, flagB, flagC, redefined);
    // Binding comes after the fields are filled because their current content is passed as the
    // default, so the given key and button become the defaults.
    if (!redefined) {
        bindIntProperty(KEYBOARD_KEY_PREFIX + name, &action->keyboardKey, action->keyboardKey, true);
        bindIntProperty(GAME_PAD_PREFIX + name, &action->gamePadButton, action->gamePadButton, true);
    }
    return action;
}

void Profile::setInputAction(const std::string& name, int32_t valueA, int32_t valueB, int32_t key, int32_t padButton,
    uint8_t showsHint, uint8_t flagB, uint8_t flagC, bool notify)
{
    InputAction* action = findInputAction(name);
    if (action == nullptr) {
        return;
    }
    action->valueA = valueA;
    action->valueB = valueB;
    action->keyboardKey = key;
    action->gamePadButton = padButton;
    action->showsHint = showsHint;
    action->flagB = flagB;
    action->flagC = flagC;
    if (notify) {
        notifyInputActionsChanged();
    }
}

bool Profile::setInputActionDirectionalKeys(
    const std::string& name, int32_t up, int32_t down, int32_t left, int32_t right)
{
    InputAction* action = findInputAction(name);
    if (action == nullptr) {
        return false;
    }
    action->directionalKeys = { up, down, left, right };
    action->hasDirectionalKeys = 1;
    for (size_t i = 0; i < DIRECTIONAL_KEY_COUNT; ++i) {
        // The four keys are bound by position in the order up, down, left, right, so the left key
        // of an action has the index 2 before the dot and the name. Changing the order would
        // assign stored keys to other directions.
        bindIntProperty(DIRECTIONAL_KEY_PREFIX + std::to_string(i) + "." + name, &action->directionalKeys[i],
            action->directionalKeys[i], true);
    }
    return true;
}

void Profile::setInputActionSaved(const std::string& name, bool saved)
{
    InputAction* action = findInputAction(name);
    // Returning when the state already matches keeps a property from being bound twice or removed
    // when it is not there.
    if (action == nullptr || (action->saved != 0) == saved) {
        return;
    }
    action->saved = saved ? 1 : 0;
    if (saved) {
        bindIntProperty(KEYBOARD_KEY_PREFIX + name, &action->keyboardKey, action->keyboardKey, true);
        bindIntProperty(GAME_PAD_PREFIX + name, &action->gamePadButton, action->gamePadButton, true);
    } else {
        removeProperty(KEYBOARD_KEY_PREFIX + name);
        removeProperty(GAME_PAD_PREFIX + name);
    }
}

void Profile::defineTutorialTips(int32_t count)
{
    defineTutorialTipRange(0, count);
}

void Profile::defineTutorialTipRange(int32_t first, int32_t last)
{
    // The end is exclusive: a range from 0 to 20 defines the tips 0 to 19.
    for (int32_t tip = first; tip < last; ++tip) {
        defineTutorialTip(tip);
    }
}

void Profile::defineTutorialTip(int32_t tip)
{
    int32_t& count = tutorialTipCounts()[tip];
    count = 0;
    bindIntProperty(TUTORIAL_TIP_PREFIX + std::to_string(tip), &count, 0, true);
}

bool Profile::markTutorialTipShown(int32_t tip, bool force)
{
    if (isTutorialTipDone(tip, 1)) {
        return false;
    }
    // During an active match a tip is neither counted nor reported as shown unless forced, so it
    // remains available for later.
    if (!force && getGameNetwork().isMatchActive()) {
        return false;
    }
    ++tutorialTipCounts()[tip];
    return true;
}

void Profile::addSavedValue(const std::string& name, bool persistent)
{
    std::map<std::string, int32_t>& values = savedValues();
    // The first definition of a name wins; a repeated call keeps the value it has by now instead
    // of putting it back to -1.
    if (values.count(name) != 0) {
        return;
    }
    int32_t& value = values[name];
    value = -1;
    if (persistent) {
        // The property points at the value inside the map. A std::map does not move its entries
        // when others are added, so the address stays valid until this entry is erased.
        bindIntProperty(name, &value, -1, true);
    }
}

void Profile::addSavedValueWithSetting(const std::string& name, int32_t setting, bool persistent)
{
    (void)setting;
    addSavedValue(name, persistent);
}

bool currentProfileMarkTutorialTipShown(int32_t tip, bool force)
{
    Profile* profile = currentProfile();
    return profile != nullptr && profile->markTutorialTipShown(tip, force);
}
