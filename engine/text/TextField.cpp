/*
 * Lays out a run of text, turns it into quads and submits them for drawing, redoing each stage
 * when its inputs change. A text change runs through refreshText, which parses markup in rich
 * mode, lays out with layoutText and builds quads with buildGeometry; the next draw uploads what
 * changed, judged by version counters. Glyphs from another font atlas are drawn by follower
 * fields, children that repeat the master's text and copy its layout settings. Live fields sit in
 * one process-wide list, so a language change can release their fonts in a first event and reapply
 * fonts and string-id texts in a second.
 */
#include "engine/text/TextField.h"

#include "engine/core/AnimationTemplated.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Functor.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/StringUtils.h"
#include "engine/display/Layer.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/RenderItem.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/FontSlots.h"
#include "engine/text/Text.h"
#include "engine/text/TextStyle.h"
#include "engine/text/Utf8Cursor.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdlib>

namespace {
constexpr std::int32_t languageWillChangeEvent = GlobalEvent::languageDropTexts;
constexpr std::int32_t languageDidChangeEvent = GlobalEvent::languageReapplyTexts;
constexpr std::int32_t frameUpdateEvent = GlobalEvent::updateEvent;
constexpr std::uint8_t kindUnset = 255;
constexpr std::uint8_t opaqueVertexAlpha = 255;
// The kinds from here to kindDynamic are noted by classifyFontForLanguage before a language change
// and read back by onLanguageChanged, which then resets the field to kindUnset.
constexpr std::uint8_t kindLeaveAlone = 1;
constexpr std::uint8_t kindStyle = 2;
constexpr std::uint8_t kindSlotFont = 3;
constexpr std::uint8_t kindAsian = 4;
constexpr std::uint8_t kindDynamic = 5;
constexpr std::int32_t specDefaultSize = 6;
constexpr std::uint32_t black = 0;
constexpr const char* cyrillicFallbackName = "cyrillic.ttf";

// The list is a function-local static, so it exists as soon as the first field is built, whatever
// the order of static initialisation. It holds plain pointers and owns nothing: resetTextField
// adds a field and the destructor takes it out.
std::vector<TextField*>& liveList()
{
    static std::vector<TextField*> fields;
    return fields;
}

void ensureLanguageListeners()
{
    static bool registered = false;
    if (!registered) {
        registered = true;
        TextField::installLanguageListeners();
    }
}

} // namespace

TextFieldHooks& textFieldHooks()
{
    static TextFieldHooks hooks;
    return hooks;
}

const std::vector<TextField*>& TextField::liveFields()
{
    return liveList();
}

// Removing both listeners before adding them keeps a repeated call from leaving two registrations,
// which would classify and restore the fields twice per language change.
void TextField::installLanguageListeners()
{
    GlobalEvents::removeEventListener(languageWillChangeEvent, Functor(&TextField::onLanguageWillChange));
    GlobalEvents::removeEventListener(languageDidChangeEvent, Functor(&TextField::onLanguageDidChange));
    GlobalEvents::addEventListener(languageWillChangeEvent, Functor(&TextField::onLanguageWillChange));
    GlobalEvents::addEventListener(languageDidChangeEvent, Functor(&TextField::onLanguageDidChange));
}

// The name is tried as a registered style first and as a font second. An empty name leaves the
// field without a font, with the default width and height 0, so layoutText and buildGeometry
// return at once until a font is set.
TextField::TextField(const std::string& name, std::int32_t size, std::int32_t gridRows, std::int32_t gridColumns)
{
    resetTextField();
    if (name.empty()) {
        return;
    }
    if (TextStyleRegistry::instance().hasTextStyle(name)) {
        setStyle(name);
    } else {
        setFont(name, size, gridRows, gridColumns);
    }
    layout_.textHeight = getLineStep();
    height = getLineStep();
    // Marks the layout stale, so the next measurement or draw lays the text out again with the
    // height just assigned.
    layoutDirty_ = true;
}

void TextField::resetTextField()
{
    className = "TextField";
    kindCode = DisplayKind::textField;
    width = defaultWidth;
    height = 0.0f;
    drawing_ = std::make_unique<TextFieldDrawing>();
    drawing_->attach(addRenderItem());
    ensureLanguageListeners();
    liveList().push_back(this);
}

// Links are cut in both directions: the master forgets this field, and the followers lose their
// master pointer, so neither side reaches a deleted field later.
TextField::~TextField()
{
    std::erase(liveList(), this);
    if (master != nullptr) {
        std::erase(master->followers_, this);
        if (master->dynamicFollower_ == this) {
            master->dynamicFollower_ = nullptr;
        }
    }
    for (TextField* follower : followers_) {
        follower->master = nullptr;
    }
    if (dynamicFollower_ != nullptr) {
        dynamicFollower_->master = nullptr;
    }
    // The number tween writes straight into animatedNumber_, a member of this object, so it has to
    // stop before the memory goes away.
    if (numberAnimated_) {
        stopAnimationsOf(this, true);
    }
    releaseFont();
    if (typewriterListening_) {
        GlobalEvents::removeListenersOf(this);
    }
}

std::string TextField::toString() const
{
    return DisplayObject::toString() + ":" + fontName + ":" + text;
}

void TextField::applyData(Data* node)
{
    if (node == nullptr)
        return;
    enableRichText();
    configured = true;
    if (textFieldHooks().applyDefinition)
        textFieldHooks().applyDefinition(*this, *node);
}

// Decides which colour the render state carries. A plain field puts its colour there, so 0xFF8000
// at alpha 0x80 becomes 0xFF800080. Rich, shadowed or vertex-coloured text has its colours in the
// vertices, so the state gets white with the alpha, 0xFFFFFF80, and multiplying by it leaves the
// vertex colours unchanged.
bool TextField::updateRenderItem(RenderItem* item)
{
    const std::uint8_t alphaValue = alphaByteOf();
    // Widened to 64 bits so that a colour and alpha pair is never negative, even for white at full
    // alpha. That keeps -1 free as the cache value meaning that the colours must be written again.
    const std::int64_t packed = (static_cast<std::int64_t>(color) << 8) | alphaValue;
    constexpr std::int32_t whiteShifted = static_cast<std::int32_t>(0xFFFFFF00u);
    std::int32_t stateColor = static_cast<std::int32_t>(static_cast<std::uint32_t>(packed));
    if (richText) {
        // A follower's geometry is built with its master's; it only takes its own (combined,
        // so the master's too) alpha into its render state.
        if (isFollower) {
            if (item != nullptr) {
                item->state.setColor(whiteShifted | alphaValue);
            }
            return drawable_;
        }
        // Rich text takes the field colour in while the geometry is built, so a colour change
        // rebuilds the quads here instead of rewriting a colour stream.
        if (packed != packedColorCache) {
            packedColorCache = packed;
            buildGeometry();
        }
        if (!drawable_) {
            return false;
        }
        stateColor = whiteShifted | alphaValue;
    } else if (shadowOn || vertexColorsOn) {
        if (packed != packedColorCache) {
            refreshColorStream();
        }
        stateColor = whiteShifted | alphaValue;
    }
    if (item != nullptr) {
        item->state.setColor(stateColor);
    }
    return true;
}

void TextField::updateBorderSize()
{
    // Compares with the size recorded by the last buildGeometry, so a call without a size change
    // costs nothing.
    if (width != laidOutWidth || height != laidOutHeight) {
        DisplayObject::updateBorderSize();
        layoutText(0);
        buildGeometry();
    }
}

// ---- Text -------------------------------------------------------------------------------

int TextField::applyTextChange(const std::string& value)
{
    // In rich mode `text` holds the displayed characters with the markup taken out, so a new value
    // has to be compared with the markup source. An equal value returns 0 and leaves both the
    // layout and stringId alone.
    const std::string& shown = richText ? markupText : text;
    if (value == shown) {
        return 0;
    }
    text = value;
    const int result = refreshText();
    // A literal text no longer belongs to a table entry. setTextById therefore stores its id after
    // this has run; stored earlier, the id would be wiped and the field would keep its old text at
    // a language change.
    stringId = -1;
    return result;
}

int TextField::setText(const std::string& value)
{
    return applyTextChange(value);
}

int TextField::assignText(const std::string& value)
{
    return applyTextChange(value);
}

// The id is stored even when the text was equal and nothing was laid out, so the field still
// follows the language. Table ids end at 2999, which fits the 16-bit member.
int TextField::setTextById(std::int32_t id)
{
    const int result = assignText(Text::localizedText(id));
    stringId = static_cast<std::int16_t>(id);
    return result;
}

int TextField::setTextFormat(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const std::string result = formatStringLimitedV(maxFormattedBytes, format, args);
    va_end(args);
    return setText(result);
}

// Rich text is appended to the markup source and parsed again as a whole, since a tag may begin in
// the old part and end in the addition. Plain text skips the parser and is laid out from the
// start.
void TextField::appendText(const std::string& addition)
{
    if (richText) {
        setText(markupText + addition);
        return;
    }
    text = straightenQuotes(text + addition);
    layoutText(0);
    buildGeometry();
    colorRanges.clear();
    refreshColorStream();
}

void TextField::appendTextFormat(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const std::string result = formatStringLimitedV(maxFormattedBytes, format, args);
    va_end(args);
    if (richText) {
        assignText(markupText + result);
        return;
    }
    // Counted before the text grows: the old character count is the position from which layoutText
    // is asked to continue. With "abc" on show the layout starts at character 3, not at byte 3,
    // which matters once the text holds multi-byte characters.
    const std::int32_t before = countUtf8Characters(text);
    text = straightenQuotes(text + result);
    layoutText(before);
    buildGeometry();
    colorRanges.clear();
    refreshColorStream();
}

// The property sdkText has to exist even when the replacement works on the current markup. With
// fromProperty set, the property's text serves as a template that stays unchanged, so repeated
// calls can fill in the same placeholder with new values.
void TextField::replaceInSdkText(const std::string& search, const std::string& replacement, bool fromProperty)
{
    if (!hasProperty("sdkText") || search.empty()) {
        return;
    }
    const std::string source = fromProperty ? getStringProperty("sdkText") : markupText;
    assignText(replaceAll(search, replacement, source));
}

// The shared path after a text change, and its order matters. Markup comes first because it yields
// the characters to lay out and the style runs that followers are made from. Fitting comes before
// the final layout because it changes width and scale. Colour ranges are dropped because their
// glyph positions belong to the old text.
int TextField::refreshText()
{
    text = straightenQuotes(text);
    if (richText) {
        parseMarkup();
        createStyleFollowers();
    }
    if (typewriterOn) {
        revealed = 0.0f;
        delayLeft = typewriterDelay;
    }
    if (fitBoxOn) {
        fitToBox(fitWidth, fitHeight, fitMaxScale);
    }
    layoutText(0);
    buildGeometry();
    colorRanges.clear();
    if (!richText) {
        refreshColorStream();
    } else if (!isFollower) {
        // Followers receive the markup source, not the displayed text, because each parses it for
        // itself. Wrapping and size are copied first, since assignText lays the follower out at
        // once.
        for (TextField* follower : followers_) {
            follower->wordWrap = wordWrap;
            follower->width = width;
            follower->height = height;
            follower->assignText(markupText);
        }
    }
    return 1;
}

// ---- Fonts ------------------------------------------------------------------------------

void TextField::setFont(const std::string& name, std::int32_t size, std::int32_t gridRows, std::int32_t gridColumns)
{
    // The same font and size again is a no-op. Otherwise the old font is released before the
    // lookup, so a name that finds nothing leaves the field with an empty font name, size 0 and
    // nothing drawable.
    if (name == fontName && size == fontSize && font != nullptr) {
        return;
    }
    releaseFont();
    FontData* found = nullptr;
    if (isFreeTypeFontName(name) || isDynamicFontName(name)) {
        if (!name.empty() && size > 0) {
            size = clampFontSize(size, "TextField::setFont");
        }
        found = ::getFont(name, size);
    } else {
        found = getBitmapFont(name, gridRows, gridColumns);
    }
    if (found == nullptr) {
        return;
    }
    fontName = name;
    fontSize = size;
    font = found;
    font->setKeepLoaded();
    font->addUser(this);
    // Lays the text out at once if the font is already drawable. If it is not, onFontReady returns
    // early, and it has to be called again for this font once it is.
    onFontReady(font);
}

void TextField::releaseFont()
{
    fontName.clear();
    fontSize = 0;
    if (font != nullptr) {
        FontData* old = font;
        // The member is cleared before the old font is released, so a detachFontTexture or
        // forgetFont call for that font during the release no longer matches this field.
        font = nullptr;
        old->removeUser(this);
        old->release();
    }
    updateDrawableFlag();
}

bool TextField::fontDrawable() const
{
    if (font == nullptr || !font->ready) {
        return false;
    }
    // Without graphics (headless tools and tests) a ready font counts as drawable.
    const CvTexture* drawn = font->drawnTexture();
    return drawn != nullptr ? drawn->isComplete() : getGraphicsFactory() == nullptr;
}

// A notice about a font the field has since replaced is ignored. For a bitmap font the line height
// is the cell size times a factor, using the font's own size when the field asked for none; other
// fonts bring their own line height.
void TextField::onFontReady(FontData* readyFont)
{
    if (readyFont != font || !fontDrawable()) {
        return;
    }
    lineHeight = font->isBitmapFont()
        ? static_cast<float>(fontSize > 0 ? fontSize : font->size) * TextLayout::bitmapCellFactor
        : font->lineHeight;
    layoutText(0);
    buildGeometry();
    updateDrawableFlag();
}

void TextField::detachFontTexture(FontData* releasedFont)
{
    if (releasedFont == font) {
        drawable_ = false;
    }
}

// For a font that is being deleted: the pointer is dropped without removeUser or release, unlike
// in releaseFont.
void TextField::forgetFont(FontData* deletedFont)
{
    if (deletedFont == font) {
        font = nullptr;
        fontName.clear();
        fontSize = 0;
        drawable_ = false;
    }
}

bool TextField::setStyle(const std::string& name)
{
    TextStyle* style = TextStyleRegistry::instance().findTextStyle(name);
    if (style == nullptr) {
        return false;
    }
    // A style already applied is skipped, which also keeps changes made to the field since then.
    // classifyFontForLanguage sets appliedStyleVersion to -1, so that after a language change this
    // test fails and the style's new font is taken.
    if (style->registrationNumber == appliedStyleNumber && appliedStyleVersion == 0) {
        return true;
    }
    appliedStyleNumber = style->registrationNumber;
    appliedStyleVersion = 0;
    if (!style->fontName.empty() && style->fontSize >= 1) {
        setFont(style->fontName, style->fontSize, followerGridRows, followerGridColumns);
    }
    // Negative colour and alignment values in a style mean "not given" and keep the field's own
    // setting. Line spacing, letter spacing and shadow have no such marker and are replaced each
    // time.
    if (style->color >= 0) {
        storeTextColor(static_cast<std::uint32_t>(style->color));
    }
    if (style->alignment >= 0) {
        alignment = style->alignment;
    }
    if (style->verticalAlignment >= 0) {
        verticalAlignment = style->verticalAlignment;
    }
    lineSpacing = style->lineSpacing;
    letterSpacing = style->letterSpacing;
    if (style->shadowOn) {
        setShadow(style->shadowColor, style->shadowAlpha, style->shadowOffsetX, style->shadowOffsetY);
    } else {
        clearShadow();
    }
    styleName = name;
    return true;
}

// An empty spec keeps a font the field already has and otherwise falls back to the first font
// slot. A bare name is tried as a style before it is taken as a font name. Only a spec in pieces
// can also set alignment, line spacing and a black shadow, which lies one unit to the right or
// left.
void TextField::setFontSpec(const std::string& spec)
{
    enableRichText();
    configured = true;
    const FontStringPieces parsed = parseFontSpec(spec);
    switch (parsed.kind) {
    case FontStringPieces::Kind::empty:
        if (font == nullptr) {
            setFont(FontSlots::instance().getFontSlotName(0), specDefaultSize);
        }
        return;
    case FontStringPieces::Kind::nameOnly:
        if (!setStyle(parsed.font)) {
            setFont(parsed.font, specDefaultSize);
        }
        return;
    case FontStringPieces::Kind::pieces:
        break;
    }
    setFont(parsed.font, parsed.size);
    if (parsed.alignment) {
        alignment = *parsed.alignment;
    }
    if (parsed.lineSpacing) {
        lineSpacing = *parsed.lineSpacing;
    }
    if (parsed.shadowAlpha) {
        setShadow(black, *parsed.shadowAlpha, parsed.shadowRight ? 1.0f : -1.0f, -1.0f);
    }
}

// Lays nothing out itself. The new values differ from those in cache_, so the next measurement or
// draw notices and redoes the layout. A negative vertical value keeps the current one.
void TextField::setAlignment(std::int32_t horizontal, std::int32_t vertical)
{
    alignment = horizontal;
    if (vertical >= 0) {
        verticalAlignment = vertical;
    }
}

void TextField::storeTextColor(std::uint32_t rgb)
{
    color = rgb & 0xFFFFFFu;
    // The base class has a colour member of its own, three separate bytes behind the same name, so
    // both copies are written together. 0xFF8000 is stored there as 255, 128, 0.
    DisplayObject::color
        = { static_cast<std::uint8_t>(color >> 16), static_cast<std::uint8_t>(color >> 8), static_cast<std::uint8_t>(color) };
}

// Each component is cut to its low byte, so 256 counts as 0. The text is recoloured only if the
// packed value differs, which means a call that changes just the alpha rebuilds nothing here.
void TextField::setColorComponents(std::int32_t red, std::int32_t green, std::int32_t blue, float newAlpha)
{
    DisplayObject::setColorComponents(red, green, blue, newAlpha);
    const std::uint32_t rgb = (static_cast<std::uint32_t>(static_cast<std::uint8_t>(red)) << 16)
        | (static_cast<std::uint32_t>(static_cast<std::uint8_t>(green)) << 8)
        | static_cast<std::uint32_t>(static_cast<std::uint8_t>(blue));
    if (rgb != color)
        setTextColor(rgb);
}

void TextField::setTextColor(std::uint32_t rgb)
{
    storeTextColor(rgb);
    // The dynamic glyph follower draws characters of this same text, so it has to take the colour
    // too, or single letters would keep the old one. Style followers are left out.
    if (dynamicFollower_ != nullptr) {
        dynamicFollower_->color = color;
        dynamicFollower_->buildGeometry();
    }
    if (richText) {
        buildGeometry();
    } else {
        refreshColorStream();
    }
}

// ---- Shadow -----------------------------------------------------------------------------

ShadowSettings TextField::shadowSettings() const
{
    return { shadowOn, (std::uint32_t(shadowRed) << 16) | (std::uint32_t(shadowGreen) << 8) | shadowBlue,
        alphaToByte(shadowAlpha), shadowOffsetX, shadowOffsetY };
}

void TextField::setShadow(std::uint32_t shadowColor, float alphaValue, float offsetX, float offsetY)
{
    const auto r = static_cast<std::uint8_t>(shadowColor >> 16);
    const auto g = static_cast<std::uint8_t>(shadowColor >> 8);
    const auto b = static_cast<std::uint8_t>(shadowColor);
    // An equal shadow returns early, with small float differences tolerated, so setting the same
    // shadow each frame does not rebuild the quads.
    if (shadowOn && r == shadowRed && g == shadowGreen && b == shadowBlue
        && std::fabs(alphaValue - shadowAlpha) <= shadowTolerance
        && std::fabs(offsetX - shadowOffsetX) <= shadowTolerance
        && std::fabs(offsetY - shadowOffsetY) <= shadowTolerance) {
        return;
    }
    shadowRed = r;
    shadowGreen = g;
    shadowBlue = b;
    shadowAlpha = alphaValue;
    shadowOffsetX = offsetX;
    shadowOffsetY = offsetY;
    shadowOn = true;
    // Switching the shadow changes the quads as well as their colours, so the geometry is rebuilt
    // before the colour stream is written for it.
    buildGeometry();
    refreshColorStream();
}

void TextField::clearShadow()
{
    if (!shadowOn) {
        return;
    }
    shadowOn = false;
    buildGeometry();
    refreshColorStream();
}

// ---- Size and fitting -------------------------------------------------------------------

void TextField::autoSize()
{
    // Shrinking the field to its text would fight with a fit box, so the box is switched off. The
    // second layout is needed because aligned text is placed relative to the width that has just
    // changed.
    fitBoxOn = false;
    ensureLayout();
    width = layout_.textWidth;
    height = layout_.textHeight;
    layoutText(0);
    buildGeometry();
}

void TextField::setMaxWidth(float value)
{
    if (value != maxWidth) {
        maxWidth = value;
        layoutText(0);
        buildGeometry();
    }
}

// The box is remembered so that refreshText can fit again after later text changes.
void TextField::setFitBox(float boxWidth, float boxHeight, float maxScale)
{
    fitBoxOn = true;
    fitWidth = boxWidth;
    fitHeight = boxHeight;
    fitMaxScale = maxScale;
    fitToBox(boxWidth, boxHeight, maxScale);
}

// Tries scales from maxScale downwards in equal steps until the text fits or the next step would
// fall below minimumFitScale, and returns the last scale laid out. A non-finite value or a scale
// of 0 or less is refused with a log line, and the current scale is returned.
float TextField::fitToBox(float boxWidth, float boxHeight, float maxScale)
{
    if (!std::isfinite(maxScale) || maxScale <= 0.0f || !std::isfinite(boxWidth) || !std::isfinite(boxHeight)) {
        logMessage("TextField::fitToBox - box %g x %g at scale %g refused", static_cast<double>(boxWidth),
            static_cast<double>(boxHeight), static_cast<double>(maxScale));
        return scaleX;
    }
    // The pivot is kept as a fraction of the size because width and height are about to change. A
    // pivot of 100 in a width of 200 is 0.5; if the width ends up at 400, the pivot becomes 200.
    const float pivotFractionX = width > 0.0f ? pivot.x / width : 0.0f;
    const float pivotFractionY = height > 0.0f ? pivot.y / height : 0.0f;
    bool heightTest = false;
    if (boxHeight > 0.0f) {
        height = boxHeight;
        heightTest = wordWrap;
    }
    float m = maxScale;
    const float step = (maxScale - minimumFitScale) / static_cast<float>(fitSteps);
    float applied = m;
    for (;;) {
        // The field's width is in unscaled units, so a smaller scale gives the text more room: a
        // box of 100 at scale 0.5 is laid out 200 wide. Wrapped text can thus break differently at
        // each scale, which is why each try needs a full layout.
        width = boxWidth / m;
        setScale(m, m, 1.0f);
        applied = m;
        layoutText(0);
        m -= step;
        // Ends the search at the smallest scale even if the text is still too large. A maxScale at
        // or below the minimum gives a step of 0 or less and therefore exactly one try.
        if (step <= 0.0f || m < minimumFitScale) {
            break;
        }
        const bool tooWide = layout_.textWidth * applied > boxWidth * (wordWrap ? wrapFitSlack : 1.0f);
        const bool tooHigh = heightTest && layout_.textHeight * applied > boxHeight;
        if (!tooWide && !tooHigh) {
            break;
        }
    }
    // layoutText has overwritten the height, so it is set again here. For wrapped text it is
    // converted to unscaled units: a box height of 60 at scale 0.5 gives 120.
    if (boxHeight > 0.0f) {
        height = wordWrap ? boxHeight / scaleY : boxHeight;
    }
    setPivot(pivotFractionX * width, pivotFractionY * height, pivot.z);
    return applied;
}

// ---- Metrics ----------------------------------------------------------------------------

void TextField::ensureLayout()
{
    // Call this before reading layout_: spacing, alignment and size can be assigned directly, and
    // the difference from cache_ is noticed only here and in enqueueRenderItem.
    if (layoutInputsChanged()) {
        layoutText(0);
        buildGeometry();
    }
}

float TextField::getTextWidth(bool scaled)
{
    ensureLayout();
    return layout_.textWidth * (scaled ? scaleX : 1.0f);
}

float TextField::getTextHeight(bool scaled)
{
    ensureLayout();
    return layout_.textHeight * (scaled ? scaleY : 1.0f);
}

float TextField::getTextTop()
{
    return anchorY();
}

float TextField::getTextBottom()
{
    return anchorY() + getTextHeight(true);
}

// The anchor is the left edge, the centre or the right edge of the text, depending on the
// alignment. Centred text 50 wide with its anchor at 100 starts at 75; right-aligned text with its
// anchor at 200 starts at 150.
float TextField::getTextLeft()
{
    if (alignment == TextAlign::right)
        return rightAlignedAnchorX() - getTextWidth(true);
    if (alignment == TextAlign::centre)
        return centredAnchorX() - getTextWidth(true) / 2.0f;
    return anchorX();
}

float TextField::getTextRight()
{
    if (alignment == TextAlign::right)
        return rightAlignedAnchorX();
    if (alignment == TextAlign::centre)
        return centredAnchorX() + getTextWidth(true) / 2.0f;
    return anchorX() + getTextWidth(true);
}

float TextField::getTextCenterX()
{
    return getTextLeft() + getTextWidth(true) / 2.0f;
}

float TextField::getTextCenterY()
{
    return getTextTop() + getTextHeight(true) / 2.0f;
}

// Counts every line but the last as a full field width. With a width of 200 and three lines, the
// last 50 long, the result is 200 * 2 + 50 = 450.
float TextField::getTextRunLength()
{
    ensureLayout();
    if (layout_.lines.empty()) {
        return layout_.textWidth;
    }
    return width * static_cast<float>(layout_.lines.size() - 1) + layout_.lines.back().width;
}

// An empty text has no glyphs to take a caret position from, so the place follows from the
// alignment instead.
std::pair<float, float> TextField::getCaretPosition()
{
    if (!text.empty()) {
        return { geometry_.caretX, geometry_.caretY };
    }
    switch (alignment) {
    case TextAlign::left:
        return { 0.0f, height - getLineStep() };
    case TextAlign::right:
        return { width, 0.0f };
    case TextAlign::centre:
        return { width / 2.0f, 0.0f };
    default:
        return { 0.0f, 0.0f };
    }
}

// ---- Rich text --------------------------------------------------------------------------

void TextField::clearMarkupObjects()
{
    stringRuns_.clear();
    for (InlineObjectEntry& entry : inlineObjects) {
        if (entry.object != nullptr) {
            destroyChild(entry.object);
        }
    }
    inlineObjects.clear();
}

void TextField::parseMarkup()
{
    clearMarkupObjects();
    markupText = text;
    MarkupContext context;
    context.objectTags = objectTagDelimiters;
    context.stringTags = stringTagDelimiters;
    context.configured = configured;
    context.fieldColor = color;
    context.lineHeight = lineHeight;
    std::vector<DisplayObject*> made;
    // The parser needs image sizes while it works, so sprites are made just to be measured. They
    // are deleted after the parse, and the objects that stay are made from the parsed entries
    // below. A missing hook or a null sprite counts as size 0 by 0.
    context.imageSize = [&made](const std::string& name) {
        DisplayObject* sprite = textFieldHooks().makeInlineImage ? textFieldHooks().makeInlineImage(name) : nullptr;
        made.push_back(sprite);
        return sprite != nullptr ? std::pair { sprite->width, sprite->height } : std::pair { 0.0f, 0.0f };
    };
    MarkupResult result = TextMarkup::parse(markupText, context);
    for (DisplayObject* sprite : made) {
        delete sprite;
    }
    text = std::move(result.displayText);
    stringRuns_ = std::move(result.runs);
    inlineObjects = std::move(result.objects);
    for (InlineObjectEntry& entry : inlineObjects) {
        if (entry.imageName.empty() || !textFieldHooks().makeInlineImage) {
            continue;
        }
        entry.object = textFieldHooks().makeInlineImage(entry.imageName);
        if (entry.object != nullptr) {
            entry.object->setMaskLocked(isMaskLocked());
            entry.object->setWidth(entry.w * entry.scale);
            entry.object->setHeight(entry.h * entry.scale);
            entry.object->setRotation(0.0f, 0.0f, entry.rotation);
            addChild(entry.object);
        }
    }
}

// The new field becomes a child of this one, which then destroys it through destroyChild. Marking
// it as a follower makes layoutInput use the master's font for its metrics, so both break lines
// alike and the glyphs fall into the gaps.
TextField* TextField::makeFollower(const std::string& followerFont, std::int32_t size)
{
    auto* follower = new TextField(followerFont, size, followerGridRows, followerGridColumns);
    follower->richText = true;
    follower->isFollower = true;
    follower->master = this;
    follower->lineSpacing = lineSpacing;
    follower->letterSpacing = letterSpacing;
    follower->alignment = alignment;
    follower->verticalAlignment = verticalAlignment;
    follower->wordWrap = wordWrap;
    follower->width = width;
    follower->height = height;
    addChild(follower);
    return follower;
}

void TextField::createStyleFollowers()
{
    // Followers never make followers of their own, which would otherwise repeat without end, as
    // they parse the same markup.
    if (isFollower || font == nullptr) {
        return;
    }
    for (const StringRun& run : stringRuns_) {
        // A run needs a follower only if its glyphs lie in another atlas than the field's. Fonts
        // that share an atlas source can be drawn together, and runs with the same font share one
        // follower.
        FontData* runFontData = runFont(run);
        if (runFontData == nullptr || runFontData == font
            || (runFontData->atlasSource != nullptr ? runFontData->atlasSource : runFontData)
                == (font->atlasSource != nullptr ? font->atlasSource : font)) {
            continue;
        }
        const bool taken = std::any_of(
            followers_.begin(), followers_.end(), [runFontData](TextField* f) { return f->font == runFontData; });
        if (!taken) {
            followers_.push_back(makeFollower(run.style->fontName, run.style->fontSize));
        }
    }
}

// Made when layoutText finds characters the field's own font lacks. The pointer is kept beside the
// entry in followers_ because this follower needs extra care: it takes the field's colour,
// survives disableRichText and is rebuilt at a language change.
void TextField::ensureDynamicGlyphFollower()
{
    if (dynamicFollower_ != nullptr) {
        return;
    }
    TextField* follower = makeFollower(dynamicFontName(fontName), fontSize);
    follower->isDynamicGlyphFollower = true;
    follower->color = color;
    // A reveal already under way is handed over with its remaining delay, so the extra glyphs do
    // not appear ahead of their neighbours.
    if (typewriterOn) {
        follower->typewriterOn = true;
        follower->charsPerSecond = charsPerSecond;
        follower->typewriterDelay = typewriterDelay;
        follower->delayLeft = delayLeft;
    }
    dynamicFollower_ = follower;
    followers_.push_back(follower);
}

// Runs before each layout and geometry build, so values set directly on a follower are
// overwritten. The colour is copied just for the dynamic glyph follower.
void TextField::copyFromMaster()
{
    if (master == nullptr) {
        return;
    }
    lineSpacing = master->lineSpacing;
    letterSpacing = master->letterSpacing;
    wordWrap = master->wordWrap;
    width = master->width;
    height = master->height;
    alignment = master->alignment;
    verticalAlignment = master->verticalAlignment;
    if (isDynamicGlyphFollower) {
        color = master->color;
    }
}

void TextField::releaseFollowers()
{
    // The list is emptied and the master pointers are cleared before destruction, so a follower's
    // destructor does not erase itself from the list being walked.
    std::vector<TextField*> all = followers_;
    followers_.clear();
    dynamicFollower_ = nullptr;
    for (TextField* follower : all) {
        follower->master = nullptr;
        destroyChild(follower);
    }
}

// The current text is taken as markup source. Followers get their text last, once the field's own
// layout stands.
void TextField::enableRichText()
{
    if (richText) {
        return;
    }
    richText = true;
    parseMarkup();
    createStyleFollowers();
    layoutText(0);
    buildGeometry();
    colorRanges.clear();
    for (TextField* follower : followers_) {
        follower->assignText(markupText);
    }
}

// The style followers go, but the dynamic glyph follower stays, since plain text can need missing
// characters too. The text remains as displayed, and the markup is lost because markupText is
// overwritten with it.
void TextField::disableRichText()
{
    if (!richText) {
        return;
    }
    richText = false;
    TextField* dynamicFollower = dynamicFollower_;
    std::vector<TextField*> others;
    for (TextField* follower : followers_) {
        if (follower != dynamicFollower) {
            others.push_back(follower);
        }
    }
    followers_.clear();
    if (dynamicFollower != nullptr) {
        followers_.push_back(dynamicFollower);
        dynamicFollower->disableRichText();
    }
    for (TextField* follower : others) {
        follower->master = nullptr;
        destroyChild(follower);
    }
    clearMarkupObjects();
    markupText = text;
    layoutText(0);
    buildGeometry();
    colorRanges.clear();
    refreshColorStream();
}

void TextField::setObjectTagDelimiters(const std::string& open, const std::string& close)
{
    objectTagDelimiters.set(open, close);
}

void TextField::setStringTagDelimiters(const std::string& open, const std::string& close)
{
    stringTagDelimiters.set(open, close);
}

DisplayObject* TextField::getInlineObject(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < inlineObjects.size()
        ? inlineObjects[static_cast<std::size_t>(index)].object
        : nullptr;
}

DisplayObject* TextField::getLastInlineObject() const
{
    return inlineObjects.empty() ? nullptr : inlineObjects.back().object;
}

const InlineObjectEntry* TextField::getInlineObjectEntry(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < inlineObjects.size()
        ? &inlineObjects[static_cast<std::size_t>(index)]
        : nullptr;
}

TextStyle* registerTextStyleFromField(const std::string& name, const TextField& field)
{
    // A font outside the font slots gives null, since a style's font name is looked up again by
    // slot after a language change.
    if (FontSlots::instance().getFontSlotIndex(field.fontName) < 0) {
        return nullptr;
    }
    const std::uint32_t shadow
        = (std::uint32_t(field.shadowRed) << 16) | (std::uint32_t(field.shadowGreen) << 8) | field.shadowBlue;
    return &TextStyleRegistry::instance().registerTextStyle(name, field.fontName, field.fontSize,
        static_cast<std::int32_t>(field.color), field.alignment, field.shadowOn, shadow, field.lineSpacing,
        field.letterSpacing, field.shadowAlpha, field.shadowOffsetX, field.shadowOffsetY);
}

bool TextField::colorizeText(const std::string& substring, std::uint32_t rgb, int skip, int last)
{
    if (substring.empty()) {
        return false;
    }
    if (richText) {
        // The style name is derived from font, size and colour, so colouring more words alike
        // reuses one registered style instead of adding one per call.
        const std::string key = formatString("dynStrCol_%s_%d_0x%x", fontName.c_str(), fontSize, rgb);
        std::uint32_t hash = 0;
        murmurHash3(key.data(), key.size(), 1, &hash);
        const std::string name = "dsc" + std::to_string(static_cast<std::int32_t>(hash));
        TextStyle* style = TextStyleRegistry::instance().findTextStyle(name);
        if (style == nullptr) {
            style = registerTextStyleFromField(name, *this);
        }
        if (style == nullptr) {
            return false;
        }
        style->color = static_cast<std::int32_t>(rgb & 0xFFFFFFu);
        // Only the shown text is wrapped: markers, style names (earlier colours included) and
        // object tags stay as they are.
        MarkupContext context;
        context.objectTags = objectTagDelimiters;
        context.stringTags = stringTagDelimiters;
        const std::optional<std::string> wrapped = TextMarkup::wrapOccurrences(markupText, context, substring, name);
        if (!wrapped) {
            return false;
        }
        assignText(*wrapped);
        return true;
    }
    enableVertexColors();
    bool any = false;
    int occurrence = 0;
    for (std::size_t at = text.find(substring); at != std::string::npos;
         at = text.find(substring, at + substring.size()), ++occurrence) {
        // Plain text counts occurrences from 0, and a negative `last` means no upper limit. In "a
        // b a c a" with search "a", skip 1 and last 1, only the middle "a" is coloured.
        if (occurrence >= skip) {
            setCharRangeColor(
                countUtf8Characters(std::string_view(text).substr(0, at)), countUtf8Characters(substring), rgb, 1.0f);
            any = true;
        }
        if (last >= 0 && occurrence >= last) {
            break;
        }
    }
    return any;
}

// ---- Typewriter and numbers -------------------------------------------------------------

void TextField::registerTypewriterListener()
{
    if (!typewriterListening_) {
        typewriterListening_ = true;
        GlobalEvents::addEventListener(frameUpdateEvent, Functor(this, &TextField::onFrameUpdate));
    }
}

void TextField::onFrameUpdate(Event* /*event*/)
{
    advanceTypewriter(frameTime());
}

void TextField::startTypewriter(std::int32_t charsPerSecondValue, float delaySeconds)
{
    registerTypewriterListener();
    typewriterOn = true;
    charsPerSecond = charsPerSecondValue;
    typewriterDelay = delaySeconds;
    delayLeft = delaySeconds;
    for (TextField* follower : followers_) {
        follower->startTypewriter(charsPerSecondValue, delaySeconds);
    }
}

void TextField::completeTypewriter()
{
    if (typewriterOn) {
        revealed = static_cast<float>(geometry_.visibleCharCount);
        delayLeft = 0.0f;
        updateDrawRange();
    }
    for (TextField* follower : followers_) {
        follower->completeTypewriter();
    }
}

bool TextField::isTypewriterDone() const
{
    return !typewriterOn || revealed == static_cast<float>(geometry_.visibleCharCount);
}

// Moves the reveal on by frame time times speed: 0.1 seconds at 30 characters per second adds 3.
// The fraction is kept between frames, so slow speeds still advance. The delay runs out first, and
// the frame that ends it reveals nothing yet.
void TextField::advanceTypewriter(float frameSeconds)
{
    if (!typewriterOn) {
        return;
    }
    const auto visible = static_cast<float>(geometry_.visibleCharCount);
    if (revealed < visible) {
        if (delayLeft > 0.0f) {
            delayLeft -= frameSeconds;
            revealed = 0.0f;
        } else {
            // The clamp makes `revealed` end on exactly the visible count, and the equality test
            // in isTypewriterDone relies on that.
            revealed = std::min(visible, revealed + frameSeconds * static_cast<float>(charsPerSecond));
        }
    }
    updateDrawRange();
}

// The two properties are bound to members once and then reset for each run. The tween changes the
// member behind animNum, and both of its events call showAnimatedNumber, so the final value is
// shown as well. Non-zero flags show the start value immediately, without waiting for the first
// update.
void TextField::animateNumber(
    int easing, const std::string& format, int flags, float from, float to, float durationSeconds, float delaySeconds)
{
    if (!hasProperty("animNum")) {
        bindFloatProperty("animNum", &animatedNumber_, from);
    }
    if (!hasProperty("animFormat")) {
        bindStringProperty("animFormat", &animatedFormat_, format);
    }
    setFloatProperty("animNum", from);
    setStringProperty("animFormat", format);
    if (flags != 0) {
        showAnimatedNumber();
    }
    numberAnimated_ = true;
    auto tween = std::make_unique<AnimationTemplated<float>>(this, &animatedNumber_);
    Animation* started = defaultAnimator().start(std::move(tween), easing, flags, durationSeconds, to, delaySeconds);
    if (started != nullptr) {
        started->addEventListener(Animation::ANIMATION_UPDATE, Functor(this, &TextField::onNumberAnimation));
        started->addEventListener(Animation::ANIMATION_COMPLETE, Functor(this, &TextField::onNumberAnimation));
    }
}

void TextField::animateNumberFromText(
    int easing, const std::string& format, int flags, float to, float durationSeconds, float delaySeconds)
{
    // Reads the leading number of the shown text: "12 coins" starts at 12 and "coins" at 0. Text
    // that reads as infinity or not-a-number also starts at 0.
    const float from = std::strtof(text.c_str(), nullptr);
    animateNumber(easing, format, flags, std::isfinite(from) ? from : 0.0f, to, durationSeconds, delaySeconds);
}

void TextField::onNumberAnimation(Event* /*event*/)
{
    showAnimatedNumber();
}

void TextField::showAnimatedNumber()
{
    const float value = getFloatProperty("animNum");
    const std::string format = getStringProperty("animFormat");
    const std::string shown = formatFloat(format.empty() ? "%f" : format.c_str(), value);
    if (shown.empty()) {
        logMessage("TextField::showAnimatedNumber - format \"%s\" refused", format.c_str());
    }
    assignText(shown);
}

// ---- Character colours ------------------------------------------------------------------

std::uint8_t TextField::alphaByteOf() const
{
    // The combined byte: the field's alpha times its parents', so text fades with them.
    return combinedAlphaByte;
}

void TextField::refreshColorStream()
{
    if (richText || !(shadowOn || vertexColorsOn)) {
        return;
    }
    // The render state carries the field's alpha byte and multiplies every vertex colour by
    // it, so the text vertices stay opaque: with the byte in both, the text would fade twice
    // as fast as a plain field or its own shadow. An alpha change still rewrites the stream
    // once, as the cache holds the byte.
    geometry_.writeVertexColors(color, opaqueVertexAlpha, shadowSettings(), colorRanges);
    packedColorCache = (static_cast<std::int64_t>(color) << 8) | alphaByteOf();
}

// Has no effect in rich mode, where colours come from the markup. On the first call it empties
// colorRanges, so setCharRangeColor has to call it before it adds a range.
void TextField::enableVertexColors()
{
    if (dynamicFollower_ != nullptr) {
        dynamicFollower_->enableVertexColors();
    }
    if (vertexColorsOn || richText) {
        return;
    }
    vertexColorsOn = true;
    colorRanges.clear();
    buildGeometry();
    refreshColorStream();
}

void TextField::disableVertexColors()
{
    if (dynamicFollower_ != nullptr) {
        dynamicFollower_->disableVertexColors();
    }
    if (!vertexColorsOn) {
        return;
    }
    vertexColorsOn = false;
    colorRanges.clear();
    buildGeometry();
}

// Colour ranges count quads, not characters, so characters that draw nothing are left out. If one
// of the first three characters has no quad, character 3 is glyph 2.
std::int32_t TextField::glyphIndexOf(std::int32_t character) const
{
    Utf8Cursor cursor(text);
    std::uint32_t code = 0;
    std::int32_t glyphs = 0;
    for (std::int32_t i = 0; i < character && cursor.next(code); ++i) {
        glyphs += hasQuad(code) ? 1 : 0;
    }
    return glyphs;
}

void TextField::setCharRangeColor(std::int32_t firstChar, std::int32_t charCount, std::uint32_t rgb, float rangeAlpha)
{
    if (richText) {
        return;
    }
    enableVertexColors();
    const std::int32_t characters = countUtf8Characters(text);
    if (firstChar < 0 || firstChar >= characters || charCount <= 0) {
        return;
    }
    // A range past the end is shortened: 5 characters from position 8 in a text of 10 become 2.
    const std::int32_t end = std::min(characters, firstChar + charCount);
    const std::int32_t firstGlyph = glyphIndexOf(firstChar);
    const std::int32_t glyphCount = glyphIndexOf(end) - firstGlyph;
    // Both fields of a range are 16 bits wide, so a start beyond 65535 is dropped and the count is
    // cut to end there.
    constexpr std::int32_t maxField = 0xFFFF;
    if (firstGlyph > maxField || glyphCount <= 0) {
        return;
    }
    ColorRange range;
    range.firstGlyph = static_cast<std::uint16_t>(firstGlyph);
    range.glyphCount = static_cast<std::uint16_t>(std::min(glyphCount, maxField - firstGlyph));
    const auto alphaBits = static_cast<std::uint32_t>(static_cast<std::int32_t>(rangeAlpha * 255.0f)) & 0xFFu;
    // Packed as red, green, blue, alpha from the top byte down: 0xFF8000 at 0.5 becomes
    // 0xFF80007F, as 127.5 is cut to 127.
    range.color = ((rgb & 0xFFFFFFu) << 8) | alphaBits;
    colorRanges.push_back(range);
    if (dynamicFollower_ != nullptr) {
        dynamicFollower_->colorRanges.push_back(range);
        dynamicFollower_->refreshColorStream();
    }
    refreshColorStream();
}

void TextField::setLineColor(std::int32_t line, std::uint32_t rgb)
{
    if (richText || line < 0) {
        return;
    }
    std::vector<std::int32_t> breaks;
    Utf8Cursor cursor(text);
    std::uint32_t code = 0;
    for (std::int32_t index = 0; cursor.next(code); ++index) {
        if (code == '\n') {
            breaks.push_back(index);
        }
    }
    const std::int32_t characters = cursor.characterCount();
    if (breaks.empty()) {
        if (line == 0 && layout_.lines.size() == 1) {
            setCharRangeColor(0, characters, rgb, 1.0f);
        }
        return;
    }
    if (static_cast<std::size_t>(line) > breaks.size()) {
        return;
    }
    const std::int32_t start = line == 0 ? 0 : breaks[static_cast<std::size_t>(line) - 1];
    const std::int32_t end
        = static_cast<std::size_t>(line) < breaks.size() ? breaks[static_cast<std::size_t>(line)] : characters;
    setCharRangeColor(start, end - start, rgb, 1.0f);
}

// ---- Language ---------------------------------------------------------------------------

void TextField::classifyFontForLanguage()
{
    // First half of a language change: notes how the field got its font, then lets the font go so
    // that it can be unloaded. The dynamic glyph follower is dropped because it belongs to the old
    // font; layoutText makes a new one if it is needed.
    if (isDynamicGlyphFollower) {
        return;
    }
    if (dynamicFollower_ != nullptr) {
        TextField* follower = dynamicFollower_;
        std::erase(followers_, follower);
        dynamicFollower_ = nullptr;
        follower->releaseFont();
        follower->master = nullptr;
        destroyChild(follower);
    }
    languageFontKind = 0;
    languageFontSlot = 0;
    const std::string name = fontName;
    // Bitmap fonts do not depend on the language, so these fields keep their font and
    // onLanguageChanged leaves their text alone as well.
    if (!isFreeTypeFontName(name)) {
        languageFontKind = kindLeaveAlone;
        return;
    }
    FontSlots& slots = FontSlots::instance();
    int slot = slots.getFontSlotIndex(name);
    // A style outranks the font name, since setStyle will bring the style's new font. A dynamic
    // font is traced to the slot of its base font, because its own name is not in the slots.
    if (!styleName.empty()) {
        languageFontKind = kindStyle;
    } else if (slot >= 0) {
        languageFontKind = kindSlotFont;
    } else if (name == FontFace::asianFileName) {
        languageFontKind = kindAsian;
    } else if (isDynamicFontName(name)) {
        languageFontKind = kindDynamic;
        slot = slots.getFontSlotIndex(baseFontName(name));
    }
    languageFontSlot = static_cast<std::uint8_t>(std::max(slot, 0));
    languageFontSize = static_cast<std::int16_t>(fontSize);
    appliedStyleVersion = -1;
    releaseFont();
}

// Second half of the change: finds the font again from the notes and fetches the text by its id. A
// field with a literal text gets the new font but keeps its words.
void TextField::onLanguageChanged()
{
    if (isDynamicGlyphFollower) {
        return;
    }
    if (languageFontKind != kindLeaveAlone) {
        if (stringId >= 0) {
            const std::int16_t id = stringId;
            // Blanking the text first keeps setFont from laying out the old language's words in
            // the new font, and makes sure that setTextById sees a change. The id is put back
            // because assignText resets it to -1.
            assignText("");
            stringId = id;
        }
        const std::string& slotFont = FontSlots::instance().getFontSlotName(languageFontSlot);
        if (!styleName.empty()) {
            setStyle(styleName);
        } else if (languageFontKind == kindDynamic) {
            setFont(dynamicFontName(slotFont), languageFontSize);
        } else if (languageFontKind == kindAsian) {
            setFont(FontFace::asianFileName, languageFontSize);
        } else if (languageFontKind == kindSlotFont) {
            setFont(slotFont, languageFontSize);
        }
        if (stringId >= 0) {
            const std::int16_t id = stringId;
            setTextById(id);
        }
    }
    languageFontSize = -1;
    languageFontKind = kindUnset;
    languageFontSlot = 0;
}

void TextField::onLanguageWillChange(Event* /*event*/)
{
    for (auto& [name, style] : TextStyleRegistry::instance().styles()) {
        // The names belong to the outgoing language. While they are empty, setStyle sets no font.
        style->fontName.clear();
    }
    const std::vector<TextField*> fields = liveList();
    for (TextField* field : fields) {
        field->classifyFontForLanguage();
    }
    unloadFonts(true);
}

void TextField::onLanguageDidChange(Event* /*event*/)
{
    FontSlots& slots = FontSlots::instance();
    // Styles get their new font names before any field is visited, because onLanguageChanged
    // applies them through setStyle.
    for (auto& [name, style] : TextStyleRegistry::instance().styles()) {
        if (style->fontSlot >= 0) {
            style->fontName = slots.getFontSlotName(style->fontSlot);
        }
    }
    prepareStyleFonts(FontFace::asianFileName, cyrillicFallbackName);
    // A copy is walked because fields can create followers while their text is set, and these join
    // the live list.
    const std::vector<TextField*> fields = liveList();
    for (TextField* field : fields) {
        field->onLanguageChanged();
    }
}

// ---- Layout and geometry ----------------------------------------------------------------

LayoutInput TextField::layoutInput()
{
    LayoutInput input;
    input.text = text;
    // A follower measures with the master's font and size and keeps its own font as ownFont, so
    // that its glyphs land where the master left room for them.
    const TextField* metrics = isFollower && master != nullptr ? master : this;
    input.font = metrics->font;
    input.fontName = metrics->fontName;
    input.fontSize = metrics->fontSize;
    input.ownFont = font;
    input.isFollower = isFollower;
    input.isDynamicGlyphFollower = isDynamicGlyphFollower;
    input.width = width;
    input.height = height;
    input.wordWrap = wordWrap;
    input.letterSpacing = letterSpacing;
    input.lineSpacing = lineSpacing;
    input.alignment = alignment;
    input.verticalAlignment = verticalAlignment;
    input.runs = &stringRuns_;
    input.objects = &inlineObjects;
    if (!isFollower) {
        input.addMissingCharacters
            = [this](const std::string& missing) { addDynamicGlyphs(dynamicFontName(fontName), fontSize, missing); };
    }
    return input;
}

// Brings the dynamic glyph follower up to date, then lays out this field and records the inputs
// used. Without a ready font it returns early and layoutDirty_ stays set. It does not touch the
// quads, so callers follow it with buildGeometry.
void TextField::layoutText(std::int32_t fromChar)
{
    if (font == nullptr || !font->ready) {
        return;
    }
    if (!isFollower && isFreeTypeFontName(fontName)) {
        // Missing characters are looked for before the real layout, so their glyphs and the
        // follower that draws them exist by the time positions are computed.
        LayoutInput probe = layoutInput();
        const std::string missing = TextLayout::collectMissingCharacters(probe);
        if (!missing.empty()) {
            addDynamicGlyphs(dynamicFontName(fontName), fontSize, missing);
            ensureDynamicGlyphFollower();
        }
    }
    if (dynamicFollower_ != nullptr) {
        dynamicFollower_->setText(richText ? markupText : text);
    }
    copyFromMaster();
    if (isFollower && (master == nullptr || master->font == nullptr)) {
        return;
    }
    LayoutInput input = layoutInput();
    if (!layout_.layoutText(input, fromChar)) {
        return;
    }
    // The layout may change the height, so it is taken over before cache_ is filled. In the other
    // order layoutInputsChanged would report a change on each draw.
    height = layout_.height;
    cache_ = { letterSpacing, lineSpacing, alignment, verticalAlignment, width, height };
    layoutDirty_ = false;
    for (InlineObjectEntry& entry : inlineObjects) {
        if (entry.object != nullptr) {
            entry.object->setPosition2D(entry.placedX, entry.placedY);
        }
    }
}

void TextField::buildGeometry()
{
    if (font == nullptr || !font->ready) {
        return;
    }
    copyFromMaster();
    GeometrySettings settings;
    settings.width = width;
    settings.height = height;
    settings.lineSpacing = lineSpacing;
    settings.alignment = alignment;
    settings.verticalAlignment = verticalAlignment;
    settings.richText = richText;
    settings.shadow = shadowSettings();
    settings.fieldColor = color;
    geometry_.build(layout_.lines, layout_.textHeight, settings);
    // The colour stream follows the new quads on the next draw.
    packedColorCache = -1;
    ++geometryVersion_;
    laidOutWidth = width;
    laidOutHeight = height;
    updateDrawRange();
}

// Limits drawing to the quads revealed so far. The version goes up so the next draw uploads the
// new range. An inline object appears with its character: with `revealed` at 3.7 the whole part 3
// counts, so one at index 3 shows and one at index 4 waits.
void TextField::updateDrawRange()
{
    drawRange_ = geometry_.updateDrawRange(
        layout_.lines, richText, shadowOn, typewriterOn, revealed, textFieldHooks().sharedQuadCapacity);
    hasQuadsToDraw = drawRange_.quads > 0;
    ++geometryVersion_;
    updateDrawableFlag();
    const auto reveal = static_cast<std::int32_t>(revealed);
    for (InlineObjectEntry& entry : inlineObjects) {
        if (entry.object != nullptr) {
            entry.object->setRenderEnabled(!typewriterOn || reveal >= entry.characterIndex ? 1 : 0);
        }
    }
}

// Call this after a change to the font, the quads or the size; it keeps drawable_ and the display
// tree's flag in step.
void TextField::updateDrawableFlag()
{
    drawable_ = fontDrawable() && hasQuadsToDraw && width > 0.0f && layout_.textWidth > 0.0f && height > 0.0f;
    // The display tree draws only objects that carry the flag.
    if (drawable_)
        flags |= ObjectFlag::drawable;
    else
        flags &= ~ObjectFlag::drawable;
}

// ---- Drawing ----------------------------------------------------------------------------

bool TextField::layoutInputsChanged() const
{
    return layoutDirty_ || cache_.letterSpacing != letterSpacing || cache_.lineSpacing != lineSpacing
        || cache_.alignment != alignment || cache_.verticalAlignment != verticalAlignment || cache_.width != width
        || cache_.height != height;
}

// Uploads as little as it can: after a change of quads or draw range everything goes up, while a
// changed colour stream alone goes through uploadColors.
void TextField::syncDrawing()
{
    // An atlas holds coverage only; a bitmap font's picture carries its own colours.
    drawing_->setTexture(font != nullptr ? font->drawnTexture() : nullptr, font == nullptr || !font->isBitmapFont());
    const bool withColors = richText || shadowOn || vertexColorsOn;
    if (uploadedVersion_ != geometryVersion_) {
        CvIndexBuffer* shared
            = textFieldHooks().sharedQuadIndexBuffer ? textFieldHooks().sharedQuadIndexBuffer() : nullptr;
        drawing_->upload(geometry_, drawRange_, withColors, shared);
        uploadedVersion_ = geometryVersion_;
        uploadedColorWrites_ = geometry_.colorWrites;
    } else if (withColors && uploadedColorWrites_ != geometry_.colorWrites) {
        drawing_->uploadColors(geometry_);
        uploadedColorWrites_ = geometry_.colorWrites;
    }
}

// The last chance to catch directly assigned layout values. The order is fixed: layout and quads,
// then colours for those quads, then the upload, and the submit only if triangles are left to
// draw.
void TextField::enqueueRenderItem(RenderItem* item)
{
    if (item == nullptr || font == nullptr || !font->ready)
        return;
    if (layoutInputsChanged()) {
        layoutText(0);
        buildGeometry();
    }
    if (!richText && (shadowOn || vertexColorsOn) && packedColorCache < 0)
        refreshColorStream();
    syncDrawing();
    if (drawable_ && drawing_->drawnTriangles() > 0)
        item->submit(-1, layer);
}

void TextField::releaseGraphicsResources()
{
    DisplayObject::releaseGraphicsResources();
    drawing_->releaseGpu();
    // Version 0 differs from the counter of any geometry built so far, so the next draw uploads
    // everything again from the copy held in geometry_.
    uploadedVersion_ = 0;
}

void TextField::restoreGeometryBuffers()
{
    uploadedVersion_ = 0;
}
