/*
 * Tests chat text on its way out and in, and the routing of other message codes. Outgoing text is
 * cut to a fixed body, shown locally and written to the packet; a reliable line is also kept by
 * sequence number until it is no longer pending, so that a re-send can write its text again.
 * Incoming messages enter through onNetworkMessage(), which shows chat lines and passes other
 * codes to onGameMessage(). The kept texts and the pending messages in the lockstep state have to
 * agree, and the re-send tests change the latter by hand.
 */
#include "game/multiplayer/GameActionController.h"

#include "ChatTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Repeats a piece of several bytes, which the fill constructor of std::string cannot do, as it
// takes a single char.
std::string repeated(const std::string& piece, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

std::string bodyText(const GameActionController::ChatBody& body)
{
    return GameActionController::chatText(body);
}

// One input and the text expected after cutting. The name becomes part of the generated test's
// name, so it must be unique and made of letters and digits.
struct CutCase {
    const char* name;
    std::string text;
    std::string sent;
};

class ChatCutTest : public ::testing::TestWithParam<CutCase> { };

TEST_P(ChatCutTest, TheBodyHoldsWholeCharactersOfAtMost63BytesAndIsZeroFilled)
{
    const CutCase& c = GetParam();
    const GameActionController::ChatBody body = GameActionController::chatBody(c.text);
    EXPECT_EQ(bodyText(body), c.sent);
    // Checks the rest of the body behind the text. For "hello" these are the bytes from index 5
    // on, which must not carry leftovers to the other players.
    for (std::size_t i = c.sent.size(); i < body.size(); ++i) {
        ASSERT_EQ(body[i], 0) << "byte " << i;
    }
}

const std::string e2 = "\xC3\xA9"; // two bytes
const std::string e3 = "\xE2\x82\xAC"; // three bytes
const std::string e4 = "\xF0\x9F\x98\x80"; // four bytes

// The limit is 63 bytes of text, and a character that does not fit whole is dropped: 31 two-byte
// characters take 62 bytes and a 32nd would need 64, 21 three-byte ones fill 63 exactly, and 15
// four-byte ones take 60. In the last case 61 + 4 exceeds the limit, and the "b" behind is not
// pulled forward although it would fit.
INSTANTIATE_TEST_SUITE_P(Cuts, ChatCutTest,
    ::testing::Values(CutCase { "empty", "", "" }, CutCase { "short", "hello", "hello" },
        CutCase { "ascii63", repeated("a", 63), repeated("a", 63) },
        CutCase { "ascii64", repeated("a", 64), repeated("a", 63) },
        CutCase { "ascii100", repeated("a", 100), repeated("a", 63) },
        CutCase { "twoByte40", repeated(e2, 40), repeated(e2, 31) },
        CutCase { "threeByte21", repeated(e3, 21), repeated(e3, 21) },
        CutCase { "threeByte22", repeated(e3, 22), repeated(e3, 21) },
        CutCase { "fourByte16", repeated(e4, 16), repeated(e4, 15) },
        CutCase { "asciiThenTwoByteAt63", repeated("a", 62) + e2, repeated("a", 62) },
        CutCase { "asciiThenFourByte", repeated("a", 61) + e4 + "b", repeated("a", 61) }),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

TEST(ChatBodyTest, BytesThatAreNotUtf8StillGiveATerminatedBodyOfAtMost63Bytes)
{
    // Bytes that never occur in UTF-8, continuation bytes without a lead, lead bytes without a
    // continuation, and characters broken off near the limit. What remains of such text is left
    // open; the length and the final zero are not.
    const std::string inputs[] = { std::string(100, '\xFF'), std::string(100, '\x80'), repeated("a", 62) + "\xF0\x9F",
        std::string(70, '\xC3'), repeated(e4, 15) + "\xF0\x9F\x98" + "zzzz" };
    for (const std::string& input : inputs) {
        const GameActionController::ChatBody body = GameActionController::chatBody(input);
        // The index is the byte right after the longest possible text, so it is zero however much
        // was copied.
        EXPECT_EQ(body[GameActionController::CHAT_TEXT_BYTES], 0);
        EXPECT_LE(bodyText(body).size(), GameActionController::CHAT_TEXT_BYTES);
    }
}

struct ReceivedCase {
    const char* name;
    std::vector<uint8_t> body;
    std::string shown;
};

// ControllerTest is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would add a second ::testing::Test base.
class ChatReceiveTest : public ControllerTest, public ::testing::WithParamInterface<ReceivedCase> { };

TEST_P(ChatReceiveTest, AChatBodyShowsWhatItHoldsUpToItsFirstNulWithinSixtyFourBytes)
{
    const ReceivedCase& c = GetParam();
    network.addNamed(2, "Ann");
    GameActionController controller;
    controller.onNetworkMessage(2, GameActionController::CHAT_LINE_CODE, c.body);
    ASSERT_EQ(layer.messages.size(), 1u);
    EXPECT_EQ(layer.messages[0].text, "Ann: " + c.shown);
}

// A received body may have any length. The text ends at the first zero, at the end of the body or
// after 64 bytes, whichever comes first: { 'a', 0, 'b', 'c' } shows "a", and 90 bytes show 64. A
// full 64 bytes without a zero are accepted, though chatBody() itself leaves room for one.
INSTANTIATE_TEST_SUITE_P(Bodies, ChatReceiveTest,
    ::testing::Values(ReceivedCase { "full", textBody("hi there", 64), "hi there" }, ReceivedCase { "empty", {}, "" },
        ReceivedCase { "shortWithoutNul", { 'o', 'k' }, "ok" }, ReceivedCase { "nulInside", { 'a', 0, 'b', 'c' }, "a" },
        ReceivedCase { "sixtyFourWithoutNul", std::vector<uint8_t>(64, 'x'), std::string(64, 'x') },
        ReceivedCase { "longerThanABody", std::vector<uint8_t>(90, 'y'), std::string(64, 'y') }),
    [](const ::testing::TestParamInfo<ReceivedCase>& info) { return std::string(info.param.name); });

TEST_F(ControllerTest, AChatLineIsLabelledWithTheSendersNameOrItsNumberAndPlaysTheChatSound)
{
    network.addNamed(2, "Ann");
    GameActionController controller;
    const std::vector<uint8_t> body = textBody("gg", 64);
    controller.onNetworkMessage(2, GameActionController::CHAT_LINE_CODE, body);
    // Player 3 was given no name, so the label falls back to the number.
    controller.onNetworkMessage(3, GameActionController::CHAT_LINE_CODE, body);
    ASSERT_EQ(layer.messages.size(), 2u);
    EXPECT_EQ(layer.messages[0].text, "Ann: gg");
    EXPECT_EQ(layer.messages[1].text, "Player 3: gg");
    for (const StickyMessage& message : layer.messages) {
        EXPECT_EQ(message.tag, 65);
        EXPECT_FLOAT_EQ(message.seconds, 5.0f);
    }
    EXPECT_EQ(sound.played, (std::vector<std::string> { CHAT_SOUND, CHAT_SOUND }));
}

class RecordingGameMessages : public GameActionController {
public:
    void onGameMessage(int32_t sender, int32_t code, std::span<const uint8_t> body) override
    {
        // The span does not own its bytes, so the body is copied to outlive the call.
        calls.push_back({ sender, code, std::vector<uint8_t>(body.begin(), body.end()) });
    }
    struct Call {
        int32_t sender;
        int32_t code;
        std::vector<uint8_t> body;
    };
    std::vector<Call> calls;
};

TEST_F(ControllerTest, EveryOtherCodeGoesToTheGameMessagesWithItsSenderAndShowsNothing)
{
    RecordingGameMessages controller;
    const std::vector<uint8_t> body { 1, 2, 3 };
    controller.onNetworkMessage(4, 3451, body);
    ASSERT_EQ(controller.calls.size(), 1u);
    EXPECT_EQ(controller.calls[0].sender, 4);
    EXPECT_EQ(controller.calls[0].code, 3451);
    EXPECT_EQ(controller.calls[0].body, body);
    EXPECT_TRUE(layer.messages.empty());
    EXPECT_TRUE(sound.played.empty());
}

TEST_F(ControllerTest, SendingShowsTheLineAsTheLocalPlayersAndAnEmptySoundNamePlaysNothing)
{
    WritingController<GameActionController> controller;
    controller.sendChatMessage("hello", false);
    // The first line went out with the sound name still set. This clears it, so the second line is
    // shown without a sound and one entry remains in the list.
    resetChatSoundForTests();
    controller.sendChatMessage("again", false);
    ASSERT_EQ(layer.messages.size(), 2u);
    EXPECT_EQ(layer.messages[0].text, "You: hello");
    EXPECT_EQ(layer.messages[0].tag, 65);
    EXPECT_FLOAT_EQ(layer.messages[0].seconds, 5.0f);
    EXPECT_EQ(layer.messages[1].text, "You: again");
    EXPECT_EQ(sound.played, std::vector<std::string> { CHAT_SOUND });
}

TEST_F(ControllerTest, AnUnreliableChatLineIsItsHeaderAndSixtyFourBytesOfText)
{
    network.localPlayer = 1;
    WritingController<GameActionController> controller;
    controller.sendChatMessage("Hi", false);
    // Four header values, the second being the local player, then the full body even for two
    // letters: 16 + 64 = 80 bytes. Nothing is kept, as an unreliable line is not sent again.
    EXPECT_EQ(network.written(), joined(int32Bytes({ 6798, 1, 0, 0 }), textBody("Hi", 64)));
    EXPECT_TRUE(controller.keptChatLines().empty());
}

TEST_F(ControllerTest, AReliableChatLineCarriesBodyLengthSixtyFourAndItsTextIsKeptWhilePending)
{
    network.localPlayer = 3;
    WritingController<GameActionController> controller;
    controller.sendChatMessage("Hi", true);
    // The reliable header has a fifth value, the body length. Its third value, 2, is the sequence
    // number, and the text is kept under the same number.
    EXPECT_EQ(network.written(), joined(int32Bytes({ 6798, 3, 2, 1, 64 }), textBody("Hi", 64)));
    ASSERT_EQ(controller.keptChatLines().count(2), 1u);
    EXPECT_EQ(bodyText(controller.keptChatLines().at(2)), "Hi");
}

TEST_F(ControllerTest, AReSentChatLineCarriesItsTextAndAnAcknowledgedOneIsForgotten)
{
    WritingController<GameActionController> controller;
    controller.sendChatMessage("first", true);
    // Held back behind the first: not written now, sent by a later re-send.
    network.clearPacket();
    controller.sendChatMessage("second", true);
    EXPECT_TRUE(network.written().empty());

    LockstepState& s = lockstepState();
    // Erasing the entry plays the acknowledgement of "first", sequence 2. Setting resendSequence
    // to 3 then selects "second" as the line whose body is asked for; it goes back to 0 so that
    // later calls are not taken for re-sends.
    s.pendingControlMessages.erase(2);
    s.resendSequence = 3;
    controller.sendControlMessage(GameActionController::CHAT_LINE_CODE);
    s.resendSequence = 0;
    // sendControlMessage() adds the body alone, without a header. By now the text of sequence 2
    // has been dropped, as it is no longer pending, while 3 still is.
    EXPECT_EQ(network.written(), textBody("second", 64));
    EXPECT_EQ(controller.keptChatLines().count(2), 0u);
    EXPECT_EQ(controller.keptChatLines().count(3), 1u);
}

TEST_F(ControllerTest, AReSendOfALineWhoseTextIsNotKeptWritesAnEmptyBody)
{
    WritingController<GameActionController> controller;
    controller.sendChatMessage("lost", true);
    // A new match empties the pending messages; the same sequence may come back for another code.
    resetLockstep();
    LockstepState& s = lockstepState();
    // Sequence 2 is pending again, but under another code. The kept "lost" must not pass for its
    // text, so looking at the sequence number alone would not be enough.
    s.pendingControlMessages[2] = 3451;
    network.clearPacket();
    s.resendSequence = 2;
    controller.sendControlMessage(GameActionController::CHAT_LINE_CODE);
    s.resendSequence = 0;
    // The body keeps its 64 bytes even without a text, so the length stays that of any chat line.
    EXPECT_EQ(network.written(), std::vector<uint8_t>(64, 0));
    EXPECT_TRUE(controller.keptChatLines().empty());
}

TEST_F(ControllerTest, OnlyTheChatCodeHasABodyInTheBaseAndNothingIsCarriedOut)
{
    GameActionController controller;
    // For a code it has no body for, the base writes nothing, and its applyAction() returns 0.
    // Derived controllers can supply both.
    controller.sendControlMessage(3451);
    EXPECT_TRUE(network.written().empty());
    EXPECT_EQ(controller.applyAction(ActionRecord::forPlayer(0, 1, 3, {})), 0);
}

} // namespace
