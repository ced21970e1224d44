// MissionMilestones: the milestone file beside a level's description ("<name>.milestones"):
// what a headless run of the mission with its input script ("<name>.script") shows - the
// records that run, in order, each with the second of the match clock it runs at, the bound
// in turns within which the run gets there, and how it ends.
//
//   scenario ID                        the mission the script starts
//   record SECONDS CMDR "TRIGGER" ACTION
//                                      CMDR is P (the player's commander) or C1, C2, ...;
//                                      ACTION a script action's name (START, DIALOGUE, ...)
//   turns N                            the bound
//   end completed | playing "REASON" | lost "REASON"
//                                      phase 7 with the mission completed; or the documented
//                                      state at the bound and why: still on, or over with the
//                                      mission not completed
// Lines are read as the level descriptions are ("#" starts a comment, quoted words).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MissionMilestones {
    struct Record {
        std::int32_t seconds = 0;
        // 0 for P, n for Cn.
        std::int32_t commander = 0;
        std::string trigger;
        std::string action;
    };
    enum class End { completed, playing, lost };

    std::int32_t scenario = -1;
    std::vector<Record> records;
    std::int32_t turns = 0;
    End end = End::playing;
    std::string reason;

    // The script actions' names, in their type order.
    static const std::vector<std::string>& actionNames();
    // Reads a milestone file; false with the reason (and its line) in `error`. Records must
    // come in the order of their seconds, within the bound (ten turns a second).
    static bool parse(const std::string& text, MissionMilestones& out, std::string& error);
};
