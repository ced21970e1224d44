// A table of input-script lines and what the process-wide command table makes of each, for
// the tests of script commands.
#pragma once

#include "engine/platform/InputScript.h"
#include "engine/platform/InputScriptCommands.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>

struct ScriptLineCase {
    const char* line;
    // Empty: the line is read; otherwise it is refused with a reason containing this.
    const char* reason;
};

inline void expectScriptLineCases(std::span<const ScriptLineCase> cases)
{
    for (const ScriptLineCase& c : cases) {
        SCOPED_TRACE(c.line);
        InputScriptError error;
        const std::optional<InputScript> script
            = InputScript::parse(std::string(c.line) + "\n", InputScriptCommands::instance(), error);
        if (*c.reason == '\0') {
            EXPECT_TRUE(script.has_value()) << error.reason;
            continue;
        }
        EXPECT_FALSE(script.has_value());
        EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
    }
}
