// A screen layer for tests that keeps a copy of every touch record it is offered.
#pragma once

#include "engine/core/InputEvent.h"
#include "engine/display/Layer2D.h"

#include <mutex>
#include <vector>

class RecordingLayer : public Layer2D {
public:
    bool handleTouch(InputEvent* record) override
    {
        std::lock_guard<std::mutex> hold(lock);
        records.push_back(*record);
        return true;
    }

    std::vector<InputEvent> taken()
    {
        std::lock_guard<std::mutex> hold(lock);
        return records;
    }

    std::mutex lock;
    std::vector<InputEvent> records;
};
