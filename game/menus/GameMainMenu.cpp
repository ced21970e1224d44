/*
 * Builds the title screen in its constructor: one text field as wide as the bounds, so that
 * centring the text centres it on screen.
 */
#include "game/menus/GameMainMenu.h"

#include "engine/core/EngineGlobals.h"
#include "engine/display/UIBounds.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"

#include <memory>

GameMainMenu::GameMainMenu()
{
    className = "GameMainMenu";
    const corvane::UIBounds& bounds = corvane::uiBounds();
    auto title = std::make_unique<TextField>(FontSlots::instance().getFontSlotName(0), titleFontSize);
    title->setName(titleName);
    title->setWidth(bounds.getWidth());
    title->setAlignment(AlignCode::centre, title->verticalAlignment);
    title->setText(appTitle());
    // With bounds 500 high, the title stands at y 300.
    title->setPosition(0.0f, bounds.getHeight() * titleHeightShare, 0.0f);
    addChild(title.release());
}
