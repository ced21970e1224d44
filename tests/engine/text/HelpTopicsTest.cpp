/*
 * Runs the help topic registration against a list that records what it receives, then checks
 * order, ids and texts. The second argument of registerHelpTopics picks the device: 0 and 1 give
 * the touch texts, 2 gives click texts for some topics.
 */
#include "engine/text/HelpTopics.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Keeps categories and entries in separate vectors in the order of the calls, so the tests can
// compare them by position.
struct RecordingList : IHelpTopicList {
    struct Entry {
        int id;
        int topic;
        std::string title;
        std::string body;
        std::string image;
    };
    void addTopic(int topicId, const std::string& name) override { categories.emplace_back(topicId, name); }
    void addEntry(
        int tutorialId, int topic, const std::string& title, const std::string& body, const std::string& image) override
    {
        entries.push_back({ tutorialId, topic, title, body, image });
    }
    std::vector<std::pair<int, std::string>> categories;
    std::vector<Entry> entries;
};

TEST(HelpTopicsTest, RegistersFiveCategoriesAndElevenTopics)
{
    RecordingList list;
    HelpTopics::registerHelpTopics(list, 0);
    EXPECT_EQ(list.categories,
        (std::vector<std::pair<int, std::string>> {
            { 0, "Gameplay" }, { 1, "Stats" }, { 2, "Tactics" }, { 3, "Campaign Mode" }, { 4, "Versus Mode" } }));
    const std::vector<std::pair<int, std::string>> expected = { { 0, "General Gameplay" }, { 0, "Hero Control" },
        { 0, "Units" }, { 0, "Blocks" }, { 0, "Selecting" }, { 1, "Stats" }, { 2, "General Tactics" },
        { 3, "About Campaign Mode" }, { 3, "Progression" }, { 4, "About Versus Mode" }, { 4, "Gameplay" } };
    ASSERT_EQ(list.entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const RecordingList::Entry& entry = list.entries[i];
        // Ids follow the registration order from 8, so the eleven entries run from 8 to 18 and a
        // topic inserted in between shifts the later ones.
        EXPECT_EQ(entry.id, static_cast<int>(8 + i));
        EXPECT_EQ(entry.topic, expected[i].first);
        EXPECT_EQ(entry.title, expected[i].second);
        EXPECT_EQ(entry.image, "");
        EXPECT_GT(entry.body.size(), 80u) << entry.title;
    }
    EXPECT_NE(list.entries[0].body.find("Krellmark War"), std::string::npos);
}

TEST(HelpTopicsTest, PointerDevicesGetTheClickTextsOfFourTopics)
{
    RecordingList touch;
    RecordingList pointer;
    RecordingList tablet;
    HelpTopics::registerHelpTopics(touch, 0);
    HelpTopics::registerHelpTopics(tablet, 1);
    HelpTopics::registerHelpTopics(pointer, 2);
    // Compares the lists position by position, which relies on the order of registration being the
    // same for each device.
    for (std::size_t i = 0; i < touch.entries.size(); ++i) {
        const int id = touch.entries[i].id;
        // Hero Control, Blocks, Selecting and General Tactics, counted from id 8.
        const bool twoTexts = id == 9 || id == 11 || id == 12 || id == 14;
        EXPECT_EQ(touch.entries[i].body != pointer.entries[i].body, twoTexts) << id;
        EXPECT_EQ(touch.entries[i].body, tablet.entries[i].body) << id;
    }
    // Position 1 is id 9, one of the topics with two texts.
    EXPECT_NE(pointer.entries[1].body.find("click"), std::string::npos);
    EXPECT_EQ(touch.entries[1].body.find("click"), std::string::npos);
    EXPECT_NE(touch.entries[1].body.find("Tap"), std::string::npos);
}

} // namespace
