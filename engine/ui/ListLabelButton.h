// ListLabelButton: a list row with a left-aligned label and three small action buttons at its
// right end, whose clicks the row reports as its own events 3, 4 and 5.
#pragma once

#include "engine/ui/LabelButton.h"

class Layout;

// The row's events for a click on its first, second and third action button.
namespace ListRowEvent {
inline constexpr std::int32_t firstClicked = 3;
inline constexpr std::int32_t secondClicked = 4;
inline constexpr std::int32_t thirdClicked = 5;
} // namespace ListRowEvent

class ListLabelButton : public LabelButton {
public:
    static constexpr int actionCount = 3;
    static constexpr float rowSpacing = 5.0f;
    static constexpr float labelIndent = 10.0f;
    static constexpr std::int32_t actionColor = 0x00FF00;

    ListLabelButton();
    ~ListLabelButton() override;

    void updateLayout() override;
    // The action buttons first; the row works as a button only when none took the record.
    bool handleTouch(InputEvent* record) override;
    void onEvent(Event* event) override;

    Layout* buttonRow = nullptr;
    Button* firstButton = nullptr;
    Button* secondButton = nullptr;
    Button* thirdButton = nullptr;
};
