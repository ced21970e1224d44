/*
 * Keeps the process's graphics singletons, listeners, hooks, queue lists and preferences in one
 * static state object and brings the back-end up and down in a fixed order. createGraphics makes
 * no factory or driver itself: it sends events, and listeners must install both through the
 * setters before the dispatch returns. Creation and teardown do their GPU work under the graphics
 * lock, whose hooks make the context current. The queue lists hold plain pointers that they do not
 * own.
 */
#include "engine/graphics/GraphicsBootstrap.h"

#include "engine/core/Assert.h"
#include "engine/core/EngineGlobals.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "engine/core/Mutex.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/SharedQuad.h"
#include "engine/resources/FileSystem.h"

#include <array>
#include <utility>

namespace {

constexpr const char* prefsFileName = "bootup_graphics_prefs.dat";
constexpr int layerTagCount = 255;

struct ListenerEntry {
    int id;
    int type;
    GraphicsEventListener listener;
};

struct BootstrapState {
    std::int32_t apiKind = GRAPHICS_API_NONE;
    std::int32_t apiVersion = 0;
    GraphicsCapabilities capabilities;
    std::unique_ptr<GraphicsFactory> factory;
    std::unique_ptr<CvGraphicsDriver> driver;
    std::unique_ptr<IGraphics> graphics;
    std::vector<ListenerEntry> listeners;
    int nextListenerId = 1;
    std::array<std::vector<RenderQueue*>, layerTagCount> renderQueueLists;
    GraphicsPrefs graphicsPrefs;
    GraphicsContextHooks contextHooks;
    GraphicsPlatformHooks platformHooks;
    std::uint32_t generation = 0;
};

BootstrapState& state()
{
    static BootstrapState instance;
    return instance;
}

Mutex& graphicsMutex()
{
    static Mutex mutex;
    return mutex;
}

// Depth of the calling thread's holds of the graphics lock: the context is made current at
// the outermost acquisition and released at the last release.
thread_local int graphicsLockDepth = 0;

// Framebuffers and textures may outlive the graphics (texture resources live in their
// registry until GlobalEvent::texturesReleased). Their GPU objects belong to the context that is going away:
// they are dropped now, while it is current, so that no stale name is deleted later in
// another context. The objects stay configured: render targets rebuild their storage on their
// next use, and the owners of sampled textures upload them again (texture resources do so on
// the next graphics-ready event).
void releaseSurvivingGpuObjects()
{
    // Pointers are gathered before anything is released, so the registry walk does not depend on
    // what a release does to the registry.
    std::vector<CvFramebuffer*> framebuffers;
    for (std::size_t slot = 0; slot < framebufferRegistry().size(); ++slot) {
        if (CvFramebuffer* framebuffer = framebufferRegistry().at(slot))
            framebuffers.push_back(framebuffer);
    }
    for (CvFramebuffer* framebuffer : framebuffers)
        framebuffer->releaseGpuObjects();
    std::vector<CvTexture*> textures;
    for (std::size_t slot = 0; slot < textureRegistry().size(); ++slot) {
        if (CvTexture* texture = textureRegistry().at(slot))
            textures.push_back(texture);
    }
    for (CvTexture* texture : textures)
        texture->releaseGpuTexture();
}

} // namespace

bool isGraphicsApiSupported(std::int32_t kind)
{
    return kind == GRAPHICS_API_METAL || kind == GRAPHICS_API_GLES;
}

void setGraphicsApi(std::int32_t kind, std::int32_t version)
{
    state().apiKind = kind;
    state().apiVersion = version;
}

std::int32_t getGraphicsApiKind()
{
    return state().apiKind;
}

std::int32_t getGraphicsApiVersion()
{
    return state().apiVersion;
}

GraphicsCapabilities& graphicsCapabilities()
{
    return state().capabilities;
}

GraphicsFactory* getGraphicsFactory()
{
    return state().factory.get();
}

CvGraphicsDriver* getGraphicsDriver()
{
    return state().driver.get();
}

IGraphics* getGraphics()
{
    return state().graphics.get();
}

void setGraphicsFactory(std::unique_ptr<GraphicsFactory> factory)
{
    state().factory = std::move(factory);
}

void setGraphicsDriver(std::unique_ptr<CvGraphicsDriver> driver)
{
    state().driver = std::move(driver);
}

int addGraphicsEventListener(int type, GraphicsEventListener listener)
{
    // Ids start at 1 and count upwards, so removing with an old id does not hit a later listener.
    const int id = state().nextListenerId++;
    state().listeners.push_back({ id, type, std::move(listener) });
    return id;
}

void removeGraphicsEventListener(int id)
{
    auto& listeners = state().listeners;
    for (auto it = listeners.begin(); it != listeners.end(); ++it) {
        if (it->id == id) {
            listeners.erase(it);
            return;
        }
    }
}

EventDispatcher& getGraphicsEventDispatcher()
{
    // Never deleted, so the reference stays valid for code that runs during static destruction.
    static EventDispatcher* dispatcher = new EventDispatcher();
    return *dispatcher;
}

void dispatchGraphicsEvent(int type)
{
    // A copy, so that a listener may add or remove listeners.
    const std::vector<ListenerEntry> listeners = state().listeners;
    // Because of the copy, a listener removed during this round is still called in it, and one
    // added waits for the next dispatch of its type. An empty function is skipped, as calling it
    // would throw.
    for (const ListenerEntry& entry : listeners) {
        if (entry.type == type && entry.listener)
            entry.listener(type);
    }
    getGraphicsEventDispatcher().dispatch(type);
}

void createGraphics(int screenFramebufferCount, int colorFormat, int depthFormat)
{
    BootstrapState& s = state();
    if (s.graphics != nullptr)
        return;
    if (s.apiKind == GRAPHICS_API_NONE)
        KM_ASSERT(false, "GraphicsBootstrap::createGraphics - no graphics back-end was chosen");

    GraphicsLock lock;
    // Raised before the events so that objects made by their listeners already see the new number.
    ++s.generation;
    // The back-ends' start-up objects register the listeners of events 4 and 5.
    if (Initializer::hasPending())
        Initializer::runPending();
    dispatchGraphicsEvent(GRAPHICS_EVENT_CREATE_FACTORY);
    dispatchGraphicsEvent(GRAPHICS_EVENT_CREATE_DRIVER);
    if (s.factory == nullptr || s.driver == nullptr)
        KM_ASSERT(false, "GraphicsBootstrap::createGraphics - the back-end made no factory or driver");
    s.driver->detectCapabilities();
    s.driver->createScreenFramebuffers(screenFramebufferCount, colorFormat, depthFormat);
    s.graphics = std::make_unique<IGraphics>();
    // The texture resources read the six format queries themselves when they choose files.
    const CvGraphicsDriver& driver = *s.driver;
    const bool compression = driver.supportsS3tc() || driver.supportsAtc() || driver.supportsAstc()
        || driver.supportsPvrtc() || driver.supportsEtc2();
    // One missing feature is enough: a device with ETC2 and depth textures but no stencil buffer
    // still has its tier lowered.
    if ((!compression || !s.capabilities.capStencilBuffer || !s.capabilities.capDepthTexture)
        && s.platformHooks.lowerDeviceTier)
        s.platformHooks.lowerDeviceTier();
    // Sent once getGraphics returns the new object, but before its frame values are reset and
    // setUp has run, so listeners must not rely on either.
    dispatchGraphicsEvent(GRAPHICS_EVENT_READY);
    s.graphics->resetFrameValues();
    s.graphics->setUp();
}

std::uint32_t getGraphicsGeneration()
{
    return state().generation;
}

// The pointers are checked before use, so a partly created state can be torn down too. The lock is
// held to the end of the function, past the destruction of the factory.
void destroyGraphics()
{
    BootstrapState& s = state();
    GraphicsLock lock;
    if (s.driver != nullptr)
        s.driver->releaseDeviceResources();
    // The shared quad lives with the graphics: its buffer goes before the context does.
    releaseSharedQuad();
    if (s.graphics != nullptr) {
        s.graphics->releaseFrameResources();
        s.graphics->flushReleases();
    }
    releaseSurvivingGpuObjects();
    s.driver.reset();
    // The driver's teardown may have queued more objects (the screen framebuffers).
    if (s.graphics != nullptr)
        s.graphics->flushReleases();
    s.graphics.reset();
    s.factory.reset();
}

void lockGraphics()
{
    graphicsMutex().lock();
    // Two nested locks take the depth from 0 to 2 and call makeCurrent once; the matching unlocks
    // bring it back to 0 and call release once.
    if (graphicsLockDepth++ == 0 && state().contextHooks.makeCurrent)
        state().contextHooks.makeCurrent();
}

void unlockGraphics()
{
    KM_ASSERT(graphicsLockDepth > 0, "GraphicsBootstrap::unlockGraphics - unlockGraphics without lockGraphics");
    // The context is let go before the mutex; otherwise the next thread could try to make it
    // current while it is still bound here.
    if (--graphicsLockDepth == 0 && state().contextHooks.release)
        state().contextHooks.release();
    graphicsMutex().unlock();
}

// Swapping hooks while the lock is held would pair the old makeCurrent with the new release.
void setGraphicsContextHooks(GraphicsContextHooks hooks)
{
    state().contextHooks = std::move(hooks);
}

void makeGlContextCurrent()
{
    if (state().contextHooks.makeCurrent)
        state().contextHooks.makeCurrent();
}

void setGraphicsPlatformHooks(GraphicsPlatformHooks hooks)
{
    state().platformHooks = std::move(hooks);
}

const GraphicsPlatformHooks& graphicsPlatformHooks()
{
    return state().platformHooks;
}

// Registration order matters: findRenderQueue gives the first queue to flags without class bits
// and the last one when nothing else fits. A queue must stay alive until its list is cleared with
// clearRenderQueueList.
void registerRenderQueue(int layerTag, RenderQueue* queue)
{
    if (layerTag < 0 || layerTag >= layerTagCount || queue == nullptr)
        return;
    state().renderQueueLists[static_cast<std::size_t>(layerTag)].push_back(queue);
}

RenderQueue* findRenderQueue(std::uint32_t flags)
{
    // Bits 16 to 23 hold the layer tag and the rest are class flags: 0x00050003 splits into tag 5
    // and class flags 3.
    const std::uint32_t tag = (flags >> 16) & 0xFFu;
    if (tag == 0 || tag >= layerTagCount)
        return nullptr;
    const std::vector<RenderQueue*>& list = state().renderQueueLists[tag];
    // A tag that no layer registered has no queue.
    if (list.empty())
        return nullptr;
    const std::uint32_t classFlags = flags & ~0x00FF0000u;
    if (classFlags == 0)
        return list.front();
    // Takes the first queue after the front one whose mask has no bit outside the class flags: for
    // class flags 3, masks 1, 2 and 3 fit and 4 does not. A single registered queue skips the loop
    // and is returned below.
    for (std::size_t i = 1; i < list.size(); ++i) {
        if ((list[i]->flagsMask() & ~classFlags) == 0)
            return list[i];
    }
    return list.back();
}

void clearRenderQueueList(int layerTag)
{
    if (layerTag < 0 || layerTag >= layerTagCount)
        return;
    state().renderQueueLists[static_cast<std::size_t>(layerTag)].clear();
}

// Empties the queues but keeps them registered, whereas clearRenderQueueList forgets the pointers
// and leaves the queues as they are.
void clearAllRenderQueues()
{
    for (const std::vector<RenderQueue*>& list : state().renderQueueLists) {
        for (RenderQueue* queue : list)
            queue->clear();
    }
}

GraphicsPrefs parseGraphicsPrefs(std::string_view text)
{
    GraphicsPrefs prefs;
    std::size_t start = 0;
    // A start equal to the size is let through once: the line is then empty and the loop ends,
    // which covers empty text and a final line break.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Files from earlier versions end in a NUL byte: whatever follows it is not text.
        const std::size_t nul = line.find('\0');
        const bool stop = nul != std::string_view::npos;
        if (stop)
            line = line.substr(0, nul);
        const bool blank = line.find_first_not_of(" \t\r\n") == std::string_view::npos;
        if (!line.empty() && line.size() < 64 && !blank) {
            const std::size_t bar = line.find('|');
            // Exactly one bar is required: a|b|c is dropped, while key| stores an empty value.
            // Nothing is trimmed, and the last of several lines with the same key wins.
            if (bar != std::string_view::npos && line.find('|', bar + 1) == std::string_view::npos)
                prefs[std::string(line.substr(0, bar))] = std::string(line.substr(bar + 1));
        }
        // Must come before text[end] is read: on the last line end equals the size.
        if (stop || end >= text.size())
            break;
        // CR LF ends one line.
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return prefs;
}

// Nothing is escaped. For parseGraphicsPrefs to read an entry back, key and value must hold no
// bar, line break or NUL and have at most 62 characters together.
std::string formatGraphicsPrefs(const GraphicsPrefs& prefs)
{
    std::string text;
    for (const auto& [key, value] : prefs) {
        text += key;
        text += '|';
        text += value;
        text += '\n';
    }
    return text;
}

const GraphicsPrefs& loadGraphicsPrefs()
{
    GraphicsPrefs& prefs = state().graphicsPrefs;
    // An empty map counts as not loaded, so a missing file or one without entries is read again at
    // the next call.
    if (!prefs.empty())
        return prefs;
    const FileBuffer file = readFileToBuffer(prefsFileName, LocationDocuments);
    if (file.hasData())
        prefs = parseGraphicsPrefs(file.text());
    return prefs;
}

void saveGraphicsPrefs(const GraphicsPrefs& prefs)
{
    if (&prefs != &state().graphicsPrefs)
        state().graphicsPrefs = prefs;
    const std::string text = formatGraphicsPrefs(state().graphicsPrefs);
    writeFileBytes(documentsPath() + prefsFileName, text.data(), text.size(), false);
}

// The factory, driver, front object, generation and next listener id also keep their values;
// destroyGraphics is what removes the first three.
void resetGraphicsBootstrapForTests()
{
    BootstrapState& s = state();
    s.apiKind = GRAPHICS_API_NONE;
    s.apiVersion = 0;
    s.capabilities = {};
    for (auto& list : s.renderQueueLists)
        list.clear();
    s.graphicsPrefs.clear();
    s.contextHooks = {};
    s.platformHooks = {};
}
