// The process-wide screen-covering quad: a fixed stream of four clip-space positions just in
// front of the far plane and a triangle-strip range over a four-index buffer, made and
// released with the graphics context.
#pragma once

class VertexStream;
struct IndexRange;

// Makes the index buffer, the range and the stream (a quad that exists is released first).
void createSharedQuad();
// Hands the index buffer to the deferred release and forgets the range and the stream.
void releaseSharedQuad();
// The shared stream and range; the stream is null and the range has no buffer while absent.
const VertexStream* sharedQuadStream();
const IndexRange& sharedQuadRange();
// Adds the creating (graphics restored) and releasing (graphics lost or released) listeners
// once per process (the initialiser does it). The graphics' ready event does not create it
// yet: the quad's buffer would take the first index-buffer slot, which non-indexed draws
// bind as their element buffer.
void registerSharedQuadListeners();
