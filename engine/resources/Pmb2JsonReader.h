// Pmb2JsonReader: reads a "pmb2json" model description (materials with texture maps, meshes
// with faces and channels, or generated planes) into a Pmb2File and its materials.
#pragma once

#include "engine/resources/JsonValue.h"
#include "engine/resources/Pmb2File.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A texture map of a JSON material: its map index (0 diffuse, 2 normal, 3 specular,
// 4 reflection, 5 gloss) and the texture of its main slot.
struct Pmb2JsonMap {
    std::int32_t map = 0;
    std::string texture;
};

struct Pmb2JsonMaterial {
    std::string name;
    std::vector<Pmb2JsonMap> maps;
};

// The file's meshes (materialIndex -1 for a mesh without a material of the file) and
// materials. A JSON model has one frame and one stored frame, no skeleton and no dummies.
struct Pmb2JsonModel {
    Pmb2File file;
    std::vector<Pmb2JsonMaterial> materials;
};

class Pmb2JsonReader {
public:
    static constexpr std::int32_t mapDiffuse = 0;
    static constexpr std::int32_t mapNormal = 2;
    static constexpr std::int32_t mapSpecular = 3;
    static constexpr std::int32_t mapReflection = 4;
    static constexpr std::int32_t mapGloss = 5;
    // The texture-coordinate channel number of "uv0".
    static constexpr std::int32_t codeFirstTextureChannel = 0;
    static constexpr std::int32_t slotTextureCoordinates = 5;

    // Reads the file at a name and location; false (with a log line) when it does not load
    // or describes a model that cannot be used.
    static bool load(std::string_view name, int location, Pmb2JsonModel& out);
    // Reads a parsed description.
    static bool read(const JsonValue& root, Pmb2JsonModel& out);
    // Parses the text, then reads it.
    static bool readText(std::string_view text, Pmb2JsonModel& out);

    // A number of the description: an integer, a double or a string holding a number;
    // anything else 0.
    static double number(const JsonValue* value);
    // The byte form of one direction component, clamped to a signed byte.
    static std::int8_t directionByte(double component);
};
