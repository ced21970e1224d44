#include "tools/desync_report/DesyncReportTool.h"

#include "game/multiplayer/ActionLog.h"
#include "game/multiplayer/DesyncReport.h"

#include <optional>
#include <string>
#include <vector>

namespace {

// A hash log of a 30-steps-a-second match of many hours stays far below this.
constexpr std::size_t MAX_HASH_LOG_BYTES = std::size_t { 256 } << 20;
constexpr const char* USAGE = "usage: desync-report HASHES_A HASHES_B [ACTIONS_A ACTIONS_B]\n";

std::optional<std::vector<TurnHash>> readHashLog(const std::string& path, std::ostream& err)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readBoundedFile(path, MAX_HASH_LOG_BYTES, bytes, error)) {
        err << "desync-report: " << path << ": " << error << "\n";
        return std::nullopt;
    }
    auto log = parseHashLog(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error);
    if (!log) {
        err << "desync-report: " << path << ": " << error << "\n";
    }
    return log;
}

std::optional<ActionLog> readActionLog(const std::string& path, std::ostream& err)
{
    std::string error;
    auto log = ActionLog::readFile(path, error);
    if (!log) {
        err << "desync-report: " << path << ": " << error << "\n";
    }
    return log;
}

} // namespace

int runDesyncReport(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err)
{
    if (arguments.size() != 2 && arguments.size() != 4) {
        err << USAGE;
        return DESYNC_REPORT_BAD_INPUT;
    }
    const auto first = readHashLog(std::string(arguments[0]), err);
    const auto second = readHashLog(std::string(arguments[1]), err);
    if (!first || !second) {
        return DESYNC_REPORT_BAD_INPUT;
    }
    std::optional<ActionLog> firstActions;
    std::optional<ActionLog> secondActions;
    if (arguments.size() == 4) {
        firstActions = readActionLog(std::string(arguments[2]), err);
        secondActions = readActionLog(std::string(arguments[3]), err);
        if (!firstActions || !secondActions) {
            return DESYNC_REPORT_BAD_INPUT;
        }
    }
    bool differ = false;
    if (const auto difference = compareHashLogs(*first, *second, true)) {
        differ = true;
        out << describeHashLogDifference(*difference);
    } else {
        out << "the hash logs agree over " << std::min(first->size(), second->size()) << " turns (" << first->size()
            << " and " << second->size() << " lines)\n";
    }
    if (firstActions) {
        if (const auto difference = compareActionLogs(*firstActions, *secondActions)) {
            differ = true;
            out << describeActionLogDifference(*difference);
        } else {
            out << "the action logs agree\n";
        }
    }
    return differ ? DESYNC_REPORT_DIFFER : DESYNC_REPORT_AGREE;
}
