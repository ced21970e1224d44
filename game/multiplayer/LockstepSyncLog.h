// LockstepSyncLog: the lockstep's ">> " log lines, kept as the sync log, and the sync-error
// report that sends them when the devices diverged.
//
// A line enters the sync log only while the log is enabled with a non-zero limit, a networked
// match is active and the devices are still in sync, so the log freezes at the divergence and
// keeps the last `syncLogLimit` lines before it (the frame hook trims it).
#pragma once

#include "engine/core/Log.h"

#include <cstddef>
#include <string>

// The longest line kept, in bytes.
inline constexpr std::size_t MAX_LOCKSTEP_LINE_BYTES = 2047;
// Where the report goes on the web service.
inline constexpr const char* SYNC_ERROR_REPORT_PATH = "downloads/sync_error/sync_error.php";

// Formats a ">> " line printf-style, keeps it in the sync log and hands it to the desync
// recorder when one is installed (offline too); nothing is formatted when neither takes it.
void lockstepLog(const char* format, ...) KM_PRINTF_FORMAT(1, 2);
// Keeps a formatted line (cut to MAX_LOCKSTEP_LINE_BYTES) and hands it on in the same way;
// the writer of the simulation's lines.
void writeSyncLogLine(const std::string& line);
// Whether a line would be kept now.
bool isSyncLogTaking();
// Whether a ">> " line is wanted now at all: the sync log takes it or a desync recorder is
// installed (offline too). The turn loop formats its own lines, the ">> start turn" lines that
// tag the recorder's lines with their turn among them, only then.
bool areLockstepLinesWanted();

// The report's text: "Device <class>, OS version <version>, Player <local number> - <name>
// v<version>" and a blank line, then every sync-log line followed by "\n".
std::string syncErrorReportText();
// With lines in the sync log: logs the report and, when the log is enabled and the devices
// diverged at turn 10 or later, posts it to the web service (fields "game", "version", "id" =
// the synchronised seed, "log"); then empties the sync log.
void sendSyncErrorReport();
