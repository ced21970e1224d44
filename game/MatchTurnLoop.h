// MatchTurnLoop: the application's update step: the engine's ordinary step away from the battle
// screen, and on it the lockstep turn loop.
#pragma once

// The battle step (screen -99) runs at most two iterations: the second, the catch-up step,
// only for a device that lags the other players. Each iteration:
// - catch-up only: ">> catching up, update 2", then animationFrameBegin and animationFrameEnd
//   under the graphics lock (the first iteration's animation frame closes as a drawn one would);
// - one update step counted (frame counter, game time; not the screen time);
// - readiness: the executing turn's actions are all known; when not, the network is pumped
//   once and asked again. `waitingForTurn` (and with it the display's animations) follows;
// - ready: the update phases and the layers, as the engine's step runs them; a screen change
//   during them ends the whole update after the after-update events and deletions. Waiting:
//   the network is pumped again and nothing else of the screen moves;
// - pacing in a live match: the stall timer and the adaptive turn delay, whether the local
//   turn advances, and the turn packet on every step, ready or not. Offline the latest turn
//   advances when it equals the executing turn or on every third step;
// - ready: the turn's actions, one turn of the world, the after-update events and the
//   deletions; waiting: the network's frame service;
// - the stall disconnection (46) once the stall timer ran out, and the pruning of the turn
//   lists.
// Every stage writes a ">> " line with the synchronised generator's draw count (and at the
// start and finish the checksum); the lines are formatted only while the sync log takes them.
//
// The simulation changes only in executed turns: readiness, pacing and the lines read the
// queue, the network and the counters; nothing here draws from the synchronised generator.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

class CorvaneApplication;

// Set while the current battle step's turn is not ready; false off the battle screen. Any
// thread reads it; the game thread writes it.
std::atomic<bool>& waitingForTurn();

// What the update step calls, one method per call, in the names of their owners. The live form
// (`LiveTurnLoopCalls`) makes the real calls; tests record them.
class TurnLoopCalls {
public:
    virtual ~TurnLoopCalls() = default;

    // --- the engine ----------------------------------------------------------------------
    virtual int currentScreen() = 0;
    // The engine's ordinary update step.
    virtual void engineUpdate() = 0;
    virtual float frameTime() = 0;
    // frameCounter + 1, gameTime + frame time.
    virtual void countUpdateStep(float period) = 0;
    virtual int32_t frameCounter() = 0;
    virtual void dispatch(int32_t globalEvent) = 0;
    virtual void updateTopLayer() = 0;
    virtual void updateScreenLayer() = 0;
    virtual void updateWorldLayer() = 0;
    virtual bool isMainWindowOpen() = 0;
    virtual void runDeferredDeletions() = 0;
    virtual void lockGraphics() = 0;
    virtual void unlockGraphics() = 0;
    virtual void setAnimationsPaused(bool paused) = 0;

    // --- the game network ----------------------------------------------------------------
    virtual bool isMatchActive() = 0;
    virtual void processEvents() = 0;
    virtual void serviceFrame() = 0;
    virtual void disconnect(int32_t reason) = 0;

    // --- the lockstep queue --------------------------------------------------------------
    virtual bool isNextTurnReady() = 0;
    virtual int32_t getLatestTurn() = 0;
    virtual int32_t getExecutingTurn() = 0;
    virtual int32_t getCompleteTurn() = 0;
    virtual int32_t getTurnDelay() = 0;
    virtual int32_t turnWindow() = 0;
    virtual int32_t baseTurnDelay() = 0;
    virtual float extraTurnDelay() = 0;
    virtual void setExtraTurnDelay(float delay) = 0;
    virtual void advanceLatestTurn() = 0;
    virtual bool isBehindPeers() = 0;
    virtual void sendMatchMessage(int32_t code, bool reliable) = 0;
    virtual void addToChecksum(int32_t value) = 0;
    virtual int32_t checksum() = 0;
    virtual bool executeTurnActions() = 0;
    virtual void pruneExecutedTurns() = 0;
    virtual int32_t syncedRandomCount() = 0;
    // Whether a ">> " line would be kept now; the loop formats none otherwise.
    virtual bool isLogging() = 0;
    virtual void logLine(const std::string& line) = 0;

    // --- the game ------------------------------------------------------------------------
    virtual void updateGameWorld() = 0;
    virtual void deleteDeferredBlocks() = 0;
    // After every executed turn, once its objects are deleted.
    virtual void onTurnExecuted() = 0;
};

// The real calls, on the application's layers.
class LiveTurnLoopCalls : public TurnLoopCalls {
public:
    explicit LiveTurnLoopCalls(CorvaneApplication& application);

    int currentScreen() override;
    void engineUpdate() override;
    float frameTime() override;
    void countUpdateStep(float period) override;
    int32_t frameCounter() override;
    void dispatch(int32_t globalEvent) override;
    void updateTopLayer() override;
    void updateScreenLayer() override;
    void updateWorldLayer() override;
    bool isMainWindowOpen() override;
    void runDeferredDeletions() override;
    void lockGraphics() override;
    void unlockGraphics() override;
    void setAnimationsPaused(bool paused) override;
    bool isMatchActive() override;
    void processEvents() override;
    void serviceFrame() override;
    void disconnect(int32_t reason) override;
    bool isNextTurnReady() override;
    int32_t getLatestTurn() override;
    int32_t getExecutingTurn() override;
    int32_t getCompleteTurn() override;
    int32_t getTurnDelay() override;
    int32_t turnWindow() override;
    int32_t baseTurnDelay() override;
    float extraTurnDelay() override;
    void setExtraTurnDelay(float delay) override;
    void advanceLatestTurn() override;
    bool isBehindPeers() override;
    void sendMatchMessage(int32_t code, bool reliable) override;
    void addToChecksum(int32_t value) override;
    int32_t checksum() override;
    bool executeTurnActions() override;
    void pruneExecutedTurns() override;
    int32_t syncedRandomCount() override;
    bool isLogging() override;
    void logLine(const std::string& line) override;
    void updateGameWorld() override;
    void deleteDeferredBlocks() override;
    void onTurnExecuted() override;

private:
    CorvaneApplication& application_;
};

// Called after every executed turn (the desync tools hash the state there); empty: nothing.
// Game thread.
void setTurnExecutedListener(std::function<void()> listener);

namespace MatchTurnLoop {
inline constexpr int32_t TURN_MESSAGE_CODE = 6795;
inline constexpr int32_t STALL_DISCONNECT_REASON = 46;
inline constexpr int MAX_ITERATIONS = 2;
// The catch-up iteration's number in its line.
inline constexpr int CATCH_UP_ITERATION = 2;
// A ready step refills the stall timer by this many frame times.
inline constexpr float STALL_REFILL_FRAMES = 3.0f;
// The adaptive delay shrinks by this per ready step and grows by the other per waiting one.
inline constexpr double EXTRA_DELAY_DECAY = 0.05;
inline constexpr double EXTRA_DELAY_GROWTH = 0.5;
// Waiting steps add delay from this executing turn on.
inline constexpr int32_t DELAY_GROWTH_FROM_TURN = 2;
// Ahead of the delay the latest turn skips the steps whose counter is a multiple of this.
inline constexpr int32_t ADVANCE_SKIP_PERIOD = 3;

// The update step of the application's state. `stallTimer` is the application's, refilled
// up to `stallTimeout`.
void update(TurnLoopCalls& calls, float& stallTimer, float stallTimeout);
// The step away from the battle screen.
void updateOffScreen(TurnLoopCalls& calls);
// The battle screen's step.
void updateBattle(TurnLoopCalls& calls, float& stallTimer, float stallTimeout);
} // namespace MatchTurnLoop
