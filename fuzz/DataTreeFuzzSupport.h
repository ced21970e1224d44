// The front shared by the fuzz targets that read their bytes as a data tree: the input cap, the
// two readings of the same text, as JSON and as XML, each handed to the target's run, the whole
// entry built from them, and the clearing of the UI state between runs.
#pragma once

#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/Object.h"
#include "engine/resources/Data.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/UIDefinition.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace DataTreeFuzz {

// Which reading of the text a target runs first.
enum class Order { jsonFirst, xmlFirst };

// The input as text, or nothing when it is longer than the target's cap.
inline bool boundedText(const std::uint8_t* data, std::size_t size, std::size_t maxInputBytes, std::string_view& text)
{
    if (size > maxInputBytes)
        return false;
    text = std::string_view(reinterpret_cast<const char*>(data), size);
    return true;
}

// Reads the text as JSON and as XML and hands each tree to run, in the order given.
template <typename Run> void runOnBothReadings(std::string_view text, Order order, Run&& run)
{
    for (int reading = 0; reading < 2; ++reading) {
        if ((reading == 0) == (order == Order::jsonFirst)) {
            Data json = Data::fromJson(text);
            run(json);
        } else {
            Data xml;
            xml.parseXml(text);
            run(xml);
        }
    }
}

// The whole of one input for a target: nothing for an input over the cap, else both readings
// handed to run in the order given. Returns the value the fuzzing engine expects (0).
template <typename Run>
int runInput(const std::uint8_t* data, std::size_t size, std::size_t maxInputBytes, Order order, Run&& run)
{
    std::string_view text;
    if (!boundedText(data, size, maxInputBytes, text))
        return 0;
    runOnBothReadings(text, order, run);
    return 0;
}

// The same for each UI document version in turn, the version set before its readings.
template <typename Run>
int runInputForVersions(const std::uint8_t* data, std::size_t size, std::size_t maxInputBytes,
    std::initializer_list<std::int32_t> versions, Order order, Run&& run)
{
    std::string_view text;
    if (!boundedText(data, size, maxInputBytes, text))
        return 0;
    for (const std::int32_t version : versions) {
        documentVersion() = version;
        runOnBothReadings(text, order, run);
    }
    return 0;
}

// Ends one run of a UI target: pending deletions done, animators, delays, UI definitions and
// text styles back to their empty state for the next reading.
inline void clearUiState()
{
    Object::runPendingDeletions();
    AnimatorObject::resetForTests();
    DelayObject::resetForTests();
    resetUIDefinitionForTests();
    TextStyleRegistry::resetForTests();
}

} // namespace DataTreeFuzz
