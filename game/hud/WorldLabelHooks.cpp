#include "game/hud/WorldLabelHooks.h"

#include "game/hud/BarracksInfoLabel.h"
#include "game/hud/Controls.h"
#include "game/hud/UnitInfoLabel.h"
#include "game/units/TerrainCharacter.h"
#include "game/units/UnitWorld.h"
#include "game/world/Barracks.h"
#include "game/world/CalloutHooks.h"

#include <memory>

namespace {

constexpr int heroLabelIndex = 0;

} // namespace

void installWorldLabelHooks()
{
    unitWorld().addHeroLabel = [](TerrainCharacter& hero) {
        Controls* controls = Controls::current();
        if (controls == nullptr)
            return;
        controls->addChildAt(std::make_unique<UnitInfoLabel>(&hero).release(), heroLabelIndex);
    };
    calloutHooks().addBarracksLabel = [](BlockStructure& structure) {
        Controls* controls = Controls::current();
        auto* barracks = dynamic_cast<Barracks*>(&structure);
        if (controls == nullptr || barracks == nullptr)
            return;
        controls->addChild(std::make_unique<BarracksInfoLabel>(barracks).release());
    };
}
