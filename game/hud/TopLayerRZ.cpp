#include "game/hud/TopLayerRZ.h"

TopLayerRZ::TopLayerRZ()
{
    className = "TopLayerRZ";
}
