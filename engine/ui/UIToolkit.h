// The toolkit's entry points for the layers below it: the 2D layer's factories and the focus
// highlight's show requests.
#pragma once

#include <cstdint>
#include <string>

// Fills the 2D layer's factories with these classes and the alert windows. Idempotent.
void installUIToolkitHooks();

// The localised string of the id through the 2D layer's hook, or the English text while no
// string table answers for it.
std::string toolkitString(std::int32_t id, const char* english);
