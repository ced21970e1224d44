// TemporaryHome: a process-wide home folder of its own for test and benchmark programs.
//
// HOME and XDG_DATA_HOME point at a fresh temporary folder before anything runs, so that the
// default data folder, the boot-up graphics preferences, the save store and every program
// started from the process stay out of the user's real data folder. A program started by such
// a process (a death test's child runs the program again) keeps the home of the process that
// started it. The folder the process made is removed with everything in it at the end.
#pragma once

#include <string>

class TemporaryHome {
public:
    // Makes (or inherits) the folder and points the environment at it; `valid` tells whether
    // that worked.
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    bool valid() const { return !home_.empty(); }
    const std::string& path() const { return home_; }

private:
    std::string home_;
    bool inherited_ = false;
};
