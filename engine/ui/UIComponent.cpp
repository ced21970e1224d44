#include "engine/ui/UIComponent.h"

#include "engine/text/Text.h"
#include "engine/text/TextField.h"
#include "engine/ui/Window.h"

UIComponent::UIComponent()
{
    className = "UIComponent";
}

UIComponent::~UIComponent() = default;

void UIComponent::setChildText(
    std::int32_t id, const std::string& text, const std::string& fontName, float fontSize, std::int32_t rgb)
{
    auto* field = dynamic_cast<TextField*>(getChildById(id));
    if (field == nullptr) {
        field = new TextField();
        field->setTag(id);
        addChild(field);
    }
    if (!fontName.empty() || fontSize != 0.0f)
        field->setFont(fontName.empty() ? field->fontName : fontName,
            fontSize != 0.0f ? static_cast<std::int32_t>(fontSize) : field->fontSize);
    if (rgb != -1)
        field->setTextColor(static_cast<std::uint32_t>(rgb));
    field->setText(text);
}

void UIComponent::setChildTexture(std::int32_t id, const std::string& imageName)
{
    if (DisplayObject* child = getChildById(id); child != nullptr)
        child->setImage(imageName, 0.0f, 0.0f);
}

Button::Button()
{
    className = "Button";
    options = releaseOnWindowOpen | keyHandling;
}

Button::~Button() = default;

Layout::Layout(bool isHorizontal, float marginValue, float spacingValue)
    : LayoutBase(isHorizontal, marginValue, spacingValue)
{
    className = "Layout";
}

Layout::~Layout() = default;

LabelBox::LabelBox()
{
    className = "LabelBox";
    auto* field = new TextField();
    field->setTag(WidgetChild::label);
    field->enableRichText();
    addChild(field);
}

LabelBox::~LabelBox() = default;

TextField* LabelBox::label() const
{
    return dynamic_cast<TextField*>(getChildById(WidgetChild::label));
}

std::string LabelBox::getLabelText() const
{
    const TextField* field = label();
    if (field == nullptr)
        return {};
    return field->isRichText() ? field->getMarkupText() : field->getText();
}

LayoutManager::LayoutManager() = default;
LayoutManager::~LayoutManager() = default;

int& focusHighlightRequests()
{
    static int requests = 0;
    return requests;
}

void showFocusHighlight()
{
    ++focusHighlightRequests();
}

void installUIToolkitHooks()
{
    Layer2DHooks& hooks = layer2DHooks();
    hooks.makeButton = [] { return std::unique_ptr<UIWidget>(std::make_unique<Button>()); };
    hooks.makeLayout = [](bool horizontal, float margin, float spacing) {
        return std::unique_ptr<LayoutBase>(std::make_unique<Layout>(horizontal, margin, spacing));
    };
    hooks.makeLabelBox = [] { return std::unique_ptr<UIWidget>(std::make_unique<LabelBox>()); };
    hooks.makeAlertWindow = [](std::int32_t kind) -> std::unique_ptr<HostedWindow> {
        if (kind == AlertKind::confirm)
            return std::make_unique<ConfirmWindow>();
        return std::make_unique<AlertWindow>();
    };
    hooks.makeLayoutManager = [] { return std::unique_ptr<LayoutManagerBase>(std::make_unique<LayoutManager>()); };
    hooks.showFocusHighlight = [] { showFocusHighlight(); };
    hooks.localizedText = [](std::int32_t id) { return Text::localizedText(id); };
}
