#include "engine/platform/host/HostStoreKit.h"

#include "engine/core/Log.h"
#include "engine/resources/FileSystem.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* goodSettings = "# id price value consumable\n"
                                     "product com.example.minerals1 0.99 2500 1\n"
                                     "\tproduct  com.example.unlock 4.5 -1 0\r\n"
                                     "\n"
                                     "purchases fail\n"
                                     "restores complete\n";

TEST(HostStoreKitTest, ReadsProductsAndOutcomes)
{
    HostStoreKit kit;
    std::string error;
    ASSERT_TRUE(kit.parse(goodSettings, error)) << error;
    ASSERT_EQ(kit.products().size(), 2u);
    const StoreProduct* minerals = kit.findProduct("com.example.minerals1");
    ASSERT_NE(minerals, nullptr);
    EXPECT_FLOAT_EQ(minerals->price, 0.99f);
    EXPECT_EQ(minerals->value, 2500);
    EXPECT_TRUE(minerals->consumable);
    const StoreProduct* unlock = kit.findProduct("com.example.unlock");
    ASSERT_NE(unlock, nullptr);
    EXPECT_FALSE(unlock->consumable);
    EXPECT_EQ(unlock->value, -1);
    EXPECT_FALSE(kit.purchasesComplete());
    EXPECT_TRUE(kit.restoresComplete());
}

TEST(HostStoreKitTest, ADamagedFileGivesNoProducts)
{
    const char* damaged[] = {
        "product com.example.a 0.99 2500\n",
        "product com.example.a 0.99 2500 1 extra\n",
        "product com.example.a 0,99 2500 1\n",
        "product com.example.a nan 2500 1\n",
        "product com.example.a -1 2500 1\n",
        "product com.example.a 1 25x0 1\n",
        "product com.example.a 1 2500 2\n",
        "purchases maybe\n",
        "restores\n",
        "discount 50\n",
    };
    for (const char* text : damaged) {
        HostStoreKit kit;
        std::string good;
        ASSERT_TRUE(kit.parse(goodSettings, good));
        std::string error;
        EXPECT_FALSE(kit.parse(std::string(goodSettings) + text, error)) << text;
        EXPECT_TRUE(kit.products().empty()) << text;
        EXPECT_TRUE(kit.purchasesComplete()) << text;
        EXPECT_NE(error.find("line 7"), std::string::npos) << error;
    }
}

TEST(HostStoreKitTest, LoadingADamagedSettingsFileLogsAnError)
{
    TempFolder folder;
    Log::resetForTests();
    Log::setLogToFile(false);
    setDocumentsPath(folder.path());
    HostStoreKit kit;
    EXPECT_FALSE(kit.load()) << "no file";
    folder.write(HostStoreKit::settingsFileName, "product broken\n");
    EXPECT_FALSE(kit.load());
    EXPECT_TRUE(kit.products().empty());
    EXPECT_NE(Log::text().find("HostStoreKit::load - The store settings are damaged"), std::string::npos);
    folder.write(HostStoreKit::settingsFileName, goodSettings);
    EXPECT_TRUE(kit.load());
    EXPECT_EQ(kit.products().size(), 2u);
    resetFileSystemForTests();
    Log::resetForTests();
}

} // namespace
