// AnalogStick and GameMoveStick: the on-screen analog stick (touch, keys of its input action,
// hot key, pad sticks) and the in-match movement stick that publishes its state globally.
#pragma once

#include "engine/ui/Button.h"

#include <array>
#include <cstdint>

class Sprite;

// Child ids and event numbers of the stick.
namespace AnalogStickChild {
inline constexpr std::int32_t base = 1000;
inline constexpr std::int32_t knob = 1003;
} // namespace AnalogStickChild

namespace AnalogStickEvent {
// Sent on every frame update while held (hold repeat with interval 0).
inline constexpr std::int32_t holdRepeat = 1941;
} // namespace AnalogStickEvent

class AnalogStick : public Button {
public:
    // The knob's alpha while idle and dimmed.
    static constexpr float dimmedKnobAlpha = 0.7f;
    static constexpr float fadeSeconds = 0.4f;
    // The delay of the fades of a stick with a custom area.
    static constexpr float areaFadeDelay = 0.1f;
    // Intensity gained per second of holding (full after 0.1 s).
    static constexpr float intensityRate = 10.0f;
    static constexpr std::int32_t maxDirectionSteps = 7;
    // Pad inputs that are sticks.
    static constexpr std::int32_t firstPadStick = 8;
    static constexpr std::int32_t lastPadStick = 10;
    // The holder code of a stick held by its hot key.
    static constexpr std::int32_t keyTouchId = 0;
    // The order of the action's keys.
    enum AxisKey { keyUp = 0, keyDown = 1, keyLeft = 2, keyRight = 3 };

    AnalogStick();
    ~AnalogStick() override;

    // ---- The stick's own operations ----
    virtual void setStickArea(float areaWidth, float areaHeight);
    virtual bool hasStickArea() const { return stickArea; }
    virtual float getAxisX() const;
    virtual float getAxisY() const;
    virtual float getMagnitude() const;
    // Both axes as steps of 0..2n, x in the high nibble (n = steps capped to 0..7).
    virtual std::int8_t getPackedDirection(std::int32_t steps) const;
    virtual bool isKeyControlled() const;
    virtual void setHiddenWhenIdle(bool on);
    virtual void setDimmedWhenIdle(bool on);
    virtual void getKnobOffset();
    // The four keys of the action (up, down, left, right; -1 unassigned), which the axes read
    // before the knob on a keyboard without a game controller.
    void setAxisKeys(std::int32_t up, std::int32_t down, std::int32_t left, std::int32_t right);

    // ---- Button behaviour ----
    void applyKeyMapping() override;
    void updateLayout() override;
    void disable() override;
    bool handleTouch(InputEvent* record) override;
    void animatePress(InputEvent* record, bool restart) override;
    void release() override;
    virtual void releaseOnTouchBegan(std::int32_t finger);
    virtual void releaseOnTouchEnded(std::int32_t finger);
    virtual bool isStickPressed() const { return stickPressed || touchId >= 0; }
    virtual void onFrameUpdate(Event* event);

    // The radius and the knob's travel from the base centre.
    float radius() const;
    float knobTravel() const;
    Sprite* base() const;
    Sprite* knobSprite() const { return knob; }

    float halfBaseWidth = 0.0f;
    bool stickPressed = false;
    float intensity = 0.0f;
    bool hiddenWhenIdle = false;
    bool dimmedWhenIdle = false;
    bool stickArea = false;
    bool knobCentreReachesRadius = false;
    bool knobFollowsTouch = false;
    float stickRadius = -1.0f;
    float deadZone = 0.0f;
    float axisLimit = 1.0f;
    float heldTime = 0.0f;
    bool forcePressed = false;
    float forceThreshold = 0.0f;
    std::int32_t backgroundFrame = 0;
    std::array<std::int32_t, 4> axisKeys { noCode, noCode, noCode, noCode };

protected:
    void sendButtonEvent(std::int32_t type, InputEvent* record);

private:
    // Half the knob's width, or 0 when its centre may reach the radius.
    float knobInset() const;
    bool inTouchRegion(float localX, float localY) const;
    void placeKnobToward(float targetX, float targetY);
    void placeKnobByVector(float vx, float vy);
    void holdBy(std::int32_t holder, float startIntensity);
    void fadeIdleLookIn(float delay);
    void fadeIdleLookOut(float delay);
    void setLookAlphas(float knobAlpha, float baseAlpha);
    void stopLookAnimations();
    float keyAxis(std::int32_t negativeKey, std::int32_t positiveKey, bool& decided) const;
    float knobAxis(float offset) const;
    bool handlePadRecord(InputEvent* record);
    bool handleKeyRecord(InputEvent* record);
    bool handleTouchRecord(InputEvent* record);
    bool isStickPadButton(std::int32_t code) const;

    Sprite* knob = nullptr;
    std::int32_t repeatCount = 0;
    float repeatCountdown = 0.0f;
};

// The in-match movement stick: fixed look; "moved", "moveFinger", "moveX" and "moveY" on the
// application dispatcher every frame, 92800 on a double tap.
class GameMoveStick : public AnalogStick {
public:
    static constexpr std::int32_t doubleTapEvent = 92800;
    static constexpr std::int32_t baseColor = 0x444444;
    static constexpr float baseAlpha = 0.6f;
    static constexpr float baseSize = 100.0f;
    static constexpr std::int32_t knobColor = 0x888888;
    static constexpr float knobAlpha = 0.9f;
    static constexpr float knobSize = 30.0f;

    GameMoveStick();
    ~GameMoveStick() override;

    virtual void publishStickState(Event* event);
    bool handleTouch(InputEvent* record) override;
    void release() override;
    void animateClick(InputEvent* record) override;
};
