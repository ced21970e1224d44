// Player: the game's own player profile: settings and progress, the key mapping, the player
// level, the saved games and the whole saved tree of unlocks, items and best levels.
#pragma once

#include "game/data/GamePlayer.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class UsableItemObject;

inline constexpr int32_t PLAYER_TUTORIAL_TIPS = 20;
inline constexpr int32_t PLAYER_INPUT_ACTIONS = 17;
// The currency group whose amounts the profile keeps (rare minerals).
inline constexpr int32_t SAVED_CURRENCY_GROUP = 9;
// The game types, each with its best levels; experience is not gained in sandbox games.
inline constexpr int32_t GAME_TYPE_CAMPAIGN = 0;
inline constexpr int32_t GAME_TYPE_COOP = 1;
inline constexpr int32_t GAME_TYPE_SANDBOX = 2;
inline constexpr int32_t GAME_TYPE_EDITOR = 3;
inline constexpr int32_t GAME_TYPE_COUNT = 4;
inline constexpr int32_t EXPERIENCE_GAIN_FACTOR = 2;

// The descriptor of one saved game: what the load screens list without opening its file.
struct SavedGameInfo {
    std::string id;
    int32_t version = 0;
    // The game type; -1 none.
    int32_t mode = -1;
    // The scenario id; -1 none.
    int32_t scenario = -1;
    int32_t difficulty = 0;
    // Seconds since 1970, the time the descriptor was made.
    int32_t date = static_cast<int32_t>(std::time(nullptr));
    std::string name;
    std::string description;
    std::string author;
    // The attack level when saved.
    int32_t level = 0;
    int32_t terrainMapType = -1;
    // Width x height x depth of the terrain in cells.
    int32_t blockCount = 0;
    // Not stored in the descriptor keys.
    int32_t number1 = 0;
    int64_t number2 = 0;
    // Not stored in the descriptor keys: the first holds a shared base's web-service key, the
    // fourth the reference of its preview image.
    std::array<std::string, 5> texts {};
};

// The best levels reached in one game type.
struct BestLevels {
    int32_t modeId = 0;
    int32_t maxLevelEasy = 0;
    int32_t maxLevelNormal = 0;
    int32_t maxLevelHard = 0;
};

// What the profile asks of the game flow, the units and the menus; their owners install
// them. Absent answers: game type 0, no local commander, no saved-game descriptors.
struct PlayerWorld {
    std::function<int32_t()> gameType {};
    // The local commander's items in its order; nothing without a local commander.
    std::function<std::optional<std::vector<UsableItemObject*>>()> localCommanderItems {};
    std::function<std::optional<SavedGameInfo>(const std::string& id)> loadSavedGameInfo {};
    std::function<void(const SavedGameInfo& info)> saveSavedGameInfo {};
    std::function<void(const std::string& id)> deleteSavedGame {};
    // Builds the scenarios, then the campaigns, with the loaded progress.
    std::function<void()> reloadProgress {};
    // The main menu refreshes itself when it exists.
    std::function<void()> refreshMainMenu {};
};
void setPlayerWorld(PlayerWorld world);

class Player : public GamePlayer {
public:
    Player();
    ~Player() override;

    bool save() override;
    bool load() override;

    virtual void refreshSavedGames();
    virtual void syncSavedGames();
    // Twice the amount (none in sandbox games); passing the level's experience raises one level and saves.
    virtual void addExperience(int32_t amount);
    virtual void setPlayerLevel(int32_t newLevel, bool saveNow);
    // 30 x (n - 1), saturated to 32 bits.
    virtual int32_t getExperienceForLevel(int32_t n);
    // A stored race 0..4 that exists and is unlocked, else 0.
    virtual int32_t getSavedRace();
    virtual void setSavedRace(int32_t race);
    virtual void loadItems();
    // Gives the saved "items" list to the local commander through `addItemCount` (item id,
    // uses); nothing is saved meanwhile.
    virtual void applySavedItems(const std::function<void(int32_t itemId, int32_t uses)>& addItemCount);
    virtual void computeBestLevels(int32_t gameType);

    int32_t level = 1;
    int32_t experience = 0;
    int32_t tutorialComplete = 0;
    // Not saved: the campaign screen asks for the tutorial once more; the tutorial mission's
    // set-up clears it.
    bool replayTutorial = false;
    int32_t autoPlaceMoveStick = 0;
    float screenRotationSpeed = 0.35f;
    float screenMoveSpeed = 0.5f;
    int32_t inverseX = 0;
    int32_t inverseY = 0;
    int32_t inverseMove = 0;
    int32_t moveScheme = 1;
    int32_t moveMomentum = 1;
    // The on/off option "Show Teams" (1 on): team rings on pointer devices.
    int32_t showTeams = 1;
    int32_t recievedStartingItems = 0;
    // The experience needed in all to pass the current level: 15 x level x (level + 1).
    int32_t nextLevelExperience = 0;

private:
    void bindPlayerProperties();
    void defineInputActions();
    void saveUnlocks();
    void loadUnlocks();
    void saveItems();
    void loadBestLevels();
    void scanSavedGameKeys();
};

// The installed player, or null.
Player* currentPlayer();
// The 15 x level x (level + 1) total, in 64 bits and saturated to 32.
int32_t levelExperienceTotal(int32_t level);
std::vector<SavedGameInfo>& savedGames();
std::map<int32_t, BestLevels>& bestLevels();
// The highest automatch score of the race list, 0 without races.
int32_t getHighestAutomatchScore();
// Whether a stored saved-game id may name a file: no path separators, "..", or NUL.
bool isSafeSavedGameId(const std::string& id);
// Forgets the saved games, best levels and the world's answers. For test fixtures.
void resetPlayerStateForTests();
