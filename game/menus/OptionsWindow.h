// OptionsWindow: the game's options window - a list of option rows for the controls, the look,
// sound and music, and outside a match the music player and the saved data in the cloud; or,
// as the controls list, the basic controls and their keys.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/ui/List.h"
#include "engine/ui/Window.h"

#include <cstdint>
#include <string>

class GameOptionsList;
class Player;

// The rows are the compact option rows, in a list that scrolls when they are more than it
// shows. The rows write their values into the window's copy of the settings; the copy is read when
// the window is made and whenever it shows, and written back (sound switches and volumes, the
// move scheme and team rings, the cloud's automatic transfers) into the profile, which is
// saved, when the window closes. Graphics option rows change the registry's sets, which are
// applied then. A stored setting outside its range reads as its default, with a log line.
class OptionsWindow : public Window {
public:
    static constexpr const char* windowName = "OptionsWindow";
    static constexpr const char* title = "Options";
    static constexpr const char* controlsTitle = "Controls";
    static constexpr float listWidth = 300.0f;
    static constexpr float listHeight = 220.0f;
    static constexpr std::int32_t verticalList = ListOrientation::vertical;
    static constexpr float headerSpacing = 10.0f;
    static constexpr float minimumVolume = 0.0f;
    static constexpr float maximumVolume = 1.0f;
    static constexpr std::int32_t defaultMoveScheme = 1;
    static constexpr std::int32_t defaultShowTeams = 1;
    static constexpr const char* noKeyText = "-";

    // The settings the rows edit.
    struct Settings {
        bool music = true;
        bool soundEffects = true;
        bool interfaceSounds = true;
        float musicVolume = 1.0f;
        float soundVolume = 1.0f;
        // Move scheme 1 (on) or 0.
        bool moveScheme = true;
        bool showTeams = true;
        bool autoCloud = false;
        bool musicPlayer = false;
    };

    OptionsWindow(bool inMatch, bool controlsList);
    ~OptionsWindow() override;

    void onShow() override;
    void onHide() override;

    // The settings as stored now, each out-of-range one as its default (logged).
    static Settings readSettings();
    // Writes the settings back and saves the profile; graphics options are applied.
    static void writeSettings(const Settings& settings);
    // The profile's stored move scheme and team-ring setting, out-of-range values replaced by
    // their defaults with a log line.
    static void cleanProfileSettings(Player& player);

    // Fills the list: the controls list, or the settings.
    void buildRows();
    GameOptionsList* getList() const { return list.get(); }
    Settings& getSettings() { return settings; }
    const bool inMatch;
    const bool controlsList;

private:
    void buildControlsRows();
    void buildSettingsRows();
    void buildDataRows();
    void onSaveToCloud(Event* event);
    void onLoadFromCloud(Event* event);
    void onMusicPlayerToggled(Event* event);

    WeakPointer<GameOptionsList> list;
    Settings settings;
};
