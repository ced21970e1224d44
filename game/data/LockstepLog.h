// LockstepLog: where the simulation writes its ">> " lines for comparing peers; the match
// networking installs the writer, the default writes nothing.
#pragma once

#include <functional>
#include <string>

void setLockstepLogWriter(std::function<void(const std::string& line)> writer);
void lockstepLog(const std::string& line);
