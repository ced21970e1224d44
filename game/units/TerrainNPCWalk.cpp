// TerrainNPC: destinations, paths, the walking step, move animations and facing.

#include "game/units/TerrainNPC.h"

#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"
#include "engine/core/PortableTrig.h"
#include "game/data/LockstepLog.h"
#include "game/units/NPCAI.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainPath.h"

#include <algorithm>
#include <cmath>

namespace {

// The speed of one walking frame at 30 frames a second, and the floors of its factors.
constexpr float REFERENCE_FPS = 30.0f;
constexpr float REFERENCE_SPEED = 2.5f;
constexpr float MIN_SPEED_MULTIPLIER = 0.1f;
constexpr float MIN_SURFACE_FACTOR = 0.1f;
// A floor on the distance moved per frame, applied after all factors and not scaled by the frame
// rate.
constexpr float MIN_STEP = 0.5f;
// A path whose end is no farther than this has arrived: its points stand a unit (less a
// ten-thousandth) above their faces, so the walk to the cell the walker stands on is this long.
constexpr float ARRIVED_DISTANCE = 1.0f;
// A partial path that brings the walker no closer than this widens the search.
constexpr float NO_CLOSER = 50.0f;
// Successive values of the path's iterationCap while searches bring no gain: a cap of 300 goes to
// 1000, then 5000, then drops to 200 when moveToCell gives up.
constexpr int32_t FIRST_WIDE_CAP = 1000;
constexpr int32_t SECOND_WIDE_CAP = 5000;
constexpr int32_t GIVE_UP_CAP = 200;
// A partial path within this many points of its end is planned on.
constexpr int32_t NEARLY_DONE_POINTS = 3;
// A side step climbs or descends beyond this height.
constexpr float CLIMB_STEP = 15.0f;
// Transition turns: start the climb within the first, go on within the second; face a wall
// within the third.
constexpr float CLIMB_START_DEGREES = 30.0f;
constexpr float CLIMB_GO_DEGREES = 10.0f;
constexpr float WALL_FACE_DEGREES = 40.0f;
constexpr float CLIMB_TO_WALK_SHARE = 0.75f;
constexpr float FULL_TURN = 360.0f;
constexpr float HALF_TURN = 180.0f;

// The facing of a side face: -x, +x, -z, +z.
float sideFacing(int32_t face)
{
    // Each angle looks into the block, in the same terms as headingOf: on the -x face the walker
    // looks towards +x, which is 90.
    switch (face) {
    case FaceIndex::minusX:
        return 90.0f;
    case FaceIndex::plusX:
        return 270.0f;
    case FaceIndex::minusZ:
        return 180.0f;
    default:
        return 0.0f;
    }
}

// Heading 0 points to -z, 90 to +x and 180 to +z. Results run from -180 to 180, so pass them
// through nearFacing before turning by them.
float headingOf(float dx, float dz)
{
    return static_cast<float>(PortableTrig::atan2(dx, -dz) * PortableTrig::degreesPerRadian);
}

float signOf(float v)
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

float distanceBetween(const std::array<float, 3>& a, const std::array<float, 3>& b)
{
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    const float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

int32_t cellInt(float v)
{
    return Terrain::truncateToInt(v);
}

} // namespace

// Shifts the angle by full turns until it is within half a turn of rotationY, so turning takes the
// short way. With rotationY 350, an angle of 10 becomes 370: a turn of 20 instead of 340.
float TerrainNPC::nearFacing(float angle) const
{
    while (angle - rotationY > HALF_TURN) {
        angle -= FULL_TURN;
    }
    while (angle - rotationY < -HALF_TURN) {
        angle += FULL_TURN;
    }
    return angle;
}

// ---- destinations ------------------------------------------------------------------------------

void TerrainNPC::restoreSearchCap()
{
    // Acts only after the widening has run to its end and set searchWidened. Clearing both marks
    // lets a later widening save the cap afresh.
    if (searchWidened != 0 && savedSearchCap > 0) {
        movePath->iterationCap = savedSearchCap;
        savedSearchCap = -1;
        searchWidened = 0;
    }
}

// Cancels the present walk, searches a path and starts walking it. Apart from the refusal for a
// dead unit, a false result means the old walk is already gone. True does not promise movement:
// the unit may have arrived, or may idle because the search gave up.
bool TerrainNPC::moveToCell(int32_t cx, int32_t cy, int32_t cz, int32_t mode, bool flag)
{
    if (dead != 0) {
        return false;
    }
    // Taken before stopMoving, which sets a walking unit idle; they are needed below to carry the
    // walk animation on.
    const int16_t stateBefore = state;
    const std::string animationBefore = getCurrentAnimation();
    const float frameBefore = animationFrame();
    stopMoving();
    if (terrain == nullptr || !terrain->isCellInside(cx, cy, cz) || knockedBack != 0) {
        return false;
    }
    movePath->findPath(this, cx, cy, cz, mode, flag ? TerrainPath::endBesideTarget : 0);
    // stopMoving has already cleared the destination, so a failed search leaves none behind.
    if (movePath->isFailed()) {
        return false;
    }
    hasDestinationFlag = 1;
    destinationCell = { static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(cz) };
    pathMode = mode;
    pathFlag = flag ? 1 : 0;
    const Block* there = terrain->blockAt(cx, cy, cz);
    // Remembered so that a removed or replaced block is noticed during the walk. An empty cell
    // gives -1, which switches that check off in beginPathStep.
    destinationBlockId = there != nullptr ? there->id : -1;
    if (movePath->distanceToEnd() <= ARRIVED_DISTANCE) {
        movePath->finished = 1;
        goIdle();
        return true;
    }
    const std::array<float, 3> centre = terrain->cellCentre(cx, cy, cz);
    // Compares straight-line distances to the destination from the walker and from the path's end.
    // With the walker 400 away and the path ending 380 away, the gain is 20 and the path counts as
    // no closer.
    const bool noCloser = ai != nullptr && !ai->followRanged && movePath->getPointCount() > 0
        && movePath->isPartial()
        && std::fabs(distanceBetween({ x, y, z }, centre) - distanceBetween(movePath->getLastPoint(), centre))
            < NO_CLOSER;
    if (noCloser) {
        // The search was given up earlier and still gains nothing, so the unit waits idle but
        // keeps its destination.
        if (searchWidened != 0) {
            setState(static_cast<int16_t>(STATE_IDLE));
            return true;
        }
        // Saved once, so a second widening does not store an already raised cap as the original.
        if (savedSearchCap < 0) {
            savedSearchCap = movePath->iterationCap;
        }
        // The raised cap serves the next search; the partial path just found is still walked.
        if (movePath->iterationCap < FIRST_WIDE_CAP) {
            movePath->iterationCap = FIRST_WIDE_CAP;
        } else if (movePath->iterationCap < SECOND_WIDE_CAP) {
            movePath->iterationCap = SECOND_WIDE_CAP;
        } else {
            movePath->iterationCap = GIVE_UP_CAP;
            // Marks the search as given up. The saved cap returns when a later path does get
            // closer.
            searchWidened = 1;
            setState(static_cast<int16_t>(STATE_IDLE));
            return true;
        }
    } else {
        restoreSearchCap();
    }
    setState(static_cast<int16_t>(STATE_WALKING));
    // A unit that was already walking resumes its animation at the same frame, so replanning in
    // mid-walk does not restart it.
    if (stateBefore == STATE_WALKING && !animationBefore.empty()) {
        playNamedAnimationLooped(animationBefore, true, std::max(frameBefore, 0.0f));
    }
    return !movePath->isFailed();
}

bool TerrainNPC::moveToBlock(Block* block, int32_t mode, bool flag)
{
    if (block != nullptr) {
        const std::array<float, 3> cell = block->getPosition();
        return moveToCell(cellInt(cell[0]), cellInt(cell[1]), cellInt(cell[2]), mode, flag);
    }
    // A null block is the order to stop, and the false returned for it is no sign of failure.
    stopMoving();
    if (getTargetUnit() != nullptr) {
        followTargetUnit(nullptr);
    }
    return false;
}

void TerrainNPC::stopMoving()
{
    // Ending the walk to the attacked block gives up the attack as well: destination 40 with
    // target 40 clears the target, while target 41 is kept. This has to be compared before
    // destinationBlockId is reset.
    if (destinationBlockId == attackTargetId) {
        clearAttackTargetCell();
    }
    destinationCell = { -1.0f, -1.0f, -1.0f };
    pathFlag = 0;
    destinationBlockId = -1;
    hasDestinationFlag = 0;
    autoResume = 0;
    stepIndex = 0;
    movePath->reset();
    // Other states, such as attacking, outlast a stop.
    if (state == STATE_WALKING) {
        setState(static_cast<int16_t>(STATE_IDLE));
    }
}

void TerrainNPC::resumeMoving()
{
    if (hasDestinationFlag != 0) {
        // Replans from the present place. The arguments are passed by value, so they survive the
        // reset that moveToCell does first.
        moveToCell(cellInt(destinationCell[0]), cellInt(destinationCell[1]), cellInt(destinationCell[2]), pathMode,
            pathFlag != 0);
    } else {
        stopMoving();
    }
}

Block* TerrainNPC::getDestinationBlock() const
{
    if (hasDestinationFlag == 0 || movePath->isFailed() || terrain == nullptr) {
        return nullptr;
    }
    return terrain->blockAt(cellInt(destinationCell[0]), cellInt(destinationCell[1]), cellInt(destinationCell[2]));
}

bool TerrainNPC::isDestinationValid() const
{
    if (hasDestinationFlag == 0) {
        // No destination counts as valid, but one set on an empty cell does not, since no block is
        // there to match.
        return true;
    }
    const Block* block = getDestinationBlock();
    return isValidBlock(block) && block->id == destinationBlockId;
}

Block* TerrainNPC::getOrderTargetBlock() const
{
    if (terrain == nullptr) {
        return nullptr;
    }
    return terrain->blockAt(cellInt(orderTargetCell[0]), cellInt(orderTargetCell[1]), cellInt(orderTargetCell[2]));
}

bool TerrainNPC::isCellOnPath(int32_t cx, int32_t cy, int32_t cz) const
{
    // A failed or finished path covers no cells.
    if (hasDestinationFlag == 0 || movePath->isFailed() || movePath->isFinished()) {
        return false;
    }
    return movePath->containsCell(cx, cy, cz);
}

bool TerrainNPC::isNearPath(int32_t cx, int32_t cy, int32_t cz) const
{
    if (hasDestinationFlag == 0 || movePath->isFailed() || movePath->isFinished()) {
        return false;
    }
    return movePath->isNearCell(cx, cy, cz);
}

bool TerrainNPC::isNearCurrentPathPoint(int32_t cx, int32_t cy, int32_t cz) const
{
    if (hasDestinationFlag == 0 || movePath->isFailed() || movePath->isFinished()) {
        return false;
    }
    const auto& points = movePath->getPoints();
    const int32_t index = movePath->getCurrentIndex();
    if (index < 0 || index >= static_cast<int32_t>(points.size())) {
        return false;
    }
    const std::array<float, 3>& cell = points[static_cast<std::size_t>(index)].cell;
    // Within one cell on each axis, diagonals included: from a point at 5, 2, 5 the cell 6, 3, 4
    // is near and 7, 2, 5 is not.
    return std::fabs(cell[0] - static_cast<float>(cx)) <= 1.0f && std::fabs(cell[1] - static_cast<float>(cy)) <= 1.0f
        && std::fabs(cell[2] - static_cast<float>(cz)) <= 1.0f;
}

// Searches again to the same destination directly on the path, so unlike moveToCell it leaves the
// destination, state and animation alone. beginPathStep notices the new path by its id.
void TerrainNPC::onPathNearlyDone()
{
    movePath->findPath(this, cellInt(destinationCell[0]), cellInt(destinationCell[1]), cellInt(destinationCell[2]),
        pathMode, pathFlag != 0 ? TerrainPath::endBesideTarget : 0);
}

// ---- walking -----------------------------------------------------------------------------------

bool TerrainNPC::walkStep()
{
    // Nothing to walk counts as a completed step. The false further down comes from beginPathStep,
    // when the walk ended or could not go on during the step.
    if (hasDestinationFlag == 0 || movePath->isFailed() || movePath->isFinished()) {
        return true;
    }
    // Speeds are given per frame at 30 frames a second, so this is 0.5 at 60 frames a second and 2
    // at 15.
    const float perFrame = REFERENCE_FPS / frameRate();
    // The floor keeps a zero or negative multiplier from halting or reversing the walker.
    float speed = std::max(speedMultiplier, MIN_SPEED_MULTIPLIER) * (moveSpeed + speedBonus) * perFrame;
    // A hovering unit is not slowed by the surface below it.
    if (hovering == 0) {
        speed *= std::max(surfaceSpeedFactor, MIN_SURFACE_FACTOR);
    }
    if (isSlowed()) {
        speed *= slowFactor;
    }
    speed = std::max(speed, MIN_STEP);
    // Dividing by perFrame makes playback independent of the frame rate: a speed of 2.5 plays at 1
    // both at 30 frames (2.5 / 2.5) and at 60 (1.25 / 1.25).
    animationSpeed = speed / (perFrame * REFERENCE_SPEED);
    const int32_t pathId = movePath->getPathId();
    // Read before advancing, so that the first frame on a path also begins a step although the
    // index has not changed.
    const bool movedBefore = movePath->getTravelled() > 0.0f;
    bool held = false;
    if (hovering != 0) {
        // A hovering unit does not pause or turn at block edges.
        moveTransition = TRANSITION_NONE;
    } else if (moveTransition != TRANSITION_NONE && movePath->distanceToNextPoint() <= speed) {
        // The transition is dealt with only when this frame's step would reach the next point.
        held = handleTransition(speed);
    }
    // While held, the path does not advance; the walker stays at the edge until it has turned far
    // enough.
    if (!held) {
        movePath->advance(moveTransition == TRANSITION_TO_BOTTOM_LOWER ? speed * 0.5f : speed);
        pendingPosition = movePath->getCurrentPosition();
    }
    if (movePath->getCurrentIndex() != stepIndex || !movedBefore) {
        if (!beginPathStep(speed)) {
            return false;
        }
        (void)pathId;
    }
    // The end of a partial path is not an arrival, so the unit does not go idle there.
    if (movePath->isFinished() && !movePath->isPartial()) {
        if (lockstepLinesWanted()) {
            appendLog("TerrainNPC::walkStep - character %d walked to the end of its path at %g, %g, %g", unitId,
                static_cast<double>(x), static_cast<double>(y), static_cast<double>(z));
        }
        if (!isOnBlockSide()) {
            // Cancels what is left of a turn. On a block's side the facing into the wall is kept.
            desiredFacing = rotationY;
        }
        goIdle();
    }
    return true;
}

// Returns true to hold the walker in place for this frame and false to let it advance.
bool TerrainNPC::handleTransition(float speed)
{
    switch (moveTransition) {
    case TRANSITION_TOP_TO_WALL_UP: {
        const float off = std::fabs(desiredFacing - rotationY);
        // With 25 degrees left to turn the climb animation starts but the walker still waits; at 8
        // it moves on. The isPlaying test keeps the animation from restarting on each held frame.
        if (off <= CLIMB_START_DEGREES && !isPlaying("walktoclimb")) {
            clearAnimationQueue();
            playNamedAnimationLooped("walktoclimb", false, 0.0f);
            queueAnimationNamed(climbAnimation);
        }
        if (off <= CLIMB_GO_DEGREES) {
            moveTransition = TRANSITION_NONE;
            return false;
        }
        return true;
    }
    case TRANSITION_TOP_TO_WALL: {
        const auto& points = movePath->getPoints();
        // Two ahead is the first point on the wall, since the next point is still on top. The
        // walker turns to that wall before stepping over the edge.
        const std::size_t after = static_cast<std::size_t>(movePath->getCurrentIndex() + 2);
        if (after < points.size()) {
            desiredFacing = nearFacing(sideFacing(points[after].faceIndex));
        }
        if (std::fabs(desiredFacing - rotationY) <= WALL_FACE_DEGREES) {
            moveTransition = TRANSITION_NONE;
            return false;
        }
        return true;
    }
    case TRANSITION_CLIMB_TO_TOP:
    case TRANSITION_TO_TOP: {
        const float share = moveTransition == TRANSITION_CLIMB_TO_TOP ? CLIMB_TO_WALK_SHARE : 1.0f;
        // The distance covered while the animation plays: 0.5 seconds at 2.5 a frame and 30 frames
        // a second is 37.5, or 28.125 after a climb, which takes the smaller share.
        const float reach = share * getAnimationDuration("climbtowalk") * speed * frameRate();
        if (movePath->distanceToNextPoint() <= reach && !isPlaying("climbtowalk")) {
            clearAnimationQueue();
            playNamedAnimationLooped("climbtowalk", false, 0.0f);
            queueAnimationNamed(walkAnimation);
            moveTransition = TRANSITION_NONE;
        }
        return false;
    }
    case TRANSITION_TO_BOTTOM_LOWER:
        // Left set on purpose of the step: walkStep reads it to halve the speed until the next
        // step clears it.
        return false;
    default:
        moveTransition = TRANSITION_NONE;
        return false;
    }
}

// A point holds while the block planned on is still there, its face is uncovered and the face's
// add-on is the one seen at planning. The index must be in range and terrain set; neither is
// checked here.
bool TerrainNPC::isPathPointValid(int32_t index) const
{
    const auto& points = movePath->getPoints();
    const TerrainPath::Point& point = points[static_cast<std::size_t>(index)];
    Block* block = terrain->blockAt(cellInt(point.cell[0]), cellInt(point.cell[1]), cellInt(point.cell[2]));
    if (block == nullptr || block->id != point.blockId) {
        return false;
    }
    const BlockFace* face = block->getFace(point.faceIndex);
    return face != nullptr && face->covered == 0 && face->getAddOnType() == point.addOnType;
}

bool TerrainNPC::beginPathStep(float speed)
{
    // Calls below may replace the path; comparing ids afterwards reveals it.
    const int32_t pathBefore = movePath->getPathId();
    moveTransition = TRANSITION_NONE;
    stepIndex = movePath->getCurrentIndex();
    if (destinationBlockId != -1) {
        const Block* there
            = terrain->blockAt(cellInt(destinationCell[0]), cellInt(destinationCell[1]), cellInt(destinationCell[2]));
        if (there == nullptr || there->id != destinationBlockId) {
            onDestinationLost();
        }
    }
    const int32_t count = movePath->getPointCount();
    // On a partial path of 10 points the next search starts from index 6 (10 - 1 - 3), before the
    // walker runs out of path.
    if (movePath->isPartial() && stepIndex >= count - 1 - NEARLY_DONE_POINTS) {
        onPathNearlyDone();
    } else if (stepIndex + 1 < count) {
        // Checks the next two points, so a change ahead is met by replanning before the walker
        // gets there; near the end the second is skipped.
        const bool valid = isPathPointValid(stepIndex + 1) && (stepIndex + 2 >= count || isPathPointValid(stepIndex + 2));
        if (!valid) {
            resumeMoving();
        }
    }
    if (movePath->getPathId() != pathBefore) {
        // Replanning ended the walk, so there is no step to set up and walkStep reports false.
        if (hasDestinationFlag == 0 || state != STATE_WALKING || movePath->isFailed()) {
            stepIndex = 0;
            return false;
        }
        stepIndex = movePath->getCurrentIndex();
        // The step already taken belonged to the old path, so this frame's move is made again on
        // the new one.
        movePath->advance(speed);
        pendingPosition = movePath->getCurrentPosition();
    }
    // Fetched only now, because the path may have been replaced above.
    const auto& points = movePath->getPoints();
    if (points.empty()) {
        return true;
    }
    const int32_t index = std::clamp(movePath->getCurrentIndex(), 0, static_cast<int32_t>(points.size()) - 1);
    const bool last = index + 1 >= static_cast<int32_t>(points.size());
    const TerrainPath::Point& target = points[static_cast<std::size_t>(last ? index : index + 1)];
    // The walker is attached to the face it is heading for as the step begins, not when it gets
    // there.
    attachToBlockFace(target.faceIndex, cellInt(target.cell[0]), cellInt(target.cell[1]), cellInt(target.cell[2]));
    std::array<float, 3> step {};
    if (!last) {
        const TerrainPath::Point& here = points[static_cast<std::size_t>(index)];
        step = { target.position[0] - here.position[0], target.position[1] - here.position[1],
            target.position[2] - here.position[2] };
    } else {
        // At the last point just the direction towards the destination cell is left. Its height
        // part is at most 1, far below CLIMB_STEP, so on a side face it counts as sideways.
        step = { signOf(destinationCell[0] - currentCell[0]), signOf(destinationCell[1] - currentCell[1]),
            signOf(destinationCell[2] - currentCell[2]) };
    }
    // Without horizontal movement there is no heading to compute, so the present rotation is kept.
    const bool flat = step[0] == 0.0f && step[2] == 0.0f;
    float facing = desiredFacing;
    if (target.faceIndex == FaceIndex::top) {
        facing = flat ? rotationY : headingOf(step[0], step[2]);
        const Block* under = terrain->blockAt(cellInt(target.cell[0]), cellInt(target.cell[1]), cellInt(target.cell[2]));
        setMoveAnimation(under != nullptr && under->isSolid() ? MOVE_ANIM_TOP_SOLID : MOVE_ANIM_TOP);
    } else if (target.faceIndex == FaceIndex::bottom) {
        facing = flat ? rotationY : headingOf(step[0], step[2]);
        setMoveAnimation(MOVE_ANIM_BOTTOM);
    } else {
        // On a side face a rise of 20 is a climb up, a drop of 20 a climb down, and a change of 10
        // a sideways move.
        if (step[1] > CLIMB_STEP) {
            setMoveAnimation(MOVE_ANIM_CLIMB_UP);
        } else if (step[1] < -CLIMB_STEP) {
            setMoveAnimation(MOVE_ANIM_CLIMB_DOWN);
        } else {
            setMoveAnimation(MOVE_ANIM_SIDEWAYS);
        }
        // On foot the walker looks into the wall whichever way it moves. Hovering, it turns along
        // a sideways move and keeps its earlier facing when rising or sinking.
        if (hovering == 0) {
            facing = sideFacing(target.faceIndex);
        } else if (moveAnimKind == MOVE_ANIM_SIDEWAYS) {
            facing = flat ? rotationY : headingOf(step[0], step[2]);
        }
    }
    // Has to follow setMoveAnimation, since it reads moveAnimKind to tell a climb from other
    // moves.
    chooseTransition();
    desiredFacing = nearFacing(facing);
    onPathStep();
    return true;
}

void TerrainNPC::chooseTransition()
{
    // Looks one step beyond the one now starting, from the next point to the one after, so the
    // transition is known before the edge is reached. With fewer than two points ahead it stays at
    // the TRANSITION_NONE set by beginPathStep.
    const auto& points = movePath->getPoints();
    const std::size_t next = static_cast<std::size_t>(movePath->getCurrentIndex() + 1);
    if (next + 1 >= points.size()) {
        return;
    }
    const TerrainPath::Point& a = points[next];
    const TerrainPath::Point& b = points[next + 1];
    if (a.faceIndex == b.faceIndex) {
        return;
    }
    const bool higher = b.position[1] > a.position[1];
    const bool lower = b.position[1] < a.position[1];
    // The order of these cases matters: reaching a top is settled first, so the later ones deal
    // with sides and bottoms. Going from one side face to another matches none and needs no
    // transition.
    if (a.faceIndex != FaceIndex::top && b.faceIndex == FaceIndex::top) {
        moveTransition = moveAnimKind == MOVE_ANIM_CLIMB_UP ? TRANSITION_CLIMB_TO_TOP : TRANSITION_TO_TOP;
    } else if (a.faceIndex == FaceIndex::top) {
        // From a top, a higher point means climbing a wall that rises beside it; a level or lower
        // one means going over the edge.
        moveTransition = higher ? TRANSITION_TOP_TO_WALL_UP : TRANSITION_TOP_TO_WALL;
    } else if (b.faceIndex == FaceIndex::bottom) {
        moveTransition = lower ? TRANSITION_TO_BOTTOM_LOWER : TRANSITION_TO_BOTTOM;
    } else if (a.faceIndex == FaceIndex::bottom) {
        moveTransition = higher ? TRANSITION_BOTTOM_TO_SIDE_UP : TRANSITION_BOTTOM_TO_SIDE;
    }
}

// ---- move animations and facing ----------------------------------------------------------------

void TerrainNPC::setMoveAnimation(int32_t kind)
{
    if (state != STATE_WALKING) {
        // Forgetting the kind makes the first step of the next walk count as a change and start
        // its animation.
        moveAnimKind = MOVE_ANIM_RESET;
        moveTransition = TRANSITION_NONE;
        return;
    }
    // Steps of the same kind leave the running animation untouched.
    if (kind == moveAnimKind) {
        return;
    }
    moveAnimKind = kind;
    if (hovering != 0) {
        clearAnimationQueue();
        queueAnimationNamed(idleAnimation);
        return;
    }
    // A range test, so it depends on the order of the kinds' values.
    if (kind >= MOVE_ANIM_BOTTOM && kind <= MOVE_ANIM_SIDEWAYS) {
        // A turn into the climb that is already playing is left to finish, with the climb queued
        // behind it. From walking, that turn is played first; from anything else the climb starts
        // directly.
        if (isPlaying("walktoclimb")) {
            clearAnimationQueue();
            queueAnimationNamed(climbAnimation);
        } else if (isPlaying(walkAnimation)) {
            clearAnimationQueue();
            playNamedAnimationLooped("walktoclimb", false, 0.0f);
            queueAnimationNamed(climbAnimation);
        } else if (!isPlaying(climbAnimation)) {
            clearAnimationQueue();
            playAnimationNamed(climbAnimation);
        }
        return;
    }
    if (kind == MOVE_ANIM_TOP || kind == MOVE_ANIM_TOP_SOLID) {
        clearAnimationQueue();
        const std::string playing = getCurrentAnimation();
        // The turn back to walking is likewise allowed to finish before the walk takes over.
        if (playing == "climbtowalk") {
            queueAnimationNamed(walkAnimation);
        } else if (playing == climbAnimation) {
            playNamedAnimationLooped("climbtowalk", false, 0.0f);
            queueAnimationNamed(walkAnimation);
        } else if (playing == walkAnimation) {
        } else if (playing.rfind("attack", 0) == 0 || playing.rfind("shoot", 0) == 0) {
            // Matched by prefix, so a name such as "attack2" counts. The blow or shot plays out
            // and the walk follows it.
            queueAnimationNamed(walkAnimation);
        } else {
            playAnimationNamed(walkAnimation);
        }
    }
}

void TerrainNPC::updateFacingTarget()
{
    // On a side face the facing belongs to the wall and is set by beginPathStep; a unit under a
    // block or hovering is free to turn.
    if (isOnBlockSide() && attachedFace != FaceIndex::bottom && hovering == 0) {
        return;
    }
    if (state == STATE_IDLE) {
        // Stops any turn in progress.
        desiredFacing = rotationY;
        return;
    }
    std::array<float, 3> point {};
    TerrainCharacter* followed = getTargetUnit();
    // A followed unit comes first, except while attacking something else; then come the attack
    // cell and the destination cell, where a negative x means unset.
    if (followed != nullptr && (state != STATE_ATTACKING || followed->unitId == attackTargetId)) {
        point = followed->getCenterPosition();
    } else if (attackTargetCell[0] >= 0.0f && terrain != nullptr) {
        point = terrain->cellCentre(cellInt(attackTargetCell[0]), cellInt(attackTargetCell[1]), cellInt(attackTargetCell[2]));
    } else if (destinationCell[0] >= 0.0f && terrain != nullptr) {
        point = terrain->cellCentre(cellInt(destinationCell[0]), cellInt(destinationCell[1]), cellInt(destinationCell[2]));
    } else {
        return;
    }
    const std::array<float, 3> c = getCenterPosition();
    // Uses just x and z, so a target's height does not affect the facing.
    desiredFacing = nearFacing(headingOf(point[0] - c[0], point[2] - c[2]));
}
