/*
 * Ties the game into the engine's start-up. A static initializer registers a listener for the
 * boot-up broadcast, so it has to run before that event is sent; the listener then hands the
 * engine one long-lived object that answers its start-up questions and creates the application.
 */
#include "game/ApplicationBootUp.h"

#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/OptionSet.h"
#include "engine/graphics/ShaderComposition.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/Device.h"
#include "engine/resources/DataManager.h"
#include "game/Application.h"

namespace {

// The save store keeps its blob as Base64 of the packed pairs, without the zlib step.
void registerBootUp()
{
    GlobalEvents::addEventListener(GlobalEvents::BROADCAST_CREATE_AND_SET_APPLICATION_BOOTUP_INTERFACE,
        Functor(&ApplicationBootUp::createAndSetApplicationSettings));
    DataManager::setCompressBlob(false);
}

} // namespace

INITIALIZER(ApplicationBootUp, { registerBootUp(); }, {});

int ApplicationBootUp::getSupportedOrientations()
{
    return 7;
}

void ApplicationBootUp::getGraphicsBackends(std::vector<int>& list)
{
    list.push_back(GRAPHICS_API_METAL);
    list.push_back(GRAPHICS_API_UNOFFERED);
    list.push_back(GRAPHICS_API_GLES);
}

void ApplicationBootUp::applyGraphicsSettings()
{
    // "shadows_mode" starts at its first choice ("0", no shadows).
    IGraphics* graphics = getGraphics();
    // Without a graphics object nothing is set; a missing option is merely skipped, and the
    // options are still applied.
    if (graphics == nullptr)
        return;
    if (OptionSet* shadows = graphics->findOption("shadows_mode"))
        shadows->selectIndex(0);
    graphics->applyOptions();
}

std::string ApplicationBootUp::shaderHookText()
{
    // The custom attribute is a per-channel floor for the global tint: a tint of (0.2, 0.5, 1.0)
    // with attribute 0.4 multiplies the vertex colour by (0.4, 0.5, 1.0).
    return "#if defined(CUSTOM_STATE_1_ENABLED) && defined(GLOBAL_COLOR)\n"
           "#define CUSTOM_ATT_1_TYPE float\n"
           "#define VHOOK_FINAL interpolated.fragColor.rgb = vin.color.rgb*max(half3(globalColor.rgb), "
           "half3(vin.custom_att_1)); \n"
           "#endif\n";
}

void ApplicationBootUp::setupSettings()
{
    registerShaderSnippet(SHADER_HOOK_FEATURE, shaderHookText());
    // The comparison is strict: tier 2 still gets 30, tier 3 gets 60.
    const int rate = Device::performanceTier() > 2 ? 60 : 30;
    setBootUpFrameRate(static_cast<float>(rate));
    setFrameRate(rate);
}

std::unique_ptr<CorvaneApplication> ApplicationBootUp::createApplication()
{
    return std::make_unique<Application>();
}

void ApplicationBootUp::createAndSetApplicationSettings(Event* event)
{
    (void)event;
    // Created once; the engine keeps it for the whole process.
    static ApplicationBootUp bootUp;
    // The engine receives a plain pointer, so the object must be static; a repeated event passes
    // the same address.
    CorvaneApplication::setBootUpInterface(&bootUp);
}
