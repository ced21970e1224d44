/*
 * Builds a label row with three action buttons in a horizontal Layout pinned to the right edge and
 * centred in height. A touch goes to the children first and reaches the row's own button handling
 * only if they leave it. Button clicks come back through onEvent, which tells the three apart by
 * pointer and dispatches the matching row event.
 */
#include "engine/ui/ListLabelButton.h"

#include "engine/text/TextField.h"
#include "engine/ui/Layout.h"

ListLabelButton::ListLabelButton()
{
    className = "ListLabelButton";
    buttonRow = new Layout(LayoutCode::horizontal, 0.0f, rowSpacing);
    // Centred across the row; an action made transparent drops out of it.
    buttonRow->alignment = LayoutCode::alignCentre;
    buttonRow->skipTransparent = true;
    addChild(buttonRow);
    Button** slots[actionCount] = { &firstButton, &secondButton, &thirdButton };
    for (int i = 0; i < actionCount; ++i) {
        auto* action = new Button();
        action->setChildColorAlpha(backgroundId, actionColor, 1.0f, 0.0f, 0.0f);
        action->addAnyEventListener(Functor(this, &ListLabelButton::onEvent));
        buttonRow->addChild(action);
        childrenById[i].set(action);
        *slots[i] = action;
    }
    if (TextField* label = getLabel(); label != nullptr)
        label->setAlignment(AlignCode::left, label->verticalAlignment);
    labelOffsetX = labelIndent;
}

ListLabelButton::~ListLabelButton()
{
    if (buttonRow != nullptr)
        buttonRow->destroyAllChildren();
}

void ListLabelButton::updateLayout()
{
    LabelButton::updateLayout();
    if (buttonRow == nullptr)
        return;
    // Arranged before placing, so that the position uses the arranged size: buttons 60 wide in a
    // row 300 wide start at x = 240.
    buttonRow->arrange();
    buttonRow->setPosition2D(width - buttonRow->width, (height - buttonRow->height) * 0.5f);
}

bool ListLabelButton::handleTouch(InputEvent* record)
{
    // A button's listener may destroy this row while the children handle the touch; the weak
    // pointer shows that, and no member may be used afterwards.
    const WeakPointer<Button> self(this);
    if (!DisplayObject::handleTouch(record))
        return false;
    if (self.get() == nullptr)
        return true;
    return Button::handleTouch(record);
}

void ListLabelButton::onEvent(Event* event)
{
    LabelButton::onEvent(event);
    if (event == nullptr || event->type != ButtonEventType::click)
        return;
    if (event->data == static_cast<void*>(firstButton))
        dispatch(ListRowEvent::firstClicked, this);
    else if (event->data == static_cast<void*>(secondButton))
        dispatch(ListRowEvent::secondClicked, this);
    else if (event->data == static_cast<void*>(thirdButton))
        dispatch(ListRowEvent::thirdClicked, this);
}
