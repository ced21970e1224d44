// BenchStoreFolder: a save store in a temporary folder of its own for a benchmark's lifetime,
// uncompressed, removed with everything in it at the end.
#pragma once

#include "engine/resources/DataManager.h"
#include "engine/resources/FileSystem.h"

#include <cstdlib>
#include <filesystem>
#include <string>

class BenchStoreFolder {
public:
    BenchStoreFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "krellmark-bench-XXXXXX").string();
        folder = ::mkdtemp(pattern.data()) != nullptr ? pattern + "/" : std::string();
        DataManager::resetForTests();
        setDocumentsPath(folder);
        DataManager::setCompressBlob(false);
        DataManager::onApplicationCreated();
    }
    BenchStoreFolder(const BenchStoreFolder&) = delete;
    BenchStoreFolder& operator=(const BenchStoreFolder&) = delete;
    ~BenchStoreFolder()
    {
        DataManager::onApplicationDestroyed();
        DataManager::resetForTests();
        resetFileSystemForTests();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::string folder;
};
