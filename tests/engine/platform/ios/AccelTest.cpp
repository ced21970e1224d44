#include "engine/platform/ios/Accel.h"

#include "engine/platform/AccelerometerEvents.h"
#include "tests/engine/platform/PlatformTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class Listener : public ReferenceObject {
public:
    void heard(Event* event)
    {
        auto* data = static_cast<DataEvent*>(event);
        types.push_back(event->type);
        if (event->type == AccelerometerValues::SHAKE_EVENT)
            shakes.push_back(data->ints["numShakes"]);
        if (event->type == AccelerometerValues::TILT_EVENT)
            tiltX.push_back(data->floats["tiltX"]);
        if (event->type == AccelerometerValues::ACCELERATION_EVENT)
            accelerationZ.push_back(data->floats["accelerationZ"]);
    }
    std::vector<int> types;
    std::vector<int> shakes;
    std::vector<float> tiltX;
    std::vector<float> accelerationZ;
};

class AccelTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetPlatformForTests();
        AccelerometerValues::resetForTests();
        accelerometerEvents().removeAllEventListeners();
        accelerometerEvents().addAnyEventListener(Functor(&listener, &Listener::heard));
        accel.setupAccelerometer(50.0f);
    }
    void TearDown() override
    {
        HostAccelerometer::sharedAccelerometer().setDelegate({});
        accelerometerEvents().removeAllEventListeners();
        AccelerometerValues::resetForTests();
        resetPlatformForTests();
    }

    static void enableAll()
    {
        AccelerometerValues& values = AccelerometerValues::instance();
        std::lock_guard<std::mutex> hold(values.lock);
        values.tiltEnabled = values.accelerationEnabled = values.shakeEnabled = true;
    }
    static void feed(double x, double y, double z) { HostAccelerometer::sharedAccelerometer().feed({ x, y, z }); }

    Listener listener;
    Accel accel;
};

TEST_F(AccelTest, TheSetupTakesTheRateAsItsInterval)
{
    EXPECT_DOUBLE_EQ(HostAccelerometer::sharedAccelerometer().updateInterval(), 0.02);
    EXPECT_TRUE(HostAccelerometer::sharedAccelerometer().hasDelegate());
}

TEST_F(AccelTest, WithEverySwitchOffASampleChangesNothing)
{
    feed(1.0, 1.0, 1.0);
    GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
    EXPECT_TRUE(listener.types.empty());
    EXPECT_EQ(accel.getAccelerometerVector(), (std::array<float, 3> { 0.0f, 0.0f, 0.0f }));
}

TEST_F(AccelTest, TheFirstSampleOnlySetsTheTiltToATenth)
{
    enableAll();
    feed(1.0, 0.0, -1.0);
    GlobalEvents::dispatch(GlobalEvent::updatePhaseOne);
    EXPECT_EQ(listener.types, (std::vector<int> { AccelerometerValues::TILT_EVENT }));
    EXPECT_FLOAT_EQ(listener.tiltX[0], 0.1f);
}

TEST_F(AccelTest, ThreeShakingComparisonsInARowReportAShake)
{
    enableAll();
    const double xs[] = { 0.0, 0.5, 0.0, 0.5, 0.0 };
    std::vector<int> reported;
    for (double x : xs) {
        feed(x, x, 0.0);
        listener.shakes.clear();
        dispatchAccelerometerEvents();
        reported.push_back(listener.shakes.empty() ? 0 : listener.shakes[0]);
    }
    EXPECT_EQ(reported, (std::vector<int> { 0, 0, 0, 3, 4 }));
}

TEST_F(AccelTest, OnlyASampleChangingEveryAxisIsANewAcceleration)
{
    enableAll();
    feed(0.1, 0.1, 0.1);
    feed(0.2, 0.2, 0.1);
    dispatchAccelerometerEvents();
    EXPECT_TRUE(listener.accelerationZ.empty());
    feed(0.25, 0.25, 0.3);
    dispatchAccelerometerEvents();
    ASSERT_EQ(listener.accelerationZ.size(), 1u);
    EXPECT_FLOAT_EQ(listener.accelerationZ[0], 0.3f);
}

TEST_F(AccelTest, AFlagWhoseSwitchIsOffWaitsForIt)
{
    {
        AccelerometerValues& values = AccelerometerValues::instance();
        std::lock_guard<std::mutex> hold(values.lock);
        values.accelerationEnabled = true;
    }
    feed(0.5, 0.0, 0.0);
    dispatchAccelerometerEvents();
    EXPECT_TRUE(listener.types.empty());
    {
        AccelerometerValues& values = AccelerometerValues::instance();
        std::lock_guard<std::mutex> hold(values.lock);
        values.tiltEnabled = true;
    }
    dispatchAccelerometerEvents();
    EXPECT_EQ(listener.types, (std::vector<int> { AccelerometerValues::TILT_EVENT }));
}

TEST_F(AccelTest, TheMatrixIsBuiltFromGravityAndIsTheIdentityWithoutIt)
{
    struct Case {
        const char* what;
        std::array<double, 3> f;
        std::array<float, 9> rows;
    };
    const float r = 1.0f / std::sqrt(2.0f);
    const Case cases[] = {
        { "straight down", { 0.0, 0.0, -1.0 }, { 0, 0, -1, 0, 1, 0, 1, 0, 0 } },
        { "tilted", { 0.0, -1.0, -1.0 }, { 0, -r, -r, 0, r, -r, 1, 0, 0 } },
        { "no gravity", { 0.0, 0.0, 0.0 }, { 1, 0, 0, 0, 1, 0, 0, 0, 1 } },
        { "flat on its side", { 1.0, 0.0, 0.0 }, { 1, 0, 0, 0, 1, 0, 0, 0, 1 } },
    };
    for (const Case& entry : cases) {
        accel.setFilteredVector(entry.f[0], entry.f[1], entry.f[2]);
        Matrix4 m;
        accel.getAccelerometerMatrix(m);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 3; ++column)
                EXPECT_NEAR(m.m[row * 4 + column], entry.rows[static_cast<std::size_t>(row * 3 + column)], 1e-6)
                    << entry.what << " " << row << "," << column;
        }
        EXPECT_EQ(m.m[15], 1.0f);
    }
}

} // namespace
