// Picking models: the boxes of the meshes, their triangles, the custom hit volume, and the
// display-object picking calls built on them.
#include "ModelTestFixture.h"
#include "engine/display/Layer3D.h"

#include <cmath>

namespace {

// "tower.pmb2": one triangle (0, 0, 0), (1, 0, 0), (0, 1, 0) in a box (0, 0, 0)-(1, 1, 0.5).
class ModelPickingTest : public ModelTest {
protected:
    // The file is installed and made ready before the model is built from its name. No frame is
    // drawn in these tests, so the world transform is updated by hand before a ray is cast.
    void SetUp() override
    {
        ModelTest::SetUp();
        install("tower.pmb2", { "base" });
        ready();
        model = new Model("tower.pmb2");
        layer.addChild(model);
        model->updateWorldTransform();
    }
    void TearDown() override
    {
        // The models go before the resources they show.
        layer.destroyAllChildren();
        ModelTest::TearDown();
    }
    // Casts a ray from z = 10 straight down at (x, y). A hit gives a distance above zero and a
    // miss one below zero, so most tests check only the sign. The point starts at zero on each
    // call, so `lastPoint` can't carry over an earlier hit.
    float pick(float x, float y, bool anyHit, bool useBaseModel)
    {
        Vector3 point {};
        const float distance
            = model->hitTestRay({ x, y, 10.0f }, { 0.0f, 0.0f, -1.0f }, point, anyHit, nullptr, -1, useBaseModel);
        lastPoint = point;
        return distance;
    }
    Layer3D layer;
    // The layer destroys this model in TearDown; the pointer only refers to it.
    Model* model = nullptr;
    Vector3 lastPoint {};
};

TEST_F(ModelPickingTest, WithoutAHitModelTheBoxesArePickedNotTheTriangles)
{
    struct Case {
        float x;
        float y;
        bool useBaseModel;
        bool hit;
    };
    // (0.9, 0.9) lies in the box but beyond the triangle's long edge.
    const Case cases[] = {
        { 0.2f, 0.2f, false, true },
        { 0.9f, 0.9f, false, true },
        { 1.5f, 0.5f, false, false },
        { 0.2f, 0.2f, true, true },
        { 0.9f, 0.9f, true, false },
    };
    // Any-hit and nearest-hit must agree on whether there is a hit. At (0.9, 0.9) the sum 1.8 is
    // past the edge x + y = 1, so the box answers yes and the triangle, tested with
    // `useBaseModel`, answers no.
    for (const Case& c : cases) {
        EXPECT_EQ(pick(c.x, c.y, true, c.useBaseModel) > 0.0f, c.hit) << c.x << " " << c.useBaseModel;
        EXPECT_EQ(pick(c.x, c.y, false, c.useBaseModel) > 0.0f, c.hit) << c.x << " " << c.useBaseModel;
    }
}

TEST_F(ModelPickingTest, ANearestBoxHitGivesTheDistanceToTheBoxTop)
{
    const float distance = pick(0.5f, 0.5f, false, false);
    // The ray direction has length 1 and runs along z, so the distance is the drop from 10 to the
    // box top at model z 0.5, taken to world space first.
    const Vector3 top = model->localToGlobal3D(true, 0.5f, 0.5f, 0.5f);
    EXPECT_NEAR(distance, 10.0f - top.z, 1e-4f);
    EXPECT_NEAR(lastPoint.z, top.z, 1e-4f);
    // A box hit still names its mesh, with 0 as the triangle.
    EXPECT_NE(model->getLastHitMesh(), nullptr);
    EXPECT_EQ(model->getLastHitTriangle(), 0);
}

TEST_F(ModelPickingTest, AHiddenMeshIsNotPicked)
{
    model->setMeshVisible("base", false);
    // Both rays would hit the visible mesh, one by its box and one by its triangle, so hiding must
    // work on both paths.
    EXPECT_LT(pick(0.2f, 0.2f, false, false), 0.0f);
    EXPECT_LT(pick(0.2f, 0.2f, true, true), 0.0f);
}

TEST_F(ModelPickingTest, AHitVolumeReplacesTheMeshes)
{
    // The arguments are the low corner, then the high corner. The ray at (0.2, 0.2) passes outside
    // this volume, though it would hit the mesh box.
    model->setHitVolume(2.0f, 2.0f, -1.0f, 3.0f, 3.0f, 1.0f);
    EXPECT_LT(pick(0.2f, 0.2f, false, false), 0.0f);
    // Any-hit on the volume returns exactly 1 as a plain yes, not the distance that the nearest
    // hit below gives.
    EXPECT_FLOAT_EQ(pick(2.5f, 2.5f, true, false), 1.0f);
    const float distance = pick(2.5f, 2.5f, false, false);
    const Vector3 top = model->localToGlobal3D(true, 2.5f, 2.5f, 1.0f);
    EXPECT_NEAR(distance, 10.0f - top.z, 1e-4f);
    EXPECT_EQ(model->getLastHitMesh(), nullptr);
    model->clearHitVolume();
    EXPECT_GT(pick(0.2f, 0.2f, false, false), 0.0f);
}

TEST_F(ModelPickingTest, IntersectRayTakesTrianglesOnlyWhenPrecise)
{
    Vector3 point {};
    EXPECT_GT(model->intersectRay({ 0.9f, 0.9f, 10.0f }, { 0, 0, -1 }, nullptr, 0, false), 0.0f);
    EXPECT_LT(model->intersectRay({ 0.9f, 0.9f, 10.0f }, { 0, 0, -1 }, &point, RayFlag::precise, false), 0.0f);
    // A child nearer along the ray wins the nearest hit.
    auto* child = new Model("tower.pmb2");
    model->addChild(child);
    // Raises the child by 3 towards the ray's start; its transform must be updated before the ray
    // can meet it there.
    child->z = 3.0f;
    child->updateWorldTransform();
    const float own = model->intersectRay({ 0.5f, 0.5f, 10.0f }, { 0, 0, -1 }, &point, 0, false);
    const float withChild = model->intersectRay({ 0.5f, 0.5f, 10.0f }, { 0, 0, -1 }, &point, 0, true);
    EXPECT_GT(own, 0.0f);
    EXPECT_LT(withChild, own);
}

TEST_F(ModelPickingTest, AnEmptyModelOrOneOutsideALayerIsNeverHit)
{
    Model empty;
    Vector3 point {};
    EXPECT_LT(empty.hitTestRay({ 0, 0, 10 }, { 0, 0, -1 }, point, true, nullptr, -1, false), 0.0f);
    Model loose("tower.pmb2");
    EXPECT_LT(loose.hitTestDistance(nullptr, Ray { { 0.2f, 0.2f, 10 }, { 0, 0, -1 } }, false, true, 0, 0), 0.0f);
    HitRecord record;
    // The same ray hits the model that is in a layer, and the record then names the object.
    EXPECT_GT(model->hitTestDistance(&record, Ray { { 0.2f, 0.2f, 10 }, { 0, 0, -1 } }, false, false, 0, 0), 0.0f);
    EXPECT_EQ(record.object, model);
}

// "gate.pmb2" with a "hit_" model of the same triangle.
class HitModelPickingTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        install("gate.pmb2", { "base" });
        // The model is given only "gate.pmb2"; its hit model is paired with it through the "hit_"
        // file name.
        install("hit_gate.pmb2", { "hitbox" });
        ready();
        model = new Model("gate.pmb2");
        layer.addChild(model);
        model->updateWorldTransform();
    }
    void TearDown() override
    {
        layer.destroyAllChildren();
        ModelTest::TearDown();
    }
    Layer3D layer;
    Model* model = nullptr;
};

TEST_F(HitModelPickingTest, AHitModelIsPickedByItsTrianglesInsteadOfTheBoxes)
{
    ASSERT_TRUE(model->hasHitModel());
    struct Case {
        float x;
        float y;
        bool hit;
    };
    // (0.9, 0.9) lies in the mesh's box but beyond the triangle's long edge.
    const Case cases[] = { { 0.2f, 0.2f, true }, { 0.9f, 0.9f, false }, { 1.5f, 0.5f, false } };
    for (const Case& c : cases) {
        for (const bool anyHit : { true, false }) {
            Vector3 point {};
            const float distance
                = model->hitTestRay({ c.x, c.y, 10.0f }, { 0, 0, -1 }, point, anyHit, nullptr, -1, false);
            EXPECT_EQ(distance > 0.0f, c.hit) << c.x << (anyHit ? " any" : " nearest");
            if (c.hit) {
                ASSERT_NE(model->getLastHitMesh(), nullptr);
                // The name shows that the hit model answered, since the drawn mesh is called
                // "base".
                EXPECT_EQ(model->getLastHitMesh()->name, "hitbox");
            }
        }
    }
    // The mesh "base" stays visible, yet picking doesn't fall back to its box.
    model->setMeshVisible("hitbox", false);
    Vector3 point {};
    EXPECT_LT(model->hitTestRay({ 0.2f, 0.2f, 10.0f }, { 0, 0, -1 }, point, false, nullptr, -1, false), 0.0f)
        << "a hidden mesh of the hit model is not picked";
}

TEST_F(ModelPickingTest, AMirroredModelsBoundingBoxSpansTheMirroredSide)
{
    // The x range 0 to 1 becomes -1 to 0, and the low corner must still hold the smaller value.
    model->axisFactors.x = -1.0f;
    std::array<float, 3> low {};
    std::array<float, 3> high {};
    ASSERT_TRUE(model->getBoundingBox(low, high));
    EXPECT_FLOAT_EQ(low[0], -1.0f);
    EXPECT_FLOAT_EQ(high[0], 0.0f);
    EXPECT_FLOAT_EQ(high[1], 1.0f);
    model->setWidth(0.0f);
    // Brings the width back from the box: 0 - (-1) = 1, positive despite the mirroring.
    model->gotoFrame(1.0f);
    EXPECT_FLOAT_EQ(model->width, 1.0f) << "the size is the mirrored box's extent";
}

} // namespace
