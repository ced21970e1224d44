// What the scenario, campaign and saved-game tests share: the game-flow fixture with a save
// store in a temporary data folder, a named player, the catalogues and the currencies.
#pragma once

#include "GameFlowTestSupport.h"
#include "engine/resources/DataManager.h"
#include "engine/resources/FileSystem.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/GameCurrency.h"
#include "game/data/NPCUnitType.h"
#include "game/data/Player.h"
#include "game/data/Profile.h"
#include "game/flow/GameCampaign.h"
#include "game/flow/GameScenario.h"
#include "game/flow/SavedGames.h"
#include "tests/engine/resources/TempFolder.h"

class ScenarioTest : public GameFlowTest {
protected:
    void SetUp() override
    {
        GameFlowTest::SetUp();
        resetFileSystemForTests();
        DataManager::resetForTests();
        setDocumentsPath(documents.path());
        startStore();
        resetProfilesForTests();
        resetPlayerStateForTests();
        resetCurrenciesForTests();
        registerCurrency("minerals", "Minerals", "", "", 0, -1)->category = CURRENCY_CATEGORY_MATCH;
        registerCurrency("rare_minerals", "Rare Minerals", "", "", 0, -1)->category = CURRENCY_CATEGORY_GLOBAL;
        setModelScaleHook([](const std::string&, float) {});
        buildBuildableCatalogue();
        buildUnitTypeCatalogue();
        resetScenariosForTests();
        resetCampaignsForTests();
        resetSavedGamesForTests();
        player = new Player();
        setCurrentProfile(player, false);
        setCurrentPlayerName("anna");
    }
    void TearDown() override
    {
        resetScenariosForTests();
        resetCampaignsForTests();
        resetSavedGamesForTests();
        GameFlowTest::TearDown();
        resetProfilesForTests();
        resetPlayerStateForTests();
        releaseUnitTypeCatalogue();
        releaseBuildableCatalogue();
        setModelScaleHook({});
        resetCurrenciesForTests();
        DataManager::resetForTests();
        resetFileSystemForTests();
    }
    static void startStore()
    {
        DataManager::setCompressBlob(false);
        DataManager::onApplicationCreated();
        DataManager::setStorageMode(DataManager::selfStorageMode);
    }
    // The store read again from its files, as at the next start; the scenarios and campaigns
    // are made again too.
    void restartStore()
    {
        DataManager::onApplicationDestroyed();
        DataManager::resetForTests();
        setDocumentsPath(documents.path());
        startStore();
        setCurrentPlayerName("anna");
        resetScenariosForTests();
        resetCampaignsForTests();
    }
    // A campaign game with the local commander of the race and the registries built.
    PlayerCommander& campaignGame(int32_t race)
    {
        newGame(GAME_TYPE_CAMPAIGN);
        PlayerCommander* local = getLocalCommander();
        local->race = race;
        createScenarios();
        createCampaigns();
        return *local;
    }

    TempFolder documents;
    Player* player = nullptr;
};
