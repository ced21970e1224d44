/*
 * Loads model files with their quality, hit and animation variants, and shares them by name
 * through one locked registry. A lookup creates and loads a resource on first request; use counts
 * and a keep flag then decide when its data is dropped. Unloading empties the resource but leaves
 * it registered, so the same object can be loaded again later. Graphics loss and restoration drive
 * the same unload and load, and listeners linked into each resource are told of both.
 */
#include "engine/graphics/ModelData.h"

#include "engine/core/Event.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "engine/core/Stopwatch.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/ModelSceneHooks.h"
#include "engine/graphics/TextureData.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/ModelFileSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>
#include <set>

namespace {

// Resources are held by pointer, so their addresses stay the same as the map changes. Scales and
// shadow names are keyed by name alone and do not need the resource to exist.
struct Registry {
    // Recursive because getByName holds it while load() takes it again to look up the scale.
    std::recursive_mutex lock;
    std::map<std::string, std::unique_ptr<ModelData>> resources;
    std::map<std::string, float> scales;
    std::set<std::string> shadowModelNames;
    std::unique_ptr<ModelData> empty;
    double loadSeconds = 0.0;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

// The resources in name order, taken before a walk so that what a listener does meanwhile
// cannot disturb the iteration.
std::vector<ModelData*> snapshot()
{
    Registry& r = registry();
    const std::lock_guard<std::recursive_mutex> guard(r.lock);
    std::vector<ModelData*> list;
    for (auto& [name, resource] : r.resources)
        list.push_back(resource.get());
    return list;
}

// The map is emptied under the lock but the resources are destroyed after it is released. Their
// destructors notify listeners, and a listener that looks up a name then meets an empty registry
// instead of a map in the middle of being cleared.
void onGraphicsReleased(Event*)
{
    Registry& r = registry();
    std::map<std::string, std::unique_ptr<ModelData>> resources;
    {
        const std::lock_guard<std::recursive_mutex> guard(r.lock);
        resources = std::move(r.resources);
        r.resources.clear();
    }
    resources.clear();
}

// Use counts and keep flags survive the unload; onGraphicsRestored relies on them to choose what
// to reload.
void onGraphicsLost(Event*)
{
    for (ModelData* resource : snapshot())
        resource->unload();
}

void onGraphicsRestored(Event*)
{
    for (ModelData* resource : snapshot()) {
        // A resource nobody holds stays empty until getByName asks for it again.
        if (resource->keepLoadedFlag || resource->useCount > 0)
            resource->load();
    }
}

bool endsWith(const std::string& text, std::string_view tail)
{
    // The size test comes first because the unsigned subtraction would wrap for a text shorter
    // than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool supportedName(const std::string& name)
{
    // Only the part after the last dot counts, in any letter case: "tank.PMB2" passes, while a
    // name without a dot yields an empty extension and fails.
    const std::size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "pmb2" || extension == "pmb2json";
}

} // namespace

INITIALIZER(
    ModelRegistry, { ModelData::registerListeners(); }, { ModelData::removeListeners(); })

void ModelData::registerListeners()
{
    GlobalEvents::addEventListener(GlobalEvent::graphicsReleased, Functor(&onGraphicsReleased));
    GlobalEvents::addEventListener(GlobalEvent::graphicsLost, Functor(&onGraphicsLost));
    GlobalEvents::addEventListener(GlobalEvent::graphicsRestored, Functor(&onGraphicsRestored));
}

void ModelData::removeListeners()
{
    GlobalEvents::removeEventListener(GlobalEvent::graphicsReleased, Functor(&onGraphicsReleased));
    GlobalEvents::removeEventListener(GlobalEvent::graphicsLost, Functor(&onGraphicsLost));
    GlobalEvents::removeEventListener(GlobalEvent::graphicsRestored, Functor(&onGraphicsRestored));
}

ModelDataListener::~ModelDataListener()
{
    // Unlinking here keeps the model from calling a destroyed listener.
    if (listenedModel != nullptr)
        listenedModel->removeListener(this);
}

ModelData::ModelData(std::string_view resourceName)
    : ResourceFile(resourceName)
    , unsupportedFormat(!supportedName(std::string(resourceName)))
{
    className = "ModelData";
}

ModelData::~ModelData()
{
    // Unloading comes first so that listeners still linked hear of it; unlinking them afterwards
    // leaves none pointing at the dead model.
    unload();
    while (firstListener != nullptr)
        removeListener(firstListener);
}

// With geometry false, materials are left out too, which is how load() reads a file wanted just
// for its animations. Null means the file could not be loaded.
std::unique_ptr<Pmb2Collection> ModelData::loadVariant(const std::string& path, bool geometry) const
{
    auto collection = std::make_unique<Pmb2Collection>();
    collection->loadGeometry = geometry;
    collection->loadMaterials = geometry;
    collection->loadTangentSpace = !ModelGraphicsOptions::instance().currentLowQualityMaterials();
    if (!collection->load(path))
        return nullptr;
    return collection;
}

// Walks the detail levels only, so the hit collection is not uploaded here. Needs lodCollections
// and lodCount to be filled in first.
void ModelData::uploadLargeModels() const
{
    const GraphicsLock lock;
    for (std::int32_t i = 0; i < lodCount; ++i) {
        const Pmb2Collection& collection = *lodCollections[static_cast<std::size_t>(i)];
        for (std::size_t m = 0; m < collection.modelCount(); ++m) {
            CorvaneModel& model = *collection.model(m);
            // The product is taken in 64 bits so a large vertex count cannot overflow it. Models
            // of a collection with bones are uploaded whatever their size.
            if (std::int64_t(model.vertexCount) * bytesPerVertex >= uploadThreshold || !collection.bones.empty())
                model.uploadVertexBuffers(false);
        }
    }
}

void ModelData::readClipList()
{
    const Data* animations = baseCollection->document.findChild("animations");
    if (animations == nullptr)
        return;
    for (const auto& [clip, node] : animations->children) {
        const Data* start = node.findChild("start");
        const Data* end = node.findChild("end");
        // A missing start or end counts as 0, and values are cut to 16 bits.
        const auto low = static_cast<std::uint16_t>(start != nullptr ? start->intValue : 0);
        const auto high = static_cast<std::uint16_t>(end != nullptr ? end->intValue : 0);
        animationNames.push_back(clip);
        // The end goes in the upper half and the start in the lower: start 10 and end 50 give 50
        // << clipHalfBits | 10. Names and ranges are pushed together, so one index serves both
        // lists.
        animationRanges.push_back(std::uint32_t(high) << CorvaneModelCollection::clipHalfBits | low);
    }
}

// Linked listeners are told before the event is dispatched.
void ModelData::notifyListeners(void (ModelDataListener::*notice)(), std::int32_t event)
{
    // The next link is read first: a listener may unlink itself while it reacts.
    for (ModelDataListener* listener = firstListener; listener != nullptr;) {
        ModelDataListener* next = listener->nextListener;
        (listener->*notice)();
        listener = next;
    }
    dispatch(event);
}

bool ModelData::load()
{
    // Also returns false when the data is already there, so false alone does not mean the model is
    // unusable.
    if (unsupportedFormat || name.empty() || baseCollection != nullptr)
        return false;
    loaded = false;
    resolvedPath = findBestVariant(name, preferredTagBits(), &tagBits);
    if (!bundleFileExists(resolvedPath))
        return false;
    baseCollection = loadVariant(resolvedPath, true);
    if (baseCollection == nullptr) {
        logMessage("ModelData::load - could not load %s", resolvedPath.c_str());
        return false;
    }
    for (auto [prefix, slot] : { std::pair { "mq_", &mediumCollection }, std::pair { "lq_", &lowCollection },
             std::pair { "hit_", &hitCollection } }) {
        // The prefix goes before the resolved path, so "tank.pmb2" looks for "mq_tank.pmb2". A
        // variant that is absent or fails to load leaves its slot null without failing the whole
        // load.
        const std::string variant = prefix + resolvedPath;
        if (bundleFileExists(variant))
            *slot = loadVariant(variant, true);
    }
    // A low-quality file takes its animations from the untagged file when that is a different,
    // existing one. If that load fails, the base collection serves instead.
    if ((tagBits & tagLowQuality) != 0) {
        const std::string untagged = findBestVariant(name, 0);
        if (untagged != resolvedPath && bundleFileExists(untagged))
            animationSource = loadVariant(untagged, false);
    }
    // These are plain pointers into the collections owned by the unique_ptr members, so unload()
    // must clear both.
    lodCollections = { baseCollection.get(), nullptr, nullptr, nullptr };
    lodCount = 1;
    // Levels are packed without gaps: with a low but no medium collection, low lands at index 1
    // and lodCount is 2. An index therefore does not name a fixed quality.
    for (Pmb2Collection* level : { mediumCollection.get(), lowCollection.get() }) {
        if (level != nullptr)
            lodCollections[static_cast<std::size_t>(lodCount++)] = level;
    }
    animationCollection = animationSource != nullptr ? animationSource.get() : baseCollection.get();
    maxModelCount = 0;
    for (std::int32_t i = 0; i < lodCount; ++i)
        maxModelCount = std::max(
            maxModelCount, static_cast<std::int32_t>(lodCollections[static_cast<std::size_t>(i)]->modelCount()));
    if (ModelFileSettings::of(name).pickable || endsWith(name, "pmb2json"))
        baseCollection->buildPickData();
    uploadLargeModels();
    if (hitCollection != nullptr)
        hitCollection->releasePickSources();
    {
        // A scale set before this load, or before an earlier unload, is picked up here by name.
        // Only the magnitude is compared with the minimum, so a negative factor can pass.
        Registry& r = registry();
        const std::lock_guard<std::recursive_mutex> guard(r.lock);
        const auto scale = r.scales.find(name);
        if (scale != r.scales.end() && std::fabs(scale->second) >= minimumScale)
            applyScale(scale->second);
    }
    readClipList();
    // Set before the notice, so listeners find the flag, the clip list and the collections
    // complete.
    loaded = true;
    notifyListeners(&ModelDataListener::onModelDataLoaded, eventLoaded);
    return true;
}

// Listeners are told while the collections still exist, so they can let go of what they took from
// them. Use count, keep flag and listener links are left alone, ready for another load().
void ModelData::unload()
{
    // A resource without collections has nothing to drop and tells nobody.
    if (baseCollection != nullptr)
        notifyListeners(&ModelDataListener::onModelDataUnloaded, eventUnloading);
    baseCollection.reset();
    mediumCollection.reset();
    lowCollection.reset();
    hitCollection.reset();
    animationSource.reset();
    lodCount = 0;
    lodCollections = {};
    animationCollection = nullptr;
    // Cleared because readClipList() appends; without this a reload would list the clips twice.
    animationNames.clear();
    animationRanges.clear();
}

void ModelData::applyScale(float factor)
{
    for (Pmb2Collection* c : { baseCollection.get(), mediumCollection.get(), lowCollection.get(), hitCollection.get(),
             animationSource.get() }) {
        if (c != nullptr)
            c->setScale(factor);
    }
}

// A listener carries its own links, so it can sit in one model's list at a time; adding it here
// first takes it out of any other. It joins at the tail, so notices go out in the order of
// joining.
void ModelData::addListener(ModelDataListener* listener)
{
    if (listener == nullptr || listener->listenedModel == this)
        return;
    if (listener->listenedModel != nullptr)
        listener->listenedModel->removeListener(listener);
    listener->listenedModel = this;
    listener->previousListener = lastListener;
    listener->nextListener = nullptr;
    if (lastListener != nullptr)
        lastListener->nextListener = listener;
    else
        firstListener = listener;
    lastListener = listener;
    ++listeners;
}

void ModelData::removeListener(ModelDataListener* listener)
{
    // A listener of another model is ignored, since its links belong to that model's list.
    if (listener == nullptr || listener->listenedModel != this)
        return;
    // Without a predecessor the listener was the head, and without a successor the tail, so the
    // matching end pointer moves instead.
    if (listener->previousListener != nullptr)
        listener->previousListener->nextListener = listener->nextListener;
    else
        firstListener = listener->nextListener;
    if (listener->nextListener != nullptr)
        listener->nextListener->previousListener = listener->previousListener;
    else
        lastListener = listener->previousListener;
    listener->previousListener = nullptr;
    listener->nextListener = nullptr;
    listener->listenedModel = nullptr;
    --listeners;
}

// The lock is held through the load, so two threads asking for one name cannot both create it.
// Only successful loads add to the load time.
ModelData* ModelData::getByName(const std::string& name)
{
    Registry& r = registry();
    const std::lock_guard<std::recursive_mutex> guard(r.lock);
    const auto found = r.resources.find(name);
    if (found != r.resources.end()) {
        if (found->second->baseCollection == nullptr) {
            Stopwatch clock;
            if (found->second->load())
                r.loadSeconds += clock.getElapsedSeconds();
        }
        // A registered resource is returned even if its reload failed, so callers may get one
        // without collections.
        return found->second.get();
    }
    auto resource = std::make_unique<ModelData>(name);
    Stopwatch clock;
    // A new resource that fails to load is discarded unregistered, and the next request tries the
    // file again.
    if (!resource->load())
        return nullptr;
    r.loadSeconds += clock.getElapsedSeconds();
    return r.resources.emplace(name, std::move(resource)).first->second.get();
}

// Each successful call adds one use, to be given back with release().
ModelData* ModelData::acquire(const std::string& name)
{
    if (name.empty())
        return nullptr;
    ModelData* resource = getByName(name);
    if (resource == nullptr)
        return nullptr;
    ++resource->useCount;
    // Gives a resource that getByName() returned empty one more try; the use is counted whatever
    // the outcome.
    if (resource->baseCollection == nullptr)
        resource->load();
    return resource;
}

// Going from 2 uses to 1 keeps the data, going from 1 to 0 drops it, and a surplus call leaves the
// count at 0. The object stays registered, so pointers to it remain valid.
void ModelData::release()
{
    const std::int32_t previous = useCount;
    useCount = std::max(0, useCount - 1);
    if (!keepLoadedFlag && previous <= 1 && baseCollection != nullptr) {
        loaded = false;
        unload();
    }
}

void ModelData::keepLoaded(const std::string& name)
{
    // No model is loaded just to be kept once the program is quitting.
    if (TextureData::isQuitting && TextureData::isQuitting())
        return;
    if (ModelData* resource = getByName(name))
        resource->keepLoadedFlag = true;
}

bool ModelData::isKeptLoaded(const std::string& name)
{
    Registry& r = registry();
    const std::lock_guard<std::recursive_mutex> guard(r.lock);
    const auto found = r.resources.find(name);
    return found != r.resources.end() && found->second->keepLoadedFlag;
}

// Clearing the flag drops the data only when nobody uses it; otherwise the last release() does so.
void ModelData::releaseKeep(const std::string& name)
{
    Registry& r = registry();
    const std::lock_guard<std::recursive_mutex> guard(r.lock);
    const auto found = r.resources.find(name);
    if (found == r.resources.end() || !found->second->keepLoadedFlag)
        return;
    found->second->keepLoadedFlag = false;
    if (found->second->useCount < 1) {
        found->second->loaded = false;
        found->second->unload();
    }
}

void ModelData::setModelScale(const std::string& name, float factor)
{
    Registry& r = registry();
    const std::lock_guard<std::recursive_mutex> guard(r.lock);
    // Remembered even when no such resource exists yet, so that load() can apply it later.
    r.scales[name] = factor;
    const auto found = r.resources.find(name);
    if (found != r.resources.end())
        found->second->applyScale(factor);
}

// The empty name has no supported extension, so load() refuses it and this model never gains
// collections. It lives outside the resource map, so walks and registeredCount() pass it by.
ModelData* ModelData::emptyModelData()
{
    Registry& r = registry();
    const std::lock_guard<std::recursive_mutex> guard(r.lock);
    if (r.empty == nullptr)
        r.empty = std::make_unique<ModelData>("");
    return r.empty.get();
}

bool ModelData::isShadowModelName(const std::string& name)
{
    Registry& r = registry();
    const std::lock_guard<std::recursive_mutex> guard(r.lock);
    return r.shadowModelNames.count(name) != 0;
}

void ModelData::addShadowModelName(const std::string& name)
{
    Registry& r = registry();
    const std::lock_guard<std::recursive_mutex> guard(r.lock);
    r.shadowModelNames.insert(name);
}

void ModelData::releaseAllModelExtraMaps()
{
    for (ModelData* resource : snapshot()) {
        // An unloaded resource has lodCount 0 and is skipped by this loop.
        for (std::int32_t i = 0; i < resource->lodCount; ++i)
            resource->lodCollections[static_cast<std::size_t>(i)]->releaseExtraMaterialMaps();
    }
}

void ModelData::restoreAllModelExtraMaps()
{
    // Without deferred lighting the extra maps stay released.
    if (!ModelGraphicsOptions::instance().currentDeferredLighting())
        return;
    for (ModelData* resource : snapshot()) {
        for (std::int32_t i = 0; i < resource->lodCount; ++i)
            resource->lodCollections[static_cast<std::size_t>(i)]->restoreExtraMaterialMaps();
    }
}

double ModelData::modelLoadSeconds()
{
    return registry().loadSeconds;
}

std::size_t ModelData::registeredCount()
{
    Registry& r = registry();
    const std::lock_guard<std::recursive_mutex> guard(r.lock);
    return r.resources.size();
}

// Destroys the resources outside the lock, as onGraphicsReleased does, and also forgets scales,
// shadow names and load time. The shared empty model is kept.
void ModelData::resetForTest()
{
    Registry& r = registry();
    std::map<std::string, std::unique_ptr<ModelData>> resources;
    {
        const std::lock_guard<std::recursive_mutex> guard(r.lock);
        resources = std::move(r.resources);
        r.resources.clear();
        r.scales.clear();
        r.shadowModelNames.clear();
        r.loadSeconds = 0.0;
    }
    resources.clear();
}
