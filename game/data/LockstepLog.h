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
// Formats a line (at most 511 bytes) and writes it when a writer is installed.
void lockstepLogf(const char* format, ...) __attribute__((format(printf, 1, 2)));
