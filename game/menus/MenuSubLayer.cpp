#include "game/menus/MenuSubLayer.h"

#include "engine/display/UIBounds.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/Layout.h"
#include "game/menus/MainMenu.h"

#include <memory>

MenuSubLayer::MenuSubLayer()
{
    className = "MenuSubLayer";
    // A page covers the menu it is shown on, which already places and scales its units onto
    // the screen: the page itself stays at the menu's origin, unscaled, at the menu's size.
    setPosition(0.0f, 0.0f, 0.0f);
    setScale(1.0f, 1.0f, 1.0f);
    takeMenuSize();
    auto layout = std::make_unique<Layout>(LayoutCode::vertical, layoutMargin, layoutSpacing);
    // A column read from the top down, its first button on top.
    layout->direction = LayoutCode::mirrored;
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

void MenuSubLayer::takeMenuSize()
{
    if (const MainMenu* menu = MainMenu::current(); menu != nullptr)
        setSize(menu->width, menu->height);
    else
        setSize(corvane::uiBounds().getWidth(), corvane::uiBounds().getHeight());
}

void MenuSubLayer::onScreenResized(Event* event)
{
    (void)event;
    takeMenuSize();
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
    button->addEventListener(ButtonEventType::click, Functor(this, &MenuSubLayer::onMenuButton));
    return button.release();
}
