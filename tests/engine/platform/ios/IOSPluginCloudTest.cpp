/*
 * Runs the cloud plug-in against a host container in a temporary folder and checks what becomes of
 * the local store, the cloud document and the events sent to listeners. A test prepares the
 * container, calls makeCloud(), sets options, calls init() and then settle(), which alternates
 * main-thread ticks and game frames until the pending work is done. The store starts with the
 * value \"local\", while documents written as another device's carry \"cloud\", so the value read
 * back tells which side won. Events and log text gather in shared state that the tests search
 * afterwards.
 */
#include "engine/platform/ios/IOSPluginCloud.h"

#include "engine/platform/CloudDocument.h"
#include "engine/platform/host/HostCloudContainer.h"
#include "engine/platform/ios/IOSPluginDataManager.h"
#include "engine/platform/ios/iCloudDocument.h"
#include "engine/text/Text.h"
#include "engine/ui/TopLayer.h"
#include "tests/engine/platform/PlatformTestSupport.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

namespace {

// A static list, because the listener below is a plain function and has no object to keep its
// events in. SetUp empties it for each test.
std::vector<int>& heardEvents()
{
    static std::vector<int> events;
    return events;
}

void hear(Event* event)
{
    heardEvents().push_back(event->type);
}

int countOf(int type)
{
    return static_cast<int>(std::count(heardEvents().begin(), heardEvents().end(), type));
}

std::vector<std::uint8_t> bytesOf(std::string_view text)
{
    return { text.begin(), text.end() };
}

// The whole log text is searched, so a match may come from an earlier step of the same test.
bool logged(std::string_view text)
{
    return Log::text().find(text) != std::string::npos;
}

constexpr const char* testSection = "Test";
constexpr const char* thisDevice = "Test Tablet";
// The unusual quotes and the question mark are there for the prompt test, which expects plain
// quotes and no question mark in the message.
constexpr const char* otherDevice = "Other \xE2\x80\x9CPhone\xE2\x80\x9D?";

class IOSPluginCloudTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetPlatformForTests();
        Log::setLogToFile(false);
        Text::resetForTests();
        Text::initialize(std::make_unique<Text>());
        HostCloudContainer::resetForTests();
        heardEvents().clear();
        Device::setDeviceName(thisDevice);
        docs = testDataFolder() + "/docs/";
        std::filesystem::create_directories(docs);
        HostCloudContainer::instance().setFolder(container.path() + "cloud");
        startStore();
        // The order matters: the blob with \"cloud\" is encoded first and the value is then
        // overwritten, so the store itself is left holding \"local\" when a test starts.
        DataManager::setString("k", "cloud", testSection);
        cloudBlob = DataManager::encodeBlob();
        DataManager::setString("k", "local", testSection);
        localBlob = DataManager::encodeBlob();
    }
    void TearDown() override
    {
        // The plug-in is destroyed first, while the container, the texts and the store it works
        // with are still set up.
        ICloud::resetInstance();
        HostCloudContainer::resetForTests();
        Text::resetForTests();
        resetPlatformForTests();
    }

    // Also used by a test to imitate a restart: the new storage works on the same documents
    // folder, so what it then holds comes from the files. The storage and the mode have to be in
    // place before onApplicationCreated.
    void startStore()
    {
        setDocumentsPath(docs);
        DataManager::setStorageIO(std::make_unique<IOSPluginDataManager>(docs));
        DataManager::setStorageMode(DataManager::selfStorageMode);
        DataManager::onApplicationCreated();
    }

    // Installs a new plug-in and listens to the whole run of event types from promptShown to
    // timedUploadMissed. It does not call init(), so that a test can choose options or replies
    // first. ICloud owns the object, and the returned reference is good until resetInstance().
    IOSPluginCloud& makeCloud()
    {
        ICloud::setInstance(std::make_unique<IOSPluginCloud>());
        auto* cloud = dynamic_cast<IOSPluginCloud*>(ICloud::instance());
        for (int type = CloudEvent::promptShown; type <= CloudEvent::timedUploadMissed; ++type)
            cloud->addEventListener(type, Functor(&hear));
        return *cloud;
    }

    // Main-thread ticks and game frames in turn.
    static void settle(int rounds = 12)
    {
        // A reply that comes on a later tick needs further rounds before a frame can act on it,
        // hence the repetition.
        for (int round = 0; round < rounds; ++round) {
            IOSPluginCloud::runMainThreadTick();
            IOSPluginCloud::runFrameUpdate();
        }
    }

    std::string documentPath(const char* name = CloudDocument::currentName) const
    {
        return HostCloudContainer::instance().documentsFolder() + name;
    }

    // The folder is created here because a test may write a document before the plug-in has
    // started. A failed ASSERT leaves this helper but does not stop the test that called it.
    void writeDocument(const std::vector<std::uint8_t>& bytes, const char* name = CloudDocument::currentName) const
    {
        std::filesystem::create_directories(HostCloudContainer::instance().documentsFolder());
        ASSERT_TRUE(writeFileBytes(documentPath(name), bytes.data(), bytes.size(), true));
    }

    // Puts the other device's name in front of the blob, the layout that the plug-in reads as a
    // current document.
    void writeOtherDevicesDocument(std::string_view blob) const
    {
        writeDocument(
            CloudDocument::encode(otherDevice, reinterpret_cast<const std::uint8_t*>(blob.data()), blob.size()));
    }

    // Takes the place of the player's answer to the prompt. It may be called when no prompt was
    // shown, as the damage tests do.
    static void accept()
    {
        IOSPluginCloud::withCurrentPlugin([](IOSPluginCloud& cloud) { cloud.onPromptAccepted(nullptr); });
    }

    TempFolder container;
    std::string docs;
    std::string cloudBlob;
    std::string localBlob;
};

TEST_F(IOSPluginCloudTest, TheFirstLookCreatesTheDocumentAndUploadsTheLocalBlob)
{
    IOSPluginCloud& cloud = makeCloud();
    // The container holds no document yet, so this look creates one and uploads the local blob
    // without asking.
    cloud.init();
    settle();
    ASSERT_TRUE(std::filesystem::exists(documentPath()));
    const FileBuffer stored = readFileToBuffer(documentPath(), 2);
    const auto contents = CloudDocument::decode(stored.data(), stored.bytes.size(), true);
    ASSERT_TRUE(contents.has_value());
    EXPECT_EQ(contents->deviceName, thisDevice);
    EXPECT_EQ(std::string(contents->blob.begin(), contents->blob.end()), localBlob);
    EXPECT_TRUE(cloud.documentChecked);
    EXPECT_EQ(countOf(CloudEvent::uploadSucceeded), 1);
    EXPECT_EQ(countOf(CloudEvent::promptShown), 0);
    EXPECT_EQ(DataManager::getDouble(ICloud::dateKey, DataManager::deviceSection),
        HostCloudContainer::instance().modificationDate(documentPath()))
        << "the stored date reads back bit-identical";
}

TEST_F(IOSPluginCloudTest, AnotherDevicesDocumentPromptsOnceAndAcceptingLoadsItAndKeepsTheLocalBlob)
{
    writeOtherDevicesDocument(cloudBlob);
    IOSPluginCloud& cloud = makeCloud();
    cloud.setAutoDownload(true);
    cloud.init();
    settle();
    EXPECT_EQ(countOf(CloudEvent::promptShown), 1);
    EXPECT_TRUE(logged("by 'Other"));
    // Many frames pass with the prompt unanswered, which gives a second offer of the same version
    // the chance to appear.
    for (int frame = 0; frame < 200; ++frame)
        IOSPluginCloud::runFrameUpdate();
    settle();
    EXPECT_EQ(countOf(CloudEvent::promptShown), 1) << "the same version is never offered twice";
    // Showing the prompt changes nothing in the store; the data is replaced after the answer.
    EXPECT_EQ(DataManager::getString("k", testSection), "local");

    accept();
    settle();
    EXPECT_EQ(countOf(CloudEvent::downloadStarted), 1);
    EXPECT_EQ(countOf(CloudEvent::downloadFinished), 1);
    EXPECT_EQ(DataManager::getString("k", testSection), "cloud");
    // The blob from before the download is kept in a file of its own, so accepting does not
    // destroy the local data.
    EXPECT_EQ(DataManager::readFile(IOSPluginCloud::overwrittenFileName, true), localBlob);
    const std::vector<std::string> synced = cloud.syncedFileNames();
    EXPECT_NE(std::find(synced.begin(), synced.end(), IOSPluginCloud::overwrittenFileName), synced.end())
        << "the kept local blob travels with the next upload";
    // The stored date must equal the document's own, since that is how the version is known after
    // the restart below.
    const double documentDate = HostCloudContainer::instance().modificationDate(documentPath());
    EXPECT_EQ(DataManager::getDouble(ICloud::dateKey, DataManager::deviceSection), documentDate);

    // A restarted store holds the cloud data, and a new look does not offer the version again.
    ICloud::resetInstance();
    // The store is emptied and built again over the same folder, so \"cloud\" can be read below
    // just because the download was written to the files.
    DataManager::resetForTests();
    startStore();
    EXPECT_EQ(DataManager::getString("k", testSection), "cloud");
    heardEvents().clear();
    IOSPluginCloud& restarted = makeCloud();
    restarted.setAutoDownload(true);
    restarted.init();
    settle();
    EXPECT_EQ(countOf(CloudEvent::promptShown), 0);
    EXPECT_TRUE(logged("last updated by this device"));
}

// The first round leaves restartAfterDownload on and expects the boot screen to be pending; the
// second turns it off and expects no screen. The data has to arrive in both.
TEST_F(IOSPluginCloudTest, AFinishedDownloadRequestsTheBootScreenUnlessAskedNotTo)
{
    for (const bool restart : { true, false }) {
        SCOPED_TRACE(restart);
        writeOtherDevicesDocument(cloudBlob);
        auto application = std::make_unique<CorvaneApplication>();
        IOSPluginCloud& cloud = makeCloud();
        cloud.restartAfterDownload = restart;
        cloud.setAutoDownload(true);
        cloud.init();
        settle();
        accept();
        settle();
        EXPECT_EQ(DataManager::getString("k", testSection), "cloud");
        EXPECT_EQ(CorvaneApplication::getPendingScreen(),
            restart ? IOSPluginCloud::BOOT_SCREEN : CorvaneApplication::NO_SCREEN);
        // The rest of the loop undoes the round: plug-in, application and top layer go, and the
        // store gets \"local\" and a date of 0 back, so the second round begins as the first did.
        ICloud::resetInstance();
        application.reset();
        CorvaneApplication::setTopLayerForTests(nullptr);
        DataManager::setString("k", "local", testSection);
        DataManager::setFloat(ICloud::dateKey, 0.0, DataManager::deviceSection);
    }
}

// The text in what becomes part of the test's name, so it has to be unique and made of letters,
// digits or underscores.
struct DamagedDocument {
    const char* what;
    std::vector<std::uint8_t> bytes;
};

class IOSPluginCloudDamageTest : public IOSPluginCloudTest, public ::testing::WithParamInterface<DamagedDocument> { };

TEST_P(IOSPluginCloudDamageTest, ADamagedDocumentKeepsTheLocalDataAndTheKeptCopyUntouched)
{
    writeDocument(GetParam().bytes);
    IOSPluginCloud& cloud = makeCloud();
    cloud.setAutoDownload(true);
    cloud.init();
    settle();
    // Accepting is tried for every row, whether or not the damaged document led to a prompt.
    // Neither way may it replace the local data or create the kept copy.
    accept();
    settle();
    EXPECT_EQ(DataManager::getString("k", testSection), "local");
    EXPECT_FALSE(DataManager::fileExists(IOSPluginCloud::overwrittenFileName));
    EXPECT_EQ(countOf(CloudEvent::downloadFinished), 0);
}

std::vector<std::uint8_t> unterminatedName()
{
    // The name field is filled to its last byte, leaving no room for a terminating zero, and more
    // text follows. A reader that looked for the end of the name without a bound would run on into
    // the blob.
    std::vector<std::uint8_t> bytes(CloudDocument::NAME_FIELD_SIZE, 'n');
    const std::vector<std::uint8_t> blob = bytesOf("a2V5AHZhbHVlAA==");
    bytes.insert(bytes.end(), blob.begin(), blob.end());
    return bytes;
}

// The name part is well formed here, so the damage lies in the blob alone.
std::vector<std::uint8_t> foreignBlob(std::string_view blob)
{
    return CloudDocument::encode(otherDevice, reinterpret_cast<const std::uint8_t*>(blob.data()), blob.size());
}

INSTANTIATE_TEST_SUITE_P(Documents, IOSPluginCloudDamageTest,
    ::testing::Values(DamagedDocument { "short", bytesOf("short") },
        DamagedDocument { "unterminated", unterminatedName() },
        DamagedDocument { "undecodable", foreignBlob("not base64 at all!") },
        DamagedDocument { "nameOnly", foreignBlob("") }),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(IOSPluginCloudTest, ADocumentAboveTheSizeLimitFailsToOpenAndSwitchesAutomaticSyncOff)
{
    writeDocument(bytesOf("x"));
    // The file is grown to one byte above the limit on disk, so the test never holds contents of
    // that size in memory.
    std::filesystem::resize_file(documentPath(), CloudDocument::MAX_DOCUMENT_SIZE + 1);
    IOSPluginCloud& cloud = makeCloud();
    cloud.setAutoUpload(true);
    cloud.setAutoDownload(true);
    cloud.init();
    settle();
    // Both switches were turned on before init(), so the failed open is what turned them off.
    EXPECT_FALSE(cloud.isAutoDownload());
    EXPECT_FALSE(cloud.isAutoUpload());
    EXPECT_FALSE(cloud.documentChecked);
    EXPECT_EQ(DataManager::getString("k", testSection), "local");
}

// One row names the platform call that misbehaves, how it does so, and the state and event counts
// expected at the end.
struct FailedReply {
    const char* what;
    HostCloudContainer::Operation operation;
    HostCloudContainer::Reply reply;
    bool available;
    int uploadsSucceeded;
    int uploadsFailed;
};

class IOSPluginCloudReplyTest : public IOSPluginCloudTest, public ::testing::WithParamInterface<FailedReply> { };

TEST_P(IOSPluginCloudReplyTest, EachReplyOfThePlatformMayFailOrComeLate)
{
    const FailedReply& row = GetParam();
    HostCloudContainer::instance().setReply(row.operation, row.reply);
    IOSPluginCloud& cloud = makeCloud();
    cloud.init();
    // More rounds than usual, because a late reply pushes the steps after it back. The busy flag
    // must be clear in the end even when the reply was a failure.
    settle(20);
    EXPECT_EQ(cloud.isAvailable(), row.available);
    EXPECT_EQ(countOf(CloudEvent::uploadSucceeded), row.uploadsSucceeded);
    EXPECT_EQ(countOf(CloudEvent::uploadFailed), row.uploadsFailed);
    EXPECT_FALSE(cloud.busy);
}

using Op = HostCloudContainer::Operation;
using Re = HostCloudContainer::Reply;
// A failed query still leads to one upload, as a missing document does, whereas failed
// availability stops everything before an upload is tried. A failed save leaves the service
// available and counts as one failed upload.
INSTANTIATE_TEST_SUITE_P(Replies, IOSPluginCloudReplyTest,
    ::testing::Values(FailedReply { "availabilityFails", Op::availability, Re::fail, false, 0, 0 },
        FailedReply { "availabilityLate", Op::availability, Re::nextTick, true, 1, 0 },
        FailedReply { "queryFails", Op::query, Re::fail, true, 1, 0 },
        FailedReply { "queryLate", Op::query, Re::nextTick, true, 1, 0 },
        FailedReply { "saveFails", Op::save, Re::fail, true, 0, 1 },
        FailedReply { "saveLate", Op::save, Re::nextTick, true, 1, 0 }),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(IOSPluginCloudTest, AFailedOpenOfAnExistingDocumentLeavesItUnchecked)
{
    writeOtherDevicesDocument(cloudBlob);
    HostCloudContainer::instance().setReply(Op::open, Re::fail);
    IOSPluginCloud& cloud = makeCloud();
    cloud.init();
    settle();
    EXPECT_FALSE(cloud.documentChecked);
    EXPECT_EQ(cloud.currentDocument(), nullptr);
    // The upload is refused while the existing document is unread; otherwise the local blob would
    // replace another device's data that nobody has looked at.
    EXPECT_FALSE(cloud.requestUpload());
}

TEST_F(IOSPluginCloudTest, ADocumentInConflictLosesItsOtherVersionsAndOpens)
{
    writeOtherDevicesDocument(cloudBlob);
    HostCloudContainer::instance().setDocumentState(documentPath(), HostCloudContainer::STATE_IN_CONFLICT, 100);
    IOSPluginCloud& cloud = makeCloud();
    cloud.init();
    settle();
    EXPECT_TRUE(logged("state changed to 'In Conflict'"));
    EXPECT_TRUE(cloud.documentChecked);
    // The name comes out of the document itself, which shows that it was opened and read after the
    // conflict was settled.
    EXPECT_EQ(cloud.getCloudDeviceName(), otherDevice);
}

TEST_F(IOSPluginCloudTest, AnUnavailableDocumentIsWaitedForAcrossTicksUntilTheBound)
{
    writeOtherDevicesDocument(cloudBlob);
    HostCloudContainer::instance().setDocumentState(
        documentPath(), HostCloudContainer::STATE_EDITING_DISABLED, 1000000);
    IOSPluginCloud& cloud = makeCloud();
    double now = 0.0;
    // The wait is measured with this clock, which stays at 0, so the first settle() cannot reach
    // the bound however many rounds it runs.
    cloud.setClock([&now] { return now; });
    cloud.init();
    settle();
    EXPECT_TRUE(cloud.busy) << "still waiting";
    EXPECT_FALSE(logged("Timed out"));
    // Exactly the bound is enough to end the wait.
    now = IOSPluginCloud::AVAILABILITY_WAIT_SECONDS;
    settle(2);
    EXPECT_TRUE(logged("Timed out waiting for document to become available"));
    EXPECT_FALSE(cloud.busy);
    EXPECT_FALSE(cloud.documentChecked);
}

TEST_F(IOSPluginCloudTest, TheCurrentLayoutWinsOverTheEarlierOneWhichIsReplacedAtTheNextSave)
{
    for (const bool both : { true, false }) {
        SCOPED_TRACE(both);
        std::filesystem::remove_all(HostCloudContainer::instance().documentsFolder());
        // The earlier layout is the bare blob with no device name in front.
        writeDocument(bytesOf(cloudBlob), CloudDocument::earlierName);
        if (both)
            writeOtherDevicesDocument(cloudBlob);
        IOSPluginCloud& cloud = makeCloud();
        cloud.init();
        settle();
        ASSERT_NE(cloud.currentDocument(), nullptr);
        // With both files present the current one is opened. With the earlier one alone, that is
        // opened first, and the upload below moves the plug-in to the current path.
        EXPECT_EQ(CloudDocument::isCurrentLayout(cloud.currentDocument()->path()), both);
        EXPECT_TRUE(cloud.requestUpload());
        settle();
        EXPECT_TRUE(std::filesystem::exists(documentPath()));
        EXPECT_TRUE(CloudDocument::isCurrentLayout(cloud.currentDocument()->path()));
        ICloud::resetInstance();
    }
}

TEST_F(IOSPluginCloudTest, TheTimedUploadFiresOnlyWithAnIntervalOfAtLeastOneSecond)
{
    for (const int interval : { 0, 1 }) {
        SCOPED_TRACE(interval);
        heardEvents().clear();
        IOSPluginCloud& cloud = makeCloud();
        cloud.init();
        settle();
        // The first look has already uploaded once, so the timed upload is recognised by a count
        // above this one.
        const int first = countOf(CloudEvent::uploadSucceeded);
        cloud.uploadInterval = interval;
        cloud.setAutoUpload(true);
        // Two seconds' worth of frames and two spare rounds: at 60 frames a second that is 122,
        // enough for an interval of one second to fall due.
        settle(static_cast<int>(frameRate()) * 2 + 2);
        EXPECT_EQ(countOf(CloudEvent::uploadSucceeded) > first, interval >= 1);
        ICloud::resetInstance();
    }
}

TEST_F(IOSPluginCloudTest, WithoutAContainerATimedUploadThatFallsDueIsReportedMissed)
{
    HostCloudContainer::instance().setContainerAvailable(false);
    IOSPluginCloud& cloud = makeCloud();
    cloud.uploadInterval = 1;
    cloud.setAutoUpload(true);
    cloud.init();
    // Slightly more than one second of frames, so that the one-second interval falls due once and
    // is reported as missed once.
    settle(static_cast<int>(frameRate()) + 2);
    EXPECT_FALSE(cloud.isAvailable());
    EXPECT_TRUE(logged("iCloud is not available"));
    EXPECT_EQ(countOf(CloudEvent::timedUploadMissed), 1);
}

TEST_F(IOSPluginCloudTest, SyncedFilesTravelThroughTheStoreHooksAndAreErasedFromTheContainer)
{
    IOSPluginCloud& cloud = makeCloud();
    cloud.init();
    settle();
    ASSERT_TRUE(DataManager::writeFileString("extra.txt", "extra", true, true));
    EXPECT_EQ(cloud.syncedFileNames(), (std::vector<std::string> { "extra.txt" }));
    // The file reaches the container with the upload, not when it is written to the store.
    ASSERT_TRUE(cloud.requestUpload());
    settle();
    EXPECT_EQ(readFileToBuffer(documentPath("extra.txt"), 2).text(), "extra");
    // Erasing takes effect in the container at once; no settle() is needed before the next check.
    EXPECT_TRUE(DataManager::eraseFile("extra.txt", true));
    EXPECT_FALSE(std::filesystem::exists(documentPath("extra.txt")));
    EXPECT_TRUE(cloud.syncedFileNames().empty());
    ICloud::resetInstance();
    // A hook left behind would call into the plug-in that was just destroyed.
    EXPECT_TRUE(DataManager::writeFileString("later.txt", "x", true, true)) << "no hook outlives the plug-in";
}

TEST_F(IOSPluginCloudTest, OnlyAServerChangeOfTheKeyValueStoreIsLogged)
{
    IOSPluginCloud& cloud = makeCloud();
    cloud.init();
    settle();
    ASSERT_TRUE(cloud.kvInitialized);
    // Both changes are posted before the plug-in gets to handle either, and they differ in the
    // reason given, so the reason alone decides which is logged.
    HostCloudContainer::instance().postKeyValueChange(1, { "quota" });
    HostCloudContainer::instance().postKeyValueChange(HostCloudContainer::KEY_VALUE_SERVER_CHANGE, { "level" });
    settle(2);
    EXPECT_FALSE(logged("Value for 'quota' updated"));
    EXPECT_TRUE(logged("Value for 'level' updated"));
}

TEST_F(IOSPluginCloudTest, TheHelpTextAndTheServiceNameAnswerAsTheOptionsScreenAsks)
{
    IOSPluginCloud& cloud = makeCloud();
    EXPECT_FALSE(cloud.getHelpText(0).empty());
    // An empty text at index 1 tells the caller that there is just one help text.
    EXPECT_TRUE(cloud.getHelpText(1).empty());
    EXPECT_EQ(cloud.getServiceName(), "iCloud");
    EXPECT_EQ(cloud.getCloudDateText(), "") << "no document yet";
}

// A top layer that keeps its named alerts' texts and which of them are open.
struct AlertLayer : TopLayer {
    void setAlertText(const std::string& alertName, const std::string& text) override { texts[alertName] = text; }
    void closeAlert(const std::string& alertName) override { open.erase(alertName); }
    bool isAlertOpen(const std::string& alertName) override { return open.count(alertName) != 0; }
    // The alert is noted as open but no window is made, so callers get a null pointer.
    HostedWindow* showNamedAlert(const std::string& alertName, int level) override
    {
        (void)level;
        open.insert(alertName);
        return nullptr;
    }
    HostedWindow* showAlert(const std::string& text, int level) override
    {
        (void)level;
        plain.push_back(text);
        return nullptr;
    }
    // The listener is dropped, so nothing here can press the button; the tests call accept()
    // instead.
    HostedWindow* showNamedAlertWithListener(const std::string& alertName, const Functor& listener, int level) override
    {
        (void)listener;
        (void)level;
        open.insert(alertName);
        return nullptr;
    }
    std::map<std::string, std::string> texts;
    std::set<std::string> open;
    std::vector<std::string> plain;
};

class IOSPluginCloudAlertTest : public IOSPluginCloudTest {
protected:
    void SetUp() override
    {
        // The base set-up resets the texts, so the hook and the layers are put in place after it.
        IOSPluginCloudTest::SetUp();
        CorvaneApplication::setTopLayerForTests(&layer);
        shownLayer() = &layer;
        Text::hooks().topLayer = [] { return static_cast<Layer2D*>(shownLayer()); };
        registerGameThread();
    }
    void TearDown() override
    {
        // The layer is a member of the fixture, so the pointers to it are cleared before it is
        // destroyed.
        CorvaneApplication::setTopLayerForTests(nullptr);
        shownLayer() = nullptr;
        IOSPluginCloudTest::TearDown();
    }
    // Where the texts' alerts go (the text table's hook takes a plain function).
    static AlertLayer*& shownLayer()
    {
        static AlertLayer* shown = nullptr;
        return shown;
    }
    AlertLayer layer;
};

TEST_F(IOSPluginCloudAlertTest, ThePromptNamesTheOtherDeviceWithPlainQuotesAndWithoutQuestionMarks)
{
    writeOtherDevicesDocument(cloudBlob);
    IOSPluginCloud& cloud = makeCloud();
    cloud.setAutoDownload(true);
    cloud.init();
    settle();
    ASSERT_TRUE(layer.open.count(IOSPluginCloud::promptAlertName));
    const std::string& message = layer.texts[IOSPluginCloud::promptAlertName];
    // The name stands between \"device:\" with its line break, which is 8 characters long, and \"
    // - \". With start at 20 and end at 41 the name begins at 28 and has 41 - 20 - 8 = 13
    // characters.
    const std::size_t start = message.find("device:\n");
    ASSERT_NE(start, std::string::npos) << message;
    const std::size_t end = message.find(" - ", start);
    ASSERT_NE(end, std::string::npos) << message;
    EXPECT_EQ(message.substr(start + 8, end - start - 8), "Other \"Phone\"") << message;
}

TEST_F(IOSPluginCloudAlertTest, ARefusedCloudBlobIsAFailedDownloadThatClosesTheProgressAlert)
{
    writeOtherDevicesDocument("not base64 at all!");
    IOSPluginCloud& cloud = makeCloud();
    cloud.setAutoDownload(true);
    cloud.setAutoUpload(true);
    cloud.init();
    settle();
    accept();
    // Checked before settle(), because the progress alert opens within the accept call itself,
    // ahead of the download's result.
    EXPECT_TRUE(layer.open.count(IOSPluginCloud::downloadingAlertName)) << "the progress alert shows";
    settle();
    EXPECT_FALSE(layer.open.count(IOSPluginCloud::downloadingAlertName));
    // The player sees one plain error, and automatic sync is switched off in both directions.
    EXPECT_EQ(layer.plain, (std::vector<std::string> { "Error!" }));
    EXPECT_EQ(countOf(CloudEvent::downloadFailed), 1);
    EXPECT_EQ(countOf(CloudEvent::downloadFinished), 0);
    EXPECT_FALSE(cloud.isAutoDownload());
    EXPECT_FALSE(cloud.isAutoUpload());
}

TEST_F(IOSPluginCloudAlertTest, AnAcceptedDocumentWithoutDataClosesTheProgressAlertAndKeepsTheLocalData)
{
    // A document with a name and an empty blob. Unlike the undecodable one above it brings up no
    // error alert, but the progress alert must still close.
    writeOtherDevicesDocument("");
    IOSPluginCloud& cloud = makeCloud();
    cloud.setAutoDownload(true);
    cloud.init();
    settle();
    accept();
    settle();
    EXPECT_FALSE(layer.open.count(IOSPluginCloud::downloadingAlertName));
    EXPECT_TRUE(layer.plain.empty());
    EXPECT_EQ(DataManager::getString("k", testSection), "local");
}

} // namespace
