// HapticController: plays device haptic feedback at given times on its own clock, which
// advances with the game layer's update phase.
#pragma once

#include "engine/core/EventDispatcher.h"

#include <list>

// Created at the static-tables boot broadcast (GlobalEvent::bootStaticTables) and kept for the
// process. Its clock stands still while the top layer's main window is open
// (GlobalEvent::updateEvent is not sent then). Game thread only.
class HapticController : public EventDispatcher {
public:
    struct Entry {
        int kind = 0;
        double fireTime = 0.0;
    };

    HapticController();
    ~HapticController() override;

    // The process's controller, or null before the static-tables boot broadcast.
    static HapticController* instance();
    static void resetForTests();

    // Plays `kind` once the clock reaches `fireTime` (seconds on the controller's clock).
    void schedule(int kind, double fireTime);
    // Advances the clock by `seconds` and plays every entry that is due.
    void advance(double seconds);
    double clock() const { return clock_; }
    std::size_t pendingCount() const { return queue_.size(); }

private:
    double clock_ = 0.0;
    std::list<Entry> queue_;
};
