// GameBehavior: the base of the game's invisible, time-driven objects, which pause and resume
// together through the process-wide behaviour collection.
#pragma once

#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/EventDispatcher.h"
#include "game/data/DataCollection.h"

#include <algorithm>
#include <cstdint>

// Every behaviour enters the behaviour collection when it is made and leaves it when it dies
// (through its "deleted" property). Pausing is a flag, not a counter: it freezes the delayed
// calls aimed at the behaviour on the default delay manager and its tweens; one resume undoes
// any number of pauses. Deleting a behaviour cancels everything pending for it.
template <typename T> class GameBehavior : public T {
public:
    GameBehavior()
    {
        behaviourCollection().addItem(this, 0);
        this->createPropertyStore();
    }
    ~GameBehavior() override
    {
        cancelDelayedCallsTo(this, -1, true);
        stopAnimationsOf(this, true);
    }

    virtual void setMarked() { marker = 1; }
    virtual void onBehaviorHookA(int32_t value) { (void)value; }
    // There is no operation that clears the flag.
    virtual void setPausable() { pausable = 1; }
    virtual void pause()
    {
        paused = true;
        pauseDelayedCallsTo(this, -1);
        pauseAnimationsOf(this);
    }
    virtual void resume()
    {
        paused = false;
        resumeDelayedCallsTo(this, -1);
        resumeAnimationsOf(this);
    }
    virtual void setOrder(int32_t n) { order = std::max(0, n); }
    virtual void onBehaviorHookB(int32_t value) { (void)value; }

    bool isPaused() const { return paused; }
    bool isPausable() const { return pausable == 1; }

    // -1 = none; a weapon copies it from its template.
    int32_t identifier = -1;
    bool paused = false;
    // 1: the global pause and resume reach this behaviour.
    int32_t pausable = 0;
    // Never negative.
    int32_t order = 0;
    int32_t marker = 0;
};

using GameBehaviorObject = GameBehavior<EventDispatcher>;

// Unless the game is already paused: sets the process-wide game-paused flag and pauses every
// pausable behaviour of the behaviour collection, in collection order.
void pausePausables();
// Unless the game is not paused: clears the flag and resumes the same behaviours.
void resumePausables();
bool isGamePaused();
// Clears the game-paused flag. For test fixtures.
void resetGamePausedForTests();
