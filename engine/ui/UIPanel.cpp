/*
 * Builds a framed panel with a tinted glow centred inside it, and adds light or dark rectangles of
 * the glow's size on request. The constructor sizes the glow from the panel, so the frame image is
 * set before it. flash and applyStyle then take size and position from the glow, which is held
 * weakly: without it flash does nothing and applyStyle falls back to the panel's size less the
 * margin.
 */
#include "engine/ui/UIPanel.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/FrameRate.h"
#include "engine/display/Fill.h"

#include <algorithm>

namespace {

constexpr const char* glowImage = "ui_window_h_inner_glow";
constexpr const char* frameImages[]
    = { "ui_window_tiny_new", "ui_window_small_new", "ui_window_medium_new", "ui_window_big_new" };

constexpr std::int32_t channelMax = 255;
constexpr int channelBits = 8;
constexpr int redShift = 16;

// Each channel moved towards white by the amount (0..1), truncated.
std::int32_t lightened(std::int32_t rgb, float amount)
{
    std::int32_t result = 0;
    for (int shift = redShift; shift >= 0; shift -= channelBits) {
        const std::int32_t c = (rgb >> shift) & channelMax;
        // With amount 0.5 a channel of 200 becomes 200 + 27.5, cut to 227; 255 stays 255.
        const auto moved
            = static_cast<std::int32_t>(static_cast<float>(c) + amount * static_cast<float>(channelMax - c));
        result |= std::clamp(moved, 0, channelMax) << shift;
    }
    return result;
}

} // namespace

UIPanel::UIPanel(std::int32_t skin, std::int32_t rgb)
{
    className = "UIPanel";
    if (const char* frame = frameImageName(skin); frame != nullptr)
        setImage(frame, 0.0f, 0.0f);
    setColor(rgb, -1.0f);
    auto* glow = new Sprite(glowImage, 0.0f, 0.0f);
    glow->setWidth(width - glowMargin);
    glow->setHeight(height - glowMargin);
    glow->setColor(rgb, -1.0f);
    glow->setPosition((width - glow->width) / 2.0f, (height - glow->height) / 2.0f, 0.0f);
    addChild(glow);
    innerGlow = glow;
    // One return leg: the glow brightens once and settles.
    constexpr int returnLegs = 1;
    const float frame = frameTime();
    // The arguments run duration, target alpha, delay, as in flash: the glow reaches 0.3 in one
    // frameTime() before the return leg to 0.35.
    if (Animation* a
        = AnimatorObject::animateAlpha(defaultAnimator(), glow, 0, &glow->alpha, 0, frame, glowAlpha, 0.0f);
        a != nullptr)
        a->setYoyoTo(returnLegs, -1, frame, glowReturnAlpha, 0.0f);
}

UIPanel::~UIPanel() = default;

const char* UIPanel::frameImageName(std::int32_t skin)
{
    if (skin < skinTiny || skin > skinBig)
        return nullptr;
    return frameImages[skin];
}

void UIPanel::flash(float alphaValue, float seconds, float delay)
{
    Sprite* glow = innerGlow.get();
    if (glow == nullptr)
        return;
    // Only the colour has the lower limit; the light's own starting alpha is the value passed in,
    // so 0.1 gives a colour lightened by 0.2 at alpha 0.1.
    const float amount = std::clamp(std::max(alphaValue, minimumFlashLightening), 0.0f, 1.0f);
    auto* light = new Fill(lightened(getColor(), amount), glow->width, glow->height, alphaValue, 0.0f, 0.0f);
    light->setPositionFrom(*glow);
    addChild(light);
    if (Animation* a
        = AnimatorObject::animateAlpha(defaultAnimator(), light, 0, &light->alpha, 0, seconds, 0.0f, delay);
        a != nullptr)
        a->removeTargetOnFinish = true;
}

void UIPanel::applyStyle(std::int32_t style)
{
    if (style != styleDarkBackdrop)
        return;
    Sprite* glow = innerGlow.get();
    const float backdropWidth = glow != nullptr ? glow->width : width - glowMargin;
    const float backdropHeight = glow != nullptr ? glow->height : height - glowMargin;
    auto* backdrop = new Fill(0x000000, backdropWidth, backdropHeight, backdropAlpha, 0.0f, 0.0f);
    if (glow != nullptr)
        backdrop->setPositionFrom(*glow);
    // Indexes 0 and 1 put the backdrop and the frame ahead of the children already there, the glow
    // included.
    addChildAt(backdrop, 0);
    // The image name is handed to the child before setImage replaces it on the panel.
    auto* frame = new Sprite(getImageName(), 0.0f, 0.0f);
    addChildAt(frame, 1);
    setImage("", 0.0f, 0.0f);
    setWidth(frame->width);
    setHeight(frame->height);
}
