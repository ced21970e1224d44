/*
 * Gives a menu page its column of buttons, and arranges that column again whenever the page shows
 * or the screen size changes. The layout is a child of the page and is held weakly here, so each
 * use checks that it still exists.
 */
#include "game/menus/MenuSubLayer.h"

#include "engine/display/UIBounds.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/Layout.h"

#include <memory>

MenuSubLayer::MenuSubLayer()
{
    className = "MenuSubLayer";
    // A page covers the usable screen, as the menu does.
    setSize(corvane::uiBounds().getWidth(), corvane::uiBounds().getHeight());
    auto layout = std::make_unique<Layout>(LayoutCode::vertical, layoutMargin, layoutSpacing);
    buttonLayout = layout.get();
    addChild(layout.release());
}

MenuSubLayer::~MenuSubLayer() = default;

void MenuSubLayer::onShow()
{
    if (Layout* layout = buttonLayout.get(); layout != nullptr)
        layout->arrange();
}

void MenuSubLayer::onMenuButton(Event* event)
{
    (void)event;
}

void MenuSubLayer::onScreenResized(Event* event)
{
    // The base class handles the new screen size first, so the column is arranged after that.
    Layer2D::onScreenResized(event);
    if (Layout* layout = buttonLayout.get(); layout != nullptr)
        layout->arrange();
}

LabelButton* MenuSubLayer::createMenuButton(const std::string& label, std::int32_t id)
{
    auto button = std::make_unique<LabelButton>();
    button->setChildTexture(Button::backgroundId, buttonImage, buttonWidth, buttonHeight);
    button->setSize(buttonWidth, buttonHeight);
    button->setChildText(LabelButton::labelId, label, labelStyle, 0.0f, labelColor);
    button->buttonId = id;
    button->clickSound = clickSound;
    // onMenuButton is virtual, so a click reaches the override of the page that made the button.
    button->addEventListener(ButtonEventType::click, Functor(this, &MenuSubLayer::onMenuButton));
    // The caller owns the button from here until it adds it to a parent.
    return button.release();
}
