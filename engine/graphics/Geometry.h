// A geometry: the vertex streams drawn together, with a change counter for rebinding.
#pragma once

#include "engine/core/ReferenceObject.h"

#include <cstdint>
#include <vector>

class VertexStream;

// Holds its streams in insertion order without owning them; each stream keeps a weak link
// back (cleared when the geometry dies). At most 127 streams.
class Geometry : public ReferenceObject {
public:
    static constexpr int maxStreams = 127;

    Geometry() = default;
    ~Geometry() override = default;
    Geometry(const Geometry&) = delete;
    Geometry& operator=(const Geometry&) = delete;

    // Appends a stream and makes this geometry its owner. Returns false (changing nothing)
    // for a null stream or when the geometry already holds `maxStreams`.
    bool addStream(VertexStream* stream);
    // Removes a stream (keeping the others' order) and clears its owner.
    void removeStream(VertexStream* stream);
    bool hasStream(const VertexStream* stream) const;

    const std::vector<VertexStream*>& streams() const { return streams_; }
    std::int8_t streamCount() const { return static_cast<std::int8_t>(streams_.size()); }

    // Moved by the geometry and by its streams on every change.
    std::uint32_t changeCounter = 0;
    std::uint8_t automaticCulling = 0;
    // Set when the position stream (kind 0) added last holds floats.
    std::uint8_t floatPositions = 0;

private:
    std::vector<VertexStream*> streams_;
};
