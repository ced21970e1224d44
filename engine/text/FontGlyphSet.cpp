/*
 * Keeps the slots of codes below 128 in an array, where find returns a slot even for an absent
 * glyph, and higher codes in a map; isPresent therefore tests the slot's flag too.
 */
#include "engine/text/FontGlyphSet.h"

GlyphSlot* FontGlyphSet::find(std::uint32_t code)
{
    if (code < fixedSlotCount) {
        return &fixed_[code];
    }
    auto it = others_.find(code);
    return it == others_.end() ? nullptr : &it->second;
}

const GlyphSlot* FontGlyphSet::find(std::uint32_t code) const
{
    return const_cast<FontGlyphSet*>(this)->find(code);
}

GlyphSlot& FontGlyphSet::obtain(std::uint32_t code)
{
    if (code < fixedSlotCount) {
        return fixed_[code];
    }
    return others_[code];
}

bool FontGlyphSet::isPresent(std::uint32_t code) const
{
    const GlyphSlot* slot = find(code);
    return slot != nullptr && slot->present != 0;
}
