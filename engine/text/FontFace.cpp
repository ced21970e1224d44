/*
 * Turns the bytes of a font file into a sized FreeType face and reads glyph indices, coverage
 * bitmaps and kerning from it. load drops what was open, starts FreeType, opens the face and ends
 * in setSize, which works out the scale and hands the character size to FreeType through
 * applySize. The face holds one size at a time, so bitmaps and kerning read later follow the
 * latest size set.
 */
#include "engine/text/FontFace.h"

#include "engine/core/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

FontFace::FontFace() = default;

FontFace::~FontFace()
{
    destroy();
}

void FontFace::destroy()
{
    // The face goes before the library that created it, and the bytes are cleared last because an
    // open face still reads from them.
    if (face_ != nullptr) {
        FT_Done_Face(face_);
        face_ = nullptr;
    }
    if (library_ != nullptr) {
        FT_Done_FreeType(library_);
        library_ = nullptr;
    }
    bytes_.clear();
    asciiIndices_.fill(0);
}

bool FontFace::load(
    const std::string& fileName, std::vector<std::uint8_t> bytes, std::int32_t requestedSize, float screenScale)
{
    destroy();
    fileName_ = fileName;
    size = 0;
    if (FT_Error error = FT_Init_FreeType(&library_); error != 0) {
        library_ = nullptr;
        errorCode = error;
        logMessage("FontFace::load - FreeType could not start (%d)", error);
        return false;
    }
    if (bytes.empty() || bytes.size() > maxFileBytes) {
        errorCode = -1;
        logMessage("FontFace::load - %s: no usable font file (%zu bytes)", fileName.c_str(), bytes.size());
        return false;
    }
    // FT_New_Memory_Face reads the buffer in place without copying it, so the bytes move into the
    // member first and stay there until destroy.
    bytes_ = std::move(bytes);
    if (FT_Error error = FT_New_Memory_Face(library_, bytes_.data(), static_cast<FT_Long>(bytes_.size()), 0, &face_);
        error != 0) {
        face_ = nullptr;
        errorCode = error;
        logMessage("FontFace::load - %s is no font FreeType opens (%d)", fileName.c_str(), error);
        return false;
    }
    for (std::uint32_t code = 0; code < asciiCodeCount; ++code) {
        asciiIndices_[code] = FT_Get_Char_Index(face_, code);
    }
    errorCode = 0;
    // No valid size equals -1, so setSize cannot take its unchanged-size exit and the new face
    // gets its character size. If the request is refused, size stays -1 with errorCode 0, and a
    // later setSize can still succeed.
    size = -1;
    return setSize(requestedSize, screenScale);
}

bool FontFace::setSize(std::int32_t requestedSize, float screenScale)
{
    float newScale = screenScale;
    if (fileName_ == asianFileName) {
        newScale = asianScaleFactor * screenScale;
    }
    if (requestedSize == size && newScale == scale) {
        return isLoaded();
    }
    if (!(newScale > 0.0f) || requestedSize <= 0 || requestedSize > maxSize) {
        logMessage("FontFace::setSize - size %d at scale %g refused", requestedSize, static_cast<double>(newScale));
        return false;
    }
    scale = newScale;
    inverseScale = 1.0f / scale;
    resolution = baseResolution * scale;
    size = requestedSize;
    return applySize();
}

bool FontFace::applySize()
{
    if (face_ == nullptr) {
        return false;
    }
    // The size is in points, passed as 26.6 fixed point: 12 becomes 768. At screen scale 2 the
    // resolution is 326, so 12 points come to 12 x 326 / 72, about 54 pixels per em. For asian.otf
    // the scale is 1.5 and 244.5 is cut to 244.
    const auto dpi = static_cast<FT_UInt>(resolution);
    const FT_F26Dot6 charSize = static_cast<FT_F26Dot6>(size) * fixedPointOne;
    if (FT_Error error = FT_Set_Char_Size(face_, charSize, charSize, dpi, dpi); error != 0) {
        logMessage("FontFace::setSize - %s refused size %d (%d)", fileName_.c_str(), size, error);
        errorCode = error;
        return false;
    }
    return true;
}

std::uint32_t FontFace::charIndex(std::uint32_t code) const
{
    if (face_ == nullptr) {
        return 0;
    }
    return code < asciiCodeCount ? asciiIndices_[code] : FT_Get_Char_Index(face_, code);
}

bool FontFace::renderGlyph(std::uint32_t glyphIndex, RenderedGlyph& out)
{
    if (face_ == nullptr || glyphIndex == 0) {
        return false;
    }
    if (FT_Load_Glyph(face_, glyphIndex, FT_LOAD_DEFAULT) != 0) {
        return false;
    }
    FT_GlyphSlot slot = face_->glyph;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        return false;
    }
    const FT_Bitmap& bitmap = slot->bitmap;
    // A blank glyph such as a space has no pixels, so its pixel mode is ignored and its advance
    // still reaches the caller.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.width != 0 && bitmap.rows != 0) {
        return false;
    }
    out.pixels = bitmap.buffer;
    out.width = static_cast<std::int32_t>(bitmap.width);
    out.rows = static_cast<std::int32_t>(bitmap.rows);
    out.pitch = bitmap.pitch;
    out.metricsHeight = slot->metrics.height;
    out.bearingX = slot->metrics.horiBearingX;
    out.bearingY = slot->metrics.horiBearingY;
    out.advance = slot->metrics.horiAdvance;
    return true;
}

std::int64_t FontFace::kerningX(std::uint32_t leftIndex, std::uint32_t rightIndex) const
{
    if (face_ == nullptr || leftIndex == 0 || rightIndex == 0) {
        return 0;
    }
    FT_Vector delta {};
    if (FT_Get_Kerning(face_, leftIndex, rightIndex, FT_KERNING_DEFAULT, &delta) != 0) {
        return 0;
    }
    return delta.x;
}
