// Slider: the toolkit's value slider: a track, a handle dragged along it and three labels (the
// minimum, the maximum and the current value), driven by touch, game pad and keys.
#pragma once

#include "engine/ui/Progress.h"
#include "engine/ui/UIComponent.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class Button;
class Event;
class ScrollingFocusManager;
class TextField;

// Child ids of a slider.
namespace SliderChild {
inline constexpr std::int32_t track = 1000;
inline constexpr std::int32_t minimumLabel = 1002;
inline constexpr std::int32_t maximumLabel = 1003;
inline constexpr std::int32_t handle = 1004;
inline constexpr std::int32_t valueLabel = 1005;
} // namespace SliderChild

namespace SliderEvent {
// The value was set, or moved during a drag frame.
inline constexpr std::int32_t valueChanged = 9351;
} // namespace SliderEvent

class Slider : public UIComponent, public Progress {
public:
    static constexpr std::int32_t displayKind = 9;
    static constexpr std::int32_t horizontal = 1;
    static constexpr std::int32_t vertical = 0;
    static constexpr float defaultEndLabelGap = 10.0f;
    static constexpr float defaultValueLabelGap = 5.0f;
    static constexpr float handleWidth = 15.0f;
    static constexpr float handleHeight = 30.0f;
    static constexpr std::int32_t handleColor = 0x0000ff;
    // A drag frame reports a move larger than this.
    static constexpr double dragMoveEpsilon = 1e-6;
    // The labels' font size and frame grid.
    static constexpr std::int32_t labelFontSize = 6;
    static constexpr std::int32_t labelGridRows = 8;
    static constexpr std::int32_t labelGridColumns = 9;

    Slider();
    Slider(double minimumValue, double maximumValue, double startValue);
    ~Slider() override;
    Slider(const Slider&) = delete;
    Slider& operator=(const Slider&) = delete;

    virtual void initialize();
    virtual void onDragTouch(Event* event);
    virtual void startDragging();
    virtual void stopDragging();
    // False when no drag runs; true for finger -1 (any); else whether that finger drags the handle.
    virtual bool isDraggedBy(std::int32_t finger) const;
    virtual void onDragFrame();
    virtual void setOrientation(std::int32_t code);
    void setRange(double minimumValue, double maximumValue) override;
    void setMinimum(double minimumValue) override;
    void setMaximum(double maximumValue) override;
    // Without force an unchanged value does nothing; otherwise the clamped value is stored, the
    // handle placed (unless dragged), the pad pointer moved and event 9351 sent.
    void setValue(bool force, double newValue) override;
    virtual void placeHandle();
    // The value from the handle's place along the track, without an event. A track of no
    // length keeps the value.
    virtual void readHandleValue();
    virtual void updateValueLabel();
    virtual void applyFocusPosition();
    virtual void deactivateFocus();

    void applyData(Data* node) override;
    bool handleTouch(InputEvent* record) override;
    void setFocused(bool on) override;
    bool activate() override;
    void updateLayout() override;

    Button* track() const;
    Button* handle() const;
    TextField* label(std::int32_t id) const;
    ScrollingFocusManager* focusManager() const { return focus.get(); }

    std::int32_t orientation = horizontal;
    bool dragging = false;
    float endLabelGap = defaultEndLabelGap;
    float valueLabelGap = defaultValueLabelGap;
    std::string minimumLabelPrefix;
    std::string maximumLabelPrefix;
    std::string valueLabelPrefix;
    std::array<float, 2> handleOffset {};
    bool transferLabels = false;
    float transferTotal = 1.0f;
    float transferBase = 0.0f;
    bool reversed = false;

private:
    void buildChildren();
    float trackLength() const;
    float handlePlace() const;
    // The handle's place along the track for the current value, and the value of a place
    // (a track of no length keeps the value).
    float placeOfValue() const;
    double valueAtPlace(float place) const;
    void setHandlePlace(float place);
    void writeMaximumLabel();
    void placeEndLabels();
    void applyTrackImage(Button& bar, Data& node);
    void applyLabelKeys(Data& node);
    void applyHandleKeys(Data& node);
    void onFrameEvent(Event* event);
    void onHandleDragStarted(Event* event);
    void onHandleDragEnded(Event* event);
    void onHandleActivated(Event* event);
    void onFocusMoved(Event* event);

    std::unique_ptr<ScrollingFocusManager> focus;
    bool frameListening = false;
    bool syncingFocus = false;
};
