#include "engine/ui/LabelBox.h"

#include "engine/text/TextField.h"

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
