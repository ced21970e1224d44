// Where an entry's anchor code puts its component against its reference.
#include "engine/display/Layer.h"
#include "engine/display/UIBounds.h"
#include "engine/text/TextField.h"
#include "engine/ui/LayoutManager.h"

#include <algorithm>
#include <array>

namespace {

// How an anchor places the component on one axis.
enum class Rule : std::uint8_t {
    start, // x: the reference's left edge; y: its bottom edge
    centre,
    end, // inside, against the right or top edge
    before, // outside, left of or below the reference
    after, // outside, right of or above the reference
    screen, // anchor 9: the screen's corner
};

// The x and y rules of one anchor code; anchoredPositionAgainst looks the pair up by code and
// hands each half to place.
struct AnchorRules {
    Rule x;
    Rule y;
};

// Index = anchor code. y rules: start B, centre M, end T, before OB, after OA.
constexpr std::array<AnchorRules, LayoutAnchor::last + 1> anchorRules { {
    { Rule::start, Rule::end }, // 0
    { Rule::centre, Rule::end }, // 1
    { Rule::end, Rule::end }, // 2
    { Rule::start, Rule::centre }, // 3
    { Rule::centre, Rule::centre }, // 4
    { Rule::end, Rule::centre }, // 5
    { Rule::start, Rule::start }, // 6
    { Rule::centre, Rule::start }, // 7
    { Rule::end, Rule::start }, // 8
    { Rule::screen, Rule::screen }, // 9
    { Rule::after, Rule::after }, // 10
    { Rule::before, Rule::after }, // 11
    { Rule::centre, Rule::after }, // 12
    { Rule::after, Rule::after }, // 13
    { Rule::before, Rule::centre }, // 14
    { Rule::after, Rule::centre }, // 15
    { Rule::before, Rule::before }, // 16
    { Rule::centre, Rule::before }, // 17
    { Rule::start, Rule::start }, // 18
    { Rule::start, Rule::end }, // 19
    { Rule::end, Rule::after }, // 20
    { Rule::start, Rule::before }, // 21
    { Rule::end, Rule::before }, // 22
    { Rule::before, Rule::end }, // 23
    { Rule::before, Rule::start }, // 24
    { Rule::after, Rule::end }, // 25
    { Rule::after, Rule::start }, // 26
} };

// Text alignments of a text field.
constexpr std::int32_t alignLeft = 2;
constexpr std::int32_t alignRight = 3;
constexpr std::int32_t alignCentre = 6;

// The alignment whose anchors measure a text field by its field width, not its text.
std::int32_t fieldWidthAlignment(std::int32_t anchor)
{
    // The codes are grouped by the field alignment they go with. Code 0 pairs with a left-aligned
    // field, code 2 with a right-aligned one and code 1 with a centred one.
    switch (anchor) {
    case 0:
    case 3:
    case 6:
    case 11:
    case 14:
    case 16:
    case 19:
    case 21:
    case 23:
    case 24:
        return alignLeft;
    case 2:
    case 5:
    case 8:
    case 13:
    case 15:
    case 18:
    case 20:
    case 22:
    case 25:
    case 26:
        return alignRight;
    case 1:
    case 4:
    case 7:
    case 12:
    case 17:
        return alignCentre;
    default:
        // Anchors 9 and 10 and codes outside 0 to 26 end here. -1 equals none of the three
        // alignments, so a field with one of those is measured by its text.
        return -1;
    }
}

// Works on one axis at a time, with `p` the reference's corner plus the entry's offset. With p 10,
// a reference of 200 and a size of 50, start gives 10, centre 85, end 160, before -40 and after
// 210.
double place(Rule rule, double p, double referenceSize, double size, bool mirrored)
{
    switch (rule) {
    case Rule::start:
        return p;
    case Rule::centre:
        return p + referenceSize / 2.0 - size / 2.0;
    case Rule::end:
        // When mirrored, the size cancels out and the origin lands on the far edge itself: 210 for
        // p 10 and a reference of 200. The negative x scale then extends the component back to the
        // left from there.
        return p + referenceSize - size + (mirrored ? size : 0.0);
    case Rule::before:
        return p - size;
    case Rule::after:
        return p + referenceSize;
    case Rule::screen:
        return p;
    }
    return p;
}

} // namespace

// A null object is not a screen object, since the cast of null gives null.
bool LayoutManager::isScreenObject(const DisplayObject* object) const
{
    return dynamic_cast<const Layer*>(object) != nullptr;
}

// Keeps the results of the casts in the entry, which is why `kinds` can be written through a const
// entry. They are made again when the generation has moved on or either pointer differs, so laying
// out unchanged entries repeats no casts.
const LayoutEntry::Kinds& LayoutManager::classify(
    const LayoutEntry& entry, DisplayObject* component, DisplayObject* ref) const
{
    LayoutEntry::Kinds& kinds = entry.kinds;
    if (kinds.generation != generation_ || kinds.component != component || kinds.reference != ref) {
        kinds.generation = generation_;
        kinds.component = component;
        kinds.reference = ref;
        kinds.componentText = dynamic_cast<TextField*>(component);
        kinds.referenceText = dynamic_cast<TextField*>(ref);
        kinds.referenceIsScreen = isScreenObject(ref);
    }
    return kinds;
}

DisplayObject* LayoutManager::resolveReference(const LayoutEntry& entry) const
{
    DisplayObject* reference = entry.reference.get();
    return reference != nullptr ? reference : container.get();
}

std::array<float, 2> LayoutManager::computeAnchoredPosition(const LayoutEntry& entry) const
{
    return anchoredPositionAgainst(entry, resolveReference(entry));
}

// Finds the reference's corner and size and the component's size, lets the anchor's two rules
// place one against the other, and adds the pivot last. Without a component or a reference the
// bare offsets come back, with no layout scale or pivot applied.
std::array<float, 2> LayoutManager::anchoredPositionAgainst(const LayoutEntry& entry, DisplayObject* ref) const
{
    DisplayObject* component = entry.component.get();
    if (component == nullptr || ref == nullptr)
        return { entry.offsetX, entry.offsetY };
    DisplayObject* rootObject = root_.get();
    // A component inside the root has its x and y in the root's coordinates, so the root stands in
    // for the container. The sizes differ: at layout scale 2, relayout makes the root of an 800
    // wide container 400 wide.
    if (ref == container.get() && rootObject != nullptr && component->getParent() == rootObject)
        ref = rootObject;
    // The component's own parent is its frame: its corner is the origin.
    const bool frame = ref == rootObject || ref == component->getParent();
    double ox = 0.0;
    double oy = 0.0;
    const LayoutEntry::Kinds& kinds = classify(entry, component, ref);
    if (!frame && !kinds.referenceIsScreen) {
        ox = static_cast<double>(ref->x) - ref->pivot.x;
        oy = static_cast<double>(ref->y) - ref->pivot.y;
    }
    double rw = ref->width;
    double rh = ref->height;
    // The frame's own scale acts on everything inside it, so its size stays unscaled here; another
    // reference takes up its scaled size.
    if (!frame) {
        rw *= ref->scaleX;
        rh *= ref->scaleY;
    }
    // A text reference counts with its text's size, replacing the box size worked out above. A
    // centred one keeps its scaled field width.
    if (auto* field = kinds.referenceText; field != nullptr) {
        rw = field->getTextWidth(false);
        rh = field->getTextHeight(false);
        if (field->alignment == alignCentre)
            rw = static_cast<double>(field->width) * field->scaleX;
    }
    double px = ox + entry.offsetX;
    double py = oy + entry.offsetY;
    if (entry.layoutScaled) {
        px *= effectiveLayoutScale();
        py *= effectiveLayoutScale();
    }
    double cw = component->width;
    double ch = component->height;
    if (auto* field = kinds.componentText; field != nullptr) {
        // A left-aligned field at anchor 0 counts with its field width; the same field at anchor 2
        // counts with the width of its text.
        cw = field->alignment == fieldWidthAlignment(entry.anchor) ? field->width : field->getTextWidth(false);
        ch = field->getTextHeight(false);
    }
    const bool scaled = entry.useScale || entry.layoutScaled;
    if (scaled) {
        cw *= component->scaleX;
        ch *= component->scaleY;
    }
    double outX = px;
    double outY = py;
    // Filling the screen needs no sizes here, as placeEntry has already stretched the component.
    // Any other code outside the table leaves the position at corner plus offset.
    if (entry.anchor == LayoutAnchor::fillScreen) {
        const corvane::UIBounds& bounds = corvane::uiBounds();
        outX = px - bounds.getLeftInPoints();
        outY = py - bounds.getTopInPoints();
    } else if (entry.anchor >= 0 && entry.anchor <= LayoutAnchor::last) {
        const AnchorRules rules = anchorRules[static_cast<std::size_t>(entry.anchor)];
        outX = place(rules.x, px, rw, cw, component->scaleX < 0.0f);
        outY = place(rules.y, py, rh, ch, false);
    }
    // The rules place the component's corner, while its x and y belong to its pivot. With a corner
    // at 100, a pivot of 20 and a scale of 1.5 the result is 130 when scaled and 120 when not.
    if (entry.applyPivot) {
        outX += scaled ? static_cast<double>(component->pivot.x) * component->scaleX : component->pivot.x;
        outY += scaled ? static_cast<double>(component->pivot.y) * component->scaleY : component->pivot.y;
    }
    return { static_cast<float>(outX), static_cast<float>(outY) };
}
