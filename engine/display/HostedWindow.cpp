/*
 * Gives UI components their neutral behaviour and lays out rows and columns. Opening and closing
 * are only forwarded to the host layer, which does the showing and hiding, so a widget without a
 * host ignores both. Styled children are found by tag and created on demand. A layout recomputes
 * positions and its own size whenever a child is added or destroyed through it.
 */
#include "engine/display/HostedWindow.h"

#include "engine/display/Fill.h"
#include "engine/display/Layer2D.h"

#include <algorithm>

// ---- UIWidget -----------------------------------------------------------------------------

UIWidget::UIWidget()
{
    className = "UIComponent";
}

UIWidget::~UIWidget() = default;

DisplayObject* UIWidget::getChildById(std::int32_t id) const
{
    // Only direct children are searched, and the first match wins when tags repeat.
    for (DisplayObject* child : children.get()) {
        if (child->getTag() == id)
            return child;
    }
    return nullptr;
}

void UIWidget::setChildColor(std::int32_t id, std::int32_t rgb, float childWidth, float childHeight)
{
    setChildColorAlpha(id, rgb, -1.0f, childWidth, childHeight);
}

void UIWidget::setChildColorAlpha(
    std::int32_t id, std::int32_t rgb, float alphaValue, float childWidth, float childHeight)
{
    DisplayObject* child = getChildById(id);
    auto* sprite = dynamic_cast<Sprite*>(child);
    // A child that is not a Sprite cannot be coloured, so it is destroyed and a Fill with the same
    // tag takes its place at index 0. The setters below then run for new and existing sprites
    // alike.
    if (sprite == nullptr) {
        if (child != nullptr)
            destroyChild(child);
        sprite = new Fill(rgb, childWidth, childHeight, alphaValue >= 0.0f ? alphaValue : 1.0f, 0, 0);
        sprite->setTag(id);
        addChildAt(sprite, 0);
    }
    sprite->setSolidColor(true);
    sprite->setColor(rgb, alphaValue);
    sprite->setWidth(childWidth);
    sprite->setHeight(childHeight);
    if (id == WidgetChild::background) {
        // The widget only grows to fit its background: at width 100, a background of 80 leaves 100
        // and one of 120 makes it 120.
        setWidth(std::max(width, childWidth));
        setHeight(std::max(height, childHeight));
    }
}

void UIWidget::setChildText(
    std::int32_t id, const std::string& text, const std::string& fontName, float fontSize, std::int32_t rgb)
{
    (void)id;
    (void)text;
    (void)fontName;
    (void)fontSize;
    (void)rgb;
}

void UIWidget::setPadding(float left, float top, float right, float bottom)
{
    // (8, -1, -1, -1) gives 8 on all sides, while (8, 4, -1, -1) is stored as passed, negatives
    // included.
    if (left >= 0.0f && top < 0.0f && right < 0.0f && bottom < 0.0f)
        padding = { left, left, left, left };
    else
        padding = { left, top, right, bottom };
}

// ---- Hosting ------------------------------------------------------------------------------

void UIWidget::setHost(Layer2D* layer)
{
    host.set(layer);
}

void UIWidget::open(bool animated, int windowLevel)
{
    if (Layer2D* layer = host.get(); layer != nullptr)
        layer->showWindow(this, windowLevel, animated);
}

void UIWidget::close(bool animated)
{
    if (Layer2D* layer = host.get(); layer != nullptr)
        layer->hideWindow(this, animated);
}

void UIWidget::finishWithoutAnimation()
{
    // The hook is optional, so it is tested before the call.
    if (usesFocusManager && layer2DHooks().showFocusHighlight)
        layer2DHooks().showFocusHighlight();
}

bool UIWidget::onCloseButton()
{
    close(true);
    // Reports the press as handled even when there is no host to hide the window.
    return true;
}

// ---- LayoutBase ---------------------------------------------------------------------------

LayoutBase::LayoutBase(bool isHorizontal, float marginValue, float spacingValue)
    : horizontal(isHorizontal)
    , margin(marginValue)
    , spacing(spacingValue)
{
    className = "Layout";
}

LayoutBase::~LayoutBase() = default;

void LayoutBase::arrange()
{
    float along = margin;
    float across = 0.0f;
    for (DisplayObject* child : children.get()) {
        if (horizontal)
            child->setPosition(along, margin, child->z);
        else
            child->setPosition(margin, along, child->z);
        // The position advances by the scaled size, so a scaled child takes the room it covers on
        // screen.
        along += (horizontal ? child->getScaledWidth() : child->getScaledHeight()) + spacing;
        across = std::max(across, horizontal ? child->getScaledHeight() : child->getScaledWidth());
    }
    // The loop adds one spacing too many, which is taken off here. With margin 10, spacing 5 and
    // widths 30 and 40, along ends at 90 and the length is 95. An empty layout had no spacing
    // added, so it gets just its two margins.
    const float length = children.get().empty() ? 2.0f * margin : along - spacing + margin;
    setWidth(horizontal ? length : across + 2.0f * margin);
    setHeight(horizontal ? across + 2.0f * margin : length);
}

DisplayObject* LayoutBase::addChild(DisplayObject* child)
{
    DisplayObject* added = Sprite::addChild(child);
    // Runs after the base call so that the new child is measured too. Margin and spacing are plain
    // fields: changing them moves nothing until arrange runs again.
    arrange();
    return added;
}

void LayoutBase::destroyChild(DisplayObject* child)
{
    Sprite::destroyChild(child);
    arrange();
}
