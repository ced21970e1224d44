// The battle scene's camera and touch: the queued input, picking, the orders a pick becomes,
// and the camera's flight. Everything here is local presentation and input; the only thing
// that reaches the simulation is an order filed through the lockstep queue.

#include "engine/core/FrameRate.h"
#include "engine/core/PinchValues.h"
#include "engine/core/SoundCalls.h"
#include "engine/display/Camera.h"
#include "engine/platform/GestureListener.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/Environment.h"
#include "game/world/EnvironmentHooks.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"
#include "game/world/WorldHooks.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t phaseDown = 0;
constexpr std::int32_t phaseTap = 1;
constexpr std::int32_t phaseMoved = 2;
constexpr std::int32_t phaseReleased = 3;
constexpr std::int32_t phaseHover = 5;
constexpr std::int32_t phaseWheel = 6;

// Orders of the scene.
constexpr std::int32_t buildAction = 6;
constexpr std::int32_t removeAction = 8;
constexpr std::int32_t holdAction = 16;
constexpr std::int32_t attackAction = 17;
constexpr std::int32_t moveAction = 27;
constexpr std::int32_t captureAction = 28;
constexpr std::int32_t blockWindowEvent = 3264;
constexpr std::int32_t unitWindowEvent = 3256;
constexpr std::int32_t gameTypeEditor = 3;
constexpr std::int32_t mineralCube = 52;
constexpr std::int32_t farmType = 84;
// Build kinds a face order builds.
constexpr std::int32_t buildKinds[] = { 0, 1, 6 };
// Callouts of the hero's orders.
constexpr const char* orderMarker = "unit_action_marker";
constexpr std::int32_t calloutMove = 1;
constexpr std::int32_t calloutHold = 2;
constexpr std::int32_t calloutCapture = 4;
constexpr std::int32_t calloutEat = 5;
constexpr const char* holdSound = "beep5.wav";
constexpr const char* captureSound = "beep6.wav";
constexpr const char* moveSound = "beep3.wav";

float squared(float value)
{
    return value * value;
}

} // namespace

// ---- input -------------------------------------------------------------------------------------

bool Environment::handleTouch(InputEvent* record)
{
    if (record != nullptr) {
        // The event is copied and waits for handleQueuedInput, so nothing is picked or moved
        // during this call and the record need not outlive it.
        queuedEvents.push_back(*record);
    }
    return true;
}

std::int32_t Environment::phaseOf(const InputEvent& event)
{
    const auto phase = static_cast<std::int32_t>(event.phase);
    if (event.kind == InputEvent::MOUSE && phase == phaseHover) {
        // A pointer without a button moves nothing.
        return -1;
    }
    return phase == phaseHover ? phaseMoved : phase;
}

bool Environment::ignoresInput() const
{
    const std::int32_t phase = sceneGamePhase();
    return scenePlaySubState() == ScenePhase::subStateIntro || phase == ScenePhase::reset || phase == ScenePhase::over;
}

bool Environment::isMoveStickFinger(const InputEvent& event) const
{
    if (sceneCameraSettings().scheme != 1 || !environmentHooks().moveStickFinger) {
        return false;
    }
    return environmentHooks().moveStickFinger() == event.index;
}

void Environment::handleQueuedInput()
{
    const CameraSettings settings = sceneCameraSettings();
    driverMoved = false;
    driverMove = {};
    // The queue is taken out first, so an event that arrives while the loop runs waits for the
    // next call and does not disturb the iteration. clear() is needed because a moved-from vector
    // has no guaranteed content.
    const std::vector<InputEvent> events = std::move(queuedEvents);
    queuedEvents.clear();
    for (const InputEvent& event : events) {
        processInputEvent(event);
        if (ignoresInput() || isMoveStickFinger(event)) {
            continue;
        }
        const std::int32_t phase = phaseOf(event);
        const std::int32_t finger = event.index;
        if (phase == phaseDown) {
            activeTouches[finger] = { event.x, event.y };
        } else if (phase == phaseTap || phase == phaseReleased) {
            activeTouches.erase(finger);
        } else if (phase == phaseMoved) {
            activeTouches[finger] = { event.x, event.y };
            bool drives = true;
            // Under scheme 0 the finger with the smallest y drives. With fingers at y 100 and y
            // 300, moves of the second are passed over; at equal heights both may drive.
            if (settings.scheme == 0) {
                for (const auto& [other, position] : activeTouches) {
                    if (other != finger && position[1] < event.y) {
                        drives = false;
                    }
                }
            }
            if (drives) {
                // A later move replaces an earlier one, so the drag below is applied at most once
                // per call, with the deltas of the last driving event.
                driverMoved = true;
                driverMove = { event.dx, event.dy };
            }
        }
    }
    if (!driverMoved) {
        return;
    }
    const float dx = driverMove[0];
    const float dy = driverMove[1];
    const std::int32_t fingers = sceneFingersDown();
    if (settings.scheme == 1) {
        if (pitchWeight > 1.0f) {
            pitchWeight = yawWeight = 1.0f;
        } else {
            // Touching down sets the weights to 0, and each call with a move raises them by
            // weightStep up to 1, so a turn starts gently instead of with a jerk.
            pitchWeight = std::clamp(pitchWeight + weightStep, 0.0f, 1.0f);
            yawWeight = std::clamp(yawWeight + weightStep, 0.0f, 1.0f);
        }
        turnByDrag(dx, dy, false);
        return;
    }
    if (fingers == 1) {
        // By default the sign is negative, so the camera goes against the drag. The momentum is
        // kept for updateCameraStep, which can let the view glide on after the finger lifts.
        const float sign = settings.inverseMove ? 1.0f : -1.0f;
        panMomentum = { dx * panShare * sign, dy * panShare * sign };
        panned = true;
        moveCameraRelative(panMomentum[1], panMomentum[0]);
        return;
    }
    // With no finger down, the timer is back at 0 once updateCameraStep has run; straight after a
    // one-finger drag it is still negative, so the drag's last moves do not turn the view.
    if (fingers >= 2 || (fingers == 0 && singleFingerTimer >= 0.0f)) {
        if (pitchWeight > 1.0f) {
            pitchWeight = yawWeight = 1.0f;
        }
        if (PinchValues::instance().pinchStarted) {
            pitchWeight -= weightStep;
            yawWeight -= weightStep;
        } else {
            yawWeight += weightStep;
            // dx == 0 is tested first to avoid a division by zero. A drag of dx 4, dy 10 has the
            // ratio 2.5; at or above mostlyVertical the pitch gains weight, below it loses some,
            // so a sideways drag does not go on tilting the view.
            const bool vertical = dx == 0.0f || std::fabs(dy / dx) >= mostlyVertical;
            pitchWeight += vertical ? pitchWeightStep : -pitchWeightStep;
        }
        pitchWeight = std::clamp(pitchWeight, 0.0f, 1.0f);
        yawWeight = std::clamp(yawWeight, 0.0f, 1.0f);
        turnByDrag(dx, dy, true);
    }
}

void Environment::turnByDrag(float dx, float dy, bool schemeZero)
{
    Camera* camera = getCamera();
    if (camera == nullptr) {
        return;
    }
    const CameraSettings settings = sceneCameraSettings();
    dragTotal[0] += dx;
    dragTotal[1] += dy;
    pitchSpeed = -turnFactor * dy * settings.rotationSpeed * pitchWeight;
    if (settings.inverseY) {
        pitchSpeed = -pitchSpeed;
    }
    if (schemeZero) {
        pitchSpeed *= 0.5f;
    }
    yawSpeed = turnFactor * dx * settings.rotationSpeed * yawWeight;
    if (settings.inverseX) {
        yawSpeed = -yawSpeed;
    }
    // Pitch is held within pitchLimit so the view cannot tip over; yaw may run on freely.
    const float pitch = std::clamp(camera->getPitch() + pitchSpeed, -pitchLimit, pitchLimit);
    camera->setRotation(pitch, camera->getYaw() + yawSpeed, camera->getRoll());
    // Has to be set before orbitCamera, which subtracts it from the new yaw to find the old one.
    lastYawStep = yawSpeed;
    orbitCamera();
}

void Environment::processInputEvent(const InputEvent& event)
{
    if (ignoresInput() || isMoveStickFinger(event)) {
        return;
    }
    const CameraSettings settings = sceneCameraSettings();
    const std::int32_t fingers = sceneFingersDown();
    const std::int32_t phase = phaseOf(event);
    switch (phase) {
    case phaseDown:
        if (fingers == 1 || settings.scheme == 1) {
            // Starts at one frame's time and not at 0, because updateCameraStep reads 0 as no hold
            // in progress.
            holdTimer = frameTime();
            touchDown = { event.x, event.y };
            dragTotal = {};
            pitchWeight = yawWeight = 0.0f;
            panMomentum = {};
            pitchSpeed = yawSpeed = 0.0f;
            // Picking on touch-down gives the highlight at once and fixes the target; the tap or
            // release then acts on this pick, and a tap picks again only if there is none.
            pickAt(event.x, event.y);
        } else {
            // A further finger turns the touch into a gesture: the pick is dropped, and taps and
            // releases give no order until a move, or the time-out in updateCameraStep, clears the
            // flag.
            multiTouch = true;
            multiTouchTimer = 0.0f;
            clearPick(false);
        }
        break;
    case phaseTap:
        if (!multiTouch) {
            if (pickKind == PickKind::none) {
                pickAt(event.x, event.y);
            }
            if (pickFace >= 0 || pickCharacter >= 0) {
                actOnPick();
            }
        }
        clearPick(false);
        if (fingers == 0) {
            holdTimer = 0.0f;
        }
        break;
    case phaseMoved:
        multiTouch = false;
        holdTimer = 0.0f;
        // A small tremble keeps the pick. The distance is compared in squares: a move of 3 and 4
        // gives 25 against tapSlopSquared. The hold timer, by contrast, is stopped by a move of
        // whatever size.
        if (squared(event.x - touchDown[0]) + squared(event.y - touchDown[1]) > tapSlopSquared) {
            clearPick(false);
        }
        break;
    case phaseReleased:
        if (fingers != 0) {
            break;
        }
        if (!multiTouch) {
            // Checked again because a release can lie far from the touch-down without a move event
            // between them.
            if (squared(event.x - touchDown[0]) + squared(event.y - touchDown[1]) > tapSlopSquared) {
                clearPick(false);
            }
            if (pickFace >= 0 || pickCharacter >= 0) {
                actOnPick();
            }
        }
        clearPick(false);
        holdTimer = 0.0f;
        break;
    case phaseWheel:
        if (Camera* camera = getCamera()) {
            // The wheel's step is the record's dy.
            const float amount = event.dy;
            if (!std::isfinite(amount)) {
                break;
            }
            const Vector3 d = camera->getViewDirection();
            changeCameraHeight(amount * d.y * wheelStep / cellSize, false);
            moveCamera(amount * d.x * wheelStep, amount * d.z * wheelStep);
        }
        break;
    case GestureType::pinchIn:
    case GestureType::pinchOut:
        if (settings.scheme == 0 && PinchValues::instance().pinchStarted) {
            if (Camera* camera = getCamera()) {
                const float delta = PinchValues::instance().pinchDelta;
                // A delta that is not finite leaves the zoom as it is. After that pinchIn is held
                // at the lower bound and pinchOut at the upper one.
                float zoom = camera->getZoom() + (std::isfinite(delta) ? delta * pinchZoomFactor : 0.0f);
                zoom = phase == GestureType::pinchIn ? std::max(zoom, minimumZoom) : std::min(zoom, maximumZoom);
                camera->setZoom(zoom);
            }
        }
        break;
    default:
        break;
    }
}

// ---- picks -------------------------------------------------------------------------------------

void Environment::pickAt(float screenX, float screenY)
{
    const EnvironmentHooks& hooks = environmentHooks();
    // With a window or overlay open, in the blocked commander state or without terrain, no pick is
    // made and an earlier one is left as it was.
    if ((hooks.isModalWindowOpen && hooks.isModalWindowOpen())
        || (hooks.isCoverOverlayVisible && hooks.isCoverOverlayVisible())
        || (hooks.localCommanderState && hooks.localCommanderState() == blockedPickState) || terrain == nullptr) {
        return;
    }
    std::array<float, 3> hit { 0.0f, 0.0f, 0.0f };
    BlockFace* face = terrain->pickBlockFace(hit, false, screenX, screenY, faceRange);
    const std::int32_t mode = sceneControlMode();
    if (mode == ControlMode::inspect || mode == ControlMode::orderHero) {
        std::array<float, 3> position { 0.0f, 0.0f, 0.0f };
        const std::int32_t team = hooks.localTeam ? hooks.localTeam() : 0;
        ITerrainCharacter* character = mode == ControlMode::orderHero
            ? terrain->pickCharacter(position, -1, team, screenX, screenY, enemyRange)
            : terrain->pickCharacter(position, 0, 0, screenX, screenY, faceRange);
        if (character != nullptr) {
            // Block face and character compete, and the nearer to the eye wins. Squared distances
            // suffice for the comparison. Without a face the character wins; with a face but no
            // camera the face does.
            bool nearer = face == nullptr;
            if (Camera* camera = getCamera(); camera != nullptr && face != nullptr) {
                const Vector3 eye = camera->getPosition();
                const std::array<float, 3> centre = character->getCenterPosition();
                const float toCharacter
                    = squared(centre[0] - eye.x) + squared(centre[1] - eye.y) + squared(centre[2] - eye.z);
                const float toFace = squared(hit[0] - eye.x) + squared(hit[1] - eye.y) + squared(hit[2] - eye.z);
                nearer = toCharacter < toFace;
            }
            if (nearer) {
                pickCharacter = character->characterId();
                pickKind = PickKind::character;
                return;
            }
        }
    }
    if (face == nullptr || face->block == nullptr) {
        return;
    }
    Block* block = face->block;
    // A falling block has no lasting cell for an order, and blocks outside the playable area take
    // none.
    if (block->isFalling() || !terrain->isInPlayableArea(block->gridX, block->gridZ)) {
        return;
    }
    pickCell = { static_cast<float>(block->gridX), static_cast<float>(block->gridY), static_cast<float>(block->gridZ) };
    pickFace = face->index;
    pickKind = PickKind::blockFace;
    if (mode == ControlMode::remove) {
        // Removal marks the whole block (-1), or the one face if an add-on sits on it; building
        // marks the face that was touched.
        terrain->highlightBlock(block, face->getAddOn() != nullptr ? face->index : -1, 1, false);
    } else if (mode == ControlMode::build) {
        terrain->highlightBlock(block, face->index, 0, false);
    }
}

// A pick of kind kept survives normal clearing and goes only with force. The highlight is tied to
// pickCell, which a character pick does not set, so a negative x means there is nothing to unmark.
void Environment::clearPick(bool force)
{
    if (pickKind == PickKind::kept && !force) {
        return;
    }
    if (pickCell[0] >= 0.0f) {
        if (terrain != nullptr) {
            terrain->clearHighlight();
        }
        pickCell = { -1.0f, -1.0f, -1.0f };
    }
    pickFace = -1;
    pickCharacter = -1;
    pickKind = PickKind::none;
}

// Copies the pick into an order and hands it to the queue; nothing in the world changes here. It
// must run before clearPick, which resets the cell and face it reads. Without the hook the order
// is dropped.
void Environment::queueFaceOrder(std::int32_t actionType, bool byHero, float parameter)
{
    if (!environmentHooks().queueOrder) {
        return;
    }
    SceneOrder order;
    order.actionType = actionType;
    order.byHero = byHero;
    order.x = Terrain::truncateToInt(pickCell[0]);
    order.y = Terrain::truncateToInt(pickCell[1]);
    order.z = Terrain::truncateToInt(pickCell[2]);
    order.face = pickFace;
    order.parameter = parameter;
    environmentHooks().queueOrder(order);
}

void Environment::heroAcknowledges()
{
    if (voiceCooldown > 0.0f) {
        return;
    }
    if (environmentHooks().heroAcknowledgement) {
        playSound(environmentHooks().heroAcknowledgement());
    }
    // The cooldown starts even if no sound is set, and updateCameraStep counts it down; orders
    // given in between are silent but still filed.
    voiceCooldown = voiceCooldownSeconds;
}

void Environment::actOnPick()
{
    if (sceneGamePhase() == ScenePhase::over) {
        clearPick(false);
        return;
    }
    if (pickKind == PickKind::kept) {
        return;
    }
    if (pickKind == PickKind::blockFace && pickFace >= 0) {
        actOnFace();
        return;
    }
    if (pickKind == PickKind::character) {
        actOnCharacter();
        return;
    }
    clearPick(false);
}

void Environment::actOnFace()
{
    const EnvironmentHooks& hooks = environmentHooks();
    // The block is looked up again from the cell, since it may have been destroyed or covered
    // between the touch-down and the act.
    Block* block = terrain != nullptr ? terrain->blockAt(Terrain::truncateToInt(pickCell[0]),
                                            Terrain::truncateToInt(pickCell[1]), Terrain::truncateToInt(pickCell[2]))
                                      : nullptr;
    BlockFace* face = block != nullptr ? block->getFace(pickFace) : nullptr;
    if (face == nullptr || face->isCovered()) {
        clearPick(false);
        return;
    }
    const std::int32_t mode = sceneControlMode();
    if (mode == ControlMode::build) {
        const std::optional<SelectedBuildable> selected
            = hooks.selectedBuildable ? hooks.selectedBuildable() : std::nullopt;
        if (selected.has_value()
            && std::find(std::begin(buildKinds), std::end(buildKinds), selected->buildKind) != std::end(buildKinds)) {
            // The id travels as a float, which holds whole numbers exactly up to 16777216.
            queueFaceOrder(buildAction, false, static_cast<float>(selected->id));
        }
    } else if (mode == ControlMode::remove) {
        queueFaceOrder(removeAction, false, 0.0f);
    } else if (mode == ControlMode::inspect) {
        // In a match, blocks of team 0, terrain and trees open no window; the editor lets them
        // through.
        if (worldGameType() == gameTypeEditor
            || (block->team != 0 && block->kind != BlockKind::terrain && block->kind != BlockKind::tree)) {
            terrain->deselectCharacters(-1);
            if (hooks.raiseHudEvent) {
                hooks.raiseHudEvent(blockWindowEvent, block, nullptr);
            }
        }
    } else if (mode == ControlMode::orderHero && hooks.hasLivingHero && hooks.hasLivingHero()) {
        const std::int32_t team = hooks.localTeam ? hooks.localTeam() : 0;
        const auto x = Terrain::truncateToInt(pickCell[0]);
        const auto y = Terrain::truncateToInt(pickCell[1]);
        const auto z = Terrain::truncateToInt(pickCell[2]);
        const bool attackMove = hooks.isAttackMoveSelected && hooks.isAttackMoveSelected();
        // The tests run by precedence: a long press beats the block's own meaning, then come
        // minerals, enemies, the Attack Move toggle and at last a plain move. Holding on an enemy
        // block therefore gives the hold order and no attack.
        if (holdTimer >= holdDelay) {
            queueFaceOrder(holdAction, true, 0.0f);
            terrain->showFaceCallout(calloutHold, x, y, z, pickFace, orderMarker, "", holdSound);
        } else if (block->typeCode == mineralCube) {
            queueFaceOrder(captureAction, true, 0.0f);
            terrain->showFaceCallout(calloutCapture, x, y, z, pickFace, orderMarker, "", captureSound);
        } else if (block->team != 0 && block->team != team) {
            queueFaceOrder(attackAction, true, 0.0f);
        } else if (attackMove && block->typeCode != farmType) {
            // The Attack Move toggle turns a move into the hold order, once.
            queueFaceOrder(holdAction, true, 0.0f);
            terrain->showFaceCallout(calloutHold, x, y, z, pickFace, orderMarker, "", holdSound);
            if (hooks.deselectAttackMove) {
                hooks.deselectAttackMove();
            }
        } else {
            queueFaceOrder(moveAction, true, 0.0f);
            const bool food = block->typeCode == farmType;
            terrain->showFaceCallout(food ? calloutEat : calloutMove, x, y, z, pickFace, orderMarker, "", moveSound);
        }
        heroAcknowledges();
    }
    clearPick(false);
}

void Environment::actOnCharacter()
{
    const EnvironmentHooks& hooks = environmentHooks();
    // Found by id and not by a kept pointer, as the character may be gone since the pick; null
    // then leads to clearing the pick.
    ITerrainCharacter* character = terrain != nullptr ? terrain->findCharacterById(pickCharacter) : nullptr;
    const std::int32_t mode = sceneControlMode();
    if (character != nullptr && mode == ControlMode::orderHero) {
        const std::int32_t team = hooks.localTeam ? hooks.localTeam() : 0;
        if (character->characterTeam() != team && hooks.hasLivingHero && hooks.hasLivingHero()) {
            const bool targetable
                = hooks.isTargetable ? hooks.isTargetable(character) : character->targetableCount() >= 1;
            if (!targetable) {
                if (hooks.showMessage) {
                    hooks.showMessage(untargetableMessage, messageSeconds);
                }
                // The pick stays.
                return;
            }
            if (hooks.queueOrder) {
                SceneOrder order;
                order.actionType = attackAction;
                order.byHero = true;
                order.onCharacter = true;
                order.characterId = character->characterId();
                hooks.queueOrder(order);
            }
            heroAcknowledges();
        }
    } else if (character != nullptr && mode == ControlMode::inspect && hooks.raiseHudEvent) {
        hooks.raiseHudEvent(unitWindowEvent, nullptr, character);
    }
    clearPick(false);
}

// ---- camera --------------------------------------------------------------------------------

void Environment::changeCameraHeight(float levels, bool smooth)
{
    Camera* camera = getCamera();
    if (camera == nullptr || terrain == nullptr || !std::isfinite(levels)) {
        return;
    }
    const Vector3 at = camera->getPosition();
    const float d = levels * cellSize;
    const auto current = static_cast<float>(targetHeight);
    float upper = terrain->getTopHeight() + heightAboveTop;
    float lower = halfCell;
    // Going down, the filled cell below sets the floor. With cells of 50 and halfCell 25, a target
    // of 175 gives 175 / 50 - 1 = 2.5, cut to 2, and 100 + 75 = 175: half a cell above the block's
    // top, so the camera stays.
    if (d < 0.0f && terrain->blockAtPosition(at.x, current - cellSize, at.z) != nullptr) {
        lower = cellSize * static_cast<float>(static_cast<std::int32_t>(current / cellSize - 1.0f)) + 3.0f * halfCell;
    }
    if (d > 0.0f && terrain->blockAtPosition(at.x, current + cellSize, at.z) != nullptr) {
        // With the same numbers, 175 / 50 + 1 = 4.5 is cut to 4, and 200 - 25 = 175 keeps half a
        // cell below the filled one.
        upper = cellSize * static_cast<float>(static_cast<std::int32_t>(current / cellSize + 1.0f)) - halfCell;
    }
    float wanted = static_cast<float>(Terrain::truncateToInt(current + d));
    wanted = std::max(std::min(wanted, upper), lower);
    targetHeight = Terrain::truncateToInt(wanted);
    // With smooth the camera is left where it is, and updateCameraStep eases it to the new target.
    if (!smooth) {
        camera->setPosition(at.x, static_cast<float>(targetHeight), at.z);
    }
}

void Environment::moveCameraRelative(float forward, float sideways)
{
    Camera* camera = getCamera();
    if (camera == nullptr) {
        return;
    }
    const float speed = moveSpeedPerStep * sceneCameraSettings().moveSpeed * stepScale30();
    const Vector3 direction = camera->getViewDirection();
    float fx = direction.x;
    float fz = direction.z;
    const float length = std::sqrt(fx * fx + fz * fz);
    // The direction is flattened and brought to length 1, so a steep view pans as fast as a level
    // one. Looking straight down leaves no horizontal part, and the fixed diagonal avoids a
    // division by zero.
    if (length > 0.0f) {
        fx /= length;
        fz /= length;
    } else {
        fx = 1.0f;
        fz = 1.0f;
    }
    moveCamera(speed * (fx * forward - fz * sideways), speed * (fz * forward + fx * sideways));
}

void Environment::moveCamera(float dx, float dz)
{
    Camera* camera = getCamera();
    if (camera == nullptr || terrain == nullptr || !std::isfinite(dx) || !std::isfinite(dz)) {
        return;
    }
    const Vector3 at = camera->getPosition();
    const float x0 = at.x;
    const float z0 = at.z;
    // Walls are probed at the height the camera is heading for, not where it is now, so a climb
    // over a block can move on while the camera still rises.
    const auto h = static_cast<float>(targetHeight);
    const std::array<float, 4> playable = terrain->getPlayableArea();
    auto cellFloor = [](float value) { return cellSize * static_cast<float>(static_cast<std::int32_t>(value / cellSize)); };
    auto blockAt = [this, h](float px, float pz) { return terrain->blockAtPosition(px, h, pz) != nullptr; };
    float x1 = x0 + dx;
    if (dx > 0.0f) {
        float limit = playable[1] * cellSize + beyondPlayableArea;
        // Two lines, wallProbeSide to either side, are walked cell by cell and the first block
        // sets the limit. With cells of 50 and x0 120, a block at k 2 (p 220) gives 200 less
        // wallClearance.
        for (std::int32_t k = 1; k <= wallProbeCells; ++k) {
            const float p = x0 + cellSize * static_cast<float>(k);
            if (blockAt(p, z0 - wallProbeSide) || blockAt(p, z0 + wallProbeSide)) {
                limit = cellFloor(p) - wallClearance;
                break;
            }
        }
        x1 = std::min(x1, limit);
    } else if (dx < 0.0f) {
        float limit = playable[0] * cellSize - beyondPlayableArea;
        for (std::int32_t k = 1; k <= wallProbeCells; ++k) {
            const float p = x0 - cellSize * static_cast<float>(k);
            if (blockAt(p, z0 - wallProbeSide) || blockAt(p, z0 + wallProbeSide)) {
                // Going down, the wall is the blocked cell's upper edge, found from the probe
                // before: x0 220 with a block at k 2 (p 120) uses 170, cut to 150, plus
                // wallClearance.
                limit = cellFloor(x0 - cellSize * static_cast<float>(k - 1)) + wallClearance;
                break;
            }
        }
        x1 = std::max(x1, limit);
    }
    // Both axes are limited on their own from the old position, so a wall ahead stops one axis and
    // the camera slides along it.
    float z1 = z0 + dz;
    if (dz > 0.0f) {
        float limit = playable[3] * cellSize + beyondPlayableArea;
        for (std::int32_t k = 1; k <= wallProbeCells; ++k) {
            const float p = z0 + cellSize * static_cast<float>(k);
            if (blockAt(x0 - wallProbeSide, p) || blockAt(x0 + wallProbeSide, p)) {
                limit = cellFloor(p) - wallClearance;
                break;
            }
        }
        z1 = std::min(z1, limit);
    } else if (dz < 0.0f) {
        float limit = playable[2] * cellSize - beyondPlayableArea;
        for (std::int32_t k = 1; k <= wallProbeCells; ++k) {
            const float p = z0 - cellSize * static_cast<float>(k);
            if (blockAt(x0 - wallProbeSide, p) || blockAt(x0 + wallProbeSide, p)) {
                limit = cellFloor(z0 - cellSize * static_cast<float>(k - 1)) + wallClearance;
                break;
            }
        }
        z1 = std::max(z1, limit);
    }
    camera->setPosition(x1, at.y, z1);
}

void Environment::orbitCamera()
{
    Camera* camera = getCamera();
    if (camera == nullptr || sceneCameraSettings().scheme != 0 || !(camera->getPitch() > 0.0f)) {
        return;
    }
    const float pitch = camera->getPitch();
    // A low pitch would put the orbit's centre very far off, so below orbitLowPitch the angle is
    // mirrored: 5 gives 50, 0 gives 90 and so no distance. The two lines meet at 10, where 90 - 80
    // = 10.
    const float p = pitch < orbitLowPitch ? 90.0f - 8.0f * pitch : pitch;
    constexpr float radiansPerDegree = 3.14159265358979f / 180.0f;
    // Below the orbit floor the distance stays at least 0 (it would turn the camera the other way).
    const float distance = std::clamp(
        (camera->getPosition().y - orbitFloor) * std::tan((90.0f - p) * radiansPerDegree), 0.0f, orbitMaxDistance);
    auto turned = [distance](float degrees) {
        const float a = degrees * radiansPerDegree;
        // (0, 0, -distance) turned about y.
        return std::array<float, 2> { -distance * std::sin(a), -distance * std::cos(a) };
    };
    const std::array<float, 2> a = turned(camera->getYaw());
    // The orbit point for the yaw before the last drag; without a yaw step the two points coincide
    // and nothing moves.
    const std::array<float, 2> b = turned(camera->getYaw() - lastYawStep);
    moveCamera(a[0] - b[0], b[1] - a[1]);
}

void Environment::updateCameraStep(float step)
{
    Camera* camera = getCamera();
    if (camera == nullptr || terrain == nullptr) {
        return;
    }
    const CameraSettings settings = sceneCameraSettings();
    const std::int32_t fingers = sceneFingersDown();
    Vector3 at = camera->getPosition();
    // Height: never inside a block, within 25 .. the top + 1525.
    const float top = terrain->getTopHeight() + heightAboveTop;
    // Lifts the target out of filled cells to the middle of the next one: with cells of 50, a
    // target of 110 becomes 25 + 50 * (2 + 1) = 175. The test against top ends the climb, and the
    // clamp below brings an overshoot back.
    while (static_cast<float>(targetHeight) <= top
        && terrain->blockAtPosition(at.x, static_cast<float>(targetHeight), at.z) != nullptr) {
        targetHeight = static_cast<std::int32_t>(halfCell)
            + static_cast<std::int32_t>(cellSize) * (targetHeight / static_cast<std::int32_t>(cellSize) + 1);
    }
    voiceCooldown -= step;
    singleFingerTimer = fingers == 1 ? singleFingerTimer - step : 0.0f;
    targetHeight = std::clamp(targetHeight, static_cast<std::int32_t>(halfCell), static_cast<std::int32_t>(top));
    // A fixed share of the gap is closed per call, so the camera slows as it nears the target;
    // step does not enter.
    at.y += (static_cast<float>(targetHeight) - at.y) * heightFollowShare;
    camera->setPosition(at.x, at.y, at.z);
    // Momentum.
    if (settings.scheme == 0 && settings.momentum) {
        // Without fingers the last pan glides on and shrinks by momentumKeep until both parts are
        // down to the floor.
        if (fingers == 0) {
            if (std::fabs(panMomentum[0]) > momentumFloor || std::fabs(panMomentum[1]) > momentumFloor) {
                panMomentum[0] *= momentumKeep;
                panMomentum[1] *= momentumKeep;
                moveCameraRelative(panMomentum[1], panMomentum[0]);
            }
        } else if (panned) {
            // handleQueuedInput raises panned with a pan. The first step after it just lowers the
            // flag; a second step without a new pan wipes the momentum, so a finger that rests
            // before lifting does not fling the view.
            panned = false;
        } else {
            panMomentum = {};
        }
    }
    if (multiTouch) {
        multiTouchTimer += step;
        if (multiTouchTimer >= multiTouchSeconds) {
            multiTouch = false;
        }
    }
    // The hold order.
    if (holdTimer > 0.0f) {
        holdTimer += step;
        // The hold acts while the finger is still down. holdTimer is zeroed after actOnPick,
        // because actOnFace reads it to tell the hold from a tap; the zero then stops a second
        // hold order in the same press.
        if (sceneControlMode() == ControlMode::orderHero && pickFace >= 0 && holdTimer >= holdDelay) {
            Block* block = terrain->blockAt(Terrain::truncateToInt(pickCell[0]), Terrain::truncateToInt(pickCell[1]),
                Terrain::truncateToInt(pickCell[2]));
            BlockFace* face = block != nullptr ? block->getFace(pickFace) : nullptr;
            if (face != nullptr && !face->isCovered()) {
                actOnPick();
            }
            holdTimer = 0.0f;
        }
    }
    terrain->cullChunks(camera);
    const Vector3 eye = camera->getPosition();
    const Block* inside = terrain->blockAtPositionDefault(eye.x, eye.y, eye.z);
    const bool inSolid = inside != nullptr && inside->seeThrough == 0;
    // Called on each step with one of two rates, so leaving the block needs no separate call.
    // See-through blocks do not count as being inside.
    if (environmentHooks().playScreenEffect) {
        environmentHooks().playScreenEffect(insideBlockEffect, inSolid ? insideBlockRate : outsideBlockRate);
    }
}
