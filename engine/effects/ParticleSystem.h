// ParticleSystem: the display object that owns a list of pooled particles, advances them once
// per frame and draws them as textured, coloured quads; the base of every effect.
//
// Modes. A system runs simple particles (`Particle`: a rate per animated value, driven by
// code) or advanced ones (`AdvancedParticle`: keyframe entries, written by the particle
// emitter), chosen before the first particle is added and never both at once.
//
// Frame. Every live system is in `particleSystemList` and advances once per frame on the
// update phase (`updateAll`); a system that sleeps when idle updates and rewrites its
// vertices only after something woke it. Drawing culls the particles against the camera's
// view cone (and below 1% alpha), keeps at most `maxParticleQuads` in list order and writes
// four vertices per particle into planar streams: positions, texture coordinates from the
// frame table, colours and normals. The writer works in view space (camera-facing quads);
// what is drawn is moved back into world space, either straight into a batching queue's
// shared streams or into the render item's own vertex buffer, over the shared quad indices.
//
// Walks. The update walks survive particles and systems leaving their lists meanwhile: each
// walk visits at most the records present when it began and stops at the tail it saw.
//
// Threads: the game thread creates, updates and removes particles; the render thread reads
// them only inside the shell's frame hand-over.
#pragma once

#include "engine/display/DisplayObject.h"
#include "engine/effects/Particle.h"
#include "engine/graphics/IndexRange.h"

#include <array>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

class Camera;
class CvShader;
struct GeometryCacheSlot;
struct WriteCursor;

// The four planar vertex streams a writer fills; a null stream is not written.
struct ParticleStreams {
    float* positions = nullptr; // 3 floats per vertex
    float* texCoords = nullptr; // 2 floats per vertex
    std::uint8_t* colours = nullptr; // R, G, B, A per vertex
    std::int8_t* normals = nullptr; // x, y, z and a spare byte per vertex
};

// What culling and writing read of the camera: the model-view matrix (row vectors), the near
// distance, the view slopes and their radius factors.
struct ParticleView {
    std::array<float, 16> modelView {};
    float nearDistance = 0.0f;
    float slopeH = 0.0f;
    float slopeV = 0.0f;
    float radiusFactorH = 1.0f;
    float radiusFactorV = 1.0f;
};

namespace ParticleBlend {
inline constexpr int normal = 0;
inline constexpr int additive = 1;
inline constexpr int subtractive = 2;
} // namespace ParticleBlend

namespace ParticleIntegration {
inline constexpr int perUpdate = 0;
inline constexpr int perSecond = 1;
inline constexpr int perThirtieth = 2;
} // namespace ParticleIntegration

namespace ParticleBillboard {
inline constexpr int off = 0;
inline constexpr int cylindrical = 1;
inline constexpr int flat = 2;
} // namespace ParticleBillboard

// The vertex attributes the particle streams feed (the shaders' attribute ids).
namespace ParticleAttribute {
inline constexpr int position = 0;
inline constexpr int normal = 2;
inline constexpr int colour = 3;
inline constexpr int diffuseCoordinates = 4;
} // namespace ParticleAttribute

namespace ParticleStreamBytes {
inline constexpr int positionsPerQuad = 48;
inline constexpr int texCoordsPerQuad = 32;
inline constexpr int coloursPerQuad = 16;
inline constexpr int normalsPerQuad = 16;
inline constexpr int perQuad = positionsPerQuad + texCoordsPerQuad + coloursPerQuad + normalsPerQuad;
inline constexpr int indicesPerQuad = 6;
} // namespace ParticleStreamBytes

class ParticleSystem : public DisplayObject {
public:
    static constexpr float defaultParticleSizeValue = 20.0f;
    // Below this effective alpha x 100 a particle is not drawn.
    static constexpr float cullAlphaPercent = 1.0f;
    static constexpr float writeAlphaMinimum = 0.01f;
    // Frames of a grid at most (rows x columns beyond this are cut).
    static constexpr int maxFrames = 4096;

    ParticleSystem();
    ~ParticleSystem() override;

    virtual void setSleepWhenIdle(bool on) { sleepWhenIdle = on; }
    virtual void wake();
    // Seconds of the current frame times the time scale.
    virtual float getTimeStep();
    virtual Particle* newParticle();
    virtual Particle* emitParticle(int type);
    virtual Particle* copyParticle(const Particle& source, bool withoutRates);
    // Advances one simple particle; `index` counts the particles kept so far.
    virtual void updateParticle(Particle* particle, int index);
    virtual AdvancedParticle* newAdvancedParticle();
    virtual AdvancedParticle* emitAdvancedParticle(int type);
    virtual AdvancedParticle* copyAdvancedParticle(const AdvancedParticle& source);
    virtual void updateAdvancedParticles();
    virtual void addParticles(int count);
    virtual void emitParticles(int count, int type);
    void moveParticleToFront(Particle* particle);
    void moveParticleToBack(Particle* particle);
    void moveParticleToFront(AdvancedParticle* particle);
    void moveParticleToBack(AdvancedParticle* particle);
    // Unlinks `particle` and inserts it before `other` (nothing when other is null or the same).
    void moveParticleBefore(AdvancedParticle* particle, AdvancedParticle* other);
    virtual void clearParticles();
    virtual void removeParticlesOfType(int type);
    void removeParticle(Particle* particle);
    void removeParticle(AdvancedParticle* particle);
    virtual void updateSystem();
    virtual void writeParticleVertices(const ParticleStreams& streams);
    virtual void writeAdvancedParticleVertices(const ParticleStreams& streams);

    void setBlendType(int type);
    int getBlendType() const { return blendType; }
    int getParticleCount() const { return particleCount; }
    // Null for an index outside 0..count-1 or a system of the other mode.
    Particle* getParticleAt(int index) const;
    AdvancedParticle* getAdvancedParticleAt(int index) const;
    Particle* firstParticle() const { return head; }
    Particle* lastParticleForTests() const { return tail; }
    AdvancedParticle* firstAdvancedParticle() const { return advancedHead; }
    AdvancedParticle* lastAdvancedParticle() const { return advancedTail; }

    // The image through the display object (texture file or atlas region, loaded and
    // followed); `imageWidth` and `imageHeight` keep the requested size, the particles'
    // default size. The frame table is rebuilt at the next write.
    void setImage(const std::string& name, float imageWidth, float imageHeight) override;
    // The texture size in pixels for the half-texel insets (a loaded image sets its own).
    void setTextureSize(int pixelWidth, int pixelHeight);
    // The display object's grid; rows and columns are at least 1 and the frame count at most
    // rows x columns (under `maxFrames`).
    void setFrameGrid(std::int32_t count, std::int32_t rows, std::int32_t columns) override;
    const std::string& imageName() const { return image; }
    int frameCount() const { return frames; }
    void rebuildFrameTable();
    // (u from, v from, u to, v to) of a frame, clamped into the table.
    std::array<float, 4> frameCoordinates(float frame);
    // The table index of a frame number.
    int frameIndex(float frame) const;
    void setBillboardMode(int mode) { defaultBillboardMode = mode; }
    int getBillboardMode() const { return defaultBillboardMode; }

    // Culling: chooses the visible particles (below) and answers true when none is.
    bool isOutsideView() override;
    // Counts (and with `store`, records) the particles inside the view, at most the quad
    // limit; `cumulative` uses the cumulative alpha for the 1% test, else the own alpha.
    int cullParticles(const ParticleView& view, bool cumulative, bool store);
    // The view of the layer's camera; false (logged) without layer or camera.
    bool currentView(ParticleView& view) const;
    // Writes through the writer of the mode with this view (the drawing paths use the
    // camera's); quads written afterwards.
    int writeVertices(const ParticleView& view, const ParticleStreams& streams);
    const std::vector<void*>& visibleParticles() const { return visibleList; }

    // Drawing.
    void render() override;
    bool updateRenderItem(RenderItem* item) override;
    void enqueueRenderItem(RenderItem* item) override;
    bool hasCustomVertexData(RenderItem* item) override;
    // Own-buffer path: `upload` writes the four planar streams into the item's current cache
    // slot (positions, then texture coordinates, colours and normals); `bind` attaches them to
    // the program's attributes. The quads are drawn over the shared particle index buffer.
    bool writeVertexData(RenderItem* item, CvShader* program, bool upload, bool bind) override;
    // Shared-stream path of the batching queues: writes the quads straight into the queue's
    // write cursor (in world space) and appends their indices.
    using DisplayObject::drawRenderItem;
    void drawRenderItem(RenderItem* item, RenderQueue* queue, std::int32_t& vertices, std::int32_t& triangles) override;
    // The shared-stream write into a cursor: the cursor's arrays and index pointer move on by
    // what was reserved and written; answers the vertices reserved (4 per quad to draw, at
    // most what the cursor has room for) and sets `triangles` to 2 per quad written.
    std::int32_t writeSharedStreams(WriteCursor& cursor, std::int32_t& triangles);
    // Particles draw only through their queue.
    void renderImmediate() override { }
    // A loaded image becomes the diffuse texture (texturing on, its size for the insets); a
    // released one is taken out again.
    void onImageLoaded(TextureData* texture) override;
    void onImageReleased(TextureData* texture) override;
    void restoreGeometryBuffers() override;
    // The quads are written in world space: the draw binds the identity world block.
    CvUniformBuffer* transformUniformBuffer() override;
    // CPU copies of the last streams the own-buffer path wrote (world space).
    const std::vector<float>& writtenPositions() const { return ownPositions; }
    const std::vector<float>& writtenTexCoords() const { return ownTexCoords; }
    const std::vector<std::uint8_t>& writtenColours() const { return ownColours; }

    // --- process-wide ----------------------------------------------------------------------
    // Every live system's updateSystem, from the head of the list.
    static void updateAll();
    static ParticleSystem* firstSystem();
    ParticleSystem* nextSystem() const { return listNext; }
    static int systemCount();
    // Registers the graphics and update listeners (the start-up registration calls it).
    static void registerListeners();

    // State (the system's own fields).
    float systemTime = 0.0f;
    bool removeWhenTransparent = false;
    bool frozen = false;
    int integrationMode = ParticleIntegration::perUpdate;
    float defaultParticleSize = defaultParticleSizeValue;
    float timeScale = 1.0f;
    bool repeatAwareStepping = false;
    float alphaFactor = 1.0f;
    // The display object's has-particles flag is its drawable flag: only a system with
    // particles is entered in the draw walk.
    void setHasParticles(bool any);

    int defaultBillboardMode = ParticleBillboard::off;
    int quadsToDraw = 0;
    int quadsWritten = 0;
    bool pendingUpdate = true;
    bool verticesChanged = true;
    bool sleepWhenIdle = false;
    bool advancedMode = false;
    bool framesChanged = true;
    bool hasParticles = false;
    // Tint bytes multiplied into every particle colour.
    std::uint8_t tintRed = 255;
    std::uint8_t tintGreen = 255;
    std::uint8_t tintBlue = 255;
    float imageWidth = 0.0f;
    float imageHeight = 0.0f;

protected:
    // Told before an advanced particle leaves the list for good.
    virtual void onParticleRemoved(AdvancedParticle* /*particle*/) { }
    void linkAtTail(Particle* particle);
    void linkAtTail(AdvancedParticle* particle);
    void unlink(Particle* particle);
    void unlink(AdvancedParticle* particle);
    // Returns a removed record to its pool and stops the tweens on it.
    void releaseRecord(Particle* particle);
    void releaseRecord(AdvancedParticle* particle);
    bool isInView(float px, float py, float pz, float radius, float alphaTimes100, const ParticleView& view) const;
    float cullAlphaOf(bool cumulative) const;

    Particle* head = nullptr;
    Particle* tail = nullptr;
    AdvancedParticle* advancedHead = nullptr;
    AdvancedParticle* advancedTail = nullptr;
    int particleCount = 0;
    int blendType = ParticleBlend::normal;
    std::vector<void*> visibleList;
    std::vector<std::array<float, 4>> frameTable;
    std::string image;
    int frames = 1;
    int texturePixelWidth = 1;
    int texturePixelHeight = 1;

private:
    // Writes the quads into the CPU copies; answers the quads written.
    int writeQuadsTo(const ParticleView& view);
    // Copies the CPU copies of `quads` quads into the slot's vertex buffer as four planar
    // runs; false when the buffer cannot be had or mapped.
    bool uploadToSlot(GeometryCacheSlot& slot, int quads);
    // The first frame's corner and the frame size in texture coordinates: the display
    // object's image region when its texture is loaded, else the grid over the whole texture.
    std::array<float, 4> firstFrameRegion() const;
    // The quads the next draw takes: every particle (at most the quad limit) with cull mode
    // 1, else the culled count.
    int quadsForDraw() const;
    // The time step of the running simple-particle walk (0 outside it).
    float walkStep = 0.0f;
    mutable bool loggedNoCamera = false;
    ParticleSystem* listPrev = nullptr;
    ParticleSystem* listNext = nullptr;
    bool inList = false;
    std::vector<float> ownPositions;
    std::vector<float> ownTexCoords;
    std::vector<std::uint8_t> ownColours;
    std::vector<std::int8_t> ownNormals;
    // Quads a write may produce at most (the room of a shared cursor).
    int writeCap = INT_MAX;
    // Quads in the item's current cache slot.
    int uploadedQuads = 0;
    IndexRange range;
};
