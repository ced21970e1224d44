// applicationMain: the host's stand-in for the platform's application main loop: launches
// the delegate, runs the main thread's run loop (window events, the display link) and
// terminates when the window closes, the requested frames were shown, the input script says
// `lifecycle terminate`, the launch's frame driver is done, or SIGTERM or SIGINT asks it to stop (see HostStopRequest). The
// script's lifecycle changes reach the delegate on the loop's next tick.
#pragma once

#include "engine/platform/ios/IOSPlugin.h"

// Returns the process status: 0 after a clean run (also one that a signal stopped), 1 when
// the requested screenshot could not be written (also said on standard error) or no view
// could be made. A lost display ends the process with HostStopRequest::displayLostExitStatus.
int applicationMain(const HostLaunchSettings& settings);
