// Pmb2Reader: the bounded readers of the "pmb2" model file, sectioned (version 1.03 and
// later) and legacy (1.00 to 1.02), decoding into a Pmb2File.
#pragma once

#include "engine/resources/Pmb2File.h"

#include <cstdint>
#include <functional>

// Which parts of a file to read, and how channel codes map to stream slots.
struct Pmb2ReadOptions {
    bool loadGeometry = true;
    bool loadBounds = true;
    bool loadDummies = true;
    bool loadTangentSpace = true;
    // An unlit model keeps no normals and no tangent-space data.
    bool unlit = false;
    // The stream slot of a channel code of a mesh with a material index (-1: the channel is
    // not loaded). Without one, codes 4 to 8 map to slots 0 to 4 and every other code to none.
    std::function<std::int32_t(std::int32_t mesh, std::int32_t materialIndex, std::int32_t code)> slotOfCode;
};

// Every count and index of the file is checked against the bytes it still has and against
// its tables before anything is allocated; a bad file gives false, a log line and an empty
// Pmb2File. A mesh without bounds records gets one zero record.
class Pmb2Reader {
public:
    // Stream slots of the fixed channels.
    static constexpr std::int32_t slotPosition = 0;
    static constexpr std::int32_t slotNormal = 1;
    static constexpr std::int32_t slotTangent = 2;
    static constexpr std::int32_t slotBinormal = 3;
    static constexpr std::int32_t slotColour = 4;
    // Stream slots of the skin.
    static constexpr std::int32_t slotBoneWeights = 15;
    static constexpr std::int32_t slotBoneIndices = 16;
    // The directory always holds at least this many entries.
    static constexpr std::int32_t minimumDirectoryEntries = 10;
    // Bytes before the directory: magic, one byte, version, section count.
    static constexpr std::int32_t headerBytes = 13;
    static constexpr std::int32_t directoryEntryBytes = 8;
    static constexpr std::int32_t channelDescriptorBytes = 20;

    // Whether a file version reads as sectioned (version x 100 in single precision >= 103).
    static bool isSectionedVersion(float version);
    // Reads a whole file of either layout from memory.
    static bool read(const std::uint8_t* data, std::int32_t size, const Pmb2ReadOptions& options, Pmb2File& out);
    static bool readSectioned(
        const std::uint8_t* data, std::int32_t size, const Pmb2ReadOptions& options, Pmb2File& out);
    static bool readLegacy(const std::uint8_t* data, std::int32_t size, const Pmb2ReadOptions& options, Pmb2File& out);
    // The slot of a code under the options (their mapping, or the default one).
    static std::int32_t slotFor(
        const Pmb2ReadOptions& options, std::int32_t mesh, std::int32_t materialIndex, std::int32_t code);
    // Whether the options leave the data of a declared slot unread.
    static bool skipsSlot(const Pmb2ReadOptions& options, std::int32_t slot);
    // Checks the decoded file's indices against its tables (shared by every reader) and
    // gives bounds-less meshes their zero record; false with a log line on a bad file.
    static bool validate(Pmb2File& file);
};
