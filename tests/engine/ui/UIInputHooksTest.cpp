// The offering of input records to the active focus managers: list order, the first consumer
// ends it, a modal manager that passes ends it, and a manager destroyed meanwhile is skipped.
#include "engine/ui/UIInputHooks.h"

#include "FocusTestSupport.h"

namespace {

// Notes each record it is offered and answers as told; may destroy another manager.
class ProbeManager : public FocusManager {
public:
    // The list is kept by reference so that several managers can write to one shared order; it
    // must outlive them, which is why the tests declare it first.
    ProbeManager(std::vector<std::string>& heardBy, std::string probeName, bool consumes)
        : heard(heardBy)
        , name(std::move(probeName))
        , consumesRecords(consumes)
    {
    }
    bool handleTouch(InputEvent* record) override
    {
        (void)record;
        heard.push_back(name);
        // Destroys the other manager in the middle of the offering, while the caller is still
        // going through the active ones. Without a victim this does nothing.
        victim.reset();
        // The answer is worked out before the manager may destroy itself, because no member can be
        // read after that. True means that the record passes on, the opposite sense of
        // focusManagersConsumeInput.
        const bool passes = !consumesRecords;
        if (selfOwner != nullptr)
            selfOwner->reset();
        return passes;
    }
    std::vector<std::string>& heard;
    std::string name;
    bool consumesRecords;
    std::unique_ptr<FocusManager> victim;
    // When set, the manager destroys itself while it handles a record.
    std::unique_ptr<ProbeManager>* selfOwner = nullptr;
};

class UIInputHooksTest : public FocusTest { };

TEST_F(UIInputHooksTest, RecordsGoToTheManagersFromTheTopUntilOneConsumesOrAModalOnePasses)
{
    struct Case {
        const char* title;
        bool topModal;
        bool middleConsumes;
        bool consumed;
        std::vector<std::string> heard;
    };
    // In the last row the middle manager would consume the record but is not asked. A modal
    // manager that passes ends the offering, yet the record still counts as not consumed.
    const Case cases[] = {
        { "a consumer ends the offering", false, true, true, { "top", "middle" } },
        { "everyone passes", false, false, false, { "top", "middle", "bottom" } },
        { "a modal manager that passes ends it", true, true, false, { "top" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::vector<std::string> heard;
        ProbeManager bottom(heard, "bottom", false);
        ProbeManager middle(heard, "middle", c.middleConsumes);
        ProbeManager top(heard, "top", false);
        // The manager activated last is asked first, so activating from bottom to top gives the
        // heard order top, middle, bottom.
        bottom.activate(false, false);
        middle.activate(false, false);
        top.activate(c.topModal, false);
        InputEvent record;
        EXPECT_EQ(focusManagersConsumeInput(&record), c.consumed);
        EXPECT_EQ(heard, c.heard);
    }
}

TEST_F(UIInputHooksTest, AManagerDestroyedDuringTheOfferingIsSkipped)
{
    std::vector<std::string> heard;
    // This manager would consume the record, so reaching it would show both in the result and in
    // the list.
    auto doomed = std::make_unique<ProbeManager>(heard, "doomed", true);
    ProbeManager last(heard, "last", false);
    last.activate(false, false);
    doomed->activate(false, false);
    ProbeManager top(heard, "top", false);
    top.activate(false, false);
    // Moving the pointer changes the owner and not the object, so the manager stays active until
    // top handles the record and destroys it.
    top.victim = std::move(doomed);
    InputEvent record;
    EXPECT_FALSE(focusManagersConsumeInput(&record));
    EXPECT_EQ(heard, (std::vector<std::string> { "top", "last" }));
    EXPECT_FALSE(focusManagersConsumeInput(nullptr));
}

TEST_F(UIInputHooksTest, AModalManagerThatDestroysItselfWhileHandlingPassesTheOfferOn)
{
    std::vector<std::string> heard;
    ProbeManager below(heard, "below", false);
    below.activate(false, false);
    auto modal = std::make_unique<ProbeManager>(heard, "modal", false);
    modal->activate(true, false);
    // The modal manager resets the very pointer that owns it, so modal is null afterwards. Having
    // been destroyed, it no longer ends the offering as a modal manager that passes would, and
    // below is asked too.
    modal->selfOwner = &modal;
    InputEvent record;
    EXPECT_FALSE(focusManagersConsumeInput(&record));
    EXPECT_EQ(modal, nullptr);
    EXPECT_EQ(heard, (std::vector<std::string> { "modal", "below" }));
}

TEST_F(UIInputHooksTest, NoActiveManagerConsumesNothing)
{
    // The manager exists but is not activated, so even a press of the confirm button comes back
    // unconsumed.
    FocusManager idle;
    InputEvent record = padRecord(FocusManager::defaultConfirmCode, InputEvent::GAMEPAD_PRESSED);
    EXPECT_FALSE(focusManagersConsumeInput(&record));
}

} // namespace
