/*
 * Links one document path to the cloud container and keeps the bytes last loaded or produced for
 * it. Opening stores the bytes before its completion runs; saving first builds the contents from
 * the local save blob, stores them, and then hands them to the container. All access to the bytes
 * goes through the small locked accessors, so the container is not called with the lock held.
 */
#include "engine/platform/ios/iCloudDocument.h"

#include "engine/core/Log.h"
#include "engine/platform/CloudDocument.h"
#include "engine/platform/Device.h"
#include "engine/platform/host/HostCloudContainer.h"
#include "engine/resources/DataManager.h"

#include <utility>

iCloudDocument::iCloudDocument(std::string path)
    : path_(std::move(path))
{
}

std::string iCloudDocument::fileName() const
{
    const std::size_t slash = path_.rfind('/');
    // "saves/slot.dat" gives "slot.dat"; a path without a slash is returned whole, and one ending
    // in a slash gives an empty name.
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

double iCloudDocument::modificationDate() const
{
    return HostCloudContainer::instance().modificationDate(path_);
}

int iCloudDocument::documentState() const
{
    return HostCloudContainer::instance().documentState(path_);
}

std::optional<std::vector<std::uint8_t>> iCloudDocument::data() const
{
    std::lock_guard hold(lock_);
    return data_;
}

void iCloudDocument::setData(std::optional<std::vector<std::uint8_t>> bytes)
{
    std::lock_guard hold(lock_);
    data_ = std::move(bytes);
}

bool iCloudDocument::hasData() const
{
    std::lock_guard hold(lock_);
    // An empty buffer counts as no data here, although data() would still return a value for it.
    return data_.has_value() && !data_->empty();
}

bool iCloudDocument::loadFromContents(std::vector<std::uint8_t> bytes)
{
    setData(std::move(bytes));
    return true;
}

std::vector<std::uint8_t> iCloudDocument::contentsForType()
{
    const FileBuffer blob = DataManager::readSaveBlob();
    std::vector<std::uint8_t> bytes;
    // The path alone selects the format: the current layout wraps the blob together with the
    // device name, any other path gets the blob's bytes unchanged.
    if (CloudDocument::isCurrentLayout(path_))
        bytes = CloudDocument::encode(Device::deviceName(), blob.data(), blob.bytes.size());
    else
        bytes = blob.bytes;
    setData(bytes);
    return bytes;
}

void iCloudDocument::stateChanged(int state)
{
    const std::string name = fileName();
    switch (state) {
    case HostCloudContainer::STATE_NORMAL:
        appendLog("IOSPluginCloud::stateChanged - '%s' state changed to 'Normal'", name.c_str());
        break;
    case HostCloudContainer::STATE_CLOSED:
        appendLog("IOSPluginCloud::stateChanged - '%s' state changed to 'Closed'", name.c_str());
        break;
    case HostCloudContainer::STATE_IN_CONFLICT:
        appendLog("IOSPluginCloud::stateChanged - '%s' state changed to 'In Conflict', removing conflicting versions",
            name.c_str());
        // The one state that causes an action besides logging.
        HostCloudContainer::instance().removeOtherVersions(path_);
        break;
    case HostCloudContainer::STATE_SAVING_ERROR:
        appendLog("IOSPluginCloud::stateChanged - '%s' state changed to 'Saving Error'", name.c_str());
        break;
    case HostCloudContainer::STATE_EDITING_DISABLED:
        appendLog("IOSPluginCloud::stateChanged - '%s' state changed to 'Editing Disabled'", name.c_str());
        break;
    default:
        break;
    }
}

void iCloudDocument::handleError(const std::string& description, const std::string& userInfo)
{
    logMessage("iCloudDocument::handleError - %s (%s)", description.c_str(), userInfo.c_str());
}

void iCloudDocument::openWithCompletion(const Completion& completion)
{
    // Needs a document already owned by a shared_ptr. The callback holds this reference, so the
    // document lives until the answer arrives even if the caller drops it.
    std::shared_ptr<iCloudDocument> self = shared_from_this();
    HostCloudContainer::instance().openDocument(
        path_, CloudDocument::MAX_DOCUMENT_SIZE, [self, completion](bool success, std::vector<std::uint8_t> bytes) {
            if (success)
                self->loadFromContents(std::move(bytes));
            else
                self->handleError("The document could not be opened", self->path());
            // Runs on success and on failure alike, so the completion must not be an empty
            // function. After a failure the document keeps whatever bytes it had before.
            completion(self, success);
        });
}

void iCloudDocument::saveWithCompletion(const Completion& completion)
{
    std::shared_ptr<iCloudDocument> self = shared_from_this();
    // The contents are built before the save starts, so data() already shows the new bytes while
    // the save is pending, and still does if it fails.
    HostCloudContainer::instance().saveDocument(
        path_, contentsForType(), [self, completion](bool success) { completion(self, success); });
}
