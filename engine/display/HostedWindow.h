// UIWidget (also named HostedWindow) and LayoutBase: the parts of the UI toolkit's components,
// windows and layouts that a 2D layer calls, declared here so that the layer needs nothing from
// above.
#pragma once

#include "engine/display/Sprite.h"

#include <cstdint>
#include <string>

class Layer2D;

// Ids of the children of buttons and label boxes that the layer styles.
namespace WidgetChild {
inline constexpr std::int32_t background = 1000;
inline constexpr std::int32_t label = 1001;
inline constexpr std::int32_t icon = 1010;
} // namespace WidgetChild

// Kinds of alert window.
namespace AlertKind {
inline constexpr std::int32_t plain = 0;
inline constexpr std::int32_t confirm = 1;
} // namespace AlertKind

// A UI component as the layer sees it, with the part of a window that a hosting layer shows,
// stacks and hides. Every UI component can be hosted (the toolkit's window is a component);
// the neutral forms keep an enabled flag, find children by tag and open and close through the
// host. The toolkit's components and windows fill in the rest.
class UIWidget : public Sprite {
public:
    UIWidget();
    ~UIWidget() override;

    virtual void enable() { enabled = true; }
    virtual void disable() { enabled = false; }
    virtual bool isEnabled() const { return enabled; }
    // The child with the tag, or null.
    virtual DisplayObject* getChildById(std::int32_t id) const;
    // Makes the child a plain coloured rectangle of the size.
    virtual void setChildColor(std::int32_t id, std::int32_t rgb, float childWidth, float childHeight);
    virtual void setChildColorAlpha(
        std::int32_t id, std::int32_t rgb, float alphaValue, float childWidth, float childHeight);
    // Size 0 and colour -1 keep the font's own.
    virtual void setChildText(
        std::int32_t id, const std::string& text, const std::string& fontName, float fontSize, std::int32_t rgb);
    // The text messages are compared by: the label's source text when it has rich text on,
    // else its shown text; empty without a label.
    virtual std::string getLabelText() const { return {}; }
    // Buttons: ends a press without a click.
    virtual void release() { }
    // Inner margins; a single value with the others negative applies to all four sides.
    virtual void setPadding(float left, float top, float right, float bottom);
    // Clears the option byte (buttons: press release on window open and pad handling; label
    // boxes: their sizing option).
    virtual void clearOptions() { options = 0; }

    // ---- Hosting (windows) ----
    // Asks the host to show the window at a level (negative: its stored level).
    virtual void open(bool animated = true, int windowLevel = -1);
    // Asks the host to hide the window.
    virtual void close(bool animated = true);
    virtual void onOpen() { openState = true; }
    virtual void onClose() { openState = false; }
    virtual bool isOpen() const { return openState; }
    virtual bool isOpening() const { return false; }
    virtual bool isClosing() const { return false; }
    virtual bool isOpenPending() const { return false; }
    virtual void playOpenAnimation() { }
    virtual void playCloseAnimation() { }
    // The host opened or closed the window without animation.
    virtual void finishWithoutAnimation();
    // The close button's action; true when the window handled it.
    virtual bool onCloseButton();
    virtual bool closesOnBack() const { return true; }
    // Alert windows: the message text.
    virtual void setMessage(const std::string& text) { message = text; }
    const std::string& getMessage() const { return message; }

    Layer2D* getHost() const { return host.get(); }
    void setHost(Layer2D* layer);

    bool enabled = true;
    std::uint8_t options = 0xFF;
    std::array<float, 4> padding { 0.0f, 0.0f, 0.0f, 0.0f };

    WeakPointer<Layer2D> host;
    std::int32_t level = 0;
    bool blocking = false;
    // The window pushes its focus navigation and counts in the focus highlight's requests.
    bool usesFocusManager = false;
    // When the close animation ends and the window is still closed, the host destroys it.
    bool destroyOnClose = false;
    std::int32_t alertKind = AlertKind::plain;
    std::string message;

protected:
    bool openState = false;
};

// The name under which the layer hosts components as windows.
using HostedWindow = UIWidget;

// A row or column that arranges its children; the layer reads and sets these fields.
class LayoutBase : public Sprite {
public:
    LayoutBase(bool isHorizontal, float marginValue, float spacingValue);
    ~LayoutBase() override;

    // Places the children one after another from the margin, `spacing` apart, and sizes the
    // layout around them.
    virtual void arrange();
    DisplayObject* addChild(DisplayObject* child) override;
    void destroyChild(DisplayObject* child) override;

    bool horizontal = false;
    float margin = 0.0f;
    float spacing = 0.0f;
    std::int32_t layoutAlignment = 0;
};
