// The log's console output, its history and the "bug_report.txt" mirror.
#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {

// printf into a string. Messages up to 2047 bytes are formatted on the stack; longer ones
// are formatted again into a string of the right size, so nothing is cut.
std::string formatV(const char* format, std::va_list args)
{
    char buffer[2048];
    std::va_list copy;
    va_copy(copy, args);
    const int needed = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    if (needed < 0) {
        return {};
    }
    if (static_cast<std::size_t>(needed) < sizeof buffer) {
        return std::string(buffer, static_cast<std::size_t>(needed));
    }
    std::string text(static_cast<std::size_t>(needed), '\0');
    std::va_list again;
    va_copy(again, args);
    std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

void writeConsoleLine(std::string line)
{
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

// "bug_report.txt" kept equal to the history. `written_` is how many leading bytes of the
// history the file holds; while the history has only grown at its end since, appending the
// rest brings the file back in step.
class BugReportFile {
public:
    static constexpr std::size_t unknown = static_cast<std::size_t>(-1);

    ~BugReportFile() { closeHandle(); }

    void setPath(std::string path)
    {
        closeHandle();
        path_ = std::move(path);
        written_ = unknown;
    }

    // The file no longer matches a prefix of the history (the history was cut).
    void invalidate() { written_ = unknown; }

    // Reads the previous runs' log. When the file is longer than the cut size, only its
    // last `keptLength` bytes are read and `mustCut` is set: the first cut keeps nothing
    // before them. The file then holds a prefix of the history only when read whole.
    std::string readPrevious(bool& mustCut)
    {
        mustCut = false;
        written_ = unknown;
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            written_ = 0;
            return {};
        }
        struct stat info { };
        std::string contents;
        if (::fstat(fd, &info) == 0 && info.st_size > 0) {
            auto size = static_cast<std::size_t>(info.st_size);
            off_t offset = 0;
            if (size > Log::maxLength) {
                offset = static_cast<off_t>(size - Log::keptLength);
                size = Log::keptLength;
                mustCut = true;
            }
            contents.resize(size);
            std::size_t got = 0;
            while (got < size) {
                const ssize_t done = ::pread(fd, contents.data() + got, size - got, offset + static_cast<off_t>(got));
                if (done < 0 && errno == EINTR) {
                    continue;
                }
                if (done <= 0) {
                    break;
                }
                got += static_cast<std::size_t>(done);
            }
            contents.resize(got);
            if (!mustCut && got == size) {
                written_ = got;
            }
        } else {
            written_ = 0;
        }
        ::close(fd);
        return contents;
    }

    // Makes the file hold exactly `text`. Returns false when it could not be written.
    bool sync(const std::string& text)
    {
        if (written_ != unknown && written_ <= text.size() && openForAppend()) {
            struct stat info { };
            if (::fstat(fd_, &info) == 0 && info.st_nlink > 0 && static_cast<std::size_t>(info.st_size) == written_) {
                if (writeAll(fd_, text.data() + written_, text.size() - written_)) {
                    written_ = text.size();
                    return true;
                }
            }
        }
        return rewrite(text);
    }

private:
    bool openForAppend()
    {
        if (fd_ < 0) {
            fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        }
        return fd_ >= 0;
    }

    void closeHandle()
    {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

    // Writes the whole text into a temporary file and moves it over the log file.
    bool rewrite(const std::string& text)
    {
        closeHandle();
        written_ = unknown;
        const std::string temporary = path_ + ".tmp";
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) {
            return false;
        }
        const bool wrote = writeAll(fd, text.data(), text.size());
        const bool closed = ::close(fd) == 0;
        if (!wrote || !closed || ::rename(temporary.c_str(), path_.c_str()) != 0) {
            ::unlink(temporary.c_str());
            return false;
        }
        written_ = text.size();
        openForAppend();
        return true;
    }

    std::string path_;
    int fd_ = -1;
    std::size_t written_ = unknown;
};

struct LogState {
    std::mutex mutex;
    std::string text;
    std::string folder;
    bool logToFile = true;
    bool bugReportLoaded = false;
    bool reportedWriteFailure = false;
    BugReportFile file;
};

LogState& state()
{
    // Built on first use: start-up registration objects may log during static initialisation.
    static LogState instance;
    return instance;
}

// Stops an appendLog on this thread from re-entering itself.
thread_local bool logBusy = false;

class BusyGuard {
public:
    BusyGuard() { logBusy = true; }
    ~BusyGuard() { logBusy = false; }
    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;
};

} // namespace

void logMessage(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    logMessageV(format, args);
    va_end(args);
}

void logMessageV(const char* format, std::va_list args)
{
    writeConsoleLine(formatV(format, args));
}

void logError(const char* sourcePath, const char* function, int line, const char* format, ...)
{
    std::string_view name = sourcePath != nullptr ? sourcePath : "";
    if (const auto slash = name.rfind('/'); slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    if (const auto dot = name.rfind('.'); dot != std::string_view::npos) {
        name = name.substr(0, dot);
    }
    std::string text = "ERROR - ";
    text += name;
    text += "::";
    text += function != nullptr ? function : "";
    text += "::";
    text += std::to_string(line);
    text += " - ";
    std::va_list args;
    va_start(args, format);
    text += formatV(format, args);
    va_end(args);
    writeConsoleLine(std::move(text));
}

void appendLog(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    appendLogV(format, args);
    va_end(args);
}

void appendLogV(const char* format, std::va_list args)
{
    if (logBusy) {
        return;
    }
    const BusyGuard guard;
    const std::string message = formatV(format, args);
    const std::string stamp = Log::formatTimeStamp(static_cast<long long>(std::time(nullptr)));

    LogState& s = state();
    const std::lock_guard lock(s.mutex);
    if (s.logToFile && s.folder.empty()) {
        return;
    }
    bool mustCut = false;
    if (s.logToFile && !s.bugReportLoaded) {
        std::string previous = s.file.readPrevious(mustCut);
        if (!s.text.empty()) {
            s.text.insert(0, "\n");
        }
        s.text.insert(0, previous);
        s.bugReportLoaded = true;
    }
    if (!s.text.empty()) {
        s.text += '\n';
    }
    s.text += '[';
    s.text += stamp;
    s.text += "]: ";
    s.text += message;
    if (mustCut || s.text.size() > Log::maxLength) {
        s.text = std::string(Log::cutToKeptPart(s.text));
        s.file.invalidate();
    }
    if (s.logToFile) {
        const bool wrote = s.file.sync(s.text);
        if (!wrote && !s.reportedWriteFailure) {
            logMessage("Log::appendLog - Could not write %s", std::string(Log::bugReportFileName).c_str());
        }
        s.reportedWriteFailure = !wrote;
    }
}

void Log::setDataFolder(std::string_view path)
{
    LogState& s = state();
    const std::lock_guard lock(s.mutex);
    std::string folder(path);
    if (folder == "/") {
        folder.clear();
    }
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    if (folder == s.folder) {
        return;
    }
    s.folder = folder;
    s.file.setPath(folder.empty() ? std::string() : folder + std::string(bugReportFileName));
}

std::string Log::dataFolder()
{
    LogState& s = state();
    const std::lock_guard lock(s.mutex);
    return s.folder;
}

void Log::setLogToFile(bool on)
{
    LogState& s = state();
    const std::lock_guard lock(s.mutex);
    s.logToFile = on;
}

bool Log::logToFile()
{
    LogState& s = state();
    const std::lock_guard lock(s.mutex);
    return s.logToFile;
}

bool Log::bugReportLoaded()
{
    LogState& s = state();
    const std::lock_guard lock(s.mutex);
    return s.bugReportLoaded;
}

std::string Log::text()
{
    LogState& s = state();
    const std::lock_guard lock(s.mutex);
    return s.text;
}

std::string Log::formatTimeStamp(long long secondsSinceEpoch)
{
    const auto time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local {};
    if (::localtime_r(&time, &local) == nullptr) {
        return {};
    }
    char buffer[128];
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%d-%m-%Y %I:%M:%S", &local);
    return std::string(buffer, length);
}

std::string_view Log::cutToKeptPart(std::string_view text)
{
    if (text.size() <= keptLength) {
        return text;
    }
    std::size_t start = text.size() - keptLength;
    while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        ++start;
    }
    return text.substr(start);
}

void Log::resetForTests()
{
    LogState& s = state();
    const std::lock_guard lock(s.mutex);
    s.text.clear();
    s.folder.clear();
    s.logToFile = true;
    s.bugReportLoaded = false;
    s.reportedWriteFailure = false;
    s.file.setPath({});
}
