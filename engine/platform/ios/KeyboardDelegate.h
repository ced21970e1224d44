// KeyboardDelegate: the delegate of every native text field: passes editing back to the game
// as events of the text-field dispatcher and enforces a field's maximum length while typing.
#pragma once

#include <cstddef>
#include <string_view>

class HostTextView;

// Main thread. Typed text comes from outside (the keyboard, a paste): a change that would
// exceed the limit, cut a character or is not valid UTF-8 is refused whole.
class KeyboardDelegate {
public:
    void textFieldDidBeginEditing(HostTextView& field);
    void textFieldDidEndEditing(HostTextView& field);
    bool textFieldShouldReturn(HostTextView& field);
    // Replacing `length` bytes at byte `start` of the field's text by `replacement`: true
    // when accepted; the description of the field (still live) takes the new text at once.
    bool shouldChangeCharacters(
        HostTextView& field, std::size_t start, std::size_t length, std::string_view replacement);
};
