// Pmb2Writer: writes a Pmb2File as a sectioned "pmb2" model file of version 1.03.
#pragma once

#include "engine/resources/Pmb2File.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Writes every mesh's channels that hold data (in list order, which the caller keeps in
// ascending slot order), every mesh's own bounds-index table, the dummies, and the skeleton,
// skins (four influences per vertex) and attachments, so that the readers read back exactly
// what was written.
class Pmb2Writer {
public:
    static constexpr float fileVersion = 1.03f;
    static constexpr std::int32_t sectionCount = 7;

    // The file's bytes; false (and nothing) when the skinned meshes are not the first ones
    // of the list (the layout cannot express it), or when a mesh lacks its index data or a
    // channel's data disagree with its counts (the file would not read back).
    static bool write(const Pmb2File& file, std::vector<std::uint8_t>& out);
    // Writes the file at a name and location (CorvaneWriteFile); false when it could not be
    // encoded or written whole.
    static bool save(const Pmb2File& file, std::string_view name, int location);
};
