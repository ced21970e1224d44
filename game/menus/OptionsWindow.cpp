/*
 * Shows the game's options, or the list of control keys, and holds most edits in a copy until the
 * window hides. readSettings fills that copy from the sound settings, the player and the cloud,
 * replacing values out of range; buildRows gives the rows pointers to its fields; onHide has
 * writeSettings put them back. Construction and each show read first and build the rows
 * afterwards. The music player and the cloud buttons act at once through their own listeners.
 */
#include "game/menus/OptionsWindow.h"

#include "engine/core/Event.h"
#include "engine/core/KeyTable.h"
#include "engine/core/Log.h"
#include "engine/core/SoundSettings.h"
#include "engine/display/Sprite.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/OptionSet.h"
#include "engine/platform/ICloud.h"
#include "engine/platform/IMediaPlayer.h"
#include "engine/resources/DataManager.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/GameOptionsList.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/LabelToggle.h"
#include "engine/ui/OptionsListRZ.h"
#include "engine/ui/ToggleButton.h"
#include "game/data/InputAction.h"
#include "game/data/Player.h"
#include "game/data/Profile.h"
#include "game/menus/MenuWindowFrame.h"

#include <cmath>
#include <memory>

namespace {

constexpr const char* offText = "Off";
constexpr const char* onText = "On";

// A stored switch is 0 or 1; anything else is its default.
int32_t cleanSwitch(const char* name, int32_t stored, int32_t fallback)
{
    if (stored == 0 || stored == 1)
        return stored;
    appendLog("OptionsWindow::readSettings - %s %d is out of range: %d", name, stored, fallback);
    return fallback;
}

float cleanVolume(const char* name, float stored)
{
    // A value outside the range becomes full volume and not the nearer limit. NaN and infinite
    // values fail isfinite and end up there too.
    if (std::isfinite(stored) && stored >= OptionsWindow::minimumVolume && stored <= OptionsWindow::maximumVolume)
        return stored;
    appendLog("OptionsWindow::readSettings - %s is out of range: %g", name,
        static_cast<double>(OptionsWindow::maximumVolume));
    return OptionsWindow::maximumVolume;
}

std::string keyText(int32_t key)
{
    const auto& names = KeyTable::keyNames();
    // A negative key, one past the table's end and a gap in the table (a null name) all give
    // noKeyText, so no string is built from a null name.
    if (key < 0 || key >= static_cast<int32_t>(names.size()) || names[static_cast<std::size_t>(key)] == nullptr)
        return OptionsWindow::noKeyText;
    return names[static_cast<std::size_t>(key)];
}

} // namespace

OptionsWindow::OptionsWindow(bool match, bool controls)
    : inMatch(match)
    , controlsList(controls)
{
    className = "OptionsWindow";
    setName(windowName);
    settings = readSettings();
    // The list stands one margin up from the bottom with the title band above it, so the height is
    // listHeight + 34 + 12 and the width is listWidth + 2 * 12.
    MenuWindowFrame::apply(*this, listWidth + 2.0f * MenuWindowFrame::margin,
        listHeight + MenuWindowFrame::titleBand + MenuWindowFrame::margin, controlsList ? controlsTitle : title);
    buildRows();
}

OptionsWindow::~OptionsWindow() = default;

void OptionsWindow::onShow()
{
    // The copy is filled in place, so the addresses of its fields stay the same, and the rows are
    // rebuilt to show values changed since the last show.
    settings = readSettings();
    buildRows();
}

void OptionsWindow::onHide()
{
    // The controls list has no row bound to settings, so it has no edits to write back.
    if (!controlsList)
        writeSettings(settings);
}

void OptionsWindow::cleanProfileSettings(Player& player)
{
    // The player itself is corrected, not just the window's copy: a stored moveScheme of 7 becomes
    // defaultMoveScheme in the player.
    player.moveScheme = cleanSwitch("moveScheme", player.moveScheme, defaultMoveScheme);
    player.showTeams = cleanSwitch("showTeams", player.showTeams, defaultShowTeams);
}

OptionsWindow::Settings OptionsWindow::readSettings()
{
    Settings read;
    read.music = SoundSettings::musicEnabled();
    read.soundEffects = SoundSettings::soundEffectsEnabled();
    read.interfaceSounds = SoundSettings::interfaceSoundsEnabled();
    read.musicVolume = cleanVolume("musicVolume", SoundSettings::musicVolume());
    read.soundVolume = cleanVolume("soundVolume", SoundSettings::soundVolume());
    // Cleaning comes before the two reads so that == 1 does not judge a stored number that is out
    // of range. Without a player the two fields keep the values Settings starts with.
    if (Player* player = currentPlayer(); player != nullptr) {
        cleanProfileSettings(*player);
        read.moveScheme = player->moveScheme == 1;
        read.showTeams = player->showTeams == 1;
    }
    // One row stands for two cloud flags and reads as on only when both are on. With upload on and
    // download off it reads as off, and writeSettings then turns both off unless the row is
    // switched on first.
    ICloud::withCurrent([&read](ICloud& cloud) { read.autoCloud = cloud.isAutoUpload() && cloud.isAutoDownload(); });
    return read;
}

void OptionsWindow::writeSettings(const Settings& settings)
{
    SoundSettings::setMusicEnabled(settings.music);
    SoundSettings::setSoundEffectsEnabled(settings.soundEffects);
    SoundSettings::setMusicVolume(settings.musicVolume);
    SoundSettings::setSoundVolume(settings.soundVolume);
    ICloud::withCurrent([&settings](ICloud& cloud) {
        cloud.setAutoUpload(settings.autoCloud);
        cloud.setAutoDownload(settings.autoCloud);
    });
    if (IGraphics* graphics = getGraphics(); graphics != nullptr)
        graphics->applyOptions();
    // The profile keeps the sound settings (one switch for effects and clicks) and applies
    // them when it saves; the click switch of this run is set after that.
    if (Profile* profile = currentProfile(); profile != nullptr) {
        profile->setIntProperty("musicEnabled", settings.music ? 1 : 0);
        profile->setIntProperty("soundEnabled", settings.soundEffects ? 1 : 0);
        profile->setFloatProperty("musicVolume", settings.musicVolume);
        profile->setFloatProperty("soundVolume", settings.soundVolume);
        profile->setIntProperty("iCloudAutomatic", settings.autoCloud ? 1 : 0);
    }
    if (Player* player = currentPlayer(); player != nullptr) {
        player->setIntProperty("moveScheme", settings.moveScheme ? 1 : 0);
        player->setIntProperty("showTeams", settings.showTeams ? 1 : 0);
    }
    // The save comes after all the property calls so that they are made by the time it runs, and
    // beginBatch and endBatch have to stay paired around it.
    if (Profile* profile = currentProfile(); profile != nullptr) {
        DataManager::beginBatch();
        profile->save();
        DataManager::endBatch();
    }
    SoundSettings::setInterfaceSoundsEnabled(settings.interfaceSounds);
}

void OptionsWindow::buildRows()
{
    // The old list goes before the new one is added, or two lists would lie on the same spot. Its
    // rows were given addresses inside settings, so settings must live as long as any list does.
    if (GameOptionsList* old = list.get(); old != nullptr)
        old->destroy(true);
    auto made = std::make_unique<OptionsListRZ>(verticalList, listWidth, listHeight);
    made->setPosition(MenuWindowFrame::margin, MenuWindowFrame::margin, 0.0f);
    list = made.get();
    addChild(made.release());
    if (controlsList)
        buildControlsRows();
    else
        buildSettingsRows();
}

void OptionsWindow::buildControlsRows()
{
    GameOptionsList* rows = list.get();
    rows->addHeaderRow("Controls", headerSpacing);
    for (const std::string& name : inputActionOrder())
        if (const InputAction* action = findInputAction(name); action != nullptr)
            rows->addButtonRow(name, keyText(action->keyboardKey));
}

void OptionsWindow::buildSettingsRows()
{
    GameOptionsList* rows = list.get();
    rows->addHeaderRow("Controls", headerSpacing);
    // The text for false comes first, as offText does before onText in the other rows: a
    // moveScheme stored as 1 is true here and stands for "Touch".
    rows->addSettingToggleRow("Move Scheme", "Classic", "Touch", &settings.moveScheme);
    rows->addSettingToggleRow("Show Teams", offText, onText, &settings.showTeams);
    if (IGraphics* graphics = getGraphics(); graphics != nullptr) {
        rows->addHeaderRow("Graphics", headerSpacing);
        // Each row is made from the set's own name, and an entry with a null set gets no row.
        for (const auto& [label, set] : graphics->getVisibleOptions())
            if (set != nullptr)
                rows->addOptionRow(set->name);
    }
    rows->addHeaderRow("Sound", headerSpacing);
    rows->addSettingToggleRow("Music", offText, onText, &settings.music);
    rows->addSliderRow("Music Volume", minimumVolume, maximumVolume, &settings.musicVolume);
    rows->addSettingToggleRow("Sound Effects", offText, onText, &settings.soundEffects);
    rows->addSettingToggleRow("Interface Sounds", offText, onText, &settings.interfaceSounds);
    rows->addSliderRow("Sound Volume", minimumVolume, maximumVolume, &settings.soundVolume);
    // In a match the list ends here, without the music player and the data rows.
    if (inMatch)
        return;
    // writeSettings does not store musicPlayer, so the listeners carry the toggle's effect. Both
    // events are registered because switching on and switching off arrive as different types.
    if (LabelToggle* player = rows->addSettingToggleRow("Music Player", offText, onText, &settings.musicPlayer);
        player != nullptr) {
        player->addEventListener(ToggleEvent::selected, Functor(this, &OptionsWindow::onMusicPlayerToggled));
        player->addEventListener(ToggleEvent::deselected, Functor(this, &OptionsWindow::onMusicPlayerToggled));
    }
    buildDataRows();
}

void OptionsWindow::buildDataRows()
{
    GameOptionsList* rows = list.get();
    rows->addHeaderRow("Data", headerSpacing);
    if (LabelButton* save = rows->addButtonRow("Save Game", "Save"); save != nullptr)
        save->addEventListener(ButtonEventType::click, Functor(this, &OptionsWindow::onSaveToCloud));
    if (LabelButton* load = rows->addButtonRow("Load Game", "Load"); load != nullptr)
        load->addEventListener(ButtonEventType::click, Functor(this, &OptionsWindow::onLoadFromCloud));
    rows->addSettingToggleRow("Auto iCloud", offText, onText, &settings.autoCloud);
    // The cloud's texts are lines of any length (the help text has several): each wraps in
    // its row and is drawn smaller when it would not fit.
    const auto addCloudLine = [rows](const std::string& text) {
        Sprite* row = rows->addHeaderRow(text, headerSpacing);
        if (row == nullptr)
            return;
        for (DisplayObject* child : row->childList().get())
            if (auto* line = dynamic_cast<TextField*>(child); line != nullptr) {
                line->setWordWrap(true);
                line->setFitBox(row->width, row->height, 1.0f);
            }
    };
    // These texts are read while the rows are built, so a later sync shows only after the next
    // show rebuilds them.
    ICloud::withCurrent([&addCloudLine](ICloud& cloud) {
        addCloudLine(cloud.getServiceName());
        addCloudLine(cloud.getHelpText(0));
        addCloudLine(cloud.getLastSyncDateText());
        addCloudLine(cloud.getCloudDateText());
        addCloudLine(cloud.getCloudDeviceName());
    });
}

void OptionsWindow::onSaveToCloud(Event* event)
{
    (void)event;
    ICloud::withCurrent([](ICloud& cloud) { cloud.requestUpload(); });
}

void OptionsWindow::onLoadFromCloud(Event* event)
{
    (void)event;
    ICloud::withCurrent([](ICloud& cloud) { cloud.promptForTransfer(); });
}

void OptionsWindow::onMusicPlayerToggled(Event* event)
{
    // One handler serves both events and the type tells them apart; anything but selected, a null
    // event included, stops the player.
    const bool on = event != nullptr && event->type == ToggleEvent::selected;
    IMediaPlayer::withCurrent([on](IMediaPlayer& player) {
        if (on)
            player.play();
        else
            player.stop();
    });
}
