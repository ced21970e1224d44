// HelpTopicList: the help window's list of categories and topics, filled once when the
// resources are loaded.
#pragma once

#include "engine/text/HelpTopics.h"

#include <string>
#include <vector>

// For now it keeps what arrives, in order; the help window shows it.
class HelpTopicList : public IHelpTopicList {
public:
    struct Entry {
        int tutorialId = 0;
        int topic = 0;
        std::string title;
        std::string body;
        std::string image;
    };

    // The process-wide list (game thread).
    static HelpTopicList& instance();

    void addTopic(int topicId, const std::string& name) override;
    void addEntry(int tutorialId, int topic, const std::string& title, const std::string& body,
        const std::string& image) override;
    // Forgets everything. For tests.
    void clear();

    std::vector<std::pair<int, std::string>> topics;
    std::vector<Entry> entries;
};
