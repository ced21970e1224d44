// Environment: the battle scene - the 3-D layer in which every match is shown. It holds the
// terrain, turns touches on the battlefield into camera moves and orders, keeps the camera at a
// flying height that never enters blocks, keeps the time of day and decides when the match is
// over. There is one battle scene at a time (`current`).
//
// Input. Touches reaching the scene are queued and handled at the start of its frame: a finger
// picks the block face or character under it; a tap or release turns the pick into the order
// of the HUD's control mode (build, remove, inspect, order the hero); drags pan or turn the
// camera, pinches and wheel steps zoom or change height. Orders leave as queued lockstep
// actions naming blocks by cell and characters by simulation id; the camera, the picks and the
// highlight stay local (no generator B, no serial ids), so input on one peer changes no hash.
//
// Threads: the game thread only.
#pragma once

#include "engine/core/InputEvent.h"
#include "engine/display/Layer3D.h"
#include "game/world/EnvironmentHooks.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

class Block;
class BloodEffects;
class DisplayObject;
class EnvironmentEffects;
class EventDispatcher;
class Event;
class ITerrainCharacter;
class PixelExplosionEffect;
class ShootingEffects;
class SingleParticleEffects;
class SunEffect;
class Terrain;

// Kinds of the scene's pick.
namespace PickKind {
inline constexpr std::int32_t none = -1;
inline constexpr std::int32_t blockFace = 0;
// A pick that clearPick keeps unless forced.
inline constexpr std::int32_t kept = 1;
inline constexpr std::int32_t character = 2;
} // namespace PickKind

// What the scene reads of a lockstep action record that may be a ping: its kind byte, the
// cell bytes, the face code (14..19 name faces 0..5) and the float parameter (the callout type).
struct PingRecord {
    static constexpr std::uint8_t pingKind = 3;
    std::uint8_t kind = 0;
    std::uint8_t x = 0;
    std::uint8_t y = 0;
    std::uint8_t z = 0;
    std::int32_t faceCode = 0;
    float parameter = 0.0f;
};

class Environment : public Layer3D {
public:
    // ---- camera and touch tuning ----
    static constexpr float holdDelaySeconds = 0.4f;
    static constexpr float multiTouchSeconds = 0.1f;
    static constexpr float voiceCooldownSeconds = 2.5f;
    static constexpr float tapSlopSquared = 3.0f;
    static constexpr float weightStep = 0.25f;
    static constexpr float pitchWeightStep = 0.1f;
    static constexpr float mostlyVertical = 2.0f;
    static constexpr float panShare = 0.6f;
    static constexpr float turnFactor = 2.0f;
    static constexpr float pitchLimit = 80.0f;
    static constexpr float cellSize = 50.0f;
    static constexpr float halfCell = 25.0f;
    static constexpr float heightAboveTop = 1525.0f;
    static constexpr float heightFollowShare = 0.15f;
    static constexpr float momentumKeep = 0.9f;
    static constexpr float momentumFloor = 0.05f;
    static constexpr float insideBlockRate = 0.35f;
    static constexpr float outsideBlockRate = -0.25f;
    static constexpr std::int32_t insideBlockEffect = 4;
    static constexpr float pinchZoomFactor = 0.01f;
    static constexpr float defaultMinimumZoom = 0.9f;
    static constexpr float maximumZoom = 2.5f;
    static constexpr float wheelStep = 4.0f;
    static constexpr float moveSpeedPerStep = 28.0f;
    static constexpr std::int32_t wallProbeCells = 9;
    static constexpr float wallProbeSide = 10.0f;
    static constexpr float wallClearance = 10.01f;
    static constexpr float beyondPlayableArea = 2990.0f;
    static constexpr float orbitFloor = 200.0f;
    static constexpr float orbitMaxDistance = 600.0f;
    static constexpr float orbitLowPitch = 10.0f;
    static constexpr float faceRange = 999999.0f;
    static constexpr float enemyRange = 1.0e8f;
    static constexpr std::int32_t blockedPickState = 7656;
    static constexpr const char* untargetableMessage = "This unit can't be targeted!";
    static constexpr float messageSeconds = 2.0f;

    Environment();
    ~Environment() override;
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    // The live battle scene, or null (game thread).
    static Environment* current();

    // ---- layer ----
    // The frame: the queued input, the camera's steps, then the scene's own work.
    void update() override;
    // Queues a copy of the record; the scene takes every touch that reaches it.
    bool handleTouch(InputEvent* record) override;

    // ---- terrain ----
    // Makes the terrain the scene's (a child of the scene, which owns it).
    void adoptTerrain(Terrain* newTerrain);

    // ---- camera and touch ----
    // One input record (see the header comment).
    virtual void processInputEvent(const InputEvent& event);
    // Picks the block face or character under the screen point.
    virtual void pickAt(float screenX, float screenY);
    // Forgets the pick (a kept pick only when forced) and hides the highlight of a picked cell.
    virtual void clearPick(bool force);
    // Turns the pick into the order of the control mode.
    virtual void actOnPick();
    // Moves the flying height by whole cells (never into a block above or below); without
    // smooth the camera takes it at once.
    virtual void changeCameraHeight(float levels, bool smooth);
    // Moves along the camera's view direction in the ground plane.
    virtual void moveCameraRelative(float forward, float sideways);
    // Moves on the ground plane, stopping short of blocks at the flying height and within
    // 3000 units of the playable area.
    virtual void moveCamera(float dx, float dz);
    // Keeps the looked-at ground point while the camera turns (scheme 0 only).
    virtual void orbitCamera();
    // The camera's steps of one frame after the input: height, timers, momentum, the hold
    // order, culling and the inside-block darkening.
    void updateCameraStep(float step);
    // The queued records, in arrival order, each handled and tracked; then freed.
    void handleQueuedInput();

    // ---- battle scene ----
    static constexpr std::int32_t gridHeightCells = 30;
    static constexpr std::int32_t squareShrink = 20;
    static constexpr std::int32_t longDepth = 25;
    static constexpr float defaultHour = 10.0f;
    static constexpr float noonHour = 12.0f;
    static constexpr std::int32_t sandboxFixedHour = 15;
    static constexpr float dayHourSeconds = 20.0f;
    static constexpr float nightHourSeconds = 8.0f;
    static constexpr float dayStart = 9.0f;
    static constexpr float dayEnd = 18.0f;
    static constexpr float brightnessPerHour = 0.157f;
    static constexpr std::int32_t foundationType = 21;
    static constexpr std::int32_t foundationTeam = 0;
    static constexpr std::int32_t edgeMargin = 3;
    static constexpr float viewDistance = 10000.0f;
    static constexpr float cameraFogDistance = 100000.0f;
    static constexpr const char* pingSound = "ping.wav";
    static constexpr std::int32_t firstFaceCode = 14;
    static constexpr const char* rainSound = "rain.wav";
    static constexpr float rainFadeSeconds = 1.0f;
    static constexpr std::int32_t allSoundGroups = -1;

    // Creates the terrain and the scene's objects and places the camera; nothing when the
    // terrain exists.
    void buildContent() override;
    // Builds the battlefield once: the terrain, each side's barracks or base point, the power
    // grid markers, the wind and the first camera. Draws generator B in a fixed order.
    virtual void setUpBattlefield();
    // The camera's viewport becomes the screen's, which picks and screen positions read.
    void fitViewportToScreen();
    // What the set-up builds: the match's settings, read through the hooks.
    virtual MatchSettings battleSettings() const;
    // The clock and the scene's light, advanced by the step (seconds; once per turn).
    virtual void updateTimeOfDay(float step);
    // Ends the match when only one team is left in play; once.
    virtual void checkGameOver();
    // A ping record as a face callout; anything else, or a ping outside the grid or with a
    // type that is not finite, shows nothing.
    virtual void showPing(const PingRecord& record);
    // Foundation blocks under the 3 x 3 columns from the picked cell; refused (logged) while a
    // networked match runs.
    virtual void buildFoundationUnderPick();
    // Brightness of the hour: 0.372 at night to 1 by day.
    static float brightnessAt(float hour);

    // ---- the scene's objects, listeners and global properties ----
    static constexpr float skySize = 20000.0f;
    static constexpr float skySpinPerStep = -0.015f;
    static constexpr std::int32_t greenSkyColour = 0x99ff00;
    static constexpr std::int32_t greenSkyRace = 2;
    static constexpr float sunScale = 1.4f;
    static constexpr float sunIntensity = 1.0f;
    static constexpr std::int32_t sunColour = 0xffff99;
    static constexpr float sunAlpha = 0.9f;
    static constexpr float sunGlare = 0.25f;
    static constexpr float sunCubeTilt = 10.0f;
    static constexpr float sunCubeSpinPerStep = -0.1f;
    static constexpr float sunCubeOuter = 600.0f;
    static constexpr float sunCubeInner = 560.0f;
    static constexpr float sunCubeOuterAlpha = 0.3f;
    static constexpr const char* sunCubeTexture = "block_face63";
    static constexpr const char* bloodImage = "bloodParticlesPixelated.pvr";
    static constexpr float bloodFrameSize = 85.0f;
    static constexpr float weatherIntensity = 0.75f;
    static constexpr float pixelExplosionAlpha = 0.99f;
    static constexpr float introRise = 300.0f;
    // Game events the scene hears: pause, resume, a phase change, a play sub-state change.
    static constexpr std::int32_t gamePausedEvent = 12;
    static constexpr std::int32_t gameResumedEvent = 13;
    static constexpr std::int32_t gamePhaseEvent = 14;
    static constexpr std::int32_t playSubStateEvent = 15;

    // Whether any character of the terrain is selected.
    virtual bool hasSelectedCharacter() const;
    // Phase 5 builds the content and the battlefield and starts the commanders and the
    // scenario; phase 6 shows the help button.
    virtual void onGamePhaseChanged(Event* event);
    // Sub-state 11 starts the active commanders; sub-state 9 lifts the camera, which the frame
    // steps bring back down.
    virtual void onPlaySubStateChanged(Event* event);
    virtual void onTerrainChanged(Event* event);
    virtual void onTerrainChangedHook() { }
    virtual void onGamePaused(Event* event);
    virtual void onGameResumed(Event* event);
    // The move stick's properties on the application's global dispatcher, back to their
    // resting values (each overwritten).
    static void resetMoveProperties();
    // The battle's process-wide state back to its start: the flare light, the lookouts and
    // their countdown, the area registry and the path reservation grid. The scene runs it
    // when it is made and when it goes, so no battle inherits another's.
    static void resetBattleState();

    // The sky box (a child of the scene), the sun and the sun cube.
    DisplayObject* sky = nullptr;
    SunEffect* sun = nullptr;
    DisplayObject* sunCube = nullptr;
    // The shared effects (children of the scene) other subsystems draw with while it lives.
    BloodEffects* blood = nullptr;
    ShootingEffects* shooting = nullptr;
    SingleParticleEffects* singleParticles = nullptr;
    EnvironmentEffects* weather = nullptr;
    PixelExplosionEffect* pixelExplosions = nullptr;

    // ---- the hour's changes ----
    // Sets the hour (the day/night switch, carried out on every peer) and tells the HUD.
    virtual void changeHour(float newHour);
    // Tells the HUD when the hour's whole part differs from the one before.
    void noticeHourChange(float hourBefore);

    bool battlefieldReady = false;
    bool gameOver = false;
    float hour = -1.0f;
    std::int32_t fixedHour = -1;
    std::array<float, 3> sunOffset { 100.0f, -1200.0f, -6000.0f };
    // The scene's own light colour, which a flare raises.
    std::array<float, 3> sceneColour { 0.0f, 0.0f, 0.0f };
    std::array<float, 3> wind { 0.0f, 0.0f, 0.0f };

    // ---- touch and camera state, in the system's order ----
    float holdTimer = 0.0f;
    float holdDelay = holdDelaySeconds;
    bool multiTouch = false;
    float multiTouchTimer = 0.0f;
    bool panned = false;
    float singleFingerTimer = 0.0f;
    std::array<float, 2> dragTotal {};
    float pitchWeight = 0.0f;
    float yawWeight = 0.0f;
    std::array<float, 2> touchDown {};
    std::array<float, 2> panMomentum {};
    float pitchSpeed = 0.0f;
    float yawSpeed = 0.0f;
    std::array<float, 3> pickCell { -1.0f, -1.0f, -1.0f };
    std::int32_t pickFace = -1;
    std::int32_t pickCharacter = -1;
    std::int32_t pickKind = PickKind::none;
    float voiceCooldown = 0.0f;
    std::int32_t targetHeight = 0;
    float minimumZoom = defaultMinimumZoom;
    std::map<std::int32_t, std::array<float, 2>> activeTouches;
    std::vector<InputEvent> queuedEvents;

    // The battle's terrain (a child of the scene), or null while the battle has none.
    Terrain* terrain = nullptr;
    // Whether the shared effects were lent to the layers above (see EnvironmentHooks).
    bool effectsLent = false;

private:
    void buildSky();
    void buildSun();
    void buildSharedEffects();
    // The sky at the camera, the sun and its cube at the camera plus the sun offset.
    void followCamera();
    // The sun's occlusion test and glare.
    void updateSun();
    void listen(bool on);
    // The dispatcher the scene listens to, kept so that it stops listening to the same one.
    EventDispatcher* listenedEvents = nullptr;
    // The set-up of one side's commander at its slot place; true when it got a barracks or a
    // base point.
    bool placeCommander(
        const struct SceneCommander& commander, std::int32_t slot, std::int32_t index, std::int32_t count);
    void placeCameraOver(float cx, float cy, float cz);
    void replacePowerGridMarkers();
    bool ignoresInput() const;
    bool isMoveStickFinger(const InputEvent& event) const;
    // The record's phase as the scene reads it (wheel steps 6, pinches 23 and 24).
    static std::int32_t phaseOf(const InputEvent& event);
    void turnByDrag(float dx, float dy, bool schemeZero);
    void actOnFace();
    void actOnCharacter();
    void heroAcknowledges();
    void queueFaceOrder(std::int32_t actionType, bool byHero, float parameter);
    // The driving finger's move of this frame, when one moved.
    bool driverMoved = false;
    std::array<float, 2> driverMove {};
    float lastYawStep = 0.0f;
};
