/*
 * Passes the lockstep's log lines to two consumers, the sync log in LockstepState and an optional
 * desync recorder, and turns the kept lines into a sync-error report. Both entry points for lines
 * test the two consumers first and return at once when neither wants the line. The report text is
 * built before the log is emptied, so a second send without new lines does nothing.
 */
#include "game/multiplayer/LockstepSyncLog.h"

#include "engine/core/EngineGlobals.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/StringUtils.h"
#include "engine/online/IGameNetwork.h"
#include "engine/online/INetworking.h"
#include "engine/platform/Device.h"
#include "game/multiplayer/DesyncRecorder.h"
#include "game/multiplayer/LockstepQueue.h"

#include <cstdarg>
#include <map>

namespace {

void keepLine(std::string line)
{
    lockstepState().syncLog.push_back(std::move(line));
}

} // namespace

bool isSyncLogTaking()
{
    const LockstepState& s = lockstepState();
    // Once outOfSyncTurn is set, further lines are refused, so those leading up to the divergence
    // are not pushed out by later ones.
    if (!s.syncLogEnabled || s.syncLogLimit == 0 || s.outOfSyncTurn != -1) {
        return false;
    }
    return getGameNetwork().isMatchActive();
}

bool areLockstepLinesWanted()
{
    return desyncRecorder() != nullptr || isSyncLogTaking();
}

void lockstepLog(const char* format, ...)
{
    // Checked before formatting: the turn's lines cost nothing while nobody takes them.
    const bool keep = isSyncLogTaking();
    DesyncRecorder* recorder = desyncRecorder();
    if (!keep && recorder == nullptr) {
        return;
    }
    std::va_list args;
    va_start(args, format);
    std::string line = formatStringLimitedV(MAX_LOCKSTEP_LINE_BYTES, format, args);
    va_end(args);
    // The recorder has to read the line before keepLine moves its contents away.
    if (recorder != nullptr) {
        recorder->recordLine(line);
    }
    if (keep) {
        keepLine(std::move(line));
    }
}

void writeSyncLogLine(const std::string& line)
{
    const bool keep = isSyncLogTaking();
    DesyncRecorder* recorder = desyncRecorder();
    if (!keep && recorder == nullptr) {
        return;
    }
    std::string cut(cutAtCharacterBoundary(line, MAX_LOCKSTEP_LINE_BYTES));
    if (recorder != nullptr) {
        recorder->recordLine(cut);
    }
    if (keep) {
        keepLine(std::move(cut));
    }
}

std::string syncErrorReportText()
{
    const int32_t localPlayer = getGameNetwork().localPlayerId();
    std::string text = "Device " + intToString(Device::deviceClass()) + ", OS version " + Device::systemVersion()
        + ", Player " + intToString(localPlayer) + " - " + appName() + " v" + appVersion() + "\n\n";
    for (const std::string& line : lockstepState().syncLog) {
        text += line;
        text += '\n';
    }
    return text;
}

void sendSyncErrorReport()
{
    LockstepState& s = lockstepState();
    if (s.syncLog.empty()) {
        return;
    }
    const std::string text = syncErrorReportText();
    appendLog("LockstepSyncLog::sendSyncErrorReport - out of sync at turn %d:\n%s", s.outOfSyncTurn, text.c_str());
    // With outOfSyncTurn at -1 or 9 the report stays in the local log; 10 is the first value that
    // posts it.
    if (s.syncLogEnabled && s.outOfSyncTurn >= REPORTED_DIVERGENCE_TURN) {
        const std::map<std::string, std::string> fields {
            { "game", appName() },
            { "version", appVersion() },
            { "id", intToString(getSyncedRandomSeed()) },
            { "log", text },
        };
        INetworking::instance().postForm(SYNC_ERROR_REPORT_PATH, fields);
    }
    // Emptied whether or not the form was posted, so the early return above stops a repeated call.
    s.syncLog.clear();
}
