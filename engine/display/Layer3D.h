// Layer3D: the world layer of a screen (a 3D scene), in the part the application uses.
#pragma once

#include "engine/display/Layer.h"

// Until its render buckets exist the world layer hands no queues to the passes.
class Layer3D : public Layer {
public:
    Layer3D();
    ~Layer3D() override;

    void submitRenderQueues(RenderPass* pass) override;
};
