// GameBehavior: the base of the game's invisible, time-driven objects, which pause and resume
// together through the process-wide behaviour collection.
#pragma once

#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/EventDispatcher.h"
#include "game/data/DataCollection.h"

#include <algorithm>
#include <cstdint>

class Object;

// The registry of every behaviour, in registration order: the behaviour collection. It does not
// own them; a destroyed behaviour leaves it.
DataCollection& pausableRegistry();
// Appends the behaviour to the registry (every behaviour's constructor does).
void registerPausable(Object* behaviour);

// Every behaviour enters the behaviour collection when it is made and leaves it when it dies
// (through its "deleted" property). Pausing is a flag, not a counter: it freezes the delayed
// calls aimed at the behaviour on the default delay manager and its tweens; one resume undoes
// any number of pauses. Deleting a behaviour cancels everything pending for it.
template <typename T> class GameBehavior : public T {
public:
    GameBehavior()
    {
        registerPausable(this);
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

// Unless the registry is already paused: sets the process-wide flag and pauses every pausable
// behaviour of the registry, in registry order. In a networked match the flag is set but no
// behaviour is paused: such a match never stands still, and a peer whose weapon cool-downs
// stood still while the turns went on would leave the others.
void pausePausables();
// Unless the registry is not paused: clears the flag and resumes the same behaviours (none in a
// networked match).
void resumePausables();
// Whether the registry is paused.
bool pausablesPaused();
// The same flag under its older name, for the callers that use it.
bool isGamePaused();
// Clears the flag. For test fixtures.
void resetGamePausedForTests();
