// AnimGenerator: writes skeletal "anim" files and their clip lists from a text description
// (bones, node tracks, key angles between which the frames are filled linearly, root
// offsets and clips). The bytes depend only on the description.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The decoded contents of one "anim" file, as the encoder writes them.
struct AnimFileContents {
    std::uint32_t magic = 0x4D494E41; // "ANIM"
    // 1: 16-bit angles and no encoding word; 2: the encoding word follows the version.
    std::uint32_t version = 1;
    // Version 2 only: 0 float angles, anything else 16-bit angles.
    std::uint32_t encoding = 0;
    std::vector<std::pair<std::string, std::string>> bones; // name, parent name
    std::vector<std::string> trackNames;
    // [frame][bone] and [frame][track] Euler angles in degrees.
    std::vector<std::vector<std::array<float, 3>>> boneAngles;
    std::vector<std::vector<std::array<float, 3>>> trackAngles;
    std::vector<std::array<float, 3>> rootOffsets;

    bool shortAngles() const { return version != 2 || encoding != 0; }
};

// Description lines (one statement a line, "#" starts a comment, names with spaces in double
// quotes):
//   anim NAME                        the file name without extension
//   version 1 | 2 [short]            1: 16-bit angles; 2: floats, or 16-bit with "short"
//   frames N                         frame count (at least 1)
//   bone NAME PARENT                 a bone ("-" for no parent)
//   track NAME                       a node track
//   key FRAME NAME X Y Z             key angles of a bone or track at a frame; frames between
//                                    two keys are filled linearly, before the first and after
//                                    the last the nearest key holds
//   root FRAME X Y Z                 the root offset at a frame (filled the same way)
//   clip NAME START END              a clip of the clip list
//   cliplist own | model             own (default): write NAME.xml with the clips; model: the
//                                    model of the same name carries them in its companion
struct AnimDescription {
    struct Key {
        std::int32_t frame = 0;
        std::array<float, 3> value {};
    };
    std::string name;
    std::uint32_t version = 1;
    bool shortAngles = true;
    std::int32_t frames = 1;
    std::vector<std::pair<std::string, std::string>> bones;
    std::vector<std::string> tracks;
    // Keys per bone (in bone order) and per track (in track order).
    std::vector<std::vector<Key>> boneKeys;
    std::vector<std::vector<Key>> trackKeys;
    std::vector<Key> rootKeys;
    std::vector<std::pair<std::string, std::array<std::int32_t, 2>>> clips;
    bool ownClipList = true;
};

class AnimGenerator {
public:
    // Fills the description from its text; false with a message naming the line otherwise.
    static bool parse(std::string_view text, AnimDescription& out, std::string& error);
    // Every frame's angles and offsets from the keys.
    static AnimFileContents build(const AnimDescription& description);
    // The bytes of an "anim" file. Only the nonzero angles of each bone are stored (after the
    // 16-bit rounding in a 16-bit file); node tracks always store all three.
    static std::vector<std::uint8_t> encode(const AnimFileContents& contents);
    // The clip list document: a root holding "animations" with one element per clip.
    static std::string clipList(const AnimDescription& description);
    // Writes "<name>.anim" (and "<name>.xml" for an own clip list) into a folder ending in "/".
    static bool write(const AnimDescription& description, const std::string& folder);
};
