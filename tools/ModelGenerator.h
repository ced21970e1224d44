// ModelGenerator: builds the game's own block models from a text description: named meshes
// of boxes (size, position, colour or block-atlas tile), named nodes as dummies or as bones
// with attachments, frame ranges and clips; writes them as a "pmb2" file and its companion
// XML document.
#pragma once

#include "engine/resources/Pmb2File.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Description lines (one statement a line, "#" starts a comment, names with spaces in
// double quotes):
//   model NAME                     the file name without extension
//   scale S                        stored units per model unit (default 100)
//   frames N                       animation frames (default 1)
//   clip NAME START END            a clip of the companion document
//   mesh NAME                      starts a mesh; the boxes below belong to it
//   bone NAME                      the boxes below follow this bone (skinned meshes)
//   box W D H at X Y Z colour RRGGBB | tile N
//   node NAME X Y Z                a dummy (a model without bones)
//   skeleton NAME PARENT X Y Z     a bone ("-" for no parent), position relative to it
//   attach NAME BONE X Y Z         an attachment point on a bone
struct ModelDescription {
    struct Box {
        std::array<float, 3> size {};
        std::array<float, 3> centre {};
        std::uint32_t colour = 0xFFFFFF;
        std::int32_t tile = -1;
        std::int32_t bone = -1;
    };
    struct Mesh {
        std::string name;
        std::vector<Box> boxes;
    };
    struct Node {
        std::string name;
        std::string parent;
        std::array<float, 3> position {};
    };

    std::string name;
    float scale = 100.0f;
    std::int32_t frames = 1;
    std::vector<std::pair<std::string, std::array<std::int32_t, 2>>> clips;
    std::vector<Mesh> meshes;
    std::vector<Node> dummies;
    std::vector<Node> bones;
    std::vector<Node> attachments;
};

class ModelGenerator {
public:
    // Tiles of the block atlas per row and column.
    static constexpr int atlasTiles = 16;
    static constexpr const char* atlasTexture = "block_atlas.png";
    // The texture-coordinate channel of the atlas.
    static constexpr std::int32_t atlasChannel = 1;

    // Parses a description; false with a message naming the line on a bad statement.
    static bool parse(std::string_view text, ModelDescription& out, std::string& error);
    // The model as a file to write.
    static Pmb2File build(const ModelDescription& description);
    // The companion document: one material (the atlas when a box uses a tile) and the clips.
    static std::string companionDocument(const ModelDescription& description);
    // Writes "<name>.pmb2" and "<name>.xml" into a folder (ending in "/").
    static bool write(const ModelDescription& description, const std::string& folder);
};
