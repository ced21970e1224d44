/*
 * Keeps one shared language index and lookup function, through which every text request passes.
 */
#include "engine/text/LocalizedText.h"

namespace {

struct TextState {
    std::function<std::string(int32_t)> source;
    int32_t language = 0;
};

TextState& state()
{
    static TextState current;
    return current;
}

} // namespace

std::string localizedText(int32_t id)
{
    return state().source ? state().source(id) : std::string("?");
}

void setLanguageIndex(int32_t index)
{
    state().language = index;
}

int32_t languageIndex()
{
    return state().language;
}

void setLocalizedTextSource(std::function<std::string(int32_t id)> source)
{
    state().source = std::move(source);
}

void resetLocalizedTextForTests()
{
    // Assigning a fresh state also destroys the installed function and whatever it captured.
    state() = TextState {};
}
