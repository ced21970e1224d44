#include "game/world/PreviewTarget.h"

#include "engine/display/Box.h"
#include "game/world/Terrain.h"

PreviewTarget::PreviewTarget(Terrain* terrain, std::int32_t unitId_, std::int32_t team_)
    : unitId(unitId_)
    , team(team_)
{
    if (terrain == nullptr) {
        return;
    }
    auto* shown = new Box("", Box::halvesLayout, false, boxSize, boxSize, boxSize, 1.0f, 1.0f, 1.0f);
    shown->setColor(static_cast<std::int32_t>(boxColour), 1.0f);
    terrain->addChild(shown);
    box.set(shown);
}

PreviewTarget::~PreviewTarget()
{
    // The link is cleared first, so getBox() gives nothing while the box is being destroyed.
    if (Box* shown = box.get()) {
        box.reset();
        if (shown->getParent() != nullptr) {
            shown->getParent()->destroyChild(shown);
        } else {
            shown->destroy(true);
        }
    }
}

void PreviewTarget::clearTerrain()
{
    box.reset();
}

void PreviewTarget::setCharacterPosition(float x, float y, float z)
{
    feet = { x, y, z };
    if (Box* shown = box.get()) {
        // The box is raised by half its edge: feet at y 40 put it at 50.
        shown->setPosition(x, y + 0.5f * boxSize, z);
    }
}

Box* PreviewTarget::getBox() const
{
    return box.get();
}
