/*
 * A device name and a byte blob are packed into one buffer, and these tests check what comes back
 * when it is read again. The current layout puts a 128-byte name field before the blob, while the
 * earlier layout is the blob alone. The last argument of decode chooses between them, and the two
 * path checks tell the layouts apart by file name. A buffer that cannot hold its layout gives an
 * empty optional.
 */
#include "engine/platform/CloudDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return { text.begin(), text.end() };
}

TEST(CloudDocumentTest, TheNameFieldHoldsAtMost127BytesAndAZero)
{
    struct Case {
        std::string name;
        std::string stored;
    };
    const Case cases[] = { { "Ann's iPad", "Ann's iPad" }, { std::string(127, 'n'), std::string(127, 'n') },
        { std::string(128, 'n'), std::string(127, 'n') }, { std::string(300, 'n'), std::string(127, 'n') },
        { "", "" } };
    const std::vector<std::uint8_t> blob = bytesOf("BLOB");
    for (const Case& entry : cases) {
        const std::vector<std::uint8_t> document = CloudDocument::encode(entry.name, blob.data(), blob.size());
        // The name field takes 128 bytes whatever the name's length, so the four bytes of BLOB
        // start at offset 128 each time.
        ASSERT_EQ(document.size(), 128u + 4u);
        // The last byte of the field stays zero even for names of 128 and 300 letters, which is
        // why only 127 letters of them are kept.
        EXPECT_EQ(document[127], 0);
        const auto read = CloudDocument::decode(document.data(), document.size(), true);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->deviceName, entry.stored);
        EXPECT_EQ(read->blob, blob);
    }
}

TEST(CloudDocumentTest, DocumentsThatCannotHoldTheirLayoutHaveNoData)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool withNameField;
        bool hasData;
    };
    // At 200 bytes this is long enough for the name field, so only the missing zero byte can cause
    // the refusal.
    std::vector<std::uint8_t> unterminated(200, 'x');
    std::vector<std::uint8_t> exactField(128, 0);
    const Case cases[] = {
        { "empty", {}, true, false },
        { "shorter than the name field", std::vector<std::uint8_t>(127, 0), true, false },
        { "a name field without a zero byte", unterminated, true, false },
        { "a name field alone", exactField, true, true },
        { "the earlier layout keeps every byte", unterminated, false, true },
        { "an empty earlier document", {}, false, false },
    };
    for (const Case& entry : cases) {
        const auto read = CloudDocument::decode(entry.bytes.data(), entry.bytes.size(), entry.withNameField);
        EXPECT_EQ(read.has_value(), entry.hasData) << entry.what;
    }
    const auto earlier = CloudDocument::decode(unterminated.data(), unterminated.size(), false);
    ASSERT_TRUE(earlier.has_value());
    EXPECT_EQ(earlier->blob.size(), 200u);
    EXPECT_TRUE(earlier->deviceName.empty());
}

TEST(CloudDocumentTest, ADocumentAboveTheLimitIsRefused)
{
    // One byte over the limit, and all zeros, so the name field itself is well formed and only the
    // size can be refused.
    const std::vector<std::uint8_t> huge(CloudDocument::MAX_DOCUMENT_SIZE + 1, 0);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(CloudDocument::decode(huge.data(), huge.size(), true).has_value());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("above the limit"), std::string::npos);
}

TEST(CloudDocumentTest, LayoutsAreNamedBySubstringRegardlessOfCase)
{
    EXPECT_TRUE(CloudDocument::isCurrentLayout("/cloud/Documents/app_v2.data"));
    EXPECT_TRUE(CloudDocument::isCurrentLayout("/cloud/Documents/APP_V2.DATA"));
    EXPECT_FALSE(CloudDocument::isEarlierLayout("/cloud/Documents/app_v2.data"));
    EXPECT_TRUE(CloudDocument::isEarlierLayout("/cloud/Documents/App.Data"));
    EXPECT_FALSE(CloudDocument::isCurrentLayout("/cloud/Documents/other.data"));
}

} // namespace
