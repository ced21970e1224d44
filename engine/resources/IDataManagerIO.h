// IDataManagerIO: the platform storage behind the save store (the encoded blob, free space
// and the secure store), one implementation current at a time.
#pragma once

#include "engine/resources/FileBuffer.h"

#include <string>

// Storage modes 0 to 4 hand the encoded blob to the current implementation, which reads the
// store's current mode (`DataManager::storageMode`) to decide where it lives; mode 5 is
// handled by the store itself. The defaults here store nothing: no saved data, an empty
// blob, always enough space, no secure values.
class IDataManagerIO {
public:
    virtual ~IDataManagerIO() = default;

    // True when stored data exists.
    virtual bool hasSavedData() { return false; }
    // Stores the encoded blob; a buffer without data asks to clear the mode's storage where
    // the mode's rules allow.
    virtual void writeBlob(const FileBuffer& blob) { (void)blob; }
    // The stored encoded blob, or a buffer without data.
    virtual FileBuffer readBlob() { return {}; }
    // True when that many bytes can be written.
    virtual bool hasFreeSpace(float bytes)
    {
        (void)bytes;
        return true;
    }
    virtual void setKeychainString(const std::string& key, const std::string& value)
    {
        (void)key;
        (void)value;
    }
    // The stored value, or the empty string.
    virtual void getKeychainString(const std::string& key, std::string& value)
    {
        (void)key;
        value.clear();
    }
    virtual void deleteKeychainItem(const std::string& key) { (void)key; }
};
