// DesyncReportTool: the desync-report program: where two runs of the game parted, from their
// hash logs and, when given, their action logs (the files of --desync-dir).
#pragma once

#include <ostream>
#include <span>
#include <string_view>

// Exit statuses.
inline constexpr int DESYNC_REPORT_AGREE = 0;
inline constexpr int DESYNC_REPORT_DIFFER = 1;
inline constexpr int DESYNC_REPORT_BAD_INPUT = 2;

// Arguments: [--program KRELLMARK] HASHES_A HASHES_B [ACTIONS_A ACTIONS_B]. Writes the report
// to `out` and the reason for a bad argument or file to `err`. The hash logs are compared over
// the turns both hold; the report names the first differing turn and what its line says
// differed, then the action logs' first differing record. With the krellmark program and the
// action logs, it also replays both logs to that turn (`--replay FILE --dump-turn T`, each in
// a temporary folder) and names the first differing contributor, object and field of their
// state dumps with both values.
int runDesyncReport(std::span<const std::string_view> arguments, std::ostream& out, std::ostream& err);
