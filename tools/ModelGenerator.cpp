/*
 * Turns a line-based text description into a block model: the text is parsed into a
 * ModelDescription, that is built into a Pmb2File made of boxes, and the file is saved beside a
 * small XML document with the material and the clips. Parsing carries the current mesh and the
 * current bone from one statement to the next, so the order of the lines matters. build and
 * companionDocument both ask usesTiles, so the texture coordinates and the texture map appear
 * together or not at all. Geometry is stored for a single frame, which all animation frames share.
 */
#include "tools/ModelGenerator.h"

#include "engine/resources/Pmb2Writer.h"
#include "tools/DescriptionText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

constexpr int facesPerBox = 6;
constexpr int cornersPerFace = 4;
constexpr std::int32_t slotPosition = 0;
constexpr std::int32_t slotNormal = 1;
constexpr std::int32_t slotColour = 4;
constexpr std::int32_t slotTexture = 5;
// Scales a normal's -1, 0 or 1 to the signed byte range; 127 rather than 128, so that both
// directions fit an int8.
constexpr float normalByte = 127.0f;

// Corner signs and outward normal of each face of a unit box, corners counter-clockwise.
struct Face {
    // Signs, not coordinates: buildMesh multiplies each by half the box size and adds the centre.
    std::array<std::array<int, 3>, 4> corners;
    std::array<int, 3> normal;
};
// The corner order decides which side of a face is its front, and buildMesh also pairs corner c
// with faceUv[c]. Reordering a row therefore turns the tile on that face, and reversing it flips
// the face inwards.
constexpr std::array<Face, facesPerBox> boxFaces = { {
    { { { { 1, -1, -1 }, { 1, 1, -1 }, { 1, 1, 1 }, { 1, -1, 1 } } }, { 1, 0, 0 } },
    { { { { -1, -1, -1 }, { -1, -1, 1 }, { -1, 1, 1 }, { -1, 1, -1 } } }, { -1, 0, 0 } },
    { { { { -1, 1, -1 }, { -1, 1, 1 }, { 1, 1, 1 }, { 1, 1, -1 } } }, { 0, 1, 0 } },
    { { { { -1, -1, -1 }, { 1, -1, -1 }, { 1, -1, 1 }, { -1, -1, 1 } } }, { 0, -1, 0 } },
    { { { { -1, -1, 1 }, { 1, -1, 1 }, { 1, 1, 1 }, { -1, 1, 1 } } }, { 0, 0, 1 } },
    { { { { -1, -1, -1 }, { -1, 1, -1 }, { 1, 1, -1 }, { 1, -1, -1 } } }, { 0, 0, -1 } },
} };
// Corner 0 takes the tile's lower left, and the others follow around it. Which way a tile's
// picture points up depends on the face: along y on the +z face, along z on the +x face.
constexpr std::array<std::array<float, 2>, 4> faceUv = { { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } } };

// Reads three numbers from token `first` on. The size test comes first, so a short line fails
// instead of being read past its end; on failure `out` may already hold some of the values.
bool floats(const std::vector<std::string>& t, std::size_t first, std::array<float, 3>& out)
{
    return t.size() >= first + 3 && parseDescriptionFloat(t[first], out[0])
        && parseDescriptionFloat(t[first + 1], out[1]) && parseDescriptionFloat(t[first + 2], out[2]);
}

// The tokens have fixed places: 1 to 3 the size, 4 the word "at", 5 to 7 the centre, 8 the kind
// and 9 its value. A coloured box keeps tile -1, which is how usesTiles and buildMesh tell it from
// a tiled one; a tiled box stays white.
bool parseBox(const std::vector<std::string>& t, ModelDescription::Box& box)
{
    if (t.size() != 10 || t[4] != "at" || !floats(t, 1, box.size) || !floats(t, 5, box.centre))
        return false;
    if (t[8] == "colour") {
        std::int32_t colour = 0;
        if (!parseDescriptionInt(t[9], colour, 16))
            return false;
        box.colour = static_cast<std::uint32_t>(colour);
        return true;
    }
    // Tiles run from 0 to 255 for an atlas of 16 by 16.
    return t[8] == "tile" && parseDescriptionInt(t[9], box.tile) && box.tile >= 0
        && box.tile < ModelGenerator::atlasTiles * ModelGenerator::atlasTiles;
}

// Applies one statement to the description. `t` must hold at least one token. A known word with
// the wrong number of tokens matches no branch and ends in the final else, so it is refused like
// an unknown word; for "box" parseBox checks the count.
bool parseStatement(const std::vector<std::string>& t, ModelDescription& d, std::int32_t& bone)
{
    const std::string& word = t[0];
    if (word == "model" && t.size() == 2) {
        d.name = t[1];
    } else if (word == "scale" && t.size() == 2) {
        return parseDescriptionFloat(t[1], d.scale) && d.scale > 0.0f;
    } else if (word == "frames" && t.size() == 2) {
        return parseDescriptionInt(t[1], d.frames) && d.frames >= 1 && d.frames <= 65535;
    } else if (word == "clip" && t.size() == 4) {
        std::array<std::int32_t, 2> range {};
        if (!parseDescriptionInt(t[2], range[0]) || !parseDescriptionInt(t[3], range[1]))
            return false;
        d.clips.emplace_back(t[1], range);
    } else if (word == "mesh" && t.size() == 2) {
        d.meshes.push_back(ModelDescription::Mesh { t[1], {} });
        // A bone choice does not carry over into the next mesh.
        bone = -1;
    } else if (word == "bone" && t.size() == 2) {
        // The bone must already be declared by a "skeleton" line above, since its index in d.bones
        // is what the boxes keep.
        const auto found = std::find_if(
            d.bones.begin(), d.bones.end(), [&](const ModelDescription::Node& n) { return n.name == t[1]; });
        if (found == d.bones.end())
            return false;
        bone = static_cast<std::int32_t>(found - d.bones.begin());
    } else if (word == "box") {
        ModelDescription::Box box;
        // A box needs a "mesh" line before it, because it is added to the last mesh.
        if (d.meshes.empty() || !parseBox(t, box))
            return false;
        box.bone = bone;
        d.meshes.back().boxes.push_back(box);
    } else if (word == "node" && t.size() == 5) {
        ModelDescription::Node node { t[1], "", {} };
        if (!floats(t, 2, node.position))
            return false;
        d.dummies.push_back(node);
    } else if ((word == "skeleton" || word == "attach") && t.size() == 6) {
        // An empty parent marks a root bone, written as "-" in the text.
        ModelDescription::Node node { t[1], t[2] == "-" ? "" : t[2], {} };
        if (!floats(t, 3, node.position))
            return false;
        (word == "skeleton" ? d.bones : d.attachments).push_back(node);
    } else {
        return false;
    }
    return true;
}

// Converts a model coordinate to the 16-bit form of the file, cutting fractions towards zero. At
// scale 100, 0.125 becomes 12 and -0.125 becomes -12, and anything beyond 327.67 units is held at
// 32767. The clamp must come before the cast, as converting an out-of-range float to an integer is
// undefined.
std::int16_t stored(float scale, float v)
{
    const float s = std::trunc(scale * v);
    return static_cast<std::int16_t>(std::clamp(s, -32768.0f, 32767.0f));
}

// Writes the low byte first, whatever the byte order of the machine.
void append16(std::vector<std::uint8_t>& data, std::uint16_t v)
{
    data.push_back(static_cast<std::uint8_t>(v & 0xFF));
    data.push_back(static_cast<std::uint8_t>(v >> 8));
}

void appendFloat(std::vector<std::uint8_t>& data, float v)
{
    std::uint8_t bytes[4];
    std::memcpy(bytes, &v, 4);
    data.insert(data.end(), bytes, bytes + 4);
}

Pmb2Channel channel(std::int32_t code, std::int32_t slot, std::uint8_t type, std::int32_t components, bool normalised)
{
    Pmb2Channel c;
    c.code = code;
    c.slot = slot;
    c.componentType = type;
    c.components = components;
    c.normalised = normalised;
    // The one keyframe index, 0, goes with the single stored frame that build sets up.
    c.keyframeIndex = { 0 };
    return c;
}

// Makes 24 vertices and 12 triangles per box. Faces share no vertices, because a corner needs a
// different normal and texture coordinate on each face it touches. The channel arrays are filled
// in step, one entry per vertex, so anything added to the vertex loop must append for each vertex
// too.
Pmb2Mesh buildMesh(const ModelDescription& d, const ModelDescription::Mesh& source, bool textured, bool skinned)
{
    Pmb2Mesh mesh;
    mesh.name = source.name;
    Pmb2Channel positions = channel(pmb2::codePosition, slotPosition, pmb2::typeInt16, 3, false);
    Pmb2Channel normals = channel(pmb2::codeNormal, slotNormal, pmb2::typeInt8, 3, true);
    Pmb2Channel colours = channel(pmb2::codeColour, slotColour, pmb2::typeUInt8, 4, true);
    Pmb2Channel uvs = channel(ModelGenerator::atlasChannel, slotTexture, pmb2::typeFloat, 2, false);
    // Start values far outside in the opposite sense, so the first vertex replaces them all.
    std::array<float, 3> low { 1e9f, 1e9f, 1e9f }, high { -1e9f, -1e9f, -1e9f };
    for (const ModelDescription::Box& box : source.boxes) {
        for (const Face& face : boxFaces) {
            // The index of the face's first vertex, taken before its four corners are added.
            const auto base = static_cast<std::uint16_t>(mesh.vertexCount);
            for (int c = 0; c < cornersPerFace; ++c) {
                for (std::size_t axis = 0; axis < 3; ++axis) {
                    // A box 2 wide centred at x 0 gives -1 and 1, stored as -100 and 100 at scale
                    // 100. The bounds below use v itself, so they stay in model units and are not
                    // scaled.
                    const float v
                        = box.centre[axis] + 0.5f * box.size[axis] * float(face.corners[std::size_t(c)][axis]);
                    append16(positions.data, static_cast<std::uint16_t>(stored(d.scale, v)));
                    low[axis] = std::min(low[axis], v);
                    high[axis] = std::max(high[axis], v);
                    normals.data.push_back(
                        static_cast<std::uint8_t>(static_cast<std::int8_t>(normalByte * float(face.normal[axis]))));
                }
                colours.data.insert(colours.data.end(),
                    { static_cast<std::uint8_t>(box.colour >> 16), static_cast<std::uint8_t>(box.colour >> 8),
                        static_cast<std::uint8_t>(box.colour), 255 });
                // Tiles count from the atlas picture's top left; texture rows run from the
                // picture's bottom (v 0 is its last row), so a tile's rows are counted upwards.
                const float tileSize = 1.0f / ModelGenerator::atlasTiles;
                // Coloured boxes in a textured model fall back to tile 0. For tile 17, column 1
                // and row 1, u runs from 0.0625 to 0.125 and v from 0.875 to 0.9375.
                const int tile = std::max(box.tile, 0);
                const float u0 = float(tile % ModelGenerator::atlasTiles) * tileSize;
                const float v0 = 1.0f - float(tile / ModelGenerator::atlasTiles + 1) * tileSize;
                appendFloat(uvs.data, u0 + faceUv[std::size_t(c)][0] * tileSize);
                appendFloat(uvs.data, v0 + faceUv[std::size_t(c)][1] * tileSize);
                if (skinned) {
                    // A box without a bone follows bone 0. The whole weight sits on the first of
                    // the four influences, so boxes move rigidly and do not bend.
                    const auto b = static_cast<std::uint8_t>(std::max(box.bone, 0));
                    mesh.skin.boneIndices.insert(mesh.skin.boneIndices.end(), { b, b, b, b });
                    mesh.skin.weights.insert(
                        mesh.skin.weights.end(), { static_cast<std::uint16_t>(pmb2::fullWeight), 0, 0, 0 });
                }
                ++mesh.vertexCount;
            }
            // Two triangles share the diagonal from corner 0 to corner 2; the second face of a
            // mesh yields 4, 5, 6, 6, 7, 4.
            for (std::uint16_t i : { 0, 1, 2, 2, 3, 0 })
                append16(mesh.indices, static_cast<std::uint16_t>(base + i));
            mesh.triangleCount += 2;
        }
    }
    mesh.channels = { positions, normals, colours };
    if (textured)
        mesh.channels.push_back(uvs);
    mesh.hasSkin = skinned;
    mesh.boundsCount = 1;
    mesh.boundsIndex = { 0 };
    // The sphere is centred in the bounding box and reaches its corners. For bounds from (-1, 0,
    // -2) to (1, 1, 2) the centre is (0, 0.5, 0) and the radius the root of 1 + 0.25 + 4, about
    // 2.29.
    std::array<float, 4> sphere {};
    float squared = 0.0f;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        sphere[axis] = (low[axis] + high[axis]) * 0.5f;
        squared += (high[axis] - sphere[axis]) * (high[axis] - sphere[axis]);
    }
    sphere[3] = std::sqrt(squared);
    mesh.spheres = { sphere };
    mesh.minimums = { low };
    mesh.maximums = { high };
    return mesh;
}

// One tiled box in any mesh makes the whole model textured, so all its meshes get the same
// channels.
bool usesTiles(const ModelDescription& d)
{
    for (const auto& mesh : d.meshes) {
        for (const auto& box : mesh.boxes) {
            if (box.tile >= 0)
                return true;
        }
    }
    return false;
}

} // namespace

// Starts from an empty description, so nothing of an earlier parse remains in `out`. After a
// failure `out` holds whatever the lines before the bad one gave.
bool ModelGenerator::parse(std::string_view text, ModelDescription& out, std::string& error)
{
    out = ModelDescription();
    std::int32_t bone = -1;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The last line may lack a newline; the remaining text is then emptied, which ends the
        // loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        const std::vector<std::string> t = descriptionTokens(line);
        // Lines without tokens are skipped but still counted, so the number in the message matches
        // the text.
        if (!t.empty() && !parseStatement(t, out, bone)) {
            error = "ModelGenerator::parse - line " + std::to_string(lineNumber)
                + " is not a statement: " + std::string(line);
            return false;
        }
    }
    if (out.name.empty() || out.meshes.empty()) {
        error = "ModelGenerator::parse - the description has no model name or no mesh";
        return false;
    }
    return true;
}

Pmb2File ModelGenerator::build(const ModelDescription& d)
{
    Pmb2File file;
    file.version = Pmb2Writer::fileVersion;
    file.scale = d.scale;
    file.materialCount = 1;
    file.frameCount = d.frames;
    file.storedFrameCount = 1;
    // Maps each animation frame to stored frame 0; with 3 frames this is 0, 0, 0.
    file.frameToStored.assign(static_cast<std::size_t>(d.frames), 0);
    file.storedFrameNumbers = { 0 };
    const bool textured = usesTiles(d);
    // Skin data goes to the first mesh alone, and just when the model has bones; bone choices in
    // later meshes have no effect.
    for (std::size_t m = 0; m < d.meshes.size(); ++m)
        file.meshes.push_back(buildMesh(d, d.meshes[m], textured, !d.bones.empty() && m == 0));
    for (const auto& node : d.dummies)
        file.dummies.push_back(
            Pmb2Dummy { node.name, { node.position[0], node.position[1], node.position[2], 0, 0, 0 } });
    // Bones keep the order of d.bones, which the bone indices in the skin rely on.
    for (const auto& node : d.bones)
        file.bones.push_back(Pmb2Bone { node.name, node.parent, node.position, {} });
    for (const auto& node : d.attachments)
        file.attachments.push_back(Pmb2Attachment { node.name, node.parent, node.position, {} });
    return file;
}

std::string ModelGenerator::companionDocument(const ModelDescription& d)
{
    std::string xml
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<materialSets>\n  <materials>\n    <name>blocks</name>\n";
    xml += "    <diffuse><r>1</r><g>1</g><b>1</b></diffuse>\n    <glossiness>1</glossiness>\n    "
           "<specularIntensity>0</specularIntensity>\n";
    if (usesTiles(d)) {
        // Names the same channel number as the texture coordinates in buildMesh, which ties the
        // picture to them.
        xml += "    <maps><name>Diffuse Color</name><texture>" + std::string(atlasTexture) + "</texture><channel>"
            + std::to_string(atlasChannel) + "</channel></maps>\n";
    }
    xml += "  </materials>\n</materialSets>\n";
    if (!d.clips.empty()) {
        xml += "<animations>\n";
        // The clip's name becomes the tag of its element.
        for (const auto& [name, range] : d.clips)
            xml += "  <" + name + "><start>" + std::to_string(range[0]) + "</start><end>" + std::to_string(range[1])
                + "</end></" + name + ">\n";
        xml += "</animations>\n";
    }
    return xml;
}

// Saves the model first and writes no XML when that fails. The paths are plain concatenations, so
// the folder must bring its own separator.
bool ModelGenerator::write(const ModelDescription& d, const std::string& folder)
{
    if (!Pmb2Writer::save(build(d), folder + d.name + ".pmb2", 2))
        return false;
    // A failed open leaves the stream in its failed state and the write then does nothing, so the
    // test at the end covers both.
    std::ofstream xml(folder + d.name + ".xml", std::ios::binary | std::ios::trunc);
    const std::string text = companionDocument(d);
    xml.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(xml);
}
