#include "game/MatchTurnLoop.h"

#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/StringUtils.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Layer.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/online/IGameNetwork.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/ui/TopLayer.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/multiplayer/LockstepSyncLog.h"
#include "game/multiplayer/MatchMessages.h"
#include "game/world/Block.h"
#include "game/world/WorldPreview.h"
#include "game/world/WorldSeams.h"

#include <algorithm>

std::atomic<bool>& waitingForTurn()
{
    static std::atomic<bool> waiting { false };
    return waiting;
}

namespace {

std::function<void()>& turnExecutedListener()
{
    static std::function<void()> listener;
    return listener;
}

// Whether the sync log or the desync recorder takes lines, asked again only where the answer
// can change: after the network was pumped (a match starts or ends, a divergence is found).
// The log itself checks every line once more, so a stale yes costs a formatting and never
// keeps a line.
struct LineGate {
    TurnLoopCalls& calls;
    bool open = false;
    void refresh() { open = calls.isLogging(); }
};

// A ">> " line with the generator's draw count, formatted only when the sync log keeps it.
void logStage(const LineGate& gate, const char* stage)
{
    if (gate.open)
        gate.calls.logLine(formatString(">> %s (srands = %d)", stage, gate.calls.syncedRandomCount()));
}

void logTurn(const LineGate& gate, const char* edge)
{
    if (gate.open)
        gate.calls.logLine(formatString(">> %s turn %d (srands = %d, checksum = %d)", edge,
            gate.calls.getExecutingTurn(), gate.calls.syncedRandomCount(), gate.calls.checksum()));
}

// The pacing of a live match; answers whether the step counts as advanced.
bool paceLiveMatch(TurnLoopCalls& calls, bool ready, float& stallTimer, float stallTimeout)
{
    const float period = calls.frameTime();
    if (ready) {
        stallTimer = std::min(stallTimer + MatchTurnLoop::STALL_REFILL_FRAMES * period, stallTimeout);
        // Summed in double and stored as float, so every peer rounds the same way.
        float delay
            = static_cast<float>(static_cast<double>(calls.extraTurnDelay()) - MatchTurnLoop::EXTRA_DELAY_DECAY);
        calls.setExtraTurnDelay(std::max(delay, 0.0f));
    } else if (calls.getLatestTurn() >= 1 && calls.getCompleteTurn() >= 0) {
        stallTimer -= period;
        float delay = calls.extraTurnDelay();
        if (calls.getExecutingTurn() >= MatchTurnLoop::DELAY_GROWTH_FROM_TURN)
            delay = static_cast<float>(static_cast<double>(delay) + MatchTurnLoop::EXTRA_DELAY_GROWTH);
        const auto cap = static_cast<float>(calls.turnWindow() - calls.baseTurnDelay());
        calls.setExtraTurnDelay(std::min(delay, cap));
    }
    const int32_t latest = calls.getLatestTurn();
    // Some player has not delivered its first turn yet.
    const bool nobodyStarted = latest >= 1 && calls.getCompleteTurn() < 0;
    // Ahead of the delay the local turn advances on two steps of three only.
    const bool ahead = latest >= 1 && latest - calls.getTurnDelay() > calls.getExecutingTurn()
        && calls.frameCounter() % MatchTurnLoop::ADVANCE_SKIP_PERIOD == 0;
    const bool advanced = !nobodyStarted && !ahead;
    // Counted as advanced also when the window is full and the queue refuses.
    if (advanced)
        calls.advanceLatestTurn();
    calls.sendMatchMessage(MatchTurnLoop::TURN_MESSAGE_CODE, true);
    return advanced;
}

void executeTurn(TurnLoopCalls& calls, const LineGate& gate)
{
    calls.addToChecksum(calls.syncedRandomCount());
    logStage(gate, "do actions");
    calls.executeTurnActions();
    logStage(gate, "game update");
    calls.updateGameWorld();
    logStage(gate, "after update");
    calls.dispatch(GlobalEvent::layersUpdated);
    calls.dispatch(GlobalEvent::afterLayersUpdated);
    logStage(gate, "delete objects");
    calls.runDeferredDeletions();
    calls.deleteDeferredBlocks();
    calls.onTurnExecuted();
}

// The phases and layers of a ready step; false when they changed the screen.
bool runPhases(TurnLoopCalls& calls, LineGate& gate)
{
    logStage(gate, "before update1");
    calls.dispatch(GlobalEvent::updatePhaseOne);
    // The network is pumped on this event.
    gate.refresh();
    logStage(gate, "before update2");
    calls.dispatch(GlobalEvent::updatePhaseTwo);
    logStage(gate, "before update3");
    calls.dispatch(GlobalEvent::updatePhaseThree);
    logStage(gate, "top layer update");
    calls.updateTopLayer();
    if (!calls.isMainWindowOpen()) {
        logStage(gate, "update event");
        calls.dispatch(GlobalEvent::updateEvent);
        logStage(gate, "layer2D");
        calls.updateScreenLayer();
        logStage(gate, "layer3D");
        calls.updateWorldLayer();
    }
    return calls.currentScreen() == CorvaneApplication::BATTLE_SCREEN;
}

} // namespace

void setTurnExecutedListener(std::function<void()> listener)
{
    turnExecutedListener() = std::move(listener);
}

void MatchTurnLoop::update(TurnLoopCalls& calls, float& stallTimer, float stallTimeout)
{
    if (calls.currentScreen() == CorvaneApplication::BATTLE_SCREEN)
        updateBattle(calls, stallTimer, stallTimeout);
    else
        updateOffScreen(calls);
}

void MatchTurnLoop::updateOffScreen(TurnLoopCalls& calls)
{
    waitingForTurn() = false;
    calls.setAnimationsPaused(false);
    calls.engineUpdate();
    calls.deleteDeferredBlocks();
    calls.pruneExecutedTurns();
}

void MatchTurnLoop::updateBattle(TurnLoopCalls& calls, float& stallTimer, float stallTimeout)
{
    LineGate gate { calls };
    for (int iteration = 1; iteration <= MAX_ITERATIONS; ++iteration) {
        gate.refresh();
        if (iteration == CATCH_UP_ITERATION) {
            if (gate.open)
                calls.logLine(formatString(">> catching up, update %d", CATCH_UP_ITERATION));
            // The render thread reads the animations these advance.
            calls.lockGraphics();
            calls.dispatch(GlobalEvent::animationFrameBegin);
            calls.dispatch(GlobalEvent::animationFrameEnd);
            calls.unlockGraphics();
        }
        calls.countUpdateStep(calls.frameTime());
        bool ready = calls.isNextTurnReady();
        if (!ready) {
            calls.processEvents();
            gate.refresh();
            ready = calls.isNextTurnReady();
        }
        waitingForTurn() = !ready;
        calls.setAnimationsPaused(!ready);
        logTurn(gate, "start");
        if (ready) {
            if (!runPhases(calls, gate)) {
                // No turn runs on a screen that is going away.
                calls.dispatch(GlobalEvent::layersUpdated);
                calls.dispatch(GlobalEvent::afterLayersUpdated);
                calls.runDeferredDeletions();
                return;
            }
        } else {
            // A waiting step broadcasts neither pump event, so it pumps the network itself.
            calls.processEvents();
            gate.refresh();
        }
        bool advanced = true;
        if (calls.isMatchActive()) {
            advanced = paceLiveMatch(calls, ready, stallTimer, stallTimeout);
        } else if (calls.getExecutingTurn() == calls.getLatestTurn()
            || calls.frameCounter() % ADVANCE_SKIP_PERIOD == 0) {
            calls.advanceLatestTurn();
        }
        if (ready)
            executeTurn(calls, gate);
        else
            calls.serviceFrame();
        logTurn(gate, "finish");
        if (stallTimer <= 0.0f)
            calls.disconnect(STALL_DISCONNECT_REASON);
        calls.pruneExecutedTurns();
        const bool catchUp = advanced && calls.getLatestTurn() >= 1 && iteration == 1 && calls.isMatchActive()
            && calls.isBehindPeers() && calls.isNextTurnReady();
        if (!catchUp)
            break;
    }
    calls.pruneExecutedTurns();
}

// --- the live calls -------------------------------------------------------------------------------

LiveTurnLoopCalls::LiveTurnLoopCalls(CorvaneApplication& application)
    : application_(application)
{
}

int LiveTurnLoopCalls::currentScreen()
{
    return application_.getState();
}

void LiveTurnLoopCalls::engineUpdate()
{
    application_.CorvaneApplication::update();
}

float LiveTurnLoopCalls::frameTime()
{
    return ::frameTime();
}

void LiveTurnLoopCalls::countUpdateStep(float period)
{
    ::countUpdateStep(period);
}

int32_t LiveTurnLoopCalls::frameCounter()
{
    return ::frameCounter();
}

void LiveTurnLoopCalls::dispatch(int32_t globalEvent)
{
    GlobalEvents::dispatch(globalEvent);
}

void LiveTurnLoopCalls::updateTopLayer()
{
    if (TopLayer* layer = CorvaneApplication::topLayer(); layer != nullptr)
        layer->update();
}

void LiveTurnLoopCalls::updateScreenLayer()
{
    if (Layer* layer = CorvaneApplication::screenLayer(); layer != nullptr)
        layer->update();
}

void LiveTurnLoopCalls::updateWorldLayer()
{
    if (Layer* layer = CorvaneApplication::worldLayer(); layer != nullptr)
        layer->update();
}

bool LiveTurnLoopCalls::isMainWindowOpen()
{
    return application_.isMainWindowOpen();
}

void LiveTurnLoopCalls::runDeferredDeletions()
{
    CorvaneApplication::runDeferredDeletions();
}

void LiveTurnLoopCalls::lockGraphics()
{
    ::lockGraphics();
}

void LiveTurnLoopCalls::unlockGraphics()
{
    ::unlockGraphics();
}

void LiveTurnLoopCalls::setAnimationsPaused(bool paused)
{
    DisplayObject::animationsPaused() = paused;
}

bool LiveTurnLoopCalls::isMatchActive()
{
    return getGameNetwork().isMatchActive();
}

void LiveTurnLoopCalls::processEvents()
{
    getGameNetwork().processEvents();
}

void LiveTurnLoopCalls::serviceFrame()
{
    getGameNetwork().serviceFrame();
}

void LiveTurnLoopCalls::disconnect(int32_t reason)
{
    getGameNetwork().disconnect(reason);
}

bool LiveTurnLoopCalls::isNextTurnReady()
{
    return ::isNextTurnReady();
}

int32_t LiveTurnLoopCalls::getLatestTurn()
{
    return ::getLatestTurn();
}

int32_t LiveTurnLoopCalls::getExecutingTurn()
{
    return ::getExecutingTurn();
}

int32_t LiveTurnLoopCalls::getCompleteTurn()
{
    return ::getCompleteTurn();
}

int32_t LiveTurnLoopCalls::getTurnDelay()
{
    return ::getTurnDelay();
}

int32_t LiveTurnLoopCalls::turnWindow()
{
    return lockstepState().turnWindow;
}

int32_t LiveTurnLoopCalls::baseTurnDelay()
{
    return lockstepState().baseTurnDelay;
}

float LiveTurnLoopCalls::extraTurnDelay()
{
    return lockstepState().extraTurnDelay;
}

void LiveTurnLoopCalls::setExtraTurnDelay(float delay)
{
    lockstepState().extraTurnDelay = delay;
}

void LiveTurnLoopCalls::advanceLatestTurn()
{
    ::advanceLatestTurn();
}

bool LiveTurnLoopCalls::isBehindPeers()
{
    return ::isBehindPeers();
}

void LiveTurnLoopCalls::sendMatchMessage(int32_t code, bool reliable)
{
    ::sendMatchMessage(code, reliable);
}

void LiveTurnLoopCalls::addToChecksum(int32_t value)
{
    ::addToChecksum(value);
}

int32_t LiveTurnLoopCalls::checksum()
{
    return lockstepState().checksum;
}

bool LiveTurnLoopCalls::executeTurnActions()
{
    return ::executeTurnActions();
}

void LiveTurnLoopCalls::pruneExecutedTurns()
{
    ::pruneExecutedTurns();
}

int32_t LiveTurnLoopCalls::syncedRandomCount()
{
    return ::syncedRandomCount();
}

bool LiveTurnLoopCalls::isLogging()
{
    return areLockstepLinesWanted();
}

void LiveTurnLoopCalls::logLine(const std::string& line)
{
    writeSyncLogLine(line);
}

void LiveTurnLoopCalls::updateGameWorld()
{
    // A scripted run's world preview takes its edits at the start of the game's turn; as the
    // battle scene of a battle in play its terrain then takes its turn with the game world's.
    WorldPreview* preview = WorldPreview::active();
    if (preview != nullptr)
        preview->applyQueuedEdits();
    // Outside a battle in play (a one-sided battle is over at once) the preview turns its
    // terrain itself; in play the world does, unless it is paused.
    const bool worldTurnsPreview = preview != nullptr && gameState().environment == preview && isBattleInPlay();
    ::updateGameWorld();
    if (preview != nullptr && WorldPreview::active() == preview && !worldTurnsPreview)
        preview->updateTerrain();
}

void LiveTurnLoopCalls::deleteDeferredBlocks()
{
    ::deleteDeferredBlocks();
}

void LiveTurnLoopCalls::onTurnExecuted()
{
    if (const std::function<void()>& listener = turnExecutedListener(); listener)
        listener();
}
