// iCloudDocument: the cloud save document of the platform: its path in the container, its
// bytes as last loaded or produced, its state notices, opening and saving.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Opening and saving answer through the container's deliveries on the main thread. The bytes
// are shared by the main thread (opening, saving) and the game thread (the transfer and the
// device name), so they sit under a lock.
class iCloudDocument : public std::enable_shared_from_this<iCloudDocument> {
public:
    using Completion = std::function<void(const std::shared_ptr<iCloudDocument>& document, bool success)>;

    explicit iCloudDocument(std::string path);

    const std::string& path() const { return path_; }
    // The part of the path after the last "/".
    std::string fileName() const;
    // The file time of the document in seconds since 1 January 2001, 0 without one.
    double modificationDate() const;
    // The state the platform reports now (looking may end a test's conflict).
    int documentState() const;

    // A copy of the bytes, or none when nothing was loaded or produced.
    std::optional<std::vector<std::uint8_t>> data() const;
    void setData(std::optional<std::vector<std::uint8_t>> bytes);
    bool hasData() const;

    // Keeps the loaded bytes; always succeeds.
    bool loadFromContents(std::vector<std::uint8_t> bytes);
    // The bytes to save: the device-name field when the path names the current layout, then
    // the store's blob. They become the document's data.
    std::vector<std::uint8_t> contentsForType();
    // Logs the new state; a document in conflict loses every other version.
    void stateChanged(int state);
    void handleError(const std::string& description, const std::string& userInfo);

    // Reads the document (refusing one above the size limit); the completion hears the result.
    void openWithCompletion(const Completion& completion);
    // Writes `contentsForType` to the document's own path.
    void saveWithCompletion(const Completion& completion);

private:
    std::string path_;
    mutable std::mutex lock_;
    std::optional<std::vector<std::uint8_t>> data_;
};
