// BarracksDoor: one of the four doors of a barracks model, a child of the model named "door1"
// (the -z side), "door2" (-x), "door3" (+z) or "door4" (+x). It swings on its hinge through its
// frames: the first frame is shut, the last one a quarter turn open, and a positive frame step
// opens it, a negative one shuts it; it stops at either end. The leaf is a small model of its
// own standing on the hinge.
//
// A look only: nothing simulated reads a door. Threads: the game thread.
#pragma once

#include "engine/display/DisplayObject.h"

#include <array>
#include <cstdint>
#include <string>

class Terrain;

class BarracksDoor : public DisplayObject {
public:
    static constexpr const char* leafModel = "barracks_door.pmb2";
    // The shut door's frame and the open door's frame.
    static constexpr std::int16_t shutFrame = 0;
    static constexpr std::int16_t openFrame = 15;
    // The turn of a fully open door, in degrees.
    static constexpr float openTurn = 90.0f;

    // A door of the name on the hinge (model space) with the shut door's heading.
    BarracksDoor(Terrain* terrain, const std::string& name, const std::array<float, 3>& hinge, float shutHeading);

    // The heading of the door at its current frame.
    float headingAtFrame() const;

    void applyFrame(float newFrame, float oldFrame) override;

private:
    float shutHeading;
};
