// The `text` script line: what it reads (the rest of the line with its inner spacing, at most
// 512 bytes), typing into the editing native field and ending the editing with Enter, and
// nothing but a log line when no field edits.
#include "game/TextEntryScriptCommands.h"

#include "engine/core/Event.h"
#include "engine/core/InputTextFieldContract.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/InputScriptRunner.h"
#include "engine/platform/host/HostTextView.h"
#include "engine/platform/ios/NativeTextFields.h"
#include "tests/engine/platform/IdleScriptTarget.h"
#include "tests/engine/platform/ScriptLineCases.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Contract = InputTextFieldContract;

// One list shared by the listener and the tests, since hearEnd() is a plain function and has no
// fixture to write to. It outlives a test, so SetUp() empties it.
std::vector<std::string>& ended()
{
    static std::vector<std::string> texts;
    return texts;
}

// Notes the text carried by an editing-ended event, so a test can compare both how many endings
// came and what each one held.
void hearEnd(Event* event)
{
    ended().push_back(dataEventString(event, "text"));
}

class TextEntryScriptCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The command table, the contract and the native fields are shared by the whole program,
        // so they are reset before the text command, the delegate and the listener are put in
        // place.
        InputScriptCommands::resetForTests();
        TextEntryScriptCommands::addTo(InputScriptCommands::instance());
        Contract::resetForTests();
        NativeTextFields::resetForTests();
        NativeTextFields::createDelegate();
        ended().clear();
        Contract::dispatcher().addEventListener(Contract::EDITING_ENDED, Functor(&hearEnd));
        field.width = 200.0f;
        field.height = 40.0f;
    }
    void TearDown() override
    {
        NativeTextFields::resetForTests();
        Contract::resetForTests();
        InputScriptCommands::resetForTests();
    }
    // Plays the script's frame 1 only, so lines meant to act must name that frame. The ASSERT
    // leaves this helper alone: after a failed parse the calling test still goes on.
    static void run(const std::string& text)
    {
        InputScriptError error;
        const std::optional<InputScript> script = InputScript::parse(text, InputScriptCommands::instance(), error);
        ASSERT_TRUE(script.has_value()) << error.reason;
        IdleScriptTarget target;
        InputScriptRunner runner(*script, target);
        runner.runFrame(1);
    }
    // The first sync takes in the newly registered field; the focus flag is raised after it, and
    // the second sync turns that flag into editing.
    void startEditing()
    {
        Contract::registerField(&field);
        NativeTextFields::sync();
        field.dirty[Contract::FOCUS] = true;
        NativeTextFields::sync();
        ASSERT_TRUE(NativeTextFields::isEditing());
    }
    Contract::Description field;
};

} // namespace

TEST_F(TextEntryScriptCommandsTest, ReadsTheRestOfTheLineUpTo512Bytes)
{
    // The script reader takes lines of at most 512 bytes, the command's own bound included.
    const std::string longest = "frame 1 text " + std::string(499, 'a');
    // The prefix "frame 1 text " is 13 bytes, so 499 letters make 512 and 500 make 513, one too
    // many.
    const std::string tooLong = "frame 1 text " + std::string(500, 'a');
    const ScriptLineCase cases[] = {
        { "frame 1 text Commander", "" },
        { "frame 1 text", "" },
        { longest.c_str(), "" },
        { tooLong.c_str(), "longer than 512 bytes" },
    };
    expectScriptLineCases(cases);
}

TEST_F(TextEntryScriptCommandsTest, TypesIntoTheEditingFieldAndEndsWithEnter)
{
    startEditing();
    // The spaces around the words are dropped while the three between them stay.
    run("frame 1 text  Red   Squad  \n");
    EXPECT_FALSE(NativeTextFields::isEditing());
    // The ending is queued, so the listener hears nothing until the pending events are dispatched.
    Contract::dispatchPendingEvents();
    EXPECT_EQ(ended(), (std::vector<std::string> { "Red   Squad" }));
}

TEST_F(TextEntryScriptCommandsTest, WithoutAnEditingFieldNothingIsTyped)
{
    // The field is registered and synced but its focus flag is never raised, so the line finds no
    // editing field.
    Contract::registerField(&field);
    NativeTextFields::sync();
    run("frame 1 text ignored\n");
    Contract::dispatchPendingEvents();
    EXPECT_TRUE(ended().empty());
    EXPECT_EQ(field.text, "");
}
