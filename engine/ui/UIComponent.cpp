/*
 * Lets a component address its children by integer id and restyle them without knowing their exact
 * type. A styling call looks the child up, branches on its class name and, for composite widgets,
 * repeats the same call on the widget's own background or label child, so the work ends at a
 * Sprite or TextField. Changes are followed by a layout pass, and texture and colour calls also
 * report through onChildChanged. The component also holds an enabled state that can flip back
 * after a delay, and a press pop whose two halves share the saved scale.
 */
#include "engine/ui/UIComponent.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/InputEvent.h"
#include "engine/text/TextField.h"

namespace {

// The kinds whose own child 1000 and 1001 the child operations reach through.
bool isLabelledWidget(const std::string& className)
{
    // The match is on the exact class name, so a subclass that reports another name is not treated
    // as a widget here.
    return className == "Button" || className == "LabelButton" || className == "LabelBox";
}

bool isKeyPhase(std::uint16_t phase)
{
    return phase == InputEvent::KEY_DOWN || phase == InputEvent::KEY_UP || phase == InputEvent::GAMEPAD_PRESSED
        || phase == InputEvent::GAMEPAD_RELEASED;
}

// Texturing on and colour white with the alpha kept: the start of every texture operation.
void prepareTextured(Sprite* sprite)
{
    // Undoes what setChildColor leaves behind: a sprite once filled with a solid colour would
    // otherwise keep the fill and tint when it is given an image.
    sprite->setSolidColor(false);
    sprite->setColor(0xFFFFFF, -1.0f);
}

} // namespace

UIComponent::UIComponent()
{
    className = "UIComponent";
    kindCode = DisplayKind::uiComponent;
}

UIComponent::~UIComponent()
{
    // A pending timed toggle holds a pointer to this object, so it is cancelled before anything is
    // torn down.
    cancelDelayedCall(Functor(this, &UIComponent::toggleEnabled), -1);
    // Emptied before the children are destroyed, so a lookup by id during their destruction finds
    // nothing.
    childrenById.clear();
    destroyAllChildren();
}

// ---- Input ------------------------------------------------------------------------------------

bool UIComponent::handleTouch(InputEvent* record)
{
    // The base class handles the record in every case; capturing keys changes only the result,
    // which becomes false for key and pad phases. Touch phases keep the base result.
    const bool passes = Sprite::handleTouch(record);
    if (record != nullptr && capturesKeys && isKeyPhase(record->phase))
        return false;
    return passes;
}

bool UIComponent::activate()
{
    // A hidden, disabled or fully transparent component sends no event and returns true whatever
    // passActivation says. Otherwise the flag is read after the dispatch, so a listener that
    // changes it affects this same activation.
    if (!isVisible() || !enabled || alpha <= 0.0f)
        return true;
    dispatch(UIComponentEvent::activated);
    return passActivation;
}

void UIComponent::setPassesTouches(bool pass)
{
    setPassesAllInput(pass);
}

// Sets the activation flag along with the touch and tap flags, so setPassesTouches also changes
// what activate returns.
void UIComponent::setPassesAllInput(bool pass)
{
    passActivation = pass;
    passTouchMoved = pass;
    passTouchBegan = pass;
    passTouchEnded = pass;
    passTap = pass;
}

void UIComponent::requestLayout()
{
    updateLayout();
}

// ---- Enabled state ----------------------------------------------------------------------------

void UIComponent::enable()
{
    setEnabled(true, 0.0f);
}

void UIComponent::disable()
{
    setEnabled(false, 0.0f);
}

// With seconds above 0 the state holds for that long and is then flipped: setEnabled(false, 2)
// disables now and enables again after two seconds. Each call first cancels the pending flip, so
// an older timer cannot undo a newer choice.
void UIComponent::setEnabled(bool on, float seconds)
{
    enabled = on;
    const Functor restore(this, &UIComponent::toggleEnabled);
    cancelDelayedCall(restore, -1);
    if (seconds > 0.0f)
        callLater(restore, seconds);
}

void UIComponent::toggleEnabled()
{
    // Passes 0 seconds, so the timed flip happens once and does not start another timer.
    setEnabled(!isEnabled(), 0.0f);
}

// ---- Size -------------------------------------------------------------------------------------

void UIComponent::setSize(float newWidth, float newHeight)
{
    // Both dimensions are set before updateLayout, so the layout works from the complete new size.
    setWidth(newWidth);
    setHeight(newHeight);
    updateLayout();
}

void UIComponent::setChildSize(std::int32_t id, float childWidth, float childHeight)
{
    DisplayObject* child = getChildById(id);
    if (child == nullptr)
        return;
    child->setWidth(childWidth);
    child->setHeight(childHeight);
    updateLayout();
}

// ---- Children by id ---------------------------------------------------------------------------

DisplayObject* UIComponent::addChildWithId(std::int32_t id, DisplayObject* child)
{
    // A null child leaves the id's present entry untouched. Reusing an id points it at the new
    // child, but this method does not remove the earlier one from the component; use
    // removeChildById first when it should go.
    if (child == nullptr)
        return nullptr;
    addChild(child);
    childrenById[id] = child;
    return child;
}

DisplayObject* UIComponent::getChildById(std::int32_t id) const
{
    const auto found = childrenById.find(id);
    // An unknown id and an entry whose child is gone both give null, so callers need only one
    // test.
    return found == childrenById.end() ? nullptr : found->second.get();
}

// With dispose the child is destroyed; otherwise it is only detached and the caller can go on
// using it. The entry is erased in both cases, and also when its child is already gone.
void UIComponent::removeChildById(std::int32_t id, bool dispose)
{
    const auto found = childrenById.find(id);
    if (found == childrenById.end())
        return;
    if (DisplayObject* child = found->second.get(); child != nullptr) {
        if (dispose)
            child->destroy(true);
        else
            child->removeFromParent();
    }
    // Erased by key and not through the iterator, which could be invalid if destroying or
    // detaching the child changed the map.
    childrenById.erase(id);
}

// ---- Texture and colour -----------------------------------------------------------------------

void UIComponent::setChildTexture(
    std::int32_t id, const std::string& image, float childWidth, float childHeight, float regionX, float regionY)
{
    if (DisplayObject* child = getChildById(id); child != nullptr) {
        const std::string kind = child->getClassName();
        if (kind == "Sprite") {
            auto* sprite = static_cast<Sprite*>(child);
            prepareTextured(sprite);
            sprite->setImage(image, childWidth, childHeight);
            if (regionX != 0.0f || regionY != 0.0f)
                sprite->setImageRegion(regionX, regionY, 0.0f, 0.0f);
            updateLayout();
        } else if (kind == "Button") {
            if (auto* widget = dynamic_cast<UIComponent*>(child); widget != nullptr)
                widget->setChildTexture(WidgetChild::background, image, childWidth, childHeight, 0.0f, 0.0f);
            updateLayout();
        }
    }
    // Called even when no child has this id or its kind is not handled, so an override must not
    // assume that the child exists.
    onChildChanged(id);
}

// Above 0 and below 1 a size is a fraction of what the child measures once the image is set; from
// 1 up it is absolute. At a width of 200, 0.5 gives 100 and 50 gives 50, while 1 gives a width of
// 1, not the full width. Zero or a negative value leaves that dimension alone.
void UIComponent::setChildTextureSized(std::int32_t id, const std::string& image, float childWidth, float childHeight)
{
    setChildTexture(id, image, 0.0f, 0.0f, 0.0f, 0.0f);
    if (DisplayObject* child = getChildById(id); child != nullptr) {
        if (childWidth > 0.0f && childWidth < 1.0f)
            child->setWidth(child->width * childWidth);
        else if (childWidth >= 1.0f)
            child->setWidth(childWidth);
        if (childHeight > 0.0f && childHeight < 1.0f)
            child->setHeight(child->height * childHeight);
        else if (childHeight >= 1.0f)
            child->setHeight(childHeight);
    }
    updateLayout();
}

// Here the values are always factors, unlike in setChildTextureSized: at a width of 200, 1.5 gives
// 300 and 1 keeps 200. A factor of 0 or less leaves that dimension alone.
void UIComponent::setChildTextureScaled(std::int32_t id, const std::string& image, float factorX, float factorY)
{
    setChildTexture(id, image, 0.0f, 0.0f, 0.0f, 0.0f);
    if (DisplayObject* child = getChildById(id); child != nullptr) {
        if (factorX > 0.0f)
            child->setWidth(child->width * factorX);
        if (factorY > 0.0f)
            child->setHeight(child->height * factorY);
    }
    updateLayout();
}

// For a labelled widget the colour goes to its background child, so the label's own colour is not
// touched.
void UIComponent::setChildColor(std::int32_t id, std::int32_t rgb, float childWidth, float childHeight)
{
    if (DisplayObject* child = getChildById(id); child != nullptr) {
        const std::string kind = child->getClassName();
        if (kind == "Sprite") {
            auto* sprite = static_cast<Sprite*>(child);
            sprite->setImage("", childWidth, childHeight);
            sprite->setSolidColor(true);
            // The alpha argument of -1 keeps the present transparency; setChildColorAlpha sets it
            // in a separate step.
            sprite->setColor(rgb, -1.0f);
            updateLayout();
        } else if (isLabelledWidget(kind)) {
            if (auto* widget = dynamic_cast<UIComponent*>(child); widget != nullptr)
                widget->setChildColor(WidgetChild::background, rgb, childWidth, childHeight);
            updateLayout();
        }
    }
    onChildChanged(id);
}

void UIComponent::setChildColorAlpha(
    std::int32_t id, std::int32_t rgb, float alphaValue, float childWidth, float childHeight)
{
    DisplayObject* child = getChildById(id);
    if (child == nullptr)
        return;
    setChildColor(id, rgb, childWidth, childHeight);
    // Looked up again because setChildColor runs the layout and onChildChanged, and an override of
    // either may remove or replace the child.
    child = getChildById(id);
    if (child == nullptr)
        return;
    // For a labelled widget the alpha is applied to the background alone; on the widget itself it
    // would not be limited to the part that was coloured.
    DisplayObject* target = child;
    if (isLabelledWidget(child->getClassName())) {
        auto* widget = dynamic_cast<UIComponent*>(child);
        target = widget != nullptr ? widget->getChildById(WidgetChild::background) : nullptr;
    }
    if (target != nullptr)
        target->setAlpha(alphaValue);
}

void UIComponent::setChildAnimatedTexture(std::int32_t id, const std::string& image, std::int32_t frames,
    std::int32_t rows, std::int32_t columns, std::int32_t childWidth, std::int32_t childHeight)
{
    if (DisplayObject* child = getChildById(id); child != nullptr) {
        const std::string kind = child->getClassName();
        if (kind == "Sprite") {
            auto* sprite = static_cast<Sprite*>(child);
            prepareTextured(sprite);
            sprite->setImage(image, static_cast<float>(childWidth), static_cast<float>(childHeight));
            // Fewer than two frames means a still image. The grid is reset to a single cell so
            // that one left from an earlier animation does not cut up the new picture.
            if (frames < 2)
                sprite->setFrameGrid(1, 1, 1);
            else
                sprite->setFrameGrid(frames, rows, columns);
            updateLayout();
        } else if (isLabelledWidget(kind)) {
            if (auto* widget = dynamic_cast<UIComponent*>(child); widget != nullptr)
                widget->setChildAnimatedTexture(
                    WidgetChild::background, image, frames, rows, columns, childWidth, childHeight);
            updateLayout();
        }
    }
    onChildChanged(id);
}

// ---- Text -------------------------------------------------------------------------------------

void UIComponent::setChildText(
    std::int32_t id, const std::string& text, const std::string& fontName, float fontSize, std::int32_t rgb)
{
    setChildTextBody(id, text, -1, fontName, fontSize, rgb);
}

void UIComponent::setChildTextById(
    std::int32_t id, std::int32_t textId, const std::string& fontName, float fontSize, std::int32_t rgb)
{
    // An id of -1 is the mark for plain text in setChildTextBody, so passing -1 here sets the
    // empty string given beside it.
    setChildTextBody(id, std::string(), textId, fontName, fontSize, rgb);
}

void UIComponent::setChildTextBody(std::int32_t id, const std::string& text, std::int32_t textId,
    const std::string& fontName, float fontSize, std::int32_t rgb)
{
    DisplayObject* child = getChildById(id);
    if (child == nullptr)
        return;
    const std::string kind = child->getClassName();
    if (kind == "TextField") {
        auto* field = static_cast<TextField*>(child);
        // The font name has two readings: with a size of 1 or more it is a font, and the size
        // loses its fraction (12.9 becomes 12); with a smaller size it is the name of a style. An
        // empty name leaves the font alone and the size is ignored.
        if (!fontName.empty() && fontSize >= 1.0f)
            field->setFont(fontName, static_cast<std::int32_t>(fontSize), textGridRows, textGridColumns);
        else if (!fontName.empty())
            field->setStyle(fontName);
        if (textId != -1)
            field->setTextById(textId);
        else
            field->setText(text);
        // Any negative colour keeps the current one; 0 is a real value, black.
        if (rgb >= 0)
            field->setColor(rgb, -1.0f);
        updateLayout();
    } else if (kind == "LabelButton" || kind == "LabelBox") {
        auto* widget = dynamic_cast<UIComponent*>(child);
        if (widget == nullptr)
            return;
        // Forwards to the widget's label child, where the call ends in the TextField branch if the
        // label is one. The layout pass is then the widget's own.
        if (textId != -1)
            widget->setChildTextById(WidgetChild::label, textId, fontName, fontSize, rgb);
        else
            widget->setChildText(WidgetChild::label, text, fontName, fontSize, rgb);
    }
}

// ---- Press pop --------------------------------------------------------------------------------

void UIComponent::scaleUp(std::int32_t easing, float factor, float seconds, float delay)
{
    // scaledUp stays set after the pop has settled, so further calls are ignored until scaleBack
    // clears it. This also keeps the saved scale from being overwritten in the middle of a pop.
    if (scaledUp)
        return;
    if (delay == 0.0f) {
        savedScaleX = scaleX;
        savedScaleY = scaleY;
    }
    // One return leg: the pop swells and settles back once.
    constexpr int returnLegs = 1;
    // The targets are relative to the saved scale: a saved 2 with factor 1.5 swells to 3, and the
    // return leg goes back to 2. The animator may give no animation, in which case there is no
    // return leg to set.
    if (Animation* a = AnimatorObject::animateScaleX(
            defaultAnimator(), this, easing, &scaleX, 0, seconds, savedScaleX * factor, delay);
        a != nullptr)
        a->setYoyoTo(returnLegs, -1, seconds, savedScaleX, 0.0f);
    if (Animation* a = AnimatorObject::animateScaleY(
            defaultAnimator(), this, easing, &scaleY, 0, seconds, savedScaleY * factor, delay);
        a != nullptr)
        a->setYoyoTo(returnLegs, -1, seconds, savedScaleY, 0.0f);
    scaledUp = true;
}

void UIComponent::scaleBack()
{
    if (!scaledUp)
        return;
    // Aims at the saved scale and not at 1, so a component that was drawn at 0.5 returns to 0.5
    // from wherever the pop has got to.
    AnimatorObject::animateScaleX(defaultAnimator(), this, 0, &scaleX, 0, scaleBackSeconds, savedScaleX, 0.0f);
    AnimatorObject::animateScaleY(defaultAnimator(), this, 0, &scaleY, 0, scaleBackSeconds, savedScaleY, 0.0f);
    scaledUp = false;
}

// Not a pure read: a missing property is added with the fallback as its value. If the first call
// passes 0.5, a later call passing 0.8 still gets 0.5.
float UIComponent::getFloatPropertyOrDefault(const std::string& name, float fallback)
{
    if (hasProperty(name))
        return getFloatProperty(name);
    addFloatProperty(name, fallback);
    return fallback;
}
