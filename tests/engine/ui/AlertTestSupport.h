// The fixture of the alert and confirmation tests: a 2D layer with the toolkit's alert
// factory, and the window statics and hooks reset around each test.
#pragma once

#include "UIFixture.h"
#include "UITime.h"
#include "engine/display/Layer2D.h"
#include "engine/text/TextField.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/UIToolkit.h"
#include "engine/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A layer that keeps the types of the events its windows send it.
class HearingLayer : public Layer2D {
public:
    void onEvent(Event* event) override
    {
        if (event != nullptr)
            types.push_back(event->type);
        Layer2D::onEvent(event);
    }
    std::vector<int> types;
};

class AlertLayerTest : public UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        Window::resetWindowStatics();
        FocusManager::resetForTests();
        screen(480.0f, 320.0f);
        displayHooks().deleteLater = [](Object* object) { object->destroy(false); };
        installUIToolkitHooks();
        layer = std::make_unique<HearingLayer>();
    }
    void TearDown() override
    {
        layer.reset();
        Window::resetWindowStatics();
        layer2DHooks() = Layer2DHooks {};
        textFieldHooks().makeInlineImage = nullptr;
        displayHooks() = DisplayHooks {};
        UIFixture::TearDown();
    }
    std::unique_ptr<HearingLayer> layer;
};
