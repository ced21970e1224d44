// Controls: the controls that move the view, the system buttons, the sandbox buttons, Show Teams
// and the snapshot of the battle for a saved game.
#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/Event.h"
#include "engine/core/FrameRate.h"
#include "engine/core/KeyTable.h"
#include "engine/core/Log.h"
#include "engine/core/SoundCalls.h"
#include "engine/display/Sprite.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/TextureData.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/Device.h"
#include "engine/resources/FileSystem.h"
#include "engine/text/HelpTopics.h"
#include "engine/ui/AnalogStick.h"
#include "engine/ui/BuildableActionToggle.h"
#include "engine/ui/Window.h"
#include "game/data/InputAction.h"
#include "game/data/Player.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/hud/Controls.h"
#include "game/hud/GameMessageWindow.h"
#include "game/hud/PauseWindow.h"
#include "game/hud/SaveGameWindowFactory.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/world/Environment.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"

#include <cmath>
#include <limits>

namespace {

constexpr std::int32_t moveSchemeStick = 1;
// The move stick's finger, -1 while none holds it.
constexpr const char* moveFingerProperty = "moveFinger";
constexpr int pauseWindowLevel = 1;
constexpr float viewLevelStep = 1.0f;
constexpr int noEasing = 0;
constexpr int frameTweenFlags = 0;

// Gives null both when there is no environment and when the current one is already destroyed, so
// callers have a single check to make before using the scene.
Environment* battleScene()
{
    Environment* environment = Environment::current();
    return environment != nullptr && !environment->isDestroyed() ? environment : nullptr;
}

bool isPointerDevice()
{
    return Device::deviceType() == Device::DEVICE_TYPE_POINTER;
}

// The button's centre to the nearest whole unit, where its named icon sits.
void centreIconOn(DisplayObject& button, DisplayObject& icon)
{
    // The pivot moves to the middle first, so that the position below places the icon's centre.
    // Rounding keeps it on whole units: a button 45 wide gives 22.5, which becomes 23.
    icon.alignPivot(AlignCode::centre, AlignCode::centre, AlignCode::centre);
    icon.setPosition(std::round(button.width / 2.0f), std::round(button.height / 2.0f), 0.0f);
}

} // namespace

// Without a current player the scheme is 0, which is not the stick scheme.
std::int32_t Controls::moveScheme()
{
    const Player* player = currentPlayer();
    return player != nullptr ? player->moveScheme : 0;
}

// Reads the current player afresh on each call, so a changed option shows up at the next call.
// Without a player the defaults of CameraSettings are returned.
CameraSettings Controls::cameraSettings()
{
    CameraSettings settings;
    const Player* player = currentPlayer();
    if (player == nullptr)
        return settings;
    settings.moveSpeed = player->screenMoveSpeed;
    settings.rotationSpeed = player->screenRotationSpeed;
    // Any stored scheme other than the stick becomes 0, so the scene sees just two values.
    settings.scheme = player->moveScheme == moveSchemeStick ? moveSchemeStick : 0;
    settings.momentum = player->moveMomentum != 0;
    settings.inverseX = player->inverseX != 0;
    settings.inverseY = player->inverseY != 0;
    settings.inverseMove = player->inverseMove != 0;
    return settings;
}

// Gives the scene functions for what it needs from the controls and the device. The lambdas
// capture nothing, so they depend on no Controls object staying alive, and each looks its value up
// when called.
void installControlsCameraHooks()
{
    EnvironmentHooks& scene = environmentHooks();
    scene.moveStickFinger = [] { return CorvaneApplication::globalDispatcher().getIntProperty(moveFingerProperty); };
    scene.cameraSettings = [] { return Controls::cameraSettings(); };
    scene.isTablet = [] { return Device::isTablet(); };
    scene.showHelpButton = [] { HelpTopics::showHelpButton(); };
}

// An unknown action name counts as not pressed.
bool Controls::isActionKeyDown(const std::string& actionName)
{
    const InputAction* action = findInputAction(actionName);
    if (action == nullptr)
        return false;
    const std::int32_t key = action->keyboardKey;
    // An unmapped action (-1) or a key outside the table is never pressed.
    if (key < 0 || key >= KeyTable::KEY_COUNT)
        return false;
    return KeyTable::isDown(key);
}

void Controls::updateCameraByStick()
{
    Environment* environment = battleScene();
    if (environment == nullptr || moveStick == nullptr)
        return;
    // On a pointer device the stick moves the camera whatever the scheme; elsewhere only under the
    // stick scheme.
    if (moveScheme() != moveSchemeStick && !isPointerDevice())
        return;
    // The vertical axis goes first and the horizontal second; swapping them would turn the
    // movement.
    environment->moveCameraRelative(moveStick->getAxisY(), moveStick->getAxisX());
}

void Controls::onUpPressed(Event* event)
{
    (void)event;
    // The opposite button is let go first, so that up and down are not held together.
    // onDownPressed does the same the other way round.
    if (downButton != nullptr)
        downButton->release();
    if (Environment* environment = battleScene(); environment != nullptr)
        environment->changeCameraHeight(viewLevelStep, true);
}

void Controls::onDownPressed(Event* event)
{
    (void)event;
    if (upButton != nullptr)
        upButton->release();
    if (Environment* environment = battleScene(); environment != nullptr)
        environment->changeCameraHeight(-viewLevelStep, true);
}

void Controls::onPauseClicked(Event* event)
{
    (void)event;
    if (pauseWindow != nullptr)
        showWindow(pauseWindow, pauseWindowLevel, true);
}

// Brings the controls back in line after the pause window closes. The move scheme is read again
// here because the player's settings may have changed in the meantime.
void Controls::onPauseWindowClosed(Event* event)
{
    (void)event;
    if (moveStick != nullptr) {
        if (moveScheme() == moveSchemeStick) {
            // Drawing and input are switched together, so a hidden stick takes no touches and a
            // visible one responds.
            moveStick->setRenderEnabled(1);
            moveStick->enable();
        } else {
            moveStick->setRenderEnabled(0);
            moveStick->disable();
        }
    }
    BuildableActionToggle::hideAllCallouts();
    onModeChanged(nullptr);
}

// Only asks: quitToMainMenu is handed to the alert as its listener and does the actual leaving. A
// multiplayer game gets its own text.
void Controls::confirmQuit()
{
    const char* text = isMultiplayerGame() ? quitLossText : quitText;
    CorvaneApplication::showAlertWithListener(text, Functor(this, &Controls::quitToMainMenu), -1);
}

void Controls::quitToMainMenu(Event* event)
{
    (void)event;
    if (CorvaneApplication* application = CorvaneApplication::instance(); application != nullptr)
        application->setState(static_cast<int16_t>(mainMenuScreen));
}

void Controls::onChatClicked(Event* event)
{
    (void)event;
    if (messageWindow != nullptr)
        messageWindow->open(true, -1);
}

// Makes the window at most once. With no factory set, or one that returns null, saveGameWindow
// stays null and openSaveGameWindow does nothing.
void Controls::makeSaveGameWindow()
{
    if (saveGameWindow != nullptr || !saveGameWindowFactory())
        return;
    // The first call returns the factory and the second runs it.
    std::unique_ptr<Window> window = saveGameWindowFactory()();
    if (window == nullptr)
        return;
    // The pointer is taken before release() empties the unique_ptr, which hands the window to
    // addWindow.
    saveGameWindow = window.get();
    addWindow(window.release());
}

void Controls::openSaveGameWindow()
{
    if (saveGameWindow == nullptr)
        return;
    // The listener is added at each opening and removed again by onSaveGameWindowClosed, so
    // repeated openings do not pile up listeners.
    saveGameWindow->addEventListener(WindowEvent::closed, Functor(this, &Controls::onSaveGameWindowClosed));
    showWindow(saveGameWindow, -1, true);
}

void Controls::onSaveGameWindowClosed(Event* event)
{
    (void)event;
    if (saveGameWindow != nullptr)
        saveGameWindow->removeEventListener(WindowEvent::closed, Functor(this, &Controls::onSaveGameWindowClosed));
}

void Controls::onAttackClicked(Event* event)
{
    (void)event;
    // Queued as a lockstep action instead of being carried out here, with no parameters.
    queueLockstepAction(attackRequestActionType, QUEUE_FORCED, ActionParams {});
}

void Controls::onDayNightClicked(Event* event)
{
    (void)event;
    // The hour is simulation state (the light and the farms read it): every peer switches it
    // when the record executes, and the scene's hour change brings the icon along.
    queueLockstepAction(dayNightActionType, QUEUE_FORCED, ActionParams {});
}

// Does nothing until the button and its named icon child exist. Without a live scene the hour
// counts as 0.
void Controls::updateDayNightIcon()
{
    if (dayNightButton == nullptr)
        return;
    DisplayObject* icon = dayNightButton->getChildByName(namedIcon);
    if (icon == nullptr)
        return;
    const Environment* environment = battleScene();
    const float hour = environment != nullptr ? environment->hour : 0.0f;
    // The last hour counts in full: if moonLastHour were 5, then 5.9 would still show the moon and
    // 6.0 the sun.
    const bool moon = hour >= static_cast<float>(moonFirstHour) && hour < static_cast<float>(moonLastHour + 1);
    icon->setImage(moon ? nightIcon : dayIcon, 0.0f, 0.0f);
    // Centred again because the new image may differ in size from the old one.
    centreIconOn(*dayNightButton, *icon);
}

// Acts only when the key changes state. showingTeams remembers whether the rings are on, so
// holding the key does not add them again on each call.
void Controls::updateShowTeams()
{
    if (!isPointerDevice())
        return;
    const Environment* environment = battleScene();
    Terrain* terrain = environment != nullptr ? environment->terrain : nullptr;
    const bool held = isActionKeyDown(showTeamsActionName);
    if (showingTeams) {
        if (!held) {
            if (terrain != nullptr) {
                for (ITerrainCharacter* character : terrain->characters)
                    character->hideStatusIcon(teamRingIcon);
            }
            // Cleared even when there is no terrain, so a scene that went away while the key was
            // held does not block the next press.
            showingTeams = false;
        }
        return;
    }
    if (!held)
        return;
    if (terrain != nullptr) {
        for (ITerrainCharacter* character : terrain->characters)
            character->showStatusIcon(teamRingIcon, ringWhite, ringWhite, ringWhite);
    }
    showingTeams = true;
}

// The snapshot button is made opaque after the controls are hidden, since it must stay visible to
// take the touch that ends the mode.
void Controls::beginSnapshot()
{
    hideControls(false);
    if (snapshotButton != nullptr)
        snapshotButton->setAlpha(1.0f);
}

void Controls::onSnapshotTouched(Event* event)
{
    (void)event;
    if (snapshotButton != nullptr) {
        // Zero duration after one frame: the touch that ends the mode is still taken by it.
        AnimatorObject::animateAlpha(defaultAnimator(), snapshotButton, noEasing, &snapshotButton->alpha,
            frameTweenFlags, 0.0f, 0.0f, frameTime());
    }
    showControls(false);
    flashScreen(snapshotFlashColour, 1.0f, snapshotFlashSeconds, 0.0f, 0.0f);
    playSound(cameraSound);
    captureSnapshot();
}

// Asks for the centred square of the screen, scaled to snapshotPixels each way. On a 1920 by 1080
// screen the side is 1080, starting at x 420 and y 0. The pixels are not returned here;
// onSnapshotCaptured takes them from an event.
void Controls::captureSnapshot()
{
    IGraphics* graphics = getGraphics();
    if (graphics == nullptr)
        return;
    const float sw = corvane::uiBounds().getScreenWidth();
    const float sh = corvane::uiBounds().getScreenHeight();
    const float side = std::min(sw, sh);
    // Written as a negated comparison so that a side that is not a number is turned away along
    // with zero and negative ones.
    if (!(side > 0.0f))
        return;
    graphics->requestScreenshot(snapshotPixels, snapshotPixels, (sw - side) / 2.0f, (sh - side) / 2.0f, side, side);
}

// Checks the delivered pixels, stores them as a texture named after the saved game and slides a
// thumbnail of it across the layer. Without a saved game id there is no name to store under, so
// the snapshot is dropped.
void Controls::onSnapshotCaptured(Event* event)
{
    const std::string& savedGameId = gameState().savedGameId;
    if (savedGameId.empty() || event == nullptr || !event->isDataEvent())
        return;
    const auto* data = static_cast<const DataEvent*>(event);
    const auto pixels = data->pointers.find("pixels");
    const std::int32_t pixelWidth = dataEventInt(event, "width");
    const std::int32_t pixelHeight = dataEventInt(event, "height");
    const std::int32_t byteCount = dataEventInt(event, "byteCount");
    constexpr std::int32_t rgbBytes = 3;
    // Dividing the limit instead of multiplying the sizes keeps the test itself from overflowing,
    // and the earlier checks rule out division by zero. At a height of 1024 the widest image let
    // through is 699050.
    const bool sized = pixelWidth > 0 && pixelHeight > 0
        && pixelWidth <= std::numeric_limits<std::int32_t>::max() / rgbBytes / pixelHeight;
    // The order matters: the iterator is compared with end() before it is read, and the product is
    // formed only once the size is known to fit.
    if (pixels == data->pointers.end() || pixels->second == nullptr || !sized
        || byteCount != pixelWidth * pixelHeight * rgbBytes) {
        appendLog("Controls::onSnapshotCaptured - the snapshot's pixels do not hold %d x %d RGB pixels: dropped",
            pixelWidth, pixelHeight);
        return;
    }
    const std::string name = documentsPath() + "game" + savedGameId;
    const std::span<const std::uint8_t> rgb(
        static_cast<const std::uint8_t*>(pixels->second), static_cast<std::size_t>(byteCount));
    if (TextureData::createFromPixels(name, rgb, pixelWidth, pixelHeight) == nullptr)
        return;
    // Each snapshot of the same saved game uses the same name, so a texture already loaded under
    // it has to be refreshed to show the new picture.
    TextureData::reloadByName(name);
    // A second snapshot can arrive while the previous thumbnail is still on screen; the old one is
    // removed so the two do not overlap.
    if (DisplayObject* old = snapshotThumbnail.get(); old != nullptr)
        destroyChild(old);
    // The whole snapshot scaled into the thumbnail's square: a sprite's own size is its image's
    // pixels, and a smaller requested size would show only a corner of them. The border keeps
    // its width on the screen.
    auto sprite = std::make_unique<Sprite>(name, 0.0f, 0.0f);
    const float scaleX = thumbnailSize / static_cast<float>(pixelWidth);
    const float scaleY = thumbnailSize / static_cast<float>(pixelHeight);
    sprite->setScale(scaleX, scaleY, 1.0f);
    // The sprite's scale shrinks the border too, so its width is divided by the scale first. At a
    // scale of 0.125, a border of 2 is set as 16 and drawn as 2.
    sprite->setBorder(thumbnailBorderColour, 1.0f, thumbnailBorderWidth / std::min(scaleX, scaleY));
    sprite->setBorderEnabled(true);
    // The layer's top-left corner (y up), whatever the size of the snapshot's pixels.
    sprite->setPosition(thumbnailMargin, height - thumbnailSize - thumbnailMargin, 0.0f);
    Sprite* thumbnail = sprite.get();
    addChild(sprite.release());
    snapshotThumbnail = thumbnail;
    // The x at which the thumbnail is fully past the left edge. With a left bound of 20, a size of
    // 64 and a margin of 8, it is -92, which puts the right side at -28.
    const float outside = -corvane::uiBounds().getLeft() - thumbnailSize - thumbnailMargin;
    Animation* slide = AnimatorObject::animateX(defaultAnimator(), thumbnail, thumbnailSlideEasing, &thumbnail->x,
        frameTweenFlags, thumbnailSlideSeconds, outside, thumbnailHoldSeconds);
    // The finished slide removes the thumbnail, which is why a later snapshot checks
    // snapshotThumbnail for null before destroying it.
    if (slide != nullptr)
        slide->removeTargetOnFinish = true;
}
