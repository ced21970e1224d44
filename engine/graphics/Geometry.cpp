// Geometries of vertex streams.
#include "engine/graphics/Geometry.h"

#include "engine/core/Log.h"
#include "engine/graphics/VertexStream.h"

#include <algorithm>

bool Geometry::addStream(VertexStream* stream)
{
    if (stream == nullptr) {
        return false;
    }
    // The limit also protects streamCount(), which narrows the size to a signed byte whose largest
    // value is 127.
    if (streams_.size() >= static_cast<std::size_t>(maxStreams)) {
        logMessage("Geometry::addStream - a geometry holds at most %d streams", maxStreams);
        return false;
    }
    streams_.push_back(stream);
    if (stream->kind() == 0) {
        floatPositions = stream->type() == VERTEX_FLOAT ? 1 : 0;
    }
    ++changeCounter;
    stream->setOwner(this);
    return true;
}

void Geometry::removeStream(VertexStream* stream)
{
    const auto it = std::find(streams_.begin(), streams_.end(), stream);
    // A stream that is not held leaves the change counter alone.
    if (it == streams_.end()) {
        return;
    }
    streams_.erase(it);
    ++changeCounter;
    // A stream added to another geometry since then has that one as owner, and this link must
    // survive.
    if (stream->owner() == this) {
        stream->setOwner(nullptr);
    }
}

bool Geometry::hasStream(const VertexStream* stream) const
{
    return std::find(streams_.begin(), streams_.end(), stream) != streams_.end();
}
