// ScrollingFocusManager: the focus manager of a scroll pane, whose cells are scroll positions
// and whose stick moves a scroll cursor that the pane follows.
#pragma once

#include "engine/ui/FocusManager.h"

// The owning pane sets the width and height to its maximum scroll positions, the view size
// to its own size over the display scale, and writes the cursor whenever it scrolls.
class ScrollingFocusManager : public FocusManager {
public:
    // Pointer-mode stick steps move by this share of the view per step at 30 steps a second.
    static constexpr float viewStepShare = 0.04f;

    ScrollingFocusManager();
    ~ScrollingFocusManager() override;

    // Moves the cursor by (dx, dy) within [0, width] x [0, height]; with `search` (outside
    // pointer mode) the item nearest to the cursor takes the focus. Always true.
    bool moveFocus(float dx, float dy, bool search) override;
    bool handleTouch(InputEvent* record) override;
    bool isPointerMode() const override { return false; }
    // moveFocus towards the point (x, y) from the cursor.
    virtual void moveFocusTowards(float x, float y, bool search);

    float scrollCursorX = 0.0f;
    float scrollCursorY = 0.0f;
    float viewWidthPoints = 0.0f;
    float viewHeightPoints = 0.0f;

private:
    bool handleScrollNavigation(InputEvent* record);
    // The move of a stick record after the dead zone, scaled; false inside the dead zone.
    bool stickStep(const InputEvent& record, float deadZone, float& stepX, float& stepY) const;
};
