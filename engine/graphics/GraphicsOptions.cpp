// The graphics front object's quality options registry and the lighting-path switch.
#include "engine/core/EngineGlobals.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Log.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsHostHooks.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/OptionSet.h"
#include "engine/graphics/RenderOwner.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/RenderPassForwardLighting.h"

#include <array>
#include <atomic>

namespace {

// String-table ids of the option labels.
namespace OptionText {
constexpr std::int32_t on = 137;
constexpr std::int32_t off = 138;
constexpr std::int32_t lighting = 147;
constexpr std::int32_t reflections = 148;
constexpr std::int32_t resolution = 149;
constexpr std::int32_t ambientOcclusion = 150;
constexpr std::int32_t softShadows = 152;
constexpr std::int32_t low = 166;
constexpr std::int32_t medium = 167;
constexpr std::int32_t high = 168;
constexpr std::int32_t ultra = 169;
constexpr std::int32_t unsupportedHint = 873;
} // namespace OptionText

// Device score above which shadows may be drawn at all, and below which the deferred path is
// never offered.
constexpr std::int32_t shadowScoreFloor = 300;
constexpr std::int32_t deferredScoreFloor = 600;

// Per "shadowmap_resolution" value: the map edge and the volumetric-pass scale.
constexpr std::array<std::int32_t, 4> shadowMapSizes { 512, 1024, 1536, 2048 };
constexpr std::array<float, 4> volumetricScales { 0.2f, 0.35f, 0.5f, 0.6f };

// Holds the flag for the lighting path in use. It is one value for the whole process, not per
// object, which is why the static queries can read it without an instance. Being local to the
// function, it is constructed on first use and does not depend on initialisation order between
// source files.
std::atomic<bool>& deferredActive()
{
    static std::atomic<bool> active { false };
    return active;
}

// Counts a missing driver as no support, so the first blur option can be built before a driver
// exists.
bool hasShadowSamplers()
{
    const CvGraphicsDriver* driver = getGraphicsDriver();
    return driver != nullptr && driver->supportsShadowSamplers;
}

void addOnOff(OptionSet& set)
{
    set.addOption(OptionText::off, "0");
    set.addOption(OptionText::on, "1");
}

// "0" / "1" to a flag; any other value leaves it.
void applyFlag(const std::string& value, bool& flag)
{
    if (value == "0")
        flag = false;
    else if (value == "1")
        flag = true;
}

} // namespace

// Compares class names in list order and returns the first match. The list keeps ownership, so the
// pointer goes stale when replaceLightingPass or setRenderPasses destroys that pass.
RenderPass* IGraphics::findRenderPass(std::string_view className) const
{
    for (const std::unique_ptr<RenderPass>& pass : passes_) {
        if (className == pass->className())
            return pass.get();
    }
    return nullptr;
}

// The score has to lie above the floor, not on it: 300 gives no mapped shadows, while 301 does if
// depth textures are available.
bool IGraphics::mappedShadowsPossible()
{
    return graphicsDeviceFacts().score > shadowScoreFloor && graphicsCapabilities().capDepthTexture;
}

bool IGraphics::volumetricShadowsPossible()
{
    return mappedShadowsPossible() && graphicsCapabilities().capStencilBuffer;
}

OptionSet* IGraphics::registerOptionSet(std::unique_ptr<OptionSet> set)
{
    // The plain pointer is taken first because the set is empty once it has been moved into the
    // map. An entry already stored under that name would be destroyed here, so both add methods
    // look the key up before they call this.
    OptionSet* raw = set.get();
    options_[raw->name] = std::move(set);
    return raw;
}

// A second call with the same key returns the set made first and ignores the new label, so
// pointers to it stay valid.
OptionSet* IGraphics::addOption(const std::string& key, const std::string& label)
{
    if (OptionSet* existing = findOption(key))
        return existing;
    return registerOptionSet(std::make_unique<OptionSet>(key, label));
}

OptionSet* IGraphics::addOptionWithTextId(const std::string& key, std::int32_t labelId)
{
    if (OptionSet* existing = findOption(key))
        return existing;
    return registerOptionSet(std::make_unique<OptionSet>(key, labelId));
}

OptionSet* IGraphics::findOption(const std::string& key) const
{
    const auto found = options_.find(key);
    return found == options_.end() ? nullptr : found->second.get();
}

// Builds each set with its default selection. Where a renderer member is written next to a set, it
// is given the value that the default entry stands for, so the two agree before applyOptions has
// run.
void IGraphics::buildOptionSets()
{
    const bool limitedGpu = graphicsDeviceFacts().limitedGpu;
    OptionSet* set = addOption("shadows_mode", "Shadow Mode");
    // Entries are told apart by value, not by position. Without volumetric support "Mapped" moves
    // up to index 1, yet its value remains "2", which is what applyOptionValue tests and the
    // preferences store.
    if (mappedShadowsPossible()) {
        set->addOption(OptionText::off, "0");
        if (volumetricShadowsPossible())
            set->addOption("Volumetric", "1");
        set->addOption("Mapped", "2");
    } else {
        set->addOption(OptionText::off, "0", OptionText::unsupportedHint);
    }
    set->selectIndex(0);

    set = addOption("shadowmap_resolution", "Shadow Quality");
    // The values "0" to "3" double as indices into shadowMapSizes and volumetricScales, so a new
    // quality level needs an entry in both tables as well.
    for (const auto& [text, value] : { std::pair { OptionText::low, "0" }, std::pair { OptionText::medium, "1" },
             std::pair { OptionText::high, "2" }, std::pair { OptionText::ultra, "3" } })
        set->addOption(text, value);
    // Index 2 is the high entry, which means a map edge of 1536 and a volumetric scale of 0.5.
    set->selectIndex(2);
    shadowMapSize = shadowMapSizes[2];
    volumetricShadowScale = volumetricScales[2];

    set = addOption("shadowmap_proj", "ShadowMapProj");
    set->addOption("Square", "0");
    set->addOption("Trap", "1");
    set->selectIndex(1);
    set->listed = false;
    shadowMapTrapezoidal = true;

    set = addOption("shadowmap_cascaded", "ShadowMapCascaded");
    set->addOption(OptionText::off, "0");
    // The labels are cascade counts while the values run one lower: the entry labelled "4" has the
    // value "3".
    set->addOption("2", "1");
    set->addOption("3", "2");
    set->addOption("4", "3");
    set->selectIndex(0);
    set->listed = false;
    shadowMapCascaded = false;

    set = addOption("shadowmap_blur1", "ShadowMapBlur1");
    if (hasShadowSamplers())
        addOnOff(*set);
    else
        set->addOption(OptionText::off, "0", OptionText::unsupportedHint);
    set->selectIndex(0);
    set->listed = false;
    set = addOption("shadowmap_blur2", "ShadowMapBlur2");
    addOnOff(*set);
    set->selectIndex(0);
    set->listed = false;
    shadowMapBlur1 = false;
    shadowMapBlur2 = false;

    set = addOptionWithTextId("lighting", OptionText::lighting);
    // On a limited GPU low is the only entry, so the high value that leads to the deferred path
    // cannot be picked from this set.
    if (limitedGpu) {
        set->addOption(OptionText::low, "0", OptionText::unsupportedHint);
        set->selectIndex(0);
    } else {
        set->addOption(OptionText::low, "0");
        set->addOption(OptionText::high, "1");
        set->selectIndex(1);
    }

    set = addOptionWithTextId("reflections", OptionText::reflections);
    set->addOption(OptionText::off, "0");
    set->addOption(OptionText::low, "1");
    set->addOption(OptionText::high, "2");
    set->selectIndex(2);
    set->listed = false;

    set = addOptionWithTextId("resolution", OptionText::resolution);
    set->addOption(OptionText::low, "0");
    set->addOption(OptionText::medium, "1");
    set->addOption(OptionText::high, "2");
    set->selectIndex(2);
    set->listed = false;

    set = addOptionWithTextId("ambient_occlusion", OptionText::ambientOcclusion);
    addOnOff(*set);
    set->selectIndex(1);
    set->listed = false;

    set = addOptionWithTextId("ssao", OptionText::softShadows);
    addOnOff(*set);
    set->selectIndex(0);
    set->listed = false;
}

// Settings are laid over each other in order: the built-in defaults, then the boot-up hook, then
// the stored preferences, so a stored choice wins over both. The closing applyOptions call carries
// the outcome to the renderer and writes it back to the preferences.
void IGraphics::createOptions()
{
    buildOptionSets();
    // Read before the boot-up settings apply (and so save) the defaults over them.
    const GraphicsPrefs stored = loadGraphicsPrefs();
    if (const auto& applyBootUp = graphicsHostHooks().applyBootUpSettings)
        applyBootUp();
    // The stored preferences are outside input: only keys with a set and listed values count
    // (an unlisted value chooses the set's default entry).
    for (const auto& [key, value] : stored) {
        if (OptionSet* set = findOption(key))
            set->selectByName(value);
    }
    applyOptions();
}

void IGraphics::showAllOptions()
{
    for (auto& entry : options_)
        entry.second->listed = true;
}

void IGraphics::hideAllOptions()
{
    for (auto& entry : options_)
        entry.second->listed = false;
}

// Selects by a substring of the key, not by the label. "shadowmap_blur1" is matched, but "ssao" is
// not, although its label id is the one for soft shadows.
void IGraphics::showShadowOptions()
{
    for (auto& [key, set] : options_) {
        if (key.find("shadow") != std::string::npos)
            set->listed = true;
    }
}

void IGraphics::hideShadowOptions()
{
    for (auto& [key, set] : options_) {
        if (key.find("shadow") != std::string::npos)
            set->listed = false;
    }
}

OptionSet* IGraphics::showOption(const std::string& key)
{
    OptionSet* set = findOption(key);
    if (set != nullptr)
        set->listed = true;
    return set;
}

OptionSet* IGraphics::hideOption(const std::string& key)
{
    OptionSet* set = findOption(key);
    if (set != nullptr)
        set->listed = false;
    return set;
}

// Selects the set's current entry again through its value. A set that has no current entry is
// first put on index 0, and the second check covers a set where even that yields nothing.
void IGraphics::revertOption(const std::string& key)
{
    OptionSet* set = findOption(key);
    if (set == nullptr)
        return;
    if (set->current() == nullptr)
        set->selectIndex(0);
    if (const Option* current = set->current())
        set->selectByName(current->value);
}

void IGraphics::selectOptionValue(const std::string& key, const std::string& value)
{
    if (OptionSet* set = findOption(key))
        set->selectByName(value);
}

void IGraphics::selectOptionIndex(const std::string& key, std::int32_t index)
{
    if (OptionSet* set = findOption(key))
        set->chooseIndex(index);
}

// The result is keyed by display label, so the labels of listed sets have to differ; of two equal
// ones, only the set visited last would appear. The sets still belong to this object, and the
// pointers must not be deleted.
std::map<std::string, OptionSet*> IGraphics::getVisibleOptions() const
{
    std::map<std::string, OptionSet*> visible;
    for (const auto& entry : options_) {
        if (entry.second->listed)
            visible[entry.second->getLabel()] = entry.second.get();
    }
    return visible;
}

// Returns the keys of all sets, whether they are listed or hidden.
std::vector<std::string> IGraphics::getSavedOptions() const
{
    std::vector<std::string> keys;
    keys.reserve(options_.size());
    for (const auto& entry : options_)
        keys.push_back(entry.first);
    return keys;
}

// The high-tier result is passed on for phones too, because resolutionScale looks at it for
// tablets only. With the default facts, tier 1 against row tier 4, it is false.
float IGraphics::getResolutionScale(int level) const
{
    const GraphicsDeviceFacts facts = graphicsDeviceFacts();
    const float scale = uiScale();
    return resolutionScale(level, facts.tablet, facts.tier > facts.highResolutionRowTier, scale);
}

// Works in two passes over the sets. Entries with presets first push their values into other sets;
// then the plain entries are saved and, if changed, applied. In a single pass, a set visited
// before the preset that alters it would be applied and saved with its old value.
void IGraphics::applyOptions()
{
    // Presets first: each chooses the listed values of other sets.
    for (auto& entry : options_) {
        OptionSet& set = *entry.second;
        const Option* selected = set.getSelected();
        if (selected == nullptr || selected->presets.empty())
            continue;
        // A preset entry has no value of its own to apply, and the second pass skips such sets, so
        // its flag has to be cleared here.
        set.changed = false;
        // Copied, so the loop does not depend on the selected entry staying as it is while
        // selectOptionValue changes sets.
        const auto presets = selected->presets;
        for (const auto& [key, value] : presets)
            selectOptionValue(key, value);
    }
    GraphicsPrefs saved;
    bool resolutionApplied = false;
    for (auto& [key, set] : options_) {
        const Option* selected = set->getSelected();
        if (selected == nullptr || !selected->presets.empty())
            continue;
        // Recorded before the changed test, so the saved preferences hold the full selection and
        // not just what this call altered.
        saved[key] = selected->value;
        if (!set->changed)
            continue;
        // Cleared before the value is applied, so a flag raised again by a listener during that
        // step survives until the next call.
        set->changed = false;
        applyOptionValue(key, selected->value);
        resolutionApplied = resolutionApplied || key == "resolution";
    }
    saveGraphicsPrefs(saved);
    // Runs on each call, even when the lighting set has not changed, so that a new value of
    // deferredPreferred also takes effect. Repeating it is cheap: both switch methods leave the
    // pass alone if the wanted path is already active.
    if (const OptionSet* lighting = findOption("lighting")) {
        const Option* selected = const_cast<OptionSet*>(lighting)->getSelected();
        const std::string value = selected != nullptr ? selected->value : std::string();
        if (value == "0")
            useForwardRenderer();
        else if (value == "1") {
            // High lighting alone does not choose the deferred path; it must also be preferred. If
            // it is preferred but the device lacks support, useDeferredRenderer returns null and
            // the current path stays.
            if (deferredPreferred)
                useDeferredRenderer();
            else
                useForwardRenderer();
        }
    }
    // Announced last and at most once, when the preferences are saved and the lighting pass is
    // settled, so listeners find the final state.
    if (resolutionApplied) {
        GlobalEvents::dispatch(GlobalEvent::graphicsSettingsChanged);
        dispatch(GRAPHICS_EVENT_RESOLUTION_CHANGED);
    }
}

// The flags are set before any callback, so whatever runs from here on sees the new quality. The
// extra maps follow the direction of the change: going high they are restored before the owners
// update their materials, going low they are released only after the owners have updated. This
// method does not swap the lighting pass; applyOptions does that afterwards.
void IGraphics::applyLightingValue(const std::string& value)
{
    const bool low = value == "0";
    lowQualityMaterials = low;
    noNormalMaps = low;
    noReflectionMaps = low;
    noSpecular = low;
    deferredLighting = !low;
    const GraphicsHostHooks& hooks = graphicsHostHooks();
    if (!low && hooks.restoreModelExtraMaps)
        hooks.restoreModelExtraMaps();
    dispatch(GRAPHICS_EVENT_LIGHTING_CHANGED);
    RenderOwner::forEachLive([](RenderOwner& owner) { owner.applyMaterialQuality(); });
    if (low && hooks.releaseModelExtraMaps)
        hooks.releaseModelExtraMaps();
}

void IGraphics::applyOptionValue(const std::string& key, const std::string& value)
{
    if (key == "shadows_mode") {
        // The device is checked again because the value may come from somewhere other than the
        // built entries. "1" without volumetric support gives mode 0, with no fall-back to mapped
        // shadows.
        if (value == "1")
            shadowMode = volumetricShadowsPossible() ? 1 : 0;
        else if (value == "2")
            shadowMode = mappedShadowsPossible() ? 2 : 0;
        else
            shadowMode = 0;
        dispatch(GRAPHICS_EVENT_SHADOWS_CHANGED);
        invalidateShadows();
    } else if (key == "shadowmap_resolution") {
        // The value is matched as decimal text, so anything but "0" to "3" leaves both members and
        // the passes alone. For example, "3" sets an edge of 2048 and a scale of 0.6. Both members
        // are stored even when the matching pass is not in the list.
        for (std::size_t i = 0; i < shadowMapSizes.size(); ++i) {
            if (value != std::to_string(i))
                continue;
            shadowMapSize = shadowMapSizes[i];
            volumetricShadowScale = volumetricScales[i];
            if (RenderPass* shadowMap = findRenderPass(shadowMapPassName))
                shadowMap->setMapSize(shadowMapSize);
            if (RenderPass* volumetric = findRenderPass(volumetricShadowsPassName))
                volumetric->setResolutionScale(volumetricShadowScale);
        }
    } else if (key == "shadowmap_proj") {
        applyFlag(value, shadowMapTrapezoidal);
    } else if (key == "shadowmap_cascaded") {
        if (value == "0" || value == "1" || value == "2" || value == "3") {
            // Four cascades, whichever of the three counts is chosen.
            shadowMapCascaded = value != "0";
            dispatch(GRAPHICS_EVENT_SHADOWS_CHANGED);
        }
    } else if (key == "shadowmap_blur1") {
        applyFlag(value, shadowMapBlur1);
    } else if (key == "shadowmap_blur2") {
        applyFlag(value, shadowMapBlur2);
    } else if (key == "lighting") {
        applyLightingValue(value);
    } else if (key == "reflections") {
        // Any value other than "0" and "1" counts as the highest level, and the same holds for the
        // resolution below.
        reflectionLevel = value == "0" ? 0 : (value == "1" ? 1 : 2);
        dispatch(GRAPHICS_EVENT_ENVIRONMENT_CHANGED);
    } else if (key == "resolution") {
        resolutionLevel = value == "0" ? 0 : (value == "1" ? 1 : 2);
        // With the forward path active there is no pass to scale, and only the level is stored.
        if (RenderPass* deferred = getDeferredPass())
            deferred->setResolutionScale(getResolutionScale(resolutionLevel));
    } else if (key == "ambient_occlusion") {
        ambientOcclusion = value == "1";
        dispatch(GRAPHICS_EVENT_AMBIENT_OCCLUSION_CHANGED);
    } else if (key == "ssao") {
        ssao = value == "1";
        if (RenderPass* deferred = getDeferredPass()) {
            if (ssao)
                deferred->enableAmbientOcclusion();
            else
                deferred->disableAmbientOcclusion();
        }
        dispatch(GRAPHICS_EVENT_SSAO_CHANGED);
    }
}

// ---- the lighting path --------------------------------------------------------------------

bool IGraphics::deferredRendererActive()
{
    return deferredActive().load();
}

void IGraphics::resetDeferredRendererForTests()
{
    deferredActive().store(false);
}

// The score is tested first and binds all back-ends: 599 fails and 600 passes. Metal needs nothing
// more. Elsewhere the API must be at least GLES 3, the GPU must not be limited, and the tier must
// lie above the row tier, so with the default row tier of 2 it takes tier 3.
bool IGraphics::isDeferredSupported() const
{
    const GraphicsDeviceFacts facts = graphicsDeviceFacts();
    if (facts.score < deferredScoreFloor)
        return false;
    if (getGraphicsApiKind() == GRAPHICS_API_METAL)
        return true;
    return getGraphicsApiVersion() >= GRAPHICS_VERSION_GLES3 && facts.tier > facts.deferredRowTier && !facts.limitedGpu;
}

void IGraphics::setDeferredPreferred(bool preferred)
{
    deferredPreferred = preferred;
    if (isDeferredSupported())
        useDeferredRenderer();
}

// Relies on replaceLightingPass keeping the flag and the last pass of the list in step; the last
// pass is the deferred one only while the flag is set.
RenderPass* IGraphics::getDeferredPass() const
{
    return deferredRendererActive() ? mainRenderPass() : nullptr;
}

// The new pass is built before anything is touched, so a missing factory function or an empty list
// leaves the old pass, the flag and the layers as they were.
void IGraphics::replaceLightingPass(bool deferred)
{
    std::unique_ptr<RenderPass> replacement;
    if (deferred)
        replacement = createDeferredPass ? createDeferredPass() : nullptr;
    else
        replacement = std::make_unique<RenderPassForwardLighting>();
    if (replacement == nullptr || passes_.empty()) {
        KM_LOG_ERROR("IGraphics::replaceLightingPass - no lighting pass to switch to");
        return;
    }
    deferredActive().store(deferred);
    // The lighting pass is the last of the list; its replacement takes the same place.
    const GraphicsHostHooks& hooks = graphicsHostHooks();
    // The layers must let go of their queues while the old pass still exists, because the
    // assignment below destroys it. They attach again only when the new pass is in its place.
    if (hooks.detachLayers)
        hooks.detachLayers();
    passes_.back() = std::move(replacement);
    if (hooks.attachLayers)
        hooks.attachLayers();
    dispatch(GRAPHICS_EVENT_LIGHTING_PATH_REPLACED);
}

RenderPass* IGraphics::useDeferredRenderer()
{
    if (!isDeferredSupported())
        return nullptr;
    if (!deferredRendererActive())
        replaceLightingPass(true);
    // The flag is read again because the replacement can fail, in which case the forward pass is
    // still the last one and null is returned.
    return deferredRendererActive() ? mainRenderPass() : nullptr;
}

void IGraphics::useForwardRenderer()
{
    if (deferredRendererActive())
        replaceLightingPass(false);
}
