// applicationMain: the host's stand-in for the platform's application main loop: launches
// the delegate, runs the main thread's run loop (window events, the display link) and
// terminates when the window closes or the requested frames were shown.
#pragma once

#include "engine/platform/ios/IOSPlugin.h"

// Returns the process status: 0 after a clean run, 1 when the requested screenshot could not
// be written (also said on standard error) or no view could be made.
int applicationMain(const HostLaunchSettings& settings);
