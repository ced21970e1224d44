// HostStopRequest: the ways the host asks a running program to stop from outside its window:
// SIGTERM and SIGINT, and the loss of the connection to the display.
//
// A signal only records itself: its handler stores the signal's number in a lock-free atomic
// (the one kind of work that is safe inside a signal handler) and the main loop, which looks
// at it every tick, leaves the loop and takes the program's stop path, as a closed window
// does. Each handler is reset by its own signal, so a second SIGTERM or SIGINT ends a stop
// that does not finish at once. A signal that the program was started with ignored (a
// background job of a shell) stays ignored.
//
// A lost display cannot take that path: the window system's library that noticed the loss
// (Xlib, inside its handler of a lost connection) cannot be called again, and returning from
// the handler would let it end the process itself; the main loop cannot be resumed, and the
// render thread's teardown of the application draws through the dead connection, so it
// cannot be relied on to finish. `displayLost` therefore does the part of the stop that keeps
// the player's data (the work set with `setDisplayLostStop`: the save store's shutdown, which
// waits for queued saves and then stops saving) on the thread that noticed, then ends the
// process at once with `displayLostExitStatus`, without running the process-wide destructors
// while the engine threads still run. The log needs no closing: each entry is written to its
// file as it is made.
#pragma once

#include <functional>

class HostStopRequest {
public:
    // The process status after the display was lost.
    static constexpr int displayLostExitStatus = 1;

    // Installs the SIGTERM and SIGINT handlers (main thread, before the engine threads start).
    static void installSignalHandlers();
    // The signal that asked the program to stop, 0 while none did. Any thread.
    static int requestedSignal();

    // The work `displayLost` does before the process ends; empty: none.
    static void setDisplayLostStop(std::function<void()> stop);
    // Logs the loss, runs the display-lost stop once and ends the process with
    // `displayLostExitStatus`. A second thread that arrives meanwhile waits for that end.
    [[noreturn]] static void displayLost(const char* displayName);

    // Default signal handling, no signal recorded, no display-lost stop. For tests.
    static void resetForTests();
};
