/*
 * Builds a two-column help window and refills its right column when the choice of topic or
 * tutorial changes. Topics and entries wait in maps keyed by id. selectTopic and showTutorial
 * record the request, then change the toggle selection; onTopicSelected turns that into
 * selectedTopic and refreshes an open window or opens a closed one, where onShow does the refresh.
 * refreshContent flattens the chosen entries into strings, builds the layout's children from them
 * and scrolls. selectedTopic and requestedTutorial are shared by these steps, with -1 meaning
 * none.
 */
#include "game/hud/TutorialListWindow.h"

#include "engine/display/Fill.h"
#include "engine/display/Sprite.h"
#include "engine/display/UIBounds.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelToggle.h"
#include "engine/ui/Layout.h"
#include "engine/ui/List.h"
#include "engine/ui/ScrollPane.h"

namespace {

constexpr float windowMargin = 5.0f;
constexpr float screenShare = 0.8f;
constexpr std::int32_t faceColour = 0x444444;
constexpr std::int32_t closeColour = 0xAA0000;
constexpr float closeSize = 40.0f;
constexpr std::int32_t centreAlignment = 6;
constexpr std::int32_t titleFontSize = 6;
constexpr std::int32_t headingFontSize = 12;
constexpr std::int32_t bodyFontSize = 6;
constexpr std::int32_t gridRows = 8;
constexpr std::int32_t gridColumns = 9;
constexpr float columnGap = 2.0f;
constexpr float listSpacing = 5.0f;
constexpr float listMargin = 5.0f;
constexpr std::int32_t paneColour = 0x222222;
constexpr std::int32_t buttonColour = 0x222222;
constexpr float buttonHeight = 40.0f;
constexpr float toggleAlpha = 0.5f;
constexpr float scrollSeconds = 0.5f;
constexpr float tutorialScrollSeconds = 0.25f;
// How far short of the requested title the view is first placed, so that only this last stretch is
// animated.
constexpr float tutorialScrollLead = 100.0f;
constexpr std::int32_t paneEasing = -1;
// The text styles' font sizes of the heading and body fields.
constexpr std::int32_t styleSize = 10;
constexpr const char* titleText = "Help Window";

// A named style brings its own font and takes styleSize; fallbackSize counts only when the style
// is empty and the font comes from slot 1.
TextField* makeTextField(const std::string& style, std::int32_t fallbackSize)
{
    if (!style.empty())
        return new TextField(style, styleSize, gridRows, gridColumns);
    return new TextField(FontSlots::instance().getFontSlotName(1), fallbackSize, gridRows, gridColumns);
}

// The width the content is filled to: the pane's (the layout's minimum) until the layout has
// been arranged to a width of its own.
float contentWidth(const Layout& layout)
{
    return std::max(layout.width, layout.minWidth);
}

} // namespace

TutorialListWindow::TutorialListWindow()
    : topicToggles(1, true)
{
    className = "TutorialListWindow";
    marginX = windowMargin;
    marginY = windowMargin;
    level = 1;
    const corvane::UIBounds& bounds = corvane::uiBounds();
    setChildColorAlpha(WindowChild::background, faceColour, 1.0f, screenShare * bounds.getScreenWidth(),
        screenShare * bounds.getScreenHeight());
    const float w = width;
    const float h = height;
    // Kept apart from the button so that the title row and the columns still have a top edge when
    // there is no close button.
    float closeY = h - closeSize - marginY;
    if (Button* close = getCloseButton(); close != nullptr) {
        close->setChildColorAlpha(WindowChild::background, closeColour, 1.0f, closeSize, closeSize);
        close->setPosition(w - close->width - marginX, h - close->height - marginY, close->z);
        closeY = close->y;
    }
    if (TextField* heading = getTitle(); heading != nullptr) {
        heading->setFontSpec(FontSlots::instance().getFontSlotName(0));
        heading->setAlignment(centreAlignment, -1);
        heading->setWidth(w - 2.0f * marginX);
        heading->setTextFormat("%s", titleText);
        heading->setPosition(marginX, closeY + (closeSize - heading->getTextHeight(false)) / 2.0f, heading->z);
    }
    // Half the window less the outer margin and columnGap, which each column leaves free on its
    // side of the middle. In a window 800 by 480 with a close button 40 high, closeY is 435, both
    // columns are 393 by 425, the list starts at x 5 and the pane at x 402.
    const float columnWidth = w / 2.0f - marginX - columnGap;
    const float columnHeight = closeY - 2.0f * marginY;
    auto* list = new List(0, columnWidth, columnHeight);
    list->spacing = listSpacing;
    list->margin = listMargin;
    list->setChildColorAlpha(WindowChild::background, 0x000000, 1.0f, columnWidth, columnHeight);
    list->setPosition(marginX, marginY, 0.0f);
    addChild(list);
    topicList = list;

    auto* pane = new ScrollPane(columnWidth, columnHeight);
    pane->setChildColorAlpha(WindowChild::background, paneColour, 1.0f, columnWidth, columnHeight);
    pane->lockX = true;
    pane->setPosition(w / 2.0f + columnGap, marginY, 0.0f);
    addChild(pane);
    contentPane = pane;
    auto* content = new Layout(LayoutCode::vertical, listMargin, listSpacing);
    content->direction = LayoutCode::mirrored;
    // refreshContent adds many children and then arranges once, so positions read from the layout
    // are valid only after that arrange call.
    content->autoArrange = false;
    pane->setContent(content);
    contentLayout = content;

    topicToggles.addEventListener(0, Functor(this, &TutorialListWindow::onTopicSelected));
}

TutorialListWindow::~TutorialListWindow()
{
    topicToggles.removeListenersOf(this);
}

void TutorialListWindow::addTopic(int topicId, const std::string& name)
{
    // Tested before the name is stored, since afterwards the map is never empty.
    if (topicNames.empty())
        selectedTopic = topicId;
    topicNames[topicId] = name;
    ToggleButton* button = createTopicButton(name);
    if (button == nullptr)
        return;
    // onTopicSelected reads this id back as selectedTopic, so it must equal the key in topicNames.
    button->buttonId = topicId;
    if (List* list = topicList.get(); list != nullptr)
        list->addItem(button, true);
    topicToggles.addToggle(button);
}

void TutorialListWindow::addEntry(
    int tutorialId, int topic, const std::string& title, const std::string& body, const std::string& image)
{
    TutorialEntry entry;
    entry.tutorialId = tutorialId;
    entry.topic = topic;
    entry.title = title;
    entry.body = body;
    entry.image = image;
    // An entry with all three texts empty is not hidden: it still counts as listed, though its
    // blank lines put nothing on the page.
    entry.hidden = title.empty() && body.empty() && !image.empty();
    tutorialEntries[tutorialId].push_back(entry);
    if (!entry.hidden && topic != -1 && topicNames.find(topic) == topicNames.end())
        addTopic(topic, title);
}

void TutorialListWindow::selectTopic(std::int32_t topicId)
{
    // Dropped before the selection changes, because the refresh that follows would otherwise
    // scroll to an earlier requested tutorial.
    requestedTutorial = -1;
    topicToggles.selectById(topicId, true);
    // The selection may already have opened the window through onTopicSelected, so this is checked
    // afterwards.
    if (!isOpen())
        open(true, -1);
}

void TutorialListWindow::showTutorial(std::int32_t tutorialId)
{
    // Set ahead of the selection, since onTopicSelected can refresh at once and refreshContent
    // needs the id to find the title to scroll to.
    requestedTutorial = tutorialId;
    const std::int32_t topic = getTutorialTopic(tutorialId);
    if (topic == -1) {
        selectedTopic = -1;
        topicToggles.deselectAll();
    } else {
        topicToggles.selectById(topic, true);
    }
    if (!isOpen())
        open(true, -1);
}

void TutorialListWindow::onTopicSelected(Event* event)
{
    (void)event;
    ToggleButton* selected = topicToggles.getSelectedToggle();
    selectedTopic = selected != nullptr ? selected->buttonId : -1;
    if (isOpen())
        refreshContent();
    else
        open(true, -1);
}

std::int32_t TutorialListWindow::getTutorialTopic(std::int32_t tutorialId) const
{
    // The first entry decides even when later ones name other topics. A result of -1 can also mean
    // that this entry is filed without a topic.
    const TutorialEntry* first = getFirstEntry(tutorialId);
    return first != nullptr ? first->topic : -1;
}

const TutorialEntry* TutorialListWindow::getFirstEntry(std::int32_t tutorialId) const
{
    const auto found = tutorialEntries.find(tutorialId);
    if (found == tutorialEntries.end() || found->second.empty())
        return nullptr;
    // Points into the stored vector, so it must not be kept across an addEntry for the same id,
    // which can move the entries.
    return &found->second.front();
}

ToggleButton* TutorialListWindow::createTopicButton(const std::string& name)
{
    auto* toggle = new LabelToggle();
    toggle->setOnOffAlpha(toggleAlpha, toggleAlpha);
    // The list's margin is taken off both sides: a list 393 wide with margin 5 gives buttons 383
    // wide.
    const float itemWidth = topicList.get() != nullptr ? topicList.get()->width - 2.0f * topicList.get()->margin : 0.0f;
    toggle->setChildColorAlpha(WindowChild::background, buttonColour, 1.0f, itemWidth, buttonHeight);
    toggle->setChildText(LabelToggle::onLabelId, name, topicLabelStyle, 0.0f, -1);
    toggle->setChildText(LabelToggle::offLabelId, name, topicLabelStyle, 0.0f, -1);
    return toggle;
}

void TutorialListWindow::onShow()
{
    if (List* list = topicList.get(); list != nullptr) {
        if (ToggleButton* selected = topicToggles.getSelectedToggle(); selected != nullptr && selectedTopic != -1)
            list->scrollToItem(selected, -1, 0.0f, 0.0f, 0.0f);
        else
            list->scrollToPosition(0.0f, 0.0f, 0.0f, 0.0f);
    }
    refreshContent();
}

// Adds exactly three strings per visible entry, blanks included, because refreshContent tells
// title, image and body apart by index alone. A masked entry keeps its title, loses its picture
// and shows undoneBody.
void TutorialListWindow::appendLines(const std::vector<TutorialEntry>& entries, std::vector<std::string>& lines) const
{
    for (const TutorialEntry& entry : entries) {
        if (entry.hidden)
            continue;
        const bool masked = hideUndone && !entry.done;
        lines.push_back(entry.title);
        lines.push_back(masked ? std::string() : entry.image);
        lines.push_back(masked ? std::string(undoneBody) : entry.body);
    }
}

void TutorialListWindow::addSpacer(float gap)
{
    Layout* layout = contentLayout.get();
    if (layout == nullptr)
        return;
    const float across = contentWidth(*layout);
    layout->addChild(new Fill(-1, across, gap, 1.0f, across, gap));
}

void TutorialListWindow::refreshContent()
{
    Layout* layout = contentLayout.get();
    ScrollPane* pane = contentPane.get();
    List* list = topicList.get();
    if (layout == nullptr || pane == nullptr || list == nullptr)
        return;
    layout->destroyAllChildren();
    // Must precede the contentWidth calls below, which fall back on this minimum while the layout
    // has no width of its own.
    layout->minWidth = pane->width;
    pane->stopMomentum();

    std::vector<std::string> lines;
    int requestedTitleLine = -1;
    if (selectedTopic == -1 && requestedTutorial == -1) {
        if (!topicNames.empty()) {
            // The map is ordered, so this is the lowest topic id, not the first one added. The
            // selection leads back here through onTopicSelected, hence the return.
            selectTopic(topicNames.begin()->first);
            return;
        }
        for (const auto& [id, entries] : tutorialEntries) {
            const bool listed = std::any_of(entries.begin(), entries.end(), [](const TutorialEntry& e) { return !e.hidden; });
            if (listed)
                showTutorial(id);
        }
        return;
    }
    if (selectedTopic == -1) {
        list->scrollToPosition(0.0f, 0.0f, scrollSeconds, 0.0f);
        if (const auto found = tutorialEntries.find(requestedTutorial); found != tutorialEntries.end())
            appendLines(found->second, lines);
        if (!lines.empty())
            requestedTitleLine = 0;
    } else {
        if (ToggleButton* selected = topicToggles.getSelectedToggle(); selected != nullptr)
            list->scrollToItem(selected, centreAlignment, scrollSeconds, 0.0f, 0.0f);
        // Pages run by ascending tutorial id, and within one tutorial in the order they were
        // filed.
        for (const auto& [id, entries] : tutorialEntries) {
            std::vector<TutorialEntry> ofTopic;
            for (const TutorialEntry& entry : entries)
                if (entry.topic == selectedTopic)
                    ofTopic.push_back(entry);
            // The title's index is the number of lines gathered so far: after two visible entries
            // it is 6.
            if (id == requestedTutorial && requestedTitleLine < 0 && !ofTopic.empty())
                requestedTitleLine = static_cast<int>(lines.size());
            appendLines(ofTopic, lines);
        }
    }

    if (!lines.empty()) {
        const float textWidth = std::max(contentWidth(*layout) - 2.0f * layout->margin, 0.0f);
        TextField* beforeRequested = nullptr;
        TextField* lastText = nullptr;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            // Blank lines are skipped but still counted by i, which keeps the columns in step.
            if (line.empty())
                continue;
            if (i == 0 && topGap > 0.0f)
                addSpacer(topGap);
            const std::size_t column = i % 3;
            if (column == 1) {
                if (imageGap > 0.0f)
                    addSpacer(imageGap);
                layout->addChild(new Sprite(line, 0.0f, 0.0f));
                if (imageGap > 0.0f)
                    addSpacer(imageGap);
                continue;
            }
            if (column == 0 && static_cast<int>(i) == requestedTitleLine)
                beforeRequested = lastText;
            if (column == 0 && i > 0 && sectionGap > 0.0f)
                addSpacer(sectionGap);
            TextField* field = column == 0 ? makeTextField(headingStyle, headingFontSize)
                                           : makeTextField(bodyStyle, bodyFontSize);
            field->setWordWrap(true);
            layout->addChild(field);
            field->setText(line);
            field->setWidth(textWidth);
            lastText = field;
        }
        if (sectionGap > 0.0f)
            addSpacer(sectionGap);
        layout->arrange();
        pane->updateLayout();
        if (beforeRequested != nullptr) {
            // Distance from the content's top to the requested title, measured from the text
            // before it and the section gap. With height 900, that field at y 600 and a gap of 15,
            // y is 315; the pane jumps to 215, then glides to 315.
            const float y = layout->height - beforeRequested->y + sectionGap;
            pane->scrollTo(paneEasing, 0.0f, y - tutorialScrollLead, 0.0f, 0.0f);
            pane->scrollTo(paneEasing, 0.0f, y, tutorialScrollSeconds, 0.0f);
        } else {
            pane->scrollTo(paneEasing, 0.0f, 0.0f, 0.0f, 0.0f);
        }
    } else {
        // With nothing to show, the emptied layout is still arranged so that the pane does not
        // keep the old content's extent.
        layout->arrange();
        pane->updateLayout();
    }
    // A request serves one refresh; the next choice of a topic starts at the top. The early
    // returns above leave it as it is.
    requestedTutorial = -1;
}
