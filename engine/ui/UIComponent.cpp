#include "engine/ui/UIComponent.h"

#include "engine/text/TextField.h"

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
