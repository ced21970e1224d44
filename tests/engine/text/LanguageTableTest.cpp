/*
 * Pins how locale codes become language indices and which indices count as CJK; an unknown or
 * empty code gives 0.
 */
#include "engine/text/LanguageTable.h"

#include <gtest/gtest.h>

namespace {

TEST(LanguageTableTest, MapsLocaleCodesToLanguageIndices)
{
    struct Case {
        const char* locale;
        int index;
    };
    // Plain "zh" and Hans give 3, Taiwan and Hant give 2; hyphen and underscore are equal.
    for (const Case c : { Case { "en", 0 }, Case { "en-GB", 0 }, Case { "zh-cn", 3 }, Case { "zh_CN", 3 },
             Case { "zh", 3 }, Case { "zh-tw", 2 }, Case { "zh_TW", 2 }, Case { "zh-Hant", 2 }, Case { "zh-hans", 3 },
             Case { "de-DE", 5 }, Case { "pt-BR", 11 }, Case { "xx", 0 }, Case { "", 0 } }) {
        EXPECT_EQ(languageIndexForLocale(c.locale), c.index) << c.locale;
    }
}

TEST(LanguageTableTest, KnowsTheCjkLanguages)
{
    for (int index = 0; index < 12; ++index)
        EXPECT_EQ(isCjkLanguage(index), index == 2 || index == 3 || index == 6 || index == 7) << index;
}

} // namespace
