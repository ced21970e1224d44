// Teardown helpers of the menu tests that build the game's catalogues and commanders.
#pragma once

#include "game/data/BuildableCatalogue.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameRace.h"
#include "game/data/HeroAbilityObject.h"
#include "game/data/NPCUnitType.h"
#include "game/data/UsableItemObject.h"
#include "game/flow/CommanderList.h"
#include "game/units/PlayerCommander.h"

// Every commander but the local one destroyed, then the commander list reset.
inline void releaseTestCommanders()
{
    for (PlayerCommander* commander : commanders()) {
        if (commander != getLocalCommander())
            commander->destroy(false);
    }
    resetCommandersForTests();
}

// The unit, equipment, ability, item, buildable and race catalogues released and the
// currencies reset.
inline void releaseTestCatalogues()
{
    releaseUnitTypeCatalogue();
    releaseEquipmentCatalogue();
    setModelScaleHook({});
    releaseHeroAbilityCatalogue();
    releaseUsableItemCatalogue();
    releaseBuildableCatalogue();
    releaseRaceCatalogue();
    resetCurrenciesForTests();
}
