// UIInputHooks: what the application's input chain asks of the UI toolkit: button touch
// bookkeeping, the native text fields and the active focus managers.
#pragma once

#include <functional>

class InputEvent;

// Each empty hook is the neutral answer of a toolkit with no buttons, text fields or focus
// managers: nothing is consumed. The toolkit installs its functions; tests install probes.
struct UIInputHooks {
    // A finger went down or up: buttons release the touches of that finger.
    std::function<void(int finger)> touchBegan;
    std::function<void(int finger)> touchEnded;
    // True when a text field took the record.
    std::function<bool(InputEvent* record)> textFieldsConsume;
    // True when a focus manager consumed the record.
    std::function<bool(InputEvent* record)> focusManagersConsume;
};

void setUIInputHooks(UIInputHooks hooks);
void resetUIInputHooks();

void notifyButtonsTouchBegan(int finger);
void notifyButtonsTouchEnded(int finger);
bool textFieldsConsumeInput(InputEvent* record);
bool focusManagersConsumeInput(InputEvent* record);
