// DataManagerFileIO: the built-in storage of the save store, files in the data folder.
#pragma once

#include "engine/resources/IDataManagerIO.h"

#include <mutex>

// Keeps the blob where the storage modes put files: modes 0, 3 and 4 write "~data.pm" then
// "data.pm" (the same order as mode 5, so one complete copy exists at every moment) and read
// "data.pm", else "~data.pm"; mode 1 stores nothing. This host has no user defaults, so the
// user-defaults homes of modes 2 to 4 hold nothing. A write without data changes nothing:
// this store never deletes a saved blob on request.
//
// The secure store is the file "keychain.pm" in the data folder (readable by its owner
// only), a packed string map. Free space is asked of the data folder's file system.
class DataManagerFileIO : public IDataManagerIO {
public:
    static constexpr const char* keychainFileName = "keychain.pm";

    bool hasSavedData() override;
    void writeBlob(const FileBuffer& blob) override;
    FileBuffer readBlob() override;
    bool hasFreeSpace(float bytes) override;
    void setKeychainString(const std::string& key, const std::string& value) override;
    void getKeychainString(const std::string& key, std::string& value) override;
    void deleteKeychainItem(const std::string& key) override;

private:
    std::mutex keychainLock;
};
