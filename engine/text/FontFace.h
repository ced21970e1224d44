// FontFace: one font file opened with FreeType from its bytes, shared by every family using it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

// A rendered glyph: the 8-bit coverage bitmap (valid until the next load) and its metrics in
// 26.6 fixed point.
struct RenderedGlyph {
    const std::uint8_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t rows = 0;
    std::int32_t pitch = 0;
    std::int64_t metricsHeight = 0;
    std::int64_t bearingX = 0;
    std::int64_t bearingY = 0;
    std::int64_t advance = 0;
};

class FontFace {
public:
    // Points per inch of the glyph resolution at scale 1.
    static constexpr float baseResolution = 163.0f;
    // The CJK fallback file draws smaller than the others.
    static constexpr float asianScaleFactor = 0.75f;
    static constexpr const char* asianFileName = "asian.otf";
    static constexpr std::int32_t fixedPointOne = 64;
    // Font files above this are refused (the bytes are kept for the face's lifetime).
    static constexpr std::size_t maxFileBytes = 64u * 1024u * 1024u;
    static constexpr std::int32_t maxSize = 512;
    static constexpr std::uint32_t asciiCodeCount = 128;

    FontFace();
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Opens the face from the file's bytes at the size and screen scale; false (and the
    // error recorded) on failure.
    bool load(const std::string& fileName, std::vector<std::uint8_t> bytes, std::int32_t size, float screenScale);
    // Nothing when size and scale are unchanged; else sets the character size again.
    bool setSize(std::int32_t size, float screenScale);

    // 0 when the face has no glyph for the code point. ASCII indices come from a table filled
    // when the face opens, since every glyph's kerning row asks for all of them.
    std::uint32_t charIndex(std::uint32_t code) const;
    // Loads and renders a glyph index as 8-bit coverage; false on any FreeType error.
    bool renderGlyph(std::uint32_t glyphIndex, RenderedGlyph& out);
    // Horizontal kerning (26.6) between two glyph indices; 0 on an error.
    std::int64_t kerningX(std::uint32_t leftIndex, std::uint32_t rightIndex) const;

    bool isLoaded() const { return errorCode == 0 && face_ != nullptr; }
    const std::string& fileName() const { return fileName_; }

    std::int32_t errorCode = -1;
    float scale = 1.0f;
    float inverseScale = 1.0f;
    float resolution = baseResolution;
    std::int32_t size = 0;

private:
    void destroy();
    bool applySize();

    std::string fileName_;
    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
    std::vector<std::uint8_t> bytes_;
    std::array<std::uint32_t, asciiCodeCount> asciiIndices_ {};
};
