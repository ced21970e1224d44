// ButtonDataKeys: the UI definition keys that the label button and the label toggle read
// alike - the background texture and size, colour lists, label texts and fit boxes, the
// hot-key hint list and the final placement.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class Button;
class Data;
class DisplayObject;

namespace ButtonDataKeys {

// From this document version on "icon_sc" is the icon's fill of the button.
inline constexpr std::int32_t iconFillDocumentVersion = 2;

// "texture" with its frame keys, "anim" and "texture_tile", applied to the background.
void applyBackgroundTexture(Button& button, const Data& node);
// "w" and "h" on the background (a value that does not evaluate keeps the size, logged),
// then "wh_balance": the background keeps the aspect of the size it had before them.
void applyBackgroundSize(Button& button, const Data& node);
// The red, green and blue pieces of "r,g,b" (spaces ignored, decimal, low 8 bits), as far as
// they go (at most three).
std::vector<std::int32_t> colorChannels(const std::string& text);
// The colour with its leading channels replaced.
std::int32_t withChannels(std::int32_t rgb, const std::vector<std::int32_t>& channels);
// Every backslash followed by n becomes a line break.
std::string withLineBreaks(const std::string& text);
// The fit box "dw[,dh]" around a base size: a delta within [-1, 1] (not 0) is a fraction,
// any other a number of units; none unless both sides are above 0.
std::optional<std::pair<float, float>> fitBox(const std::string& text, float baseWidth, float baseHeight);
// "icon_t" (not empty) with "icon_sc", "icon_x" and "icon_y": the button's icon, which then
// takes the label's place among the children (it is drawn below the label). The "icon_sc"
// value when it was given and the icon set.
std::optional<float> applyIconKeys(Button& button, Data& node, DisplayObject* label);
// "h,v,dx,dy,action": the key-hint anchor, offsets and input action of the button.
void applyHotKeyList(Button& button, const std::string& text);
// With the final size: the pivot ("rx", "ry"), then the position reset and "x" and "y"
// applied again (transitions allowed), then "ori" against the parent or the "ref" sibling.
void applyPlacementKeys(Button& button, Data& node);
// The number a text reads as, or the fallback when it is not finite (logged).
float finiteOr(const std::string& text, float fallback);
// The number of a key's text, or the fallback when absent or not finite (logged).
float numberOr(const Data& node, const char* key, float fallback);

} // namespace ButtonDataKeys
