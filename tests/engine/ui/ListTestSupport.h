// The fixture and helpers of the list tests: registries reset, a layer to hold the lists,
// plain and touch-counting items, and a record of the events a list sends.
#pragma once

#include "UIFixture.h"
#include "engine/core/Event.h"
#include "engine/core/InputEvent.h"
#include "engine/core/Object.h"
#include "engine/display/Layer2D.h"
#include "engine/display/Sprite.h"
#include "engine/ui/ButtonServices.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/List.h"
#include "engine/ui/ScrollPane.h"
#include "engine/ui/Window.h"

#include <memory>
#include <string>
#include <vector>

namespace listtest {

// A plain item of the size, named.
inline Sprite* box(float w, float h, const std::string& name = std::string())
{
    auto* item = new Sprite();
    item->width = w;
    item->height = h;
    item->setName(name);
    return item;
}

// An item that counts the touches offered to it and lets them pass.
class CountingItem : public Sprite {
public:
    CountingItem(float w, float h)
    {
        width = w;
        height = h;
    }
    bool handleTouch(InputEvent* record) override
    {
        (void)record;
        ++touches;
        return true;
    }
    int touches = 0;
};

// The events a list sent, in order, and the "index" of each paged event.
class EventLog : public Object {
public:
    void onEvent(Event* event)
    {
        types.push_back(event->type);
        if (event->type == ListEvent::paged && event->isDataEvent())
            pages.push_back(static_cast<DataEvent*>(event)->ints[List::indexKey]);
    }
    // The drag began and ended events only.
    std::vector<std::int32_t> drags() const
    {
        std::vector<std::int32_t> out;
        for (std::int32_t type : types)
            if (type == ListEvent::dragBegan || type == ListEvent::dragEnded)
                out.push_back(type);
        return out;
    }
    std::vector<std::int32_t> types;
    std::vector<std::int32_t> pages;
};

class ListFixture : public UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        clearHooks();
        screen(480.0f, 320.0f);
        layer = std::make_unique<Layer2D>();
    }
    void TearDown() override
    {
        layer.reset();
        Object::runPendingDeletions();
        clearHooks();
        UIFixture::TearDown();
    }
    static void clearHooks()
    {
        FocusManager::resetForTests();
        resetScrollPaneHooksForTests();
        resetButtonServicesForTests();
        windowHooks() = WindowHooks {};
    }
    // A list in the layer that logs its events.
    List* addList(std::int32_t orientation, float w, float h)
    {
        auto* list = new List(orientation, w, h);
        layer->addChild(list);
        list->addAnyEventListener(Functor(&log, &EventLog::onEvent));
        return list;
    }

    std::unique_ptr<Layer2D> layer;
    EventLog log;
};

} // namespace listtest
