/*
 * Hands the 2D layer and the text fields the concrete classes of this toolkit.
 * installUIToolkitHooks stores the factories, so the layer can make buttons, layouts and windows
 * through their base types. toolkitString reads back the localizedText hook stored there, so it
 * gives the English text until that hook is set.
 */
#include "engine/ui/UIToolkit.h"

#include "engine/display/Sprite.h"
#include "engine/text/Text.h"
#include "engine/text/TextField.h"
#include "engine/ui/AlertWindow.h"
#include "engine/ui/Button.h"
#include "engine/ui/ConfirmWindow.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/LabelBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutManager.h"
#include "engine/ui/TextFieldDefinition.h"

#include <memory>

namespace {

// The inline image name of a plain coloured box.
constexpr const char* fillImageName = "fill";

} // namespace

void installUIToolkitHooks()
{
    Layer2DHooks& hooks = layer2DHooks();
    hooks.makeButton = [] {
        auto button = std::make_unique<Button>();
        // The layer colours the button's background child; give it one until the button
        // makes its own.
        if (button->getChildById(WidgetChild::background) == nullptr)
            button->addChildWithId(WidgetChild::background, new Sprite());
        return std::unique_ptr<UIWidget>(std::move(button));
    };
    hooks.makeLayout = [](bool horizontal, float margin, float spacing) {
        return std::unique_ptr<LayoutBase>(
            std::make_unique<Layout>(horizontal ? LayoutCode::horizontal : LayoutCode::vertical, margin, spacing));
    };
    hooks.makeLabelBox = [] { return std::unique_ptr<UIWidget>(std::make_unique<LabelBox>()); };
    // The return type is spelled out because the two branches return different pointer types. A
    // kind other than confirm gets a plain AlertWindow.
    hooks.makeAlertWindow = [](std::int32_t kind) -> std::unique_ptr<HostedWindow> {
        if (kind == AlertKind::confirm)
            return std::make_unique<ConfirmWindow>();
        return std::make_unique<AlertWindow>();
    };
    hooks.makeLayoutManager = [] { return std::unique_ptr<LayoutManagerBase>(std::make_unique<LayoutManager>()); };
    hooks.showFocusHighlight = [] { FocusManager::showFocusHighlight(); };
    hooks.localizedText = [](std::int32_t id) { return Text::localizedText(id); };
    installTextFieldDefinitionHook();
    textFieldHooks().makeInlineImage = [](const std::string& imageName) { return makeInlineImage(imageName); };
}

DisplayObject* makeInlineImage(const std::string& imageName)
{
    // Owned here until release() at the end, so an exception in between does not leak the sprite.
    std::unique_ptr<Sprite> sprite;
    if (imageName == fillImageName) {
        sprite = std::make_unique<Sprite>();
        sprite->setSolidColor(true);
    } else {
        sprite = std::make_unique<Sprite>(imageName, 0.0f, 0.0f);
    }
    sprite->setIgnoreLighting(true);
    return sprite.release();
}

std::string toolkitString(std::int32_t id, const char* english)
{
    if (layer2DHooks().localizedText) {
        std::string text = layer2DHooks().localizedText(id);
        // A missing string can come back empty or as the UNKNOWN_TEXT marker; both fall through to
        // the English text, which must not be null because it becomes a std::string.
        if (!text.empty() && text != Text::UNKNOWN_TEXT)
            return text;
    }
    return english;
}
