// LockstepLog: where the simulation writes its ">> " lines for comparing peers; the match
// networking installs the writer, the default writes nothing.
#pragma once

#include <functional>
#include <string>

void setLockstepLogWriter(std::function<void(const std::string& line)> writer);
void lockstepLog(const std::string& line);
// Whether a writer is installed: callers format their lines only then, so that a turn without
// logging builds no text.
bool lockstepLogActive();
// Whether the run wants its lockstep lines (a desync folder is written, or a match's sync log
// takes them), by the query the match networking installs; false without one. The simulation's
// event log lines, which only checking runs read, are written only then, so that a large battle
// writes no log line per event.
void setLockstepLinesWantedQuery(std::function<bool()> query);
bool lockstepLinesWanted();
// Formats a line (at most 511 bytes) and writes it when a writer is installed.
void lockstepLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));
