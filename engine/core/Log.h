// The log: console lines (`logMessage`, `logError`) and the time-stamped history of the run
// (`appendLog`) that is mirrored into "bug_report.txt" in the data folder.
//
// Lines name the class and method, then " - " and the text:
//     appendLog("DataManager::writeFile - Successfully wrote the file %s", name);
// Error lines come through KM_LOG_ERROR, which prints "ERROR - Unit::update::12 - " first.
//
// The history (`Log::text`) holds one entry per `appendLog`, "[" + local time as
// "%d-%m-%Y %I:%M:%S" + "]: " + message, entries separated by "\n" (none after the last).
// While `Log::logToFile` is set, the first entry of a run puts the previous runs' file
// contents in front of the history, and after every entry "bug_report.txt" holds exactly
// the history. Once the history passes 524288 bytes only its last 262144 bytes are kept,
// starting at a character boundary.
//
// The file is kept in step without rewriting it per line: the history only grows at its end
// between cuts, so each entry appends just the bytes the file lacks through a handle held
// open for appending. Only a cut (every ~256 KiB of log), a change of the data folder, or a
// file found to differ in size from what was written rewrites it whole (into a temporary
// file that then replaces it, so a failed write never leaves half a log). The previous
// run's file is read once, and only its last 262144 bytes when it is past the cut size, since
// nothing before them can survive the first cut.
//
// Entries logged before the data folder is known are dropped while `logToFile` is set
// (they are not even kept in memory); with the flag cleared they enter the
// history and reach the file with the next write.
//
// Threads: every function may be called from any thread. The history is guarded by a lock;
// an `appendLog` issued from inside a running `appendLog` on the same thread (a file
// operation that logs) is dropped.
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#if defined(__GNUC__)
#define KM_PRINTF_FORMAT(formatIndex, firstArg) __attribute__((format(printf, formatIndex, firstArg)))
#else
#define KM_PRINTF_FORMAT(formatIndex, firstArg)
#endif

// Prints the printf-style text and a newline to standard output.
void logMessage(const char* format, ...) KM_PRINTF_FORMAT(1, 2);
void logMessageV(const char* format, std::va_list args) KM_PRINTF_FORMAT(1, 0);

// Prints "ERROR - <file base name>::<function>::<line> - " and the text and a newline to
// standard output. The file base name is the part of `sourcePath` after its last "/" and
// before its last ".". Nothing enters the history.
void logError(const char* sourcePath, const char* function, int line, const char* format, ...) KM_PRINTF_FORMAT(4, 5);

// Adds one entry to the history (and the file); see the file comment.
void appendLog(const char* format, ...) KM_PRINTF_FORMAT(1, 2);
void appendLogV(const char* format, std::va_list args) KM_PRINTF_FORMAT(1, 0);

// logError with the calling file, function and line.
#define KM_LOG_ERROR(...) logError(__FILE__, __func__, __LINE__, __VA_ARGS__)

// The process-wide state of the log. All members are static; the state lives for the process.
class Log {
public:
    static constexpr std::string_view bugReportFileName = "bug_report.txt";
    // A history longer than this is cut ...
    static constexpr std::size_t maxLength = 0x80000;
    // ... to its last this many bytes (less the bytes of a character split by the cut).
    static constexpr std::size_t keptLength = 0x40000;

    // Sets the data folder (the documents folder) that holds "bug_report.txt". An empty path
    // or "/" means unknown. A path without a trailing "/" gets one.
    static void setDataFolder(std::string_view path);
    static std::string dataFolder();

    // While cleared, `appendLog` neither reads nor writes the file (the entry is still kept).
    static void setLogToFile(bool on);
    static bool logToFile();

    // Whether the previous runs' file contents have been taken into the history.
    static bool bugReportLoaded();

    // A copy of the history.
    static std::string text();

    // The time stamp of an entry for a seconds-since-epoch time, in local time.
    static std::string formatTimeStamp(long long secondsSinceEpoch);

    // The part of a history that survives a cut: the last `keptLength` bytes, minus the
    // continuation bytes of a character that the cut split.
    static std::string_view cutToKeptPart(std::string_view text);

    // Puts the log back to its start state (empty history, `logToFile` set, nothing loaded,
    // no data folder) and closes the file. For tests.
    static void resetForTests();
};
