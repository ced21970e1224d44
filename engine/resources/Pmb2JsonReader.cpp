/*
 * Turns a parsed JSON model description into an in-memory model with 16-bit positions, signed-byte
 * directions and float texture coordinates. The scale and offset are taken first because positions
 * are quantised with them, then the materials because meshes look up their material index by name,
 * and then the objects in turn. An object is either a generated plane or explicit channels
 * followed by faces, since faces are checked against the vertex count that the position channel
 * sets. The bounds of a mesh come last, from its quantised positions, and Pmb2Reader::validate
 * makes the final decision on the whole model. A failed read leaves the output as a default model.
 */
#include "engine/resources/Pmb2JsonReader.h"

#include "engine/core/Log.h"
#include "engine/resources/Pmb2Reader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Pi / 180 cut to seven significant digits: 90 degrees becomes 1.5707961, whose cosine is about
// 2.3e-7 instead of exactly 0.
constexpr double degreesToRadians = 0.01745329;
constexpr int planeVertices = 4;
// Two triangles that share the diagonal from corner 0 to corner 2, wound the same way around the
// corner order that plane() lays down.
constexpr std::array<std::uint16_t, 6> planeIndices = { 0, 1, 2, 2, 3, 0 };
// Fewer direction entries than this give one vector for every vertex.
constexpr std::size_t perVertexDirectionEntries = 5;
// Floor for a bounding sphere's radius. The next constant must stay its square, because bounds()
// tests the squared radius before it takes a root.
constexpr float minimumRadius = 0.01f;
constexpr float minimumRadiusSquared = 0.0001f;

using Matrix = std::array<std::array<double, 4>, 4>;

// Passes null through, so the result of find() can go straight in and callers test a single
// pointer.
const JsonValue::Array* arrayOf(const JsonValue* value)
{
    return value != nullptr ? value->array() : nullptr;
}

// A missing member reads as an empty string.
std::string textOf(const JsonValue* value)
{
    return value != nullptr ? value->toString() : std::string();
}

// std::from_chars accepts neither leading blanks nor a plus sign, so both are stepped over first.
// Text after the number is ignored ("12.5cm" gives 12.5), and text that holds no number, overflows
// or spells an infinity gives 0.
double parseDecimal(const std::string& text)
{
    double value = 0.0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    while (first < last && (*first == ' ' || *first == '\t'))
        ++first;
    if (first < last && *first == '+')
        ++first;
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

// Doubles are cut toward zero, and kinds other than integer, double and string give 0.
std::int64_t parseInteger(const JsonValue& value)
{
    if (value.kind() == JsonValue::KIND_INTEGER)
        return value.integer();
    // The clamp keeps the cast defined: 9.0e18 lies inside the 64-bit range, which ends near
    // 9.22e18.
    if (value.kind() == JsonValue::KIND_DOUBLE)
        return std::isfinite(value.number()) ? static_cast<std::int64_t>(std::clamp(value.number(), -9.0e18, 9.0e18))
                                             : 0;
    if (value.kind() != JsonValue::KIND_STRING)
        return 0;
    std::int64_t result = 0;
    const std::string& text = value.string();
    // The result keeps its initial 0 when the text does not start with an integer or the integer
    // overflows; "7.9" gives 7.
    std::from_chars(text.data(), text.data() + text.size(), result);
    return result;
}

// Quantises one coordinate to offset + scale x v, cut toward zero and saturated at the 16-bit
// limits. With offset 0 and scale 100, 1.239 becomes 123, and 400 becomes 32767 instead of
// wrapping. bounds() undoes the same formula, so the two must change together.
std::int16_t storedPosition(double offset, double scale, double v)
{
    const double stored = std::trunc(offset + scale * v);
    // Written as a negated comparison so that NaN also enters this branch and never reaches the
    // cast below.
    if (!(stored >= -32768.0))
        return std::isnan(stored) ? 0 : -32768;
    return static_cast<std::int16_t>(std::min(stored, 32767.0));
}

// Writes the low byte first, the order in which bounds() copies the value back on a little-endian
// host.
void appendInt16(std::vector<std::uint8_t>& data, std::int16_t value)
{
    const auto bits = static_cast<std::uint16_t>(value);
    data.push_back(static_cast<std::uint8_t>(bits & 0xFF));
    data.push_back(static_cast<std::uint8_t>(bits >> 8));
}

void appendFloat(std::vector<std::uint8_t>& data, float value)
{
    std::uint8_t bytes[4];
    std::memcpy(bytes, &value, 4);
    data.insert(data.end(), bytes, bytes + 4);
}

// Starts a channel with one keyframe and a one-entry keyframe table, which fits the single stored
// frame of a JSON model. The caller adds the data.
Pmb2Channel makeChannel(
    std::int32_t code, std::int32_t slot, std::uint8_t type, std::int32_t components, bool normalised)
{
    Pmb2Channel channel;
    channel.code = code;
    channel.slot = slot;
    channel.componentType = type;
    channel.components = components;
    channel.keyframeCount = 1;
    channel.normalised = normalised;
    channel.keyframeIndex.assign(1, 0);
    return channel;
}

// State of one read. The offset and scale must be set before object() runs, and the scale must not
// be 0 because bounds() divides by it. The materials must also be complete by then.
struct JsonModelReader {
    Pmb2JsonModel& model;
    double offset = 0.0;
    double scale = 1.0;

    void materials(const JsonValue& root);
    void object(const JsonValue& description, std::int32_t index);
    bool faces(const JsonValue::Array& entries, Pmb2Mesh& mesh);
    void channels(const JsonValue::Array& list, Pmb2Mesh& mesh);
    void plane(const JsonValue& shape, Pmb2Mesh& mesh);
    void bounds(Pmb2Mesh& mesh) const;
};

// The match is exact and case-sensitive; -1 tells materials() to drop the map.
std::int32_t mapIndexOf(const std::string& type)
{
    if (type == "diffuse")
        return Pmb2JsonReader::mapDiffuse;
    if (type == "normal")
        return Pmb2JsonReader::mapNormal;
    if (type == "specular")
        return Pmb2JsonReader::mapSpecular;
    if (type == "reflection")
        return Pmb2JsonReader::mapReflection;
    if (type == "gloss")
        return Pmb2JsonReader::mapGloss;
    return -1;
}

// Entries without a name are skipped, so a material's index counts named entries and not positions
// in the JSON array: a nameless entry followed by "a" puts "a" at index 0.
void JsonModelReader::materials(const JsonValue& root)
{
    const JsonValue::Array* list = arrayOf(root.find("materials"));
    if (list == nullptr)
        return;
    for (const auto& [index, item] : *list) {
        const std::string* name = item.memberString("name");
        if (name == nullptr)
            continue;
        Pmb2JsonMaterial material;
        material.name = *name;
        if (const JsonValue::Array* maps = arrayOf(item.find("maps"))) {
            for (const auto& [mapIndex, map] : *maps) {
                const std::string* type = map.memberString("type");
                const std::int32_t which = type != nullptr ? mapIndexOf(*type) : -1;
                // The first map of a type wins, and later ones of the same type are ignored.
                const bool present = std::any_of(
                    material.maps.begin(), material.maps.end(), [&](const Pmb2JsonMap& m) { return m.map == which; });
                if (which >= 0 && !present)
                    material.maps.push_back(Pmb2JsonMap { which, textOf(map.find("texture")) });
            }
        }
        model.materials.push_back(std::move(material));
    }
}

// Needs the vertex count, so channels() must run first. Entries that do not complete a triangle
// are dropped: 8 entries give 2 triangles and 6 indices. The indices are collected locally, so a
// refusal leaves the mesh's own index data untouched.
bool JsonModelReader::faces(const JsonValue::Array& entries, Pmb2Mesh& mesh)
{
    const std::size_t triangles = entries.size() / 3;
    std::vector<std::uint8_t> indices;
    indices.reserve(triangles * 6);
    std::size_t taken = 0;
    for (const auto& [index, entry] : entries) {
        if (taken == triangles * 3)
            break;
        // Only the low 16 bits count, and the range check below sees the wrapped value: -1 becomes
        // 65535.
        const auto value = static_cast<std::uint16_t>(parseInteger(entry) & 0xFFFF);
        if (value >= mesh.vertexCount) {
            logMessage("Pmb2JsonReader::read - a face of %s names a vertex beyond its positions", mesh.name.c_str());
            return false;
        }
        indices.push_back(static_cast<std::uint8_t>(value & 0xFF));
        indices.push_back(static_cast<std::uint8_t>(value >> 8));
        ++taken;
    }
    mesh.indexType = pmb2::indexUInt16;
    mesh.triangleCount = static_cast<std::int32_t>(triangles);
    mesh.indices = std::move(indices);
    return true;
}

// A short list is repeated for each vertex through i % 3, so entries 0, 0, -1 give that vector
// everywhere and a fourth entry is never reached. A longer list is read straight through. In both
// cases missing components are 0 and surplus entries are ignored.
void fillDirections(Pmb2Channel& channel, const JsonValue::Array& data, std::int32_t vertexCount)
{
    std::vector<double> values;
    for (const auto& [index, entry] : data)
        values.push_back(Pmb2JsonReader::number(&entry));
    const auto total = static_cast<std::size_t>(vertexCount) * 3;
    channel.data.assign(total, 0);
    for (std::size_t i = 0; i < total; ++i) {
        double v = 0.0;
        if (values.size() < perVertexDirectionEntries)
            v = i % 3 < values.size() ? values[i % 3] : 0.0;
        else
            v = i < values.size() ? values[i] : 0.0;
        channel.data[i] = static_cast<std::uint8_t>(Pmb2JsonReader::directionByte(v));
    }
}

// Works in two passes so that a normal or texture channel listed before the positions is still
// sized by the right vertex count.
void JsonModelReader::channels(const JsonValue::Array& list, Pmb2Mesh& mesh)
{
    // The position channel gives the vertex count that every other channel fills.
    for (const auto& [index, item] : list) {
        const std::string* name = item.memberString("name");
        const JsonValue::Array* data = arrayOf(item.find("data"));
        // Whole triples count, so 10 entries give 3 vertices. The cap is 65536 because a 16-bit
        // face index reaches no further than 65535.
        if (name != nullptr && *name == "position")
            mesh.vertexCount
                = data != nullptr ? static_cast<std::int32_t>(std::min<std::size_t>(data->size() / 3, 65536)) : 0;
    }
    for (const auto& [index, item] : list) {
        const std::string* name = item.memberString("name");
        if (name == nullptr)
            continue;
        const JsonValue::Array* found = arrayOf(item.find("data"));
        // Stands in for missing data, so a recognised channel is still declared, with zeros for
        // its elements.
        const JsonValue::Array empty;
        const JsonValue::Array& data = found != nullptr ? *found : empty;
        const auto total = static_cast<std::size_t>(mesh.vertexCount);
        Pmb2Channel channel;
        if (*name == "position") {
            channel = makeChannel(pmb2::codePosition, Pmb2Reader::slotPosition, pmb2::typeInt16, 3, false);
            std::size_t i = 0;
            for (auto it = data.begin(); it != data.end() && i < total * 3; ++it, ++i)
                appendInt16(channel.data, storedPosition(offset, scale, Pmb2JsonReader::number(&it->second)));
        } else if (*name == "normal" || *name == "tangent" || *name == "binormal") {
            const std::int32_t code = *name == "normal" ? pmb2::codeNormal
                : *name == "tangent"                    ? pmb2::codeTangent
                                                        : pmb2::codeBinormal;
            // The slots of the direction channels follow from their codes: normal 5 - 4 = 1,
            // tangent 2, binormal 3.
            channel = makeChannel(code, code - pmb2::codePosition, pmb2::typeInt8, 3, false);
            fillDirections(channel, data, mesh.vertexCount);
        } else if (*name == "uv0") {
            channel = makeChannel(Pmb2JsonReader::codeFirstTextureChannel, Pmb2JsonReader::slotTextureCoordinates,
                pmb2::typeFloat, 2, false);
            std::size_t i = 0;
            // Runs over the vertices and not over the data, so a short list is filled up with 0
            // and surplus entries are left unread.
            for (auto it = data.begin(); i < total * 2; ++i) {
                appendFloat(
                    channel.data, it != data.end() ? static_cast<float>(Pmb2JsonReader::number(&it->second)) : 0.0f);
                if (it != data.end())
                    ++it;
            }
        } else {
            continue;
        }
        // Positions cut short are completed with zeros.
        channel.data.resize(static_cast<std::size_t>(channel.elementSize()) * total, 0);
        // Finds the first channel whose slot is not below the new one, which is where an insertion
        // keeps the slots ascending. An equal slot is overwritten, so the last of several channels
        // with one name counts.
        auto place = std::find_if(
            mesh.channels.begin(), mesh.channels.end(), [&](const Pmb2Channel& c) { return c.slot >= channel.slot; });
        if (place != mesh.channels.end() && place->slot == channel.slot)
            *place = std::move(channel);
        else
            mesh.channels.insert(place, std::move(channel));
    }
}

// Turns every row of the matrix in the plane of two axes, which applies the rotation after the
// transform built so far. The translation row turns too: a translation of (5, 0, 0) followed by rz
// 90 ends near (0, -5, 0). The forward flag selects the sense of rotation.
void rotate(Matrix& m, int first, int second, double degrees, bool forward)
{
    const double a = degrees * degreesToRadians;
    const double c = std::cos(a);
    const double s = std::sin(a);
    for (auto& row : m) {
        // Both old values are saved first, because each new one depends on both.
        const double p = row[static_cast<std::size_t>(first)];
        const double q = row[static_cast<std::size_t>(second)];
        if (forward) {
            row[static_cast<std::size_t>(first)] = p * c + q * s;
            row[static_cast<std::size_t>(second)] = q * c - p * s;
        } else {
            row[static_cast<std::size_t>(first)] = p * c - q * s;
            row[static_cast<std::size_t>(second)] = p * s + q * c;
        }
    }
}

// Builds a row-vector matrix with its translation in row 3. It starts as the identity, takes the
// entries of "transform" over it, and then applies the "transforms" steps in list order.
Matrix planeTransform(const JsonValue& shape)
{
    Matrix m {};
    for (int i = 0; i < 4; ++i)
        m[static_cast<std::size_t>(i)][static_cast<std::size_t>(i)] = 1.0;
    if (const JsonValue::Array* values = arrayOf(shape.find("transform"))) {
        for (const auto& [index, value] : *values) {
            // Entries are row by row, so index 12 is m[3][0], the x translation. Other indices are
            // skipped, and entries that are not given keep their identity value.
            if (index >= 0 && index < 16)
                m[static_cast<std::size_t>(index / 4)][static_cast<std::size_t>(index % 4)]
                    = Pmb2JsonReader::number(&value);
        }
    }
    const JsonValue::Array* steps = arrayOf(shape.find("transforms"));
    if (steps == nullptr)
        return m;
    // The list alternates operation and amount; an operation at the end without an amount is
    // dropped.
    for (auto it = steps->begin(); it != steps->end(); ++it) {
        const std::string operation = it->second.toString();
        auto next = std::next(it);
        if (next == steps->end())
            break;
        const double amount = Pmb2JsonReader::number(&next->second);
        // Moves onto the amount, and the loop's own increment then reaches the next operation. An
        // unknown operation therefore still uses up its amount and the pairs stay aligned.
        it = next;
        if (operation == "tx")
            m[3][0] += amount;
        else if (operation == "ty")
            m[3][1] += amount;
        else if (operation == "tz")
            m[3][2] += amount;
        else if (operation == "rx")
            rotate(m, 1, 2, amount, true);
        else if (operation == "ry")
            rotate(m, 0, 2, amount, false);
        else if (operation == "rz")
            rotate(m, 0, 1, amount, true);
    }
    return m;
}

// Builds a rectangle of width by height from its transform. A shape of another type adds no
// vertices or triangles.
void JsonModelReader::plane(const JsonValue& shape, Pmb2Mesh& mesh)
{
    const std::string* type = shape.memberString("type");
    if (type == nullptr || *type != "plane")
        return;
    const double width = Pmb2JsonReader::number(shape.find("width"));
    const double height = Pmb2JsonReader::number(shape.find("height"));
    // number() gives 0 for a missing member, which would shrink the texture coordinates to a
    // point, so absence is tested separately and means one repeat.
    const double tileX = shape.find("tilex") != nullptr ? Pmb2JsonReader::number(shape.find("tilex")) : 1.0;
    const double tileY = shape.find("tiley") != nullptr ? Pmb2JsonReader::number(shape.find("tiley")) : 1.0;
    const Matrix m = planeTransform(shape);
    mesh.vertexCount = planeVertices;
    mesh.triangleCount = 2;
    mesh.indexType = pmb2::indexUInt16;
    for (std::uint16_t index : planeIndices) {
        mesh.indices.push_back(static_cast<std::uint8_t>(index & 0xFF));
        mesh.indices.push_back(static_cast<std::uint8_t>(index >> 8));
    }
    // Corners in the local x-y plane with corner 0 at the origin, so the translation places that
    // corner and not the centre.
    const double corners[planeVertices][2] = { { 0, 0 }, { width, 0 }, { width, height }, { 0, height } };
    Pmb2Channel positions = makeChannel(pmb2::codePosition, Pmb2Reader::slotPosition, pmb2::typeInt16, 3, false);
    for (const auto& corner : corners) {
        // Local z is 0, so row 2 of the matrix plays no part. With an identity transform, width 2
        // and height 1, corner 2 lands on (2, 1, 0) before quantising.
        for (std::size_t axis = 0; axis < 3; ++axis)
            appendInt16(positions.data,
                storedPosition(offset, scale, m[3][axis] + corner[0] * m[0][axis] + corner[1] * m[1][axis]));
    }
    // Channels are appended as position, slots 1 to 3 and then 5, so the list is in slot order
    // without a search.
    mesh.channels.push_back(std::move(positions));
    // Normal (0, 0, -1), tangent (0, 1, 0) and binormal (1, 0, 0) through the 3 x 3 part.
    const std::array<std::pair<std::size_t, double>, 3> directions = { { { 2, -1.0 }, { 1, 1.0 }, { 0, 1.0 } } };
    for (std::size_t d = 0; d < directions.size(); ++d) {
        const auto code = static_cast<std::int32_t>(pmb2::codeNormal + d);
        Pmb2Channel channel = makeChannel(code, code - pmb2::codePosition, pmb2::typeInt8, 3, true);
        for (int v = 0; v < planeVertices; ++v) {
            for (std::size_t axis = 0; axis < 3; ++axis) {
                // A unit axis vector picks out one matrix row: the normal is row 2 negated, the
                // tangent row 1 and the binormal row 0. The rows are not normalised again, so a
                // transform that scales also changes the length of these vectors.
                const double value = directions[d].second * m[directions[d].first][axis];
                channel.data.push_back(static_cast<std::uint8_t>(Pmb2JsonReader::directionByte(value)));
            }
        }
        mesh.channels.push_back(std::move(channel));
    }
    Pmb2Channel uv = makeChannel(
        Pmb2JsonReader::codeFirstTextureChannel, Pmb2JsonReader::slotTextureCoordinates, pmb2::typeFloat, 2, false);
    const double uvs[planeVertices][2] = { { 0, 0 }, { tileX, 0 }, { tileX, tileY }, { 0, tileY } };
    for (const auto& corner : uvs) {
        appendFloat(uv.data, static_cast<float>(corner[0]));
        appendFloat(uv.data, static_cast<float>(corner[1]));
    }
    mesh.channels.push_back(std::move(uv));
}

// Measures the stored positions and not the JSON numbers, so the box includes the effect of
// quantising. Each value is decoded as (stored - offset) / scale: with offset 0 and scale 100, a
// stored 123 counts as 1.23.
void JsonModelReader::bounds(Pmb2Mesh& mesh) const
{
    std::array<float, 3> low
        = { std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max() };
    std::array<float, 3> high = { std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::lowest() };
    const Pmb2Channel* positions = mesh.findChannel(pmb2::codePosition);
    // read() has refused a scale of 0 before this runs.
    const float inverseScale = static_cast<float>(1.0 / scale);
    if (positions != nullptr) {
        const bool floats = positions->componentType == pmb2::typeFloat;
        const std::size_t stride = floats ? 4 : 2;
        // Stops at the end of the data or after three components per vertex, whichever comes
        // first.
        for (std::size_t i = 0;
             i + stride <= positions->data.size() && i / stride < static_cast<std::size_t>(mesh.vertexCount) * 3;
             i += stride) {
            float v = 0.0f;
            if (floats) {
                std::memcpy(&v, &positions->data[i], 4);
            } else {
                std::int16_t s = 0;
                std::memcpy(&s, &positions->data[i], 2);
                v = s;
            }
            // Components repeat x, y, z: byte 8 of 16-bit data is component 4, which is axis 1.
            const std::size_t axis = (i / stride) % 3;
            const float model = (v - static_cast<float>(offset)) * inverseScale;
            low[axis] = std::min(low[axis], model);
            high[axis] = std::max(high[axis], model);
        }
    }
    std::array<float, 4> sphere {};
    float squared = 0.0f;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // The sphere is centred on the box and reaches its corners. A box of 2 x 1 x 0 from the
        // origin gives the centre (1, 0.5, 0), a squared radius of 1.25 and a radius of about
        // 1.118.
        sphere[axis] = (low[axis] + high[axis]) / 2.0f;
        const float d = sphere[axis] - low[axis];
        squared += d * d;
    }
    // A mesh whose vertices share one point would otherwise get a radius of 0.
    sphere[3] = squared <= minimumRadiusSquared ? minimumRadius : std::sqrt(squared);
    mesh.boundsCount = 1;
    mesh.boundsIndex.assign(1, 0);
    mesh.spheres.assign(1, sphere);
    mesh.minimums.assign(1, low);
    mesh.maximums.assign(1, high);
}

// The mesh slot must already exist. The first material with a matching name is used, and -1 stays
// when none matches.
void JsonModelReader::object(const JsonValue& description, std::int32_t index)
{
    Pmb2Mesh& mesh = model.file.meshes[static_cast<std::size_t>(index)];
    mesh.name = textOf(description.find("name"));
    mesh.materialIndex = -1;
    const std::string materialName = textOf(description.find("material"));
    for (std::size_t m = 0; m < model.materials.size(); ++m) {
        if (model.materials[m].name == materialName) {
            mesh.materialIndex = static_cast<std::int32_t>(m);
            break;
        }
    }
    // A shape takes precedence: channels and faces of the same object are then not read.
    if (const JsonValue* shape = description.find("shape")) {
        plane(*shape, mesh);
    } else {
        if (const JsonValue::Array* list = arrayOf(description.find("channels")))
            channels(*list, mesh);
        if (const JsonValue::Array* entries = arrayOf(description.find("faces"))) {
            // Bad faces cost the object its triangles but do not fail the model; its vertices and
            // bounds remain.
            if (!faces(*entries, mesh)) {
                mesh.triangleCount = 0;
                mesh.indices.clear();
            }
        }
    }
    bounds(mesh);
}

} // namespace

// The double and string paths both turn infinities and NaN into 0, so callers always receive a
// finite value.
double Pmb2JsonReader::number(const JsonValue* value)
{
    if (value == nullptr)
        return 0.0;
    switch (value->kind()) {
    case JsonValue::KIND_INTEGER:
        return static_cast<double>(value->integer());
    case JsonValue::KIND_DOUBLE:
        return std::isfinite(value->number()) ? value->number() : 0.0;
    case JsonValue::KIND_STRING:
        return parseDecimal(value->string());
    default:
        return 0.0;
    }
}

std::int8_t Pmb2JsonReader::directionByte(double component)
{
    return pmb2::directionByte(component);
}

bool Pmb2JsonReader::read(const JsonValue& root, Pmb2JsonModel& out)
{
    out = Pmb2JsonModel();
    // The reader refers to the output itself, so resetting it later by assignment leaves no stale
    // copy.
    JsonModelReader reader { out };
    if (root.kind() == JsonValue::KIND_OBJECT) {
        reader.scale = root.find("scale") != nullptr ? number(root.find("scale")) : 1.0;
        reader.offset = number(root.find("offset"));
    }
    out.file.scale = static_cast<float>(reader.scale);
    out.file.offset = static_cast<float>(reader.offset);
    // Tested after the narrowing to float, because a double such as 1e-50 becomes 0 there and
    // 1e300 becomes infinite.
    if (!std::isfinite(out.file.scale) || out.file.scale == 0.0f) {
        out = Pmb2JsonModel();
        logMessage("Pmb2JsonReader::read - the scale is 0 or not finite");
        return false;
    }
    reader.materials(root);
    out.file.materialCount = static_cast<std::int32_t>(out.materials.size());
    if (const JsonValue::Array* objects = arrayOf(root.find("objects"))) {
        // Sized once before the loop, so the mesh references that object() takes stay valid. The
        // running index follows the order of the entries and does not use their keys.
        out.file.meshes.resize(objects->size());
        std::int32_t index = 0;
        for (const auto& [key, description] : *objects)
            reader.object(description, index++);
    }
    // Also catches an offset that stopped being finite when it was narrowed to float, which is not
    // tested above.
    if (!Pmb2Reader::validate(out.file)) {
        out = Pmb2JsonModel();
        return false;
    }
    return true;
}

bool Pmb2JsonReader::readText(std::string_view text, Pmb2JsonModel& out)
{
    JsonValue root;
    std::size_t position = 0;
    JsonValue::parse(text, position, root);
    return read(root, out);
}

bool Pmb2JsonReader::load(std::string_view name, int location, Pmb2JsonModel& out)
{
    JsonValue root;
    if (!JsonValue::loadFile(root, name, location)) {
        out = Pmb2JsonModel();
        // A string_view need not end in a zero byte, so its length is passed along with the
        // pointer.
        logMessage("Pmb2JsonReader::load - could not read %.*s", static_cast<int>(name.size()), name.data());
        return false;
    }
    return read(root, out);
}
