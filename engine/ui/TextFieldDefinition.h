// TextFieldDefinition: the keys a UI definition gives a "textfield" component, read with the
// toolkit's value rules and transition parsers.
#pragma once

class Data;
class TextField;

namespace TextFieldKey {
// "ry" values within this distance of 0, 0.5 or 1 choose the vertical alignment.
inline constexpr float alignmentSnap = 0.01f;
inline constexpr float bottomValue = 0.0f;
inline constexpr float centreValue = 0.5f;
inline constexpr float topValue = 1.0f;
} // namespace TextFieldKey

// Reads the keys of the node into the field, in their order: "otype", "a", "x", "y", "w",
// "h", "rx", "ry", "r", "lbl_ww", "lbl_t", "lbl_st", "color", "sx", "sy", "ori"/"ref", then
// the fit box from "w" and "h" or the automatic size.
void applyTextFieldDefinition(TextField& field, Data& node);
// Makes text fields read their definitions through applyTextFieldDefinition.
void installTextFieldDefinitionHook();
