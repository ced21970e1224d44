/*
 * Checks the table behind the four font slots: each slot has a current font name and one entry per
 * language, and a language switch puts the entries of that language into the current names. The
 * fixture resets the shared FontSlots instance around each test and starts the string table with a
 * list of available languages, so a test can drive a real switch through Text::setLanguageIndex.
 * Current names and stored entries are checked separately, because a setter may fill entries
 * without changing what is current.
 */
#include "engine/text/FontSlots.h"

#include "tests/engine/text/TextTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

constexpr int RUSSIAN = 8;
constexpr int JAPANESE = 6;
constexpr int FRENCH = 4;

class FontSlotsTest : public TextTestFixture {
protected:
    void SetUp() override
    {
        TextTestFixture::SetUp();
        FontSlots::resetForTests();
        // Holds the indices the tests switch to, next to 2, 3 and 7, which share the Asian fonts
        // with Japanese.
        availableLanguages() = { 0, 2, 3, FRENCH, JAPANESE, 7, RUSSIAN };
        start();
    }
    void TearDown() override
    {
        // FontSlots is one shared instance, so names set here would otherwise reach tests of other
        // fixtures.
        FontSlots::resetForTests();
        TextTestFixture::TearDown();
    }

    static std::array<std::string, 4> current()
    {
        // The names are copied into strings, so a result keeps its values when a later setter
        // changes the slots.
        const FontSlots& slots = FontSlots::instance();
        return { slots.getFontSlotName(0), slots.getFontSlotName(1), slots.getFontSlotName(2),
            slots.getFontSlotName(3) };
    }
    // Makes the language current the way the string table does: the application's hook
    // switches the slots.
    static void selectLanguage(int index)
    {
        // Has to be in place before the index changes, since the hook is what carries the switch
        // to the slots.
        Text::hooks().applyLanguageFontTables
            = [](int language) { FontSlots::instance().applyLanguageFonts(language); };
        Text::setLanguageIndex(index);
    }
};

TEST_F(FontSlotsTest, EverySlotStartsWithTheDefaultFontAndNoLanguageEntries)
{
    EXPECT_EQ(current(), (std::array<std::string, 4> { "Arial.ttf", "Arial.ttf", "Arial.ttf", "Arial.ttf" }));
    for (int language = 0; language < FontSlots::entryCount; ++language)
        EXPECT_EQ(FontSlots::instance().getLanguageEntry(0, language), "") << language;
    // A language without entries leaves the current names as they are.
    FontSlots::instance().applyLanguageFonts(FRENCH);
    EXPECT_EQ(current()[2], "Arial.ttf");
}

TEST_F(FontSlotsTest, EmptyNamesFallBackToTheSlotBefore)
{
    struct Case {
        std::array<std::string, 4> given;
        std::array<std::string, 4> expected;
    };
    // Only slots 2 and 3 fall back. In the first row slot 2 takes "b" and slot 3 then takes the
    // filled slot 2, while in the fourth row the empty slot 1 stays empty instead of taking "a".
    const Case cases[] = {
        { { "a", "b", "", "" }, { "a", "b", "b", "b" } },
        { { "a", "b", "c", "" }, { "a", "b", "c", "c" } },
        { { "a", "b", "", "d" }, { "a", "b", "b", "d" } },
        { { "a", "", "c", "" }, { "a", "", "c", "c" } },
        { { "a", "b", "c", "d" }, { "a", "b", "c", "d" } },
    };
    for (const Case& c : cases) {
        FontSlots::instance().setFontSlots(c.given[0], c.given[1], c.given[2], c.given[3]);
        EXPECT_EQ(current(), c.expected) << c.given[0] << c.given[1] << c.given[2] << c.given[3];
        // Every language in use gets the same entries; the unused ones stay empty.
        EXPECT_EQ(FontSlots::instance().getLanguageEntry(3, 11), c.expected[3]);
        EXPECT_EQ(FontSlots::instance().getLanguageEntry(3, 12), "");
    }
}

TEST_F(FontSlotsTest, RussianFontsWaitUntilRussianIsTheLanguage)
{
    FontSlots::instance().setFontSlots("latin0.ttf", "latin1.ttf", "latin2.ttf", "");
    FontSlots::instance().setRussianFontSlots("cyr0.ttf", "cyr1.ttf", "", "");
    // Language 0 is still current, so the Russian names have gone into the entries of index 8
    // only.
    EXPECT_EQ(current(), (std::array<std::string, 4> { "latin0.ttf", "latin1.ttf", "latin2.ttf", "latin2.ttf" }));
    selectLanguage(RUSSIAN);
    EXPECT_EQ(current(), (std::array<std::string, 4> { "cyr0.ttf", "cyr1.ttf", "cyr1.ttf", "cyr1.ttf" }));
    selectLanguage(FRENCH);
    EXPECT_EQ(current()[0], "latin0.ttf");
    // While Russian is current, new Russian fonts apply at once.
    selectLanguage(RUSSIAN);
    FontSlots::instance().setRussianFontSlots("other.ttf", "cyr1.ttf", "", "");
    EXPECT_EQ(current()[0], "other.ttf");
}

TEST_F(FontSlotsTest, AsianFontsGoToTheFourAsianLanguagesAndApplyAtOnceInOne)
{
    FontSlots::instance().setFontSlots("latin.ttf", "latin.ttf", "", "");
    // Slot 1 does not fall back, so slots 2 and 3 inherit an empty name as well and just slot 0
    // gets an Asian entry.
    FontSlots::instance().setCjkFontSlots("asian.otf", "", "", "");
    for (int language = 0; language < FontSlots::languageCount; ++language) {
        const bool asian = language == 2 || language == 3 || language == 6 || language == 7;
        EXPECT_EQ(FontSlots::instance().getLanguageEntry(0, language), asian ? "asian.otf" : "latin.ttf") << language;
    }
    EXPECT_EQ(current()[0], "latin.ttf") << "English is current";
    selectLanguage(JAPANESE);
    // The empty fallbacks of the Asian entries keep the slots' names.
    EXPECT_EQ(current(), (std::array<std::string, 4> { "asian.otf", "latin.ttf", "latin.ttf", "latin.ttf" }));
    // Japanese is current by now, so the new names show without another language switch; slots 2
    // and 3 take slot 1's name.
    FontSlots::instance().setCjkFontSlots("asian2.otf", "asian2.otf", "", "");
    EXPECT_EQ(current(), (std::array<std::string, 4> { "asian2.otf", "asian2.otf", "asian2.otf", "asian2.otf" }));
    FontSlots::instance().setCjkFontSlot(3, "fancy.otf");
    // Read through index 7 although Japanese is 6: the single-slot setter writes the entry for the
    // Asian languages as a group.
    EXPECT_EQ(FontSlots::instance().getLanguageEntry(3, 7), "fancy.otf");
    EXPECT_EQ(current()[3], "asian2.otf") << "one slot's entries change nothing current";
    FontSlots::instance().setCjkFontSlot(4, "none.otf");
    FontSlots::instance().setCjkFontSlot(-1, "none.otf");
    EXPECT_EQ(FontSlots::instance().findFontSlotName("none.otf"), nullptr);
}

TEST_F(FontSlotsTest, LookUpsTakeTheLowestSlotAndRefuseSlotsOutsideTheFour)
{
    FontSlots::instance().setFontSlots("a.ttf", "b.ttf", "b.ttf", "c.ttf");
    // "b.ttf" sits in slots 1 and 2, and the search reports the lower one.
    EXPECT_EQ(FontSlots::instance().getFontSlotIndex("b.ttf"), 1);
    EXPECT_EQ(FontSlots::instance().getFontSlotIndex("c.ttf"), 3);
    EXPECT_EQ(FontSlots::instance().getFontSlotIndex("z.ttf"), -1);
    // Compares addresses: the search returns a pointer to the slot's own string, which needs
    // getFontSlotName to return a reference.
    EXPECT_EQ(FontSlots::instance().findFontSlotName("b.ttf"), &FontSlots::instance().getFontSlotName(1));
    EXPECT_EQ(FontSlots::instance().findFontSlotName("z.ttf"), nullptr);
    for (int slot : { -1, 4, 100 }) {
        EXPECT_EQ(FontSlots::instance().getFontSlotName(slot), "") << slot;
        EXPECT_EQ(FontSlots::instance().getLanguageEntry(slot, 0), "") << slot;
    }
    EXPECT_EQ(FontSlots::instance().getLanguageEntry(0, FontSlots::entryCount), "");
    // Both indices lie just outside the valid range of 0 to entryCount - 1, and applying them
    // leaves the current names alone.
    FontSlots::instance().applyLanguageFonts(-1);
    FontSlots::instance().applyLanguageFonts(FontSlots::entryCount);
    EXPECT_EQ(current()[0], "a.ttf");
}

} // namespace
