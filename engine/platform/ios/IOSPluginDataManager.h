// IOSPluginDataManager: the platform's storage of the save store: the blob in two files of
// the documents folder and, in the older storage modes, in the user defaults; the secure
// values in the keychain.
#pragma once

#include "engine/platform/host/HostKeyValueStore.h"
#include "engine/resources/IDataManagerIO.h"

#include <string>

// The storage mode of the save store decides where the blob lives (0 files, 1 nowhere,
// 2 user defaults, 3 files then user defaults, 4 user defaults then files; the store handles
// mode 5 itself). Files: documents + "data.pm" (main) and documents + "~data.pm" (copy),
// written copy first so that one complete blob exists at every moment. Installed on global
// GlobalEvent::bootPlatformPlugins, replaced by the store's built-in storage on GlobalEvent::pluginsTeardown.
class IOSPluginDataManager : public IDataManagerIO {
public:
    static constexpr const char* userDefaultsKey = "data";
    // The keychain items' service: the product maker's fixed reverse-domain name.
    static constexpr const char* keychainService = "com.krellmark";

    // Takes the documents folder of the moment (ends in "/").
    IOSPluginDataManager();
    explicit IOSPluginDataManager(std::string documentsFolder);

    bool hasSavedData() override;
    void writeBlob(const FileBuffer& blob) override;
    FileBuffer readBlob() override;
    bool hasFreeSpace(float bytes) override;
    void setKeychainString(const std::string& key, const std::string& value) override;
    void getKeychainString(const std::string& key, std::string& value) override;
    void deleteKeychainItem(const std::string& key) override;

    std::string mainFilePath() const { return folder_ + "data.pm"; }
    std::string copyFilePath() const { return folder_ + "~data.pm"; }

    // The free bytes of the data folder's volume; tests replace it (negative: unknown).
    double (*freeBytes)(const std::string& folder) = nullptr;

private:
    std::string makeSecureQuery(const std::string& key) const;
    bool userDefaultsHoldData();
    FileBuffer userDefaultsBlob();

    std::string folder_;
    HostKeyValueStore userDefaults_;
    HostKeyValueStore keychain_;
};
