// GeometryCache: the small ring of GPU slots (a renderable object and a vertex buffer each)
// into which a render item's in-memory vertex streams are uploaded, and the bindings of the
// program's attributes to the geometry's streams.
//
// A slot is filled only when the program, the geometry's change counter, a stream's change
// counter or the animation frame (by 0.001 or more) changed; otherwise the current slot is
// drawn unchanged. With two or three slots the render thread fills one while the GPU may
// still read another. Streams placed in GPU buffers are never copied: keyed ones are animated
// by binding offsets and the graphics object's blend value. Render thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CvBuffer;
class CvRenderableObject;
class CvShader;
class Geometry;
class VertexStream;

// One attribute of the program fed by one stream of the geometry.
struct GeometryBinding {
    int attributeIndex = 0;
    int location = -1;
    const VertexStream* stream = nullptr;
    // Takes the current keyframe and sets the blend value (the others take the next one).
    bool blendBase = false;
};

struct GeometryCacheSlot {
    GeometryCacheSlot() = default;
    ~GeometryCacheSlot();
    GeometryCacheSlot(const GeometryCacheSlot&) = delete;
    GeometryCacheSlot& operator=(const GeometryCacheSlot&) = delete;

    // Makes the vertex buffer through the factory when missing.
    void ensureBuffer();
    // Within 0.001 of `frame`, the same number of streams and every change counter equal.
    bool matches(const std::vector<GeometryBinding>& bindings, float frame) const;
    void resizeIds(std::size_t n);
    // Renderable and buffer go to the graphics object's deferred release.
    void release();

    std::unique_ptr<CvRenderableObject> renderable;
    std::unique_ptr<CvBuffer> buffer;
    std::vector<std::uint32_t> ids;
    float frame = -1.0f;
};

class GeometryCache {
public:
    static constexpr int maxRingSize = 3;
    static constexpr float frameTolerance = 0.001f;

    // What `matches` found.
    enum class Check { Reuse, Upload, MissingStream };

    // A ring size outside 1-3 is clamped (logged).
    explicit GeometryCache(int ringSize);
    ~GeometryCache();
    GeometryCache(const GeometryCache&) = delete;
    GeometryCache& operator=(const GeometryCache&) = delete;

    void resize(int n);
    void releaseSlots();
    GeometryCacheSlot* currentSlot();
    GeometryCacheSlot* nextSlot();
    // Whether the current slot can be drawn as it is; rebuilds the bindings for a new
    // program or geometry. A geometry without a stream for one of the program's attributes
    // cannot be drawn with it (logged once per cache).
    Check matches(CvShader* program, Geometry* geometry);
    // Binds (and, with `fill`, first writes) the streams into the current slot; false when
    // the slot's buffer could not be mapped (nothing may be drawn then).
    bool upload(bool fill);
    bool uploadOwnStreams(bool fill);
    void bindBufferStreams();
    // Forgets the seen program and counter: the next draw uploads again.
    void forgetSeen();

    // The owner's animation frame (none: frame 0).
    const float* frameSource = nullptr;
    int currentIndex() const { return current_; }
    int ringSize() const { return ringSize_; }
    int allocatedSize() const { return allocated_; }
    std::uint32_t ownDataBytes() const { return ownDataBytes_; }
    const std::vector<GeometryBinding>& ownBindings() const { return ownBindings_; }
    const std::vector<GeometryBinding>& bufferBindings() const { return bufferBindings_; }
    // Counts slot fills, for tests and statistics.
    std::uint32_t uploads() const { return uploads_; }

private:
    float frame() const;
    GeometryCacheSlot* ensureSlot(int index);

    int current_ = 0;
    std::array<std::unique_ptr<GeometryCacheSlot>, maxRingSize> slots_;
    std::uint32_t ownDataBytes_ = 0;
    std::vector<GeometryBinding> bufferBindings_;
    std::vector<GeometryBinding> ownBindings_;
    std::uint8_t ringSize_ = 1;
    std::uint8_t allocated_ = 0;
    std::uint32_t seenCounter_ = 0;
    CvShader* seenProgram_ = nullptr;
    bool missingLogged_ = false;
    bool missingStream_ = false;
    std::uint32_t uploads_ = 0;
};
