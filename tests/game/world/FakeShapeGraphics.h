// Installs a graphics factory that makes CPU-only index buffers while it lives, so terrain
// shapes keep their index lists without a GPU.
#pragma once

#include "engine/graphics/GraphicsBootstrap.h"
#include "tests/engine/graphics/GraphicsTestFakes.h"

#include <memory>

class FakeShapeGraphics {
public:
    FakeShapeGraphics() { setGraphicsFactory(std::make_unique<RecordingBufferFactory>()); }
    ~FakeShapeGraphics() { setGraphicsFactory(nullptr); }
    FakeShapeGraphics(const FakeShapeGraphics&) = delete;
    FakeShapeGraphics& operator=(const FakeShapeGraphics&) = delete;
};
