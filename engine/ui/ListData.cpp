// List: the keys a UI definition node gives a list, in their fixed order.
#include "engine/core/Log.h"
#include "engine/display/Sprite.h"
#include "engine/resources/Data.h"
#include "engine/ui/Layout.h"
#include "engine/ui/List.h"
#include "engine/ui/UILayoutValue.h"

#include <cmath>
#include <memory>

namespace {

// Counts beyond this do not fit the int they are stored in.
constexpr double largestWholeNumber = 2.0e9;
// Frames of the background sheet that "anim" makes.
constexpr std::int32_t sheetFrames = 2;
constexpr std::int32_t sheetRows = 1;
constexpr std::int32_t sheetColumns = 2;
// The keys the component reader applies a second time once the list has its size.
constexpr const char* placementKeys[] = { "rx", "ry", "x", "y", "sx", "sy", "ori", "ref" };

bool wholeNumber(double value)
{
    return std::isfinite(value) && std::fabs(value) < largestWholeNumber;
}

// Whether the node holds a number: one read from JSON (no text) or a decimal text.
bool holdsNumber(const Data& child)
{
    const std::string& text = child.text;
    if (text.empty())
        return true;
    bool digit = false;
    bool point = false;
    for (std::size_t i = text[0] == '-' ? 1 : 0; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            digit = true;
        else if (text[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

// The key's node when it holds a number; a node that holds none is logged and ignored.
const Data* numberKey(const Data& node, const char* key)
{
    const Data* child = node.findChild(key);
    if (child == nullptr)
        return nullptr;
    if (!holdsNumber(*child) || !std::isfinite(child->number)) {
        logMessage("List::applyData - \"%s\" of \"%.40s\" is not a number; kept", key, child->text.c_str());
        return nullptr;
    }
    return child;
}

float keyNumber(const Data& node, const char* key, float fallback)
{
    const Data* child = numberKey(node, key);
    const auto value = child != nullptr ? static_cast<float>(child->number) : fallback;
    return std::isfinite(value) ? value : fallback;
}

// A count key read as a whole number in 1..limit; outside that the fallback, with a logged
// error naming the key.
std::int32_t boundedCount(const Data& node, const char* key, std::int32_t fallback, std::int32_t limit)
{
    const Data* child = numberKey(node, key);
    if (child == nullptr)
        return fallback;
    if (!wholeNumber(child->number)) {
        logMessage("List::applyData - \"%s\" is not a whole number; kept", key);
        return fallback;
    }
    const auto value = static_cast<std::int64_t>(child->number);
    if (value > limit) {
        logMessage("List::applyData - \"%s\" of %lld is more than %d; %d used", key, static_cast<long long>(value),
            limit, limit);
        return limit;
    }
    return static_cast<std::int32_t>(value);
}

// The ratio, or 0 when the whole is 0.
float ratio(float part, float whole)
{
    return whole != 0.0f ? part / whole : 0.0f;
}

} // namespace

void List::applyData(Data* node)
{
    if (node == nullptr)
        return;
    // The component reader sizes and colours the list itself; the list then hands image,
    // size and colour to its background, which starts at the list's size so that a node
    // without "w" and "h" keeps it.
    auto* back = dynamic_cast<Sprite*>(getChildById(ScrollPaneChild::background));
    if (back != nullptr) {
        back->setWidth(width);
        back->setHeight(height);
    }
    UIComponent::applyData(node);
    if (back != nullptr)
        applyBackgroundKeys(*node, *back);
    applyLayoutKeys(*node);
    applyPlacementKeys(*node);
}

void List::applyBackgroundKeys(Data& node, Sprite& back)
{
    if (const std::string* image = node.findChildText("texture"); image != nullptr) {
        applyTextureKeysTo(back, node, *image);
        // A two-state background: the sheet's halves side by side.
        if (const Data* anim = node.findChild("anim"); anim != nullptr && anim->intValue != 0) {
            back.setFrameGrid(sheetFrames, sheetRows, sheetColumns);
            back.frameCount = sheetFrames;
        }
    }
    // "w", "h" and "wh_balance" went through the component reader onto the list.
    back.setWidth(width);
    back.setHeight(height);
    if (const std::string* colour = node.findChildText("color"); colour != nullptr) {
        back.setColorComponents(color[0], color[1], color[2], -1.0f);
        std::string compact = *colour;
        std::erase(compact, ' ');
        if (splitUiText(compact, ',').size() >= 3 && back.getImageName().empty())
            back.setSolidColor(true);
    }
    // The list itself draws nothing.
    const float keptWidth = width;
    const float keptHeight = height;
    setSolidColor(false);
    setImage("", 0.0f, 0.0f);
    setWidth(keptWidth);
    setHeight(keptHeight);
    if (const std::string* alphaText = node.findChildText("a"); alphaText != nullptr) {
        const std::vector<std::string> pieces = splitUiText(*alphaText, ',');
        const double first = pieces.empty() ? std::nan("") : readLeadingNumber(pieces[0]);
        if (std::isfinite(first))
            setAlpha(static_cast<float>(first));
        if (pieces.size() >= 2) {
            const double second = readLeadingNumber(pieces[1]);
            if (std::isfinite(second))
                back.setAlpha(static_cast<float>(second));
            else
                logMessage("List::applyData - background alpha \"%.40s\" is not a number; kept", pieces[1].c_str());
        }
    }
    setSize(back.width, back.height);
}

void List::applyLayoutKeys(Data& node)
{
    if (const Data* enabledNode = numberKey(node, "enabled"); enabledNode != nullptr)
        setEnabled(enabledNode->intValue != 0, 0.0f);
    // Only a direction of 0 makes the list horizontal; absent or anything else, vertical.
    const Data* direction = node.findChild("list_dirV");
    if (direction != nullptr && !holdsNumber(*direction))
        direction = nullptr;
    orientation
        = direction != nullptr && direction->intValue == 0 ? ListOrientation::horizontal : ListOrientation::vertical;
    spacing = keyNumber(node, "sp", spacing);
    margin = keyNumber(node, "margin", margin);
    if (Layout* layout = getContentLayout(); layout != nullptr) {
        layout->rows = boundedCount(node, "rows", layout->rows, maxGridLines);
        layout->columns = boundedCount(node, "cols", layout->columns, maxGridLines);
        if (const std::string* align = node.findChildText("align"); align != nullptr)
            layout->alignment = alignmentFromText(*align, layout->alignment);
    }
    updateLayout();
}

std::int32_t List::alignmentFromText(const std::string& text, std::int32_t fallback)
{
    if (text.empty())
        return fallback;
    switch (text[0]) {
    case 'l':
    case 'L':
        return LayoutCode::alignLeft;
    case 'r':
    case 'R':
        return LayoutCode::alignRight;
    case 'c':
    case 'C':
        return LayoutCode::alignCentre;
    case 'b':
    case 'B':
        return LayoutCode::alignBottom;
    case 't':
    case 'T':
        return LayoutCode::alignTop;
    default:
        return fallback;
    }
}

void List::applyPlacementKeys(Data& node)
{
    setPosition(0.0f, 0.0f, 0.0f);
    Data placement;
    for (const char* key : placementKeys)
        if (const Data* given = node.findChild(key); given != nullptr)
            placement.child(key) = *given;
    UIComponent::applyData(&placement);
    const Sprite* back = dynamic_cast<const Sprite*>(getChildById(ScrollPaneChild::background));
    addFloatProperty("sdkW", width);
    addFloatProperty("sdkH", height);
    addFloatProperty("sdkRx", ratio(pivot.x, width));
    addFloatProperty("sdkRy", ratio(pivot.y, height));
    addFloatProperty("sdkBgW", ratio(back != nullptr ? back->width : 0.0f, width));
    addFloatProperty("sdkBgH", ratio(back != nullptr ? back->height : 0.0f, height));
    const std::string* icon = node.findChildText("icon");
    if (icon == nullptr || icon->empty())
        return;
    const std::int32_t count = boundedCount(node, "iconNum", 1, maxIconItems);
    for (std::int32_t i = 0; i < count; ++i) {
        auto sprite = std::make_unique<Sprite>(*icon, 0.0f, 0.0f);
        // A list that takes no items (a dynamic list) leaves the sprite to be freed here.
        if (addItem(sprite.get(), true) != nullptr)
            static_cast<void>(sprite.release());
    }
}
