/*
 * Adds the `page` command in two halves that share only `values.numbers`: parsing checks the page
 * and stores it as a double, running casts it back and sets the menu's state.
 */
#include "game/MenuScriptCommands.h"

#include "engine/core/Initializer.h"
#include "engine/platform/InputScriptRunner.h"
#include "game/menus/MainMenu.h"

#include <cstdint>
#include <limits>
#include <span>
#include <string>

namespace {

bool parsePage(std::span<const std::string_view> arguments, InputScriptValues& values, std::string& error)
{
    std::int64_t page = 0;
    // The count is tested first, so an empty span is never indexed. The 16-bit bounds keep the
    // cast in runPage lossless: 32768 is refused here.
    if (arguments.size() != 1
        || !InputScriptCommands::readInteger(arguments[0], std::numeric_limits<std::int16_t>::min(),
            std::numeric_limits<std::int16_t>::max(), page)) {
        error = "page needs one page number";
        return false;
    }
    // Static, so a bad page fails at parsing, with no menu needed yet.
    if (!MainMenu::hasPage(static_cast<std::int32_t>(page))) {
        error = "the main menu has no page " + std::to_string(page);
        return false;
    }
    values.numbers = { static_cast<double>(page) };
    return true;
}

// Shows the page when a main menu shows (the live one is the shown one: a replaced screen is
// destroyed); otherwise asks again at the next frame.
void showPage(InputScriptRunner& runner, std::int16_t page)
{
    MainMenu* menu = MainMenu::current();
    if (menu != nullptr) {
        menu->setState(page);
        return;
    }
    // Requeues itself without limit while no menu exists; `runner` is held by reference and must
    // outlive the callback.
    runner.atNextFrame([&runner, page](InputScriptTarget&) { showPage(runner, page); });
}

void runPage(const InputScriptValues& values, InputScriptRunner& runner)
{
    showPage(runner, static_cast<std::int16_t>(values.numbers[0]));
}

} // namespace

void MenuScriptCommands::addTo(InputScriptCommands& table)
{
    table.add(InputScriptCommand { "page", parsePage, runPage });
}

INITIALIZER(MenuScriptCommands, { MenuScriptCommands::addTo(InputScriptCommands::instance()); }, {});
