// HostCloudContainer: the stand-in for the platform's cloud documents: a local folder as the
// ubiquity container, its document query, document opens and saves, item copies and the
// key-value store's change notices.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// The container is a folder (from the host's launch settings; by default in the data folder)
// whose "Documents" folder holds the documents. Two programs on one folder are two devices.
// Modification dates are the files' times in seconds since 1 January 2001.
//
// Answers of the platform (availability, query, open, save) are not given at once: they are
// queued and delivered by `deliver`, which the cloud plug-in calls on every main-thread tick.
// Tests make any of them fail, come a tick later, or find a document in conflict.
class HostCloudContainer {
public:
    // The platform's operations whose answers a test can change.
    enum class Operation { availability, query, open, save, replace, count };
    enum class Reply { normal, fail, nextTick };

    // Document states as the platform reports them.
    static constexpr int STATE_NORMAL = 0;
    static constexpr int STATE_CLOSED = 1;
    static constexpr int STATE_IN_CONFLICT = 2;
    static constexpr int STATE_SAVING_ERROR = 4;
    static constexpr int STATE_EDITING_DISABLED = 8;
    // The reason of a key-value notice that the server changed values.
    static constexpr int KEY_VALUE_SERVER_CHANGE = 0;
    static constexpr const char* documentsFolderName = "Documents";

    using Completion = std::function<void(bool success)>;
    using Loaded = std::function<void(bool success, std::vector<std::uint8_t> bytes)>;
    using KeyValueObserver = std::function<void(int reason, const std::vector<std::string>& keys)>;

    static HostCloudContainer& instance();
    static void resetForTests();

    void setFolder(const std::string& folder);
    std::string folder() const;
    // The container's "Documents" folder, ending in "/".
    std::string documentsFolder() const;

    // Whether the platform offers the key-value store (a test can take it away).
    bool hasKeyValueStore() const;
    void setHasKeyValueStore(bool offered);
    // Whether the container can be asked for at all; a test can make the look-up answer none.
    void setContainerAvailable(bool available);
    // Queues the answer of the container look-up: whether a container folder exists (it is
    // created on the first look).
    void lookUpContainer(const std::function<void(bool found)>& answer);

    // Queues the end of a document query: the documents' paths in name order.
    void startQuery(const std::function<void(std::vector<std::string> paths)>& finished);
    // The file time in seconds since 1 January 2001; 0 when the document has none.
    double modificationDate(const std::string& path) const;
    // The state a document is in (a test puts one in conflict or editing-disabled for a
    // number of looks).
    int documentState(const std::string& path);
    void setDocumentState(const std::string& path, int state, int looks);
    // Removes every other version of a document in conflict: it is normal again.
    void removeOtherVersions(const std::string& path);

    // Queues reading the whole document. Documents above the size limit fail with a log line.
    void openDocument(const std::string& path, std::size_t sizeLimit, const Loaded& loaded);
    // Queues writing the bytes as the document's whole contents (a new file replaces the old
    // one through a rename).
    void saveDocument(const std::string& path, std::vector<std::uint8_t> bytes, const Completion& saved);
    // Replaces the item at `path` by a copy of the file `source` (through a temporary file
    // and a rename). On failure `error` holds the reason.
    bool replaceItem(const std::string& path, const std::string& source, std::string& error);
    // Copies an item out of the container through a temporary file and a rename.
    bool copyItem(const std::string& path, const std::string& destination);
    bool removeItem(const std::string& path);

    void observeKeyValueChanges(KeyValueObserver observer);
    void stopObservingKeyValueChanges();
    int keyValueSynchronisations() const;
    void synchronizeKeyValues();
    // A test's key-value notice; delivered with the next answers.
    void postKeyValueChange(int reason, std::vector<std::string> keys);

    // Runs the answers that are due, in the order they were queued.
    void deliver();
    std::size_t pendingAnswers() const;

    // Test controls: the answer of the next calls of an operation (`times` of them).
    void setReply(Operation operation, Reply reply, int times = 1);

private:
    struct Pending {
        int ticksLeft = 0;
        std::function<void()> run;
    };
    Reply takeReply(Operation operation);
    void queue(Operation operation, std::function<void(bool failed)> run);

    mutable std::mutex lock_;
    std::string folder_;
    bool keyValueStore_ = true;
    bool containerAvailable_ = true;
    int keyValueSyncs_ = 0;
    KeyValueObserver keyValueObserver_;
    std::vector<Pending> pending_;
    std::map<std::string, std::pair<int, int>> states_;
    std::map<Operation, std::vector<Reply>> replies_;
};
