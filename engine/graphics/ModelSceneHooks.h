// ModelSceneHooks: the seams through which the model collections reach the layers above
// them (graphics options, skeletal animations, display objects), installed by those layers;
// each hook has a neutral default.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

// The graphics options the models read. A reader left empty takes the value from the
// graphics object (`shadowMode`, `lowQualityMaterials`, `deferredLighting`, which the quality
// options keep up to date); without a graphics object the shadows mode is 0 (off) and the two
// switches are off. Tests install their own readers.
struct ModelGraphicsOptions {
    std::function<std::int32_t()> shadowsMode;
    std::function<bool()> lowQualityMaterials;
    std::function<bool()> deferredLighting;

    static ModelGraphicsOptions& instance();
    static void resetForTest();
    std::int32_t currentShadowsMode() const;
    bool currentLowQualityMaterials() const;
    bool currentDeferredLighting() const;
};

// Calls into the scene graph: defining a clip on the skeletal animation loaded under a model
// name (nothing when there is none), and clearing every display object's render caches.
struct ModelSceneCalls {
    std::function<void(const std::string& animationName, const std::string& clip, std::int32_t start, std::int32_t end)>
        defineAnimationClip;
    std::function<void()> clearRenderCaches;

    static ModelSceneCalls& instance();
    static void resetForTest();
};

// The pose of a skeleton as its bone controllers give it. Controllers are numbered from 0;
// the skin palette walks them from the last to the first.
class BonePoseSource {
public:
    virtual ~BonePoseSource() = default;
    // The rotation quaternion (x, y, z, w) of the bone with a name id.
    virtual std::array<float, 4> boneRotation(std::int32_t nameId) const = 0;
    // The offset of the skeleton's root.
    virtual std::array<float, 3> rootOffset() const = 0;
    virtual std::int32_t controllerCount() const = 0;
    // The bone a controller drives (its index in the collection), or -1.
    virtual std::int32_t controllingBone(std::int32_t controller) const = 0;
    // The bones the controller moves, in the order the palette fills them.
    virtual std::span<const std::int32_t> movedBones(std::int32_t controller) const = 0;
    // Writes the controller's current rotation of each bone it moves into the table, indexed
    // by bone index.
    virtual void evaluatePose(std::int32_t controller, std::span<std::array<float, 4>> rotations) const = 0;
};
