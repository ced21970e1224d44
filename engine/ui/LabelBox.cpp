#include "engine/ui/LabelBox.h"

#include "engine/text/TextField.h"

LabelBox::LabelBox()
{
    className = "LabelBox";
    addChildWithId(WidgetChild::background, new Sprite());
    auto* field = new TextField();
    field->enableRichText();
    addChildWithId(WidgetChild::label, field);
}

LabelBox::~LabelBox() = default;

TextField* LabelBox::label() const
{
    return dynamic_cast<TextField*>(getChildById(WidgetChild::label));
}

void LabelBox::updateLayout()
{
    if (const DisplayObject* background = getChildById(WidgetChild::background); background != nullptr) {
        setWidth(background->width);
        setHeight(background->height);
    }
}

std::string LabelBox::getLabelText() const
{
    const TextField* field = label();
    if (field == nullptr)
        return {};
    return field->isRichText() ? field->getMarkupText() : field->getText();
}
