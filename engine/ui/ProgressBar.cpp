/*
 * Draws a ranged value as a fill of one or more child pieces and carries the label and caps along
 * with it. Changes of range, size or segments go to setSegments, which replaces the pieces and,
 * through rebuild, restacks the children and calls setValue with force. Size, orientation and
 * range must be set before setSegments, which reads them. setValue turns the clamped value into
 * colour, alpha, scale and position. A value tween runs on animatedValue and reaches setValue when
 * it starts and ends, not on the frames between.
 */
#include "engine/ui/ProgressBar.h"

#include "engine/core/Animation.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/display/Fill.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"

#include <algorithm>
#include <cmath>

namespace {

// Tweens of the bar write their end value once the frame clock passes it.
constexpr int tweenFlags = 1;

std::int32_t cappedCount(double count)
{
    // The negated test also sends a count that is not a number to 0. The cap is tested before the
    // cast, since casting a double outside the integer's range is undefined.
    if (!(count > 0.0))
        return 0;
    if (count > static_cast<double>(ProgressBar::maxPieces)) {
        logMessage("ProgressBar::setSegments - %.0f pieces asked for; capped at %d", count, ProgressBar::maxPieces);
        return ProgressBar::maxPieces;
    }
    return static_cast<std::int32_t>(count);
}

} // namespace

ProgressBar::ProgressBar()
    : animator(std::make_unique<AnimatorObject>(true))
{
    buildChildren();
}

ProgressBar::ProgressBar(std::int32_t rgb, float barWidth, float barHeight)
    : animator(std::make_unique<AnimatorObject>(true))
{
    buildChildren();
    setWidth(barWidth);
    setHeight(barHeight);
    barColor = rgb;
    setSegments(
        fillTexture, 1, autoSizeToSegments, valuePerSegment, static_cast<float>(segmentGap), fillWidth, fillHeight);
}

// The Progress base clamps and stores the start value before the members of the bar exist, so
// nothing is drawn then; the setSegments call at the end draws it.
ProgressBar::ProgressBar(
    std::int32_t rgb, float barWidth, float barHeight, double minimumValue, double maximumValue, double startValue)
    : Progress(minimumValue, maximumValue, startValue)
    , animator(std::make_unique<AnimatorObject>(true))
{
    buildChildren();
    setWidth(barWidth);
    setHeight(barHeight);
    barColor = rgb;
    setSegments(
        fillTexture, 1, autoSizeToSegments, valuePerSegment, static_cast<float>(segmentGap), fillWidth, fillHeight);
}

ProgressBar::~ProgressBar()
{
    // Tweens hold addresses of fields in the bar and its children, so they are dropped here while
    // those objects still exist.
    animator->clear();
}

void ProgressBar::buildChildren()
{
    className = "ProgressBar";
    kindCode = displayKind;
    addChildWithId(ProgressBarChild::background, new Sprite());
    addChildWithId(ProgressBarChild::firstCap, new Sprite());
    addChildWithId(ProgressBarChild::secondCap, new Sprite());
    addChildWithId(ProgressBarChild::overlay, new Sprite());
    addChildWithId(ProgressBarChild::label,
        new TextField(FontSlots::instance().getFontSlotName(0), labelFontSize, labelGridRows, labelGridColumns));
}

Sprite* ProgressBar::childSprite(std::int32_t id) const
{
    return dynamic_cast<Sprite*>(getChildById(id));
}

TextField* ProgressBar::label() const
{
    return dynamic_cast<TextField*>(getChildById(ProgressBarChild::label));
}

std::vector<DisplayObject*> ProgressBar::getSegments() const
{
    std::vector<DisplayObject*> pieces;
    // Pieces are held weakly, so one destroyed elsewhere is left out, and setValue spreads the
    // fraction over the living pieces only.
    for (const WeakPointer<DisplayObject>& piece : segments)
        if (DisplayObject* alive = piece.get(); alive != nullptr)
            pieces.push_back(alive);
    return pieces;
}

DisplayObject* ProgressBar::getSegmentDisplay() const
{
    const std::vector<DisplayObject*> pieces = getSegments();
    if (pieces.empty() || (!singleTexturedFill && pieces.size() != 1))
        return nullptr;
    return pieces.front();
}

void ProgressBar::setBarColor(std::int32_t rgb)
{
    if (rgb == barColor)
        return;
    barColor = rgb;
    // Force is needed, as the value is unchanged and setValue would otherwise return before
    // recolouring the pieces.
    setValue(true, value);
}

void ProgressBar::setBarAlpha(float alphaValue)
{
    if (alphaValue == barAlpha)
        return;
    barAlpha = alphaValue;
    setValue(true, value);
}

void ProgressBar::resize(float newWidth, float newHeight)
{
    if (!(singleTexturedFill && valuePerSegment > 0.0) && newWidth > 0.0f && newHeight > 0.0f) {
        DisplayObject* back = getChildById(ProgressBarChild::background);
        // The ratios are taken before the bar's size changes, so the background keeps its
        // proportion: 110 on a bar of 100 becomes 220 when the bar goes to 200.
        const float ratioX = width > 0.0f && back != nullptr ? back->width / width : 1.0f;
        const float ratioY = height > 0.0f && back != nullptr ? back->height / height : 1.0f;
        setWidth(newWidth);
        setHeight(newHeight);
        if (back != nullptr) {
            back->setWidth(ratioX * newWidth);
            back->setHeight(ratioY * newHeight);
        }
        updateLayout();
    }
    setSegments(
        fillTexture, 1, autoSizeToSegments, valuePerSegment, static_cast<float>(segmentGap), newWidth, newHeight);
}

void ProgressBar::setOrientation(std::int32_t code)
{
    orientation = code;
    resize(fillWidth, fillHeight);
}

void ProgressBar::setRange(double minimumValue, double maximumValue)
{
    if (minimumValue == minimum && maximumValue == maximum)
        return;
    // The ends are stored first because setSegments derives the span from them, and its closing
    // forced setValue clamps the held value to the new range.
    minimum = minimumValue;
    maximum = maximumValue;
    setSegments(
        fillTexture, 1, autoSizeToSegments, valuePerSegment, static_cast<float>(segmentGap), fillWidth, fillHeight);
}

void ProgressBar::setMinimum(double minimumValue)
{
    minimum = minimumValue;
    setSegments(
        fillTexture, 1, autoSizeToSegments, valuePerSegment, static_cast<float>(segmentGap), fillWidth, fillHeight);
}

void ProgressBar::setMaximum(double maximumValue)
{
    maximum = maximumValue;
    setSegments(
        fillTexture, 1, autoSizeToSegments, valuePerSegment, static_cast<float>(segmentGap), fillWidth, fillHeight);
}

void ProgressBar::setSegmentLength(const std::string& texture, std::int32_t frames, bool autoSize, double length,
    float gap, float newFillWidth, float newFillHeight)
{
    // Kept in the member so that later rebuilds, such as after a resize or a new range, count by
    // length again. While it is above 0, setSegments replaces the 0.0 passed on.
    segmentLength = length;
    setSegments(texture, frames, autoSize, 0.0, gap, newFillWidth, newFillHeight);
}

void ProgressBar::setSegments(const std::string& texture, std::int32_t frames, bool autoSize, double perSegment,
    float gap, float newFillWidth, float newFillHeight)
{
    const bool alongX = orientation == horizontal;
    const float barLength = alongX ? width : height;
    const double span = maximum - minimum;
    // A fixed length decides the count, and the value of each piece follows from it. A bar of 100
    // with length 8 and gap 2 has a step of 10, so trunc(102 / 10) gives 10 pieces; over a span of
    // 50 each stands for 5. The gap is added to the bar because none follows the last piece.
    if (segmentLength > 0.0) {
        const double step = segmentLength + gap;
        if (!(step > 0.0)) {
            logMessage("ProgressBar::setSegments - a segment length plus gap of %f is refused", step);
            return;
        }
        const double count = std::max(1.0, std::trunc((barLength + gap) / step));
        perSegment = span / count;
    }
    valuePerSegment = perSegment;
    segmentGap = gap;
    texturedSegments = !texture.empty();
    // Callers such as setRange pass fillTexture itself as the texture, so the member must not be
    // cleared before this point.
    fillTexture = texture;
    fillWidth = newFillWidth;
    fillHeight = newFillHeight;
    autoSizeToSegments = autoSize;
    // A segment value of 0 or less means one piece for the whole range. A value more than twice
    // the span rounds to 0 and leaves the bar without pieces.
    std::int32_t n = perSegment > 0.0 ? cappedCount(std::round(span / perSegment)) : 1;
    // A row of pieces is not a single fill, and setValue would treat its first piece apart if the
    // flag stayed set.
    if (n >= 2)
        singleTexturedFill = false;
    float pieceLength = barLength;
    if (perSegment > 0.0 && n > 0) {
        pieceLength = barLength / static_cast<float>(n);
        // The gaps are taken out evenly so that the row ends at the bar's end: length 100, 4
        // pieces and gap 2 give 25 - 2 + 0.5 = 23.5, and 4 x 23.5 + 3 x 2 = 100.
        if (pieceLength >= 1.0f || segmentLength > 0.0) {
            pieceLength = pieceLength - gap + gap / static_cast<float>(n);
        } else {
            if (!(gap + 1.0f > 0.0f)) {
                logMessage("ProgressBar::setSegments - a gap plus 1 of %f is refused", gap + 1.0f);
                return;
            }
            // Pieces shorter than one unit give way to as many one-unit pieces as fit. With 200
            // asked for on a bar of 100 and gap 2, trunc(102 / 3) gives 34, and 34 + 33 x 2 = 100.
            n = cappedCount(std::trunc((gap + barLength) / (gap + 1.0f)));
            pieceLength = 1.0f;
        }
    }
    if (texturedSegments && autoSize) {
        if (frames == 1 && (fillWidth <= 0.0f || fillHeight <= 0.0f)) {
            Sprite probe;
            probe.setImage(texture, 0.0f, 0.0f);
            fillWidth = probe.width;
            fillHeight = probe.height;
        }
        const float count = static_cast<float>(n);
        if (alongX) {
            // Here the bar takes its size from the row: 5 images of 10 with gap 2 make 5 x 10 + 4
            // x 2 = 58.
            setWidth(count * fillWidth + (count - 1.0f) * gap);
            setHeight(fillHeight);
            pieceLength = fillWidth;
        } else {
            setHeight(count * fillHeight + (count - 1.0f) * gap);
            setWidth(fillWidth);
            pieceLength = fillHeight;
        }
        updateLayout();
    }
    // getSegments returns a copy, so destroying pieces does not disturb the loop. Animations stop
    // first because they write through addresses inside the piece.
    for (DisplayObject* piece : getSegments()) {
        animator->stopAnimationsOf(piece, true);
        destroyChild(piece);
    }
    segments.clear();
    for (std::int32_t i = 0; i < n; ++i) {
        DisplayObject* piece = makePiece(pieceLength);
        const float along = static_cast<float>(i) * (gap + pieceLength);
        piece->setPosition(alongX ? along : 0.0f, alongX ? 0.0f : along, piece->z);
        piece->setIgnoreLighting(ignoreLighting);
        addChild(piece);
        segments.emplace_back(piece);
        // Whatever larger number is asked for, the grid has two frames: setValue shows frame 0 on
        // lit pieces and frame 1 on unlit ones.
        if (frames >= 2)
            piece->setFrameGrid(2, alongX ? 1 : 2, alongX ? 2 : 1);
    }
    rebuild();
}

DisplayObject* ProgressBar::makePiece(float pieceLength) const
{
    const bool alongX = orientation == horizontal;
    if (!texturedSegments)
        return new Fill(0xFFFFFF, 0.0f, 0.0f, 1.0f, alongX ? pieceLength : width, alongX ? height : pieceLength);
    auto* piece = new Sprite();
    piece->setImage(fillTexture, 0.0f, 0.0f);
    if (segmentTiling)
        piece->setTextureTiling(0, 0);
    const auto [left, top, right, bottom] = segmentInsets;
    if (left != 0.0f || top != 0.0f || right != 0.0f || bottom != 0.0f)
        // The sprite takes its insets from the top, right, bottom and left edges in turn.
        piece->setNineSliceInsets(top, right, bottom, left);
    return piece;
}

void ProgressBar::rebuild()
{
    // New pieces were added above these children, so each is moved to the top in turn. The list
    // order is therefore the stacking order, with the label uppermost.
    for (std::int32_t id :
        { ProgressBarChild::overlay, ProgressBarChild::firstCap, ProgressBarChild::secondCap, ProgressBarChild::label })
        if (DisplayObject* child = getChildById(id); child != nullptr)
            DisplayObject::setChildIndex(child, getNumChildren() - 1);
    if (ProgressBar* bar = marker.get(); bar != nullptr && bar->getParent() == this)
        DisplayObject::setChildIndex(bar, 1);
    setValue(true, value);
}

std::int32_t ProgressBar::colorAt(double fraction) const
{
    // The stops are sorted upwards, so the first match is the nearest one above. With stops at 0.3
    // and 0.7, a fraction of 0.5 takes the colour of 0.7, while 0.9 passes both and takes
    // barColor.
    for (std::size_t i = 0; i < stopFractions.size(); ++i)
        if (static_cast<double>(stopFractions[i]) >= fraction)
            return stopColors[i];
    return barColor;
}

bool ProgressBar::addColorStop(std::int32_t rgb, float fraction)
{
    fraction = std::clamp(fraction, 0.0f, 1.0f);
    std::size_t at = 0;
    while (at < stopFractions.size() && stopFractions[at] < fraction)
        ++at;
    if (at < stopFractions.size() && stopFractions[at] == fraction)
        return false;
    stopFractions.insert(stopFractions.begin() + static_cast<std::ptrdiff_t>(at), fraction);
    stopColors.insert(stopColors.begin() + static_cast<std::ptrdiff_t>(at), rgb);
    setValue(true, value);
    return true;
}

bool ProgressBar::removeColorStop(float fraction)
{
    for (std::size_t i = 0; i < stopFractions.size(); ++i) {
        // The comparison is exact and the argument is not clamped: a stop added as 1.4 was stored
        // as 1 and is found only as 1.
        if (stopFractions[i] == fraction) {
            stopFractions.erase(stopFractions.begin() + static_cast<std::ptrdiff_t>(i));
            stopColors.erase(stopColors.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

// Changes one coordinate only, x on a horizontal bar and y otherwise. Null is accepted, so callers
// can pass a missing label.
void ProgressBar::moveAlong(DisplayObject* object, float target, bool tween)
{
    if (object == nullptr)
        return;
    const bool alongX = orientation == horizontal;
    float* field = alongX ? &object->x : &object->y;
    if (tween) {
        if (alongX)
            AnimatorObject::animateX(*animator, object, easing, field, tweenFlags, changeDuration, target, changeDelay);
        else
            AnimatorObject::animateY(*animator, object, easing, field, tweenFlags, changeDuration, target, changeDelay);
    } else if (alongX) {
        object->setPosition(target, object->y, object->z);
    } else {
        object->setPosition(object->x, target, object->z);
    }
}

// Used when nothing is lit: the label and caps go to their bare offsets, as though the fill ended
// at 0. A centred label is left to updateLayout.
void ProgressBar::placeAtRest()
{
    const bool alongX = orientation == horizontal;
    if (!labelCentred)
        moveAlong(label(), alongX ? labelOffset[0] : labelOffset[1], animateChanges);
    if (Sprite* cap = childSprite(ProgressBarChild::firstCap); cap != nullptr)
        moveAlong(cap, alongX ? firstCapOffset[0] : firstCapOffset[1], animateChanges);
    if (Sprite* cap = childSprite(ProgressBarChild::secondCap); cap != nullptr)
        moveAlong(cap, alongX ? secondCapOffset[0] : secondCapOffset[1], animateChanges);
}

void ProgressBar::placeAtPiece(DisplayObject& piece, bool plain, double fraction)
{
    TextField* text = label();
    Sprite* first = childSprite(ProgressBarChild::firstCap);
    Sprite* second = childSprite(ProgressBarChild::secondCap);
    const auto f = static_cast<float>(fraction);
    const float sw = piece.width * piece.scaleX;
    const float sh = piece.height * piece.scaleY;
    // Only the plain fill tweens its followers, because it grows by scale; along a row of pieces
    // they jump.
    const bool tween = plain && animateChanges;
    if (orientation == horizontal) {
        // For a plain piece the end comes from the fraction, since its scale may still be on its
        // way there: 0.5 of a width of 200 gives 100. For a segment it is the piece's own far
        // edge.
        const float end = plain ? f * piece.width : piece.x + sw;
        if (text != nullptr && !labelCentred) {
            text->setPosition(text->x, piece.y + labelOffset[1], text->z);
            moveAlong(text, end + labelOffset[0], tween);
        }
        if (first != nullptr) {
            first->setPosition(first->x, piece.y + firstCapOffset[1], first->z);
            moveAlong(
                first, tween ? f * piece.width + firstCapOffset[0] : piece.x - first->width + firstCapOffset[0], tween);
        }
        if (second != nullptr) {
            second->setPosition(second->x, piece.y + secondCapOffset[1], second->z);
            moveAlong(second, (tween ? f * piece.width : piece.x + sw) + secondCapOffset[0], tween);
        }
        return;
    }
    const float end = plain ? f * piece.height : piece.y + sh;
    if (text != nullptr && !labelCentred) {
        text->setPosition(labelOffset[0] - text->width / 2.0f, text->y, text->z);
        moveAlong(text, end + labelOffset[1], tween);
    }
    if (first != nullptr) {
        first->setPosition(firstCapOffset[0] - first->width / 2.0f, first->y, first->z);
        moveAlong(first, (tween ? f * piece.height : piece.y + sh) + firstCapOffset[1], tween);
    }
    if (second != nullptr) {
        const float across = tween ? second->width : piece.width;
        second->setPosition(secondCapOffset[0] - across / 2.0f, second->y, second->z);
        moveAlong(second, (tween ? f * piece.height : piece.y + sh) + secondCapOffset[1], tween);
    }
}

void ProgressBar::setValue(bool force, double newValue)
{
    if (!force && newValue == value)
        return;
    // The base clamps and stores, and the fraction below is taken from the stored value, so asking
    // for 150 in 0..100 draws a full bar.
    Progress::setValue(true, newValue);
    const double f = getFraction();
    // Moves still running from the last value would go on writing positions over the ones set
    // below.
    for (std::int32_t id : { ProgressBarChild::firstCap, ProgressBarChild::secondCap, ProgressBarChild::label })
        if (DisplayObject* child = getChildById(id); child != nullptr)
            animator->stopAnimationsOf(child, true);
    if (TextField* text = label(); text != nullptr) {
        if (labelShown)
            text->setTextFormat("%s%.0f%s", "", std::ceil(value), labelSuffix.c_str());
        else
            text->setText("");
    }
    const std::vector<DisplayObject*> pieces = getSegments();
    const auto count = static_cast<double>(pieces.size());
    // Rounded up so that a part-filled piece is lit: 0.35 of 10 pieces is 3.5 and lights 4. With
    // no segment value one piece counts as lit whatever the fraction.
    const std::int32_t lit = valuePerSegment > 0.0 ? static_cast<std::int32_t>(std::ceil(f * count)) : 1;
    const std::int32_t rgb = colorAt(f);
    if (pieces.empty() || newValue <= minimum || lit <= 0)
        placeAtRest();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        DisplayObject& piece = *pieces[i];
        const bool twoFrames = piece.frameRows * piece.frameColumns >= 2;
        const bool single = singleTexturedFill && i == 0;
        if (single)
            drawSingleFill(piece, f, newValue > minimum, rgb);
        if (static_cast<std::int32_t>(i) >= lit) {
            if (twoFrames) {
                piece.gotoFrame(1.0f);
                piece.setAlpha(showEmptySegments ? barAlpha : 0.0f);
            } else {
                // A piece without a second frame is dimmed instead: a bar alpha of 0.8 leaves
                // 0.08.
                piece.setAlpha(showEmptySegments ? emptySegmentAlpha * barAlpha : 0.0f);
            }
            continue;
        }
        if (twoFrames)
            piece.gotoFrame(0.0f);
        else
            piece.setColor(rgb, -1.0f);
        // An empty single fill is not seen at all.
        piece.setAlpha(single && f == 0.0 ? 0.0f : barAlpha);
        if (valuePerSegment > 0.0 || texturedSegments) {
            // This runs for each lit piece in turn, so the label and caps end up at the last one.
            if (!single)
                placeAtPiece(piece, false, f);
            continue;
        }
        animator->stopAnimationsOf(&piece, true);
        const auto scale = static_cast<float>(f);
        if (animateChanges) {
            if (orientation == horizontal) {
                AnimatorObject::animateX(
                    *animator, &piece, easing, &piece.x, tweenFlags, changeDuration, 0.0f, changeDelay);
                AnimatorObject::animateScaleX(
                    *animator, &piece, easing, &piece.scaleX, tweenFlags, changeDuration, scale, changeDelay);
            } else {
                AnimatorObject::animateY(
                    *animator, &piece, easing, &piece.y, tweenFlags, changeDuration, 0.0f, changeDelay);
                AnimatorObject::animateScaleY(
                    *animator, &piece, easing, &piece.scaleY, tweenFlags, changeDuration, scale, changeDelay);
            }
        } else if (orientation == horizontal) {
            piece.setPosition(0.0f, piece.y, piece.z);
            piece.setScale(scale, piece.scaleY, piece.scaleZ);
        } else {
            piece.setPosition(piece.x, 0.0f, piece.z);
            piece.setScale(piece.scaleX, scale, piece.scaleZ);
        }
        // A plain piece scaled to nothing is hidden rather than drawn as a sliver.
        piece.setRenderEnabled(scale > 0.0f ? 1 : 0);
        if (!pieces.empty() && newValue > minimum && lit > 0)
            placeAtPiece(piece, true, f);
    }
}

void ProgressBar::animateValueTo(std::int32_t easingIndex, double target, float duration, float delay)
{
    animateValue(easingIndex, value, target, duration, delay);
}

void ProgressBar::animateValue(std::int32_t easingIndex, double from, double to, float duration, float delay)
{
    if (easingIndex < 0)
        easingIndex = easing;
    animator->stopAnimation(this, &animatedValue, true);
    animatedValue = static_cast<float>(from);
    Animation* tween = AnimatorObject::animateDouble(
        *animator, this, easingIndex, &animatedValue, tweenFlags, duration, static_cast<float>(to), delay);
    if (tween != nullptr && !tween->isFinished()) {
        tween->addEventListener(Animation::ANIMATION_UPDATE, Functor(this, &ProgressBar::onValueTweenEvent));
        tween->addEventListener(Animation::ANIMATION_COMPLETE, Functor(this, &ProgressBar::onValueTweenEvent));
    }
    // The direct call puts the start value on the bar; when no tween is running, it is the only
    // call made.
    onValueAnimationDone();
}

void ProgressBar::onValueTweenEvent(Event* event)
{
    // Of the update events only the last, which writes the end value, counts.
    if (event->type == Animation::ANIMATION_UPDATE) {
        const auto* tween = static_cast<const Animation*>(event->data);
        if (tween == nullptr || tween->elapsed < tween->duration)
            return;
    }
    onValueAnimationDone();
}

bool ProgressBar::isValueAnimating(bool includeDelayed) const
{
    // Asks for the same object and field that animateValue registers, so tweens of pieces, caps
    // and label in this animator do not count.
    return animator->isAnimatingField(const_cast<ProgressBar*>(this), &animatedValue, includeDelayed);
}

void ProgressBar::onValueAnimationDone()
{
    // Switched off so that the value is drawn at once; it stays off for later changes until
    // something sets it again.
    animateChanges = false;
    setValue(false, animatedValue);
    dispatch(ProgressBarEvent::valueAnimationDone);
}

void ProgressBar::updateLayout()
{
    UIComponent::updateLayout();
    // The overlay and the background stand centred on the bar; a centred label spans it.
    for (const std::int32_t id : { ProgressBarChild::overlay, ProgressBarChild::background })
        if (Sprite* sprite = childSprite(id); sprite != nullptr)
            sprite->setPosition((width - sprite->width) / 2.0f, (height - sprite->height) / 2.0f, sprite->z);
    if (TextField* text = label(); text != nullptr && labelCentred) {
        // The width is set before the height is measured, since wrapped text can change height
        // with it. Text 20 high on a bar of 30 then sits at 5 plus the offset.
        text->setWidth(width);
        text->setPosition((width - text->width * text->scaleX) / 2.0f + labelOffset[0],
            (height - text->getTextHeight(false) * text->scaleY) / 2.0f + labelOffset[1], text->z);
    }
}
