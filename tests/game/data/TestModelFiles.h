// Small model files written into a temporary bundle folder, for game data tests that keep
// models loaded.
#pragma once

#include "engine/graphics/Pmb2Collection.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/Pmb2Writer.h"
#include "tests/engine/resources/Pmb2TestFiles.h"
#include "tests/engine/resources/TempFolder.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A bundle folder holding one small model (with its companion document) under each given name; the bundle path points
// at it while the object lives.
class TestModelFolder {
public:
    explicit TestModelFolder(const std::vector<std::string>& names)
    {
        std::vector<std::uint8_t> bytes;
        Pmb2Writer::write(smallCollection(), bytes);
        for (const std::string& name : names) {
            folder.write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            folder.write(Pmb2Collection::companionPath(name),
                "<?xml?>\n<materialSets><materials><name>m</name></materials></materialSets>");
        }
        setBundlePath(folder.path());
    }
    TestModelFolder(const TestModelFolder&) = delete;
    TestModelFolder& operator=(const TestModelFolder&) = delete;
    ~TestModelFolder() { setBundlePath("/"); }

private:
    TempFolder folder;
};
