#include "engine/graphics/ModelData.h"

#include "engine/core/Log.h"
#include "engine/graphics/ModelSceneHooks.h"
#include "engine/resources/BundleIndex.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

namespace {

struct Registry {
    std::recursive_mutex lock;
    std::map<std::string, std::unique_ptr<ModelData>> resources;
    std::map<std::string, float> scales;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

bool supportedName(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "pmb2" || extension == "pmb2json";
}

} // namespace

ModelData::ModelData(std::string_view resourceName)
    : ResourceFile(resourceName)
    , unsupportedFormat(!supportedName(std::string(resourceName)))
{
    className = "ModelData";
}

ModelData::~ModelData()
{
    unload();
}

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

void ModelData::uploadIfLarge(Pmb2Collection& collection) const
{
    std::int32_t vertices = 0;
    for (std::size_t i = 0; i < collection.modelCount(); ++i)
        vertices += collection.model(i)->vertexCount;
    if (std::int64_t(vertices) * bytesPerVertex >= uploadThreshold || !collection.bones.empty())
        collection.uploadVertexBuffers(false);
}

bool ModelData::load()
{
    if (unsupportedFormat)
        return false;
    if (baseCollection != nullptr)
        return true;
    resolvedPath = findBestVariant(name, preferredTagBits(), &tagBits);
    baseCollection = loadVariant(resolvedPath, true);
    if (baseCollection == nullptr) {
        logMessage("ModelData::load - could not load %s", resolvedPath.c_str());
        return false;
    }
    if ((tagBits & tagLowQuality) != 0 && resolvedPath != name)
        animationSource = loadVariant(name, false);
    for (auto [prefix, slot] : { std::pair { "mq_", &mediumCollection }, std::pair { "lq_", &lowCollection },
             std::pair { "hit_", &hitCollection } }) {
        const std::string variant = prefix + resolvedPath;
        if (bundleFileExists(variant))
            *slot = loadVariant(variant, true);
    }
    lodCollections = { baseCollection.get(), nullptr, nullptr, nullptr };
    lodCount = 1;
    for (Pmb2Collection* level : { mediumCollection.get(), lowCollection.get() }) {
        if (level != nullptr)
            lodCollections[static_cast<std::size_t>(lodCount++)] = level;
    }
    animationCollection = animationSource != nullptr ? animationSource.get() : baseCollection.get();
    maxModelCount = 0;
    for (std::int32_t i = 0; i < lodCount; ++i)
        maxModelCount = std::max(
            maxModelCount, static_cast<std::int32_t>(lodCollections[static_cast<std::size_t>(i)]->modelCount()));
    for (const auto& [clip, range] : baseCollection->clips) {
        animationNames.push_back(clip);
        animationRanges.push_back(range);
    }
    {
        Registry& r = registry();
        const std::lock_guard<std::recursive_mutex> guard(r.lock);
        const auto scale = r.scales.find(name);
        if (scale != r.scales.end())
            applyScale(scale->second);
    }
    for (std::int32_t i = 0; i < lodCount; ++i)
        uploadIfLarge(*lodCollections[static_cast<std::size_t>(i)]);
    if (hitCollection != nullptr)
        hitCollection->releasePickSources();
    loaded = true;
    for (ModelDataListener* listener : listeners)
        listener->onModelDataLoaded();
    dispatch(eventLoaded);
    return true;
}

void ModelData::unload()
{
    for (ModelDataListener* listener : listeners)
        listener->onModelDataUnloaded();
    if (baseCollection != nullptr)
        dispatch(eventUnloading);
    baseCollection.reset();
    mediumCollection.reset();
    lowCollection.reset();
    hitCollection.reset();
    animationSource.reset();
    lodCount = 0;
    lodCollections = {};
    animationCollection = nullptr;
    animationNames.clear();
    animationRanges.clear();
}

void ModelData::applyScale(float factor)
{
    if (factor < minimumScale)
        return;
    for (Pmb2Collection* c : { baseCollection.get(), mediumCollection.get(), lowCollection.get(), hitCollection.get(),
             animationSource.get() }) {
        if (c != nullptr)
            c->setScale(factor);
    }
}

void ModelData::addListener(ModelDataListener* listener)
{
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void ModelData::removeListener(ModelDataListener* listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

ModelData* ModelData::getByName(const std::string& name)
{
    Registry& r = registry();
    const std::lock_guard<std::recursive_mutex> guard(r.lock);
    const auto found = r.resources.find(name);
    if (found != r.resources.end()) {
        if (found->second->baseCollection == nullptr)
            found->second->load();
        return found->second.get();
    }
    auto resource = std::make_unique<ModelData>(name);
    if (!resource->load())
        return nullptr;
    return r.resources.emplace(name, std::move(resource)).first->second.get();
}

ModelData* ModelData::acquire(const std::string& name)
{
    if (name.empty())
        return nullptr;
    ModelData* resource = getByName(name);
    if (resource == nullptr)
        return nullptr;
    ++resource->useCount;
    if (resource->baseCollection == nullptr)
        resource->load();
    return resource;
}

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
    if (ModelData* resource = getByName(name))
        resource->keepLoadedFlag = true;
}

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
    r.scales[name] = factor;
    const auto found = r.resources.find(name);
    if (found != r.resources.end())
        found->second->applyScale(factor);
}

void ModelData::resetForTest()
{
    Registry& r = registry();
    const std::lock_guard<std::recursive_mutex> guard(r.lock);
    r.resources.clear();
    r.scales.clear();
}
