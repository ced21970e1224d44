// TutorialListWindow: the help window: topic buttons on the left, the chosen topic's entries
// (title, optional picture, body) in a scroll pane on the right. Entries are filed by tutorial
// id, so the window can also show one tutorial, scrolled until its title sits at the top.
// It is the list the help topics are registered into. Game thread only.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/text/HelpTopics.h"
#include "engine/ui/ToggleManager.h"
#include "engine/ui/Window.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Layout;
class List;
class ScrollPane;
class ToggleButton;

// One page of help.
struct TutorialEntry {
    bool done = false;
    // No title and no body but an image: never listed, never makes a topic.
    bool hidden = false;
    std::int32_t tutorialId = -1;
    std::int32_t topic = -1;
    std::string title;
    std::string body;
    std::string image;
};

class TutorialListWindow : public Window, public IHelpTopicList {
public:
    static constexpr const char* undoneBody = "???";

    TutorialListWindow();
    ~TutorialListWindow() override;

    virtual void refreshContent();
    // The first topic ever added becomes the selected one; a later name for the same id
    // replaces the name and adds another button.
    void addTopic(int topicId, const std::string& name) override;
    // Files the entry; a listed entry of an unknown topic makes that topic, named by the title.
    void addEntry(int tutorialId, int topic, const std::string& title, const std::string& body,
        const std::string& image) override;
    virtual void selectTopic(std::int32_t topicId);
    virtual void showTutorial(std::int32_t tutorialId);
    virtual void onTopicSelected(Event* event);
    // The topic of the tutorial's first entry; -1 when nothing is filed under the id.
    virtual std::int32_t getTutorialTopic(std::int32_t tutorialId) const;
    virtual const TutorialEntry* getFirstEntry(std::int32_t tutorialId) const;
    virtual ToggleButton* createTopicButton(const std::string& name);

    void onShow() override;

    ToggleManager& getTopicToggles() { return topicToggles; }
    List* getTopicList() const { return topicList.get(); }
    ScrollPane* getContentPane() const { return contentPane.get(); }
    Layout* getContentLayout() const { return contentLayout.get(); }

    std::int32_t selectedTopic = -1;
    std::int32_t requestedTutorial = -1;
    std::map<std::int32_t, std::string> topicNames;
    std::map<std::int32_t, std::vector<TutorialEntry>> tutorialEntries;
    std::string topicLabelStyle;
    std::string headingStyle;
    std::string bodyStyle;
    bool hideUndone = false;
    float imageGap = 5.0f;
    float topGap = 0.0f;
    float sectionGap = 15.0f;

protected:
    ToggleManager topicToggles;
    WeakPointer<List> topicList;
    WeakPointer<ScrollPane> contentPane;
    WeakPointer<Layout> contentLayout;

private:
    void addSpacer(float gap);
    void appendLines(const std::vector<TutorialEntry>& entries, std::vector<std::string>& lines) const;
};
