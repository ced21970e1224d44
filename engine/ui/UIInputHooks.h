// UIInputHooks: what the application's input chain asks of the UI toolkit: the native text
// fields and the offering of a record to the active focus managers.
#pragma once

class InputEvent;

// Offers the record to the live text-entry fields in list order; true at the first that takes
// it (the layers then never see it).
bool textFieldsConsumeInput(InputEvent* record);
// Offers the record to the active focus managers from the top of the stack, over a weakly held
// copy of the stack (a manager that dies meanwhile is skipped): the first that consumes it
// ends the offering with true; a modal manager that passes it ends the offering with false.
bool focusManagersConsumeInput(InputEvent* record);
