// CorvaneModelCollection: the loaded contents of a model file: its meshes, the frame table
// they share, the bounds, dummies, skeleton, attachments and clips that follow it, and the
// queries and pose computations over them.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/graphics/CorvaneModel.h"
#include "engine/graphics/VertexStream.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

class BonePoseSource;
class CorvaneModelMaterial;
struct Pmb2File;

using Matrix4x4 = std::array<float, 16>;

// A bone: matrices in the row-vector convention (p x M, translation in the fourth row).
struct ModelBone {
    std::int32_t index = 0;
    std::int32_t parent = -1;
    std::int32_t depth = 0;
    std::string name;
    std::string parentName;
    std::array<float, 3> position {};
    std::array<float, 3> rotation {};
    Matrix4x4 inverseBind {};
    Matrix4x4 bind {};
    std::int32_t vertexRefs = 0;
    std::int32_t childCount = 0;
};

// Every collection listens to the graphics object's shadows-mode event while both exist (the
// binding is weak: a collection destroyed first is never called).
class CorvaneModelCollection : public EventDispatcher {
public:
    // Frame boxes start from these corners before the union.
    static constexpr float boxStart = 1.0e9f;
    // A frame uses its box when box volume / sphere volume is below this.
    static constexpr float boxCullingRatio = 0.1f;
    // setScale ignores a change smaller than this.
    static constexpr float scaleTolerance = 0.001f;
    // Clip packing: start in the low 16 bits, end in the high 16 bits.
    static constexpr std::uint32_t clipHalfBits = 16;

    CorvaneModelCollection();
    ~CorvaneModelCollection() override;
    CorvaneModelCollection(const CorvaneModelCollection&) = delete;
    CorvaneModelCollection& operator=(const CorvaneModelCollection&) = delete;

    // Takes a decoded file: header numbers, frame table, meshes, dummies, bones and
    // attachments. False (keeping nothing) when a mesh cannot be held.
    bool setContents(Pmb2File&& file);
    // The collection as a file to write; false when a stream lives only in a GPU buffer.
    bool contents(Pmb2File& out) const;
    // Links bones and builds their matrices, hands the frame table to the models, rebuilds
    // the frame boxes and the box-culling flags, and builds shadow data for the shadows mode.
    void finishLoading();

    std::int32_t frameIndexAt(float frame) const;
    bool hasNode(const std::string& name) const;
    std::array<float, 3> getDummyPosition(const std::string& name, float frame) const;
    // Leaves `out` untouched for an unknown name.
    void getDummyRotation(const std::string& name, float frame, std::array<float, 3>& out) const;
    std::array<float, 3> getAttachmentPosition(const std::string& name) const;
    void getAttachmentTransform(
        const std::string& name, std::array<float, 3>& position, std::array<float, 3>& rotation) const;
    void getFrameBox(float frame, float factor, std::array<float, 3>& minimum, std::array<float, 3>& maximum) const;
    std::int32_t findBone(const std::string& name) const;
    bool boneIsWithin(std::int32_t bone, const std::string& name) const;
    void addClip(const std::string& name, std::int32_t start, std::int32_t end);
    std::uint32_t getClip(const std::string& name) const;
    void setScale(float factor);
    void setKeepShadowData(bool keep) { keepShadowData = keep; }

    // The bone's transform at the pose (row-vector products).
    Matrix4x4 computeBoneWorldTransform(
        std::int32_t bone, const BonePoseSource& pose, const std::array<float, 3>& rootOffset) const;
    // Fills one matrix per bone (the palette holds at least as many); the tables are per call.
    void computeSkinPalette(const BonePoseSource& pose, std::span<Matrix4x4> palette) const;

    // Uploads every model's vertex streams under the graphics lock.
    void uploadVertexBuffers(bool keepCpu);
    // Builds every model's picking triangles; drops every model's vertex data but those.
    void buildPickData();
    void releasePickSources();

    // Reacts to a change of the shadows mode (0 off, 1 volumetric, 2 mapped): off releases
    // the shadow meshes unless they are kept; mapped builds the missing meshes from the
    // models' own geometry, then from the file when a model has none; volumetric builds the
    // missing edge data.
    void onShadowsModeChanged(std::int32_t mode);
    // Fetches the shadow source from the file, then builds the volumetric data when the
    // shadows mode asks for it.
    void buildShadowData();
    // Go back to the file for vertex data dropped after the load (the base has no file).
    virtual void reloadVertexData() { }
    virtual void loadShadowSource() { }
    virtual std::int32_t getTextureSetCount() const { return 1; }
    // Sets up every model's render states from its material (run by finishLoading).
    virtual void setupRenderStates();
    // The material of an index, or null.
    virtual const CorvaneModelMaterial* materialAt(std::int32_t index) const;

    CorvaneModel* model(std::size_t i) const { return models[i].get(); }
    std::size_t modelCount() const { return models.size(); }

    float currentScale = 1.0f;
    std::string path;
    float version = 0.0f;
    float offset = 0.0f;
    float scale = 1.0f;
    float inverseScale = 1.0f;
    std::int32_t materialCount = 0;
    bool keepShadowData = false;
    std::vector<ModelBone> bones;
    std::map<std::string, std::uint32_t> clips;
    std::vector<std::string> dummyNames;
    std::vector<std::vector<std::array<float, 3>>> dummyPositions;
    std::vector<std::vector<float>> dummyTracks;
    std::vector<std::string> attachmentNames;
    std::vector<std::int32_t> attachmentBones;
    // The bone name each attachment was read with (what a save writes back).
    std::vector<std::string> attachmentBoneNames;
    std::vector<std::array<float, 3>> attachmentPositions;
    std::vector<std::array<float, 3>> attachmentRotations;
    std::vector<std::int32_t> boneNameIds;
    std::vector<std::unique_ptr<CorvaneModel>> models;
    std::int32_t lastFrame = 0;
    std::int32_t frameCount = 1;
    std::int32_t storedFrameCount = 1;
    // The frame table, shared with every stream.
    KeyframeTimeline timeline;
    std::vector<std::uint16_t>& frameToStored = timeline.slotOfFrame;
    std::vector<std::uint16_t>& storedFrameNumbers = timeline.frameOfSlot;
    // Per stored frame: minimum x, y, z, maximum x, y, z.
    std::vector<std::array<float, 6>> frameBoxes;

private:
    void onGraphicsShadowsChanged(Event* event);
    std::int32_t findDummy(const std::string& name) const;
    std::int32_t findAttachment(const std::string& name) const;
    void linkBones();
    void rebuildFrameBoxes();
};
