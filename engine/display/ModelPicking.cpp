// Picking a model: its custom hit volume, the "hit_" model's or the meshes' triangles, or
// the meshes' boxes, by any hit or by the nearest one.
#include "engine/core/Triangle.h"
#include "engine/display/Model.h"
#include "engine/display/NearerChildTouch.h"
#include "engine/graphics/CorvaneModelCollection.h"
#include "engine/graphics/Pmb2Collection.h"
#include "engine/graphics/Pmb2Model.h"

#include <cmath>
#include <limits>

namespace {

// A triangle filter that tests every triangle.
constexpr std::int32_t everyTriangle = std::numeric_limits<std::int32_t>::max();

float lengthOf(const Vector3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

} // namespace

// The box is in the model's own space. Once set it takes the place of the hit model, the triangles
// and the mesh boxes in hitTestRay. The corners are stored as given, so each minimum should not
// exceed its maximum.
void Model::setHitVolume(float minX, float minY, float minZ, float maxX, float maxY, float maxZ)
{
    hitVolume = { minX, minY, minZ, maxX, maxY, maxZ };
    hasHitVolume = true;
}

bool Model::hasHitModel() const
{
    return modelData != nullptr && modelData->hitCollection != nullptr;
}

// The distance from the layer-space start to a hit point in the model's space, which is
// converted into layer space on the way.
float Model::layerDistance(const Vector3& start, const Vector3& local, Vector3& hitPoint)
{
    hitPoint = localToGlobal3D(true, local.x, local.y, local.z);
    return lengthOf(hitPoint - start);
}

// Returns -1 for a miss. For a hit it gives 1 when any hit will do, with hitPoint left alone, and
// otherwise the distance in layer space with hitPoint filled in. The ray is tested in the model's
// space, against the hit volume first, then against the triangles of the chosen collection, or the
// mesh boxes if that collection is missing.
float Model::hitTestRay(const Vector3& start, const Vector3& direction, Vector3& hitPoint, bool anyHit,
    const CorvaneModel* onlyMesh, std::int32_t triangle, bool useBaseModel)
{
    const Vector3 localStart = globalToLocal3D(true, start.x, start.y, start.z);
    Vector3 localDirection = globalToLocalVector(direction.x, direction.y, direction.z);
    if (hasHitVolume) {
        float t = 0.0f;
        Vector3 point {};
        const Vector3 low { hitVolume[0], hitVolume[1], hitVolume[2] };
        const Vector3 high { hitVolume[3], hitVolume[4], hitVolume[5] };
        // Asking for any hit passes no place for t, as the distance is not needed.
        if (!intersectRayBox(anyHit ? nullptr : &t, &point, low, high, localStart, localDirection))
            return -1.0f;
        lastHitMesh = nullptr;
        if (anyHit)
            return 1.0f;
        lastHitTriangle = 0;
        return layerDistance(start, point, hitPoint);
    }
    if (modelData == nullptr || modelData->baseCollection == nullptr)
        return -1.0f;
    lastHitMesh = nullptr;
    lastHitTriangle = -1;
    // Scaling the direction to length 1 makes t a distance in the model's space, the same measure
    // for every mesh. A zero direction is left as it is, which avoids dividing by zero.
    if (const float length = lengthOf(localDirection); length > 0.0f)
        localDirection = localDirection * (1.0f / length);
    const CorvaneModelCollection* tested = useBaseModel
        ? static_cast<const CorvaneModelCollection*>(modelData->baseCollection.get())
        : static_cast<const CorvaneModelCollection*>(modelData->hitCollection.get());
    // Callers pass -1 for all triangles, which the query expresses by its own filter value.
    const RayQuery query { localStart, localDirection, onlyMesh, triangle == -1 ? everyTriangle : triangle };
    Vector3 local {};
    float best = -1.0f;
    if (tested == nullptr) {
        best = hitTestBoxes(query, anyHit, local);
        if (anyHit)
            return best;
    } else if (anyHit) {
        return hitTestTrianglesAny(*tested, query);
    } else {
        best = hitTestTrianglesNearest(*tested, useBaseModel, query, local);
    }
    if (best < 0.0f)
        return -1.0f;
    // The model may be scaled within its layer, so t is not returned as it is; the distance is
    // measured again between the converted points.
    return layerDistance(start, local, hitPoint);
}

// Tests each visible mesh's box and keeps the nearest, noting its mesh and point. The triangle is
// reported as 0, since a box has none.
float Model::hitTestBoxes(const RayQuery& query, bool anyHit, Vector3& local)
{
    const CorvaneModelCollection* source = animationSourceCollection();
    if (source == nullptr)
        return -1.0f;
    // Frame models use the box of the whole frame they are in, so position 3.7 looks up frame 3;
    // skeletal models always look up frame 0.
    const std::int32_t slot = source->frameIndexAt(hasSkeleton() ? 0.0f : std::trunc(framePosition));
    float best = -1.0f;
    for (std::size_t i = 0; i < source->modelCount(); ++i) {
        if (i < sourceMeshSettings.size() && sourceMeshSettings[i] != nullptr && !sourceMeshSettings[i]->visible)
            continue;
        std::array<float, 3> low {};
        std::array<float, 3> high {};
        if (!meshBoxAt(*source->model(i), slot, low, high))
            continue;
        // The stored boxes are unscaled: with a model scale of 2 a corner at -1 moves to -2.
        const Vector3 boxLow { low[0] * modelScale, low[1] * modelScale, low[2] * modelScale };
        const Vector3 boxHigh { high[0] * modelScale, high[1] * modelScale, high[2] * modelScale };
        float t = 0.0f;
        Vector3 point {};
        if (!intersectRayBox(anyHit ? nullptr : &t, &point, boxLow, boxHigh, query.start, query.direction))
            continue;
        if (anyHit) {
            lastHitMesh = source->model(i);
            return 1.0f;
        }
        // A negative best means nothing was hit yet, so the first hit is always taken.
        if (best < 0.0f || t < best) {
            best = t;
            lastHitMesh = source->model(i);
            lastHitTriangle = 0;
            local = point;
        }
    }
    return best;
}

// Only Pmb2Model meshes can be tested by triangle; any other kind counts as missed. Skeletal
// models pass -1 in place of a frame position.
float Model::meshRayTest(
    const CorvaneModel& mesh, const RayQuery& query, Vector3* point, std::int32_t* hitTriangle) const
{
    const auto* pickable = dynamic_cast<const Pmb2Model*>(&mesh);
    if (pickable == nullptr)
        return -1.0f;
    return pickable->rayTest(point, hitTriangle, query.triangle, hasSkeleton() ? -1.0f : framePosition, query.start,
        query.direction, axisFactors, modelScale);
}

// Stops at the first visible mesh that is hit, in list order, so lastHitMesh need not be the
// nearest one. No point or triangle is asked for.
float Model::hitTestTrianglesAny(const CorvaneModelCollection& tested, const RayQuery& query)
{
    for (std::size_t i = 0; i < tested.modelCount(); ++i) {
        const CorvaneModel* mesh = tested.model(i);
        if (query.onlyMesh != nullptr && mesh != query.onlyMesh)
            continue;
        if (!settingsFor(mesh->name).visible)
            continue;
        if (meshRayTest(*mesh, query, nullptr, nullptr) > 0.0f) {
            lastHitMesh = mesh;
            return 1.0f;
        }
    }
    return -1.0f;
}

float Model::hitTestTrianglesNearest(
    const CorvaneModelCollection& tested, bool useBaseModel, const RayQuery& query, Vector3& local)
{
    // The settings lists run parallel to the meshes of one collection, so a list may be used only
    // with the collection it was made for. Without a matching list, or past its end, the settings
    // are looked up by mesh name.
    const std::vector<MeshSettings*>* listed = nullptr;
    if (!useBaseModel)
        listed = &hitMeshSettings;
    else if (&tested == animationSourceCollection())
        listed = &sourceMeshSettings;
    float best = -1.0f;
    for (std::size_t i = 0; i < tested.modelCount(); ++i) {
        const CorvaneModel* mesh = tested.model(i);
        if (query.onlyMesh != nullptr && mesh != query.onlyMesh)
            continue;
        const MeshSettings* settings
            = listed != nullptr && i < listed->size() ? (*listed)[i] : &settingsFor(mesh->name);
        // A null entry in the list counts as visible.
        if (settings != nullptr && !settings->visible)
            continue;
        Vector3 point {};
        std::int32_t hitTriangle = -1;
        const float t = meshRayTest(*mesh, query, &point, &hitTriangle);
        if (t >= 0.0f && (best < 0.0f || t < best)) {
            best = t;
            lastHitMesh = mesh;
            lastHitTriangle = hitTriangle;
            local = point;
        }
    }
    return best;
}

// The model's own result comes first, because nearerChildTouch compares the children with it and
// also takes the triangle that hitTestRay has just stored.
float Model::hitTestDistance(HitRecord* hit, const Ray& ray, bool recursive, bool anyHit, float px, float py)
{
    if (layer == nullptr)
        return -1.0f;
    Vector3 point {};
    const float own = hitTestRay(ray.start, ray.direction, point, anyHit, nullptr, -1, false);
    return nearerChildTouch(*this, own, lastHitTriangle, hit, ray, recursive, anyHit, px, py);
}

// Only whether something was hit matters here, so any hit will do and the distance is reduced to 1
// or 0.
int Model::hitTest(InputEvent* record, bool recursive, float px, float py)
{
    if (layer == nullptr)
        return 0;
    const Ray ray = getPickRay(record, px, py);
    return hitTestDistance(nullptr, ray, recursive, true, px, py) > 0.0f ? 1 : 0;
}

// A null hitPoint asks for any hit, and a positive result is then 1 and not a distance. The
// precise flag picks the base model's triangles over the hit model.
float Model::intersectRay(
    const Vector3& start, const Vector3& direction, Vector3* hitPoint, int rayFlags, bool recursive)
{
    Vector3 scratch {};
    const bool precise = (rayFlags & RayFlag::precise) != 0;
    float distance = hitTestRay(
        start, direction, hitPoint != nullptr ? *hitPoint : scratch, hitPoint == nullptr, nullptr, -1, precise);
    // When any hit will do and the model itself was hit, the children cannot change the answer and
    // are skipped.
    if (!recursive || (hitPoint == nullptr && distance > 0.0f))
        return distance;
    return nearerChildHit(start, direction, hitPoint, rayFlags, distance);
}
