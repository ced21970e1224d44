// What the focus and toggle tests share: a game pad whose connection the test sets, a root
// that owns the items, pad records, and a frame stepper for the animator and delayed calls.
#pragma once

#include "UIFixture.h"
#include "engine/core/FrameRate.h"
#include "engine/core/IGamePad.h"
#include "engine/core/KeyTable.h"
#include "engine/display/Sprite.h"
#include "engine/ui/FocusHighlight.h"
#include "engine/ui/FocusManager.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

// A game-pad record of a control, phase and stick position.
inline InputEvent padRecord(std::int32_t code, std::uint16_t phase, float x = 0.0f, float y = 0.0f)
{
    InputEvent record;
    record.kind = InputEvent::GAMEPAD;
    record.index = static_cast<std::int16_t>(code);
    record.phase = phase;
    record.x = x;
    record.y = y;
    return record;
}

// A pad whose connection the test decides.
class TestPad : public IGamePad {
public:
    bool isConnected(int index) const override { return index == 0 && connected; }
    bool connected = true;
};

// Hears events and keeps their types.
struct HeardEvents : ReferenceObject {
    std::vector<int> types;
    void hear(Event* event) { types.push_back(event->type); }
    int count(int type) const { return static_cast<int>(std::count(types.begin(), types.end(), type)); }
};

class FocusTest : public UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        resetFocusWorld();
        auto pad = std::make_unique<TestPad>();
        testPad = pad.get();
        IGamePad::setInstance(std::move(pad));
        root = std::make_unique<Sprite>();
    }
    void TearDown() override
    {
        root.reset();
        resetFocusWorld();
        UIFixture::TearDown();
    }
    static void resetFocusWorld()
    {
        FocusManager::resetForTests();
        IGamePad::resetForTests();
        KeyTable::resetForTests();
        resetFrameRateForTests();
    }
    // A visible item of size 10 x 10 under the root.
    Sprite* item(const std::string& name, bool visible = true)
    {
        auto* sprite = new Sprite();
        sprite->setName(name);
        sprite->setWidth(10.0f);
        sprite->setHeight(10.0f);
        sprite->setVisible(visible);
        root->addChild(sprite);
        return sprite;
    }
    static std::string nameOf(const DisplayObject* object) { return object != nullptr ? object->getName() : "-"; }
    // Runs the delayed calls and the animator for whole frames.
    static void advanceFrames(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            DelayObject::tickAll();
            AnimatorObject::updateClockedAnimators();
            AnimatorObject::cleanupAllAnimators();
        }
    }
    static FocusHighlight& highlight() { return *FocusManager::focusHighlight(); }
    static bool highlightDrawn() { return highlight().renderEnableCount > 0; }

    TestPad* testPad = nullptr;
    std::unique_ptr<Sprite> root;
};
