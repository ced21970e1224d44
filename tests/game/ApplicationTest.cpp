#include "game/Application.h"

#include "engine/core/GlobalEvents.h"
#include "engine/platform/Device.h"
#include "engine/text/Text.h"
#include "engine/text/WordFilter.h"
#include "engine/ui/Button.h"
#include "game/KMText.h"
#include "game/data/InputAction.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlobalEvents::resetForTests();
        Text::resetForTests();
        WordFilter::resetForTests();
        Device::resetForTests();
        keyMappingHooks() = KeyMappingHooks {};
    }
    void TearDown() override
    {
        keyMappingHooks() = KeyMappingHooks {};
        Device::resetForTests();
        WordFilter::resetForTests();
        Text::resetForTests();
        GlobalEvents::resetForTests();
    }
};

struct FrenchDevice : Device {
    int getPreferredLanguage() override { return 4; }
    bool isLanguageAvailable(int index) override { return index == 0 || index == 4; }
};

TEST_F(ApplicationTest, ConstructionStartsTheStringTableInTheDevicesLanguage)
{
    static std::vector<int> events;
    events.clear();
    for (int kind : { GlobalEvent::stringTablesCreated, GlobalEvent::languageReapplyTexts })
        GlobalEvents::addEventListener(kind, Functor(+[](Event* event) { events.push_back(event->type); }));
    // The device singleton owns its object (the reset deletes it).
    Device::install(std::make_unique<FrenchDevice>());
    {
        Application application;
        EXPECT_NE(dynamic_cast<KMText*>(Text::instance()), nullptr);
        EXPECT_EQ(events, (std::vector<int> { GlobalEvent::stringTablesCreated, GlobalEvent::languageReapplyTexts }));
        EXPECT_EQ(Text::getLanguageIndex(), 4);
        EXPECT_EQ(Text::localizedText(StringId::LABEL_OK), "OK") << "no French strings ship";
        EXPECT_EQ(WordFilter::filterWords().size(), 70u);
    }
    GlobalEvents::dispatch(GlobalEvent::applicationTeardown);
    EXPECT_EQ(Text::instance(), nullptr);
}

TEST_F(ApplicationTest, ConstructionLetsButtonsReadTheGamesInputActions)
{
    Application application;
    ASSERT_TRUE(keyMappingHooks().dispatcher);
    EXPECT_EQ(keyMappingHooks().dispatcher(), &inputActionEvents());
    ASSERT_TRUE(keyMappingHooks().find);
    EXPECT_FALSE(keyMappingHooks().find("no such action").has_value());
}

} // namespace
