// ProgressBar: the single textured fill cropped or stretched to the value, and the marker bar.
#include "engine/core/Animation.h"
#include "engine/display/Sprite.h"
#include "engine/graphics/TextureData.h"
#include "engine/graphics/TextureRegistry.h"
#include "engine/text/TextField.h"
#include "engine/ui/ProgressBar.h"

#include <cmath>
#include <vector>

namespace {

// The tweens of a draw replace running ones of the same field.
constexpr int replacingFlags = 1;
constexpr int linearEasing = 0;
// A marker of both colour and alpha negative takes this share of the bar alpha.
constexpr float markerAlphaShare = 0.5f;

} // namespace

// The fill image's source rectangle: its atlas region, else the whole image, else nothing.
std::array<float, 4> ProgressBar::fillSourceRect(const DisplayObject& piece) const
{
    // The region's place and size are divided by its inverseScale: a region 64 wide with
    // inverseScale 2 gives 32. A scale of zero or below counts as 1.
    if (const TextureRegion* region = piece.atlasRegion; region != nullptr) {
        const float s = region->inverseScale > 0.0f ? 1.0f / region->inverseScale : 1.0f;
        return { static_cast<float>(region->x) * s, static_cast<float>(region->y) * s, region->width * s,
            region->height * s };
    }
    // The whole image is divided by its scale, so 200 pixels at scale 2 give 100. An image without
    // a size falls through to the empty rectangle, for which fitSingleFill hides a fill that is
    // not stretchable.
    if (const TextureData* image = piece.texture; image != nullptr && image->imageWidth > 0 && image->imageHeight > 0) {
        const float s = image->scale > 0.0f ? image->scale : 1.0f;
        return { 0.0f, 0.0f, static_cast<float>(image->imageWidth) / s, static_cast<float>(image->imageHeight) / s };
    }
    return { 0.0f, 0.0f, 0.0f, 0.0f };
}

// Works in lengths along and across the bar, so one body serves both orientations. drawSingleFill
// calls it before placeAtSingleFill, which reads the size, scale and render state left here.
void ProgressBar::fitSingleFill(DisplayObject& piece, double fraction)
{
    const bool alongX = orientation == horizontal;
    const std::array<float, 4> source = fillSourceRect(piece);
    const float regionAlong = alongX ? source[2] : source[3];
    const float regionAcross = alongX ? source[3] : source[2];
    const float fillAlong = alongX ? fillWidth : fillHeight;
    const float fillAcross = alongX ? fillHeight : fillWidth;
    const float scaleAlong = textureScale[alongX ? 0 : 1];
    const float scaleAcross = textureScale[alongX ? 1 : 0];
    const auto f = static_cast<float>(fraction);
    const auto setScales = [&piece, alongX](float along, float across) {
        piece.setScale(alongX ? along : across, alongX ? across : along, piece.scaleZ);
    };
    const auto setAlongPosition
        = [&piece, alongX](float at) { piece.setPosition(alongX ? at : piece.x, alongX ? piece.y : at, piece.z); };
    piece.setRenderEnabled(1);
    // Only the across scale counts here, since both paths below set the along scale again. A fill
    // 20 across with an image 40 across gets 0.5 times the texture scale.
    setScales(piece.scaleX, regionAcross > 0.0f ? fillAcross / regionAcross * scaleAcross : 0.0f);
    const float p = std::trunc(f * fillAlong);
    const bool stretchable = segmentTiling || segmentInsets != std::array<float, 4> { 0.0f, 0.0f, 0.0f, 0.0f };
    setAlongPosition(0.0f);
    // A stretchable fill is sized by width and height, so the across scale computed above goes
    // back to 1 and no image region is cut.
    if (stretchable) {
        setScales(scaleAlong, 1.0f);
        float along = f * fillAlong;
        float across = fillAcross;
        const auto* sprite = dynamic_cast<const Sprite*>(&piece);
        // Sliced and border-only sprites keep at least the size noted in onChildChanged: 0.05 of
        // 200 is 10, but a minimum of 24 makes it 24, even at fraction 0.
        if (sprite != nullptr && (sprite->isSliced() || sprite->isBorderOnly())) {
            along = std::max(along, alongX ? minimumFillWidth : minimumFillHeight);
            across = std::max(across, alongX ? minimumFillHeight : minimumFillWidth);
        }
        piece.setWidth(alongX ? along : across);
        piece.setHeight(alongX ? across : along);
        return;
    }
    setScales(scaleAlong, alongX ? piece.scaleY : piece.scaleX);
    // An image of no size has nothing to crop: the fill is hidden.
    if (!(regionAlong > 0.0f)) {
        piece.setRenderEnabled(0);
        return;
    }
    // The image is shorter than the filled length, so all of it shows, scaled up: 150 over 100
    // gives 1.5. Setting the full region undoes a crop left by an earlier draw.
    if (regionAlong < p) {
        piece.setImageRegion(source[0], source[1], source[2], source[3]);
        setScales(p / regionAlong * scaleAlong, alongX ? piece.scaleY : piece.scaleX);
        return;
    }
    // The cut is a whole number, so a fraction in the image length stays in the visible part:
    // length 100.5 and p 33 give a cut of 67 and 33.5 visible.
    const float cut = std::trunc(regionAlong - p);
    const float visible = regionAlong - cut;
    // Below one unit the fill is hidden, as at fraction 0 with an image of whole length. The next
    // draw enables it again at its start.
    if (visible < 1.0f) {
        piece.setRenderEnabled(0);
        return;
    }
    // Horizontally the left part of the image shows, vertically its last rows.
    if (alongX)
        piece.setImageRegion(source[0], source[1], visible, source[3]);
    else
        piece.setImageRegion(source[0], source[1] + cut, source[2], visible);
}

void ProgressBar::placeAtSingleFill(DisplayObject& piece, bool aboveMinimum)
{
    TextField* text = label();
    Sprite* first = childSprite(ProgressBarChild::firstCap);
    Sprite* second = childSprite(ProgressBarChild::secondCap);
    const float sw = piece.width * piece.scaleX;
    const float sh = piece.height * piece.scaleY;
    // A hidden piece still has a width, which would push the second cap away from the start, so
    // the cap goes to 0 instead. The label goes by aboveMinimum, not by this.
    const bool drawn = piece.renderEnableCount >= 1;
    if (orientation == horizontal) {
        if (text != nullptr && !labelCentred)
            text->setPosition((aboveMinimum ? piece.x + sw : 0.0f) + labelOffset[0],
                piece.y + sh / 2.0f - text->getTextHeight(false) * text->scaleY / 2.0f + labelOffset[1], text->z);
        if (first != nullptr)
            first->setPosition(piece.x - first->width + firstCapOffset[0], piece.y + firstCapOffset[1], first->z);
        if (second != nullptr)
            second->setPosition(
                (drawn ? piece.x + sw : 0.0f) + secondCapOffset[0], piece.y + secondCapOffset[1], second->z);
        return;
    }
    if (text != nullptr && !labelCentred)
        text->setPosition(piece.x + (sw - text->getTextWidth(false) * text->scaleX) / 2.0f + labelOffset[0],
            (aboveMinimum ? piece.y + sh : 0.0f) + labelOffset[1], text->z);
    if (first != nullptr)
        first->setPosition(
            firstCapOffset[0] - first->width / 2.0f, piece.y - first->height + firstCapOffset[1], first->z);
    if (second != nullptr)
        second->setPosition(
            secondCapOffset[0] - piece.width / 2.0f, (drawn ? piece.y + sh : 0.0f) + secondCapOffset[1], second->z);
}

namespace {

// A field along the bar that one draw may change, and how it is set and tweened.
struct AlongField {
    enum Kind { position, scale, size };
    DisplayObject* object;
    Kind kind;
    float before;
};

// Returns the address inside the object, because a tween is given the field's address. It is valid
// only as long as the object lives.
float* alongField(DisplayObject& object, AlongField::Kind kind, bool alongX)
{
    switch (kind) {
    case AlongField::position:
        return alongX ? &object.x : &object.y;
    case AlongField::scale:
        return alongX ? &object.scaleX : &object.scaleY;
    default:
        return alongX ? &object.width : &object.height;
    }
}

void setAlong(DisplayObject& object, AlongField::Kind kind, bool alongX, float value)
{
    switch (kind) {
    case AlongField::position:
        object.setPosition(alongX ? value : object.x, alongX ? object.y : value, object.z);
        break;
    case AlongField::scale:
        object.setScale(alongX ? value : object.scaleX, alongX ? object.scaleY : value, object.scaleZ);
        break;
    default:
        if (alongX)
            object.setWidth(value);
        else
            object.setHeight(value);
    }
}

} // namespace

// Records the old values, draws the final state, then, with animation on, sets changed fields back
// and tweens them. The image region is not recorded, so a new crop takes effect at once.
void ProgressBar::drawSingleFill(DisplayObject& piece, double fraction, bool aboveMinimum, std::int32_t rgb)
{
    const bool alongX = orientation == horizontal;
    // Running tweens are stopped before the values are read, or they would go on changing the
    // fields compared below.
    animator->stopAnimationsOf(&piece, true);
    std::vector<AlongField> fields;
    for (const AlongField::Kind kind : { AlongField::position, AlongField::scale, AlongField::size })
        fields.push_back({ &piece, kind, *alongField(piece, kind, alongX) });
    std::vector<DisplayObject*> followers
        = { getChildById(ProgressBarChild::firstCap), getChildById(ProgressBarChild::secondCap) };
    if (!labelCentred)
        followers.push_back(label());
    for (DisplayObject* follower : followers)
        if (follower != nullptr)
            fields.push_back({ follower, AlongField::position, *alongField(*follower, AlongField::position, alongX) });
    fitSingleFill(piece, fraction);
    placeAtSingleFill(piece, aboveMinimum);
    piece.setColor(rgb, -1.0f);
    piece.setAlpha(barAlpha);
    if (!animateChanges)
        return;
    // What changed is set back and glides to its new value.
    for (const AlongField& field : fields) {
        const float target = *alongField(*field.object, field.kind, alongX);
        if (target == field.before)
            continue;
        // If the scale went from 0.4 to 0.7, it returns to 0.4 here and the tween takes it to 0.7.
        setAlong(*field.object, field.kind, alongX, field.before);
        float* at = alongField(*field.object, field.kind, alongX);
        using Tween = Animation* (*)(AnimatorObject&, Object*, int, float*, int, float, float, float);
        Tween tween = nullptr;
        if (field.kind == AlongField::position)
            tween = alongX ? &AnimatorObject::animateX : &AnimatorObject::animateY;
        else if (field.kind == AlongField::scale)
            tween = alongX ? &AnimatorObject::animateScaleX : &AnimatorObject::animateScaleY;
        else
            tween = alongX ? &AnimatorObject::animateWidth : &AnimatorObject::animateHeight;
        tween(*animator, field.object, easing, at, replacingFlags, changeDuration, target, changeDelay);
    }
}

void ProgressBar::onChildChanged(std::int32_t id)
{
    UIComponent::onChildChanged(id);
    if (id != ProgressBarChild::fillImage || !singleTexturedFill)
        return;
    const std::vector<DisplayObject*> pieces = getSegments();
    if (pieces.empty())
        return;
    // The piece's current size becomes the least size fitSingleFill allows for a sliced or
    // border-only fill.
    minimumFillWidth = pieces.front()->width;
    minimumFillHeight = pieces.front()->height;
}

// ---- Marker ----

ProgressBar* ProgressBar::createMarker(std::int32_t rgb, double markerValue, float alphaValue)
{
    // The reduced alpha applies only when both are negative: a bar alpha of 0.8 gives 0.4. If just
    // one is negative, it takes the bar's own value unreduced.
    if (rgb < 0 && alphaValue < 0.0f) {
        rgb = barColor;
        alphaValue = barAlpha * markerAlphaShare;
    } else {
        if (rgb < 0)
            rgb = barColor;
        if (alphaValue < 0.0f)
            alphaValue = barAlpha;
    }
    ProgressBar* bar = marker.get();
    if (bar == nullptr) {
        bar = new ProgressBar(rgb, width, height, minimum, maximum, value);
        // The marker lies over this bar, so its own background must not cover what is below.
        if (Sprite* back = bar->childSprite(ProgressBarChild::background); back != nullptr)
            back->setAlpha(0.0f);
        addChildAt(bar, 1);
        marker = bar;
    }
    // Copied on each call, not only at creation, since this bar's look and size may have changed
    // in between.
    bar->texturedSegments = texturedSegments;
    bar->singleTexturedFill = singleTexturedFill;
    bar->segmentTiling = segmentTiling;
    bar->textureScale = textureScale;
    bar->segmentInsets = segmentInsets;
    // A vertical bar's marker fills along y as well.
    bar->orientation = orientation;
    bar->setWidth(width);
    bar->setHeight(height);
    bar->setSegments(
        fillTexture, 1, autoSizeToSegments, valuePerSegment, static_cast<float>(segmentGap), fillWidth, fillHeight);
    bar->setBarAlpha(alphaValue);
    bar->setBarColor(rgb);
    bar->setRange(minimum, maximum);
    bar->setValue(false, markerValue);
    return bar;
}

// An existing marker is taken over: createMarker returns it, and it is removed after the fade like
// a new one.
void ProgressBar::flashMarker(std::int32_t rgb, float fadeIn, float hold, float fadeOut)
{
    ProgressBar* bar = createMarker(rgb, value, barAlpha);
    bar->setIndexFromTop(0);
    AnimatorObject::animateAlpha(*animator, bar, linearEasing, &bar->alpha, replacingFlags, fadeIn, 1.0f, 0.0f);
    // Flag 0 lets this fade wait beside the fade-in, which the replacing flag would cancel, as
    // both change the same alpha. With fadeIn 0.2 and hold 0.5 it starts at 0.7.
    Animation* out
        = AnimatorObject::animateAlpha(*animator, bar, linearEasing, &bar->alpha, 0, fadeOut, 0.0f, fadeIn + hold);
    if (out != nullptr)
        out->removeTargetOnFinish = true;
    // Forgetting the bar makes the next createMarker build a new one, not reuse one that is about
    // to be removed.
    marker = nullptr;
}
