// GlobalEventKind: the names of the 42 kinds sent on the global event channel (GlobalEvents).
//
// The numbers are fixed: listeners and senders across the engine and the game agree on them.
// A kind marked "never sent" still has listeners in some units; nothing dispatches it.
#pragma once

#include <cstdint>

namespace GlobalEvent {

// Boot, on the platform layer and the render thread, before the application exists.
inline constexpr std::int32_t pathsAboutToBeSet = 0;
inline constexpr std::int32_t bootPlatformPlugins = 1;
inline constexpr std::int32_t bootServiceDefaults = 2;
inline constexpr std::int32_t bootStaticTables = 3;

// The application object's life, in the order its constructor and destructor send them.
inline constexpr std::int32_t applicationCreated = 4;
inline constexpr std::int32_t applicationTeardown = 5;
inline constexpr std::int32_t pluginsTeardown = 6;
inline constexpr std::int32_t graphicsReleased = 7;
inline constexpr std::int32_t texturesReleased = 8;
inline constexpr std::int32_t shadersReleased = 9;
inline constexpr std::int32_t applicationGone = 10;

// The main thread's tick, with a dispatcher and a lock of its own.
inline constexpr std::int32_t mainThreadTick = 11;

// Never sent: animation units count a hold counter up and down.
inline constexpr std::int32_t animationHold = 12;
inline constexpr std::int32_t animationRelease = 13;

// The phases of one update step and one frame.
inline constexpr std::int32_t afterDeferredDeletions = 14;
inline constexpr std::int32_t updatePhaseOne = 15;
inline constexpr std::int32_t updatePhaseTwo = 16;
inline constexpr std::int32_t updatePhaseThree = 17;
inline constexpr std::int32_t updateEvent = 18;
// Sent by the channel itself right after every updateEvent.
inline constexpr std::int32_t afterUpdateEvent = 19;
inline constexpr std::int32_t layersUpdated = 20;
inline constexpr std::int32_t afterLayersUpdated = 21;
inline constexpr std::int32_t animationFrameBegin = 22;
inline constexpr std::int32_t animationFrameEnd = 23;

// Pause, resume, screen and settings.
inline constexpr std::int32_t paused = 24;
inline constexpr std::int32_t resumed = 25;
inline constexpr std::int32_t screenResized = 26;
inline constexpr std::int32_t graphicsSettingsChanged = 27;
inline constexpr std::int32_t unused28 = 28;
inline constexpr std::int32_t stringTablesCreated = 29;

// Never sent: graphics resource holders drop and rebuild their GPU objects.
inline constexpr std::int32_t graphicsLost = 30;
inline constexpr std::int32_t particleSystemsLost = 31;
inline constexpr std::int32_t graphicsRestored = 32;
inline constexpr std::int32_t unused33 = 33;

// The steps of a language change.
inline constexpr std::int32_t languageDropTexts = 34;
inline constexpr std::int32_t languageApplyFonts = 35;
inline constexpr std::int32_t languageAfterHook = 36;
inline constexpr std::int32_t languageReapplyTexts = 37;

// Input, start-up and thread end.
inline constexpr std::int32_t backRequest = 38;
inline constexpr std::int32_t unused39 = 39;
inline constexpr std::int32_t createBootUpInterface = 40;
inline constexpr std::int32_t threadWorkEnded = 41;

inline constexpr std::int32_t kindCount = 42;

// Posted by the game network on its own channel (IGameNetwork::events), not on the numbered
// broadcasts above: the local player has been authenticated.
inline constexpr std::int32_t localPlayerAuthenticated = 281;

} // namespace GlobalEvent
