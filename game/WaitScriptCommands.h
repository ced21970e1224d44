// WaitScriptCommands: the `wait` input-script line, which holds the lines after it until the
// interface is ready for them, whatever the frame rate:
//   wait window CLASS   a window of that class is open, its opening done, it neither moves
//                       nor fades and no text in it types (what it holds may move: a model
//                       may turn on a card for as long as the window stays open)
//   wait closed CLASS   no window of that class is open, nor still fading out
//   wait button X Y     the button that a touch at the view point X Y meets first is enabled
//                       and shown, neither it nor what holds it moves or fades, and its window
//                       (if it is in one) types no text
// A program that has fallen behind its peer runs many turns in one frame, while the interface's
// fades and typing run on frame time; a tap held behind such a line meets its button.
#pragma once

#include "engine/platform/InputScriptCommands.h"

#include <span>
#include <string_view>

class Button;
class Layer2D;

namespace WaitScriptCommands {

// Adds the command to `table` (start-up does this for the process-wide table).
void addTo(InputScriptCommands& table);

// The conditions over the given layers, the top one first (a run asks the application's top
// and screen layers); null layers are skipped. The button's point is in the layers' logical
// units, y up, where a touch at the script's view point arrives.
bool windowReady(std::span<Layer2D* const> layers, std::string_view className);
bool windowGone(std::span<Layer2D* const> layers, std::string_view className);
bool buttonReady(std::span<Layer2D* const> layers, float x, float y);
// The button under the point when it is ready, else null.
Button* readyButton(std::span<Layer2D* const> layers, float x, float y);

} // namespace WaitScriptCommands
