// Display object borders: a solid-colour sprite child drawn as a frame of the object's size.
#include "engine/display/DisplayObject.h"
#include "engine/display/Sprite.h"

#include <memory>

// Keeps one frame sprite for the object, built on demand as a child and reached through `border`.
// Colour, alpha and width are stored on the object and also pushed to the sprite when there is
// one, so they can be set before the frame exists and outlive its removal. The size is copied only
// when the sprite is made and when updateBorderSize runs.
Sprite* DisplayObject::getBorder() const
{
    return border.get();
}

void DisplayObject::setBorderEnabled(bool on)
{
    if (on && getBorder() == nullptr)
        createBorder();
    else if (!on && getBorder() != nullptr)
        removeBorder();
}

Sprite* DisplayObject::makeBorderSprite()
{
    if (Sprite* existing = getBorder(); existing != nullptr)
        return existing;
    auto created = std::make_unique<Sprite>();
    created->setSolidColor(true);
    created->setWidth(width);
    created->setHeight(height);
    // The unique_ptr lets go here, so the sprite outlives this function; removeBorder later ends
    // it through destroyChild.
    Sprite* added = created.release();
    addChild(added);
    border = added;
    return added;
}

void DisplayObject::createBorder()
{
    if (getBorder() != nullptr)
        return;
    Sprite* sprite = makeBorderSprite();
    sprite->setBorderInset(borderWidth);
    sprite->setColorComponents(borderColor[0], borderColor[1], borderColor[2], borderAlpha);
}

void DisplayObject::setBorder(std::int32_t rgb, float alphaValue, float widthValue)
{
    // The sprite comes first because the setters below reach it only through getBorder.
    makeBorderSprite();
    setBorderColor(rgb, alphaValue);
    setBorderWidth(widthValue);
}

void DisplayObject::removeBorder()
{
    Sprite* sprite = getBorder();
    // Clearing the reference before destroyChild keeps getBorder from handing out a sprite that is
    // being destroyed.
    border.reset();
    if (sprite != nullptr)
        destroyChild(sprite);
}

void DisplayObject::setBorderColor(std::int32_t rgb, float alphaValue)
{
    // For example 0xFF8000 splits into 255, 128 and 0.
    borderColor = { static_cast<std::uint8_t>((rgb >> 16) & 0xFF), static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
        static_cast<std::uint8_t>(rgb & 0xFF) };
    borderAlpha = alphaValue;
    if (Sprite* sprite = getBorder(); sprite != nullptr)
        sprite->setColor(rgb, alphaValue);
}

void DisplayObject::setBorderWidth(float widthValue)
{
    borderWidth = widthValue;
    if (Sprite* sprite = getBorder(); sprite != nullptr)
        sprite->setBorderInset(widthValue);
}

void DisplayObject::updateBorderSize()
{
    if (Sprite* sprite = getBorder(); sprite != nullptr) {
        sprite->setWidth(width);
        sprite->setHeight(height);
    }
}
