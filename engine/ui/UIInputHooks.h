// UIInputHooks: what the application's input chain asks of the UI toolkit: the native text
// fields and the offering of a record to the active focus managers.
#pragma once

#include <functional>

class InputEvent;

// Each empty hook is the neutral answer of a toolkit with no text fields: nothing is
// consumed. The toolkit installs its functions; tests install probes.
struct UIInputHooks {
    // True when a text field took the record.
    std::function<bool(InputEvent* record)> textFieldsConsume;
};

void setUIInputHooks(UIInputHooks hooks);
void resetUIInputHooks();

bool textFieldsConsumeInput(InputEvent* record);
// Offers the record to the active focus managers from the top of the stack, over a weakly held
// copy of the stack (a manager that dies meanwhile is skipped): the first that consumes it
// ends the offering with true; a modal manager that passes it ends the offering with false.
bool focusManagersConsumeInput(InputEvent* record);
