// The toolkit's entry points for the layers below it: the 2D layer's factories and the focus
// highlight requests.
#pragma once

// How many show requests the global focus highlight has had.
int& focusHighlightRequests();
void showFocusHighlight();

// Fills the 2D layer's factories with these classes and the alert windows. Idempotent.
void installUIToolkitHooks();
