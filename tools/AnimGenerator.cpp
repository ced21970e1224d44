#include "tools/AnimGenerator.h"

#include "tools/DescriptionText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>

namespace {

constexpr double shortAngleFullTurn = 32765.0;
constexpr std::uint8_t keyBits[3] = { 1, 2, 4 };

bool triple(const std::vector<std::string>& t, std::size_t first, std::array<float, 3>& out)
{
    return t.size() == first + 3 && parseDescriptionFloat(t[first], out[0])
        && parseDescriptionFloat(t[first + 1], out[1]) && parseDescriptionFloat(t[first + 2], out[2]);
}

template <typename List> std::int32_t indexOf(const List& list, const std::string& name)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        if constexpr (std::is_same_v<typename List::value_type, std::string>) {
            if (list[i] == name)
                return static_cast<std::int32_t>(i);
        } else if (list[i].first == name) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

bool parseKey(const std::vector<std::string>& t, AnimDescription& d)
{
    AnimDescription::Key key;
    if (t.size() != 6 || !parseDescriptionInt(t[1], key.frame) || key.frame < 0 || key.frame >= d.frames
        || !triple(t, 3, key.value))
        return false;
    if (const std::int32_t bone = indexOf(d.bones, t[2]); bone >= 0) {
        d.boneKeys[static_cast<std::size_t>(bone)].push_back(key);
        return true;
    }
    if (const std::int32_t track = indexOf(d.tracks, t[2]); track >= 0) {
        d.trackKeys[static_cast<std::size_t>(track)].push_back(key);
        return true;
    }
    return false;
}

bool parseStatement(const std::vector<std::string>& t, AnimDescription& d)
{
    const std::string& word = t[0];
    if (word == "anim" && t.size() == 2) {
        d.name = t[1];
    } else if (word == "version" && (t.size() == 2 || (t.size() == 3 && t[2] == "short"))) {
        std::int32_t v = 0;
        if (!parseDescriptionInt(t[1], v) || (v != 1 && v != 2))
            return false;
        d.version = static_cast<std::uint32_t>(v);
        d.shortAngles = v == 1 || t.size() == 3;
    } else if (word == "frames" && t.size() == 2) {
        return parseDescriptionInt(t[1], d.frames) && d.frames >= 1 && d.frames <= 32767;
    } else if (word == "bone" && t.size() == 3) {
        d.bones.emplace_back(t[1], t[2] == "-" ? std::string() : t[2]);
        d.boneKeys.emplace_back();
    } else if (word == "track" && t.size() == 2) {
        d.tracks.push_back(t[1]);
        d.trackKeys.emplace_back();
    } else if (word == "key") {
        return parseKey(t, d);
    } else if (word == "root") {
        AnimDescription::Key key;
        if (t.size() != 5 || !parseDescriptionInt(t[1], key.frame) || key.frame < 0 || key.frame >= d.frames
            || !triple(t, 2, key.value))
            return false;
        d.rootKeys.push_back(key);
    } else if (word == "clip" && t.size() == 4) {
        std::array<std::int32_t, 2> range {};
        if (!parseDescriptionInt(t[2], range[0]) || !parseDescriptionInt(t[3], range[1]))
            return false;
        d.clips.emplace_back(t[1], range);
    } else if (word == "cliplist" && t.size() == 2 && (t[1] == "own" || t[1] == "model")) {
        d.ownClipList = t[1] == "own";
    } else {
        return false;
    }
    return true;
}

// The value at every frame: linear between keys (sorted by frame, a later key of the same
// frame wins), the nearest key outside them, zero without keys.
std::vector<std::array<float, 3>> fill(std::vector<AnimDescription::Key> keys, std::int32_t frames)
{
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
    std::vector<std::array<float, 3>> out(static_cast<std::size_t>(frames));
    if (keys.empty())
        return out;
    std::size_t next = 0;
    for (std::int32_t f = 0; f < frames; ++f) {
        while (next < keys.size() && keys[next].frame <= f)
            ++next;
        if (next == 0) {
            out[static_cast<std::size_t>(f)] = keys.front().value;
        } else if (next == keys.size()) {
            out[static_cast<std::size_t>(f)] = keys.back().value;
        } else {
            const auto& a = keys[next - 1];
            const auto& b = keys[next];
            const double w = static_cast<double>(f - a.frame) / static_cast<double>(b.frame - a.frame);
            for (std::size_t k = 0; k < 3; ++k)
                out[static_cast<std::size_t>(f)][k]
                    = static_cast<float>(a.value[k] + (static_cast<double>(b.value[k]) - a.value[k]) * w);
        }
    }
    return out;
}

std::int16_t shortAngle(float degrees)
{
    const double turns = std::fmod(static_cast<double>(degrees), 360.0) / 360.0;
    const double v = std::round(turns * shortAngleFullTurn);
    return static_cast<std::int16_t>(std::clamp(v, -32768.0, 32767.0));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void putFloat(std::vector<std::uint8_t>& out, float f)
{
    std::uint32_t v = 0;
    std::memcpy(&v, &f, sizeof v);
    put32(out, v);
}

void putAngle(std::vector<std::uint8_t>& out, float degrees, bool shortAngles)
{
    if (!shortAngles) {
        putFloat(out, degrees);
        return;
    }
    const auto v = static_cast<std::uint16_t>(shortAngle(degrees));
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putString(std::vector<std::uint8_t>& out, const std::string& text)
{
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

bool stored(float degrees, bool shortAngles)
{
    return shortAngles ? shortAngle(degrees) != 0 : degrees != 0.0f;
}

} // namespace

bool AnimGenerator::parse(std::string_view text, AnimDescription& out, std::string& error)
{
    out = AnimDescription {};
    std::size_t lineStart = 0;
    for (int lineNumber = 1; lineStart <= text.size(); ++lineNumber) {
        const std::size_t end = std::min(text.find('\n', lineStart), text.size());
        const std::vector<std::string> t = descriptionTokens(text.substr(lineStart, end - lineStart));
        if (!t.empty() && !parseStatement(t, out)) {
            error = "line " + std::to_string(lineNumber) + ": cannot read \"" + t[0] + "\"";
            return false;
        }
        lineStart = end + 1;
    }
    if (out.name.empty()) {
        error = "the description names no animation";
        return false;
    }
    return true;
}

AnimFileContents AnimGenerator::build(const AnimDescription& d)
{
    AnimFileContents c;
    c.version = d.version;
    c.encoding = d.shortAngles ? 1 : 0;
    c.bones = d.bones;
    c.trackNames = d.tracks;
    const auto frames = static_cast<std::size_t>(d.frames);
    c.boneAngles.assign(frames, std::vector<std::array<float, 3>>(d.bones.size()));
    c.trackAngles.assign(frames, std::vector<std::array<float, 3>>(d.tracks.size()));
    for (std::size_t b = 0; b < d.bones.size(); ++b) {
        const auto values = fill(d.boneKeys[b], d.frames);
        for (std::size_t f = 0; f < frames; ++f)
            c.boneAngles[f][b] = values[f];
    }
    for (std::size_t t = 0; t < d.tracks.size(); ++t) {
        const auto values = fill(d.trackKeys[t], d.frames);
        for (std::size_t f = 0; f < frames; ++f)
            c.trackAngles[f][t] = values[f];
    }
    c.rootOffsets = fill(d.rootKeys, d.frames);
    return c;
}

std::vector<std::uint8_t> AnimGenerator::encode(const AnimFileContents& c)
{
    const bool shortAngles = c.shortAngles();
    std::vector<std::uint8_t> out;
    put32(out, c.magic);
    put32(out, c.version);
    if (c.version == 2)
        put32(out, c.encoding);
    const std::size_t B = c.bones.size();
    const std::size_t F = c.boneAngles.size();
    put32(out, static_cast<std::uint32_t>(B));
    put32(out, static_cast<std::uint32_t>(F));
    put32(out, static_cast<std::uint32_t>(c.trackNames.size()));
    for (const std::string& name : c.trackNames)
        putString(out, name);
    for (const auto& [name, parent] : c.bones) {
        putString(out, name);
        putString(out, parent);
    }
    std::vector<std::uint8_t> flags((F * B + 1) / 2, 0);
    for (std::size_t f = 0; f < F; ++f) {
        for (std::size_t b = 0; b < B; ++b) {
            std::uint8_t bits = 0;
            for (std::size_t k = 0; k < 3; ++k)
                bits |= stored(c.boneAngles[f][b][k], shortAngles) ? keyBits[k] : 0;
            const std::size_t n = f * B + b;
            flags[n / 2] |= static_cast<std::uint8_t>(n % 2 == 0 ? bits : bits << 4);
        }
    }
    out.insert(out.end(), flags.begin(), flags.end());
    for (std::size_t f = 0; f < F; ++f) {
        for (std::size_t b = 0; b < B; ++b) {
            for (std::size_t k = 0; k < 3; ++k) {
                if (stored(c.boneAngles[f][b][k], shortAngles))
                    putAngle(out, c.boneAngles[f][b][k], shortAngles);
            }
        }
        for (std::size_t t = 0; t < c.trackNames.size(); ++t) {
            for (std::size_t k = 0; k < 3; ++k)
                putAngle(out, f < c.trackAngles.size() && t < c.trackAngles[f].size() ? c.trackAngles[f][t][k] : 0.0f,
                    shortAngles);
        }
    }
    put32(out, 0);
    for (std::size_t f = 0; f < F; ++f) {
        for (std::size_t k = 0; k < 3; ++k)
            putFloat(out, f < c.rootOffsets.size() ? c.rootOffsets[f][k] : 0.0f);
    }
    return out;
}

std::string AnimGenerator::clipList(const AnimDescription& d)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<animations>\n";
    for (const auto& [name, range] : d.clips)
        xml += "  <" + name + "><start>" + std::to_string(range[0]) + "</start><end>" + std::to_string(range[1])
            + "</end></" + name + ">\n";
    xml += "</animations>\n";
    return xml;
}

bool AnimGenerator::write(const AnimDescription& d, const std::string& folder)
{
    const std::vector<std::uint8_t> bytes = encode(build(d));
    std::ofstream anim(folder + d.name + ".anim", std::ios::binary | std::ios::trunc);
    anim.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!anim)
        return false;
    if (!d.ownClipList || d.clips.empty())
        return true;
    std::ofstream xml(folder + d.name + ".xml", std::ios::binary | std::ios::trunc);
    const std::string text = clipList(d);
    xml.write(text.data(), static_cast<std::streamsize>(text.size()));
    return static_cast<bool>(xml);
}
