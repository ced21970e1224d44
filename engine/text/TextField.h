// TextField: the display object that shows a plain or rich text in a font - its text, font
// and style, markup, layout, glyph quads, shadow, fit box, typewriter reveal, character
// colours, followers for other fonts and the re-application after a language change.
#pragma once

#include "engine/core/Log.h"
#include "engine/display/DisplayObject.h"
#include "engine/text/FontData.h"
#include "engine/text/FontFace.h"
#include "engine/text/TextFieldDrawing.h"
#include "engine/text/TextGeometry.h"
#include "engine/text/TextLayout.h"
#include "engine/text/TextMarkup.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CvIndexBuffer;
class Data;
class TextField;
class RenderQueue;
struct TextStyle;
struct WriteCursor;

namespace DisplayKind {
inline constexpr std::int32_t textField = 3;
} // namespace DisplayKind

// What the fields need from above: the sprite of an inline image (null: none) and the size of
// the shared quad index buffer, and the buffer itself (null or unset: each field draws from
// indices of its own).
struct TextFieldHooks {
    std::function<DisplayObject*(const std::string& imageName)> makeInlineImage;
    // Reads the keys of a "textfield" definition node into the field (the UI toolkit's
    // value rules); unset: definitions change nothing but the rich-text switch.
    std::function<void(TextField& field, Data& node)> applyDefinition;
    std::int32_t sharedQuadCapacity = TextGeometry::sharedQuadCount;
    std::function<CvIndexBuffer*()> sharedQuadIndexBuffer;
};
TextFieldHooks& textFieldHooks();

class TextField : public DisplayObject, public FontUser {
public:
    static constexpr float defaultWidth = 100.0f;
    static constexpr std::size_t maxFormattedBytes = 2047;
    static constexpr std::int32_t defaultCharsPerSecond = 60;
    static constexpr float minimumFitScale = 0.2f;
    static constexpr int fitSteps = 12;
    static constexpr float wrapFitSlack = 1.1f;
    static constexpr float shadowTolerance = 0.01f;
    static constexpr std::int32_t followerGridRows = 8;
    static constexpr std::int32_t followerGridColumns = 9;

    // An empty name leaves the field fontless; a registered style name applies the style;
    // any other name is a font.
    explicit TextField(const std::string& name = "", std::int32_t size = 0,
        std::int32_t gridRows = FontData::defaultGridRows, std::int32_t gridColumns = FontData::defaultGridColumns);
    ~TextField() override;
    TextField(const TextField&) = delete;
    TextField& operator=(const TextField&) = delete;

    std::string toString() const override;
    // A definition node: rich text on, the field marked configured, then the keys through
    // the hook of the UI toolkit.
    void applyData(Data* node) override;
    // Brings colours up to date before a draw (rewriting vertex colours only when colour or
    // alpha changed); false when the field is not to be drawn.
    bool updateRenderItem(RenderItem* item) override;
    // Lays out again when the size changed since the last geometry build.
    void updateBorderSize() override;
    // Lays out and builds again when the layout inputs changed, brings the streams and the
    // index range up to date and hands the item to its queue while there is something to draw.
    void enqueueRenderItem(RenderItem* item) override;
    // Gives the GPU index buffer up; the next draw makes it again from the kept quads.
    void releaseGraphicsResources() override;
    void restoreGeometryBuffers() override;
    // Whether the text block, as placed by the alignment and transformed by the world matrix
    // and the layer camera, lies beyond the far plane or misses the screen.
    bool isOutsideView() override;
    // Batched drawing: the field's vertices go into the batch being written, its quad indices
    // after them (through drawCustom).
    using DisplayObject::drawRenderItem;
    void drawRenderItem(RenderItem* item, RenderQueue* queue, std::int32_t& vertices, std::int32_t& triangles) override;
    // Appends the indices of the quads drawn to the batch being written, from the batch's
    // base vertex, whole quads only and only while the batch has room; nothing outside a
    // batch.
    void drawCustom(RenderItem* item) override;
    // The same into a given cursor, addressing only the first `writtenVertices` vertices of
    // the batch; returns the triangles written.
    std::int32_t appendQuadIndices(WriteCursor& cursor, bool flipped, std::int32_t writtenVertices) const;
    const TextFieldDrawing& drawing() const { return *drawing_; }
    TextFieldDrawing& drawing() { return *drawing_; }

    // ---- Text ----
    // 0 without effect when the text equals the shown one.
    virtual int setText(const std::string& value);
    virtual int assignText(const std::string& value);
    virtual int setTextById(std::int32_t id);
    virtual int setTextFormat(const char* format, ...) KM_PRINTF_FORMAT(2, 3);
    void appendText(const std::string& addition);
    void appendTextFormat(const char* format, ...) KM_PRINTF_FORMAT(2, 3);
    const std::string& getText() const { return text; }
    // The text as set, markup included (rich text only; the shown text is getText).
    const std::string& getMarkupText() const { return markupText; }
    virtual void replaceInSdkText(const std::string& search, const std::string& replacement, bool fromProperty);
    int refreshText();

    // ---- Fonts and styles ----
    void setFont(const std::string& name, std::int32_t size, std::int32_t gridRows = FontData::defaultGridRows,
        std::int32_t gridColumns = FontData::defaultGridColumns);
    void releaseFont();
    void onFontReady(FontData* readyFont) override;
    void detachFontTexture(FontData* releasedFont) override;
    void forgetFont(FontData* deletedFont) override;
    FontData* getFont() const { return font; }
    bool setStyle(const std::string& name);
    virtual void setFontSpec(const std::string& spec);
    void setAlignment(std::int32_t horizontal, std::int32_t vertical);
    void setLineSpacing(float value) { lineSpacing = value; }
    void setLetterSpacing(float value) { letterSpacing = value; }
    void setWordWrap(bool on) { wordWrap = on; }
    void setTextColor(std::uint32_t rgb);
    // The display object's colour is the text's: setting it colours the text too.
    void setColorComponents(std::int32_t red, std::int32_t green, std::int32_t blue, float newAlpha) override;
    float getLineStep() const { return lineSpacing + lineHeight; }
    float getLineHeight() const { return getLineStep(); }

    // ---- Shadow ----
    void setShadow(std::uint32_t color, float shadowAlpha, float offsetX, float offsetY);
    void clearShadow();

    // ---- Size and fitting ----
    virtual void autoSize();
    virtual void setMaxWidth(float value);
    virtual void setFitBox(float boxWidth, float boxHeight, float maxScale);
    virtual void fitToCurrentSize() { setFitBox(width, height, 1.0f); }
    virtual void fitOnceToCurrentSize() { fitToBox(width, height, 1.0f); }
    // The scale applied; the current scale when the maximum scale is refused.
    virtual float fitToBox(float boxWidth, float boxHeight, float maxScale);

    // ---- Metrics ----
    virtual float getTextWidth(bool scaled = false);
    virtual float getTextHeight(bool scaled = false);
    virtual float getTextRunLength();
    // The edges and centre of the text block in the parent's space (by the alignment, the
    // position, the pivot and the scale; the top is the anchor y, the bottom below it by the
    // scaled text height).
    virtual float getTextTop();
    virtual float getTextBottom();
    virtual float getTextLeft();
    virtual float getTextRight();
    virtual float getTextCenterX();
    virtual float getTextCenterY();
    std::pair<float, float> getCaretPosition();
    void ensureLayout();

    // ---- Rich text ----
    virtual void enableRichText();
    bool isRichText() const { return richText; }
    virtual void disableRichText();
    virtual void setObjectTagDelimiters(const std::string& open, const std::string& close);
    virtual void setStringTagDelimiters(const std::string& open, const std::string& close);
    virtual DisplayObject* getInlineObject(int index) const;
    virtual DisplayObject* getLastInlineObject() const;
    virtual const InlineObjectEntry* getInlineObjectEntry(int index) const;
    // Rich text: colours the substring through a dynamic colour style. Plain text: colours
    // occurrences numbered skip to last (-1: all).
    bool colorizeText(const std::string& substring, std::uint32_t color, int skip = 0, int last = -1);

    // ---- Typewriter and numbers ----
    void startTypewriter(std::int32_t charsPerSecondValue, float delaySeconds);
    void completeTypewriter();
    bool isTypewriterDone() const;
    // One frame of the reveal.
    void advanceTypewriter(float frameSeconds);
    // Shows "animNum" through "animFormat" ("%f" when empty; one floating conversion only).
    void showAnimatedNumber();
    // Tweens "animNum" from `from` to `to` on the default animator, showing each value through
    // `format` (flags non-zero: the start value at once).
    void animateNumber(int easing, const std::string& format, int flags, float from, float to, float durationSeconds,
        float delaySeconds);
    // The same from the number the text starts with.
    void animateNumberFromText(
        int easing, const std::string& format, int flags, float to, float durationSeconds, float delaySeconds);

    // ---- Character colours (plain text) ----
    void enableVertexColors();
    void disableVertexColors();
    void setCharRangeColor(std::int32_t firstChar, std::int32_t charCount, std::uint32_t color, float rangeAlpha);
    void setLineColor(std::int32_t line, std::uint32_t color);

    // ---- Language ----
    virtual void classifyFontForLanguage();
    virtual void onLanguageChanged();
    // The listeners of the language change (registered once per process).
    static void onLanguageWillChange(Event* event);
    static void onLanguageDidChange(Event* event);
    static const std::vector<TextField*>& liveFields();
    // Registers the two listeners (once each; again after the events were reset in tests).
    static void installLanguageListeners();

    // ---- Layout and geometry ----
    void layoutText(std::int32_t fromChar);
    void buildGeometry();
    void updateDrawRange();
    bool isDrawable() const { return drawable_; }
    const TextLayout& layout() const { return layout_; }
    const TextGeometry& geometry() const { return geometry_; }
    const DrawRange& drawRange() const { return drawRange_; }
    const std::vector<StringRun>& stringRuns() const { return stringRuns_; }
    const std::vector<TextField*>& followers() const { return followers_; }
    TextField* dynamicGlyphFollower() const { return dynamicFollower_; }

    // ---- Members ----
    std::string text;
    std::string markupText;
    std::int16_t stringId = -1;
    std::string fontName;
    std::int32_t fontSize = 0;
    FontData* font = nullptr;
    std::string styleName;
    std::int32_t appliedStyleNumber = -1;
    std::int32_t appliedStyleVersion = -1;
    float lineHeight = -1.0f;
    std::uint32_t color = 0xFFFFFF;
    std::int32_t alignment = 2;
    std::int32_t verticalAlignment = 1;
    float lineSpacing = 0.0f;
    float letterSpacing = 0.0f;
    bool wordWrap = false;
    float maxWidth = 0.0f;
    bool fitBoxOn = false;
    float fitWidth = 0.0f;
    float fitHeight = 0.0f;
    float fitMaxScale = 1.0f;
    bool typewriterOn = false;
    std::int32_t charsPerSecond = defaultCharsPerSecond;
    float revealed = 0.0f;
    float typewriterDelay = 0.0f;
    float delayLeft = 0.0f;
    bool shadowOn = false;
    std::uint8_t shadowRed = 0;
    std::uint8_t shadowGreen = 0;
    std::uint8_t shadowBlue = 0;
    float shadowAlpha = 0.5f;
    float shadowOffsetX = -1.0f;
    float shadowOffsetY = -1.0f;
    bool richText = false;
    bool configured = false;
    // The object-type number a definition gives ("otype").
    float objectType = 0.0f;
    TagDelimiters objectTagDelimiters { "[{", "}]" };
    TagDelimiters stringTagDelimiters { "[[", "]]" };
    std::vector<InlineObjectEntry> inlineObjects;
    TextField* master = nullptr;
    bool isFollower = false;
    bool isDynamicGlyphFollower = false;
    bool vertexColorsOn = false;
    std::int64_t packedColorCache = -1;
    std::vector<ColorRange> colorRanges;
    bool hasQuadsToDraw = false;
    float laidOutWidth = -1.0f;
    float laidOutHeight = -1.0f;
    std::uint8_t languageFontKind = 255;
    std::uint8_t languageFontSlot = 0;
    std::int16_t languageFontSize = -1;

private:
    // The text colour and the display object's colour bytes, kept as one.
    void storeTextColor(std::uint32_t rgb);
    struct LayoutCache {
        float letterSpacing = 0.0f;
        float lineSpacing = 0.0f;
        std::int32_t alignment = -1;
        std::int32_t verticalAlignment = -1;
        float width = -1.0f;
        float height = -1.0f;
    };
    void resetTextField();
    void parseMarkup();
    void clearMarkupObjects();
    void createStyleFollowers();
    void ensureDynamicGlyphFollower();
    TextField* makeFollower(const std::string& followerFont, std::int32_t size);
    void copyFromMaster();
    void releaseFollowers();
    void refreshColorStream();
    void updateDrawableFlag();
    bool fontDrawable() const;
    ShadowSettings shadowSettings() const;
    // The alpha byte the field draws with (its combined alpha byte).
    std::uint8_t alphaByteOf() const;
    LayoutInput layoutInput();
    int applyTextChange(const std::string& value);
    std::int32_t glyphIndexOf(std::int32_t character) const;
    void registerTypewriterListener();
    void onFrameUpdate(Event* event);
    void onNumberAnimation(Event* event);
    bool layoutInputsChanged() const;
    float anchorX() const { return x - pivot.x * scaleX; }
    float rightAlignedAnchorX() const { return x + width * scaleX - pivot.x * scaleX; }
    float centredAnchorX() const { return x + width * scaleX / 2.0f - pivot.x * scaleX; }
    float anchorY() const { return y - pivot.y * scaleY; }
    void syncDrawing();

    TextLayout layout_;
    TextGeometry geometry_;
    DrawRange drawRange_;
    LayoutCache cache_;
    bool layoutDirty_ = true;
    bool drawable_ = false;
    bool typewriterListening_ = false;
    std::vector<StringRun> stringRuns_;
    std::vector<TextField*> followers_;
    TextField* dynamicFollower_ = nullptr;
    std::unique_ptr<TextFieldDrawing> drawing_;
    // The storage of the "animNum" and "animFormat" properties once a number is animated.
    float animatedNumber_ = 0.0f;
    std::string animatedFormat_;
    bool numberAnimated_ = false;
    // Bumped by every geometry build and range change; the drawing holds the one uploaded.
    std::uint32_t geometryVersion_ = 1;
    std::uint32_t uploadedVersion_ = 0;
    std::uint32_t uploadedColorWrites_ = 0;
    // The batch being written while drawRenderItem runs, else null.
    WriteCursor* batchCursor_ = nullptr;
    bool batchFlipped_ = false;
    std::int32_t batchVertices_ = 0;
};

// Registers a style of the field's look when its font is one of the four slot fonts; null
// otherwise.
TextStyle* registerTextStyleFromField(const std::string& name, const TextField& field);
