// BlockPaintingWindow: the colour picker of a block - a panel titled "Choose a color:" with a
// grid of 27 swatches (every mix of red, green and blue from 51, 136 and 221, nine to a row).
//
// A touch on a swatch queues the block's "Paint" action, forced, for the local player's next
// turn, with the swatch's (red, green, blue, 0, 0), and closes the window. The button reports
// the release and the click of one tap; the second report finds the references cleared by the
// close and queues nothing. Game thread only.
#pragma once

#include "game/hud/GameObjectReferenceWindow.h"

#include <array>
#include <cstdint>
#include <vector>

class Button;
class Event;
class Fill;

class BlockPaintingWindow : public GameObjectReferenceWindow {
public:
    static constexpr std::int32_t SWATCH_COLUMNS = 9;
    static constexpr std::int32_t SWATCH_COUNT = 27;
    static constexpr std::array<std::int32_t, 3> levels { 51, 136, 221 };

    BlockPaintingWindow();
    ~BlockPaintingWindow() override;

    virtual void onSwatchPressed(Event* event);
    virtual void onSwatchHook(Event* event) { (void)event; }
    // Picks the colour under the touch (a ButtonEvent with its position in layer coordinates).
    virtual void onSwatchTouched(Event* event);

    // The palette colour of a swatch index (red outermost, blue innermost).
    static std::array<std::int32_t, 3> paletteColour(std::int32_t index);

    Button* getSwatchButton() const { return swatchButton; }
    const std::vector<Fill*>& getSwatches() const { return swatches; }

    float swatchWidth = 36.0f;
    float swatchHeight = 50.0f;

private:
    Button* swatchButton = nullptr;
    std::vector<Fill*> swatches;
};
