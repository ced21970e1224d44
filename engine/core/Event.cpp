/*
 * Copies pointer records and reads named payload values; a null event, another kind of event and a
 * missing key all give the default.
 */
#include "engine/core/Event.h"

Event::~Event() = default;

void MouseEvent::copyFrom(const MouseEvent& other)
{
    // `propagating` is not copied: the target keeps its own flag.
    type = other.type;
    data = other.data;
    button = other.button;
    x = other.x;
    y = other.y;
    previousX = other.previousX;
    previousY = other.previousY;
    startX = other.startX;
    startY = other.startY;
}

int32_t dataEventInt(const Event* event, std::string_view key)
{
    const auto* data = dynamic_cast<const DataEvent*>(event);
    if (data == nullptr)
        return 0;
    // The maps' transparent comparison lets a string_view be looked up without building a
    // std::string.
    const auto found = data->ints.find(key);
    return found != data->ints.end() ? found->second : 0;
}

std::string dataEventString(const Event* event, std::string_view key)
{
    const auto* data = dynamic_cast<const DataEvent*>(event);
    if (data == nullptr)
        return {};
    const auto found = data->strings.find(key);
    return found != data->strings.end() ? found->second : std::string();
}
