// UIComponent: the base of every control and dialog of the toolkit - children by id, a timed
// enabled state, input pass flags, the press pop and the applier of the UI definition keys.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/display/Layer2D.h"

#include <cstdint>
#include <map>
#include <string>

class Data;
class TextField;

// Display kind code of a UI component.
namespace DisplayKind {
inline constexpr std::int32_t uiComponent = 10;
} // namespace DisplayKind

// Event numbers a component sends.
namespace UIComponentEvent {
// The player confirmed the focused component with a pad button or a key.
inline constexpr std::int32_t activated = 3019;
} // namespace UIComponentEvent

class UIComponent : public UIWidget {
public:
    // The scale-back of a press pop, seconds.
    static constexpr float scaleBackSeconds = 0.1f;
    // Frame-grid rows and columns of the text fields made for the "textfield" kind and by
    // setChildText.
    static constexpr std::int32_t textGridRows = 8;
    static constexpr std::int32_t textGridColumns = 9;

    UIComponent();
    ~UIComponent() override;

    // ---- Input ----
    // Key and pad button records (phases 7 to 10) are consumed after the children had them
    // while capturesKeys is set.
    bool handleTouch(InputEvent* record) override;
    // Sends event 3019 to the component's own listeners when it is visible, enabled and not
    // transparent; the result says whether the activation goes on (true) or stops here.
    bool activate() override;
    virtual void setPassesTouches(bool pass);
    virtual void setPassesAllInput(bool pass);

    // ---- Layout ----
    virtual void updateLayout() { }
    virtual void requestLayout();

    // ---- Enabled state ----
    bool isEnabled() const override { return enabled; }
    void enable() override;
    void disable() override;
    // Stores the state and cancels a pending restore; with seconds > 0 the state flips back
    // after that many seconds (the call is bound to this component).
    virtual void setEnabled(bool on, float seconds);
    virtual void toggleEnabled();

    // ---- Size ----
    virtual void setSize(float newWidth, float newHeight);
    virtual void setChildSize(std::int32_t id, float childWidth, float childHeight);

    // ---- Child operations by id (unknown ids are tolerated) ----
    virtual void setChildTextureSized(std::int32_t id, const std::string& image, float childWidth, float childHeight);
    virtual void setChildTextureScaled(std::int32_t id, const std::string& image, float factorX, float factorY);
    virtual void setChildTexture(std::int32_t id, const std::string& image, float childWidth = 0.0f,
        float childHeight = 0.0f, float regionX = 0.0f, float regionY = 0.0f);
    void setChildColor(std::int32_t id, std::int32_t rgb, float childWidth, float childHeight) override;
    void setChildColorAlpha(
        std::int32_t id, std::int32_t rgb, float alphaValue, float childWidth, float childHeight) override;
    virtual void setChildAnimatedTexture(std::int32_t id, const std::string& image, std::int32_t frames,
        std::int32_t rows, std::int32_t columns, std::int32_t childWidth, std::int32_t childHeight);
    virtual void onChildChanged(std::int32_t id) { (void)id; }
    void setChildText(std::int32_t id, const std::string& text, const std::string& fontName, float fontSize,
        std::int32_t rgb) override;
    virtual void setChildTextById(
        std::int32_t id, std::int32_t textId, const std::string& fontName, float fontSize, std::int32_t rgb);
    virtual void removeChildById(std::int32_t id, bool dispose);
    virtual DisplayObject* addChildWithId(std::int32_t id, DisplayObject* child);
    // The registered child while it lives, or null.
    DisplayObject* getChildById(std::int32_t id) const override;

    // ---- Press pop ----
    virtual bool isScaledUp() const { return scaledUp; }
    virtual void scaleUp(std::int32_t easing, float factor, float seconds, float delay);
    virtual void scaleBack();

    // The named float property, created with the fallback when absent.
    virtual float getFloatPropertyOrDefault(const std::string& name, float fallback);

    // ---- The UI definition keys ----
    // Applies the component keys of a definition node in their fixed order.
    void applyData(Data* node) override;
    // Reads "9h" + suffix and "9v" + suffix; true when insets were applied.
    bool applyNineSlice(const Data& node, const std::string& suffix);
    // The same for another sprite, fractions taken of this component's size.
    bool applyNineSliceTo(Sprite& target, const Data& node, const std::string& suffix) const;
    // "texture" with its frame, tiling and nine-slice keys, shown by the target sprite (frame
    // grids bounded to what a sheet can hold). A background also reads "anim": not 0 makes the
    // image two frames side by side, the released and the pressed look.
    void applyTextureKeysTo(Sprite& target, const Data& node, const std::string& image, bool readsAnim = false) const;
    // Keeps the aspect of the size the component had before "w" and "h" (cover: fill the
    // box, else fit inside it); true when the size changed.
    bool fitSizeToAspect(bool cover, float previousWidth, float previousHeight);
    // The same for another object of the component (a button's background, say).
    static bool fitSizeToAspect(DisplayObject& target, bool cover, float previousWidth, float previousHeight);
    // "rx" or "ry" against the current size, and "ori" (with "ref") against the parent; the
    // kinds that size themselves after the base keys apply them again.
    void applyPivotKey(Data& node, const char* key, bool horizontal);
    void applyAlignmentKey(Data& node);
    // The object-type number ("otype"), truncated.
    std::int32_t getObjectType() const { return static_cast<std::int32_t>(objectType); }

    bool scaledUp = false;
    bool capturesKeys = false;
    bool passActivation = true;
    bool passTouchMoved = false;
    bool passTouchBegan = false;
    bool passTouchEnded = false;
    bool passTap = false;
    float savedScaleX = 1.0f;
    float savedScaleY = 1.0f;
    // A float so that a transition can animate it; holds whole numbers.
    float objectType = 0.0f;
    // Held weakly: a child destroyed by other means reads as absent.
    std::map<std::int32_t, WeakPointer<DisplayObject>> childrenById;

private:
    void setChildTextBody(std::int32_t id, const std::string& text, std::int32_t textId, const std::string& fontName,
        float fontSize, std::int32_t rgb);
    void applyTextureKeys(Data& node, const std::string& image);
    void applyScaleKeys(Data& node);
    void applyColorKey(const std::string& text);
};
