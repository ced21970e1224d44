/*
 * Stores help topics and entries by appending them in the order they arrive, without checking for
 * duplicates or for entries that name an unknown topic.
 */
#include "game/hud/HelpTopicList.h"

HelpTopicList& HelpTopicList::instance()
{
    static HelpTopicList list;
    return list;
}

void HelpTopicList::addTopic(int topicId, const std::string& name)
{
    topics.emplace_back(topicId, name);
}

void HelpTopicList::addEntry(
    int tutorialId, int topic, const std::string& title, const std::string& body, const std::string& image)
{
    entries.push_back({ tutorialId, topic, title, body, image });
}

void HelpTopicList::clear()
{
    topics.clear();
    entries.clear();
}
