// Reads and extends the save store a krellmark program left in its data folder: the key and
// value pairs of its main file (the program keeps the blob uncompressed).
#pragma once

#include "KrellmarkProcess.h"
#include "engine/core/BlobCodec.h"
#include "engine/resources/DataManager.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using SavedPairs = std::vector<std::pair<std::string, std::string>>;

// The pairs of the main file in the data folder below `data`, in stored order; empty when the
// file is missing or does not decode.
inline SavedPairs readSavedPairs(const TempFolder& data, const std::string& folder)
{
    DataManager::setCompressBlob(false);
    const std::optional<std::vector<std::uint8_t>> bytes
        = DataManager::decodeBlob(data.read(folder + "/" + DataManager::mainFileName));
    DataManager::resetForTests();
    SavedPairs pairs;
    if (!bytes)
        return pairs;
    std::vector<std::string> fields(1);
    for (const std::uint8_t byte : *bytes) {
        if (byte == 0)
            fields.emplace_back();
        else
            fields.back().push_back(static_cast<char>(byte));
    }
    for (std::size_t i = 0; i + 1 < fields.size(); i += 2)
        pairs.emplace_back(fields[i], fields[i + 1]);
    return pairs;
}

// The stored value of the key, or none.
inline std::optional<std::string> savedValue(const SavedPairs& pairs, const std::string& key)
{
    for (const auto& [name, value] : pairs)
        if (name == key)
            return value;
    return std::nullopt;
}

// The text of the data folder's main file that holds the pairs, as the program stores them.
inline std::string savedStoreText(const SavedPairs& pairs)
{
    std::string joined;
    for (const auto& [name, value] : pairs) {
        joined += name;
        joined.push_back('\0');
        joined += value;
        joined.push_back('\0');
    }
    return base64EncodeToString(joined);
}

// Writes the pairs as the data folder's main file, as the program stores them.
inline void writeSavedPairs(const TempFolder& data, const std::string& folder, const SavedPairs& pairs)
{
    data.write(folder + "/" + DataManager::mainFileName, savedStoreText(pairs));
}

// The pairs of the profile a first start of the program makes and saves in the empty data
// folder below `data`; a start that fails is a test failure, and its pairs are empty.
inline SavedPairs firstStartPairs(const TempFolder& data, const std::string& folder)
{
    // A scripted run steps its clock one update per frame: the menu shows by frame 40 on any
    // machine.
    data.write("boot.txt", "frame 30 pointer move 10 10\n");
    KrellmarkProcess boot(data, "boot", KM_BINARY_DIR "/game/krellmark",
        { "--headless", "--frames", "40", "--seed", "7", "--script", data.path("boot.txt"), "--data-dir",
            data.path(folder) });
    if (!boot.waitForExit() || boot.exitCode() != 0) {
        ADD_FAILURE() << "the first start failed: " << boot.err();
        return {};
    }
    return readSavedPairs(data, folder);
}

// The key stem of the saved profile's own values (its unlocks, items and choices).
inline const std::string savedProfileKey = "Corvane.Player.player::";

// The text of the main file of a first start's data folder, as the program stores it, with the
// given keys set to their values (replaced when the first start saved them, else added); empty,
// with a test failure, when the first start saved no profile.
inline std::string firstStartStoreWith(const SavedPairs& values)
{
    const TempFolder boot;
    SavedPairs pairs = firstStartPairs(boot, "data");
    if (!savedValue(pairs, "Corvane.Player::lastPlayer").has_value()) {
        ADD_FAILURE() << "the first start saved no profile";
        return {};
    }
    for (const auto& [key, value] : values) {
        std::erase_if(pairs, [&key](const auto& pair) { return pair.first == key; });
        pairs.emplace_back(key, value);
    }
    return savedStoreText(pairs);
}

// The key under which the saved profile keeps its settings and progress, packed as one map.
inline const std::string savedProfileDataKey = savedProfileKey + "data";

// The pairs with the profile's packed map given the values (replaced or added); a test failure,
// and the pairs unchanged, when they hold no packed map.
inline SavedPairs withProfileData(SavedPairs pairs, const StringMap& values)
{
    for (auto& [key, packed] : pairs) {
        if (key != savedProfileDataKey)
            continue;
        bool complete = false;
        StringMap map = unpackStringMap(packed, &complete);
        if (!complete) {
            ADD_FAILURE() << "the profile's packed map does not decode";
            return pairs;
        }
        for (const auto& [name, value] : values)
            map[name] = value;
        packed = packStringMap(map);
        return pairs;
    }
    ADD_FAILURE() << "the pairs hold no packed profile map";
    return pairs;
}
