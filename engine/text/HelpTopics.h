// HelpTopics: the game's help, five categories and eleven topics of fixed English prose
// registered with the help window at start-up.
#pragma once

#include <string>

// The two operations of the help window through which the topics arrive.
class IHelpTopicList {
public:
    virtual ~IHelpTopicList() = default;
    // A category tab.
    virtual void addTopic(int topicId, const std::string& name) = 0;
    // A topic of a category, with its title, text and image.
    virtual void addEntry(
        int tutorialId, int topic, const std::string& title, const std::string& body, const std::string& image)
        = 0;
};

class HelpTopics {
public:
    // Registers categories 0-4 and topics 8-18. `deviceClass` 2 (navigated by pointer and
    // keys) gives four topics their click-and-key texts, any other class the tap texts.
    static void registerHelpTopics(IHelpTopicList& window, int deviceClass);
    // The optional help button: nothing creates one, so these have no effect.
    static void showHelpButton();
    static void setHelpButtonPosition(float x, float y);
};
