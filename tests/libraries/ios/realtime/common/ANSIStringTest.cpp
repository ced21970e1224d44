/*
 * Checks conversion between wide and single-byte text: ASCII survives both ways, a null pointer
 * gives length zero, and a character beyond ASCII such as U+00E9 becomes a question mark.
 */
#include "libraries/ios/realtime/common/ANSIString.h"

#include "libraries/ios/realtime/common/JString.h"
#include "tests/libraries/ios/realtime/common/RealtimeTestSupport.h"

using namespace Nexus::Common;
using namespace RealtimeTest;

TEST(ANSIString, ConvertsAsciiBothWaysAndMarksOtherCharacters)
{
    EXPECT_EQ(std::string(ANSIString("host:5055").cstr()), "host:5055");
    EXPECT_EQ(ANSIString(static_cast<const char*>(nullptr)).length(), 0u);
    EXPECT_EQ(std::string(ANSIString(L"a\u00E9").cstr()), "a?");
    EXPECT_EQ(wide(ANSIString("abc").toJString()), L"abc");
    EXPECT_EQ(text(ANSIString("abc")), L"\"abc\"");
}
