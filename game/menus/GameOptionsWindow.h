// GameOptionsWindow: the engine's options window - the sound switches and volumes and the
// graphics options in the options list's own rows (the engine's font and plain controls, no
// style or atlas of the game), on the menus' window panel with a title and an "X", for a game
// that has no options window of its own.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/ui/List.h"
#include "engine/ui/Window.h"

#include <cstdint>

class GameOptionsList;

// The rows edit the window's copy of the sound settings, which is read when the window shows
// and written back when it closes; graphics option rows change the registry's sets, which are
// applied then.
class GameOptionsWindow : public Window {
public:
    static constexpr const char* windowName = "GameOptionsWindow";
    static constexpr const char* title = "Options";
    static constexpr float listWidth = 300.0f;
    // The sound section whole: its header and five rows.
    static constexpr float listHeight = 240.0f;
    static constexpr std::int32_t verticalList = ListOrientation::vertical;
    static constexpr float headerSpacing = 10.0f;

    GameOptionsWindow();
    ~GameOptionsWindow() override;

    void onShow() override;
    void onHide() override;
    void buildRows();
    GameOptionsList* getList() const { return list.get(); }

    bool music = true;
    bool soundEffects = true;
    bool interfaceSounds = true;
    float musicVolume = 1.0f;
    float soundVolume = 1.0f;

private:
    void readSettings();

    WeakPointer<GameOptionsList> list;
};
