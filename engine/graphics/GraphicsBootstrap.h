// The process-wide graphics state: back-end choice, graphics lock, capability flags, the
// graphics-context events, creation and destruction of the graphics singletons, the render
// queue registry and the boot-up graphics preferences.
#pragma once

// Design notes (graphics layer, engine/graphics and its back-ends)
// - One back-end runs per process: OpenGL ES 2 or 3 (GRAPHICS_API_GLES, GRAPHICS_VERSION_GLES2
//   or GRAPHICS_VERSION_GLES3) or Metal (GRAPHICS_API_METAL, GRAPHICS_VERSION_METAL). The
//   platform layer picks it (`setGraphicsApi`) before the view calls `createGraphics`.
//   Versions compare as integers: below GRAPHICS_VERSION_GLES3 is OpenGL ES 2.
// - Every GPU object is made through the one `GraphicsFactory` of the back-end; callers hold
//   base pointers (`CvBuffer`, `CvTexture`, ...) and never name a back-end class.
// - `createGraphics` sends graphics-context event 4 (the back-end's factory listener makes
//   the factory), 5 (the driver listener makes the driver) and, once the driver has probed
//   the device and made the screen framebuffers and the graphics front object exists, 6
//   (graphics ready). `destroyGraphics` takes them down driver first, factory last.
// - The graphics lock is recursive. Its outermost acquisition on a thread calls the
//   context hook's make-current function and its last release the release function, so
//   the GL context is current on whichever thread holds the lock (`setGraphicsContextHooks`;
//   the platform layer, or a test, supplies the functions).
// - GPU state is cached: the driver and the GPU objects keep a copy of every piece of state
//   they set and skip the API call when the new value equals it.
// - GPU objects are never deleted mid-frame: holders hand them to the graphics front
//   object's release lists (`IGraphics::releaseTexture` and its siblings), which
//   `IGraphics::flushReleases` empties on the render thread.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CvGraphicsDriver;
class GraphicsFactory;
class IGraphics;
class RenderQueue;

// Graphics-context event types (sent through `getGraphicsEventDispatcher`).
enum GraphicsContextEvent : int {
    GRAPHICS_EVENT_SCREENSHOT = 3,
    GRAPHICS_EVENT_CREATE_FACTORY = 4,
    GRAPHICS_EVENT_CREATE_DRIVER = 5,
    GRAPHICS_EVENT_READY = 6,
};

// Back-end kinds. GRAPHICS_API_UNOFFERED is a kind a boot-up list may name that this
// platform does not offer; the platform layer skips it.
constexpr std::int32_t GRAPHICS_API_NONE = 0;
constexpr std::int32_t GRAPHICS_API_METAL = 1;
constexpr std::int32_t GRAPHICS_API_GLES = 2;
constexpr std::int32_t GRAPHICS_API_UNOFFERED = 4;

// Back-end versions: OpenGL ES 2 and 3, Metal. Below GRAPHICS_VERSION_GLES3 is OpenGL ES 2.
constexpr std::int32_t GRAPHICS_VERSION_GLES2 = 20;
constexpr std::int32_t GRAPHICS_VERSION_GLES3 = 30;
constexpr std::int32_t GRAPHICS_VERSION_METAL = 10;

// Device capability flags, written by the back-end's capability probe.
struct GraphicsCapabilities {
    bool capStencilBuffer = false;
    bool capDepthTexture = false;
    bool capManyTextureUnits = false;
    bool capShaderTextureLod = false;
    bool capTextureRg = false;
    bool capPackedDepthStencil = false;
    bool capFramebufferFetch = false;
    bool capDiscardFramebuffer = false;
    bool capDepthNonlinear = false;
};

// True for GRAPHICS_API_METAL and GRAPHICS_API_GLES only.
bool isGraphicsApiSupported(std::int32_t kind);
// Stores the back-end kind and version chosen by the platform layer.
void setGraphicsApi(std::int32_t kind, std::int32_t version);
std::int32_t getGraphicsApiKind();
std::int32_t getGraphicsApiVersion();

// The capability flags (read and written by the back-ends on the graphics thread).
GraphicsCapabilities& graphicsCapabilities();

// The graphics singletons; null before `createGraphics` and after `destroyGraphics`.
GraphicsFactory* getGraphicsFactory();
CvGraphicsDriver* getGraphicsDriver();
IGraphics* getGraphics();
// Used by the back-ends' event-4 and event-5 listeners to install their objects.
void setGraphicsFactory(std::unique_ptr<GraphicsFactory> factory);
void setGraphicsDriver(std::unique_ptr<CvGraphicsDriver> driver);

// The process-wide dispatcher of graphics-context events (made on first use). Event 3
// (screenshot) carries a DataEvent; 4, 5 and 6 carry no data.
class EventDispatcher;
EventDispatcher& getGraphicsEventDispatcher();

// Plain-function listeners of the same events, for code without an object to bind. A
// listener receives the event type.
using GraphicsEventListener = std::function<void(int type)>;
// Adds a listener; returns an id for `removeGraphicsEventListener`.
int addGraphicsEventListener(int type, GraphicsEventListener listener);
void removeGraphicsEventListener(int id);
// Calls the type's plain-function listeners in registration order, then the dispatcher's,
// on the calling thread.
void dispatchGraphicsEvent(int type);

// Creates the factory, the driver (probed, with `count` screen framebuffers of the given
// colour and depth format codes) and the graphics front object, then sends event 6. Does
// nothing when the graphics front object exists; stops the program when no back-end is set.
void createGraphics(int screenFramebufferCount, int colorFormat, int depthFormat);
// How many times `createGraphics` has made the graphics (0 before the first time). Objects
// that outlive `destroyGraphics` compare it to tell a new factory from the one that made them.
std::uint32_t getGraphicsGeneration();
// Releases the device resources, drops the GPU objects of every framebuffer and texture that
// is still alive (while the context is current) and destroys driver, front object and factory
// in that order.
void destroyGraphics();

// The recursive graphics lock. Nested use on one thread is allowed.
void lockGraphics();
void unlockGraphics();
// Scoped hold of the graphics lock.
class GraphicsLock {
public:
    GraphicsLock() { lockGraphics(); }
    ~GraphicsLock() { unlockGraphics(); }
    GraphicsLock(const GraphicsLock&) = delete;
    GraphicsLock& operator=(const GraphicsLock&) = delete;
};

// The functions that make the graphics context current on the calling thread and release
// it. The graphics lock calls them at its outermost acquisition and its last release.
struct GraphicsContextHooks {
    std::function<void()> makeCurrent;
    std::function<void()> release;
};
void setGraphicsContextHooks(GraphicsContextHooks hooks);
// Asks the platform layer to make the GL context current on the calling thread.
void makeGlContextCurrent();

// What the graphics back-ends ask of the platform plug-in. The defaults answer as a
// platform that supplies no display storage and paces nothing.
struct GraphicsPlatformHooks {
    std::function<bool()> providesDisplayTexture; // default false
    std::function<void(class CvTexture*)> prepareDisplayStorage; // default nothing
    std::function<bool(class CvTexture*)> allocateDisplayStorage; // default false
    std::function<void(class CvTexture*)> releaseDisplayStorage; // default nothing
    std::function<void()> onSlowClear; // the clear took too long
    // Display pacing of a screen framebuffer's activation: waits for the display's frame
    // signal when the platform paces this thread (called with the graphics lock released).
    std::function<void()> waitForDisplay;
    std::function<bool()> isQuitting; // default false
    // Lowers the device tier to 1: the device has no usable texture compression (ETC1
    // aside), no stencil buffer or no depth textures.
    std::function<void()> lowerDeviceTier;
};
void setGraphicsPlatformHooks(GraphicsPlatformHooks hooks);
const GraphicsPlatformHooks& graphicsPlatformHooks();

// Render-queue registry by layer tag (0..254).
void registerRenderQueue(int layerTag, RenderQueue* queue);
RenderQueue* findRenderQueue(std::uint32_t flags);
void clearRenderQueueList(int layerTag);
void clearAllRenderQueues();

// The boot-up graphics preferences ("bootup_graphics_prefs.dat" in the documents folder).
using GraphicsPrefs = std::map<std::string, std::string>;
// Loads the file once (a missing file reads as empty) and returns the map.
const GraphicsPrefs& loadGraphicsPrefs();
// Replaces the map and rewrites the file (a write failure is not reported).
void saveGraphicsPrefs(const GraphicsPrefs& prefs);
// The file's text form: "key|value\n" per entry in key order, nothing more.
std::string formatGraphicsPrefs(const GraphicsPrefs& prefs);
// Parses the text form; malformed lines are ignored, and so is everything from a NUL byte on
// (files written by earlier versions end in one).
GraphicsPrefs parseGraphicsPrefs(std::string_view text);

// Test support: forgets the back-end choice, the capability flags, the render-queue lists,
// the loaded preferences and the hooks (event listeners stay registered).
void resetGraphicsBootstrapForTests();
