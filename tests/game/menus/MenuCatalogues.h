// Set-up and teardown helpers of the menu tests that build the game's catalogues, commanders
// and text styles.
#pragma once

#include "engine/text/TextStyle.h"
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

// The two currencies (the hero prices in the global one, with its icon) and the race,
// buildable, item, ability, equipment and unit catalogues, as the game builds them.
inline void buildTestCatalogues()
{
    registerCurrency("minerals", "Minerals", "", "", 0, -1);
    registerCurrency("rare_minerals", "Rare Minerals", "", "ui_icon_resource_rare_blue", 0, -1)->category
        = CURRENCY_CATEGORY_GLOBAL;
    buildRaceCatalogue();
    buildBuildableCatalogue();
    buildUsableItemCatalogue();
    buildHeroAbilityCatalogue();
    buildEquipmentCatalogue();
    buildUnitTypeCatalogue();
}

// The game's text styles of the lobby page and its windows: texts from the left, button labels
// centred.
inline void registerLobbyTextStyles()
{
    struct Style {
        const char* name;
        std::int32_t size;
        std::int32_t alignment;
    };
    const Style styles[] = { { "subheader", 7, TextAlign::left }, { "smallText", 6, TextAlign::left },
        { "tinyText", 6, TextAlign::left }, { "smallButtonText", 6, TextAlign::centre },
        { "tinyButtonText", 6, TextAlign::centre } };
    for (const Style& style : styles)
        TextStyleRegistry::instance().registerTextStyle(
            style.name, "CharriotDeluxe.ttf", style.size, 0xFFFFFF, style.alignment, false, 0, 0, 0, 0.5f, -1, -1);
}
