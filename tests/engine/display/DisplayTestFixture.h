// The fixture every display test uses: it empties the process-wide display tables before and
// after each test.
#pragma once

#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/FrameRate.h"
#include "engine/display/Camera.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

// Records the types of the events it hears.
struct EventLog : ReferenceObject {
    std::vector<int> types;
    void hear(Event* event) { types.push_back(event->type); }
};

// Runs the animator and the delayed calls for the whole frames of `seconds`.
inline void runAnimatorsFor(float seconds)
{
    const int frames = static_cast<int>(std::lround(seconds / frameTime()));
    for (int i = 0; i < frames; ++i) {
        DelayObject::tickAll();
        AnimatorObject::updateClockedAnimators();
        AnimatorObject::cleanupAllAnimators();
    }
}

class DisplayTest : public ::testing::Test {
public:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }

    static void resetAll()
    {
        DisplayObject::resetDisplayTablesForTests();
        Camera::resetCameraListForTests();
        Layer::resetCurrentViewVolumeForTests();
        displayHooks() = DisplayHooks {};
        // Objects handed to deferred deletion go at once, so tests see them gone.
        displayHooks().deleteLater = [](Object* object) { object->destroy(false); };
    }

    // A heap object with a name; the parent it is added to owns it.
    static DisplayObject* make(const std::string& name)
    {
        auto* object = new DisplayObject();
        object->setName(name);
        return object;
    }

    // The names along the draw chain from `root` to the end of its segment.
    static std::string chain(DisplayObject* root)
    {
        std::string out;
        DisplayObject* end = root->lastInChain->chainNext;
        for (DisplayObject* object = root; object != nullptr && object != end; object = object->chainNext)
            out += (out.empty() ? "" : " ") + object->getName();
        return out;
    }

    // The names along the depth-first thread of `root`'s subtree.
    static std::string thread(DisplayObject* root)
    {
        std::string out;
        DisplayObject* end = root->lastDescendant->threadNext;
        for (DisplayObject* object = root; object != nullptr && object != end; object = object->threadNext)
            out += (out.empty() ? "" : " ") + object->getName();
        return out;
    }

    static std::string names(const DisplayObject& parent)
    {
        std::string out;
        for (int i = 0; i < parent.getNumChildren(); ++i)
            out += (out.empty() ? "" : " ") + parent.getChildAt(i)->getName();
        return out;
    }
};
