// Layout: a sprite that places its children in a column, a row or a grid, measures itself
// around them and keeps a focus grid of its items.
#pragma once

#include "engine/display/HostedWindow.h"
#include "engine/ui/FocusManager.h"

#include <cstdint>
#include <utility>
#include <vector>

// The layout's orientation, alignment and direction codes.
namespace LayoutCode {
inline constexpr std::int32_t vertical = 0;
inline constexpr std::int32_t horizontal = 1;
inline constexpr std::int32_t alignTop = 0;
inline constexpr std::int32_t alignBottom = 1;
inline constexpr std::int32_t alignLeft = 2;
inline constexpr std::int32_t alignRight = 3;
inline constexpr std::int32_t alignCentre = 6;
// No alignment pass at all.
inline constexpr std::int32_t alignNone = 7;
inline constexpr std::int32_t forward = 8;
// Mirrored along the main axis: a vertical layout runs from the top down, a horizontal one
// from right to left.
inline constexpr std::int32_t mirrored = 9;
// The display cull mode of a child that is never arranged.
inline constexpr std::uint8_t hiddenCullMode = 2;
} // namespace LayoutCode

class Layout : public LayoutBase {
public:
    // Name of the plain objects addSpacer makes.
    static constexpr const char* spacerName = "spacer";

    Layout(std::int32_t orientationCode, float marginValue, float spacingValue);
    ~Layout() override;
    Layout(const Layout&) = delete;
    Layout& operator=(const Layout&) = delete;

    // The item's box size, unscaled; text fields by their text when measureText is on.
    virtual std::pair<float, float> measureItem(DisplayObject* item, bool alignPass);
    // A plain object named "spacer", `length` long along the main axis (less `spacing` with
    // lessSpacing) and 1 across; a negative index appends it.
    virtual DisplayObject* addSpacer(int index, bool lessSpacing, float length);
    virtual void removeSpacers();
    // A negative colour turns the solid colour off; else solid 0xRRGGBB, alpha kept.
    virtual void setBackgroundColor(std::int32_t rgb);
    virtual void setBackgroundTexture(const std::string& image);
    virtual void setBackgroundNineSlice(const std::string& image, float insetH, float insetV);
    void arrange() override;
    virtual void rearrange() { arrange(); }
    virtual std::int32_t getArrangedCount() const { return arrangedCount; }

    void setFocused(bool on) override;
    DisplayObject* addChild(DisplayObject* child) override;
    DisplayObject* addChildAt(DisplayObject* child, int index) override;
    DisplayObject* removeChild(DisplayObject* child) override;
    DisplayObject* removeChildAt(int index) override;
    void setChildIndex(DisplayObject* child, int index) override;
    void destroyChild(DisplayObject* child) override;

    std::int32_t arrangedCount = 0;
    std::int32_t orientation = LayoutCode::vertical;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float minHeight = 0.0f;
    float minWidth = 0.0f;
    float maxHeight = -1.0f;
    float maxWidth = -1.0f;
    std::int32_t alignment = LayoutCode::alignLeft;
    std::int32_t direction = LayoutCode::forward;
    // Counts below 1 are taken as 1.
    std::int32_t rows = 1;
    std::int32_t columns = 1;
    bool autoArrange = true;
    bool skipZeroScale = false;
    bool skipTransparent = false;
    bool skipEmptyText = false;
    bool skipEmptyLayouts = false;
    bool applyScale = true;
    bool applyPivot = true;
    bool measureText = true;
    bool measureTextWidth = true;
    bool measureTextHeight = true;
    bool focusGrid = false;
    FocusManager focusManager;

private:
    struct Placed;
    struct Pass;
    bool isSkipped(DisplayObject* child) const;
    std::pair<float, float> measureTextItem(DisplayObject* item, bool alignPass);
    void placeFirstPass(Pass& pass);
    void alignItems(const Pass& pass);
    bool placesInOnePass() const;
    bool cellIsFinite() const;
    void arrangeAfterChange();

    // The storage of the last arrange's pass list, kept for the next.
    std::vector<Placed> passStorage;
};
