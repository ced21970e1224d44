// ModelData: the named model resource: the collections of a model file (base, "mq_" and
// "lq_" quality variants, "hit_" model, and the untagged animation source of an "@lq" file),
// shared by use count through a process-wide registry.
#pragma once

#include "engine/graphics/Pmb2Collection.h"
#include "engine/resources/ResourceFile.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ModelData;

// A display object that shows a model resource: rebuilt after a load, unbound before the
// collections go. As with texture listeners the links live in the listener, so a resource
// keeps an intrusive list without allocating, and a listener destroyed first unlinks itself.
class ModelDataListener {
public:
    virtual ~ModelDataListener();
    virtual void onModelDataLoaded() = 0;
    virtual void onModelDataUnloaded() = 0;

private:
    friend class ModelData;
    ModelDataListener* previousListener = nullptr;
    ModelDataListener* nextListener = nullptr;
    ModelData* listenedModel = nullptr;
};

class ModelData : public ResourceFile {
public:
    // Events dispatched on the resource.
    static constexpr std::int32_t eventLoaded = 0;
    static constexpr std::int32_t eventUnloading = 1;
    // Models of at least this many vertex bytes (20 per vertex), or with bones, are uploaded.
    static constexpr std::int32_t uploadThreshold = 10836;
    static constexpr std::int32_t bytesPerVertex = 20;
    // A scale below this is not applied.
    static constexpr float minimumScale = 0.001f;
    static constexpr std::int32_t tagLowQuality = 1 << 3;

    explicit ModelData(std::string_view resourceName);
    ~ModelData() override;

    bool load();
    void unload();
    void applyScale(float factor);
    // Adds once, at the tail / unlinks (a listener of another resource is moved over).
    void addListener(ModelDataListener* listener);
    void removeListener(ModelDataListener* listener);
    std::int32_t listenerCount() const { return listeners; }

    // The registered resource of a name (loaded when it has no base collection), or a new
    // one registered when its load succeeds; null when it fails.
    static ModelData* getByName(const std::string& name);
    // getByName with the use count raised; null for the empty name.
    static ModelData* acquire(const std::string& name);
    void release();
    static void keepLoaded(const std::string& name);
    static void releaseKeep(const std::string& name);
    // Whether the registered resource of a name carries the keep-loaded mark.
    static bool isKeptLoaded(const std::string& name);
    static void setModelScale(const std::string& name, float factor);
    // The resource of the empty name, made once: it never loads and is never registered.
    static ModelData* emptyModelData();
    // Whether a name is in the set of shadow-model names (empty unless a caller adds one).
    static bool isShadowModelName(const std::string& name);
    static void addShadowModelName(const std::string& name);
    // The lighting quality switch over every registered resource and each level of detail:
    // release always; restore only while deferred lighting is on.
    static void releaseAllModelExtraMaps();
    static void restoreAllModelExtraMaps();
    // The registry's global-event listeners (graphics released: every resource deleted;
    // graphics lost: every resource unloaded; graphics restored: the wanted ones loaded).
    static void registerListeners();
    static void removeListeners();
    // Seconds spent in loads started through getByName.
    static double modelLoadSeconds();
    static std::size_t registeredCount();
    // Forgets every resource, scale and shadow-model name (test fixtures only).
    static void resetForTest();

    std::unique_ptr<Pmb2Collection> baseCollection;
    std::unique_ptr<Pmb2Collection> mediumCollection;
    std::unique_ptr<Pmb2Collection> lowCollection;
    std::unique_ptr<Pmb2Collection> hitCollection;
    std::unique_ptr<Pmb2Collection> animationSource;
    std::int32_t lodCount = 0;
    std::array<Pmb2Collection*, 4> lodCollections {};
    Pmb2Collection* animationCollection = nullptr;
    std::int32_t maxModelCount = 0;
    std::vector<std::string> animationNames;
    std::vector<std::uint32_t> animationRanges;
    std::string resolvedPath;
    std::int32_t tagBits = 0;
    bool keepLoadedFlag = false;
    std::int32_t useCount = 0;
    bool unsupportedFormat = false;

private:
    std::unique_ptr<Pmb2Collection> loadVariant(const std::string& path, bool geometry) const;
    void uploadLargeModels() const;
    void readClipList();
    // Each listener's notice, then the resource's event.
    void notifyListeners(void (ModelDataListener::*notice)(), std::int32_t event);

    ModelDataListener* firstListener = nullptr;
    ModelDataListener* lastListener = nullptr;
    std::int32_t listeners = 0;
};
