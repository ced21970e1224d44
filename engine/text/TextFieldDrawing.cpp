/*
 * Carries the arrays of a TextGeometry into the vertex streams of one render item and points that
 * item's index range at the indices to draw. attach must come first, because upload and setTexture
 * return at once while no item is known. Each upload refills positions and texture coordinates,
 * links or unlinks the colour stream, then picks the shared index buffer or one owned here. The
 * item's geometry and index range keep pointers into this object, so the destructor and releaseGpu
 * take them out again before the memory goes.
 */
#include "engine/text/TextFieldDrawing.h"

#include "engine/core/Log.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/Geometry.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/RenderItem.h"

#include <cstring>

namespace {
// Copies `count` elements of `source` into the stream; false when it cannot grow.
template <typename T> bool fillStream(VertexStream& stream, const std::vector<T>& source, std::uint32_t count)
{
    // resize comes before data() is read, so the copy goes to the storage of the new size.
    if (!stream.resize(count))
        return false;
    // The smaller of the two sizes bounds the copy, so a short source is not read past its end and
    // a long one does not overrun the stream.
    const std::size_t bytes
        = std::min(source.size() * sizeof(T), static_cast<std::size_t>(count) * stream.elementSize());
    if (bytes > 0 && stream.data() != nullptr)
        std::memcpy(stream.data(), source.data(), bytes);
    stream.markChanged();
    return true;
}
} // namespace

TextFieldDrawing::TextFieldDrawing()
{
    positions_.init(positionKind, VERTEX_FLOAT, positionComponents, 0, false);
    texCoords_.init(texCoordKind, VERTEX_FLOAT, texCoordComponents, 0, false);
    colors_.init(colorKind, VERTEX_UINT8, colorComponents, 0, true);
}

TextFieldDrawing::~TextFieldDrawing()
{
    // The geometry was given the addresses of these member streams, so they are taken out while
    // the members still exist. item_ is dereferenced here and in releaseGpu, so the render item
    // has to be alive when this object is destroyed.
    if (item_ != nullptr) {
        if (Geometry* own = item_->geometry.get(); own != nullptr) {
            own->removeStream(&positions_);
            own->removeStream(&texCoords_);
            own->removeStream(&colors_);
        }
    }
    releaseGpu();
}

void TextFieldDrawing::attach(RenderItem* item)
{
    // The first item stays for good: a null item or a second call changes nothing.
    if (item == nullptr || item_ != nullptr)
        return;
    item_ = item;
    item->setGeometry(1, nullptr, nullptr, nullptr, false, 0);
    item->state.setTextureEnabled(true);
    item->state.setDiffuseAlphaOnly(true);
    // Fields draw from their own streams and index range: merged into the frame's shared
    // buffers their glyphs did not reach the screen.
    item->state.noBatch = 1;
    if (Geometry* own = item->geometry.get(); own != nullptr) {
        own->addStream(&positions_);
        own->addStream(&texCoords_);
    }
    if (IndexRange* range = item->indexRange.get(); range != nullptr)
        range->set(nullptr, 0, 0, IndexRange::indexType16);
}

void TextFieldDrawing::linkColors(bool on)
{
    // Does nothing when the state already matches, so repeated uploads don't add the same stream
    // twice.
    if (item_ == nullptr || colorsLinked_ == on)
        return;
    Geometry* own = item_->geometry.get();
    if (own == nullptr)
        return;
    // Set only once a geometry is known to exist; after the early return above the flag is
    // unchanged and the next upload tries again.
    colorsLinked_ = on;
    if (on)
        own->addStream(&colors_);
    else
        own->removeStream(&colors_);
    item_->state.setVertexColorEnabled(on);
}

void TextFieldDrawing::setTexture(CvTexture* texture, bool alphaOnly)
{
    if (item_ == nullptr)
        return;
    item_->state.setTexture(TextureSlot::DIFFUSE, texture);
    item_->state.setDiffuseAlphaOnly(alphaOnly);
}

bool TextFieldDrawing::writeOwnIndices(const std::uint16_t* indices, std::size_t count)
{
    // The buffer is created on first need and then reused, also after releaseGpu has emptied the
    // pointer.
    if (!ownIndices_) {
        GraphicsFactory* factory = getGraphicsFactory();
        if (factory != nullptr)
            ownIndices_ = factory->createIndexBuffer(0);
        if (!ownIndices_) {
            logMessage("TextFieldDrawing::writeOwnIndices - no index buffer could be made");
            return false;
        }
    }
    const auto bytes = static_cast<std::uint32_t>(count * sizeof(std::uint16_t));
    std::uint8_t* cpu = ownIndices_->allocCpuData(bytes, false);
    if (cpu == nullptr)
        return false;
    if (bytes > 0)
        std::memcpy(cpu, indices, bytes);
    return true;
}

void TextFieldDrawing::upload(
    const TextGeometry& geometry, const DrawRange& range, bool withColors, CvIndexBuffer* shared)
{
    if (item_ == nullptr)
        return;
    // Counts both halves when there is a shadow or rich text: 5 glyphs with shadow are 10
    // allocated quads and 40 vertices.
    const auto vertices = static_cast<std::uint32_t>(geometry.allocatedQuads * TextGeometry::verticesPerQuad);
    fillStream(positions_, geometry.positions, vertices);
    fillStream(texCoords_, geometry.texCoords, vertices);
    linkColors(withColors);
    if (withColors)
        uploadColors(geometry);
    item_->batchLimit = static_cast<std::int32_t>(vertices);
    IndexRange* target = item_->indexRange.get();
    if (target == nullptr)
        return;
    triangles_ = range.triangles > 0 ? static_cast<std::uint32_t>(range.triangles) : 0;
    CvIndexBuffer* buffer = nullptr;
    // The order of the branches matters: a shared source without a shared buffer falls through to
    // the last one, which builds the same indices locally.
    if (range.source == IndexSource::shared && shared != nullptr) {
        buffer = shared;
    } else if (range.source == IndexSource::partial) {
        buffer = writeOwnIndices(geometry.partialIndices.data(), geometry.partialIndices.size()) ? ownIndices_.get()
                                                                                                 : nullptr;
    } else if (range.source == IndexSource::own) {
        buffer = writeOwnIndices(geometry.indices.data(), geometry.indices.size()) ? ownIndices_.get() : nullptr;
    } else if (range.source == IndexSource::shared) {
        // No shared buffer was handed in: the same quad indices of its own.
        std::vector<std::uint16_t> quadIndices(
            static_cast<std::size_t>(geometry.allocatedQuads) * TextGeometry::indicesPerQuad);
        TextGeometry::fillQuadIndices(quadIndices.data(), geometry.allocatedQuads, 0, false);
        buffer = writeOwnIndices(quadIndices.data(), quadIndices.size()) ? ownIndices_.get() : nullptr;
    }
    // Without a buffer the count drops to zero as well, so the range never asks for triangles that
    // have no indices.
    if (buffer == nullptr)
        triangles_ = 0;
    target->set(buffer, 0, triangles_, IndexRange::indexType16);
}

void TextFieldDrawing::uploadColors(const TextGeometry& geometry)
{
    // Taken from the colour array itself, four bytes to a vertex: 96 bytes give 24 vertices.
    const auto vertices = static_cast<std::uint32_t>(geometry.colors.size() / colorComponents);
    fillStream(colors_, geometry.colors, vertices);
    ++colorUploads_;
}

void TextFieldDrawing::releaseGpu()
{
    if (!ownIndices_)
        return;
    // The range is cleared only if it points at the buffer about to go; a range on the shared
    // buffer stays as it is.
    if (item_ != nullptr) {
        if (IndexRange* range = item_->indexRange.get(); range != nullptr && range->indexBuffer == ownIndices_.get())
            range->set(nullptr, 0, 0, IndexRange::indexType16);
    }
    if (IGraphics* graphics = getGraphics(); graphics != nullptr)
        graphics->releaseIndexBuffer(std::move(ownIndices_));
    // Frees the buffer here when there was no graphics object to take it over.
    ownIndices_.reset();
}

const CvIndexBuffer* TextFieldDrawing::drawnIndexBuffer() const
{
    if (item_ == nullptr || item_->indexRange.get() == nullptr)
        return nullptr;
    return item_->indexRange.get()->indexBuffer;
}
