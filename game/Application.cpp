#include "game/Application.h"

#include "engine/core/SoundSettings.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/graphics/TextureData.h"
#include "engine/online/IGameNetwork.h"
#include "engine/platform/Device.h"
#include "engine/text/FontFace.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/FontSlots.h"
#include "engine/text/StringIds.h"
#include "engine/text/TextField.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/TopLayer.h"
#include "engine/ui/Window.h"
#include "game/KMText.h"
#include "game/StartupAtlases.h"
#include "game/TurretModelNodes.h"
#include "game/data/InputAction.h"
#include "game/data/Player.h"
#include "game/data/UIGameObjectViews.h"
#include "game/data/UsableItemObject.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/flow/GameStateFields.h"
#include "game/flow/PauseStateFields.h"
#include "game/flow/SavedGames.h"
#include "game/flow/WorldPresentationHooks.h"
#include "game/hud/BattlePresentation.h"
#include "game/hud/InputTextFieldWindow.h"
#include "game/hud/TopLayerRZ.h"
#include "game/menus/HudWindowFactories.h"
#include "game/menus/MainMenu.h"
#include "game/menus/SaveGameWindow.h"
#include "game/multiplayer/ChatSound.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/multiplayer/StateHash.h"
#include "game/units/CharacterScaleFields.h"
#include "game/units/CharacterStateFields.h"
#include "game/units/CombatLookHooks.h"
#include "game/units/NPCHeroStateFields.h"
#include "game/units/ProjectileStateFields.h"
#include "game/units/SquadStateFields.h"
#include "game/units/UnitStateFields.h"
#include "game/world/Environment.h"
#include "game/world/Terrain.h"
#include "game/world/WorldHooks.h"
#include "game/world/WorldPreview.h"
#include "game/world/WorldStateHash.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float soundMaxDistance = 3000.0f;
constexpr float soundReferenceDistance = 120.0f;
constexpr const char* chatSound = "alert_message.wav";
constexpr const char* windowOpenSound = "window_open.wav";
// The name the local player shows in a match until the player names one.
constexpr const char* networkDisplayName = "1";
// The world's entry among the per-turn state hash's contributors, and its terrain's object kind.
constexpr const char* worldStateContributor = "world";
constexpr int32_t worldTerrainObjectKind = 1;
// The game state module's and the commanders' entries, after the world's.
constexpr const char* gameStateContributor = "game state";
constexpr const char* commandersContributor = "commanders";
constexpr const char* commanderActionsContributor = "commander actions";
constexpr const char* charactersContributor = "characters";
constexpr const char* characterScalesContributor = "character scales";
constexpr const char* attacksContributor = "projectiles and strikes";
constexpr const char* unitsContributor = "units";
constexpr const char* heroesContributor = "heroes";
constexpr const char* squadsContributor = "squads and AI";
// The pause flag and the intro's clock, after the game state's other entries.
constexpr const char* pauseStateContributor = "pause";

// How many languages the device offers; quotes are kept typographic on multilingual devices.
int availableLanguageCount()
{
    Device* device = Device::instance();
    return device != nullptr ? static_cast<int>(device->getAvailableLanguages().size()) : 0;
}

// The battle's terrain, or without a battle the terrain of the world shown; null without both.
const Terrain* battleOrPreviewTerrain()
{
    const Environment* environment = gameState().environment;
    if (environment != nullptr && environment->terrain != nullptr)
        return environment->terrain;
    const WorldPreview* preview = WorldPreview::active();
    return preview != nullptr ? preview->getTerrain() : nullptr;
}

} // namespace

Application::Application()
{
    className = "Application";
    // The string table, with the hooks it reaches the device, the layers and the fonts by.
    KMText::installHooks();
    // Buttons bound to a named input action read its keys from the game's action table.
    installInputActionKeyMapping();
    // The in-match buttons read the everything-unlocked flag of the build catalogue.
    installUIGameHooks();
    setAvailableLanguageCountQuery(&availableLanguageCount);
    Text::initialize(std::make_unique<KMText>());
    const int deviceType = Device::deviceType();
    if (deviceType == Device::DEVICE_TYPE_POINTER)
        setAspectLimits(minAspect, maxAspect);
    if (IGraphics* graphics = getGraphics(); graphics != nullptr) {
        graphics->specularFactor = specularFactor;
        graphics->glossMultiply = glossMultiply;
        graphics->glossAdd = glossAdd;
    }
    setChatSoundName(chatSound);
    Window::defaultOpenSound() = windowOpenSound;
    getGameNetwork().setDisplayName(networkDisplayName);
    SoundSettings::setDefaultMaxDistance(soundMaxDistance);
    SoundSettings::setDefaultReferenceDistance(soundReferenceDistance);
    registerFontSlots();
    registerTextStyles(deviceType);
    prepareStyleFonts("cyrillic.ttf", FontFace::asianFileName);
    registerTextureRegions();
    registerCurrencies();
    TextureData::keepLoaded(StartupAtlases::uiFile);
    if (deviceType == Device::DEVICE_TYPE_POINTER) {
        registerKeyCapRegions();
        makeHotKeyHintTemplate();
    }
    // The profile reads the game type from the game flow and the local commander's items.
    PlayerWorld world;
    world.gameType = &gameType;
    world.localCommanderItems = []() -> std::optional<std::vector<UsableItemObject*>> {
        const PlayerCommander* local = getLocalCommander();
        if (local == nullptr)
            return std::nullopt;
        std::vector<UsableItemObject*> items;
        for (const auto& item : local->items)
            items.push_back(item.get());
        return items;
    };
    addSavedGameWorld(world);
    // The in-match save window writes the current game through the saved-game writer.
    SaveGameWindow::saveOperation() = [](const std::string& name) { return saveGameData(name); };
    installHudWindowFactories();
    world.refreshMainMenu = [] {
        if (MainMenu* menu = MainMenu::current(); menu != nullptr)
            menu->refresh();
    };
    setPlayerWorld(std::move(world));
    installWorldHooks();
    // The top layer's text-entry windows are the game's.
    topLayerHooks().createTextInputWindow = &InputTextFieldWindow::createForTopLayer;
    setTopLayer(std::make_unique<TopLayerRZ>().release());
    setState(LOADING_SCREEN);
}

void Application::installWorldHooks()
{
    // The world sits below the turn queue and the game flow: it reads the executing turn, the
    // running checksum and the game type through its hooks.
    WorldHooks& hooks = worldHooks();
    hooks.getExecutingTurn = [] { return getExecutingTurn(); };
    hooks.getChecksum = [] { return lockstepState().checksum; };
    hooks.addToChecksum = [](int32_t value) { addToChecksum(value); };
    hooks.gameType = [] { return gameType(); };
    // The world's state joins every executed turn's hash: the battle's terrain (or the world
    // shown), hashed by the world in its own fixed order, one contributor for each section of
    // the terrain, so that the part log names the section in which two runs part.
    const std::vector<TerrainStateSection>& sections = terrainStateSections();
    for (std::size_t index = 0; index < sections.size(); ++index) {
        const TerrainStateSection section = sections[index];
        const std::string name
            = index == 0 ? std::string(worldStateContributor) : std::string(worldStateContributor) + " " + section.name;
        registerStateHashContributor(name, [section, index](StateHashWriter& writer) {
            const Terrain* terrain = battleOrPreviewTerrain();
            if (terrain == nullptr)
                return;
            StateHasher hasher;
            section.feed(*terrain, hasher);
            writer.beginObject(worldTerrainObjectKind, static_cast<int32_t>(index));
            writer.writeUint64(section.name, hasher.value());
        });
    }
    // The game state and the commanders (in list order) read the world's turn through theirs.
    installGameStateHooks();
    // The turrets', blocks' and areas' looks, drawn with the battle scene's effects while it
    // lives.
    installCombatLookHooks();
    installBattlePresentationHooks();
    // The blocks', barracks' and commanders' messages and sounds.
    installWorldPresentationHooks();
    // The turrets fire from their heads' nodes in the model files.
    installTurretModelNodes();
    gameFlowHooks().shownScreenId = [] {
        const CorvaneApplication* application = CorvaneApplication::instance();
        return application != nullptr ? application->currentScreen() : 0;
    };
    registerStateHashContributor(gameStateContributor, [](StateHashWriter& writer) { writeGameStateFields(writer); });
    registerStateHashContributor(commandersContributor, [](StateHashWriter& writer) { writeCommanderFields(writer); });
    registerStateHashContributor(
        commanderActionsContributor, [](StateHashWriter& writer) { writeCommanderActionFields(writer); });
    registerStateHashContributor(pauseStateContributor, [](StateHashWriter& writer) { writePauseStateFields(writer); });
    // The characters of the battle's terrain (or of the world shown), in unit-id order with
    // their paths.
    registerStateHashContributor(charactersContributor, [](StateHashWriter& writer) {
        if (const Terrain* terrain = battleOrPreviewTerrain())
            writeCharacterDigests(writer, *terrain);
    });
    // Their scales, which the arrival pop tweens and the simulation reads.
    registerStateHashContributor(characterScalesContributor, [](StateHashWriter& writer) {
        if (const Terrain* terrain = battleOrPreviewTerrain())
            writeCharacterScaleFields(writer, *terrain);
    });
    // The projectiles in flight (creation order) and the pending melee strikes (unit-id order).
    registerStateHashContributor(
        attacksContributor, [](StateHashWriter& writer) { writeAttackFields(writer, battleOrPreviewTerrain()); });
    // The fielded units' equipment, items and think counters, in unit-id order.
    registerStateHashContributor(unitsContributor, [](StateHashWriter& writer) {
        if (const Terrain* terrain = battleOrPreviewTerrain())
            writeUnitDigests(writer, *terrain);
    });
    // The heroes' points, block work, abilities and the fields the abilities change, in
    // unit-id order.
    registerStateHashContributor(heroesContributor, [](StateHashWriter& writer) {
        if (const Terrain* terrain = battleOrPreviewTerrain())
            writeHeroDigests(writer, *terrain);
    });
    // The squads in creation order, then the characters' AI in unit-id order.
    registerStateHashContributor(
        squadsContributor, [](StateHashWriter& writer) { writeSquadAndAiFields(writer, battleOrPreviewTerrain()); });
}

Application::~Application()
{
    // Stored as it is: nothing of the game is freed or announced while the program quits.
    storeGamePhase(GAME_PHASE_QUIT);
    SaveGameWindow::saveOperation() = nullptr;
    removeHudWindowFactories();
    if (resourcesLoaded)
        unregisterLockstepFrameHook();
    musicTrack.clear();
}

void Application::showLoadingText()
{
    TopLayer* top = topLayer();
    if (top == nullptr)
        return;
    // Before the usable area is known the layer has no size: the screen's then stands in.
    const std::array<float, 2> screen = getStageSize();
    const float scale = top->scaleX > 0.0f ? top->scaleX : 1.0f;
    const float across = top->width > 0.0f ? top->width : screen[0] / scale;
    auto field = std::make_unique<TextField>(FontSlots::instance().getFontSlotName(loadingFontSlot), loadingFontSize);
    field->setWidth(std::max(across - 2.0f * loadingMargin, 0.0f));
    field->setAlignment(TextAlign::right, TextAlign::bottom);
    field->setTextById(StringId::MESSAGE_LOADING);
    field->setPosition(loadingMargin, loadingMargin, 0.0f);
    loadingLine = field.get();
    top->addChild(field.release());
}

void Application::removeLoadingText()
{
    TextField* line = loadingLine.get();
    loadingLine.set(nullptr);
    if (line == nullptr)
        return;
    if (DisplayObject* parent = line->getParent(); parent != nullptr)
        parent->destroyChild(line);
}
