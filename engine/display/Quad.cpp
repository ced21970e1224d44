/*
 * Turns four corners into four vertices and one quad, all given the +Z normal whatever plane the
 * corners lie in; geometry is reserved only when keep is false, as in the constructor's call.
 */
#include "engine/display/Quad.h"

Quad::Quad(const std::array<Vector3, 4>& cornerPoints, const std::array<std::array<float, 2>, 4>& texCoordsOfCorners)
    : corners(cornerPoints)
    , cornerTexCoords(texCoordsOfCorners)
{
    className = "Quad";
    computeBounds();
    build(false);
}

void Quad::build(bool keep)
{
    touchStreams();
    if (!keep)
        reserveGeometry(2, 4, true);
    const Vector3 normal { 0, 0, 1 };
    for (std::size_t k = 0; k < corners.size(); ++k)
        addVertex(corners[k], &normal, nullptr, nullptr, &cornerTexCoords[k], nullptr);
    addQuad(0, 1, 2, 3);
    computeBounds();
    computeBoundingSphere();
    boundsDirty = false;
    updateDrawable();
}
