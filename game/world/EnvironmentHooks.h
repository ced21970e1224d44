// EnvironmentHooks: what the battle scene asks of the layers above the world - the HUD's control
// mode, windows and overlays, the game flow's phase and sub-state, the local commander, its hero
// and selected buildable, the platform's fingers and the move stick, the player's camera
// settings, and the lockstep queue its orders leave through.
//
// Each call goes through one hook; an unfilled hook answers neutrally (mode 0, nothing open,
// phase 0, no commander, no hero, no finger, default settings; an order goes nowhere). The
// control mode has a stand-in kept here until the HUD fills its hooks, so a script can set it.
// Orders name blocks by cell and face and characters by their simulation id; the camera and
// picks themselves stay local and never reach the simulation.
//
// Threads: the game thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class Block;
class BlockStructure;
class Environment;
class EventDispatcher;
class ITerrainCharacter;
class Terrain;

// HUD control modes the battle scene acts on.
namespace ControlMode {
inline constexpr std::int32_t build = 6;
inline constexpr std::int32_t remove = 8;
inline constexpr std::int32_t inspect = 9;
inline constexpr std::int32_t orderHero = 10;
} // namespace ControlMode

// Game phases and play sub-states the battle scene reads.
namespace ScenePhase {
inline constexpr std::int32_t reset = 4;
inline constexpr std::int32_t setUp = 5;
inline constexpr std::int32_t playing = 6;
inline constexpr std::int32_t over = 7;
inline constexpr std::int32_t subStateIntro = 9;
inline constexpr std::int32_t subStateStart = 11;
} // namespace ScenePhase

// The player's camera settings (the profile's "screenMoveSpeed", "screenRotationSpeed",
// "moveScheme", "moveMomentum", "inverseX", "inverseY", "inverseMove").
struct CameraSettings {
    float moveSpeed = 1.0f;
    float rotationSpeed = 1.0f;
    // 0 tablet (one finger pans), 1 phone (the move stick pans, one finger turns).
    std::int32_t scheme = 0;
    bool momentum = true;
    bool inverseX = false;
    bool inverseY = false;
    bool inverseMove = false;
};

// The local commander's selected buildable: its catalogue id and build kind.
struct SelectedBuildable {
    std::int32_t id = -1;
    std::int32_t buildKind = -1;
};

// An order the battle scene files: the action type, by the hero or the commander, on a block
// face (cell and face) or on a character (its simulation id), with one parameter.
struct SceneOrder {
    std::int32_t actionType = 0;
    bool byHero = false;
    bool onCharacter = false;
    std::int32_t x = -1;
    std::int32_t y = -1;
    std::int32_t z = -1;
    std::int32_t face = -1;
    std::int32_t characterId = -1;
    float parameter = 0.0f;
};

// The settings of a match's battlefield, read from the game state.
struct MatchSettings {
    // 0 small, 1 medium, 2 large (others take the nearest).
    std::int32_t mapSizeClass = 0;
    bool squareMap = false;
    std::int32_t terrainMapType = 0;
    // The seed of the generated map; -1 draws it from generator B.
    std::int32_t mapSeed = -1;
    // A saved game's terrain snapshot, when one is being loaded, and its stored hour (-1 none).
    bool loadedGame = false;
    std::vector<std::uint8_t> savedSnapshot;
    std::int32_t savedHour = -1;
    // The endless scenario places only human commanders, all in the middle slot.
    bool endlessScenario = false;
};

// One commander of the match, as the battle set-up reads it.
struct SceneCommander {
    static constexpr std::int32_t stateInPlay = 7654;
    std::int32_t player = -1;
    std::int32_t team = 0;
    bool human = false;
    bool local = false;
    // The marker block id it was assigned (-1: none).
    std::int32_t markerId = -1;
    std::int32_t race = 0;
    std::int32_t state = stateInPlay;
};

struct EnvironmentHooks {
    // --- HUD -----------------------------------------------------------------------------------
    std::function<std::int32_t()> controlMode;
    std::function<void(std::int32_t mode)> setControlMode;
    std::function<bool()> isModalWindowOpen;
    std::function<bool()> isCoverOverlayVisible;
    // HUD events: 3264 opens the block window, 3256 the unit window.
    std::function<void(std::int32_t type, Block* block, ITerrainCharacter* character)> raiseHudEvent;
    // The camera-inside-block darkening: kind 4 and a rate.
    std::function<void(std::int32_t kind, float rate)> playScreenEffect;
    // The Attack Move toggle: whether it is selected, and its deselection.
    std::function<bool()> isAttackMoveSelected;
    std::function<void()> deselectAttackMove;
    // A message on the top layer for the seconds.
    std::function<void(const std::string& text, float seconds)> showMessage;
    // The scene's hour changed its whole part (the HUD's day/night icon follows it).
    std::function<void()> hourChanged;

    // --- game flow -----------------------------------------------------------------------------
    std::function<std::int32_t()> gamePhase;
    std::function<std::int32_t()> playSubState;
    // Whether a networked match is running.
    std::function<bool()> isNetworkedMatchActive;

    // --- commander and hero --------------------------------------------------------------------
    std::function<std::int32_t()> localCommanderState;
    std::function<std::int32_t()> localTeam;
    std::function<std::optional<SelectedBuildable>()> selectedBuildable;
    std::function<bool()> hasLivingHero;
    // The hero's acknowledgement sound (empty: none).
    std::function<std::string()> heroAcknowledgement;
    // Whether the character may be targeted (its target value at least 1).
    std::function<bool(ITerrainCharacter* character)> isTargetable;

    // --- platform ------------------------------------------------------------------------------
    std::function<std::int32_t()> fingersDown;
    // The move stick's finger ("moveFinger"), -1 when none.
    std::function<std::int32_t()> moveStickFinger;
    std::function<CameraSettings()> cameraSettings;
    // Whether the device shows the pad interface (a tablet).
    std::function<bool()> isTablet;

    // --- orders ----------------------------------------------------------------------------------
    std::function<void(const SceneOrder& order)> queueOrder;

    // --- battle set-up, time of day and the match's end ------------------------------------------
    std::function<MatchSettings()> matchSettings;
    // The match's commanders in list order.
    std::function<std::vector<SceneCommander>()> commanders;
    // The commander of the player takes the cell as its base point.
    std::function<void(std::int32_t player, std::int32_t x, std::int32_t y, std::int32_t z)> setBasePoint;
    // filled by the barracks: a new barracks for the commander (its size in cells); none when the
    // commander has no barracks of its own.
    std::function<BlockStructure*(Terrain& terrain, const SceneCommander& commander)> makeBarracks;
    // The barracks of the player was placed: it becomes the commander's and faces the field.
    std::function<void(std::int32_t player, BlockStructure& barracks)> barracksPlaced;
    // The current scenario: whether there is one, its all-characters rule, and what the end of
    // the match does to it.
    std::function<bool()> hasScenario;
    std::function<bool()> requireAllUnitsDead;
    std::function<void()> markScenarioCompleted;
    std::function<void()> saveScenarioProgress;
    std::function<void(std::int32_t phase)> setGamePhase;

    // --- the scene's events and start ------------------------------------------------------------
    // The scene registers itself with the game state when it is built (alive) and takes itself
    // out when it is destroyed.
    std::function<void(Environment& scene, bool alive)> registerScene;
    // The game state's dispatcher (events 12 to 15), or null.
    std::function<EventDispatcher*()> gameEvents;
    // Phase 5, after the battlefield: every commander of the list takes the terrain and reads
    // its start conditions; then the current scenario, when there is one, starts.
    std::function<void(Terrain& terrain)> startCommandersOnTerrain;
    std::function<void()> startScenario;
    // Sub-state 11: every active commander starts.
    std::function<void()> startActiveCommanders;
    // Phase 6: the HUD's help button.
    std::function<void()> showHelpButton;
    // The race of the current campaign, -1 without one (race 2's sky is tinted green).
    std::function<std::int32_t()> campaignRace;

    // --- the scene's shared effects --------------------------------------------------------------
    // The scene built its content (lent true): its terrain, camera and shared effects are there
    // for the looks of the layers above until the scene calls again with false, first thing as
    // it is destroyed, before any of them goes. A scene that never built its content never calls.
    std::function<void(Environment& scene, bool lent)> sharedEffects;
};

// The hooks in use.
EnvironmentHooks& environmentHooks();
// Every hook back to unset and the stand-in control mode to 0. For the world reset.
void resetEnvironmentHooks();

// Neutral answers of the hooks.
std::int32_t sceneControlMode();
// Sets the control mode through the HUD hook, or the stand-in while the HUD has none.
void setSceneControlMode(std::int32_t mode);
std::int32_t sceneGamePhase();
std::int32_t scenePlaySubState();
CameraSettings sceneCameraSettings();
std::int32_t sceneFingersDown();
