/*
 * Simulates a cloud container on a local folder with answers that arrive later. Look-ups, queries,
 * opens and saves go through queue, which takes the scripted reply for the operation and stores a
 * closure; deliver then runs the closures that are due, and the file work happens there.
 * Replacing, copying and removing items act at once on the caller's thread. One mutex guards the
 * settings, the scripted replies, the document states and the queue, and it is not held while
 * callbacks or file operations run.
 */
#include "engine/platform/host/HostCloudContainer.h"

#include "engine/core/Log.h"
#include "engine/resources/FileSystem.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>

namespace {

// Seconds from 1 January 1970 to 1 January 2001.
constexpr double referenceDateOffset = 978307200.0;

// Held by pointer so that resetForTests can put a fresh object in its place; the mutex inside the
// container rules out assigning over it.
std::unique_ptr<HostCloudContainer>& holder()
{
    static std::unique_ptr<HostCloudContainer> container = std::make_unique<HostCloudContainer>();
    return container;
}

std::mutex& holderLock()
{
    static std::mutex lock;
    return lock;
}

bool isRegularFile(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The whole regular file, or none.
std::optional<std::vector<std::uint8_t>> readWhole(const std::string& path)
{
    if (!isRegularFile(path))
        return std::nullopt;
    FileBuffer buffer = readFileToBuffer(path, 2);
    return std::move(buffer.bytes);
}

} // namespace

HostCloudContainer& HostCloudContainer::instance()
{
    std::lock_guard hold(holderLock());
    return *holder();
}

// References obtained from instance() before this call end with the old object, so callers must
// fetch it again. Answers still queued there are dropped without running.
void HostCloudContainer::resetForTests()
{
    std::lock_guard hold(holderLock());
    holder() = std::make_unique<HostCloudContainer>();
}

void HostCloudContainer::setFolder(const std::string& folder)
{
    std::lock_guard hold(lock_);
    folder_ = folder;
    // "/data/cloud//" becomes "/data/cloud", so that joining with "/" gives one separator; the
    // size check keeps a lone "/" from becoming empty.
    while (folder_.size() > 1 && folder_.back() == '/')
        folder_.pop_back();
}

std::string HostCloudContainer::folder() const
{
    std::lock_guard hold(lock_);
    return folder_;
}

std::string HostCloudContainer::documentsFolder() const
{
    // folder() takes the lock itself, so this method must not hold it: the mutex is not recursive.
    return folder() + "/" + documentsFolderName + "/";
}

bool HostCloudContainer::hasKeyValueStore() const
{
    std::lock_guard hold(lock_);
    return keyValueStore_;
}

void HostCloudContainer::setHasKeyValueStore(bool offered)
{
    std::lock_guard hold(lock_);
    keyValueStore_ = offered;
}

void HostCloudContainer::setContainerAvailable(bool available)
{
    std::lock_guard hold(lock_);
    containerAvailable_ = available;
}

void HostCloudContainer::lookUpContainer(const std::function<void(bool found)>& answer)
{
    queue(Operation::availability, [this, answer](bool failed) {
        bool found = false;
        if (!failed) {
            bool allowed = false;
            // Both settings are read at delivery, not when the look-up was queued, so a change
            // made in between counts. They are copied so that the lock is free again before the
            // file work and the answer.
            std::string root;
            {
                std::lock_guard hold(lock_);
                allowed = containerAvailable_;
                root = folder_;
            }
            std::error_code ec;
            if (allowed && !root.empty()) {
                std::filesystem::create_directories(root + "/" + documentsFolderName, ec);
                found = !ec && std::filesystem::is_directory(root + "/" + documentsFolderName, ec);
                if (!found)
                    KM_LOG_ERROR("HostCloudContainer::lookUpContainer - The container folder %s cannot be used: %s",
                        root.c_str(), ec.message().c_str());
            }
        }
        answer(found);
    });
}

void HostCloudContainer::startQuery(const std::function<void(std::vector<std::string> paths)>& finished)
{
    queue(Operation::query, [this, finished](bool failed) {
        std::vector<std::string> paths;
        std::error_code ec;
        if (!failed) {
            for (std::filesystem::directory_iterator it(documentsFolder(), ec), end; !ec && it != end;
                 it.increment(ec)) {
                if (it->is_regular_file(ec))
                    paths.push_back(it->path().string());
            }
        }
        // Directory iteration has no defined order, so sorting makes the result repeatable. A
        // failed query or an unreadable folder still finishes, with an empty list.
        std::sort(paths.begin(), paths.end());
        finished(std::move(paths));
    });
}

double HostCloudContainer::modificationDate(const std::string& path) const
{
    struct stat status { };
    if (::stat(path.c_str(), &status) != 0)
        return 0.0;
    const double seconds
        = static_cast<double>(status.st_mtim.tv_sec) + static_cast<double>(status.st_mtim.tv_nsec) / 1e9;
    // A file time of 978307260.5 seconds since 1970 gives 60.5.
    return seconds - referenceDateOffset;
}

// Each call uses up one look. After setDocumentState(path, STATE_IN_CONFLICT, 2) two calls return
// the conflict, the second erases the entry, and the third returns STATE_NORMAL. A count of zero
// or less is still reported once.
int HostCloudContainer::documentState(const std::string& path)
{
    std::lock_guard hold(lock_);
    const auto found = states_.find(path);
    if (found == states_.end())
        return STATE_NORMAL;
    const int state = found->second.first;
    if (--found->second.second <= 0)
        states_.erase(found);
    return state;
}

void HostCloudContainer::setDocumentState(const std::string& path, int state, int looks)
{
    std::lock_guard hold(lock_);
    states_[path] = { state, looks };
}

void HostCloudContainer::removeOtherVersions(const std::string& path)
{
    std::lock_guard hold(lock_);
    const auto found = states_.find(path);
    // Only a conflict is cleared; another state, such as editing disabled, stays until its looks
    // run out.
    if (found != states_.end() && found->second.first == STATE_IN_CONFLICT)
        states_.erase(found);
}

void HostCloudContainer::openDocument(const std::string& path, std::size_t sizeLimit, const Loaded& loaded)
{
    queue(Operation::open, [path, sizeLimit, loaded](bool failed) {
        if (failed) {
            loaded(false, {});
            return;
        }
        std::error_code ec;
        const std::uintmax_t size = std::filesystem::file_size(path, ec);
        if (ec || !isRegularFile(path)) {
            KM_LOG_ERROR("HostCloudContainer::openDocument - %s cannot be read", path.c_str());
            loaded(false, {});
            return;
        }
        // Checked before the file is read, so an oversized document is never loaded into memory. A
        // document of exactly the limit is accepted.
        if (size > sizeLimit) {
            KM_LOG_ERROR("HostCloudContainer::openDocument - %s holds %ju bytes, more than the %zu a document may hold",
                path.c_str(), size, sizeLimit);
            loaded(false, {});
            return;
        }
        std::optional<std::vector<std::uint8_t>> bytes = readWhole(path);
        // The file can vanish between the size check and the read, so a missing result is reported
        // as a failure too.
        loaded(bytes.has_value(), bytes.has_value() ? std::move(*bytes) : std::vector<std::uint8_t> {});
    });
}

void HostCloudContainer::saveDocument(const std::string& path, std::vector<std::uint8_t> bytes, const Completion& saved)
{
    // std::function copies its closure when it is itself copied; the shared pointer keeps that
    // from copying the document. It also keeps the bytes alive until delivery, so the caller need
    // not hold them.
    auto shared = std::make_shared<std::vector<std::uint8_t>>(std::move(bytes));
    queue(Operation::save, [path, shared, saved](bool failed) {
        // A scripted failure skips the write, leaving the existing file untouched.
        const bool written = !failed && writeFileDurably(path, shared->data(), shared->size());
        saved(written);
    });
}

bool HostCloudContainer::replaceItem(const std::string& path, const std::string& source, std::string& error)
{
    // Only fail matters here: this call answers at once, so nextTick is used up and behaves like
    // normal.
    if (takeReply(Operation::replace) == Reply::fail) {
        error = "the container refused the item";
        return false;
    }
    const std::optional<std::vector<std::uint8_t>> bytes = readWhole(source);
    if (!bytes.has_value()) {
        error = "the source cannot be read";
        return false;
    }
    if (!writeFileDurably(path, bytes->data(), bytes->size())) {
        error = "the item cannot be written";
        return false;
    }
    return true;
}

bool HostCloudContainer::copyItem(const std::string& path, const std::string& destination)
{
    const std::optional<std::vector<std::uint8_t>> bytes = readWhole(path);
    return bytes.has_value() && writeFileDurably(destination, bytes->data(), bytes->size());
}

// A missing path or a folder gives false and nothing is removed.
bool HostCloudContainer::removeItem(const std::string& path)
{
    return isRegularFile(path) && removeFile(path);
}

void HostCloudContainer::observeKeyValueChanges(KeyValueObserver observer)
{
    std::lock_guard hold(lock_);
    keyValueObserver_ = std::move(observer);
}

void HostCloudContainer::stopObservingKeyValueChanges()
{
    std::lock_guard hold(lock_);
    keyValueObserver_ = nullptr;
}

int HostCloudContainer::keyValueSynchronisations() const
{
    std::lock_guard hold(lock_);
    return keyValueSyncs_;
}

void HostCloudContainer::synchronizeKeyValues()
{
    std::lock_guard hold(lock_);
    ++keyValueSyncs_;
}

void HostCloudContainer::postKeyValueChange(int reason, std::vector<std::string> keys)
{
    std::lock_guard hold(lock_);
    // The observer is looked up when the notice is delivered, so one set after posting still
    // receives it, and stopping before delivery drops it.
    pending_.push_back({ 0, [this, reason, keys = std::move(keys)] {
                            KeyValueObserver observer;
                            {
                                std::lock_guard inner(lock_);
                                observer = keyValueObserver_;
                            }
                            if (observer)
                                observer(reason, keys);
                        } });
}

void HostCloudContainer::deliver()
{
    // Due closures are moved out under the lock and run after it is released, because they take
    // the same lock themselves and their callbacks may queue more.
    std::vector<std::function<void()>> due;
    {
        std::lock_guard hold(lock_);
        std::vector<Pending> later;
        for (Pending& entry : pending_) {
            // Tested before it is counted down: an entry with 0 runs in this delivery, one with 1
            // is kept with 0 and runs in the next.
            if (entry.ticksLeft-- <= 0)
                due.push_back(std::move(entry.run));
            else
                later.push_back(std::move(entry));
        }
        pending_ = std::move(later);
    }
    // Answers may queue further requests; those wait for the next delivery.
    for (const std::function<void()>& run : due)
        run();
}

std::size_t HostCloudContainer::pendingAnswers() const
{
    std::lock_guard hold(lock_);
    return pending_.size();
}

// Replies line up behind those already set: fail twice and then nextTick once gives fail, fail,
// nextTick, and normal from then on.
void HostCloudContainer::setReply(Operation operation, Reply reply, int times)
{
    std::lock_guard hold(lock_);
    std::vector<Reply>& list = replies_[operation];
    for (int index = 0; index < times; ++index)
        list.push_back(reply);
}

HostCloudContainer::Reply HostCloudContainer::takeReply(Operation operation)
{
    std::lock_guard hold(lock_);
    std::vector<Reply>& list = replies_[operation];
    if (list.empty())
        return Reply::normal;
    const Reply reply = list.front();
    list.erase(list.begin());
    return reply;
}

void HostCloudContainer::queue(Operation operation, std::function<void(bool failed)> run)
{
    // Taken before locking, since takeReply locks the same mutex. The reply is thus fixed when the
    // request is made; a setReply between request and delivery affects only later requests.
    const Reply reply = takeReply(operation);
    std::lock_guard hold(lock_);
    pending_.push_back(
        { reply == Reply::nextTick ? 1 : 0, [reply, run = std::move(run)] { run(reply == Reply::fail); } });
}
