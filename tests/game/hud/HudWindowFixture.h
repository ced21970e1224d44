// The fixture of the in-match window tests: the UI toolkit's registries, a top layer, the
// window statics, the game state and the turn queue (with a controller that records chat
// lines), all reset around a test.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Layer2D.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/text/Text.h"
#include "engine/text/WordFilter.h"
#include "engine/ui/TopLayer.h"
#include "engine/ui/Window.h"
#include "game/flow/GameState.h"
#include "game/multiplayer/GameActionController.h"
#include "game/multiplayer/LockstepQueue.h"
#include "tests/engine/ui/UIFixture.h"
#include "tests/engine/ui/UITime.h"

#include <memory>
#include <string>
#include <vector>

// Gives window tests a small UI in which chat lines end up in a plain vector. SetUp clears the
// shared state, points the window and display hooks at the fixture, then publishes a top layer and
// a chat-recording controller. TearDown withdraws those two before it destroys what they lean on,
// and puts default hooks back. A test opens windows on the top layer, moves time with advance and
// reads `chat`.
class ChatRecordingController : public GameActionController {
public:
    explicit ChatRecordingController(std::vector<std::string>& lines)
        : sent(lines)
    {
    }
    void sendChatMessage(const std::string& text, bool reliable) override
    {
        // A reliable "hi" is kept as "hi (reliable)", so one string comparison covers both the
        // text and the flag.
        sent.push_back(text + (reliable ? " (reliable)" : ""));
    }
    // A reference to the fixture's vector: the lines stay readable after the lockstep code, which
    // owns the controller, lets it go.
    std::vector<std::string>& sent;
};

class HudWindowFixture : public UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        resetAll();
        Text::initialize(std::make_unique<Text>());
        global = std::make_unique<EventDispatcher>();
        windowHooks().globalDispatcher = [this] { return global.get(); };
        // Calls destroy on the spot instead of queuing the object.
        displayHooks().deleteLater = [](Object* object) { object->destroy(false); };
        screen(480.0f, 320.0f);
        top = std::make_unique<TopLayer>();
        CorvaneApplication::setTopLayerForTests(top.get());
        installLockstepController(std::make_unique<ChatRecordingController>(chat));
    }
    void TearDown() override
    {
        // The controller refers to `chat` and the application points at `top`, so both are
        // withdrawn while those still exist.
        installLockstepController(nullptr);
        CorvaneApplication::setTopLayerForTests(nullptr);
        top.reset();
        global.reset();
        resetAll();
        Text::resetForTests();
        // The dispatcher hook captured this fixture; a fresh WindowHooks drops it before the
        // fixture goes.
        windowHooks() = WindowHooks {};
        topLayerHooks() = TopLayerHooks {};
        layer2DHooks() = Layer2DHooks {};
        displayHooks() = DisplayHooks {};
        UIFixture::TearDown();
    }
    static void resetAll()
    {
        Window::resetWindowStatics();
        resetGameStateForTests();
        resetLockstepForTests();
        WordFilter::resetForTests();
    }
    static void advance(float seconds) { advanceUiTime(seconds); }

    std::unique_ptr<EventDispatcher> global;
    std::unique_ptr<TopLayer> top;
    std::vector<std::string> chat;
};
