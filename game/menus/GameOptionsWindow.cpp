/*
 * Keeps the sound settings in the window's own fields while it is open. Showing the window loads
 * the fields and rebuilds the rows over them, the rows edit the fields through the addresses they
 * are given, and hiding it stores the fields and has the graphics options applied.
 */
#include "game/menus/GameOptionsWindow.h"

#include "engine/core/SoundSettings.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/OptionSet.h"
#include "engine/ui/GameOptionsList.h"
#include "game/menus/MenuWindowFrame.h"

#include <memory>

namespace {

constexpr const char* offText = "Off";
constexpr const char* onText = "On";

} // namespace

GameOptionsWindow::GameOptionsWindow()
{
    className = "GameOptionsWindow";
    setName(windowName);
    readSettings();
    // The extra height is one margin below the list and the title band above it.
    MenuWindowFrame::apply(*this, listWidth + 2.0f * MenuWindowFrame::margin,
        listHeight + MenuWindowFrame::titleBand + MenuWindowFrame::margin, title);
    buildRows();
}

GameOptionsWindow::~GameOptionsWindow() = default;

void GameOptionsWindow::readSettings()
{
    music = SoundSettings::musicEnabled();
    soundEffects = SoundSettings::soundEffectsEnabled();
    interfaceSounds = SoundSettings::interfaceSoundsEnabled();
    musicVolume = SoundSettings::musicVolume();
    soundVolume = SoundSettings::soundVolume();
}

void GameOptionsWindow::onShow()
{
    // The fields are reloaded before the rows are made anew, so settings changed since
    // construction are picked up.
    readSettings();
    buildRows();
}

void GameOptionsWindow::onHide()
{
    // All five values are written, changed or not, so this replaces whatever was set elsewhere
    // while the window was open.
    SoundSettings::setMusicEnabled(music);
    SoundSettings::setSoundEffectsEnabled(soundEffects);
    SoundSettings::setInterfaceSoundsEnabled(interfaceSounds);
    SoundSettings::setMusicVolume(musicVolume);
    SoundSettings::setSoundVolume(soundVolume);
    if (IGraphics* graphics = getGraphics(); graphics != nullptr)
        graphics->applyOptions();
}

void GameOptionsWindow::buildRows()
{
    // The constructor and each showing both build rows; without this the lists would pile up.
    if (GameOptionsList* old = list.get(); old != nullptr)
        old->destroy(true);
    auto made = std::make_unique<GameOptionsList>(verticalList, listWidth, listHeight);
    made->setPosition(MenuWindowFrame::margin, MenuWindowFrame::margin, 0.0f);
    GameOptionsList* rows = made.get();
    list = rows;
    addChild(made.release());
    rows->addHeaderRow("Sound", headerSpacing);
    rows->addSettingToggleRow("Music", offText, onText, &music);
    rows->addSliderRow("Music Volume", 0.0f, 1.0f, &musicVolume);
    rows->addSettingToggleRow("Sound Effects", offText, onText, &soundEffects);
    rows->addSettingToggleRow("Interface Sounds", offText, onText, &interfaceSounds);
    rows->addSliderRow("Sound Volume", 0.0f, 1.0f, &soundVolume);
    if (IGraphics* graphics = getGraphics(); graphics != nullptr) {
        rows->addHeaderRow("Graphics", headerSpacing);
        // Rows are requested by the set's own name, not the map's label; null entries get none.
        for (const auto& [label, set] : graphics->getVisibleOptions())
            if (set != nullptr)
                rows->addOptionRow(set->name);
    }
}
