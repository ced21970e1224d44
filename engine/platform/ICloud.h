// ICloud: the cloud plug-in's interface: automatic upload and download of the save data.
#pragma once

#include "engine/core/EventDispatcher.h"

#include <cstdint>

// The interface itself supports no cloud: nothing is uploaded and nothing is restored. A
// platform plug-in installs its own. It dispatches DATA_RESTORED after save data from the
// cloud replaced the local data.
class ICloud : public EventDispatcher {
public:
    static constexpr int32_t DATA_RESTORED = 1;

    ICloud();
    ~ICloud() override;

    // The installed plug-in, else the interface's own neutral instance.
    static ICloud& instance();
    // Installs a plug-in (not owned); null puts the neutral one back.
    static void setInstance(ICloud* cloud);

    virtual bool isSupported() const { return false; }
    virtual void setAutoUpload(bool on) { autoUpload_ = on; }
    virtual bool isAutoUpload() const { return autoUpload_; }
    virtual void setAutoDownload(bool on) { autoDownload_ = on; }
    virtual bool isAutoDownload() const { return autoDownload_; }
    // Seconds before a pending upload may start.
    virtual float getUploadInterval() const { return 0.0f; }
    // Uploads the save data once the cloud document is ready.
    virtual void requestUpload() { }

private:
    bool autoUpload_ = false;
    bool autoDownload_ = false;
};
