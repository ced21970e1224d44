// TextFieldDrawing: the GPU side of a text field - the vertex streams of its render item, the
// index range drawn and the index buffer of its own when the shared quad buffer does not serve.
#pragma once

#include "engine/graphics/VertexStream.h"
#include "engine/text/TextGeometry.h"

#include <cstdint>
#include <memory>

class CvIndexBuffer;
class CvTexture;
class RenderItem;

// Game thread only; the field keeps one and hands it its render item once.
class TextFieldDrawing {
public:
    static constexpr std::uint8_t positionKind = 0;
    static constexpr std::uint8_t colorKind = 4;
    static constexpr std::uint8_t texCoordKind = 5;
    static constexpr std::uint8_t positionComponents = 3;
    static constexpr std::uint8_t texCoordComponents = 2;
    static constexpr std::uint8_t colorComponents = 4;

    TextFieldDrawing();
    ~TextFieldDrawing();
    TextFieldDrawing(const TextFieldDrawing&) = delete;
    TextFieldDrawing& operator=(const TextFieldDrawing&) = delete;

    // Gives the item an owned geometry over the streams, the atlas drawn as alpha-only.
    void attach(RenderItem* item);
    // Copies the quads into the streams and points the range at the indices drawn: the shared
    // buffer when the range allows and it exists, else the field's own buffer.
    void upload(const TextGeometry& geometry, const DrawRange& range, bool withColors, CvIndexBuffer* shared);
    // Copies only the vertex colours (a colour or alpha change).
    void uploadColors(const TextGeometry& geometry);
    // The texture drawn, sampled for its alpha only (an atlas) or for its colours.
    void setTexture(CvTexture* texture, bool alphaOnly);
    // Hands the own index buffer to the graphics' deferred release; the next upload makes it
    // again.
    void releaseGpu();

    // The positions as uploaded (field units; for inspection).
    VertexStream& positionStream() { return positions_; }
    bool hasOwnIndexBuffer() const { return ownIndices_ != nullptr; }
    const CvIndexBuffer* drawnIndexBuffer() const;
    std::uint32_t drawnTriangles() const { return triangles_; }
    std::uint32_t colorUploads() const { return colorUploads_; }

private:
    bool writeOwnIndices(const std::uint16_t* indices, std::size_t count);
    void linkColors(bool on);

    RenderItem* item_ = nullptr;
    VertexStream positions_;
    VertexStream texCoords_;
    VertexStream colors_;
    bool colorsLinked_ = false;
    std::unique_ptr<CvIndexBuffer> ownIndices_;
    std::uint32_t triangles_ = 0;
    std::uint32_t colorUploads_ = 0;
};
