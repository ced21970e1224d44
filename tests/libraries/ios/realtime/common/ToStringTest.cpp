/*
 * Checks how type labels are derived from class names, with namespaces removed at each level of a
 * template.
 */
#include "libraries/ios/realtime/common/ToString.h"

#include "libraries/ios/realtime/common/EGTime.h"
#include "libraries/ios/realtime/common/JVector.h"
#include "libraries/ios/realtime/common/Object.h"
#include "tests/libraries/ios/realtime/common/RealtimeTestSupport.h"

using namespace Nexus::Common;
using namespace RealtimeTest;

TEST(ToString, LabelsAreUnqualifiedClassNames)
{
    EXPECT_EQ(wide(JVector<Object>().typeLabel()), L"(JVector<Object>)");
    EXPECT_EQ(wide(EGTime(1).typeLabel()), L"(EGTime)");
    // A pointer argument is shown as an array, so Object* becomes Object[].
    EXPECT_EQ(
        wide(Helpers::unqualifiedTypeName("Nexus::Common::JVector<Nexus::Common::Object*>")), L"JVector<Object[]>");
    // The struct and class keywords and the spaces disappear too.
    EXPECT_EQ(
        wide(Helpers::unqualifiedTypeName("struct Outer::Inner<unsigned char, class A::B>")), L"Inner<unsignedchar,B>");
}
