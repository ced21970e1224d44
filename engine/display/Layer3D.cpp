#include "engine/display/Layer3D.h"

Layer3D::Layer3D()
{
    className = "Layer3D";
    flags |= ObjectFlag::inLayer3D;
}

Layer3D::~Layer3D() = default;

void Layer3D::submitRenderQueues(RenderPass* pass)
{
    (void)pass;
}
