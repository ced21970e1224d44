// FontLibrary: the font families by name, the font faces by file, the fallback lists of the
// dynamic families, and the operations that get, find, preload and drop fonts.
#pragma once

#include "engine/text/FontData.h"
#include "engine/text/UsedCharacterSet.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Event;
class FontFace;

// All sizes of one font name: one character set, one glyph table, the fonts by size.
struct FontFamily {
    std::string name;
    UsedCharacterSet characters;
    FontGlyphSet glyphs;
    std::map<std::int32_t, std::unique_ptr<FontData>> sizes;

    FontFamily() = default;
    FontFamily(const FontFamily&) = delete;
    FontFamily& operator=(const FontFamily&) = delete;
    // Smaller sizes hold a use of the larger one they draw from: deleted from the smallest up.
    ~FontFamily();
};

namespace FontLimits {
// Sizes read from documents and font strings are clamped to this range.
inline constexpr std::int32_t minSize = 1;
inline constexpr std::int32_t maxSize = 256;
// Atlases taller or wider than this are capped (the device's texture size limit).
inline constexpr std::int32_t defaultMaxAtlasSize = 8192;
} // namespace FontLimits

inline constexpr const char* dynamicFontPrefix = "dyn_";

// The module's state (one per process, game thread), with a reset for tests.
//
// Font names are resource names: families, faces and fallback lists are keyed by the
// canonical name (ResourceName.h; behind the "dyn_" prefix for dynamic families), so that
// "./Arial.ttf" and "Arial.ttf" are one family with one atlas. A refused name (absolute,
// climbing out of the resource folder) gives no font.
class FontLibrary {
public:
    static FontLibrary& instance();
    // Drops every font, face and fallback list and restores the default settings.
    static void resetForTests();

    // Reads a font file's bytes (default: the resource folder); tests map names to files.
    std::function<std::vector<std::uint8_t>(const std::string&)> fileReader;
    // The screen scale fonts rasterise at (default: the content scale of the screen metrics).
    std::function<float()> screenScale;
    std::int32_t maxAtlasSize = FontLimits::defaultMaxAtlasSize;

    FontFamily& obtainFamily(const std::string& name);
    FontFamily* findFamily(const std::string& name);
    // The face of a file at a size, loaded on first use; null when it cannot be loaded.
    FontFace* getFontFace(const std::string& file, std::int32_t size);
    // The faces that serve a font: its fallback list when it has one, else its own file.
    std::vector<FontFace*> facesFor(const std::string& name, std::int32_t size, bool& allLoaded);
    const std::vector<std::string>* fallbackList(const std::string& name) const;
    void registerFallbackFonts(
        const std::string& dynamicName, const std::string& first, const std::string& a, const std::string& b);
    // The smallest size above this font's that owns an atlas in its family.
    FontData* findLargerAtlasFont(const FontData& font);
    float currentScale() const;
    std::map<std::string, std::unique_ptr<FontFamily>>& families() { return families_; }
    void dropFamily(const std::string& name);
    void destroyFaces();

private:
    std::map<std::string, std::unique_ptr<FontFamily>> families_;
    std::map<std::string, std::unique_ptr<FontFace>> faces_;
    std::map<std::string, std::vector<std::string>> fallbacks_;
};

// Null for an empty name or a size of 0 or less; else loads (once) and acquires a use.
FontData* getFont(const std::string& name, std::int32_t size);
FontData* getBitmapFont(const std::string& name, std::int32_t gridRows, std::int32_t gridColumns);
// The registered font of that family and exactly that size (size 0 for bitmap fonts).
FontData* findFont(const std::string& name, std::int32_t size);
FontData* loadFreeTypeFont(const std::string& name, std::int32_t size, const UsedCharacterSet& characters);
FontData* loadBitmapFont(const std::string& name, std::int32_t gridRows, std::int32_t gridColumns);
void addDynamicGlyphs(const std::string& dynamicName, std::int32_t size, std::string_view text);
bool hasGlyphsForText(const std::string& name, std::string_view text);
void unloadFonts(bool onlyFreeType);
void releaseDynamicGlyphSets();
// Whether the lower-cased extension is "ttf" or "otf".
bool isFreeTypeFontName(std::string_view name);
std::string dynamicFontName(const std::string& name);
bool isDynamicFontName(std::string_view name);
std::string baseFontName(const std::string& name);
// The name fonts are keyed by: the canonical resource name, with the "dyn_" prefix kept in
// front of a dynamic family's; empty (logged) when the name is refused.
std::string canonicalFontName(const std::string& name);
// Loads a FreeType font and keeps it loaded (nothing while the program quits).
void preloadFreeTypeFont(const std::string& name, std::int32_t size, const UsedCharacterSet& characters);
// Preloads the fonts of every registered style and gives each font its dynamic family's
// fallback list (its own first file, then the two fallbacks).
void prepareStyleFonts(const std::string& fallbackA, const std::string& fallbackB);
// The graphics and tear-down listeners of the fonts (registered on first use and again by
// the test reset).
void installFontEventListeners();
void onFontsTornDown(Event* event);
void onFontGraphicsLost(Event* event);
void onFontGraphicsRestored(Event* event);
// A size from outside clamped to the sane range (logged when it was outside).
std::int32_t clampFontSize(std::int32_t size, const char* where);
