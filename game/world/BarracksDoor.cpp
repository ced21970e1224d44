/*
 * Turns a door's frame position into a heading, so that playing its frames forwards or backwards
 * swings it.
 */
#include "game/world/BarracksDoor.h"

#include "game/world/TerrainModel.h"

#include <algorithm>
#include <memory>

BarracksDoor::BarracksDoor(Terrain* terrain, const std::string& name, const std::array<float, 3>& hinge,
    float shutHeading_)
    : shutHeading(shutHeading_)
{
    className = "BarracksDoor";
    setName(name);
    setPosition(hinge[0], hinge[1], hinge[2]);
    startFrame = shutFrame;
    endFrame = openFrame;
    stopAtEnd = 1;
    if (terrain != nullptr) {
        addChild(std::make_unique<TerrainModel>(terrain, leafModel).release());
    }
    setRotation(rotationX, headingAtFrame(), rotationZ);
}

// Frames outside 0 to 15 are clamped. Frame 7.5 is half open, so a shut heading of 90 gives 135.
float BarracksDoor::headingAtFrame() const
{
    const float open = std::clamp(framePosition, static_cast<float>(shutFrame), static_cast<float>(openFrame))
        / static_cast<float>(openFrame);
    return shutHeading + openTurn * open;
}

void BarracksDoor::applyFrame(float newFrame, float oldFrame)
{
    // Runs first, because headingAtFrame reads the frame position.
    DisplayObject::applyFrame(newFrame, oldFrame);
    setRotation(rotationX, headingAtFrame(), rotationZ);
}
