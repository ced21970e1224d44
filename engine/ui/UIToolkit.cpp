#include "engine/ui/UIToolkit.h"

#include "engine/text/Text.h"
#include "engine/ui/AlertWindow.h"
#include "engine/ui/Button.h"
#include "engine/ui/ConfirmWindow.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/LabelBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutManager.h"
#include "engine/ui/TextFieldDefinition.h"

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
    hooks.makeAlertWindow = [](std::int32_t kind) -> std::unique_ptr<HostedWindow> {
        if (kind == AlertKind::confirm)
            return std::make_unique<ConfirmWindow>();
        return std::make_unique<AlertWindow>();
    };
    hooks.makeLayoutManager = [] { return std::unique_ptr<LayoutManagerBase>(std::make_unique<LayoutManager>()); };
    hooks.showFocusHighlight = [] { FocusManager::showFocusHighlight(); };
    hooks.localizedText = [](std::int32_t id) { return Text::localizedText(id); };
    installTextFieldDefinitionHook();
}

std::string toolkitString(std::int32_t id, const char* english)
{
    if (layer2DHooks().localizedText) {
        std::string text = layer2DHooks().localizedText(id);
        if (!text.empty() && text != Text::UNKNOWN_TEXT)
            return text;
    }
    return english;
}
