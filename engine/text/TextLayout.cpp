/*
 * Splits a text into lines of placed glyphs and places the inline objects among them. layoutText
 * checks the field's font and hands over to a LayoutWalk, which takes one character at a time: it
 * finds the run and the glyph, appends a record to the last line, lets wrap move the tail to a new
 * line and advances the pen. Only the last line is open, so new glyphs and objects go to the back
 * of `lines`. Once the characters are done, finish works out the line and text sizes, and
 * finalPlacement, which needs those sizes, aligns the objects.
 */
#include "engine/text/TextLayout.h"

#include "engine/text/FontData.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextStyle.h"
#include "engine/text/Utf8Cursor.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {
constexpr std::uint32_t newline = 10;
constexpr std::uint32_t carriageReturn = 13;
constexpr std::uint32_t space = 32;
constexpr std::uint32_t lastAscii = 127;
// The underscore, drawn when the dynamic set exists but lacks the character.
constexpr std::uint32_t dynamicStandIn = 95;
constexpr float bitmapCellFactor = TextLayout::bitmapCellFactor;
constexpr float kerningStep = 0.05f;

constexpr std::array<std::uint32_t, 28> noBreakBefore { 0x20, '!', '%', ')', ',', '.', ':', ';', '?', ']', '}', 0xB7,
    0x2236, 0x3001, 0x3002, 0x30FB, 0xFE30, 0xFE55, 0xFF01, 0xFF09, 0xFF0C, 0xFF0E, 0xFF0F, 0xFF1A, 0xFF1B, 0xFF1F,
    0xFF3D, 0xFF5D };
constexpr std::array<std::uint32_t, 3> noBreakAfter { 0xFF08, 0xFF3B, 0xFF5B };
// Below this code point no character is wide or forbids a break after it.
constexpr std::uint32_t firstWideOrNoBreakAfter = 0x2E80;
// Both ends belong to a range. Hangul syllables (0xAC00 to 0xD7A3) lie in none of them, so Korean
// text breaks at spaces and beside wide characters.
constexpr std::array<std::pair<std::uint32_t, std::uint32_t>, 13> wideRanges { { { 0x2E80, 0x2FDF }, { 0x2FF0, 0x30FF },
    { 0x3190, 0x319F }, { 0x31C0, 0x4DBF }, { 0x4E00, 0x9FFF }, { 0xF900, 0xFAFF }, { 0xFE10, 0xFE1F },
    { 0xFE30, 0xFE4F }, { 0xFF00, 0xFFEF }, { 0x1F200, 0x1F251 }, { 0x20000, 0x2A6DF }, { 0x2A700, 0x2CEAF },
    { 0x2F800, 0x2FA1F } } };
// The shortcuts in canBreakBetween and LayoutWalk::character skip these tables for two codes below
// the limit. An entry added below it would be ignored there, so it stops the build here.
static_assert(std::all_of(wideRanges.begin(), wideRanges.end(), [](const auto& range) {
    return range.first >= firstWideOrNoBreakAfter;
}) && std::all_of(noBreakAfter.begin(), noBreakAfter.end(), [](std::uint32_t code) {
    return code >= firstWideOrNoBreakAfter;
}));

bool isBitmapName(const std::string& name)
{
    return !isFreeTypeFontName(name);
}

// A bitmap font serves every size: its cells take the size laid out (the font's own when none).
float bitmapSizeOf(const FontData& font, std::int32_t size)
{
    return static_cast<float>(size > 0 ? size : font.size);
}

// A bitmap line is as tall as its cell, so size 20 gives 60. Any other font uses its own line
// height, whatever size is passed.
float fontLineHeight(const FontData& font, bool bitmap, std::int32_t size)
{
    return bitmap ? bitmapSizeOf(font, size) * bitmapCellFactor : font.lineHeight;
}

const FontData* atlasOwner(const FontData* font)
{
    return font != nullptr && font->atlasSource != nullptr ? font->atlasSource : font;
}

// Walks the string runs alongside the characters.
class RunCursor {
public:
    explicit RunCursor(const LayoutInput& input)
        : input_(input)
    {
    }
    // The run of a character index, or null.
    const StringRun* runAt(std::int32_t character)
    {
        if (input_.runs == nullptr) {
            return nullptr;
        }
        const std::vector<StringRun>& runs = *input_.runs;
        // The index does not move back, so callers have to ask with rising character indices and
        // the runs have to be in text order. With runs 2 to 5 and 8 to 9 (end excluded), character
        // 5 drops the first run and gets null, and character 8 gets the second. An empty run is
        // skipped.
        while (index_ < runs.size() && runs[index_].endCharacter <= character) {
            ++index_;
        }
        if (index_ < runs.size() && runs[index_].startCharacter <= character) {
            return &runs[index_];
        }
        return nullptr;
    }

private:
    const LayoutInput& input_;
    std::size_t index_ = 0;
};

// The state of one layout pass, built by layoutText for a single run(). Results go straight into
// the TextLayout; the input is held by reference and has to outlive the walk.
class LayoutWalk {
public:
    LayoutWalk(TextLayout& layout, const LayoutInput& input)
        : layout_(layout)
        , input_(input)
        , runs_(input)
        , bitmap_(isBitmapName(input.fontName))
    {
    }
    void run(std::int32_t fromChar);

private:
    void openLine(float lineHeight);
    void character(std::uint32_t code, std::int32_t index);
    bool findGlyph(std::uint32_t code, FontData*& font, const GlyphSlot*& slot, bool& dynamic);
    void wrap(LineRecord& line);
    // Places the inline objects anchored at the character index; most texts have none.
    void placeObjects(std::int32_t count, std::uint8_t before)
    {
        if (input_.objects != nullptr) {
            placeAnchoredObjects(count, before);
        }
    }
    void placeAnchoredObjects(std::int32_t count, std::uint8_t before);
    void placeObject(InlineObjectEntry& object);
    void finish();
    void finalPlacement();
    FontData* currentFont(const StringRun* run) const;
    bool drawsCharacter(const StringRun* run) const;

    TextLayout& layout_;
    const LayoutInput& input_;
    RunCursor runs_;
    // Decided by the field's font name alone and applied to the glyphs of runs as well.
    bool bitmap_;
    // The code before the current one in the text, for kerning. It is also set by newlines and by
    // characters without a glyph, so kerning does not reach back past them.
    std::uint32_t previous_ = 0;
    bool first_ = true;
    const StringRun* run_ = nullptr;
    // The glyph lists of the lines this layout replaces, handed to the lines it opens; what is
    // left over is freed with the walk.
    std::vector<std::vector<GlyphRecord>> spareGlyphs_;
    // Whether every glyph of every line has the line height `glyphHeight_` (then a line's
    // height needs no walk over its glyphs). Lines kept from an earlier layout are not known.
    bool sharedHeight_ = true;
    bool anyGlyph_ = false;
    float glyphHeight_ = 0.0f;
    // What a glyph's record reads of its font, kept for the font of the last glyph: most texts
    // draw every glyph from one font. Forgotten when characters are added to the fonts.
    struct FontMetrics {
        const FontData* font = nullptr;
        FontGlyphSet* glyphs = nullptr;
        float scale = 1.0f;
        float xOffset = 0.0f;
        float baselineOffset = 0.0f;
        float cell = 0.0f;
        float lineHeight = 0.0f;
    };
    const FontMetrics& metricsOf(FontData& font)
    {
        // Compared by address only, so a change inside the same font goes unnoticed until
        // `metrics_` is cleared. The returned reference shows another font's values after a call
        // with that font.
        if (metrics_.font != &font) {
            metrics_.font = &font;
            metrics_.glyphs = &font.glyphs();
            metrics_.scale = font.glyphScale;
            metrics_.xOffset = static_cast<float>(font.xOffset);
            metrics_.baselineOffset = static_cast<float>(font.baselineOffset);
            metrics_.cell = bitmapSizeOf(font, input_.fontSize) * bitmapCellFactor;
            metrics_.lineHeight = fontLineHeight(font, bitmap_, input_.fontSize);
        }
        return metrics_;
    }
    FontMetrics metrics_;
};

// A run whose style gives no font, or one that is not ready yet, is laid out with the field's
// font, so its text still takes room.
FontData* LayoutWalk::currentFont(const StringRun* run) const
{
    if (run != nullptr) {
        if (FontData* font = runFont(*run); font != nullptr && font->ready) {
            return font;
        }
    }
    return input_.font;
}

bool LayoutWalk::drawsCharacter(const StringRun* run) const
{
    FontData* font = run == nullptr ? nullptr : runFont(*run);
    if (font == nullptr || !font->ready) {
        // Outside runs (and in runs whose style gives no font) the master draws.
        return !input_.isFollower;
    }
    if (bitmap_) {
        return true;
    }
    // Owners are compared rather than fonts, because two fonts may share one atlas. A glyph from
    // another atlas is still recorded and takes its room, but is not drawn by this field. A null
    // ownFont matches nothing.
    return atlasOwner(font) == atlasOwner(input_.ownFont);
}

// Appending can move the line storage, so a LineRecord reference taken before this call must not
// be used after it.
void LayoutWalk::openLine(float lineHeight)
{
    LineRecord line;
    line.lineHeight = lineHeight;
    // A glyph list the previous layout filled, so that its room is not allocated again.
    if (!spareGlyphs_.empty()) {
        line.glyphs = std::move(spareGlyphs_.back());
        spareGlyphs_.pop_back();
        line.glyphs.clear();
    }
    layout_.lines.push_back(std::move(line));
}

// Searches the given font, then the dynamic set of the field's font name and size. A hit in the
// dynamic set replaces `font` as well as `slot`, so that the caller measures the glyph with the
// font it belongs to. A code below fixedSlotCount that the font lacks is given up at once.
bool LayoutWalk::findGlyph(std::uint32_t code, FontData*& font, const GlyphSlot*& slot, bool& dynamic)
{
    dynamic = false;
    if (code < FontGlyphSet::fixedSlotCount) {
        // The fixed slots of the font's set: no search.
        slot = &metricsOf(*font).glyphs->fixedSlots()[code];
        return slot->present != 0;
    }
    slot = font->glyphs().find(code);
    if (slot != nullptr && slot->present != 0) {
        return true;
    }
    const std::string dynamicName = dynamicFontName(input_.fontName);
    FontData* set = findFont(dynamicName, input_.fontSize);
    if (set == nullptr && input_.addMissingCharacters) {
        std::string missing;
        appendUtf8(missing, code);
        input_.addMissingCharacters(missing);
        // The call may have changed the glyph sets that the kept metrics point into. The set is
        // then looked up again, since the call may not have produced one.
        metrics_ = {};
        set = findFont(dynamicName, input_.fontSize);
    }
    if (set == nullptr) {
        return false;
    }
    slot = set->glyphs().find(code);
    if (slot == nullptr || slot->present == 0) {
        slot = set->glyphs().find(dynamicStandIn);
        if (slot == nullptr || slot->present == 0) {
            return false;
        }
    }
    font = set;
    dynamic = true;
    return true;
}

// Puts one character at the end of the last line. The record goes in before the wrap test, so that
// an overflowing glyph moves down with its word, and the pen advances last, on whichever line the
// glyph ended up.
void LayoutWalk::character(std::uint32_t code, std::int32_t index)
{
    run_ = runs_.runAt(index);
    placeObjects(index, 1);
    FontData* font = currentFont(run_);
    // A newline leaves no glyph record. The new line starts with the height of the font in force
    // here, which an empty line keeps.
    if (code == newline) {
        openLine(fontLineHeight(*font, bitmap_, input_.fontSize));
        previous_ = code;
        first_ = false;
        placeObjects(index + 1, 0);
        return;
    }
    const GlyphSlot* slot = nullptr;
    bool dynamic = false;
    // A character without a glyph takes no room, but it still counts as an index, so runs and
    // anchors after it stay in step.
    if (!findGlyph(code, font, slot, dynamic)) {
        placeObjects(index + 1, 0);
        previous_ = code;
        first_ = false;
        return;
    }
    LineRecord& line = layout_.lines.back();
    const FontMetrics& metrics = metricsOf(*font);
    const float scale = metrics.scale;
    float x = line.penX + metrics.xOffset + scale * slot->bearingX;
    // The right-hand glyph holds the kerning, indexed by the code before it: after 'A' (65) entry
    // 33 is read. Only this quad shifts; the pen does not, so later glyphs keep their places.
    if (!first_ && previous_ >= space && previous_ <= lastAscii) {
        x += scale * static_cast<float>(slot->kerning[previous_ - space]) * kerningStep;
    }
    const float quadWidth = bitmap_ ? metrics.cell : scale * slot->width;
    // The first glyph sets the common height. One glyph of another height is enough to make finish
    // walk over the glyphs of each line.
    if (!anyGlyph_) {
        anyGlyph_ = true;
        glyphHeight_ = metrics.lineHeight;
    } else if (!(metrics.lineHeight == glyphHeight_)) {
        sharedHeight_ = false;
    }
    if (!line.glyphs.empty()) {
        const std::uint32_t before = line.glyphs.back().code;
        // Between two narrow characters only a space (or newline) before allows a break, so the
        // rule is asked only when one of them is wide.
        // The choice is made without a branch on the space, which comes at no pattern the
        // processor could predict.
        const bool narrowPair = before < firstWideOrNoBreakAfter && code < firstWideOrNoBreakAfter;
        bool breaks = (before == newline) | (before == space);
        if (!narrowPair && !breaks) {
            breaks = canBreakBetween(before, code);
        }
        const auto last = static_cast<std::int32_t>(line.glyphs.size()) - 1;
        // The index of the glyph before this one. In "ab cd" the arrival of 'c' sets it to 2, the
        // space, so a later wrap takes "cd" to the next line.
        line.lastBreak = breaks ? last : line.lastBreak;
    }
    // Written field by field where it stays: a record built aside and copied in would be read
    // back in wide moves straight after its narrow writes, which stalls the processor.
    GlyphRecord& record = line.glyphs.emplace_back();
    record.glyph = slot;
    record.code = code;
    record.penBefore = line.penX;
    record.x = x;
    record.y = metrics.baselineOffset + scale * slot->bearingY - scale * slot->topOffset;
    record.quadWidth = quadWidth;
    record.quadHeight = bitmap_ ? metrics.cell : scale * slot->height;
    record.fontLineHeight = metrics.lineHeight;
    record.glyphScale = scale;
    record.freeType = !bitmap_;
    // The dynamic follower draws the glyphs of the dynamic set; in other fields they only hold
    // their room.
    record.drawnHere = dynamic ? input_.isDynamicGlyphFollower : drawsCharacter(run_);
    record.runStyle = run_ != nullptr ? run_->style : nullptr;
    // The quad's right edge counts, not the advance: at width 100 a glyph at 95 that is 8 wide
    // reaches 103 and wraps.
    if (input_.wordWrap && input_.width < x + quadWidth) {
        wrap(line);
    }
    // Fetched again because wrap may have opened a line and moved the storage; `line` and `record`
    // must not be used from here on.
    LineRecord& current = layout_.lines.back();
    const float advance
        = bitmap_ ? TextLayout::glyphAdvance(*font, *slot, scale, bitmap_, input_.fontSize) : slot->advance * scale;
    // Letter spacing follows the last glyph of a line too, so it is part of the line's width.
    current.penX += advance + input_.letterSpacing;
    placeObjects(index + 1, 0);
    previous_ = code;
    first_ = false;
}

// Moves the glyphs after the last break to a new line. If the pen was at 30 before 'c' and 40
// before 'd', they start the new line at 0 and 10, and its pen stands at 10 until the caller
// advances past 'd'. Without a break the line is left alone, and a word wider than the field runs
// over the edge.
void LayoutWalk::wrap(LineRecord& line)
{
    const std::int32_t j = line.lastBreak;
    if (j < 0 || j + 1 >= static_cast<std::int32_t>(line.glyphs.size())) {
        return;
    }
    const float shift = line.glyphs[static_cast<std::size_t>(j) + 1].penBefore;
    const float oldPen = line.penX;
    const float lineHeight = line.glyphs.back().fontLineHeight;
    // Opening the next line may move the lines, `line` among them.
    const auto wrapped = static_cast<std::size_t>(&line - layout_.lines.data());
    openLine(lineHeight);
    LineRecord& before = layout_.lines[wrapped];
    LineRecord& next = layout_.lines.back();
    next.glyphs.assign(before.glyphs.begin() + j + 1, before.glyphs.end());
    before.glyphs.resize(static_cast<std::size_t>(j) + 1);
    // The line now ends where the moved part began, which keeps the width of a space at the break.
    // No break lies among the moved glyphs, so the new line correctly starts with none.
    before.penX = shift;
    before.lastBreak = -1;
    for (GlyphRecord& glyph : next.glyphs) {
        glyph.x -= shift;
        glyph.penBefore -= shift;
    }
    next.penX = oldPen - shift;
}

void LayoutWalk::placeAnchoredObjects(std::int32_t count, std::uint8_t before)
{
    for (InlineObjectEntry& object : *input_.objects) {
        if (object.characterIndex == count && object.before == before) {
            placeObject(object);
        }
    }
}

// The margins and the scaled width move the pen, while `x` shifts only the object. From pen 10
// with margins 2 and 3, width 20 and scale 0.5, the object stands at 12 plus `x` and the pen goes
// to 25. An object neither wraps the line nor raises its height.
void LayoutWalk::placeObject(InlineObjectEntry& object)
{
    LineRecord& line = layout_.lines.back();
    object.lineIndex = static_cast<std::int32_t>(layout_.lines.size()) - 1;
    line.penX += object.marginLeft;
    object.lineX = line.penX + object.x;
    line.penX += object.w * object.scale + object.marginRight;
    line.width = line.penX;
}

// With a positive index and existing lines, the walk continues at the end of the last line. The
// kept lines are not checked against the text, so everything before that index has to be unchanged
// and already laid out.
void LayoutWalk::run(std::int32_t fromChar)
{
    if (fromChar <= 0 || layout_.lines.empty()) {
        for (LineRecord& line : layout_.lines) {
            spareGlyphs_.push_back(std::move(line.glyphs));
        }
        layout_.lines.clear();
        fromChar = 0;
    } else {
        sharedHeight_ = false;
    }
    Utf8Cursor cursor(input_.text);
    std::uint32_t code = 0;
    // Skipped characters are still decoded, to find the byte offset and the code that the next
    // glyph kerns against.
    for (std::int32_t i = 0; i < fromChar && cursor.next(code); ++i) {
        previous_ = code;
        first_ = false;
    }
    const bool noCharacters = cursor.offset() >= input_.text.size();
    if (layout_.lines.empty()) {
        openLine(fontLineHeight(*currentFont(runs_.runAt(fromChar)), bitmap_, input_.fontSize));
    }
    // With no characters left to walk no anchor would be reached, so the objects go one after
    // another at the end of the last line.
    if (noCharacters && input_.objects != nullptr && !input_.objects->empty()) {
        for (InlineObjectEntry& object : *input_.objects) {
            placeObject(object);
        }
    } else {
        std::int32_t index = cursor.characterCount();
        while (cursor.next(code)) {
            character(code, index);
            ++index;
        }
    }
    finish();
    finalPlacement();
}

// Line spacing is added after each line, the last included: two lines of 20 with spacing 5 give a
// text height of 50. The larger width is kept because placeObject may already have set one.
void LayoutWalk::finish()
{
    layout_.textWidth = 0.0f;
    layout_.textHeight = 0.0f;
    for (LineRecord& line : layout_.lines) {
        line.width = std::max(line.width, line.penX);
        if (!sharedHeight_) {
            for (const GlyphRecord& glyph : line.glyphs) {
                line.lineHeight = std::max(line.lineHeight, glyph.fontLineHeight);
            }
        } else if (!line.glyphs.empty()) {
            line.lineHeight = std::max(line.lineHeight, glyphHeight_);
        }
        layout_.textWidth = std::max(layout_.textWidth, line.width);
        layout_.textHeight += line.lineHeight + input_.lineSpacing;
    }
    layout_.height = input_.height > 0.0f ? input_.height : layout_.textHeight;
}

// Heights count upwards from the field's bottom. In a field of 100 with a text height of 40, the
// first line's top is at 100 for top alignment, 70 for centred and 40 otherwise.
void LayoutWalk::finalPlacement()
{
    if (input_.objects == nullptr) {
        return;
    }
    const float height = layout_.height;
    float top = layout_.textHeight;
    if (input_.verticalAlignment == TextAlign::top) {
        top = height;
    } else if (input_.verticalAlignment == TextAlign::centre) {
        top = height - (height - layout_.textHeight) / 2.0f;
    }
    for (std::size_t i = 0; i < layout_.lines.size(); ++i) {
        const LineRecord& line = layout_.lines[i];
        float offset = 0.0f;
        if (input_.alignment == TextAlign::centre) {
            offset = (input_.width - line.width) / 2.0f;
        } else if (input_.alignment == TextAlign::right) {
            offset = input_.width - line.width;
        }
        for (InlineObjectEntry& object : *input_.objects) {
            if (object.lineIndex != static_cast<std::int32_t>(i)) {
                continue;
            }
            object.placedX = object.lineX + offset;
            object.placedY = top - line.lineHeight + object.y;
            // `placedY` is the object's lower edge. In a line of 20, an object 12 high after
            // scaling is raised by 8 for top, by 4 for centre and not at all otherwise.
            const float extent = object.h * object.scale;
            if (object.verticalAlignment == TextAlign::top) {
                object.placedY += line.lineHeight - extent;
            } else if (object.verticalAlignment == TextAlign::centre) {
                object.placedY += (line.lineHeight - extent) / 2.0f;
            }
        }
        top -= line.lineHeight + input_.lineSpacing;
    }
}
} // namespace

bool isWideCharacter(std::uint32_t code)
{
    return std::any_of(wideRanges.begin(), wideRanges.end(),
        [code](const auto& range) { return code >= range.first && code <= range.second; });
}

bool canBreakBetween(std::uint32_t before, std::uint32_t after)
{
    if (before < firstWideOrNoBreakAfter && after < firstWideOrNoBreakAfter) {
        // Neither is wide and `before` allows a break: only a space before breaks.
        return before == space && std::find(noBreakBefore.begin(), noBreakBefore.end(), after) == noBreakBefore.end();
    }
    // The refusals come before the wide test because many of these marks are wide themselves:
    // 0x3002 lies in a wide range, yet no line may start with it. Past them, a wide character on
    // either side allows the break.
    if (std::find(noBreakBefore.begin(), noBreakBefore.end(), after) != noBreakBefore.end()) {
        return false;
    }
    if (std::find(noBreakAfter.begin(), noBreakAfter.end(), before) != noBreakAfter.end()) {
        return false;
    }
    if (isWideCharacter(before)) {
        return true;
    }
    return before == space || isWideCharacter(after);
}

// The font is looked up anew on each call and may not be ready yet, which currentFont and
// drawsCharacter check for themselves.
FontData* runFont(const StringRun& run)
{
    if (run.style == nullptr || run.style->fontName.empty()) {
        return nullptr;
    }
    return findFont(run.style->fontName, run.style->fontSize);
}

float TextLayout::glyphAdvance(
    const FontData& font, const GlyphSlot& glyph, float scale, bool bitmap, std::int32_t bitmapSize)
{
    if (!bitmap) {
        return glyph.advance * scale;
    }
    float factor = glyph.advanceFactor;
    // A negative factor means the glyph has none of its own, and the font's value for its kind of
    // letter is used. At size 20 a factor of 0.5 advances by 20 x 3 x 0.5 = 30.
    if (factor < 0.0f) {
        const std::int32_t code = glyph.code;
        if (code >= 'a' && code <= 'z') {
            factor = font.lowerCaseAdvance;
        } else if (code >= 'A' && code <= 'Z') {
            factor = font.upperCaseAdvance;
        } else {
            factor = font.otherAdvance;
        }
    }
    return bitmapSizeOf(font, bitmapSize) * bitmapCellFactor * factor;
}

// A character missing several times is listed each time. Codes below fixedSlotCount are left out,
// as findGlyph does not look for them in the dynamic set either.
std::string TextLayout::collectMissingCharacters(const LayoutInput& input)
{
    std::string missing;
    if (input.font == nullptr) {
        return missing;
    }
    RunCursor runs(input);
    Utf8Cursor cursor(input.text);
    std::uint32_t code = 0;
    std::int32_t index = 0;
    while (cursor.next(code)) {
        const StringRun* run = runs.runAt(index++);
        FontData* font = run != nullptr && runFont(*run) != nullptr ? runFont(*run) : input.font;
        if (code >= FontGlyphSet::fixedSlotCount && !font->glyphs().isPresent(code)) {
            appendUtf8(missing, code);
        }
    }
    return missing;
}

bool TextLayout::layoutText(const LayoutInput& input, std::int32_t fromChar)
{
    // On refusal the lines and sizes of an earlier layout stay as they were.
    if (input.font == nullptr || !input.font->ready) {
        return false;
    }
    LayoutWalk(*this, input).run(fromChar);
    return true;
}
