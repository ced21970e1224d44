#include "game/menus/GameMainMenu.h"

#include "engine/display/Sprite.h"

#include <memory>

GameMainMenu::GameMainMenu()
{
    className = "GameMainMenu";
    auto title = std::make_unique<Sprite>(titleImage, 0.0f, 0.0f);
    title->setName(titleImage);
    addChild(title.release());
}
