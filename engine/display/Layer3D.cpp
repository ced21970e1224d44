#include "engine/display/Layer3D.h"

Layer3D::Layer3D()
{
    className = "Layer3D";
}

Layer3D::~Layer3D() = default;
