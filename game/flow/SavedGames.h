// SavedGames: the saved games of the game state module - their descriptors in the save store
// ("game<id>.*" keys), their files "game<id>.dat" (the game's settings and the difference
// between the battle terrain and the terrain its map type and seed generate), saving, loading
// and applying one, and the download of a shared base into "gameTemp.dat".
//
// Every file read here is outside input (the player's files, downloads and the missions'
// level files): it is checked whole before anything is applied, and a refused file leaves
// play to go on from generated terrain.
//
// Threads: the game thread only; the download's handlers run as events on it.
#pragma once

#include "game/data/Player.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Event;
class Terrain;

// The file layout.
inline constexpr std::size_t SAVED_GAME_HEADER_SIZE = 521;
inline constexpr std::size_t SAVED_GAME_BLOCK_RECORD_SIZE = 40;
inline constexpr std::size_t SAVED_GAME_REMOVAL_RECORD_SIZE = 4;
inline constexpr uint8_t SAVED_GAME_VERSION = 1;
// Files whose first byte is this or more come from a newer game and are refused.
inline constexpr uint8_t SAVED_GAME_FIRST_UNKNOWN_VERSION = 2;
inline constexpr std::size_t SAVED_GAME_TYPE_OFFSET = 1;
inline constexpr std::size_t SAVED_GAME_DIFFICULTY_OFFSET = 5;
inline constexpr std::size_t SAVED_GAME_MINERALS_OFFSET = 53;
inline constexpr std::size_t SAVED_GAME_MATCH_SECONDS_OFFSET = 105;
inline constexpr std::size_t SAVED_GAME_ATTACK_LEVEL_OFFSET = 121;
inline constexpr std::size_t SAVED_GAME_UNLOCKS_OFFSET = 157;
inline constexpr std::size_t SAVED_GAME_UNLOCKS_SIZE = 256;
inline constexpr std::size_t SAVED_GAME_WIDTH_OFFSET = 433;
inline constexpr std::size_t SAVED_GAME_HEIGHT_OFFSET = 437;
inline constexpr std::size_t SAVED_GAME_DEPTH_OFFSET = 441;
inline constexpr std::size_t SAVED_GAME_HOUR_OFFSET = 445;
inline constexpr std::size_t SAVED_GAME_MAP_TYPE_OFFSET = 446;
inline constexpr std::size_t SAVED_GAME_SEED_OFFSET = 449;
inline constexpr std::size_t SAVED_GAME_COUNT_OFFSET = 453;
// Cells are stored as single bytes.
inline constexpr int32_t SAVED_GAME_MAX_AXIS = 255;
// A block record holds its cell at these bytes.
inline constexpr std::size_t SAVED_GAME_RECORD_CELL_OFFSET = 8;

inline constexpr const char* TEMP_SAVED_GAME_ID = "Temp";
inline constexpr const char* BASE_DOWNLOAD_ADDRESS = "krellmark/client/download";
inline constexpr float BASE_DOWNLOAD_TIMEOUT_SECONDS = 60.0f;
inline constexpr int32_t BASE_DOWNLOAD_DISCONNECT_REASON = 52;
inline constexpr const char* NEWER_BASE_MESSAGE
    = "You must download the latest version of Krellmark before you can load this base.";
inline constexpr const char* BASE_DOWNLOAD_FAILED_MESSAGE
    = "There was an error downloading the base chosen for this game.";

// What the saved games reach of the layers above and beside them; unset hooks answer hour 0,
// show nothing and read the clock.
struct SavedGameHooks {
    // The battle environment's hour for the file (its fixed hour, else the current one).
    std::function<int32_t()> hourOfDay;
    std::function<void(const std::string& text)> showAlert;
    // Seconds since 1970.
    std::function<int64_t()> now;
};
SavedGameHooks& savedGameHooks();

// "game<id>.dat".
std::string savedGameFileName(const std::string& id);
// The file of the current game's terrain and settings; empty (and logged) when the terrain
// cannot be stored (an axis of 256 cells or more).
std::vector<uint8_t> buildSavedGameBytes(const Terrain& terrain);
// Whether the bytes are a whole saved game: header, version, sizes 1..255 on every axis and
// the number of records that fit. Logs why not.
bool checkSavedGameBytes(const std::vector<uint8_t>& bytes, const std::string& source);

bool saveGameData(const std::string& name);
void saveSavedGameInfo(const SavedGameInfo& info);
SavedGameInfo loadSavedGameInfo(const std::string& id);
bool savedGameExists(const std::string& id);
std::string readSavedGameName(const std::string& id);
bool deleteSavedGame(const std::string& id);
// The current time in seconds and one cosmetic digit, never an id whose descriptor or file
// exists.
std::string makeSavedGameId();
void fillCurrentGameInfo();
void saveCurrentGameInfo();
void loadCurrentGameInfo();
// The game flow's loadGame: a saved game, the shared base or the scenario's level file.
void loadSavedGame(const std::string& id);
void applyLoadedGame();
void onBaseDownloaded(Event* event);
void onBaseDownloadFailed(Event* event);
// Fills the profile's descriptor operations and its progress reload.
void addSavedGameWorld(PlayerWorld& world);
// The hooks back to unset. For tests.
void resetSavedGamesForTests();
