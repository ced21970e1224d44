/*
 * Draws a textured or solid-coloured rectangle as one quad, as a nine-slice grid or as the grid's
 * border alone. Every mode uses one process-wide index buffer, and a sprite picks its mode by
 * pointing its index range at a part of that buffer. Setters mostly record sizes, frames and
 * insets or mark data stale; enqueueRenderItem then calls updateRenderGeometry, which brings the
 * vertex streams up to date before the item is submitted. Normals, tangents and binormals come
 * from shared constant streams until a sprite needs normals of its own. Graphics events create and
 * release the shared index buffer, after which restoreGeometryBuffers points a sprite at the
 * current one.
 */
#include "engine/display/Sprite.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/Log.h"
#include "engine/display/Layer.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/Geometry.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/TextureData.h"
#include "engine/graphics/TextureRegistry.h"
#include "engine/resources/Data.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Two triangles per quad of the sixteen-vertex grid, by the quad's corner vertex.
constexpr void appendQuad(std::array<std::uint16_t, SpriteIndices::count>& block, std::size_t& at, std::uint16_t a)
{
    // The grid has four vertices per row, so a + 4 lies one row further down: corner 5 gives 5, 6,
    // 9 and 6, 10, 9.
    const std::uint16_t quad[6] = { a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 4),
        static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(a + 5), static_cast<std::uint16_t>(a + 4) };
    for (std::uint16_t index : quad)
        block[at++] = index;
}

// Lays out three runs: the single quad at 0 (six indices and two zeros of padding), the eight
// border quads at 8 and the nine grid quads at 8 + 48 = 56, ending at 110. The start constants in
// SpriteIndices have to agree with this order.
constexpr std::array<std::uint16_t, SpriteIndices::count> buildIndexBlock()
{
    std::array<std::uint16_t, SpriteIndices::count> block {};
    std::size_t at = 0;
    for (std::uint16_t index : { 0, 1, 2, 1, 3, 2, 0, 0 })
        block[at++] = index;
    // Corner 5, the middle cell, is left out, which is what makes this run a border. Corners 3, 7
    // and 11 are in the last column and start no quad.
    for (std::uint16_t corner : { 0, 1, 2, 4, 6, 8, 9, 10 })
        appendQuad(block, at, corner);
    for (std::uint16_t corner : { 0, 1, 2, 4, 5, 6, 8, 9, 10 })
        appendQuad(block, at, corner);
    return block; // the last two indices stay 0
}

constexpr std::array<std::uint16_t, SpriteIndices::count> indexBlock = buildIndexBlock();

// The process-wide buffer and the constant streams every sprite links but never owns.
struct SharedSpriteState {
    std::unique_ptr<CvIndexBuffer> indexBuffer;
    std::array<VertexStream, 3> quadStreams; // normal, tangent, binormal; 4 elements
    std::array<VertexStream, 3> gridStreams; // the same with 16 elements
    bool filled = false;
    bool listening = false;
};

// The state is built on first use, so it does not depend on the initialisation order of other
// globals.
SharedSpriteState& shared()
{
    static SharedSpriteState state;
    return state;
}

void fillConstant(VertexStream& stream, std::uint8_t kind, std::uint32_t count, std::array<std::uint8_t, 3> value)
{
    stream.init(kind, VERTEX_INT8, 3, 0, true);
    stream.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i)
        stream.append3b(value[0], value[1], value[2]);
}

void ensureConstantStreams()
{
    SharedSpriteState& state = shared();
    if (state.filled)
        return;
    // The streams are filled once per process and then marked fixed, because many sprites link the
    // same objects.
    state.filled = true;
    // Index 0 must stay the normal stream: linkConstantStreams and ensureNormalStream rely on that
    // position. The values make the normal point along z, the tangent along x and the binormal
    // along y.
    const std::uint8_t kinds[3] = { StreamKind::normal, StreamKind::tangent, StreamKind::binormal };
    const std::array<std::uint8_t, 3> values[3]
        = { { 0, 0, Sprite::normalByte }, { Sprite::normalByte, 0, 0 }, { 0, Sprite::normalByte, 0 } };
    for (int i = 0; i < 3; ++i) {
        fillConstant(state.quadStreams[i], kinds[i], SpriteIndices::quadVertices, values[i]);
        fillConstant(state.gridStreams[i], kinds[i], SpriteIndices::gridVertices, values[i]);
        state.quadStreams[i].setFixed(true);
        state.gridStreams[i].setFixed(true);
    }
}

float* floats(VertexStream& stream)
{
    return reinterpret_cast<float*>(stream.data());
}

} // namespace

// ---- Process-wide -----------------------------------------------------------------------------

const std::array<std::uint16_t, SpriteIndices::count>& Sprite::sharedIndexBlock()
{
    return indexBlock;
}

// Null until the buffer has been created, and again after a release, so callers should fetch it
// anew instead of keeping the pointer.
CvIndexBuffer* Sprite::sharedIndexBuffer()
{
    return shared().indexBuffer.get();
}

// Returns early when the buffer exists or there is no factory yet, so the constructor path and the
// ready and restored events can all call it in any order.
void Sprite::createSharedIndexBuffer()
{
    GraphicsFactory* factory = getGraphicsFactory();
    if (factory == nullptr || shared().indexBuffer)
        return;
    std::unique_ptr<CvIndexBuffer> buffer = factory->createIndexBuffer(0);
    if (!buffer) {
        logMessage("Sprite::createSharedIndexBuffer - the graphics factory gave no index buffer");
        return;
    }
    std::uint8_t* bytes = buffer->allocCpuData(sizeof(indexBlock), false);
    if (bytes != nullptr)
        std::memcpy(bytes, indexBlock.data(), sizeof(indexBlock));
    shared().indexBuffer = std::move(buffer);
}

void Sprite::releaseSharedIndexBuffer()
{
    // The shared pointer is emptied first, so a later create call makes a new buffer. Without
    // graphics the local owner simply destroys the old one on return.
    std::unique_ptr<CvIndexBuffer> buffer = std::move(shared().indexBuffer);
    if (!buffer)
        return;
    if (IGraphics* graphics = getGraphics(); graphics != nullptr)
        graphics->releaseIndexBuffer(std::move(buffer));
}

void Sprite::installSharedBufferListeners()
{
    SharedSpriteState& state = shared();
    if (state.listening)
        return;
    // The flag keeps the listeners to one set per process, although every constructed sprite calls
    // this method.
    state.listening = true;
    addGraphicsEventListener(GRAPHICS_EVENT_READY, [](int) { createSharedIndexBuffer(); });
    GlobalEvents::addEventListener(GlobalEvent::graphicsRestored, Functor(+[](Event*) { createSharedIndexBuffer(); }));
    GlobalEvents::addEventListener(GlobalEvent::graphicsLost, Functor(+[](Event*) { releaseSharedIndexBuffer(); }));
    GlobalEvents::addEventListener(GlobalEvent::graphicsReleased, Functor(+[](Event*) { releaseSharedIndexBuffer(); }));
}

void Sprite::resetSharedStateForTests()
{
    SharedSpriteState& state = shared();
    // The constant streams and their filled mark are kept, since living sprites may still link
    // them.
    state.indexBuffer.reset();
    // A test's reset of the global events may have dropped the listeners: the next install
    // registers them again (creating and releasing twice is harmless).
    state.listening = false;
}

// ---- Construction -----------------------------------------------------------------------------

Sprite::Sprite()
{
    construct();
}

Sprite::Sprite(const std::string& imageName, float displayWidth, float displayHeight)
{
    construct();
    setImage(imageName, displayWidth, displayHeight);
}

// Shared by both constructors. The render item has to be added before setRange, geometry() and the
// texture state are used, because they all reach their data through it.
void Sprite::construct()
{
    installSharedBufferListeners();
    // A sprite made after the graphics became ready finds the buffer missing: make it now.
    if (!shared().indexBuffer)
        createSharedIndexBuffer();
    className = "Sprite";
    kindCode = DisplayKind::sprite;
    setWidth(0.0f);
    setHeight(0.0f);
    visible = true;
    RenderItem* item = addRenderItem();
    item->setGeometry(1, nullptr, nullptr, nullptr, false, 0);
    item->batchLimit = static_cast<std::int32_t>(SpriteIndices::quadVertices);
    item->state.setTextureEnabled(true);
    setRange(SpriteIndices::singleQuadStart, SpriteIndices::singleQuadTriangles, SpriteIndices::quadVertices);
    positions_.init(StreamKind::position, VERTEX_FLOAT, 3, 0, false);
    texCoords_.init(StreamKind::texCoord, VERTEX_FLOAT, 2, 0, false);
    // Room for sixteen vertices is reserved although only four are written now, because slicing
    // later refills these same streams with the grid.
    positions_.reserve(SpriteIndices::gridVertices);
    texCoords_.reserve(SpriteIndices::gridVertices);
    // The vertices run (0, height), (0, 0), (width, height), (width, 0), which is the order the
    // single-quad indices and setQuadTexCoords expect. The size is still 0 here;
    // updateRenderGeometry writes the real one.
    for (int i = 0; i < 4; ++i) {
        positions_.append3f(i >= 2 ? width : 0.0f, i % 2 == 0 ? height : 0.0f, 0.0f);
        texCoords_.append2f(i >= 2 ? 1.0f : 0.0f, i % 2 == 0 ? 1.0f : 0.0f);
    }
    Geometry* own = geometry();
    own->addStream(&positions_);
    own->addStream(&texCoords_);
    ensureConstantStreams();
    linkConstantStreams(false);
    setTextureAlpha(true);
    if (const IGraphics* graphics = getGraphics(); graphics != nullptr) {
        updateSpecular(graphics->specularFactor);
        setGlossFactors(graphics->glossMultiply, graphics->glossAdd);
    } else {
        updateSpecular(1.0f);
        setGlossFactors(1.0f, 0.0f);
    }
}

Sprite::~Sprite()
{
    // The listener is bound to this object, so it has to go before the object does, or the next
    // update event would call into freed memory.
    if (draggable)
        GlobalEvents::removeEventListener(GlobalEvent::updateEvent, Functor(this, &Sprite::updateDragInertia));
    if (Geometry* own = geometry(); own != nullptr) {
        // The loop walks a copy of the list, because removeStream changes the geometry's own list
        // while it runs.
        for (VertexStream* stream : std::vector<VertexStream*>(own->streams()))
            own->removeStream(stream);
    }
}

std::string Sprite::toString() const
{
    return DisplayObject::toString() + ":" + getImageName();
}

Geometry* Sprite::geometry() const
{
    RenderItem* item = mainRenderItem();
    return item != nullptr ? item->geometry.get() : nullptr;
}

const IndexRange* Sprite::indexRange() const
{
    RenderItem* item = mainRenderItem();
    return item != nullptr ? item->indexRange.get() : nullptr;
}

// Selects the part of the shared index block to draw and sets the batch limit to the mode's vertex
// count, 4 or 16. It reads the shared buffer on each call, so calling it again also picks up a
// recreated buffer.
void Sprite::setRange(std::uint32_t start, std::uint32_t triangles, std::uint32_t vertices)
{
    RenderItem* item = mainRenderItem();
    if (item == nullptr || item->indexRange.get() == nullptr)
        return;
    item->indexRange.get()->set(sharedIndexBuffer(), start, triangles, IndexRange::indexType16);
    item->batchLimit = static_cast<std::int32_t>(vertices);
}

// Replaces whichever constant normal, tangent and binormal streams are linked by the set of
// the wanted size (the own normal stream, when present, stays).
void Sprite::linkConstantStreams(bool grid)
{
    Geometry* own = geometry();
    if (own == nullptr)
        return;
    SharedSpriteState& state = shared();
    // Both sizes are removed because nothing records which one is linked; adding without this
    // would leave two streams of the same kind on the geometry.
    for (int i = 0; i < 3; ++i) {
        own->removeStream(&state.quadStreams[i]);
        own->removeStream(&state.gridStreams[i]);
    }
    for (int i = 0; i < 3; ++i) {
        // An own normal stream takes the place of the constant one, so only tangent and binormal
        // are linked beside it.
        if (i == 0 && normals_)
            continue;
        own->addStream(grid ? &state.gridStreams[i] : &state.quadStreams[i]);
    }
}

// ---- Layout keys ------------------------------------------------------------------------------

void Sprite::applyData(Data* node)
{
    DisplayObject::applyData(node);
    if (node == nullptr)
        return;
    // A key that is present but has empty text counts as absent, so it leaves the current value
    // alone.
    auto value = [node](const char* key) -> const Data* {
        const Data* child = node->findChild(key);
        return child != nullptr && !child->text.empty() ? child : nullptr;
    };
    // The image comes before the size keys, because setImage overwrites width and height with the
    // image size. A missing image, or one that ends up with an empty name, turns the sprite into a
    // solid rectangle.
    if (const Data* image = value("sprite")) {
        setImage(image->text, 0.0f, 0.0f);
        setSolidColor(getImageName().empty());
    } else {
        setSolidColor(true);
    }
    if (const Data* a = value("alpha"))
        setAlpha(a->floatValue);
    const char* channelKeys[3] = { "colorR", "colorG", "colorB" };
    for (int channel = 0; channel < 3; ++channel) {
        if (const Data* c = value(channelKeys[channel])) {
            // Only the low byte is kept, so values wrap instead of clamping: 300 becomes 44.
            color[static_cast<std::size_t>(channel)] = static_cast<std::uint8_t>(c->intValue & 0xFF);
        }
    }
    if (const Data* w = value("width"))
        setWidth(w->floatValue);
    if (const Data* h = value("height"))
        setHeight(h->floatValue);
    if (const Data* ignore = value("ignoreLighting"))
        setIgnoreLighting(ignore->intValue != 0);
    applyDrawableRule();
}

// ---- Image and frames -------------------------------------------------------------------------

void Sprite::applyDrawableRule()
{
    const bool drawable = width > 0.0f && height > 0.0f && (imageReady() || solidColor);
    if (drawable)
        flags |= ObjectFlag::drawable;
    else
        flags &= ~ObjectFlag::drawable;
    applyMembershipRule();
}

void Sprite::setQuadTexCoords(float u0, float v0, float u1, float v1)
{
    // Vertex order: (0, height), (0, 0), (width, height), (width, 0).
    const float wanted[8] = { u0, v1, u0, v0, u1, v1, u1, v0 };
    if (texCoords_.count() < SpriteIndices::quadVertices)
        return;
    float* uv = floats(texCoords_);
    // Equal coordinates return before markChanged, so a call that repeats the same values does not
    // flag the stream as changed.
    if (std::equal(wanted, wanted + 8, uv))
        return;
    std::copy(wanted, wanted + 8, uv);
    texCoords_.markChanged();
}

// Writes the quad's coordinates from the frame's corner plus the size of one frame, and records
// the frame so that updateRenderGeometry can skip the work until the frame changes.
void Sprite::writeFrameTexCoords(std::int32_t frame)
{
    const std::array<float, 2> corner = getFrameTexCoords(frame);
    setQuadTexCoords(corner[0], corner[1], corner[0] + texCoordSize[0], corner[1] + texCoordSize[1]);
    frameLastWritten = frame;
}

bool Sprite::imageReady() const
{
    return texture != nullptr && (texture->loaded || (texture->texture != nullptr && texture->textureWidth > 0));
}

std::int32_t Sprite::currentFrame() const
{
    return static_cast<std::int32_t>(framePosition);
}

void Sprite::setImage(const std::string& name, float displayWidth, float displayHeight)
{
    // The base call has to come first: the image size, atlas region and texture coordinate size
    // are all read after it.
    DisplayObject::setImage(name, displayWidth, displayHeight);
    setWidth(imageSize[0]);
    setHeight(imageSize[1]);
    applyDrawableRule();
    if (const TextureRegion* region = atlasRegion; region != nullptr) {
        if (region->frameCount < 2) {
            if (!getImageName().empty())
                setFrameGrid(1, 1, 1);
        } else {
            setFrameGrid(region->frameCount, region->frameRows, region->frameColumns);
        }
        // Slicing follows the size and frame grid, because the insets are clamped against the
        // width and height set above.
        if (region->nineSlice) {
            const auto& i = region->nineSliceInsets;
            setNineSliceInsets(i[0], i[1], i[2], i[3]);
        }
        return;
    }
    // Outside an atlas the image takes the low end of u and the high end of v: a coordinate size
    // of (0.5, 0.75) gives u from 0 to 0.5 and v from 0.25 to 1.
    setQuadTexCoords(0.0f, 1.0f - texCoordSize[1], texCoordSize[0], 1.0f);
    frameLastWritten = 0;
    if (!name.empty())
        setFrameGrid(1, 1, 1);
}

void Sprite::setImageRegion(float rx, float ry, float rw, float rh)
{
    DisplayObject::setImageRegion(rx, ry, rw, rh);
    writeFrameTexCoords(currentFrame());
}

// Passes the grid to the base class even without a ready image, but the frame count, the animation
// range and the jump to frame 0 are applied here only when the image is ready.
void Sprite::setFrameGrid(std::int32_t frames, std::int32_t rows, std::int32_t columns)
{
    texCoordsStale = true;
    DisplayObject::setFrameGrid(frames, rows, columns);
    if (!imageReady())
        return;
    frameCount = frames;
    lastFrameIndex = frames - 1;
    // The sheet's frames are the range a frame animation runs through.
    startFrame = 0;
    // Six frames give last index 5 and end frame 5. A count of 0 gives index -1, which is clamped
    // to 0, and the upper bound keeps the value within 16 bits.
    endFrame = static_cast<std::int16_t>(std::clamp(lastFrameIndex, 0, 0x7FFF));
    gotoFrame(0.0f);
    writeFrameTexCoords(0);
}

void Sprite::setFrameGridAndSize(
    float newWidth, float newHeight, std::int32_t frames, std::int32_t rows, std::int32_t columns)
{
    // Unlike setFrameGrid this neither returns to frame 0 nor writes coordinates; it marks them
    // stale.
    texCoordsStale = true;
    setWidth(newWidth);
    setHeight(newHeight);
    DisplayObject::setFrameGrid(frames, rows, columns);
    applyDrawableRule();
}

void Sprite::nextFrame()
{
    const float old = framePosition;
    // Counting starts from the whole frame: 2.7 goes to 3. Past the last frame it stays there when
    // stopAtEnd is set and otherwise wraps to 0.
    std::int32_t frame = currentFrame() + 1;
    if (frame > lastFrameIndex)
        frame = stopAtEnd != 0 ? lastFrameIndex : 0;
    framePosition = static_cast<float>(frame);
    applyFrame(framePosition, old);
}

void Sprite::prevFrame()
{
    const float old = framePosition;
    std::int32_t frame = currentFrame() - 1;
    // The mirror of nextFrame: stepping back from frame 0 stays at 0 when stopAtEnd is set and
    // otherwise wraps to the last frame.
    if (frame < 0)
        frame = stopAtEnd != 0 ? 0 : lastFrameIndex;
    framePosition = static_cast<float>(frame);
    applyFrame(framePosition, old);
}

void Sprite::onImageLoaded(TextureData* texture)
{
    DisplayObject::onImageLoaded(texture);
    // The shown texture is what the item samples; without it the sprite drew plain white.
    RenderItem* item = mainRenderItem();
    // The parameter hides the member of the same name. A notice for a texture the sprite no longer
    // shows must not replace the current one, hence the comparison.
    if (item != nullptr && texture != nullptr && texture == this->texture && texture->texture != nullptr)
        item->state.setTexture(TextureSlot::DIFFUSE, texture->texture);
    // Readiness and texture dimensions may have changed with the load, and the sliced coordinates
    // depend on both.
    texCoordsStale = true;
    applyDrawableRule();
}

void Sprite::onImageReleased(TextureData* texture)
{
    DisplayObject::onImageReleased(texture);
    // Only the texture now shown is unbound, so the item does not go on sampling a released one.
    if (RenderItem* item = mainRenderItem(); item != nullptr && texture != nullptr && texture == this->texture)
        item->state.setTexture(TextureSlot::DIFFUSE, nullptr);
    applyDrawableRule();
}

void Sprite::updateBorderSize()
{
    DisplayObject::updateBorderSize();
    applyDrawableRule();
}

// ---- Geometry modes ---------------------------------------------------------------------------

void Sprite::setTextureTiling(std::int32_t across, std::int32_t down)
{
    // Only stores the request; updateRenderGeometry applies it, and only to the single quad, since
    // sliced sprites return before the tiling step. When both counts are 0 or less the repeats are
    // derived from the sprite's size.
    tilingAcross = across;
    tilingDown = down;
    tiling = true;
}

void Sprite::clearTextureTiling()
{
    tiling = false;
}

void Sprite::setBorderInset(float inset)
{
    setBorderInsets(inset, inset, inset, inset);
}

void Sprite::setBorderInsetsHV(float vertical, float horizontal)
{
    setBorderInsets(vertical, horizontal, vertical, horizontal);
}

// The insets are bottom, right, top and left, in that order. Unlike setNineSliceInsets this needs
// no ready image and uses the values unclamped.
void Sprite::setBorderInsets(float a, float b, float c, float d)
{
    sliced = true;
    borderOnly = true;
    insets_ = { a, b, c, d };
    positionsStale = true;
    texCoordsStale = true;
    // The streams have to hold sixteen vertices before the range below selects indices that go up
    // to 15.
    updateSlicedGeometry(true);
    setRange(SpriteIndices::borderStart, SpriteIndices::borderTriangles, SpriteIndices::gridVertices);
}

void Sprite::clearSlicing()
{
    useSingleQuad();
}

void Sprite::setNineSliceInset(float inset)
{
    setNineSliceInsets(inset, inset, inset, inset);
}

void Sprite::setNineSliceInsetsHV(float vertical, float horizontal)
{
    setNineSliceInsets(vertical, horizontal, vertical, horizontal);
}

void Sprite::setNineSliceInsets(float a, float b, float c, float d)
{
    if (!imageReady())
        return;
    // Top and left are clamped first and leave at least 1 for the opposite side, which then gets
    // at most the remainder. With height 20, top 15 and bottom 10, top stays 15 and bottom becomes
    // 5, so the grid lines never cross.
    const float top = std::min(std::max(c, 1.0f), height - 1.0f);
    const float left = std::min(std::max(d, 1.0f), width - 1.0f);
    const float bottom = std::min(std::max(a, 1.0f), height - top);
    const float right = std::min(std::max(b, 1.0f), width - left);
    sliced = true;
    borderOnly = false;
    // Stored in the same order as the parameters: bottom, right, top, left.
    insets_ = { bottom, right, top, left };
    positionsStale = true;
    texCoordsStale = true;
    updateSlicedGeometry(true);
    setRange(SpriteIndices::nineSliceStart, SpriteIndices::nineSliceTriangles, SpriteIndices::gridVertices);
}

void Sprite::useSingleQuad()
{
    if (!sliced)
        return;
    sliced = false;
    borderOnly = false;
    setRange(SpriteIndices::singleQuadStart, SpriteIndices::singleQuadTriangles, SpriteIndices::quadVertices);
    // The own normals shrink to four elements to match the quad-sized constant streams linked
    // below.
    if (normals_)
        normals_->truncate(SpriteIndices::quadVertices);
    linkConstantStreams(false);
}

void Sprite::setSolidColor(bool on)
{
    if (solidColor == on)
        return;
    solidColor = on;
    // A solid colour switches texturing off on the item, and the drawable rule then no longer
    // requires an image.
    if (RenderItem* item = mainRenderItem(); item != nullptr)
        item->state.setTextureEnabled(!on);
    applyDrawableRule();
}

// Rebuilds the sixteen-vertex grid where it is stale. The inset setters pass true to switch the
// normal, tangent and binormal streams to grid size as well; the call before each draw passes
// false, because those streams do not depend on size or frame.
void Sprite::updateSlicedGeometry(bool linkConstants)
{
    if (width != builtWidth || height != builtHeight) {
        positionsStale = true;
        texCoordsStale = true;
        builtWidth = width;
        builtHeight = height;
    }
    if (currentFrame() != frameLastWritten) {
        texCoordsStale = true;
        // The frame is recorded even when no image is ready; the stale mark stays set and carries
        // the pending rewrite until one is.
        frameLastWritten = currentFrame();
    }
    const auto [a, b, c, d] = insets_;
    if (positionsStale) {
        positionsStale = false;
        if (positions_.count() != SpriteIndices::gridVertices) {
            positions_.clearCount();
            positions_.reserve(SpriteIndices::gridVertices);
        }
        // The outer cells keep the inset size and the middle takes the rest: width 100 with left
        // 20 and right 10 gives columns at 0, 20, 90 and 100.
        const float xs[4] = { 0.0f, d, width - b, width };
        const float ys[4] = { 0.0f, c, height - a, height };
        positions_.clearCount();
        // Row by row, so a vertex has index row * 4 + column, as appendQuad assumes.
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                positions_.append3f(xs[column], ys[row], 0.0f);
    }
    if (solidColor) {
        // A solid colour samples nothing, but the stream still needs one element per grid vertex.
        // The stale mark is not cleared here, so a pending rewrite happens once the solid colour
        // is turned off.
        if (texCoords_.count() != SpriteIndices::gridVertices) {
            texCoords_.clearCount();
            for (std::uint32_t i = 0; i < SpriteIndices::gridVertices; ++i)
                texCoords_.append2f(0.0f, 0.0f);
        }
    } else if (texCoordsStale && imageReady()) {
        texCoordsStale = false;
        const std::array<float, 2> corner = getFrameTexCoords(currentFrame());
        // A missing scale or texture size counts as 1, which avoids a division by zero.
        const float s = texture->scale > 0.0f ? texture->scale : 1.0f;
        const float tw = texture->textureWidth > 0 ? static_cast<float>(texture->textureWidth) : 1.0f;
        const float th = texture->textureHeight > 0 ? static_cast<float>(texture->textureHeight) : 1.0f;
        const float iw = imageSize[0];
        const float ih = imageSize[1];
        // Insets are measured in image units here, so corners keep their proportions while the
        // middle stretches. With scale 1, texture width 256, image width 64, left 16, right 8 and
        // corner 0.25 the columns fall at 0.25, 0.3125, 0.46875 and 0.5.
        const float us[4]
            = { corner[0], corner[0] + s * d / tw, corner[0] + s * (iw - b) / tw, corner[0] + s * iw / tw };
        const float vs[4]
            = { corner[1], corner[1] + s * c / th, corner[1] + s * (ih - a) / th, corner[1] + s * ih / th };
        texCoords_.clearCount();
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                texCoords_.append2f(us[column], vs[row]);
    }
    if (!linkConstants)
        return;
    if (normals_) {
        // The z byte of the first normal tells whether flipNormal was applied, and the refill
        // keeps that direction.
        const bool flipped = normals_->count() > 0 && normals_->data()[2] == flippedNormalByte;
        normals_->clearCount();
        for (std::uint32_t i = 0; i < SpriteIndices::gridVertices; ++i)
            normals_->append3b(0, 0, flipped ? flippedNormalByte : normalByte);
    }
    linkConstantStreams(true);
}

// ---- Colours, normals, lighting ---------------------------------------------------------------

void Sprite::enableVertexColors()
{
    if (colors_)
        return;
    colors_ = std::make_unique<VertexStream>();
    colors_->init(StreamKind::color, VERTEX_UINT8, 4, 0, true);
    // The stream gets one opaque white element per vertex of the current mode, so enabling it
    // alone does not tint the sprite.
    const std::uint32_t count = sliced ? SpriteIndices::gridVertices : SpriteIndices::quadVertices;
    for (std::uint32_t i = 0; i < count; ++i)
        colors_->append4b(255, 255, 255, 255);
    if (Geometry* own = geometry(); own != nullptr)
        own->addStream(colors_.get());
    if (RenderItem* item = mainRenderItem(); item != nullptr)
        item->state.setVertexColorEnabled(true);
}

void Sprite::disableVertexColors()
{
    if (!colors_)
        return;
    // Unlinked before it is destroyed, because the geometry holds only a plain pointer to the
    // stream.
    if (Geometry* own = geometry(); own != nullptr)
        own->removeStream(colors_.get());
    colors_.reset();
    if (RenderItem* item = mainRenderItem(); item != nullptr)
        item->state.setVertexColorEnabled(false);
}

void Sprite::setVertexColor(std::int32_t index, std::int32_t rgb, float alphaValue)
{
    // Creates the colour stream on demand, so even a call with a bad index switches vertex colours
    // on.
    enableVertexColors();
    if (index < 0 || static_cast<std::uint32_t>(index) >= colors_->count()) {
        logMessage("Sprite::setVertexColor - vertex %d is outside the %u colours", index, colors_->count());
        return;
    }
    const float clamped = std::clamp(alphaValue, 0.0f, 1.0f);
    std::uint8_t* element = colors_->data() + static_cast<std::size_t>(index) * colors_->elementSize();
    // Red sits in the high byte of rgb: 0xFF8000 with alpha 0.5 stores 255, 128, 0 and 127, the
    // alpha being cut down from 127.5.
    element[0] = static_cast<std::uint8_t>((rgb >> 16) & 0xFF);
    element[1] = static_cast<std::uint8_t>((rgb >> 8) & 0xFF);
    element[2] = static_cast<std::uint8_t>(rgb & 0xFF);
    element[3] = static_cast<std::uint8_t>(std::min(static_cast<int>(clamped * 255.0f), 255));
    colors_->markChanged();
}

// Gives the sprite normals of its own, so that flipping them cannot change the shared stream other
// sprites use. Both constant normal streams are unlinked, as either size may be in place.
void Sprite::ensureNormalStream()
{
    if (normals_)
        return;
    normals_ = std::make_unique<VertexStream>();
    normals_->init(StreamKind::normal, VERTEX_INT8, 3, 0, true);
    const std::uint32_t count = sliced ? SpriteIndices::gridVertices : SpriteIndices::quadVertices;
    for (std::uint32_t i = 0; i < count; ++i)
        normals_->append3b(0, 0, normalByte);
    if (Geometry* own = geometry(); own != nullptr) {
        own->removeStream(&shared().quadStreams[0]);
        own->removeStream(&shared().gridStreams[0]);
        own->addStream(normals_.get());
    }
}

void Sprite::flipNormal()
{
    ensureNormalStream();
    // All normals share one direction, so the first decides. Each call toggles, and a second call
    // restores the original facing.
    const bool facingFront = normals_->count() > 0 && normals_->data()[2] == normalByte;
    const std::uint8_t wanted = facingFront ? flippedNormalByte : normalByte;
    for (std::uint32_t i = 0; i < normals_->count(); ++i)
        normals_->data()[static_cast<std::size_t>(i) * normals_->elementSize() + 2] = wanted;
    normals_->markChanged();
}

void Sprite::applyLightingState()
{
    RenderItem* item = mainRenderItem();
    if (item == nullptr)
        return;
    // ignoreLighting wins over everything. Otherwise a sprite in a 3D layer is lit without asking,
    // while one elsewhere is lit only after setLighting(true).
    item->state.setLightingEnabled(!ignoreLighting && (inLayer3D() || lightingRequested));
}

void Sprite::setLighting(bool on)
{
    if (lightingRequested == on)
        return;
    lightingRequested = on;
    applyLightingState();
}

void Sprite::setIgnoreLighting(bool on)
{
    if (ignoreLighting == on)
        return;
    ignoreLighting = on;
    applyLightingState();
}

void Sprite::refreshFogAndShadows()
{
    DisplayObject::refreshFogAndShadows();
    applyLightingState();
}

void Sprite::setFillMode(std::int32_t type)
{
    // Values other than 1 and 2 fall back to mode 0.
    if (RenderItem* item = mainRenderItem(); item != nullptr)
        item->state.setFillMode(type == 1 || type == 2 ? type : 0);
}

// ---- Drawing hooks ----------------------------------------------------------------------------

void Sprite::restoreGeometryBuffers()
{
    if (sliced && borderOnly)
        setRange(SpriteIndices::borderStart, SpriteIndices::borderTriangles, SpriteIndices::gridVertices);
    else if (sliced)
        setRange(SpriteIndices::nineSliceStart, SpriteIndices::nineSliceTriangles, SpriteIndices::gridVertices);
    else
        setRange(SpriteIndices::singleQuadStart, SpriteIndices::singleQuadTriangles, SpriteIndices::quadVertices);
}

void Sprite::updateRenderGeometry()
{
    // The wrap mode belongs to the texture, not to the sprite, so it is set on every call in case
    // another user of the texture changed it.
    if (texture != nullptr && texture != emptyTextureData()) {
        if (tiling)
            texture->setRepeat();
        else
            texture->setClampToEdge();
    }
    if (sliced) {
        updateSlicedGeometry(false);
        return;
    }
    float* p = floats(positions_);
    // p[1] and p[7] are the y of vertices 0 and 2, p[6] and p[9] the x of vertices 2 and 3. One of
    // each pair is enough to detect a new size.
    if (positions_.count() >= SpriteIndices::quadVertices && (p[1] != height || p[6] != width)) {
        p[1] = height;
        p[7] = height;
        p[6] = width;
        p[9] = width;
        positions_.markChanged();
    }
    if (!imageReady() || solidColor)
        return;
    if (tiling) {
        const std::array<float, 2> corner = getFrameTexCoords(0);
        float across = static_cast<float>(tilingAcross);
        float down = static_cast<float>(tilingDown);
        // One repeat per texture size: at scale 1, width 256 over a texture 64 wide gives 4
        // repeats across. A single positive count is enough to use both given values instead.
        if (tilingAcross <= 0 && tilingDown <= 0) {
            const float s = texture->scale > 0.0f ? texture->scale : 1.0f;
            across = texture->textureWidth > 0 ? s * width / static_cast<float>(texture->textureWidth) : 1.0f;
            down = texture->textureHeight > 0 ? s * height / static_cast<float>(texture->textureHeight) : 1.0f;
        }
        setQuadTexCoords(corner[0], corner[1], corner[0] + across, corner[1] + down);
        return;
    }
    // A single-frame image needs no rewrite here, as its coordinates were written when the image
    // or its region was set.
    if (frameCount > 1 && frameLastWritten != currentFrame())
        writeFrameTexCoords(currentFrame());
}

bool Sprite::updateRenderItem(RenderItem* item)
{
    if (item == nullptr)
        return false;
    // Packs the colour above the alpha byte: 0x112233 with alpha 0x80 becomes 0x11223380. The
    // shift is done unsigned so that a high red value does not overflow a signed integer.
    item->state.setColor(static_cast<std::int32_t>((static_cast<std::uint32_t>(getColor()) << 8) | combinedAlphaByte));
    // An item with a custom shader gets its colour but no light selection.
    if ((item->state.classFlags & ClassFlag::CUSTOM_SHADER) != 0)
        return true;
    if (item->state.feature(Feature::LIGHTING)) {
        // The middle of the rectangle taken through the world matrix, with the axes at elements 0
        // and 4 and the translation at 12.
        const float cx = width / 2.0f;
        const float cy = height / 2.0f;
        const Vector3 centre { world[0] * cx + world[4] * cy + world[12], world[1] * cx + world[5] * cy + world[13],
            world[2] * cx + world[6] * cy + world[14] };
        // Half the diagonal, so the sphere covers all four corners: 6 by 8 gives 5 before scaling.
        const float radius = combinedScale * std::sqrt(width * width / 4.0f + height * height / 4.0f);
        const bool mapped = !mapSlot(normalSlot).name.empty() || !mapSlot(specularSlot).name.empty();
        // With a normal or specular map the main light is the one that casts shadows.
        applyLights(centre, radius, mapped ? testLightReach | chooseShadowCaster : testLightReach, item->state);
    }
    return true;
}

void Sprite::enqueueRenderItem(RenderItem* item)
{
    if (item == nullptr)
        return;
    // Must precede submit, so that the item is queued with vertices matching the current size and
    // frame.
    updateRenderGeometry();
    // Only blended items in a 3D layer get a depth key, taken at the middle of the sprite.
    if (inLayer3D() && (item->state.classFlags & ClassFlag::BLENDING) != 0)
        item->sortKey = computeSortDepth(width / 2.0f, height / 2.0f, 0.0f, 1.0f);
    item->submit(renderQueueKey, layer);
}

// True means the sprite can be skipped. Two tests can prove that: all four corners lie beyond one
// face of the volume, or the whole volume lies on one side of the sprite's plane. When neither
// holds the answer is false, so a sprite just past an edge of the volume may still be drawn.
bool Sprite::isOutsideView()
{
    if (layerCamera() == nullptr)
        return false;
    // The volume of the layer being prepared: in a 2D layer it holds the screen in layer pixels.
    const ViewRecord& volume = Layer::currentViewVolume();
    const Vector3& n0 = volume.normals[0];
    if (n0.x == 0.0f && n0.y == 0.0f && n0.z == 0.0f)
        return false; // no layer has been prepared yet: nothing to cull against
    const Vector3 origin { world[12], world[13], world[14] };
    const Vector3 across { world[0] * width, world[1] * width, world[2] * width };
    const Vector3 down { world[4] * height, world[5] * height, world[6] * height };
    const Vector3 corners[4] = { origin, origin + across, origin + down, origin + across + down };
    for (int face = 0; face < 6; ++face) {
        // The first three faces meet at corner 0 and the other three at corner 7, so those two
        // points serve all six planes.
        const Vector3& through = face < 3 ? volume.corners[0] : volume.corners[7];
        const Vector3& normal = volume.normals[face];
        bool allOutside = true;
        for (const Vector3& corner : corners) {
            const Vector3 d = corner - through;
            // Normals point out of the volume, so a negative distance means inside; a corner
            // exactly on the face counts as outside.
            if (d.x * normal.x + d.y * normal.y + d.z * normal.z < 0.0f) {
                allOutside = false;
                break;
            }
        }
        if (allOutside)
            return true;
    }
    // The sprite's plane against the volume's corners: inside when they lie on both sides.
    const Vector3 planeNormal { world[8], world[9], world[10] };
    // 0 means no corner has been looked at yet. A distance of 0 counts as the positive side.
    int side = 0;
    for (const Vector3& corner : volume.corners) {
        const Vector3 d = corner - origin;
        const float dot = d.x * planeNormal.x + d.y * planeNormal.y + d.z * planeNormal.z;
        const int here = dot >= 0.0f ? 1 : -1;
        if (side != 0 && here != side)
            return false;
        side = here;
    }
    return true;
}

// Sets the item's non-uniform-scale flag from the axes' combined scales.
static void markNonUniformScale(Sprite& sprite)
{
    RenderItem* item = sprite.mainRenderItem();
    if (item == nullptr)
        return;
    float sx = 1.0f;
    float sy = 1.0f;
    float sz = 1.0f;
    // Scales multiply up the parent chain, since a uniform sprite under a stretched parent is
    // still stretched.
    for (const DisplayObject* object = &sprite; object != nullptr; object = object->getParent()) {
        sx *= object->scaleX;
        sy *= object->scaleY;
        sz *= object->scaleZ;
    }
    // Ratios within about one percent count as equal, and fabs lets a mirrored axis match: -2
    // against 2 is uniform. A zero divisor never matches. Scales of 2, 2 and 1 set the flag
    // because z differs.
    auto near = [](float a, float b) {
        if (b == 0.0f)
            return false;
        const float ratio = std::fabs(a / b);
        return ratio > 0.99f && ratio < 1.01f;
    };
    item->nonUniformScale = near(sx, sy) && near(sx, sz) && near(sy, sz) ? 0 : 1;
}

void Sprite::updateCombinedAlpha()
{
    DisplayObject::updateCombinedAlpha();
    // The scale flag is refreshed along with the combined alpha, here and in the root variant, so
    // it is only as current as the last of these calls.
    markNonUniformScale(*this);
}

void Sprite::updateCombinedAlphaAsRoot()
{
    DisplayObject::updateCombinedAlphaAsRoot();
    markNonUniformScale(*this);
}
