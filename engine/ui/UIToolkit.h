// The toolkit's entry points for the layers below it: the 2D layer's factories and the focus
// highlight's show requests.
#pragma once

// Fills the 2D layer's factories with these classes and the alert windows. Idempotent.
void installUIToolkitHooks();
