/*
 * Keeps the local save data and one document in the cloud container in step. The main-thread tick
 * queries, opens and saves the document, while the frame update runs the timers, the prompts and
 * the copy into the save store; the two hand work over through flags that the receiver takes and
 * clears. A download goes from query to open to prompt, and once accepted through a fresh query
 * and open to the transfer. An upload goes from `requestUpload` to a main-thread save and back
 * through `uploadResult`. `lock_` guards the document, the waiting document, the query state and
 * the clock; the synced file names have their own lock and record.
 */
#include "engine/platform/ios/IOSPluginCloud.h"

#include "engine/core/DelayObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtils.h"
#include "engine/online/IStore.h"
#include "engine/platform/CloudDocument.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/Device.h"
#include "engine/platform/IReachability.h"
#include "engine/platform/OSPlugin.h"
#include "engine/platform/host/HostCloudContainer.h"
#include "engine/platform/ios/iCloudDocument.h"
#include "engine/platform/ios/iCloudHelper.h"
#include "engine/resources/DataManager.h"
#include "engine/resources/FileSystem.h"
#include "engine/text/StringIds.h"
#include "engine/text/Text.h"
#include "engine/ui/Window.h"

#include <chrono>
#include <filesystem>
#include <utility>

namespace {

void install(Event* event)
{
    (void)event;
    ICloud::setInstance(std::make_unique<IOSPluginCloud>());
}

void remove(Event* event)
{
    (void)event;
    ICloud::resetInstance();
}

// The threads reach the plug-in through plain functions: it is made on the boot thread, and
// bindings to it would link its weak references from the main and game threads.
void mainThreadTick(Event* event)
{
    (void)event;
    IOSPluginCloud::runMainThreadTick();
}

void frameUpdate(Event* event)
{
    (void)event;
    IOSPluginCloud::runFrameUpdate();
}

void applicationTeardown(Event* event)
{
    (void)event;
    IOSPluginCloud::withCurrentPlugin([](IOSPluginCloud& cloud) { cloud.onShutdown(); });
}

// The plug-in whose hooks the save store holds: a later plug-in replaces them, and only the
// owner takes them away again.
std::atomic<const void*>& hookOwner()
{
    static std::atomic<const void*> owner { nullptr };
    return owner;
}

// Documents closed while the program quits stay alive until exit.
std::vector<std::shared_ptr<iCloudDocument>>& parkedDocuments()
{
    static std::vector<std::shared_ptr<iCloudDocument>> parked;
    return parked;
}

// `closeDocument` is reached from both the frame update and the main-thread tick, so additions to
// the parked list need a lock of their own.
std::mutex& parkedLock()
{
    static std::mutex lock;
    return lock;
}

// Deletes the file's copy in the container and takes it out of the synced names.
bool eraseSyncedFile(IOSPluginCloud::SyncedFiles& files, const std::string& name)
{
    // Read from the shared record and not from the plug-in, because the save store's hook can
    // arrive here without one.
    if (!files.available)
        return false;
    HostCloudContainer& container = HostCloudContainer::instance();
    // When the deletion fails the name stays in the set, so the file still takes part in later
    // uploads and downloads.
    if (!container.removeItem(container.documentsFolder() + name)) {
        appendLog("IOSPluginCloud::eraseFileFromCloud - Failed to delete %s from iCloud", name.c_str());
        return false;
    }
    {
        std::lock_guard hold(files.lock);
        files.names.erase(name);
    }
    appendLog("IOSPluginCloud::eraseFileFromCloud - Successfully deleted %s from iCloud", name.c_str());
    return true;
}

// A steady clock does not jump when the system time is set, so the wait for a document keeps its
// length.
double steadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

INITIALIZER(IOSPluginCloud,
    {
        GlobalEvents::addEventListener(GlobalEvent::bootPlatformPlugins, Functor(&install));
        GlobalEvents::addEventListener(GlobalEvent::pluginsTeardown, Functor(&remove));
        GlobalEvents::addEventListener(GlobalEvent::updateEvent, Functor(&frameUpdate));
        GlobalEvents::addEventListener(GlobalEvent::mainThreadTick, Functor(&mainThreadTick));
        GlobalEvents::addEventListener(GlobalEvent::applicationTeardown, Functor(&applicationTeardown));
    },
    {});

IOSPluginCloud::IOSPluginCloud()
    : syncedFiles_(std::make_shared<SyncedFiles>())
    , clock_(&steadySeconds)
{
    className = "IOSPluginCloud";
    enabled = true;
    // The store's writer thread reaches the synced names through their own shared record,
    // never through this object, so it cannot outlive it.
    std::shared_ptr<SyncedFiles> files = syncedFiles_;
    DataManagerCloudHooks hooks;
    hooks.addSyncedFile = [files](const std::string& name) {
        std::lock_guard hold(files->lock);
        files->names.insert(name);
    };
    hooks.removeSyncedFile = [files](const std::string& name) {
        std::lock_guard hold(files->lock);
        files->names.erase(name);
    };
    hooks.eraseFileFromCloud = [files](const std::string& name) { eraseSyncedFile(*files, name); };
    DataManager::setCloudHooks(std::move(hooks));
    // Serves only as an identity to compare in the destructor; it is not followed as a pointer.
    hookOwner() = this;
}

IOSPluginCloud::~IOSPluginCloud()
{
    const void* self = this;
    // Clears the hooks only if they are still this object's. A replacement is constructed before
    // it is handed to `setInstance`, so when plug-in B follows A the owner is already B, A's
    // exchange fails and B's hooks stay in place.
    if (hookOwner().compare_exchange_strong(self, nullptr))
        DataManager::setCloudHooks({});
    if (notifier_ != nullptr)
        notifier_->stopObserving();
}

// Completions that arrive later look the plug-in up here instead of keeping a pointer to it, since
// it may have been replaced or removed meanwhile. Another kind of ICloud is passed over.
void IOSPluginCloud::withCurrentPlugin(const std::function<void(IOSPluginCloud&)>& use)
{
    ICloud::withCurrent([&use](ICloud& cloud) {
        if (auto* plugin = dynamic_cast<IOSPluginCloud*>(&cloud); plugin != nullptr)
            use(*plugin);
    });
}

void IOSPluginCloud::runMainThreadTick()
{
    // Answers first, outside the installation lock: each reaches the plug-in on its own.
    HostCloudContainer::instance().deliver();
    withCurrentPlugin([](IOSPluginCloud& cloud) { cloud.onMainThreadUpdate(); });
}

void IOSPluginCloud::runFrameUpdate()
{
    withCurrentPlugin([](IOSPluginCloud& cloud) { cloud.onFrameUpdate(); });
}

// An empty clock brings back the steady one. The lock is the one `pollWaitingDocument` holds while
// it reads the clock.
void IOSPluginCloud::setClock(Clock clock)
{
    std::lock_guard hold(lock_);
    clock_ = clock ? std::move(clock) : Clock(&steadySeconds);
}

// Hands out a shared pointer, so a caller can finish with the document even if `closeDocument`
// drops it on another thread in the meantime. Callers take it once and test that copy for null.
std::shared_ptr<iCloudDocument> IOSPluginCloud::currentDocument() const
{
    std::lock_guard hold(lock_);
    return document_;
}

void IOSPluginCloud::setDocument(std::shared_ptr<iCloudDocument> document)
{
    std::lock_guard hold(lock_);
    document_ = std::move(document);
}

// Copies the names under the lock, so that callers can loop over them doing slow file work while
// the store's hooks add and erase names.
std::vector<std::string> IOSPluginCloud::syncedFileNames() const
{
    std::lock_guard hold(syncedFiles_->lock);
    return { syncedFiles_->names.begin(), syncedFiles_->names.end() };
}

bool IOSPluginCloud::documentIsCurrentLayout() const
{
    const std::shared_ptr<iCloudDocument> document = currentDocument();
    return document != nullptr && CloudDocument::isCurrentLayout(document->path());
}

std::string IOSPluginCloud::documentsFile(const std::string& name) const
{
    return documentsPath() + name;
}

std::string IOSPluginCloud::containerItem(const std::string& name) const
{
    return HostCloudContainer::instance().documentsFolder() + name;
}

// --- The options screen's answers ------------------------------------------------------------

std::string IOSPluginCloud::getHelpText(int index) const
{
    return index == 0 ? Text::localizedText(StringId::MESSAGE_CLOUD_HELP_IOS) : std::string {};
}

void IOSPluginCloud::addSyncedFile(const std::string& name)
{
    std::lock_guard hold(syncedFiles_->lock);
    syncedFiles_->names.insert(name);
}

void IOSPluginCloud::removeSyncedFile(const std::string& name)
{
    std::lock_guard hold(syncedFiles_->lock);
    syncedFiles_->names.erase(name);
}

bool IOSPluginCloud::eraseFileFromCloud(const std::string& name)
{
    return eraseSyncedFile(*syncedFiles_, name);
}

// Gives the date this device last saved, or took note of when checking the document. It can lag
// behind the document's own date, which `getCloudDateText` reads.
std::string IOSPluginCloud::getLastSyncDateText() const
{
    return formatCloudDate(cloudDate);
}

std::string IOSPluginCloud::getCloudDateText() const
{
    const std::shared_ptr<iCloudDocument> document = currentDocument();
    return document == nullptr ? std::string {} : formatCloudDate(document->modificationDate());
}

// Empty when there is no document, when it has the earlier layout, when its data is not loaded or
// when it does not decode. `promptForTransfer` treats an empty name as this device's own.
std::string IOSPluginCloud::getCloudDeviceName() const
{
    const std::shared_ptr<iCloudDocument> document = currentDocument();
    if (document == nullptr || !CloudDocument::isCurrentLayout(document->path()))
        return {};
    const std::optional<std::vector<std::uint8_t>> bytes = document->data();
    if (!bytes.has_value())
        return {};
    const std::optional<CloudDocument::Contents> contents = CloudDocument::decode(bytes->data(), bytes->size(), true);
    return contents.has_value() ? contents->deviceName : std::string {};
}

std::string IOSPluginCloud::getServiceName() const
{
    return Text::localizedText(StringId::LABEL_ICLOUD);
}

// --- Start ----------------------------------------------------------------------------------

void IOSPluginCloud::init()
{
    // A notifier that exists while the container is still unavailable means the first attempt
    // found nothing, so it is asked again rather than built anew.
    if (notifierCreated) {
        if (available)
            return;
        appendLog("IOSPluginCloud::init - Re-initializing...");
        notifier_->initialize();
        return;
    }
    HostCloudContainer& container = HostCloudContainer::instance();
    // Leaves `notifierCreated` false, so a later call makes this check again from the start.
    if (!container.hasKeyValueStore() || container.folder().empty()) {
        available = false;
        syncedFiles_->available = false;
        appendLog("IOSPluginCloud::init - iCloud is not available, pre-OS5 or on simulator");
        return;
    }
    appendLog("IOSPluginCloud::init - Initializing...");
    notifier_ = std::make_shared<iCloudHelper>();
    notifier_->setBusy(false);
    notifier_->initialize();
    notifierCreated = true;
}

// Takes the answer on whether the container exists. The first positive answer stands and later
// calls are ignored; a negative one leaves `available` false, so `init` can try again.
void IOSPluginCloud::initWithUrl(bool containerFound)
{
    if (available)
        return;
    available = containerFound;
    // Mirrored into the shared record because `eraseSyncedFile` looks there and not at this
    // object.
    syncedFiles_->available = containerFound;
    // Loading is left to the next frame update instead of starting inside this answer.
    loadPending = containerFound;
    if (!containerFound)
        appendLog("IOSPluginCloud::initWithUrl - iCloud is not available");
}

// --- The game side --------------------------------------------------------------------------

void IOSPluginCloud::onFrameUpdate()
{
    if (!enabled)
        return;
    uploadTimer += frameTime();
    checkTimer += frameTime();
    // An interval below 1 turns timed uploads off. With an interval of 60, the upload falls due in
    // the first frame whose timer has reached 60.
    const bool timedUploadDue = autoUpload && periodicUpload && uploadInterval >= 1
        && uploadTimer >= static_cast<float>(uploadInterval.load());
    if (!available) {
        // Without a container the missed upload is still announced, and the timer restarts so that
        // the event comes once per interval and not in each frame.
        if (timedUploadDue) {
            dispatch(CloudEvent::timedUploadMissed, this);
            uploadTimer = 0.0f;
        }
        return;
    }
    if (loadPending.exchange(false))
        loadDataFromCloud();
    if (downloadFailed.exchange(false)) {
        // A failed automatic download switches both automatic directions off. Were `autoUpload`
        // left on, the timer could later save local data over a cloud document this device was
        // unable to read.
        if (autoDownload) {
            autoUpload = false;
            autoDownload = false;
        }
        // The progress alert is open only after the player accepted a download, so a failure in
        // the background passes without an error message.
        if (CorvaneApplication::isAlertOpen(downloadingAlertName)) {
            CorvaneApplication::closeAlert(downloadingAlertName);
            Text::showLocalizedAlert(StringId::ERROR_GENERIC);
            dispatch(CloudEvent::downloadFailed, this);
        }
    }
    if (downloadDone.exchange(false)) {
        CorvaneApplication::closeAlert(downloadingAlertName);
        dispatch(CloudEvent::downloadFinished, this);
        if (restartAfterDownload) {
            if (CorvaneApplication* application = CorvaneApplication::instance(); application != nullptr)
                application->setState(BOOT_SCREEN);
        }
    }
    // Comes before the prompt and the transfer, whose early returns would otherwise put off the
    // report of a finished upload.
    finishUpload();
    // A prompt and a transfer do not share a frame: the transfer's flag is not taken until the
    // next update, so it is kept.
    if (promptRequested.exchange(false)) {
        promptForTransfer();
        return;
    }
    if (transferRequested.exchange(false)) {
        transferFromDocToDataManager();
        return;
    }
    // The timers go on counting during document work, so a check or upload that falls due
    // meanwhile runs in the first idle frame.
    if (busy || saveRequested || queryRequested)
        return;
    if (autoDownload && periodicCheck && checkTimer >= CHECK_INTERVAL) {
        promptForTransfer();
        checkTimer = 0.0f;
    }
    // Tested afresh instead of using `timedUploadDue`, because a failed download may have cleared
    // `autoUpload` earlier in this same call.
    if (autoUpload && periodicUpload && uploadInterval >= 1
        && uploadTimer >= static_cast<float>(uploadInterval.load())) {
        // The timer restarts whether or not the request is accepted, so a refused upload is tried
        // again after a full interval.
        if (!requestUpload())
            dispatch(CloudEvent::timedUploadMissed, this);
        uploadTimer = 0.0f;
    }
}

// Reports an upload that the main thread has finished. The result codes double as event numbers:
// the value taken here is dispatched as it is, and UPLOAD_NONE means there is nothing to report.
void IOSPluginCloud::finishUpload()
{
    const std::uint32_t result = uploadResult.exchange(UPLOAD_NONE);
    if (result == UPLOAD_NONE)
        return;
    if (promptWindow_ && CorvaneApplication::isAlertOpen(promptAlertName))
        removePromptListeners(nullptr);
    else
        CorvaneApplication::closeAlert(promptAlertName);
    // A paused application does not save now: the value waits for the next save.
    const bool paused = CorvaneApplication::isPaused();
    if (paused)
        DataManager::beginBatch();
    // `promptForTransfer` reads this date back when `cloudDate` is 0, as in a new run, to
    // recognise a version this device has already dealt with.
    DataManager::setFloat(dateKey, cloudDate, DataManager::deviceSection);
    if (paused)
        DataManager::leaveBatch();
    dispatch(static_cast<std::int32_t>(result));
}

// Only queues the upload: true means that the next main-thread tick will take it up, and the
// outcome comes later through `uploadResult`. `documentChecked` is required because, before the
// container has been looked through, a save could replace a document that was not yet seen.
bool IOSPluginCloud::requestUpload()
{
    if (!available || !enabled || !documentChecked || currentDocument() == nullptr)
        return false;
    if (!DataManager::hasSavedData())
        return false;
    saveRequested = true;
    return true;
}

// Decides whether the cloud document should be offered to the player. False means that no decision
// was possible yet; true means that the matter is settled, which includes finding nothing to
// offer.
bool IOSPluginCloud::promptForTransfer()
{
    // Nothing has been opened yet, so a load is started if the network is reachable. When the
    // document opens, `onDocumentOpened` asks for the prompt again if `autoDownload` is on.
    if (!documentChecked) {
        if (IReachability* reachability = IReachability::instance();
            reachability != nullptr && reachability->isReachable())
            loadDataFromCloud();
        return false;
    }
    const std::shared_ptr<iCloudDocument> document = currentDocument();
    if (!available || !enabled || document == nullptr || busy)
        return false;
    // A prompt on screen, or one waiting as a delayed call, already covers this request; a second
    // one would replace its listeners.
    if ((promptWindow_ && CorvaneApplication::isAlertOpen(promptAlertName))
        || DelayObject::defaultManager().hasCall(Functor(this, &IOSPluginCloud::showPromptWindow), -1))
        return true;
    const double documentDate = document->modificationDate();
    // Zero means that no date is known in this run, so the stored one is used. With a stored date
    // of 1000 and a document of 1000, there is nothing to offer. If the document says 2000 and
    // another device wrote it, the checks below go on to the prompt.
    if (cloudDate == 0.0) {
        const double stored = DataManager::getDouble(dateKey, DataManager::deviceSection);
        cloudDate = stored;
        const std::string text = formatCloudDate(stored);
        if (stored > 0.0 && stored == documentDate) {
            appendLog("IOSPluginCloud::promptForTransfer - The document was last updated by this device on %s (%.0f)",
                text.c_str(), stored);
            return true;
        }
        appendLog("IOSPluginCloud::promptForTransfer - The document was last seen by this device on %s (%.0f)",
            text.c_str(), stored);
    }
    const std::string cloudName = getCloudDeviceName();
    const bool sameDevice = cloudName.empty() || cloudName == Device::deviceName();
    // A newer document from this same device is not offered while a date is known. With no date
    // stored it is offered, since the local data must then have been lost.
    if (cloudDate == documentDate || (sameDevice && cloudDate > 0.0))
        return true;
    if (autoDownload && cloudDate == 0.0 && sameDevice)
        appendLog("IOSPluginCloud::promptForTransfer - The document was saved by this device on %s and not stored "
                  "locally -- local data was somehow erased",
            formatCloudDate(documentDate).c_str());
    // Noted before the prompt, so a version is offered once: a player who declines it is not asked
    // again at the next check. A suppressed prompt counts as offered too.
    cloudDate = documentDate;
    if (suppressNextPrompt.exchange(false))
        return true;
    showPromptWindow();
    return true;
}

void IOSPluginCloud::showPromptWindow()
{
    const std::shared_ptr<iCloudDocument> document = currentDocument();
    const double date = document != nullptr ? document->modificationDate() : 0.0;
    const std::string deviceName = getCloudDeviceName();
    const std::string dateText = formatCloudDate(date);
    appendLog("IOSPluginCloud::showPromptWindow - Document was modified on %s (%.0f) by '%s'", dateText.c_str(), date,
        deviceName.c_str());
    std::string shown = replaceAll("?", "", straightenQuotes(deviceName));
    if (deviceName.empty())
        shown = Text::localizedText(StringId::LABEL_DEVICE);
    // The name comes from another device's document: it is an argument, never a format.
    const std::string message = Text::localizedText(StringId::CONFIRM_CLOUD_LOAD, shown, dateText);
    // Detaches this object from an earlier prompt before `promptWindow_` moves on to the new
    // window.
    removePromptListeners(nullptr);
    // Before the first screen there is no layer to show it on; the version counts as offered.
    if (CorvaneApplication::topLayer() != nullptr) {
        CorvaneApplication::setAlertText(promptAlertName, message);
        Window* window = CorvaneApplication::showNamedAlertWithListener(
            promptAlertName, Functor(this, &IOSPluginCloud::onPromptAccepted));
        promptWindow_.set(window);
        if (window != nullptr)
            window->addEventListener(PROMPT_CANCEL, Functor(this, &IOSPluginCloud::removePromptListeners));
    }
    dispatch(CloudEvent::promptShown);
    // Drops a delayed call to this same function that is still pending, so that one offer is not
    // shown twice.
    cancelDelayedCall(Functor(this, &IOSPluginCloud::showPromptWindow), -1);
}

// Serves both as the cancel listener and as a direct call with a null event. With no prompt window
// the cast gives null and nothing happens, so callers need not check first.
void IOSPluginCloud::removePromptListeners(Event* event)
{
    (void)event;
    auto* window = dynamic_cast<Window*>(promptWindow_.get());
    if (window == nullptr)
        return;
    window->removeEventListener(PROMPT_CANCEL, Functor(this, &IOSPluginCloud::removePromptListeners));
    window->removeEventListener(PROMPT_CONFIRM, Functor(this, &IOSPluginCloud::onPromptAccepted));
}

void IOSPluginCloud::onPromptAccepted(Event* event)
{
    (void)event;
    // Set before the load starts, so that `onDocumentOpened` finds it and asks for the transfer.
    // The load closes the document already open and queries again, which means the data copied is
    // what the container holds now and not what was read before the prompt.
    transferAccepted = true;
    loadDataFromCloud();
    if (CorvaneApplication::topLayer() != nullptr) {
        CorvaneApplication::setAlertText(downloadingAlertName, Text::localizedText(StringId::MESSAGE_DOWNLOADING));
        CorvaneApplication::showNamedAlert(downloadingAlertName, DOWNLOADING_ALERT_LEVEL);
    }
    dispatch(CloudEvent::downloadStarted, this);
}

// Replaces the local save with the document's data. The order matters: the cloud data must decode
// before local data is touched, a copy of the local save is written next, and only then does the
// store load the new blob. Failures raise `downloadFailed`, which the next frame update turns into
// the alert and event.
void IOSPluginCloud::transferFromDocToDataManager()
{
    const std::shared_ptr<iCloudDocument> document = currentDocument();
    if (!available || !enabled || document == nullptr)
        return;
    const std::optional<std::vector<std::uint8_t>> bytes = document->data();
    const bool current = CloudDocument::isCurrentLayout(document->path());
    const std::optional<CloudDocument::Contents> contents
        = bytes.has_value() ? CloudDocument::decode(bytes->data(), bytes->size(), current) : std::nullopt;
    if (!contents.has_value() || contents->blob.empty()) {
        appendLog("IOSPluginCloud::transferFromDocToDataManager - No data saved on the cloud, keeping local data");
        // Nothing else would close the progress alert of an accepted download.
        CorvaneApplication::closeAlert(downloadingAlertName);
        return;
    }
    const std::string_view encoded(reinterpret_cast<const char*>(contents->blob.data()), contents->blob.size());
    if (!DataManager::decodeBlob(encoded).has_value()) {
        KM_LOG_ERROR(
            "IOSPluginCloud::transferFromDocToDataManager - The cloud data does not decode, keeping local data");
        downloadFailed = true;
        return;
    }
    appendLog("IOSPluginCloud::transferFromDocToDataManager - Writing local data to local file before overwriting...");
    const FileBuffer local = DataManager::readSaveBlob();
    DataManager::writeFile(overwrittenFileName, local.data(), local.bytes.size(), true, true);
    if (!DataManager::loadBlob(contents->blob.data(), contents->blob.size(), true)) {
        KM_LOG_ERROR("IOSPluginCloud::transferFromDocToDataManager - The store refused the cloud data");
        downloadFailed = true;
        return;
    }
    DataManager::beginBatch();
    // Recorded only after the store has accepted the data. Following a refusal, the stored date
    // must not claim that this device holds the cloud version.
    DataManager::setFloat(dateKey, document->modificationDate(), DataManager::deviceSection);
    // A file that cannot be copied is logged and the rest go on; the download still counts as
    // done.
    for (const std::string& name : syncedFileNames())
        downloadFileFromCloud(name);
    appendLog("IOSPluginCloud::transferFromDocToDataManager - Local data overwritten with cloud data");
    IStore::instance().reloadPurchaseCounts("");
    DataManager::endBatch();
    DataManager::requestSync("", false, "");
    downloadDone = true;
}

// --- The platform side ------------------------------------------------------------------------

void IOSPluginCloud::onMainThreadUpdate()
{
    if (!available || !enabled)
        return;
    HostCloudContainer& container = HostCloudContainer::instance();
    if (!kvInitialized) {
        // The container keeps this callback, so it holds the notifier weakly: after `onShutdown`
        // releases the notifier, a late change notice finds nothing and is dropped. The query
        // below does the same.
        std::weak_ptr<iCloudHelper> weak = notifier_;
        container.observeKeyValueChanges([weak](int reason, const std::vector<std::string>& keys) {
            if (const std::shared_ptr<iCloudHelper> notifier = weak.lock(); notifier != nullptr)
                notifier->ubiquitousKeyValueStoreDidChange(reason, keys);
        });
        container.synchronizeKeyValues();
        kvInitialized = true;
        appendLog("IOSPluginCloud::onMainThreadUpdate - Key-Value store initialized");
    }
    pollWaitingDocument();
    if (queryRequested.exchange(false)) {
        {
            // Old results are dropped before the query starts, so that `loadDataFromCloud` cannot
            // take the answer to an earlier query for this one.
            std::lock_guard hold(lock_);
            queryRunning_ = true;
            queryResults_.reset();
        }
        std::weak_ptr<iCloudHelper> weak = notifier_;
        container.startQuery([weak](std::vector<std::string> paths) {
            if (const std::shared_ptr<iCloudHelper> notifier = weak.lock(); notifier != nullptr)
                notifier->queryDidFinishGathering(std::move(paths));
        });
        appendLog("IOSPluginCloud::onMainThreadUpdate - Executing query to find data");
    }
    if (saveRequested) {
        busy = true;
        const std::shared_ptr<iCloudDocument> document = currentDocument();
        if (document == nullptr) {
            saveRequested = false;
            busy = false;
            return;
        }
        saveRequested = false;
        // A document of the earlier layout is not saved to. It is closed and a new one under the
        // current name takes its place; `saveNewDocument` raises `saveRequested` again, so the
        // actual save happens in a later tick.
        if (!CloudDocument::isCurrentLayout(document->path())) {
            closeDocument();
            saveNewDocument();
            return;
        }
        document->saveWithCompletion([](const std::shared_ptr<iCloudDocument>& saved, bool success) {
            withCurrentPlugin([&saved, success](IOSPluginCloud& cloud) { cloud.onDocumentSaved(saved, success); });
        });
    }
}

void IOSPluginCloud::onDocumentSaved(const std::shared_ptr<iCloudDocument>& saved, bool success)
{
    // Taken over on failure as well. After a success it keeps `promptForTransfer` from offering
    // this device its own save.
    cloudDate = saved->modificationDate();
    if (success) {
        for (const std::string& name : syncedFileNames())
            uploadFileToCloud(name);
        appendLog("IOSPluginCloud::onMainThreadUpdate - Local data saved to the cloud on %s",
            formatCloudDate(cloudDate).c_str());
        // Set after the synced files have been tried, so the event follows their copies too. A
        // single file that fails is logged but does not change the result.
        uploadResult = UPLOAD_SUCCEEDED;
    } else {
        appendLog("IOSPluginCloud::onMainThreadUpdate - Failed to save local data to the cloud");
        uploadResult = UPLOAD_FAILED;
    }
    busy = false;
}

// An empty list is still an answer: it tells `loadDataFromCloud` that the container has no
// document, whereas a missing value means that no query has finished.
void IOSPluginCloud::setQueryResults(std::vector<std::string> paths)
{
    std::lock_guard hold(lock_);
    queryRunning_ = false;
    queryResults_ = std::move(paths);
}

// Works in stages over several calls. With a document open, it closes it and asks for a query;
// without results, it asks for a query unless one is running; with results, it picks a document
// and begins to open it. `busy` stays set between the stages, which holds back the timed check and
// upload.
void IOSPluginCloud::loadDataFromCloud()
{
    if (!available || !enabled)
        return;
    busy = true;
    if (currentDocument() != nullptr) {
        closeDocument();
        queryRequested = true;
        return;
    }
    std::optional<std::vector<std::string>> results;
    {
        std::lock_guard hold(lock_);
        if (!queryResults_.has_value()) {
            if (!queryRunning_)
                queryRequested = true;
            return;
        }
        results = std::move(queryResults_);
        // Moving out of an optional leaves it holding an emptied list. Without the reset, the next
        // call would read that as "no document found" and create a new one.
        queryResults_.reset();
    }
    appendLog(
        "IOSPluginCloud::loadDataFromCloud - Query finished, found %d file(s)", static_cast<int>(results->size()));
    // A path of the current layout wins wherever it stands in the list, the last one if there are
    // several; otherwise the first of the earlier layout is used. For earlier A, current B,
    // earlier C the choice is B; for A and C alone it is A.
    const std::string* chosen = nullptr;
    const std::string* earlier = nullptr;
    for (const std::string& path : *results) {
        appendLog("IOSPluginCloud::loadDataFromCloud - Found %s", path.c_str());
        if (CloudDocument::isCurrentLayout(path))
            chosen = &path;
        else if (earlier == nullptr && CloudDocument::isEarlierLayout(path))
            earlier = &path;
    }
    if (chosen == nullptr)
        chosen = earlier;
    if (chosen == nullptr) {
        // Must come before `saveNewDocument`, whose `requestUpload` refuses until the container
        // counts as checked.
        documentChecked = true;
        appendLog("IOSPluginCloud::loadDataFromCloud - Document didn't exist");
        saveNewDocument();
        return;
    }
    appendLog("IOSPluginCloud::loadDataFromCloud - Data results found");
    closeDocument();
    {
        std::lock_guard hold(lock_);
        waiting_ = std::make_shared<iCloudDocument>(*chosen);
        waitStarted_ = clock_();
    }
    // Polled at once, so a document that is ready opens without waiting for the next tick.
    pollWaitingDocument();
}

// Moves the waiting document on: it opens as soon as its state allows, and is given up once the
// wait has lasted AVAILABILITY_WAIT_SECONDS. Does nothing when no document is waiting.
void IOSPluginCloud::pollWaitingDocument()
{
    std::shared_ptr<iCloudDocument> document;
    double elapsed = 0.0;
    {
        std::lock_guard hold(lock_);
        document = waiting_;
        elapsed = document != nullptr ? clock_() - waitStarted_ : 0.0;
    }
    if (document == nullptr)
        return;
    // The wait spans main-thread ticks rather than sleeping on one.
    const int state = document->documentState();
    if (state == HostCloudContainer::STATE_EDITING_DISABLED || state == HostCloudContainer::STATE_IN_CONFLICT) {
        // Passed on at each poll, which gives the document the chance to act on a conflict while
        // the wait goes on.
        document->stateChanged(state);
        if (elapsed < AVAILABILITY_WAIT_SECONDS)
            return;
        appendLog("IOSPluginCloud::loadDataFromCloud - Timed out waiting for document to become available");
        {
            std::lock_guard hold(lock_);
            waiting_.reset();
        }
        // Giving up must release `busy`, or the frame update would hold back its timed work from
        // then on.
        busy = false;
        return;
    }
    {
        // Cleared before the open starts, so the next tick does not open the same document a
        // second time.
        std::lock_guard hold(lock_);
        waiting_.reset();
    }
    // Has to come before the open, because `onDocumentOpened` passes over a document that is not
    // the current one.
    setDocument(document);
    document->openWithCompletion([](const std::shared_ptr<iCloudDocument>& opened, bool success) {
        withCurrentPlugin([&opened, success](IOSPluginCloud& cloud) { cloud.onDocumentOpened(opened, success); });
    });
}

void IOSPluginCloud::onDocumentOpened(const std::shared_ptr<iCloudDocument>& opened, bool success)
{
    // Leaves `busy` and the other flags alone, as they may by now belong to the load that replaced
    // this document.
    if (opened != currentDocument()) {
        appendLog("IOSPluginCloud::loadDataFromCloud - A document closed before it opened is passed over");
        return;
    }
    if (success) {
        appendLog("IOSPluginCloud::loadDataFromCloud - Document successfully opened, last modified on %s",
            formatCloudDate(opened->modificationDate()).c_str());
        // The first successful open of a run leads to a prompt, if downloads are automatic. Later
        // ones lead to a transfer only when the player accepted one, and otherwise just refresh
        // the document.
        if (!documentChecked) {
            documentChecked = true;
            if (autoDownload)
                promptRequested = true;
        } else if (transferAccepted.exchange(false)) {
            transferRequested = true;
        }
    } else {
        appendLog("IOSPluginCloud::loadDataFromCloud - Document failed to open");
        closeDocument();
        downloadFailed = true;
        // Uploads are refused again until a document has been opened or found missing, so local
        // data is not saved over one that failed to open.
        documentChecked = false;
        transferAccepted = false;
    }
    busy = false;
}

// Makes a document under the current name and queues its first save. If `requestUpload` refuses,
// for instance because there is no saved data yet, the document stays current and a later upload
// can use it.
void IOSPluginCloud::saveNewDocument()
{
    appendLog("IOSPluginCloud::saveNewDocument - Creating new document");
    auto document = std::make_shared<iCloudDocument>(containerItem(CloudDocument::currentName));
    cloudDate = document->modificationDate();
    setDocument(std::move(document));
    busy = false;
    requestUpload();
}

// Takes the document out under the lock but works on it afterwards, so `lock_` is not held during
// calls into the document. Closing when there is none does nothing.
void IOSPluginCloud::closeDocument()
{
    std::shared_ptr<iCloudDocument> document;
    {
        std::lock_guard hold(lock_);
        document = std::move(document_);
        document_.reset();
    }
    if (document == nullptr)
        return;
    // Others may still share the document, so its data is dropped here without waiting for the
    // last of them to let go.
    document->setData(std::nullopt);
    if (quitRequested()) {
        std::lock_guard hold(parkedLock());
        parkedDocuments().push_back(std::move(document));
    }
}

bool IOSPluginCloud::uploadFileToCloud(const std::string& name)
{
    if (!isAvailable())
        return false;
    const std::string local = documentsFile(name);
    if (!fileExistsAtPath(local)) {
        appendLog("IOSPluginCloud::uploadFileToCloud - %s does not exist!", name.c_str());
        return false;
    }
    std::error_code ec;
    // The container is given a temporary copy, so the local file stays where it is whatever the
    // replacement does with its source. If there is no temporary folder, `ec` is set and the test
    // below stops before copying to a bare file name.
    const std::string temporary = (std::filesystem::temp_directory_path(ec) / name).string();
    if (ec || !copyFile(local, temporary)) {
        appendLog(
            "IOSPluginCloud::uploadFileToCloud - %s already existed, failed to create a temp copy for overwriting",
            name.c_str());
        return false;
    }
    std::string error;
    const bool replaced = HostCloudContainer::instance().replaceItem(containerItem(name), temporary, error);
    // Removed after success and failure alike, so that no copies pile up in the temporary folder.
    removeFile(temporary);
    if (replaced)
        appendLog("IOSPluginCloud::uploadFileToCloud - Successfully uploaded %s on iCloud", name.c_str());
    else
        appendLog("IOSPluginCloud::uploadFileToCloud - %s already existed, failed to overwrite: %s", name.c_str(),
            error.c_str());
    return replaced;
}

bool IOSPluginCloud::downloadFileFromCloud(const std::string& name)
{
    if (!isAvailable())
        return false;
    const bool copied = HostCloudContainer::instance().copyItem(containerItem(name), documentsFile(name));
    if (copied)
        appendLog("IOSPluginCloud::downloadFileFromCloud - Successfully downloaded %s from iCloud", name.c_str());
    else
        appendLog("IOSPluginCloud::downloadFileFromCloud - Failed to download %s from iCloud", name.c_str());
    return copied;
}

// Puts the start-up state back so that `init` can begin afresh. The notifier stops observing
// before it is released, and the open and the waiting document are both let go.
void IOSPluginCloud::onShutdown()
{
    if (notifierCreated) {
        notifier_->stopObserving();
        notifier_.reset();
    }
    closeDocument();
    {
        std::lock_guard hold(lock_);
        waiting_.reset();
    }
    // Zero makes the next `promptForTransfer` read the stored date again instead of relying on
    // this session's.
    cloudDate = 0.0;
    available = false;
    syncedFiles_->available = false;
    notifierCreated = false;
    kvInitialized = false;
}
