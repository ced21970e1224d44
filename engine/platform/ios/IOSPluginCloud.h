// IOSPluginCloud: the cloud synchronisation of the save blob through one cloud document,
// "app_v2.data": the game side's state machine, the load prompt, the transfer into the save
// store, and the platform side that finds, opens, creates and saves the document.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/platform/ICloud.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

class Event;
class iCloudDocument;
class iCloudHelper;

// The game thread (frame updates, prompt, transfer) and the main thread (ticks and the
// platform's answers) hand work to each other through the request flags; the document
// handle and the query results sit under a lock. The names of further synced files are
// shared with the save store's writer thread (through the store's cloud hooks).
class IOSPluginCloud : public ICloud {
public:
    // Upload results.
    static constexpr std::uint32_t UPLOAD_NONE = 0;
    static constexpr std::uint32_t UPLOAD_FAILED = 2;
    static constexpr std::uint32_t UPLOAD_SUCCEEDED = 3;
    // The automatic check looks for newer cloud data this often (seconds of frame time).
    static constexpr float CHECK_INTERVAL = 5.0f;
    // How long a load waits for the document to leave conflict or editing-disabled.
    static constexpr double AVAILABILITY_WAIT_SECONDS = 5.0011;
    // The boot screen requested after a download.
    static constexpr std::int16_t BOOT_SCREEN = -100;
    // The answers of the load prompt.
    static constexpr std::int32_t PROMPT_CONFIRM = 5600;
    static constexpr std::int32_t PROMPT_CANCEL = 5601;
    static constexpr int DOWNLOADING_ALERT_LEVEL = 2;
    static constexpr const char* promptAlertName = "iCloudAlert";
    static constexpr const char* downloadingAlertName = "iCloudDownloadingAlert";
    static constexpr const char* overwrittenFileName = "overwritten_data.pm";

    using Clock = std::function<double()>;

    IOSPluginCloud();
    ~IOSPluginCloud() override;

    void init() override;
    bool isSupported() const override { return true; }
    std::string getHelpText(int index) const override;
    void addSyncedFile(const std::string& name) override;
    void removeSyncedFile(const std::string& name) override;
    bool eraseFileFromCloud(const std::string& name) override;
    bool isAvailable() const override { return available; }
    bool promptForTransfer() override;
    bool requestUpload() override;
    std::string getLastSyncDateText() const override;
    std::string getCloudDateText() const override;
    std::string getCloudDeviceName() const override;
    std::string getServiceName() const override;
    void initWithUrl(bool containerFound);

    // The game side, once per game-frame update.
    void onFrameUpdate();
    // The platform side, once per main-thread tick.
    void onMainThreadUpdate();
    void onShutdown();
    void loadDataFromCloud();
    void saveNewDocument();
    void closeDocument();
    void transferFromDocToDataManager();
    void showPromptWindow();
    void removePromptListeners(Event* event);
    void onPromptAccepted(Event* event);
    bool uploadFileToCloud(const std::string& name);
    bool downloadFileFromCloud(const std::string& name);
    // The query's end hands its paths over before it calls `loadDataFromCloud`.
    void setQueryResults(std::vector<std::string> paths);

    std::shared_ptr<iCloudDocument> currentDocument() const;
    std::vector<std::string> syncedFileNames() const;
    // The clock of the wait for an available document (seconds; tests give their own).
    void setClock(Clock clock);

    // Runs `use` with the installed plug-in, while no installation can replace it; nothing
    // when another cloud is installed.
    static void withCurrentPlugin(const std::function<void(IOSPluginCloud&)>& use);
    // The global listeners' work: the container's answers, then the plug-in's tick; the
    // frame update. Tests call them as the threads would.
    static void runMainThreadTick();
    static void runFrameUpdate();

    std::atomic<bool> notifierCreated { false };
    std::atomic<bool> kvInitialized { false };
    std::atomic<bool> loadPending { false };
    std::atomic<bool> downloadFailed { false };
    std::atomic<bool> saveRequested { false };
    std::atomic<bool> promptRequested { false };
    std::atomic<bool> transferRequested { false };
    std::atomic<bool> available { false };
    std::atomic<bool> queryRequested { false };
    std::atomic<bool> downloadDone { false };
    std::atomic<std::uint32_t> uploadResult { UPLOAD_NONE };

    // The names that travel with the document, shared with the store's hooks.
    struct SyncedFiles {
        std::mutex lock;
        std::set<std::string> names;
        std::atomic<bool> available { false };
    };

private:
    void onDocumentOpened(const std::shared_ptr<iCloudDocument>& opened, bool success);
    void onDocumentSaved(const std::shared_ptr<iCloudDocument>& saved, bool success);
    void setDocument(std::shared_ptr<iCloudDocument> document);
    // Looks at the waiting document once; opens it when it became available, gives up after
    // the bound.
    void pollWaitingDocument();
    void finishUpload();
    bool documentIsCurrentLayout() const;
    std::string documentsFile(const std::string& name) const;
    std::string containerItem(const std::string& name) const;

    std::shared_ptr<iCloudHelper> notifier_;
    std::shared_ptr<SyncedFiles> syncedFiles_;
    mutable std::mutex lock_;
    std::shared_ptr<iCloudDocument> document_;
    std::optional<std::vector<std::string>> queryResults_;
    bool queryRunning_ = false;
    std::shared_ptr<iCloudDocument> waiting_;
    double waitStarted_ = 0.0;
    Clock clock_;
    // Game thread only.
    WeakReference promptWindow_;
};
