/*
 * Exercises the process-wide graphics state: the chosen API, the preferences file, the render
 * queues listed per layer tag, the nested context lock and the event listeners. Preferences go
 * from text to a key-ordered map and back, while queues are registered under a tag and later found
 * or cleared through it. Since all of this outlives a single test, the fixture resets it before
 * and after each one, and afterwards also the file system state that holds the documents path.
 */
#include "engine/graphics/GraphicsBootstrap.h"

#include "engine/graphics/RenderQueue.h"
#include "engine/resources/FileSystem.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace {

class GraphicsBootstrap : public testing::Test {
protected:
    void SetUp() override { resetGraphicsBootstrapForTests(); }
    void TearDown() override
    {
        resetGraphicsBootstrapForTests();
        resetFileSystemForTests();
    }
};

TEST_F(GraphicsBootstrap, SupportsMetalAndOpenGlEsOnly)
{
    EXPECT_FALSE(isGraphicsApiSupported(GRAPHICS_API_NONE));
    EXPECT_TRUE(isGraphicsApiSupported(GRAPHICS_API_METAL));
    EXPECT_TRUE(isGraphicsApiSupported(GRAPHICS_API_GLES));
    EXPECT_FALSE(isGraphicsApiSupported(GRAPHICS_API_UNOFFERED));
    setGraphicsApi(GRAPHICS_API_GLES, GRAPHICS_VERSION_GLES2);
    EXPECT_EQ(getGraphicsApiKind(), GRAPHICS_API_GLES);
    EXPECT_EQ(getGraphicsApiVersion(), GRAPHICS_VERSION_GLES2);
}

TEST_F(GraphicsBootstrap, ParsesOnlyWellFormedPreferenceLines)
{
    const std::string line70(70, 'x');
    // Only fps and shadows survive. The line with two separators, the blank ones and the one with
    // a 70-character key are dropped, and a carriage return is stripped even without a newline
    // after it.
    const std::string text = "fps|60\r\na|b|c\n\n   \t\n" + line70 + "|1\nshadows|2\r";
    const GraphicsPrefs prefs = parseGraphicsPrefs(text);
    EXPECT_EQ(prefs, (GraphicsPrefs { { "fps", "60" }, { "shadows", "2" } }));
    // For a repeated key the last line wins.
    EXPECT_EQ(parseGraphicsPrefs("k|1\nk|2\n"), (GraphicsPrefs { { "k", "2" } }));
    EXPECT_TRUE(parseGraphicsPrefs("").empty());
    // The explicit length keeps the leading NUL in the view; built from the literal alone, it
    // would be empty and prove nothing.
    EXPECT_TRUE(parseGraphicsPrefs(std::string_view("\0fps|60", 7)).empty());
    // A file written by an earlier version ends in a NUL byte.
    EXPECT_EQ(parseGraphicsPrefs(std::string_view("fps|60\nssao|1\n\0", 15)),
        (GraphicsPrefs { { "fps", "60" }, { "ssao", "1" } }));
}

TEST_F(GraphicsBootstrap, WritesOnlyThePreferenceLinesInKeyOrder)
{
    EXPECT_EQ(formatGraphicsPrefs({ { "b", "2" }, { "a", "1" } }), "a|1\nb|2\n");
    EXPECT_EQ(formatGraphicsPrefs({}), "");
}

TEST_F(GraphicsBootstrap, SavesAndLoadsThePreferencesFile)
{
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("km-gfx-prefs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    setDocumentsPath(folder.string());
    EXPECT_TRUE(loadGraphicsPrefs().empty()) << "a missing file reads as empty";
    saveGraphicsPrefs({ { "resolution", "1" }, { "fps", "30" } });
    std::ifstream in(folder / "bootup_graphics_prefs.dat", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "fps|30\nresolution|1\n");
    // Resetting between saving and loading means the values have to come back from the file.
    resetGraphicsBootstrapForTests();
    EXPECT_EQ(loadGraphicsPrefs(), (GraphicsPrefs { { "fps", "30" }, { "resolution", "1" } }));
    std::filesystem::remove_all(folder);
}

TEST_F(GraphicsBootstrap, FindsRenderQueuesByLayerTagAndClassFlags)
{
    RenderQueue opaque("l3dOpaque", 0);
    RenderQueue top("l3dTop", 64);
    RenderQueue skybox("l3dSkyboxAlpha", 40);
    RenderQueue fallback("l3dOpaque", 0x8000);
    for (RenderQueue* queue : { &opaque, &top, &skybox, &fallback })
        registerRenderQueue(3, queue);
    // The tag sits in the upper 16 bits of a lookup value and the class flags in the lower 16.
    const std::uint32_t tag = 3u << 16;
    EXPECT_EQ(findRenderQueue(tag), &opaque);
    EXPECT_EQ(findRenderQueue(tag | 64 | 1), &top);
    EXPECT_EQ(findRenderQueue(tag | 40), &skybox);
    // Flag 8 shares a bit with the skybox queue's 40 (32 + 8), but that is not enough to match it,
    // so the last queue in the list is returned.
    EXPECT_EQ(findRenderQueue(tag | 8), &fallback) << "no queue from the second on accepts: the last";
    EXPECT_EQ(findRenderQueue(64), nullptr) << "tag 0 has no queue";
    EXPECT_EQ(findRenderQueue((4u << 16) | 64), nullptr) << "an unregistered tag has no queue";
    clearRenderQueueList(3);
    EXPECT_EQ(findRenderQueue(tag), nullptr);
}

// Records its id in a shared log when cleared, which makes the order of clearing visible. The log
// is held by reference and must outlive the queue.
class CountingQueue : public RenderQueue {
public:
    CountingQueue(std::vector<int>& log, int id)
        : RenderQueue("q", 0)
        , log_(log)
        , id_(id)
    {
    }
    void clear() override { log_.push_back(id_); }

private:
    std::vector<int>& log_;
    int id_;
};

TEST_F(GraphicsBootstrap, ClearsAllQueuesInTagAndListOrder)
{
    std::vector<int> log;
    CountingQueue a(log, 1);
    CountingQueue b(log, 2);
    CountingQueue c(log, 3);
    // Tag 9 is registered first but cleared last: tags go in ascending order, and queues within a
    // tag in the order they were registered.
    registerRenderQueue(9, &c);
    registerRenderQueue(2, &a);
    registerRenderQueue(2, &b);
    clearAllRenderQueues();
    EXPECT_EQ(log, (std::vector<int> { 1, 2, 3 }));
}

TEST_F(GraphicsBootstrap, MakesTheContextCurrentAtTheOutermostLockOnly)
{
    int made = 0;
    int released = 0;
    setGraphicsContextHooks({ [&made] { ++made; }, [&released] { ++released; } });
    lockGraphics();
    lockGraphics();
    unlockGraphics();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(released, 0);
    unlockGraphics();
    EXPECT_EQ(released, 1);
    // A lock taken on another thread makes the context current there and releases it again. The
    // join can only return because this thread has already given up both of its own locks.
    std::thread other([] { GraphicsLock lock; });
    other.join();
    EXPECT_EQ(made, 2);
    EXPECT_EQ(released, 2);
}

TEST_F(GraphicsBootstrap, DispatchesGraphicsEventsToTheirListenersInOrder)
{
    std::vector<int> log;
    const int first = addGraphicsEventListener(6, [&log](int) { log.push_back(1); });
    const int second = addGraphicsEventListener(6, [&log](int) { log.push_back(2); });
    const int other = addGraphicsEventListener(5, [&log](int) { log.push_back(5); });
    dispatchGraphicsEvent(6);
    removeGraphicsEventListener(first);
    dispatchGraphicsEvent(6);
    // The first dispatch logs 1 and 2, the second only 2 after the removal. The listener for event
    // 5 stays silent throughout.
    EXPECT_EQ(log, (std::vector<int> { 1, 2, 2 }));
    // The listeners capture the local log by reference, so they are removed before it goes out of
    // scope.
    removeGraphicsEventListener(second);
    removeGraphicsEventListener(other);
}

} // namespace
