/*
 * Registers the `text` line at start-up: parsing rebuilds the typed line as a single word, and
 * running it sends that word and an Enter press to the native field being edited.
 */
#include "game/TextEntryScriptCommands.h"

#include "engine/core/Initializer.h"
#include "engine/core/KeyTable.h"
#include "engine/core/Log.h"
#include "engine/platform/ios/NativeTextFields.h"

#include <span>
#include <string>
#include <string_view>

namespace {

bool parseText(std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)
{
    std::string_view line;
    if (!arguments.empty()) {
        // The words are views into the script's line: the rest of the line is the stretch from
        // the first to the end of the last, with its inner spacing as written.
        const char* first = arguments.front().data();
        const char* end = arguments.back().data() + arguments.back().size();
        line = std::string_view(first, static_cast<std::size_t>(end - first));
    }
    // The limit counts bytes, not characters: 512 pass and 513 fail, and an accented letter in
    // UTF-8 uses two. A bare `text` gives an empty line, which passes.
    if (line.size() > TextEntryScriptCommands::maxTypedBytes) {
        error = "text takes at most " + std::to_string(TextEntryScriptCommands::maxTypedBytes) + " bytes, got "
            + std::to_string(line.size());
        return false;
    }
    values.words = { std::string(line) };
    return true;
}

void runText(const InputScriptValues& values, InputScriptRunner& runner)
{
    (void)runner;
    // The conditional yields a temporary string, which the const reference keeps alive to the end
    // of the function.
    const std::string& typed = values.words.empty() ? std::string() : values.words.front();
    if (!NativeTextFields::isEditing()) {
        appendLog("TextEntryScriptCommands::runText - no text field is editing: \"%s\" not typed", typed.c_str());
        return;
    }
    NativeTextFields::typeText(typed);
    // Enter comes after the text because it ends the editing; press and release are sent as a
    // pair.
    NativeTextFields::editingKey(KeyTable::ENTER, true);
    NativeTextFields::editingKey(KeyTable::ENTER, false);
}

} // namespace

void TextEntryScriptCommands::addTo(InputScriptCommands& table)
{
    table.add(InputScriptCommand { "text", parseText, runText });
}

INITIALIZER(TextEntryScriptCommands, { TextEntryScriptCommands::addTo(InputScriptCommands::instance()); }, {});
