// The toolkit's entry points for the layers below it: the 2D layer's factories and the focus
// highlight's show requests.
#pragma once

#include <cstdint>
#include <string>

class DisplayObject;

// Fills the 2D layer's factories with these classes and the alert windows, and the text fields'
// inline images. Idempotent.
void installUIToolkitHooks();

// The sprite of a text's inline image: the named image at its own size, or for the name "fill"
// a solid-colour sprite without texture; unlit either way. The caller owns it.
DisplayObject* makeInlineImage(const std::string& imageName);

// The localised string of the id through the 2D layer's hook, or the English text while no
// string table answers for it.
std::string toolkitString(std::int32_t id, const char* english);
