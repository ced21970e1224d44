// ProgressBar: a UI component that shows its Progress value as a filled bar of one plain
// piece, a row of segments or one textured fill cropped or stretched to the value, with colour
// stops, a value label, caps, a marker bar and a value tween.
#pragma once

#include "engine/core/AnimatorObject.h"
#include "engine/core/WeakReference.h"
#include "engine/ui/Progress.h"
#include "engine/ui/UIComponent.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Event;
class TextField;

// Child ids and the event of a bar.
namespace ProgressBarChild {
inline constexpr std::int32_t background = 1000;
inline constexpr std::int32_t label = 1001;
inline constexpr std::int32_t secondCap = 2097;
inline constexpr std::int32_t firstCap = 2098;
inline constexpr std::int32_t overlay = 2099;
// A change reported for this id makes a sliced single fill's current size its least size.
inline constexpr std::int32_t fillImage = 1003;
} // namespace ProgressBarChild

namespace ProgressBarEvent {
// A value tween's handler ran (at its start, at its last update and at its end).
inline constexpr std::int32_t valueAnimationDone = 2100;
} // namespace ProgressBarEvent

class ProgressBar : public UIComponent, public Progress {
public:
    static constexpr std::int32_t displayKind = 5;
    static constexpr std::int32_t horizontal = 1;
    static constexpr std::int32_t vertical = 0;
    static constexpr float defaultGap = 2.0f;
    static constexpr std::int32_t defaultEasing = 2;
    static constexpr float defaultChangeSeconds = 0.2f;
    // Unlit plain pieces keep this share of the bar alpha while empty segments show.
    static constexpr float emptySegmentAlpha = 0.1f;
    // Most fill pieces a bar makes, whatever its range, segment value or length ask for.
    static constexpr std::int32_t maxPieces = 512;
    // The label's font sizes and frame grid.
    static constexpr std::int32_t labelFontSize = 6;
    static constexpr std::int32_t labelGridRows = 8;
    static constexpr std::int32_t labelGridColumns = 9;

    ProgressBar();
    ProgressBar(std::int32_t rgb, float barWidth, float barHeight);
    ProgressBar(
        std::int32_t rgb, float barWidth, float barHeight, double minimumValue, double maximumValue, double startValue);
    ~ProgressBar() override;
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    virtual void onValueAnimationDone();
    virtual std::vector<DisplayObject*> getSegments() const;
    virtual std::int32_t getBarColor() const { return barColor; }
    virtual void setBarColor(std::int32_t rgb);
    virtual float getBarAlpha() const { return barAlpha; }
    virtual void setBarAlpha(float alphaValue);
    virtual std::array<float, 2> getFillSize() const { return { fillWidth, fillHeight }; }
    virtual void resize(float newWidth, float newHeight);
    virtual void setOrientation(std::int32_t code);
    // A marker at the current value flashed above the fill: faded in, held, faded out and
    // deleted; the bar forgets it at once.
    virtual void flashMarker(std::int32_t rgb, float fadeIn, float hold, float fadeOut);
    virtual DisplayObject* getSegmentDisplay() const;
    // The marker bar just above the background, made on first use; a negative colour or alpha
    // takes the bar's (both negative: the bar colour at half the bar alpha).
    virtual ProgressBar* createMarker(std::int32_t rgb, double markerValue, float alphaValue);
    void setRange(double minimumValue, double maximumValue) override;
    void setMinimum(double minimumValue) override;
    void setMaximum(double maximumValue) override;
    // Stores the clamped value and redraws fill, label and caps.
    void setValue(bool force, double newValue) override;
    virtual void animateValueTo(std::int32_t easingIndex, double target, float duration, float delay);
    // The bar shows `from` at once and `to` when the tween ends; the handler runs at once, at
    // the tween's last update and at its end, each time sending event 2100.
    virtual void animateValue(std::int32_t easingIndex, double from, double to, float duration, float delay);
    virtual bool isValueAnimating(bool includeDelayed) const;
    // One textured fill of the image; a missing size comes from the image.
    virtual void setBarTexture(
        const std::string& image, std::int32_t frames, bool autoSize, float barWidth, float barHeight);
    virtual void setSegments(const std::string& texture, std::int32_t frames, bool autoSize, double perSegment,
        float gap, float newFillWidth, float newFillHeight);
    virtual void setSegmentLength(const std::string& texture, std::int32_t frames, bool autoSize, double length,
        float gap, float newFillWidth, float newFillHeight);
    // False when a stop of that fraction (clamped to 0..1) exists; else inserts and redraws.
    virtual bool addColorStop(std::int32_t rgb, float fraction);
    virtual bool removeColorStop(float fraction);
    void updateLayout() override;
    void onChildChanged(std::int32_t id) override;
    // The bar's keys of a UI definition node, after the component's own.
    void applyData(Data* node) override;

    // The colour the bar takes at a fraction: the first stop at or above it, else the bar's.
    std::int32_t colorAt(double fraction) const;
    TextField* label() const;

    bool autoSizeToSegments = false;
    bool texturedSegments = false;
    bool singleTexturedFill = false;
    double valuePerSegment = 0.0;
    double segmentGap = defaultGap;
    std::int32_t barColor = 0xFFFFFF;
    float barAlpha = 1.0f;
    std::string fillTexture;
    float fillWidth = 0.0f;
    float fillHeight = 0.0f;
    float minimumFillWidth = 0.0f;
    float minimumFillHeight = 0.0f;
    double segmentLength = 0.0;
    double animatedValue = 0.0;
    std::vector<WeakPointer<DisplayObject>> segments;
    std::vector<std::int32_t> stopColors;
    std::vector<float> stopFractions;
    std::unique_ptr<AnimatorObject> animator;
    bool animateChanges = false;
    bool showEmptySegments = false;
    bool labelShown = false;
    bool labelCentred = false;
    bool segmentTiling = false;
    std::int32_t orientation = horizontal;
    std::int32_t easing = defaultEasing;
    std::array<float, 2> labelOffset { 0.0f, 0.0f };
    std::array<float, 2> firstCapOffset { 0.0f, 0.0f };
    std::array<float, 2> secondCapOffset { 0.0f, 0.0f };
    float changeDuration = defaultChangeSeconds;
    float changeDelay = 0.0f;
    std::array<float, 2> textureScale { 1.0f, 1.0f };
    std::string labelSuffix;
    WeakPointer<ProgressBar> marker;
    // Left, top, right, bottom.
    std::array<float, 4> segmentInsets { 0.0f, 0.0f, 0.0f, 0.0f };

private:
    void applyBackgroundKeys(Data& node);
    void applyLabelKeys(Data& node);
    void applyFillKeys(Data& node);
    void applyCapKeys(Data& node);
    void autoSizeSingleFill(Data& node, const std::string& image);
    void applyPlacementKeys(Data& node);
    void buildChildren();
    void rebuild();
    void onValueTweenEvent(Event* event);
    DisplayObject* makePiece(float pieceLength) const;
    void placeAtRest();
    void placeAtPiece(DisplayObject& piece, bool plain, double fraction);
    void moveAlong(DisplayObject* object, float target, bool tween);
    void drawSingleFill(DisplayObject& piece, double fraction, bool aboveMinimum, std::int32_t rgb);
    void fitSingleFill(DisplayObject& piece, double fraction);
    void placeAtSingleFill(DisplayObject& piece, bool aboveMinimum);
    std::array<float, 4> fillSourceRect(const DisplayObject& piece) const;
    // Whether the definition's "wh_balance" fitted the background to its image's aspect.
    bool backgroundAspectFitted = false;
    Sprite* childSprite(std::int32_t id) const;
};
