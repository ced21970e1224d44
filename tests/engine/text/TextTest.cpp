/*
 * Checks the table of localized texts from start-up through language changes to teardown. Most
 * tests call start(), which registers the English defaults and the string files, then format texts
 * by id and compare them. For another language a test writes CSV files named after a registered
 * file and a language suffix, lists the language as available and calls setLanguageIndex.
 * Translated placeholders and conversions are mapped back to the arguments of the English text.
 * The remaining tests cover locale lookup, alerts and the hooks a subclass can override.
 */
#include "engine/text/Text.h"

#include "engine/core/Log.h"
#include "engine/display/Layer2D.h"
#include "engine/text/UsedCharacterSet.h"
#include "tests/engine/text/TextTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace {

using TextTest = TextTestFixture;

constexpr int FRENCH = 4;

TEST_F(TextTest, EveryIdGivesAQuestionMarkBeforeTheTableExists)
{
    EXPECT_EQ(Text::localizedText(0), "?");
    EXPECT_EQ(Text::getLanguageIndex(), -1);
}

TEST_F(TextTest, FormatsTheEnglishTextsWithTheirArguments)
{
    start();
    struct Case {
        std::int32_t id;
        std::string expected;
        std::string formatted;
    };
    // The texts are formatted while this array is being built, so start() has to run before it.
    // Ids outside the table (3000 and -1) give a question mark, whatever the arguments.
    const Case cases[] = {
        { 78, "Level 3 of 5", Text::localizedText(78, 3, 5) },
        { 79, "Level 3 / 5", Text::localizedText(79, 3, 5) },
        { 179, "20% Discount", Text::localizedText(179, "20") },
        { 228, "12k", Text::localizedText(228, std::int64_t { 12 }) },
        { 623, "Ann Lee", Text::localizedText(623, "Ann", "Lee") },
        { 77, "Level 4", Text::localizedText(77, 4) },
        { 341, "2.5s", Text::localizedText(341, 2.5) },
        { 3000, "?", Text::localizedText(3000, 1) },
        { -1, "?", Text::localizedText(-1) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.formatted, c.expected) << c.id;
    EXPECT_EQ(Text::localizedText(188), "Google Play");
    EXPECT_EQ(Text::localizedText(105), ":");
    EXPECT_EQ(Text::localizedText(255), "New missions in: ");
    EXPECT_TRUE(Text::entry(1103)->pieces.empty()) << "ids after the built-in table hold nothing";
}

TEST_F(TextTest, AMissingOrMismatchedArgumentLeavesItsSlotEmpty)
{
    start();
    // An argument that is absent or of the wrong type never shifts the others: each slot stays
    // bound to its own position, so "three" for the first %d still leaves 5 in the second.
    EXPECT_EQ(Text::localizedText(78, 3), "Level 3 of ");
    EXPECT_EQ(Text::localizedText(78), "Level  of ");
    EXPECT_EQ(Text::localizedText(78, "three", 5), "Level  of 5");
    EXPECT_EQ(Text::localizedText(242, 7), "Used Item: ");
    EXPECT_EQ(Text::localizedText(242, static_cast<const char*>(nullptr)), "Used Item: ");
    EXPECT_EQ(Text::localizedText(77, std::int64_t { 1 } << 40), "Level ") << "a 64-bit value does not fit %d";
    // %n would write through an argument, %p would print an address and %*d would use up an extra
    // argument as its width. None of them is formatted, and only the text around them remains.
    Text::registerString(2000, "TEST_REFUSED", "a%nb%pc%*dd");
    EXPECT_EQ(Text::localizedText(2000, 1, 2, 3), "abcd");
}

TEST_F(TextTest, ANeverRegisteredIdFormatsToAnEmptyText)
{
    start();
    // Id 2500 lies inside the table without a text, so it formats to nothing, unlike 3000, which
    // lies outside and gives "?".
    EXPECT_EQ(Text::localizedText(2500, 1, 2), "");
}

TEST_F(TextTest, AFormattedSlotIsCutAtACharacterBoundary)
{
    start();
    // 2046 ASCII bytes, then a two-byte character that straddles the cut at 2047.
    const std::string long_text = std::string(2046, 'a') + "\xC3\xA9" + "tail";
    const std::string result = Text::localizedText(242, long_text);
    // The limit applies to the inserted argument, not to the whole text, which is 11 + 2046 = 2057
    // bytes here. Cutting at exactly 2047 would leave half of the two-byte character, so it is
    // dropped whole.
    EXPECT_EQ(result, "Used Item: " + std::string(2046, 'a'));
}

TEST_F(TextTest, KeysAreStoredAfterTheirLastScopeAndLowerCased)
{
    start();
    Text::registerString(2001, "Menu::LABEL_PLAY", "Play");
    EXPECT_EQ(Text::entry(2001)->key, "label_play");
    // Nothing follows the last scope mark, so the key is empty.
    EXPECT_EQ(Text::normalizeStringKey("A::B::"), "");
    EXPECT_EQ(Text::entry(0)->key, "label_ok");
    EXPECT_EQ(Text::stringIdForKey("label_ok"), -1);
}

TEST_F(TextTest, StartUpBroadcastsAndRegistersTheStringFilesInOrder)
{
    start();
    // The order is part of the contract: 29 comes only at start-up, while 34 to 37 come again with
    // each language change, as the next test shows.
    EXPECT_EQ(events(), (std::vector<int> { 29, 34, 35, 36, 37 }));
    const std::vector<std::string>& files = Text::stringFiles();
    // The universal file comes first, followed by 25 numbered ones.
    ASSERT_EQ(files.size(), 26u);
    EXPECT_EQ(files.front(), "language_labels_universal");
    EXPECT_EQ(files[1], "corvane_strings_v1");
    EXPECT_EQ(files.back(), "corvane_strings_v25");
    EXPECT_EQ(Text::getLanguageIndex(), 0);
    EXPECT_EQ(Text::localizedText(214), "$");
}

TEST_F(TextTest, ALanguageChangeRunsOnlyForANewIndex)
{
    // Setting the list before start() makes French selectable. Index 5 is missing from it and
    // therefore resolves to English.
    availableLanguages() = { 0, FRENCH };
    start();
    events().clear();
    Text::setLanguageIndex(0);
    EXPECT_TRUE(events().empty()) << "the same index does nothing";
    Text::setLanguageIndex(12);
    EXPECT_TRUE(events().empty()) << "12 is taken as 0";
    Text::setLanguageIndex(5);
    EXPECT_TRUE(events().empty()) << "an unavailable language is English";
    Text::setLanguageIndex(FRENCH);
    EXPECT_EQ(events(), (std::vector<int> { 34, 35, 36, 37 }));
    EXPECT_EQ(Text::getLanguageIndex(), FRENCH);
    events().clear();
    // 12 again means English, but this time the current language is French, so the change runs.
    Text::setLanguageIndex(12);
    EXPECT_EQ(events(), (std::vector<int> { 34, 35, 36, 37 }));
    EXPECT_EQ(Text::getLanguageIndex(), 0);
}

TEST_F(TextTest, FrenchAndBackLeavesEveryBuiltInTextEnglishButTheCurrencySymbol)
{
    availableLanguages() = { 0, FRENCH };
    // The first row is a header, the first column the key and the third the new text; the second
    // is not compared with anything, as the "x" in other files shows. Quotes around a field are
    // optional.
    writeFile("corvane_strings_v1_fr.csv",
        "key,english,text\n"
        "\"label_ok\",\"OK\",\"D'accord\"\n"
        "\"label_currency_symbols\",\"$\",\"EUR\"\n");
    writeFile("corvane_strings_v2_fr.csv", "k,e,t\nlabel_level_slash_level_number,x,Niveau [[1]] / [[0]]\n");
    start();
    // Kept as a copy, because the switch to French overwrites the texts in the table.
    std::vector<std::string> english;
    for (std::int32_t id = 0; id < StringId::BUILT_IN_COUNT; ++id)
        english.push_back(Text::entry(id)->text);
    Text::setLanguageIndex(FRENCH);
    EXPECT_EQ(Text::localizedText(0), "D'accord");
    // The digits name the argument, not its order in the text: [[1]] comes first and takes 5.
    EXPECT_EQ(Text::localizedText(79, 3, 5), "Niveau 5 / 3");
    EXPECT_EQ(Text::localizedText(214), "EUR");
    // The apostrophe from "D'accord" shows that loading a file also records the characters it
    // uses.
    EXPECT_TRUE(UsedCharacterSet::current().contains('\''));
    Text::setLanguageIndex(0);
    EXPECT_EQ(Text::localizedText(79, 3, 5), "Level 3 / 5");
    for (std::int32_t id = 0; id < StringId::BUILT_IN_COUNT; ++id) {
        if (id != StringId::LABEL_CURRENCY_SYMBOLS) {
            EXPECT_EQ(Text::entry(id)->text, english[static_cast<std::size_t>(id)]) << id;
        }
    }
    EXPECT_EQ(Text::localizedText(214), "EUR") << "the currency symbol keeps the French file's text";
}

TEST_F(TextTest, UniversalFilesAreReadInEveryLanguageAndOthersOnlyOutsideEnglish)
{
    // The universal file has no language suffix and is read in English too. The _en file is left
    // alone, so "Yep" never appears.
    writeFile("language_labels_universal.csv", "k,x,t\nlabel_french,French,Francais\n");
    writeFile("corvane_strings_v3_en.csv", "k,x,t\nlabel_yes,Yes,Yep\n");
    start();
    EXPECT_EQ(Text::localizedText(StringId::LABEL_FRENCH), "Francais");
    EXPECT_EQ(Text::localizedText(StringId::LABEL_YES), "Yes");
}

TEST_F(TextTest, MissingKeysAndEmptyTextsKeepTheCurrentText)
{
    availableLanguages() = { 0, FRENCH };
    writeFile("corvane_strings_v4_fr.csv", "k,x,t\nlabel_no,No,\nlabel_yes,Yes,Oui\nLABEL_CLOSE,Close,Fermer\n");
    start();
    Text::setLanguageIndex(FRENCH);
    EXPECT_EQ(Text::localizedText(StringId::LABEL_YES), "Oui");
    // The empty third column does not blank the label. LABEL_CLOSE finds no entry because stored
    // keys are lower case and the file's key is looked up as written.
    EXPECT_EQ(Text::localizedText(StringId::LABEL_NO), "No");
    EXPECT_EQ(Text::localizedText(StringId::LABEL_CLOSE), "Close") << "keys are matched in normalised form";
}

TEST_F(TextTest, AnOversizedFileOrADirectoryInPlaceOfAFileChangesNothing)
{
    availableLanguages() = { 0, FRENCH };
    // A valid row followed by 5 MiB of spaces: the file is refused by its size as a whole, so not
    // even its first row counts.
    writeFile("corvane_strings_v8_fr.csv", "k,x,t\nlabel_yes,x,Oui\n" + std::string(5u << 20, ' '));
    std::filesystem::create_directories(resources.path("corvane_strings_v9_fr.csv"));
    // This file comes after the two bad ones and shows that they do not end the pass.
    writeFile("corvane_strings_v10_fr.csv", "k,x,t\nlabel_no,x,Non\n");
    start();
    Text::setLanguageIndex(FRENCH);
    EXPECT_EQ(Text::localizedText(StringId::LABEL_YES), "Yes");
    EXPECT_EQ(Text::localizedText(StringId::LABEL_NO), "Non");
    EXPECT_NE(Log::text().find("Text::loadStringFile - corvane_strings_v8_fr.csv is larger than"), std::string::npos);
}

TEST_F(TextTest, PrintfStyleTranslationsMatchTheirConversionsToTheEnglishOnes)
{
    struct WithArguments : Text {
        void onDefaultsRegistered() override
        {
            // Test strings are registered in this hook because it runs in each pass over the
            // defaults, so they are parsed together with the built-in ones.
            Text::registerString(2002, "TEST_NAME_LEVEL", "%s at %d");
            Text::registerString(2003, "TEST_TWO_NAMES", "%s and %s");
            Text::registerString(2004, "TEST_EXTRA", "%s got %d");
        }
    };
    availableLanguages() = { 0, FRENCH };
    Text::initialize(std::make_unique<WithArguments>());
    writeFile("corvane_strings_v1_fr.csv",
        "k,x,t\n"
        "test_name_level,x,%d pour %s\n"
        "test_two_names,x,%s et %s\n"
        "test_extra,x,%x %s %d %d\n");
    Text::setLanguageIndex(FRENCH);
    // Each conversion of the translation takes the first unused English one of the same kind: %d
    // is the second English conversion, so the order is 1, 0. Two of the same kind keep their
    // order.
    EXPECT_EQ(Text::entry(2002)->argumentOrder, (std::vector<std::int32_t> { 1, 0 }));
    EXPECT_EQ(Text::localizedText(2002, "Ann", 7), "7 pour Ann");
    EXPECT_EQ(Text::entry(2003)->argumentOrder, (std::vector<std::int32_t> { 0, 1 }));
    EXPECT_EQ(Text::localizedText(2003, "Ann", "Lee"), "Ann et Lee");
    // %x has no English partner and the second %d finds the only one taken, so both leave an empty
    // slot at the ends of the text.
    EXPECT_EQ(Text::localizedText(2004, "Ann", 7), " Ann 7 ") << "unmatched conversions give empty slots";
}

TEST_F(TextTest, PlaceholderDigitsWithoutAnArgumentInsertNothing)
{
    availableLanguages() = { 0, FRENCH };
    writeFile("corvane_strings_v5_fr.csv",
        "k,x,t\n"
        "label_level_of_level_number,x,[[0]]-[[2]]-[[9]]-[[1]]\n"
        "label_level_number,x,[[0]] [[0]] [[0]]\n");
    start();
    Text::setLanguageIndex(FRENCH);
    // The text takes two arguments, so [[2]] and [[9]] insert nothing and only their dashes
    // remain. The next check shows that one argument may be used repeatedly.
    EXPECT_EQ(Text::localizedText(78, 3, 5), "3---5");
    EXPECT_EQ(Text::localizedText(77, 4), "4 4 4");
}

TEST_F(TextTest, MarkupBlocksOfTheEnglishTextReplaceIconTokensOfATranslation)
{
    // Strings registered during the first pass (here from the defaults hook) get their
    // conversions and markup blocks parsed.
    struct WithMarkup : Text {
        void onDefaultsRegistered() override { Text::registerString(2005, "TEST_ICON", "Gain %d [{coin %d}] now"); }
    };
    availableLanguages() = { 0, FRENCH };
    writeFile("corvane_strings_v6_fr.csv", "k,x,t\ntest_icon,x,[[icon0]] vaut [[0]] ([[icon5]])\n");
    Text::initialize(std::make_unique<WithMarkup>());
    // The conversion inside the block becomes [[1]] because it is the second of the whole text, so
    // the block still finds its argument wherever a translation puts it.
    EXPECT_EQ(Text::entry(2005)->markupBlocks, (std::vector<std::string> { "[{coin [[1]]}]" }));
    EXPECT_EQ(Text::localizedText(2005, 3, 7), "Gain 3 [{coin 7}] now");
    Text::setLanguageIndex(FRENCH);
    // [[icon0]] brings in the first block, whose [[1]] is then filled with 7. There is no sixth
    // block, so [[icon5]] stays as written.
    EXPECT_EQ(Text::localizedText(2005, 3, 7), "[{coin 7}] vaut 3 ([[icon5]])");
}

TEST_F(TextTest, TheLocaleTableMapsPlatformLocales)
{
    struct Case {
        const char* locale;
        int index;
    };
    // Case and the choice of dash or underscore do not matter. For Chinese the script or region
    // decides between 2 and 3, and a region not known there, such as HK, gives English instead of
    // plain Chinese. Elsewhere the region is ignored: de-AT is 5.
    for (const Case c : { Case { "zh-CN", 3 }, Case { "zh_cn_x", 3 }, Case { "zh_TW", 2 }, Case { "zh-tw", 2 },
             Case { "zh", 3 }, Case { "zh-HK", 0 }, Case { "zh-Hant-TW", 2 }, Case { "zh-hans", 3 },
             Case { "en-GB", 0 }, Case { "ko-KR", 7 }, Case { "pt-BR", 11 }, Case { "fr", 4 }, Case { "de-AT", 5 },
             Case { "xx", 0 }, Case { "", 0 } }) {
        EXPECT_EQ(Text::languageIndexForLocale(c.locale), c.index) << c.locale;
    }
}

TEST_F(TextTest, OnlyTheChineseJapaneseAndKoreanLanguagesAreCjk)
{
    // The loop passes both ends of the table, so an index with no language is checked to be
    // non-CJK as well.
    for (int index = -2; index < 14; ++index) {
        const bool cjk = index == 2 || index == 3 || index == 6 || index == 7;
        EXPECT_EQ(Text::isCjkLanguage(index), cjk) << index;
    }
}

TEST_F(TextTest, LanguageCodesOutsideTheTableAreEnglish)
{
    EXPECT_EQ(Text::getLanguageCode(2), "zh-hant");
    EXPECT_EQ(Text::getLanguageCode(11), "pt");
    EXPECT_EQ(Text::getLanguageCode(12), "en");
    EXPECT_EQ(Text::getLanguageCode(-1), "en");
    // Each code in the table must lead back to its own row when it is read as a locale.
    for (const LanguageInfo& row : Text::languageTable())
        EXPECT_EQ(Text::languageIndexForLocale(row.code), row.index) << row.code;
}

// Records each alert as text@level and opens no window, hence the null result.
struct AlertLayer : Layer2D {
    HostedWindow* showAlert(const std::string& text, int level) override
    {
        alerts.push_back(text + "@" + std::to_string(level));
        return nullptr;
    }
    std::vector<std::string> alerts;
};

TEST_F(TextTest, LocalizedAlertsShowNonEmptyTextsOnTheTopLayer)
{
    // Static, so that the lambda below can reach it without capturing anything.
    static AlertLayer* layer = nullptr;
    AlertLayer top;
    layer = &top;
    Text::hooks().topLayer = [] { return static_cast<Layer2D*>(layer); };
    EXPECT_EQ(Text::showLocalizedAlert(0), nullptr);
    start();
    Text::showLocalizedAlert(78, 1, 2);
    Text::showLocalizedAlert(3000);
    Text::showLocalizedAlert(2600);
    // Only the real text got through: the call before start(), the id outside the table and the id
    // without text showed nothing. The alert is passed on with level -1.
    EXPECT_EQ(top.alerts, (std::vector<std::string> { "Level 1 of 2@-1" }));
    // The layer lives on this test's stack while the hook may outlast it, so the pointer must not
    // stay behind.
    layer = nullptr;
}

TEST_F(TextTest, TheInstanceIsDeletedOnApplicationTeardown)
{
    // A local class cannot use the automatic variables of its function, so the counter is static.
    static int destroyed = 0;
    struct Counted : Text {
        ~Counted() override { ++destroyed; }
    };
    Text::initialize(std::make_unique<Counted>());
    ASSERT_NE(Text::instance(), nullptr);
    GlobalEvents::dispatch(GlobalEvent::applicationTeardown);
    EXPECT_EQ(Text::instance(), nullptr);
    // Exactly one destructor call: the instance owned since initialize is deleted, and deleted
    // once.
    EXPECT_EQ(destroyed, 1);
}

TEST_F(TextTest, TheHooksRunOncePerPassAndOnceAfterTheFilesAreRegistered)
{
    static std::vector<std::string> calls;
    // The list is static and would otherwise keep the calls of an earlier run in the same process.
    calls.clear();
    struct Hooked : Text {
        void onStringFilesRegistered() override { calls.push_back("files"); }
        void onDefaultsRegistered() override { calls.push_back("defaults"); }
    };
    Text::initialize(std::make_unique<Hooked>());
    // The defaults are registered twice, with the file list set up between the passes. An override
    // of onDefaultsRegistered must therefore bear being run again.
    EXPECT_EQ(calls, (std::vector<std::string> { "defaults", "files", "defaults" }));
}

} // namespace
