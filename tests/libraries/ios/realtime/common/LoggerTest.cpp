#include "libraries/ios/realtime/common/Logger.h"

#include "tests/libraries/ios/realtime/common/RealtimeTestSupport.h"

#include <string>

using namespace Nexus::Common;
using namespace RealtimeTest;

namespace {

std::string narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

TEST(Logger, RefusesLevelsAboveDebug)
{
    Logger logger(DebugLevel::WARNING);
    EXPECT_FALSE(logger.setLevel(5));
    EXPECT_EQ(logger.getLevel(), DebugLevel::WARNING);
    EXPECT_TRUE(logger.setLevel(DebugLevel::DEBUG));
    EXPECT_EQ(logger.getLevel(), DebugLevel::DEBUG);
}

TEST(Logger, WritesLinesAtOrBelowTheThresholdToItsListener)
{
    Logger logger(DebugLevel::WARNING);
    RecordingListener listener;
    logger.log(DebugLevel::ERROR, "a/b.cpp", "f", true, 1, L"no listener yet");
    logger.setListener(&listener);
    logger.log(DebugLevel::ERROR, "a/b.cpp", "f", true, 1, L"kept %d", 1);
    logger.log(DebugLevel::INFO, "a/b.cpp", "f", true, 1, L"dropped");
    ASSERT_EQ(listener.lines.size(), 1u);
    EXPECT_EQ(listener.lines[0].first, DebugLevel::ERROR);
    EXPECT_NE(listener.lines[0].second.find(L"kept 1"), std::wstring::npos);
}

TEST(Logger, FormatsEveryColumnPaddedAndFollowedByASpace)
{
    Logger logger(DebugLevel::DEBUG);
    RecordingListener listener;
    logger.setListener(&listener);
    logger.log(DebugLevel::ERROR, "dir/sub/Object.cpp", "Nexus::Common::Object::toString", true, 596, L"Error: %ls",
        L"unsupported type");
    ASSERT_EQ(listener.lines.size(), 1u);
    const std::string line = narrow(listener.lines[0].second);
    const std::string expected = "ERROR   " + std::string("Object.cpp") + std::string(20, ' ')
        + " Nexus::Common::Object::toString()" + std::string(27, ' ') + " 596   Error: unsupported type";
    // "YYYY-MM-DD hh:mm:ss,uuuuuu " comes first.
    ASSERT_GE(line.size(), 27u);
    const std::string pattern = "dddd-dd-dd dd:dd:dd,dddddd ";
    for (std::size_t i = 0; i < pattern.size(); ++i)
        EXPECT_TRUE(pattern[i] == 'd' ? (line[i] >= '0' && line[i] <= '9') : line[i] == pattern[i]) << line;
    EXPECT_EQ(line.substr(27), expected);
}

TEST(Logger, ShortensTheFunctionToItsQualifierDepth)
{
    Logger logger(DebugLevel::DEBUG);
    RecordingListener listener;
    logger.setListener(&listener);
    logger.getFormatOptions()
        .setAddTimestamp(false)
        .setAddLevel(false)
        .setAddFile(false)
        .setAddLine(false)
        .setFunctionQualifierDepth(1);
    logger.log(DebugLevel::ERROR, "x", "Nexus::Common::Object::toString", false, 1, L"m");
    EXPECT_EQ(listener.lines[0].second, L"Object::toString" + std::wstring(44, L' ') + L" m");
}

TEST(Logger, WithAllOptionsOffTheLineIsTheMessageAlone)
{
    Logger logger(DebugLevel::DEBUG);
    RecordingListener listener;
    logger.setListener(&listener);
    logger.getFormatOptions()
        .setAddTimestamp(false)
        .setAddLevel(false)
        .setAddFile(false)
        .setAddFunction(false)
        .setAddLine(false);
    logger.log(DebugLevel::FATAL, "x", "f", true, 1, L"only %ls", L"this");
    EXPECT_EQ(listener.lines[0].second, L"only this");
}

TEST(Logger, CutsMessagesLongerThanItsBuffer)
{
    Logger logger(DebugLevel::DEBUG);
    RecordingListener listener;
    logger.setListener(&listener);
    logger.getFormatOptions()
        .setAddTimestamp(false)
        .setAddLevel(false)
        .setAddFile(false)
        .setAddFunction(false)
        .setAddLine(false);
    const std::wstring longText(3000, L'z');
    logger.log(DebugLevel::ERROR, "x", "f", true, 1, L"%ls", longText.c_str());
    EXPECT_EQ(listener.lines[0].second, std::wstring(1023, L'z'));
}

TEST(Logger, FileColumnIsTheNameAfterTheLastSeparator)
{
    EXPECT_STREQ(Helpers::fileNameOfPath("dir/sub/Object"), "Object");
    EXPECT_STREQ(Helpers::fileNameOfPath("Object"), "Object");
    EXPECT_STREQ(Helpers::fileNameOfPath("dir\\Object"), "Object");
    EXPECT_STREQ(Helpers::fileNameOfPath("/Object"), "/Object");
}

TEST(Logger, DescribesItselfAndItsOptions)
{
    Logger logger(DebugLevel::WARNING);
    EXPECT_EQ(text(logger),
        L"{debugLevel: 2, formatOptions: {addTime: true, addLevel: true, addFile: true, addFunction: true, addLine: "
        L"true}}");
}

TEST(Logger, CommonLoggerStartsAtWarningWithoutListener)
{
    resetCommonLogger();
    EXPECT_EQ(commonLogger().getLevel(), DebugLevel::WARNING);
    EXPECT_EQ(commonLogger().getListener(), nullptr);
}

} // namespace
