/*
 * Fills a font's glyph slots and the texture they point into. A font is a picture cut into a grid,
 * a static atlas drawn once for a known character set, or a dynamic atlas that grows as text
 * arrives. acquire and release count the uses and build or unload the first two kinds, while
 * addDynamicGlyphs drives the third. Atlas glyphs are measured first to learn the height and drawn
 * afterwards through a second packer. The sizes of a family share one glyph set, so smaller sizes
 * draw from the atlas of a larger one through atlasSource, which holds a use of it.
 */
#include "engine/text/FontData.h"

#include "engine/core/Log.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/TextureData.h"
#include "engine/text/FontFace.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Utf8Cursor.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {
constexpr std::uint8_t atlasTextureFormat = TEXTURE_FORMAT_A8;

struct SingleAdvance {
    char code;
    float factor;
};
// Advance factors of letters that are clearly narrower or wider than the rest; applyBitmapGrid
// lays them over the finished slots.
constexpr SingleAdvance bitmapAdvances[] = { { '.', 0.2f }, { '1', 0.45f }, { 'I', 0.45f }, { 'M', 0.75f },
    { 'W', 0.75f }, { 'f', 0.35f }, { 'i', 0.3f }, { 'j', 0.35f }, { 'l', 0.35f } };
// The order matters: a character's index here is added to bitmapPunctuationCell, so '.' is cell 62
// and '?' is cell 64.
constexpr char bitmapPunctuation[] = ".!?,'-+%()";
// The grid holds 26 capitals, 26 small letters, 10 digits and then the punctuation, hence 52 and
// 62 as the first cells of the last two groups.
constexpr int bitmapDigitCell = 52;
constexpr int bitmapPunctuationCell = 62;
constexpr int alphabetLength = 26;

// The fraction is cut off: a scale of 1.5 gives a margin of 1 pixel, and a scale below 1 gives
// none.
std::int32_t marginFor(float scale)
{
    return static_cast<std::int32_t>(scale);
}
} // namespace

// Maps a character to its cell, counted from 0 along the rows of the picture: 'b' gives 27 and '7'
// gives 59. A character the picture does not hold gives -1.
int bitmapFontCell(std::uint32_t code)
{
    if (code >= 'A' && code <= 'Z') {
        return static_cast<int>(code - 'A');
    }
    if (code >= 'a' && code <= 'z') {
        return alphabetLength + static_cast<int>(code - 'a');
    }
    if (code >= '0' && code <= '9') {
        return bitmapDigitCell + static_cast<int>(code - '0');
    }
    for (int i = 0; bitmapPunctuation[i] != 0; ++i) {
        if (code == static_cast<unsigned char>(bitmapPunctuation[i])) {
            return bitmapPunctuationCell + i;
        }
    }
    return -1;
}

FontData::FontData(std::string name, std::int32_t fontSize, FontFamily* owner, const UsedCharacterSet* set)
    : size(fontSize)
    , characters(set)
    , family(owner)
    , name_(std::move(name))
{
}

FontData::FontData(std::string name, std::int32_t rows, std::int32_t columns, FontFamily* owner)
    : gridRows(rows)
    , gridColumns(columns)
    , family(owner)
    , name_(std::move(name))
    , bitmap_(true)
{
}

// Users are told first, from a copy of the list, because a user may call removeUser while it is
// being told. The use held on another font's atlas is given back last.
FontData::~FontData()
{
    const std::vector<FontUser*> copy = users_;
    for (FontUser* user : copy) {
        user->forgetFont(this);
    }
    releaseOwnedTexture();
    releaseBitmapTexture();
    if (atlasSource != nullptr) {
        atlasSource->release();
    }
}

// The slots belong to the family, not to this size, so writing one here changes what the other
// sizes of the family see. The font must have a family before this is called.
FontGlyphSet& FontData::glyphs()
{
    return family->glyphs;
}
const FontGlyphSet& FontData::glyphs() const
{
    return family->glyphs;
}

// The use is counted even when the build fails, so each acquire needs its release. A static or
// picture font without a complete texture is tried again at the next acquire.
void FontData::acquire()
{
    ++useCount;
    // A dynamic font grows only through its glyph additions.
    if (hasCompleteTexture() || isDynamic()) {
        return;
    }
    build();
}

// The resources go when the count falls from 1 to 0, unless keepLoaded holds them. A surplus
// release finds the count at 0, leaves it there and unloads nothing.
void FontData::release()
{
    const std::int16_t before = useCount;
    if (useCount > 0) {
        --useCount;
    }
    if (before == 1 && !keepLoaded && hasCompleteTexture()) {
        ready = false;
        unload();
    }
}

void FontData::addUser(FontUser* user)
{
    if (user != nullptr && std::find(users_.begin(), users_.end(), user) == users_.end()) {
        users_.push_back(user);
    }
}

void FontData::removeUser(FontUser* user)
{
    std::erase(users_, user);
}

// A font that has neither a picture nor a fixed character set can only get its glyphs from
// addDynamicGlyphs.
bool FontData::isDynamic() const
{
    return !bitmap_ && characters == nullptr;
}

// The texture pointers are compared too, because the owner may have uploaded a new texture since
// this font copied the pointer. The answer is then false, and buildAtlas shares the atlas again.
bool FontData::drawsFrom(const FontData& owner) const
{
    return !ownsAtlas && atlasSource == &owner && texture == owner.texture;
}

bool FontData::hasCompleteTexture() const
{
    const CvTexture* drawn = drawnTexture();
    return drawn != nullptr && drawn->isComplete();
}

CvTexture* FontData::drawnTexture() const
{
    // The registry may give the picture a new texture (graphics made again): always its own.
    return bitmapTexture != nullptr ? bitmapTexture->texture : texture;
}

void FontData::releaseBitmapTexture()
{
    if (bitmapTexture == nullptr) {
        return;
    }
    // Only a picture still registered is released: the registry may have been emptied.
    if (TextureData::find(name_) == bitmapTexture) {
        bitmapTexture->release();
    }
    bitmapTexture = nullptr;
    texture = nullptr;
}

// Clears the drawing pointer before the texture goes, so that it does not dangle. A borrowed
// texture is left alone, since ownedTexture_ is then empty. The final reset covers the case
// without graphics, where nobody else takes the texture.
void FontData::releaseOwnedTexture()
{
    if (!ownedTexture_) {
        return;
    }
    if (texture == ownedTexture_.get()) {
        texture = nullptr;
    }
    GraphicsLock lock;
    if (IGraphics* graphics = getGraphics(); graphics != nullptr) {
        graphics->releaseTexture(std::move(ownedTexture_));
    }
    ownedTexture_.reset();
}

void FontData::unload()
{
    releaseOwnedTexture();
    releaseBitmapTexture();
    texture = nullptr;
    ownsAtlas = false;
    if (atlasSource != nullptr) {
        // atlasSource is cleared before the release, so this font no longer refers to the source
        // when the source drops its own texture. That release may unload the source in turn if
        // this was its last use.
        FontData* source = atlasSource;
        atlasSource = nullptr;
        source->release();
    }
    const std::vector<FontUser*> copy = users_;
    for (FontUser* user : copy) {
        user->detachFontTexture(this);
    }
}

void FontData::tellUsersReady()
{
    const std::vector<FontUser*> copy = users_;
    for (FontUser* user : copy) {
        user->onFontReady(this);
    }
}

// Chooses the way by the kind of font. buildAtlas sets ready itself, while a font that is neither
// a usable FreeType font nor a picture gets false from loadBitmapFont and stays not ready.
bool FontData::build()
{
    if (!bitmap_ && isFreeTypeFontName(name_) && size > 0) {
        buildAtlas();
    } else {
        ready = loadBitmapFont();
    }
    if (ready) {
        tellUsersReady();
    }
    return ready;
}

bool FontData::loadBitmapFont()
{
    if (!bitmap_) {
        return false;
    }
    // A picture already in place: the grid stands.
    if (hasCompleteTexture() && atlasWidth > 0 && atlasHeight > 0) {
        return true;
    }
    // The picture is acquired once and kept even when loading it fails, so a later call tries the
    // load again without taking a second use.
    if (bitmapTexture == nullptr) {
        bitmapTexture = TextureData::acquire(name_);
        if (bitmapTexture == nullptr) {
            logMessage("FontData::loadBitmapFont - no picture %s", name_.c_str());
            return false;
        }
    }
    if (!hasCompleteTexture() && !bitmapTexture->load()) {
        logMessage("FontData::loadBitmapFont - the picture %s did not load", name_.c_str());
        return false;
    }
    texture = bitmapTexture->texture;
    applyBitmapGrid(static_cast<float>(bitmapTexture->imageWidth), static_cast<float>(bitmapTexture->imageHeight),
        static_cast<float>(bitmapTexture->textureWidth), static_cast<float>(bitmapTexture->textureHeight));
    return atlasWidth > 0 && atlasHeight > 0;
}

// Cuts the picture into equal cells and writes the family's fixed slots from them. Failure is
// reported through atlasWidth and atlasHeight, which become 0 and make loadBitmapFont return
// false.
void FontData::applyBitmapGrid(float pictureWidth, float pictureHeight, float textureWidth, float textureHeight)
{
    ownsAtlas = false;
    lowerCaseAdvance = bitmapLowerCaseAdvance;
    upperCaseAdvance = bitmapUpperCaseAdvance;
    otherAdvance = bitmapOtherAdvance;
    atlasWidth = static_cast<std::int32_t>(textureWidth);
    atlasHeight = static_cast<std::int32_t>(textureHeight);
    lineHeight = 0.0f;
    // Written as !(x > 0) so that a NaN size is refused as well as zero and negative ones. The
    // grid counts are divisors below and must be positive too.
    if (!(textureWidth > 0.0f) || !(textureHeight > 0.0f) || gridRows <= 0 || gridColumns <= 0) {
        logMessage("FontData::applyBitmapGrid - %s has no usable picture", name_.c_str());
        atlasWidth = 0;
        atlasHeight = 0;
        return;
    }
    // Cells are measured on the picture but expressed as fractions of the texture, which may be
    // larger. With a picture 640 wide, 10 columns and a texture 1024 wide, cw is 64; cell 27 is
    // column 7 of row 2, so u = 448 / 1024 = 0.4375 and du = 0.0625.
    const float cw = pictureWidth / static_cast<float>(gridColumns);
    const float ch = pictureHeight / static_cast<float>(gridRows);
    for (std::uint32_t code = 0; code < FontGlyphSet::fixedSlotCount; ++code) {
        GlyphSlot slot;
        slot.code = static_cast<std::int32_t>(code);
        const int cell = bitmapFontCell(code);
        // A character without a cell has no rectangle and is not drawn.
        if (cell >= 0) {
            const int column = cell % gridColumns;
            const int row = cell / gridColumns;
            // A cell below the last row of the grid is not in the picture, so its character counts
            // as absent.
            slot.present = row < gridRows ? 1 : 0;
            slot.u = cw * static_cast<float>(column) / textureWidth;
            // v runs downwards from 1 at the top row, and dv is negative to match. Atlas glyphs
            // differ: their v grows from 0 with the pixel rows.
            slot.v = 1.0f - ch * static_cast<float>(row) / textureHeight;
            slot.du = cw / textureWidth;
            slot.dv = -ch / textureHeight;
        }
        glyphs().fixedSlots()[code] = slot;
    }
    // This must follow the loop above, which replaces whole slots and would wipe the factors out.
    for (const SingleAdvance& entry : bitmapAdvances) {
        glyphs().fixedSlots()[static_cast<unsigned char>(entry.code)].advanceFactor = entry.factor;
    }
}

// Lists the codes of the fixed slots in ascending order, then the other code points of the set. A
// dynamic font has no set and gets an empty list.
std::vector<std::uint32_t> FontData::atlasOrder() const
{
    std::vector<std::uint32_t> order;
    if (characters == nullptr) {
        return order;
    }
    for (std::uint32_t code = 0; code < FontGlyphSet::fixedSlotCount; ++code) {
        if (characters->asciiUsed[code]) {
            order.push_back(code);
        }
    }
    order.insert(order.end(), characters->otherCodePoints.begin(), characters->otherCodePoints.end());
    return order;
}

// Bitmaps kept from measuring, so that drawing need not render them again. They are copied because
// FreeType reuses a face's glyph slot for the next glyph. Entries hold offsets instead of
// pointers, since bytes may move as it grows; for the same reason a glyph returned by find is
// valid only until the next keep.
struct FontData::KeptBitmaps {
    struct Entry {
        std::size_t offset = 0;
        std::int32_t width = 0;
        std::int32_t rows = 0;
        const FontFace* face = nullptr;
    };

    // Copies the bitmap's rows, packed without padding; a later one of the same code wins.
    void keep(std::uint32_t code, const FontFace& face, const RenderedGlyph& bitmap)
    {
        Entry& entry = entries[code];
        entry.face = &face;
        entry.offset = bytes.size();
        entry.width = bitmap.width;
        entry.rows = bitmap.rows;
        // An empty glyph such as a space still gets an entry with its size, so drawing it takes
        // the same place as measuring it did. The offset npos marks that there are no pixels.
        if (bitmap.width <= 0 || bitmap.rows <= 0 || bitmap.pixels == nullptr) {
            entry.width = std::max(bitmap.width, 0);
            entry.rows = std::max(bitmap.rows, 0);
            entry.offset = npos;
            return;
        }
        for (std::int32_t row = 0; row < bitmap.rows; ++row) {
            // The pitch may be larger than the width, so rows are stepped by pitch and copied by
            // width. The signed product also allows a negative pitch.
            const std::uint8_t* source = bitmap.pixels + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
            bytes.insert(bytes.end(), source, source + bitmap.width);
        }
    }

    // The bitmap of the code kept from that face as a rendered glyph (rows of `width` bytes),
    // or false.
    bool find(std::uint32_t code, const FontFace& face, RenderedGlyph& out) const
    {
        const auto found = entries.find(code);
        // A bitmap from another face is a miss, as the same code looks different there; the
        // callers then render it from the face they want.
        if (found == entries.end() || found->second.face != &face) {
            return false;
        }
        const Entry& entry = found->second;
        out.pixels = entry.offset == npos ? nullptr : bytes.data() + entry.offset;
        out.width = entry.width;
        out.rows = entry.rows;
        out.pitch = entry.width;
        return true;
    }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::vector<std::uint8_t> bytes;
    std::map<std::uint32_t, Entry> entries;
};

// Renders a glyph, fills in its metrics and kerning and reserves its place in the packer, without
// drawing it. When the face lacks the glyph it returns false before touching the slot, the packer
// or the kept bitmaps, so the caller can try the next face.
bool FontData::measureGlyph(
    FontFace& face, std::uint32_t code, AtlasPacker& packer, GlyphSlot* presetSlot, KeptBitmaps* keep)
{
    const std::uint32_t index = face.charIndex(code);
    RenderedGlyph bitmap;
    // Index 0 is FreeType's missing glyph; taking it would draw a placeholder box and stop the
    // search through the fallback faces.
    if (index == 0 || !face.renderGlyph(index, bitmap)) {
        return false;
    }
    GlyphSlot& slot = presetSlot != nullptr ? *presetSlot : glyphs().obtain(code);
    // Rendering happens at the library's scale, and s brings the results back to font units: with
    // s = 0.5, a bitmap 24 pixels wide has width 12. Bitmap sizes are whole pixels, while the
    // metrics are fixed point and are also divided by one.
    const float s = face.inverseScale;
    const auto one = static_cast<float>(FontFace::fixedPointOne);
    slot.code = static_cast<std::int32_t>(code);
    slot.present = 1;
    slot.width = s * static_cast<float>(bitmap.width);
    slot.height = s * static_cast<float>(bitmap.rows);
    slot.topOffset = s * static_cast<float>(bitmap.metricsHeight) / one;
    slot.bearingX = s * static_cast<float>(bitmap.bearingX) / one;
    slot.bearingY = s * static_cast<float>(bitmap.bearingY) / one;
    slot.advance = s * static_cast<float>(bitmap.advance) / one;
    lineHeight = std::max(lineHeight, slot.bearingY);
    // Each slot stores the kerning against a run of possible left neighbours, so drawing needs no
    // face. The cast to 16 bits cuts the fraction towards zero.
    for (int i = 0; i < GlyphSlot::kerningCount; ++i) {
        const std::uint32_t left = face.charIndex(static_cast<std::uint32_t>(i + GlyphSlot::kerningFirstCode));
        const float kern = s * (static_cast<float>(face.kerningX(left, index)) / one) * GlyphSlot::kerningUnitsPerPoint;
        slot.kerning[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(kern);
    }
    if (keep != nullptr) {
        keep->keep(code, face, bitmap);
    }
    // The corner is ignored here; only the growth of the packer's height counts.
    packer.place(bitmap.width, bitmap.rows);
    return true;
}

// Draws one measured glyph into pixels, a buffer of w * h bytes, and sets its texture rectangle.
// Kept bitmaps are used first, and the face renders again only when none matches.
void FontData::renderGlyph(FontFace& face, std::uint32_t code, std::vector<std::uint8_t>& pixels, AtlasPacker& packer,
    std::int32_t w, std::int32_t h, const KeptBitmaps* kept)
{
    GlyphSlot* slot = glyphs().find(code);
    if (slot == nullptr || slot->present == 0) {
        return;
    }
    RenderedGlyph bitmap;
    const bool found = kept != nullptr && kept->find(code, face, bitmap);
    if (!found && !face.renderGlyph(face.charIndex(code), bitmap)) {
        return;
    }
    const std::int32_t p = packer.glyphMargin;
    const auto [x, y] = packer.place(bitmap.width, bitmap.rows);
    // This test keeps the copy below inside the buffer, with room for the margin on the right and
    // at the bottom.
    if (x + bitmap.width + p > w || y + bitmap.rows + p > h) {
        // Beyond the capped atlas: the glyph is not there.
        slot->present = 0;
        return;
    }
    // A glyph without width has no pixel buffer (FreeType leaves it null): nothing to copy.
    const bool hasPixels = bitmap.width > 0 && bitmap.pixels != nullptr;
    for (std::int32_t row = 0; hasPixels && row < bitmap.rows; ++row) {
        const std::uint8_t* source = bitmap.pixels + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
        std::memcpy(pixels.data() + static_cast<std::size_t>(y + row) * static_cast<std::size_t>(w) + x, source,
            static_cast<std::size_t>(bitmap.width));
    }
    const auto fw = static_cast<float>(w);
    const auto fh = static_cast<float>(h);
    // The rectangle takes in the margin on each side, so that smooth filtering at the edge meets
    // empty pixels. With x = 11, a width of 20, margin 1 and an atlas 2048 wide, u = 10 / 2048 and
    // du = 22 / 2048.
    slot->u = static_cast<float>(x - p) / fw;
    slot->v = static_cast<float>(y - p) / fh;
    slot->du = static_cast<float>(bitmap.width + 2 * p) / fw;
    slot->dv = static_cast<float>(bitmap.rows + 2 * p) / fh;
}

// Builds the atlas of a static font: borrow a larger size's atlas if there is one, otherwise load
// the faces, measure, draw, upload and hand the result to the smaller sizes. ready stays false
// when a face is missing.
void FontData::buildAtlas()
{
    ready = false;
    if (name_.empty() || size <= 0 || bitmap_) {
        return;
    }
    if (hasCompleteTexture()) {
        ready = true;
        return;
    }
    FontLibrary& library = FontLibrary::instance();
    if (FontData* larger = library.findLargerAtlasFont(*this); larger != nullptr) {
        shareAtlasOf(larger);
        return;
    }
    ownsAtlas = true;
    bool allLoaded = false;
    std::vector<FontFace*> faces = library.facesFor(name_, size, allLoaded);
    if (!allLoaded || faces.empty()) {
        ownsAtlas = false;
        texture = nullptr;
        return;
    }
    const std::vector<std::uint32_t> order = atlasOrder();
    const std::int32_t margin = marginFor(library.currentScale());
    const std::int32_t cap = library.maxAtlasSize;
    AtlasPacker measure(margin, std::min(AtlasPacker::standardWidth, cap));
    KeptBitmaps kept;
    for (std::uint32_t code : order) {
        measureGlyph(*faces[0], code, measure, nullptr, &kept);
    }
    // The further faces fill gaps, but just for codes beyond the fixed slots; a fixed character
    // missing from the first face gets no fallback here.
    for (std::size_t i = 1; i < faces.size(); ++i) {
        for (std::uint32_t code : order) {
            GlyphSlot* slot = glyphs().find(code);
            if (code >= FontGlyphSet::fixedSlotCount && (slot == nullptr || slot->present == 0)) {
                GlyphSlot& fresh = glyphs().obtain(code);
                if (measureGlyph(*faces[i], code, measure, &fresh, &kept)) {
                    fresh.staticFaceIndex = static_cast<std::uint8_t>(i);
                } else if (fresh.present == 0) {
                    // No glyph came from this face, so the slot that obtain made is taken out
                    // again and the next face starts afresh.
                    glyphs().otherSlots().erase(code);
                }
            }
        }
    }
    // An atlas of standard width that would be taller than wideWidth is measured again at the wide
    // width, which roughly halves its height: 5000 rows become about 2500.
    if (measure.height > AtlasPacker::wideWidth) {
        measure.restart(margin, std::min(AtlasPacker::wideWidth, cap));
        for (std::uint32_t code : order) {
            RenderedGlyph bitmap;
            const GlyphSlot* slot = glyphs().find(code);
            if (slot == nullptr || slot->present == 0) {
                continue;
            }
            FontFace& face = *faces[slot->staticFaceIndex];
            if (kept.find(code, face, bitmap) || face.renderGlyph(face.charIndex(code), bitmap)) {
                measure.place(bitmap.width, bitmap.rows);
            }
        }
    }
    atlasWidth = measure.widthLimit;
    atlasHeight = measure.height;
    if (atlasHeight > cap) {
        logMessage(
            "FontData::buildAtlas - %s at %d needs %d rows, capped at %d", name_.c_str(), size, atlasHeight, cap);
        atlasHeight = cap;
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(atlasWidth) * static_cast<std::size_t>(atlasHeight), 0);
    AtlasPacker render(margin, atlasWidth);
    // Face by face, so each glyph is drawn from the face that supplied its metrics.
    for (std::size_t f = 0; f < faces.size(); ++f) {
        for (std::uint32_t code : order) {
            const GlyphSlot* slot = glyphs().find(code);
            if (slot != nullptr && slot->present != 0 && slot->staticFaceIndex == f) {
                renderGlyph(*faces[f], code, pixels, render, atlasWidth, atlasHeight, &kept);
            }
        }
    }
    ready = true;
    atlasPixels = std::move(pixels);
    uploadAtlas();
    // A static atlas does not grow, so its pixels are dropped after the upload; clear alone would
    // keep the memory reserved. A dynamic font keeps them for its next glyphs.
    atlasPixels.clear();
    atlasPixels.shrink_to_fit();
    // The drawing above rewrote the family's shared slots for this atlas, so smaller sizes must
    // switch to its texture. This comes after the upload because shareAtlasOf copies the texture
    // pointer.
    for (auto& [otherSize, other] : family->sizes) {
        if (otherSize < size && other.get() != this && !other->drawsFrom(*this)) {
            other->shareAtlasOf(this);
        }
    }
}

// Replaces the font's texture with a new one made from atlasPixels. releaseOwnedTexture takes
// GraphicsLock again, so the lock must allow nesting on one thread. Without a factory or a size
// the font is left with no texture.
void FontData::uploadAtlas()
{
    GraphicsLock lock;
    GraphicsFactory* factory = getGraphicsFactory();
    releaseOwnedTexture();
    if (factory == nullptr || atlasWidth <= 0 || atlasHeight <= 0) {
        texture = nullptr;
        return;
    }
    ownedTexture_ = factory->createTexture();
    texture = ownedTexture_.get();
    if (texture == nullptr) {
        return;
    }
    texture->setFilterMode(FILTER_BILINEAR);
    texture->setWrapMode(WRAP_CLAMP);
    texture->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D, atlasTextureFormat,
        static_cast<std::uint16_t>(atlasWidth), static_cast<std::uint16_t>(atlasHeight), 1, 0);
    texture->setLevelData(atlasPixels.data(), 0, 0, 0, 0);
}

// Makes this font draw from another size's texture, scaling the shared glyphs, and takes a use of
// the source that unload gives back.
void FontData::shareAtlasOf(FontData* source)
{
    if (source == nullptr || source == this) {
        return;
    }
    measurePacker.reset();
    renderPacker.reset();
    atlasPixels.clear();
    releaseOwnedTexture();
    texture = source->texture;
    ownsAtlas = false;
    FontData* previous = atlasSource;
    atlasSource = source;
    // A source that owns its atlas only gains a use. Building it again here would rebuild it
    // for every smaller size drawing from it whenever its texture is not complete, so that
    // each new size would cost a build per size already loaded.
    if (source->ownsAtlas) {
        ++source->useCount;
    } else {
        source->acquire();
    }
    // The old source is released after the new one has gained its use. When both are the same font
    // with one use, the count goes 1, 2, 1 instead of touching 0 and unloading the texture.
    if (previous != nullptr) {
        previous->release();
    }
    atlasWidth = 0;
    atlasHeight = 0;
    // Size 24 drawing from size 48 gets a scale of 0.5, so a line height of 50 there becomes 25
    // here.
    glyphScale = static_cast<float>(size) / static_cast<float>(source->size);
    lineHeight = source->lineHeight * glyphScale;
    ready = source->ready;
    tellUsersReady();
}

// Sets up two packers with the same start state: the first runs ahead to find the height needed,
// the second gives the corners when the glyphs are drawn.
void FontData::initDynamicAtlas()
{
    ready = true;
    atlasPixels.clear();
    const std::int32_t margin = marginFor(FontLibrary::instance().currentScale());
    measurePacker = std::make_unique<AtlasPacker>(margin, AtlasPacker::standardWidth);
    renderPacker = std::make_unique<AtlasPacker>(margin, AtlasPacker::standardWidth);
}

void FontData::copyGlyphsFrom(FontData& other)
{
    // The codes are gathered into a text first, so no slot changes while the slots are being
    // walked.
    std::string text;
    for (const GlyphSlot& slot : other.glyphs().fixedSlots()) {
        if (slot.present != 0) {
            appendUtf8(text, static_cast<std::uint32_t>(slot.code));
        }
    }
    for (const auto& [code, slot] : other.glyphs().otherSlots()) {
        if (slot.present != 0) {
            appendUtf8(text, code);
        }
    }
    addDynamicGlyphs(text, true);
}

// Adds the glyphs of a text that are not present yet, growing the atlas in height. Returns false,
// with the texture untouched, when an existing atlas gains nothing.
bool FontData::addDynamicGlyphs(std::string_view text, bool restart)
{
    FontLibrary& library = FontLibrary::instance();
    if (!measurePacker || !renderPacker) {
        initDynamicAtlas();
    }
    const bool fresh = atlasWidth == 0 || atlasHeight == 0;
    bool allLoaded = false;
    std::vector<FontFace*> faces;
    if (library.fallbackList(name_) != nullptr) {
        faces = library.facesFor(name_, size, allLoaded);
    }
    // The face numbers stored below count positions in this list, so null entries must go before
    // the numbering starts.
    std::erase(faces, nullptr);
    const std::int32_t margin = measurePacker->glyphMargin;
    if (restart) {
        measurePacker->restart(margin, AtlasPacker::standardWidth);
        renderPacker->restart(margin, AtlasPacker::standardWidth);
        atlasPixels.clear();
    }
    const std::int32_t h0 = measurePacker->height;
    const std::vector<std::uint32_t> codes = decodeUtf8(text);
    // The bitmaps rendered while measuring, drawn into the atlas below: each glyph is
    // rasterised once.
    KeptBitmaps kept;
    bool added = false;
    bool loggedNoFaces = false;
    for (std::uint32_t code : codes) {
        GlyphSlot* existing = glyphs().find(code);
        // This also skips a character that comes up a second time in the same text, since its slot
        // is present by then.
        if (!restart && existing != nullptr && existing->present != 0) {
            continue;
        }
        GlyphSlot& slot = glyphs().obtain(code);
        slot.present = 1;
        bool found = false;
        for (std::size_t i = 0; i < faces.size() && !found; ++i) {
            // The face number starts at 1, so that 0 can mean that the slot is not part of this
            // call. pending marks a glyph that is measured but not yet drawn.
            slot.dynamicFaceIndex = static_cast<std::uint8_t>(i + 1);
            slot.pending = 1;
            found = measureGlyph(*faces[i], code, *measurePacker, &slot, &kept);
        }
        // No face has the glyph: the slot stays but counts as absent, so a later call will look
        // for it again.
        if (!found) {
            slot.present = 0;
            slot.dynamicFaceIndex = 0;
            slot.pending = 0;
            if (faces.empty() && !loggedNoFaces) {
                logMessage("FontData::addDynamicGlyphs - %s has no fallback fonts", name_.c_str());
                loggedNoFaces = true;
            }
        }
        added = added || found;
    }
    if (!fresh && !added) {
        return false;
    }
    const std::int32_t cap = library.maxAtlasSize;
    const std::int32_t newHeight = std::min(measurePacker->height, cap);
    if (fresh || newHeight != atlasHeight || measurePacker->widthLimit != atlasWidth) {
        std::vector<std::uint8_t> grown(
            static_cast<std::size_t>(measurePacker->widthLimit) * static_cast<std::size_t>(newHeight), 0);
        if (!fresh) {
            const std::size_t keep = std::min(grown.size(), atlasPixels.size());
            // The width is the same as before, so an old pixel keeps its offset y * width + x and
            // the copy can be one block; the new rows below it start empty.
            std::copy_n(atlasPixels.begin(), static_cast<std::ptrdiff_t>(keep), grown.begin());
        }
        atlasPixels = std::move(grown);
        atlasWidth = measurePacker->widthLimit;
        atlasHeight = newHeight;
    }
    const bool heightChanged = atlasHeight != h0 || fresh;
    for (std::uint32_t code : codes) {
        GlyphSlot* slot = glyphs().find(code);
        if (slot != nullptr && slot->dynamicFaceIndex != 0 && slot->pending != 0
            && slot->dynamicFaceIndex <= faces.size()) {
            renderGlyph(
                *faces[slot->dynamicFaceIndex - 1u], code, atlasPixels, *renderPacker, atlasWidth, atlasHeight, &kept);
            slot->pending = 0;
            // With the height unchanged there is no rescaling to come, so the mark can go at once.
            // Otherwise it stays, to tell new slots from old ones.
            if (!heightChanged) {
                slot->dynamicFaceIndex = 0;
            }
        }
    }
    // v and dv are fractions of the atlas height, so older glyphs must shrink as it grows. From
    // 100 to 200 rows the factor is 0.5, and a glyph at row 40 goes from 0.4 to 0.2. Marked slots
    // were computed with the new height and just lose their mark.
    if (heightChanged && h0 > 0 && atlasHeight > 0) {
        const float factor = static_cast<float>(h0) / static_cast<float>(atlasHeight);
        auto rescale = [factor](GlyphSlot& slot) {
            if (slot.dynamicFaceIndex != 0) {
                slot.dynamicFaceIndex = 0;
            } else {
                slot.v *= factor;
                slot.dv *= factor;
            }
        };
        for (GlyphSlot& slot : glyphs().fixedSlots()) {
            rescale(slot);
        }
        for (auto& entry : glyphs().otherSlots()) {
            rescale(entry.second);
        }
    } else if (heightChanged) {
        for (GlyphSlot& slot : glyphs().fixedSlots()) {
            slot.dynamicFaceIndex = 0;
        }
        for (auto& entry : glyphs().otherSlots()) {
            entry.second.dynamicFaceIndex = 0;
        }
    }
    glyphScale = 1.0f;
    ownsAtlas = true;
    // The whole atlas goes into a new texture, so users are told afterwards, when the new pointer
    // is in place.
    uploadAtlas();
    tellUsersReady();
    return true;
}
