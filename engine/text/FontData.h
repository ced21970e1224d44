// FontData: a font of one size whose glyphs live in one atlas texture (FreeType, dynamic or
// bitmap), with its use count and the fields that hear of its texture.
#pragma once

#include "engine/text/AtlasPacker.h"
#include "engine/text/FontGlyphSet.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CvTexture;
class FontFace;
class TextureData;
class UsedCharacterSet;
struct FontFamily;

// What a font tells the objects drawing with it.
class FontUser {
public:
    virtual ~FontUser() = default;
    // The font became drawable.
    virtual void onFontReady(class FontData* font) = 0;
    // The font's texture was released.
    virtual void detachFontTexture(class FontData* font) = 0;
    // The font is being deleted: the user must forget it.
    virtual void forgetFont(class FontData* font) = 0;
};

class FontData {
public:
    static constexpr std::int32_t defaultGridRows = 8;
    static constexpr std::int32_t defaultGridColumns = 9;
    static constexpr float defaultLowerCaseAdvance = 0.5f;
    static constexpr float defaultUpperCaseAdvance = 0.6f;
    static constexpr float defaultOtherAdvance = 0.6f;
    static constexpr float bitmapLowerCaseAdvance = 0.35f;
    static constexpr float bitmapUpperCaseAdvance = 0.5f;
    static constexpr float bitmapOtherAdvance = 0.5f;

    // A FreeType or dynamic font (characters: none for dynamic fonts).
    FontData(std::string name, std::int32_t size, FontFamily* family, const UsedCharacterSet* characters);
    // A bitmap font on a grid of rows x columns cells.
    FontData(std::string name, std::int32_t gridRows, std::int32_t gridColumns, FontFamily* family);
    ~FontData();
    FontData(const FontData&) = delete;
    FontData& operator=(const FontData&) = delete;

    const std::string& name() const { return name_; }
    FontGlyphSet& glyphs();
    const FontGlyphSet& glyphs() const;

    void acquire();
    void release();
    void setKeepLoaded() { keepLoaded = true; }
    void addUser(FontUser* user);
    void removeUser(FontUser* user);
    const std::vector<FontUser*>& users() const { return users_; }

    // Builds the atlas (FreeType) or reads the bitmap-font grid; returns `ready`.
    bool build();
    // The static atlas of the font's characters.
    void buildAtlas();
    // Draws from a larger font's atlas, scaled.
    void shareAtlasOf(FontData* source);
    // Hands an owned atlas texture to the deferred release (the kept pixels stay).
    void releaseTexture() { releaseOwnedTexture(); }
    // Whether the font draws from the current atlas of that owner.
    bool drawsFrom(const FontData& owner) const;
    // Gives up the texture (owned atlas released, source released) and tells the users.
    void unload();
    // Whether the font's texture is uploaded and complete.
    bool hasCompleteTexture() const;
    // The texture glyphs are drawn from: a bitmap font's picture, else `texture`.
    CvTexture* drawnTexture() const;
    // The bitmap-font grid over a picture of the given size inside a texture of the given size.
    void applyBitmapGrid(float pictureWidth, float pictureHeight, float textureWidth, float textureHeight);
    bool isBitmapFont() const { return bitmap_; }
    // A font of a dynamic glyph set (no character set of its own).
    bool isDynamic() const;
    // Grows the dynamic atlas with the characters of a text; whether the atlas changed.
    bool addDynamicGlyphs(std::string_view text, bool restart);
    void initDynamicAtlas();
    void copyGlyphsFrom(FontData& other);

    bool ready = false;
    std::int32_t size = 0;
    std::int32_t xOffset = 0;
    std::int32_t baselineOffset = 0;
    bool ownsAtlas = false;
    // The texture drawn from: the own atlas, a source's atlas, or null (the default texture).
    CvTexture* texture = nullptr;
    // A bitmap font's picture, one use of it held while the font is loaded (the texture
    // registry owns it).
    TextureData* bitmapTexture = nullptr;
    float lineHeight = 0.0f;
    std::int32_t atlasWidth = 0;
    std::int32_t atlasHeight = 0;
    std::int32_t gridRows = defaultGridRows;
    std::int32_t gridColumns = defaultGridColumns;
    float lowerCaseAdvance = defaultLowerCaseAdvance;
    float upperCaseAdvance = defaultUpperCaseAdvance;
    float otherAdvance = defaultOtherAdvance;
    const UsedCharacterSet* characters = nullptr;
    std::vector<std::uint8_t> atlasPixels;
    std::unique_ptr<AtlasPacker> measurePacker;
    std::unique_ptr<AtlasPacker> renderPacker;
    float glyphScale = 1.0f;
    bool keepLoaded = false;
    std::int16_t useCount = 0;
    FontData* atlasSource = nullptr;
    FontFamily* family = nullptr;

private:
    // The bitmaps a static atlas build rendered while measuring, kept for its render pass so
    // that each glyph is rasterised once.
    struct KeptBitmaps;

    // With `keep`, the rendered bitmap is stored there under the code.
    bool measureGlyph(
        FontFace& face, std::uint32_t code, AtlasPacker& packer, GlyphSlot* presetSlot, KeptBitmaps* keep = nullptr);
    // With `kept`, the bitmap stored there is drawn instead of rendering the glyph again.
    void renderGlyph(FontFace& face, std::uint32_t code, std::vector<std::uint8_t>& pixels, AtlasPacker& packer,
        std::int32_t w, std::int32_t h, const KeptBitmaps* kept = nullptr);
    std::vector<std::uint32_t> atlasOrder() const;
    void uploadAtlas();
    void releaseOwnedTexture();
    void tellUsersReady();
    bool loadBitmapFont();
    void releaseBitmapTexture();

    std::string name_;
    bool bitmap_ = false;
    std::unique_ptr<CvTexture> ownedTexture_;
    std::vector<FontUser*> users_;
};

// The bitmap-font cell of an ASCII character, or -1 when it has none.
int bitmapFontCell(std::uint32_t code);
