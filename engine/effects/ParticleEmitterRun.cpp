// The running half of ParticleEmitter: value lists and their evaluation, emission, the
// particle update and the life cycle.
#include "engine/core/AnimatorObject.h"
#include "engine/core/FastMath.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/SoundCalls.h"
#include "engine/core/Vector3.h"
#include "engine/display/Camera.h"
#include "engine/display/Model.h"
#include "engine/effects/FixedPool.h"
#include "engine/effects/ParticleEmitter.h"
#include "engine/effects/ParticleIndexBuffer.h"

#include <cmath>
#include <cstdlib>

namespace {

// The order of this table is a contract: matchToken returns EmitterToken::add plus the index, so a
// new text goes at the place that matches its code, and moving one changes the meaning of the
// others.
constexpr std::string_view tokenTexts[] = { "+", "*", "L", "+-", "-", "u", "R", "i", "Y", "sv", "li", "mvar", "Mvar" };

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// These tokens carry a payload behind their text, as in "L5", "sv30" or "mvar1", so a prefix is
// enough to recognise them. The other tokens must match a whole piece.
bool isPrefixToken(int code)
{
    return code == EmitterToken::loop || code == EmitterToken::setValue || code == EmitterToken::minimumVariable
        || code == EmitterToken::maximumVariable;
}

// Works on a copy because strtod needs a terminated string, which a string_view does not promise.
// Text after the number is ignored, so "12abc" gives 12, and text without a number gives 0.
float readNumber(std::string_view text)
{
    if (text.empty())
        return 0.0f;
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end == copy.c_str())
        return 0.0f;
    return finiteOrZero(value);
}

bool isPosition(int p)
{
    return p == EmitterProperty::x || p == EmitterProperty::y || p == EmitterProperty::z;
}

bool isColour(int p)
{
    return p == EmitterProperty::r || p == EmitterProperty::g || p == EmitterProperty::b;
}

bool isRotation(int p)
{
    return p == EmitterProperty::rx || p == EmitterProperty::ry || p == EmitterProperty::rz;
}

// Clamps before narrowing, so 300 becomes 255 and -5 becomes 0 instead of wrapping around in the
// byte.
std::uint8_t byteOf(float value)
{
    const std::int32_t v = saturatedInt(value);
    return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

} // namespace

// ---- Value lists ---------------------------------------------------------------------------

int ParticleEmitter::matchToken(std::string_view text)
{
    // Token texts are tried before property names, so a piece that fits both counts as a token.
    for (int i = 0; i < static_cast<int>(std::size(tokenTexts)); ++i) {
        const int code = EmitterToken::add + i;
        if (isPrefixToken(code) ? startsWith(text, tokenTexts[i]) : text == tokenTexts[i])
            return code;
    }
    return emitterPropertyFromName(text);
}

// Splits a list into numbers and tokens. The first number becomes min, the second max, and further
// ones are dropped; tokens keep their order, because evaluateTokens applies them from left to
// right. "10, 20, +" gives min 10, max 20 and the token "+".
void ParticleEmitter::parseValueList(std::string_view input, float& min, float& max, std::vector<std::string>& tokens)
{
    std::string text;
    for (char c : input)
        if (c != ' ')
            text.push_back(c);
    // In a sound list each piece is kept as text, so a sound name that looks like a number or
    // starts with "var" is not turned into a value.
    const bool sounds = currentProperty == EmitterProperty::sound;
    auto noteToken = [&](const std::string& piece) {
        tokens.push_back(piece);
        const int code = matchToken(piece);
        if (code >= 0 && code < EmitterProperty::count) {
            // A referenced property is evaluated first.
            std::erase(order, code);
            // Moving the property to the front lets applyTypeDefinition fill its row of resolved
            // before the property that refers to it reads that row.
            order.insert(order.begin(), code);
        }
    };
    auto isToken = [&](const std::string& piece) { return sounds || matchToken(piece) != EmitterToken::none; };
    if (text.find(',') == std::string::npos) {
        if (isToken(text)) {
            noteToken(text);
            // A lone token brings no number, so the value the caller passed in as min stays in
            // force and max follows it.
            max = min;
        } else if (startsWith(text, "var")) {
            // One variable stands for both ends of the range. Both numbers are 1 and
            // evaluateKeyframe multiplies them by the variable, so "var1" with var1 set to 3 gives
            // the range 3 to 3.
            tokens.push_back("m" + text);
            min = max = 1.0f;
            tokens.push_back("M" + text);
        } else {
            min = max = readNumber(text);
        }
        return;
    }
    std::size_t start = 0;
    int pieces = 0;
    int j = 0;
    std::string variable;
    while (start <= text.size()) {
        const std::size_t at = text.find(',', start);
        const std::string piece = text.substr(start, at == std::string::npos ? std::string::npos : at - start);
        // The piece count includes empty pieces, so a long run of commas ends here too. What was
        // read before the limit stays valid.
        if (++pieces > EmitterLimits::maxValuePieces) {
            if (!loggedPieces) {
                loggedPieces = true;
                KM_LOG_ERROR(
                    "ParticleEmitter::parseValueList - a value list has more than %d pieces; the rest is ignored",
                    EmitterLimits::maxValuePieces);
            }
            break;
        }
        if (isToken(piece)) {
            noteToken(piece);
        } else {
            float value = 0.0f;
            if (startsWith(piece, "var")) {
                // The prefix records which end of the range the variable scales: "m" for the first
                // value, "M" for a later one. "5,var2" keeps min 5 and scales a max of 1 by var2.
                tokens.push_back((j == 0 ? "m" : "M") + piece);
                if (variable.empty())
                    variable = piece;
                value = 1.0f;
            } else {
                value = readNumber(piece);
            }
            if (j == 0)
                min = value;
            else if (j == 1)
                max = value;
            ++j;
        }
        if (at == std::string::npos)
            break;
        start = at + 1;
    }
    if (j < 2) {
        max = min;
        if (!variable.empty())
            tokens.push_back("M" + variable);
    } else if (variable.empty() && min > max) {
        max = min;
    }
}

void ParticleEmitter::setVariable(const std::string& name, float value)
{
    const float v = finiteOrZero(value);
    // The stored key has the "var" prefix whichever way the caller writes it, so "3" and "var3"
    // set the same entry. Tokens look the variable up under that full name.
    variables[startsWith(name, "var") ? name : "var" + name] = v;
}

float ParticleEmitter::getVariable(const std::string& name) const
{
    const auto it = variables.find(name);
    // An unset variable reads as 1, which leaves the range it multiplies unchanged.
    return it != variables.end() ? it->second : 1.0f;
}

// Applies one token to the value v. What the operand e means depends on the token: a reference
// value for the arithmetic ones, the particle or loop index for the index ones, and the list
// number from 1 to 4 for a property reference. evaluateTokens chooses it.
float ParticleEmitter::applyToken(std::string_view token, float v, float e)
{
    const int code = matchToken(token);
    switch (code) {
    case EmitterToken::add:
        return v + e;
    case EmitterToken::multiply:
    case EmitterToken::index:
    case EmitterToken::loopIndex:
        return v * e;
    case EmitterToken::subtract:
        // The written number is taken away from the reference, not the other way round: 5 with a
        // reference of 20 gives 15.
        return e - v;
    case EmitterToken::randomSign:
        // The sign comes from the stream of the keyframe being evaluated. Outside evaluateKeyframe
        // there is no stream and the value stays as it is.
        return stream != nullptr && stream->draw(emitterRandomTable()) < 0.5f ? -v : v;
    case EmitterToken::loop:
        return token.size() > 1 ? readNumber(token.substr(1)) - 1.0f : -1.0f;
    case EmitterToken::pingPong:
        return 2.0f;
    case EmitterToken::setValue: {
        if (token.size() <= 2)
            return v;
        const float n = readNumber(token.substr(2));
        // The operand selects the action: 0 replaces the value by n, a negative operand adds n,
        // and a positive one leaves the value alone. Given the particle index, "sv30" therefore
        // sets 30 for particle 0 and does not touch the later ones.
        return e == 0.0f ? n : (e < 0.0f ? v + n : v);
    }
    case EmitterToken::minimumVariable:
    case EmitterToken::maximumVariable:
        return v * getVariable(std::string(token.substr(1)));
    case EmitterToken::up:
    case EmitterToken::random:
        return 0.0f;
    default:
        break;
    }
    if (code >= 0 && code < EmitterProperty::count) {
        // A reference reads the keyframe with the same index as the one being evaluated, and the
        // same part of it: a start list gets the other property's start, a time list its time.
        const int k = currentKeyframe >= 0 && currentKeyframe < EmitterLimits::keyframeCount ? currentKeyframe : 0;
        const int which = saturatedInt(e) - 1;
        if (which >= 0 && which < 4)
            return resolved[static_cast<std::size_t>(code)][static_cast<std::size_t>(k)]
                           [static_cast<std::size_t>(which)];
    }
    return 0.0f;
}

// ---- Evaluation ----------------------------------------------------------------------------

float* ParticleEmitter::particleField(AdvancedParticle* p, int property) const
{
    // This mapping also decides which properties a particle can have at all: evaluateKeyframe
    // skips a property that yields null here. applyToParticle turns the returned address into a
    // byte offset, so the pointer must point into the particle itself.
    if (p == nullptr)
        return nullptr;
    switch (property) {
    case EmitterProperty::x:
        return &p->x;
    case EmitterProperty::y:
        return &p->y;
    case EmitterProperty::z:
        return &p->z;
    case EmitterProperty::r:
        return &p->red;
    case EmitterProperty::g:
        return &p->green;
    case EmitterProperty::b:
        return &p->blue;
    case EmitterProperty::alpha:
        return &p->alpha;
    case EmitterProperty::rx:
        return &p->rotationX;
    case EmitterProperty::ry:
        return &p->rotationY;
    case EmitterProperty::rz:
        return &p->rotationZ;
    case EmitterProperty::sx:
        return &p->scaleX;
    case EmitterProperty::sy:
        return &p->scaleY;
    case EmitterProperty::frame:
        return &p->frame;
    case EmitterProperty::regx:
        return &p->anchorX;
    case EmitterProperty::regy:
        return &p->anchorY;
    case EmitterProperty::regz:
        return &p->anchorZ;
    case EmitterProperty::trail:
        return &p->trailValue;
    default:
        return nullptr;
    }
}

float ParticleEmitter::fieldValueOf(AdvancedParticle* p, int property) const
{
    const float* field = particleField(p, property);
    return field != nullptr ? *field : 0.0f;
}

// Runs the token lists for start, end, time and delay in that order, so the end can build on the
// finished start and the time on both. The result goes back through S, E, T and D; repeat and lc
// change only when a ping-pong or loop token asks for it.
void ParticleEmitter::evaluateTokens(
    EmitterKeyframe& kf, int P, int k, Running& running, float& S, float& E, float& T, float& D, int& repeat, int& lc)
{
    // These properties are lengths that grow with effectScale. Particle scales count as well, but
    // the emitter's own scale does not.
    const bool scaled = isPosition(P) || P == EmitterProperty::regz
        || (creating != nullptr && (P == EmitterProperty::sx || P == EmitterProperty::sy));
    const float size = effectScale;
    bool startRelative = false;
    bool endRelative = false;
    // The drawn numbers are kept because a reference overwrites the value. In "10,y,+" the token y
    // replaces 10 by the y value, and "+" then adds the kept 10 to it.
    const float drawn[4] = { S, E, T, D };
    float* values[4] = { &S, &E, &T, &D };
    const std::vector<std::string>* lists[4] = { &kf.startTokens, &kf.endTokens, &kf.timeTokens, &kf.delayTokens };
    for (int list = 0; list < 4; ++list) {
        if (list == 1 && k == 0)
            running.end = S;
        float& v = *values[list];
        bool afterRef = false;
        bool sawIndex = false;
        std::size_t first = 0;
        // Variables at the head of a list have already scaled the range in evaluateKeyframe.
        // Applying them here as well would count them twice: a variable of 3 would act as 9.
        while (first < lists[list]->size()) {
            const int code = matchToken((*lists[list])[first]);
            if (code != EmitterToken::minimumVariable && code != EmitterToken::maximumVariable)
                break;
            ++first;
        }
        for (std::size_t i = first; i < lists[list]->size(); ++i) {
            const std::string& token = (*lists[list])[i];
            const int code = matchToken(token);
            if ((code >= 0 && code < EmitterProperty::count) || code == EmitterToken::randomSign
                || code == EmitterToken::up || code == EmitterToken::random) {
                v = applyToken(token, v, static_cast<float>(list + 1));
                afterRef = true;
            } else if (code == EmitterToken::loop) {
                if (list == 1 || list == 2) {
                    // In an end or time list the token sets the loop count instead of a value.
                    // "L5" gives 4, the repeats after the first run, and a bare "L" gives -1 for
                    // an endless loop; -2 from the caller means no loop token.
                    lc = token.size() > 1 ? saturatedInt(readNumber(token.substr(1))) - 1 : -1;
                } else {
                    v = applyToken(token, v, 0.0f);
                    afterRef = true;
                }
            } else if (code == EmitterToken::pingPong) {
                if (list == 1) {
                    repeat = ParticleAnimation::repeatPingPong;
                } else {
                    v = 2.0f;
                    afterRef = true;
                }
            } else if (code == EmitterToken::minimumVariable || code == EmitterToken::maximumVariable) {
                v = applyToken(token, v, 0.0f);
                afterRef = afterRef || list == 0;
            } else if (code == EmitterToken::index) {
                // Multiplies by the particle's index in its batch, so "15,i" gives 0, 15, 30 and
                // so on for successive particles.
                v = applyToken(token, v, static_cast<float>(particleIndex));
                sawIndex = true;
            } else if (code == EmitterToken::setValue) {
                // After an index token the operand is -1, which makes the set-value token an
                // addition: "15,i,sv5" gives 5, 20, 35. Without one, the particle index is passed
                // and only particle 0 takes the number.
                v = applyToken(token, v, sawIndex ? -1.0f : static_cast<float>(particleIndex));
            } else if (code == EmitterToken::loopIndex) {
                v = applyToken(token, v, static_cast<float>(loops));
                sawIndex = true;
            } else if (code == EmitterToken::add || code == EmitterToken::multiply || code == EmitterToken::subtract) {
                float e = 0.0f;
                if (list == 0) {
                    if (scaled)
                        S = S * size;
                    if (afterRef) {
                        e = drawn[0];
                    } else {
                        // A relative start refers to the particle of the same type created before
                        // this one. Its field is read as it stands now, including any movement
                        // since its creation. The first particle of a batch has no predecessor, so
                        // the token is skipped.
                        const auto it = previousParticle.find(creating != nullptr ? creating->type : -1);
                        if (it == previousParticle.end() || it->second == nullptr
                            || particleField(creating, P) == nullptr)
                            continue;
                        e = fieldValueOf(it->second, P);
                    }
                    // Marks the start as already sized. With size 2, an own value of 5 and a
                    // previous particle at 30, the sum is 10 + 30 = 40, and the scaling at the end
                    // must not double that.
                    startRelative = true;
                } else if (list == 1) {
                    if (scaled && k == 0 && code != EmitterToken::multiply)
                        E = E * size;
                    // The reference for an end value is the previous keyframe's end, or this
                    // keyframe's start for the first one. The start is sized here if that is still
                    // to come: start 10 and end "5,+" at size 2 give 10 + 20 = 30, next to a final
                    // start of 20.
                    e = afterRef ? drawn[1] : (k > 0 ? running.end : (scaled && !startRelative ? S * size : S));
                    endRelative = true;
                } else if (list == 2) {
                    // In the first keyframe the time refers to the distance covered, so "0.1,*"
                    // over a distance of 50 takes 5 seconds and particles with different distances
                    // share one speed. Later keyframes refer to the time used so far.
                    e = afterRef ? drawn[2] : (k > 0 ? running.timeSum : E - S);
                } else {
                    e = afterRef ? drawn[3] : running.timeSum + running.delaySum;
                }
                v = applyToken(token, v, e);
            }
        }
    }
    // Stored before the shape and the final sizing, so a property that refers to this one gets the
    // plain value and applies its own size to it. Storing it later would scale such a value twice.
    resolved[static_cast<std::size_t>(P)][static_cast<std::size_t>(k)] = { S, E, T, D };
    if (creating != nullptr && isPosition(P) && types.size() > creating->type) {
        // With a shape keyframe at the same index, the position value is no coordinate but a
        // distance handed to the shape. The shape keyframe's prev and cur hold the shape codes for
        // start and end.
        if (EmitterKeyframe* shape = types[creating->type].realAt(EmitterProperty::shape, k)) {
            const int axis = P - EmitterProperty::x;
            S = sampleShape(saturatedInt(shape->prev), S, shape->startTokens, shape->startMin, shape->startMax, axis);
            E = sampleShape(saturatedInt(shape->cur), E, shape->endTokens, shape->endMin, shape->endMax, axis);
        }
    }
    // The type number is stored plus one so that 0 can mean no trail; spawnTrail takes the one off
    // again.
    if (creating != nullptr && P == EmitterProperty::trail)
        creating->trailTypePlusOne = byteOf(kf.cur + 1.0f);
    if (scaled) {
        if (!startRelative)
            S *= size;
        if (!endRelative)
            E *= size;
    }
}

// Evaluates one keyframe in a fixed sequence: special properties that only set a mode, the random
// draws, the tokens, the timing against earlier keyframes, and the emission offset. The result
// goes to the particle being created, or to the emitter when creating is null.
void ParticleEmitter::evaluateKeyframe(EmitterKeyframe& kf, int P, int k, Running& running)
{
    currentProperty = P;
    currentKeyframe = k;
    // The emitter's own alpha keyframes run in the first round only, so a looping emitter does not
    // repeat its fade with each loop.
    if (creating == nullptr && P == EmitterProperty::alpha && loops > 0)
        return;
    // The same property has two uses: a sort group for a particle, shifted by one so that 0 means
    // no group, and the distance of the camera pull for the emitter.
    if (P == EmitterProperty::sort) {
        if (creating != nullptr)
            creating->sortValue = byteOf(kf.cur + 1.0f);
        else
            cameraPull = kf.cur + 1.0f;
        return;
    }
    if (P == EmitterProperty::billboard) {
        if (creating != nullptr)
            creating->setBillboardMode(saturatedInt(kf.cur));
        else
            setBillboardMode(saturatedInt(kf.cur));
        return;
    }
    if (P == EmitterProperty::rdir) {
        if (creating != nullptr)
            creating->directionFactor = kf.startMin;
        // An "u" token switches the direction mode of the whole emitter, not of this particle
        // alone, because turnTowardMotion reads the shared rdirMode.
        for (const std::string& token : kf.startTokens)
            if (matchToken(token) == EmitterToken::up)
                rdirMode = 0;
        return;
    }
    if (creating != nullptr ? particleField(creating, P) == nullptr : !animateItself)
        return;
    // Gives applyToken access to this keyframe's random stream for the random sign. It is cleared
    // again at the end of the method, so the early returns must stay above this line.
    stream = &kf;
    const auto& table = emitterRandomTable();
    float ranges[4][2] = { { kf.startMin, kf.startMax }, { kf.endMin, kf.endMax }, { kf.timeMin, kf.timeMax },
        { kf.delayMin, kf.delayMax } };
    const std::vector<std::string>* lists[4] = { &kf.startTokens, &kf.endTokens, &kf.timeTokens, &kf.delayTokens };
    // Variables are read at each evaluation, so a change made with setVariable reaches the
    // particles created after it. The scan ends at the first other token, matching the tokens
    // evaluateTokens skips.
    for (int list = 0; list < 4; ++list)
        for (const std::string& token : *lists[list]) {
            const int code = matchToken(token);
            if (code == EmitterToken::minimumVariable)
                ranges[list][0] *= getVariable(token.substr(1));
            else if (code == EmitterToken::maximumVariable)
                ranges[list][1] *= getVariable(token.substr(1));
            else
                break;
        }
    // All draws come from the keyframe's own stream, so their order is part of the result: start,
    // end, time, delay, then colour variation and tokens. Reordering them changes the look of
    // existing effects.
    float S = kf.drawRange(ranges[0][0], ranges[0][1], table);
    float E = kf.drawRange(ranges[1][0], ranges[1][1], table);
    float T = kf.drawRange(ranges[2][0], ranges[2][1], table);
    float D = kf.drawRange(ranges[3][0], ranges[3][1], table);
    if (isColour(P)) {
        // For colours prev and cur hold the relative variation of start and end. A variation of
        // 0.2 and a draw of 0.75 give f = -0.2 + 0.3 = 0.1, which turns 200 into 220. Each channel
        // varies by itself.
        if (kf.prev > 0.0f) {
            const float f = -kf.prev + 2.0f * kf.prev * kf.draw(table);
            S = std::clamp(S * (1.0f + f), 0.0f, 255.0f);
        }
        if (kf.cur > 0.0f) {
            const float f = -kf.cur + 2.0f * kf.cur * kf.draw(table);
            E = std::clamp(E * (1.0f + f), 0.0f, 255.0f);
        }
    }
    int repeat = -1;
    int lc = -2;
    evaluateTokens(kf, P, k, running, S, E, T, D, repeat, lc);
    // A keyframe starts no earlier than the end of those before it. With 2 s of time and 0.5 s of
    // delay behind it, a delay of 1 starts at 2.5 and a delay of 4 at 4. This must be worked out
    // before the sums take in the current keyframe.
    const float Q = std::max(running.timeSum + running.delaySum, D);
    running.timeSum += T;
    running.delaySum += D;
    running.end = E;
    if (k == 0 && isPosition(P)) {
        S += emissionPoint[static_cast<std::size_t>(P - EmitterProperty::x)];
        E += emissionPoint[static_cast<std::size_t>(P - EmitterProperty::x)];
    }
    // Added after running.end was stored, so a relative end in the next keyframe does not count
    // the emission rotation twice. With a rotation of 30, ends of 90 and then "10,+" become 120
    // and 130.
    if (isRotation(P)) {
        S += emissionRotation[static_cast<std::size_t>(P - EmitterProperty::rx)];
        E += emissionRotation[static_cast<std::size_t>(P - EmitterProperty::rx)];
    }
    if (creating != nullptr)
        applyToParticle(P, k, kf, S, E, T, Q, repeat, lc);
    else
        applyToEmitter(P, k, kf, S, E, T, Q);
    stream = nullptr;
}

// Adds an entry whose start value is left unset; change then carries the end value itself, not a
// difference. Returns false when the particle has no room left, which is logged once per emitter.
bool ParticleEmitter::addEntry(
    AdvancedParticle& particle, std::uint8_t field, float start, float duration, float endValue, int easing, int repeat)
{
    ParticleAnimation entry;
    entry.start = start;
    entry.duration = duration;
    entry.startValue = ParticleAnimation::unsetValue();
    entry.change = endValue;
    entry.control = ParticleAnimation::makeControl(easing, field, repeat);
    if (addParticleAnimation(particle, entry))
        return true;
    if (!loggedEntries) {
        loggedEntries = true;
        KM_LOG_ERROR("ParticleEmitter::addEntry - a particle holds %d keyframe entries; further ones are dropped",
            AdvancedParticle::maxAnimations);
    }
    return false;
}

void ParticleEmitter::applyToParticle(
    int P, int k, EmitterKeyframe& kf, float S, float E, float T, float Q, int repeat, int lc)
{
    float* field = particleField(creating, P);
    if (field == nullptr)
        return;
    // Entries address their field by its byte offset in the particle. The offset is kept in 8
    // bits, so an animated field must lie within the first 256 bytes of AdvancedParticle.
    const auto target
        = static_cast<std::uint8_t>(reinterpret_cast<std::uint8_t*>(field) - reinterpret_cast<std::uint8_t*>(creating));
    const float frameStep = frameTime();
    int ease = kf.ease;
    // With an emission transform the position is only noted here, since turning a vector needs all
    // three axes. applyHeldTransform writes it once every property has been evaluated.
    if (transformSet && isPosition(P)) {
        Held& h = held[static_cast<std::size_t>(P - EmitterProperty::x)];
        h = Held { true, ease, S, E, T, Q, repeat < 0 ? (lc == -1 ? 1 : 0) : repeat };
        return;
    }
    // Only the first keyframe sets the field at once; later ones take over when their start time
    // comes.
    if (k == 0)
        *field = S;
    if (!kf.animates)
        return;
    // An explicit ping-pong wins over a loop, and only an endless loop becomes a repeat mode.
    // Finite loops are written out as separate entries further down.
    int mode = repeat >= 0 ? repeat : (lc == -1 ? ParticleAnimation::repeatLoop : ParticleAnimation::repeatOnce);
    // A looping trail becomes one linear entry that covers all repeats, because
    // updateAdvancedParticles spawns trail particles from the growth of this value. With lc 4, a
    // time of 0.5 and an end of 3 become 2 s and 12. An endless loop counts as trailRepeats.
    if (P == EmitterProperty::trail && lc >= -1) {
        const int n = lc < 0 ? trailRepeats : lc;
        T = static_cast<float>(n) * (T > 0.0f ? T : frameStep);
        E = static_cast<float>(n) * E;
        ease = 0;
        lc = -2;
        mode = repeat >= 0 ? repeat : ParticleAnimation::repeatOnce;
    }
    // One repeating entry is enough to make updateAdvancedParticles use the repeat-aware stepping
    // for all particles of the emitter.
    if (mode != ParticleAnimation::repeatOnce)
        repeatAwareStepping = true;
    // A change shorter than a frame takes effect at once if nothing delays it. Its entry is
    // stretched to one frame, which also keeps a zero duration out of the particle's stepping.
    if (T < frameStep) {
        if (Q == 0.0f)
            *field = E;
        T = frameStep;
    }
    addEntry(*creating, target, Q, T, E, ease, mode);
    if ((P == EmitterProperty::trail || P == EmitterProperty::frame) && mode == ParticleAnimation::repeatOnce
        && lc >= 1) {
        // Writes out the finite repeats. Without delay, a time of 0.5 and lc 2 give further
        // entries at 0.5 and 1.0. They carry an explicit start value, so each run begins at S
        // again and not where the last one ended.
        for (int j = 1; j <= lc; ++j) {
            ParticleAnimation entry;
            entry.start = static_cast<float>(j) * (T + Q);
            entry.duration = T;
            entry.startValue = S;
            entry.change = E - S;
            entry.control = ParticleAnimation::makeControl(ease, target, ParticleAnimation::repeatOnce);
            if (!addParticleAnimation(*creating, entry))
                break;
        }
    }
}

// The emitter's counterpart of applyToParticle: it picks the field and the matching tween function
// and runs the change on ownAnimator instead of as a particle entry. Colours are bytes here and go
// through animateByte.
void ParticleEmitter::applyToEmitter(int P, int k, EmitterKeyframe& kf, float S, float E, float T, float Q)
{
    float* field = nullptr;
    Animation* (*tween)(AnimatorObject&, Object*, int, float*, int, float, float, float) = nullptr;
    switch (P) {
    case EmitterProperty::x:
        field = &x;
        tween = &AnimatorObject::animateX;
        break;
    case EmitterProperty::y:
        field = &y;
        tween = &AnimatorObject::animateY;
        break;
    case EmitterProperty::z:
        field = &z;
        tween = &AnimatorObject::animateZ;
        break;
    case EmitterProperty::alpha:
        field = &alpha;
        tween = &AnimatorObject::animateAlpha;
        break;
    case EmitterProperty::rx:
        field = &rotationX;
        tween = &AnimatorObject::animateRotationX;
        break;
    case EmitterProperty::ry:
        field = &rotationY;
        tween = &AnimatorObject::animateRotationY;
        break;
    case EmitterProperty::rz:
        field = &rotationZ;
        tween = &AnimatorObject::animateRotationZ;
        break;
    case EmitterProperty::sx:
        field = &scaleX;
        tween = &AnimatorObject::animateScaleX;
        break;
    case EmitterProperty::sy:
        field = &scaleY;
        tween = &AnimatorObject::animateScaleY;
        break;
    case EmitterProperty::regx:
        field = &pivot.x;
        tween = &AnimatorObject::animateRegistrationX;
        break;
    case EmitterProperty::regy:
        field = &pivot.y;
        tween = &AnimatorObject::animateRegistrationY;
        break;
    case EmitterProperty::regz:
        field = &pivot.z;
        tween = &AnimatorObject::animateRegistrationZ;
        break;
    case EmitterProperty::r:
    case EmitterProperty::g:
    case EmitterProperty::b: {
        std::uint8_t* byte = P == EmitterProperty::r ? &tintRed : (P == EmitterProperty::g ? &tintGreen : &tintBlue);
        if (k == 0)
            *byte = byteOf(S);
        if (kf.animates)
            AnimatorObject::animateByte(*ownAnimator, this, kf.ease, byte, k == 0 ? 1 : 0, T, E, Q);
        return;
    }
    default:
        return;
    }
    if (k == 0)
        *field = S;
    if (!kf.animates)
        return;
    Animation* animation = tween(*ownAnimator, this, kf.ease, field, k == 0 ? 1 : 0, T, E, Q);
    if (P == EmitterProperty::alpha && animation != nullptr) {
        // The last alpha keyframe decides, as each one overwrites the flag. If a later keyframe
        // brings the emitter back, the listener of an earlier one still fires, but onSelfFadeDone
        // then finds the flag cleared and does nothing.
        selfFade = stopAtEnd && E <= 0.0f;
        if (selfFade)
            animation->addEventListener(
                Animation::ANIMATION_COMPLETE, Functor(this, &ParticleEmitter::onSelfFadeEvent));
    }
}

void ParticleEmitter::onSelfFadeEvent(Event* /*event*/)
{
    onSelfFadeDone();
}

// Returns one coordinate of a point on the shape, with v as the distance. It is called separately
// for x, y and z, and the calls have to agree on the same random numbers for the coordinates to
// belong together.
float ParticleEmitter::sampleShape(
    int code, float v, const std::vector<std::string>& tokens, float low, float high, int axis)
{
    if (stepCount == 0 || code == EmitterShape::point)
        return v;
    EmitterKeyframe own;
    own.streamReady = true;
    own.streamCounter = 1;
    // The seed depends on the particle and the loop but not on the axis. All three calls therefore
    // draw the same numbers, while the next particle or loop gets others. The unsigned arithmetic
    // may wrap without harm.
    own.streamSeed = seedBase + static_cast<std::uint32_t>(particleIndex) * static_cast<std::uint32_t>(circleSeedStep)
        + static_cast<std::uint32_t>(loops) * static_cast<std::uint32_t>(loopSeedStep);
    const auto& table = emitterRandomTable();
    float point[3] = { 0.0f, 0.0f, v };
    if (code == EmitterShape::circle) {
        if (axis == 1)
            return v;
        // Without a range the particles are spread evenly: with 8 of them the step is 45 degrees
        // and particle 2 sits at 2 * 45 + 45 = 135. With a range, high is the step and the offset
        // is drawn between low and high.
        float step = 360.0f / static_cast<float>(stepCount);
        float offset = step;
        if (low != 0.0f || high != 0.0f) {
            step = high;
            offset = low;
        }
        if (step > offset)
            offset = offset + (step - offset) * own.draw(table);
        float angle = step * static_cast<float>(particleIndex) + offset;
        // Tokens act in list order: a set-value token turns the angle further by its number, and a
        // random token replaces everything so far, including an earlier turn.
        for (const std::string& token : tokens) {
            const int t = matchToken(token);
            if (t == EmitterToken::setValue && token.size() > 2)
                angle += readNumber(std::string_view(token).substr(2));
            else if (t == EmitterToken::random)
                angle = 360.0f * own.draw(table);
        }
        rotateAroundY(point, angle);
        return point[axis];
    }
    if (code == EmitterShape::sphere) {
        const float a = 360.0f * own.draw(table);
        const float b = 360.0f * own.draw(table);
        rotateAroundY(point, a);
        rotateAroundX(point, b);
        return point[axis];
    }
    if (code == EmitterShape::square || code == EmitterShape::cube) {
        const float u0 = own.draw(table);
        const int faces = code == EmitterShape::square ? 2 : 3;
        // Picks the axis that is pinned to a side; the others stay spread between -v and v. For a
        // cube a draw of 0.5 gives face 1, which pins z. A square chooses between x and z only.
        const int f = std::min(faces - 1, saturatedInt(static_cast<float>(faces) * u0));
        // All three coordinates are drawn even though one is returned, which keeps the stream in
        // step between the calls for the three axes. Braced initialisers are evaluated from left
        // to right, so the order of the draws is fixed.
        float out[3] = { v * (2.0f * own.draw(table) - 1.0f), v * (2.0f * own.draw(table) - 1.0f),
            v * (2.0f * own.draw(table) - 1.0f) };
        const float u4 = own.draw(table);
        const int pinned = f == 0 ? 0 : (f == 1 ? 2 : 1);
        out[pinned] = u4 > 0.5f ? v : -v;
        return out[axis];
    }
    return v;
}

// Walks the properties in evaluation order, with fresh running sums for each and an index k that
// counts real keyframes only. The caller sets creating first: a particle receives the values, and
// null directs them to the emitter.
void ParticleEmitter::applyTypeDefinition(int type)
{
    if (type < 0 || type >= static_cast<int>(types.size()) || !types[static_cast<std::size_t>(type)].defined)
        return;
    // Cleared for each particle, otherwise an axis without a keyframe would take over the motion
    // of the particle before.
    held = {};
    for (int P : order) {
        // Emission and shape give no value of their own here: planEmission handles the first, and
        // evaluateTokens reads the second together with the positions.
        if (P == EmitterProperty::emission || P == EmitterProperty::shape || P < 0 || P >= EmitterProperty::count)
            continue;
        Running running;
        int k = 0;
        // The list is indexed afresh each time: evaluation never adds to it.
        auto& list = types[static_cast<std::size_t>(type)].keyframes[static_cast<std::size_t>(P)];
        for (std::size_t i = 0; i < list.size() && k < EmitterLimits::keyframeCount; ++i) {
            if (list[i].placeholder)
                continue;
            evaluateKeyframe(list[i], P, k, running);
            ++k;
        }
    }
    currentProperty = -1;
    currentKeyframe = -1;
    if (creating != nullptr && transformSet)
        applyHeldTransform();
    if (creating != nullptr && !emissionEnabled) {
        auto near = [](float a, float b) { return std::fabs(a - b) < 0.001f; };
        // Matches a particle that is turned exactly 90 degrees about x against the emission
        // rotation, with a tolerance for rounding. It changes to rotation order 1 with rearranged
        // angles: emission (0, 30, 0) and particle (90, 30, 0) become (-90, 0, 30).
        if (near(creating->rotationX, emissionRotation[0] + 90.0f) && near(creating->rotationY, emissionRotation[1])
            && near(creating->rotationZ, emissionRotation[2])) {
            creating->setRotationOrder(1);
            const float rx = creating->rotationX, ry = creating->rotationY, rz = creating->rotationZ;
            creating->rotationX = -rx;
            creating->rotationY = -rz;
            creating->rotationZ = ry;
        }
    }
}

// Splits the held motion into an offset from the emission point and a travel vector, turns both
// around that point about y, x and then z, and scales the travel alone. The order of the turns
// matters, as rotations do not commute.
void ParticleEmitter::applyHeldTransform()
{
    bool any = false;
    for (const Held& h : held)
        any = any || h.set;
    if (!any)
        return;
    float p0[3];
    float d[3];
    float* position[3] = { &creating->x, &creating->y, &creating->z };
    for (int a = 0; a < 3; ++a) {
        // An axis without a held keyframe uses its current position as both start and end, so it
        // adds to the offset but brings no travel.
        const float start
            = held[static_cast<std::size_t>(a)].set ? held[static_cast<std::size_t>(a)].start : *position[a];
        const float end = held[static_cast<std::size_t>(a)].set ? held[static_cast<std::size_t>(a)].end : *position[a];
        p0[a] = start - emissionPoint[static_cast<std::size_t>(a)];
        d[a] = end - start;
    }
    for (float* vector : { p0, d }) {
        if (transformAngles[1] != 0.0f)
            rotateAroundY(vector, transformAngles[1]);
        if (transformAngles[0] != 0.0f)
            rotateAroundX(vector, transformAngles[0]);
        if (transformAngles[2] != 0.0f)
            rotateAroundZ(vector, transformAngles[2]);
    }
    for (float& component : d)
        component *= transformScale;
    const std::uint8_t fields[3] = { ParticleField::x, ParticleField::y, ParticleField::z };
    for (int a = 0; a < 3; ++a)
        *position[a] = emissionPoint[static_cast<std::size_t>(a)] + p0[a];
    // The first held axis gives the timing of the axes the turn gives a motion they did not
    // have, so that a turned motion is not lost.
    const Held* timing = nullptr;
    for (const Held& h : held)
        if (h.set && timing == nullptr)
            timing = &h;
    for (int a = 0; a < 3; ++a) {
        Held h = held[static_cast<std::size_t>(a)];
        if (!h.set && d[a] == 0.0f)
            continue;
        // The pointer cannot be null here, because the method has already returned if no axis is
        // held.
        if (!h.set)
            h = *timing;
        const float end = emissionPoint[static_cast<std::size_t>(a)] + p0[a] + d[a];
        float duration = h.time;
        // Written as a negated comparison so that a NaN duration is also replaced by one frame.
        if (!(duration >= frameTime())) {
            if (h.at == 0.0f)
                *position[a] = end;
            duration = frameTime();
        }
        addEntry(*creating, fields[a], h.at, duration, end, h.ease, h.repeat);
    }
}

// ---- Emission ------------------------------------------------------------------------------

void ParticleEmitter::onBegin()
{
    // Runs at the start and again from finish for each loop, so it must leave nothing of the last
    // round behind: emission tweens, predecessors and planned counts are reset before the types
    // are planned anew.
    ++beginCount;
    modelMode = !modelName.empty();
    basePosition = { x - cameraPullOffset[0], y - cameraPullOffset[1], z - cameraPullOffset[2] };
    Effect::onBegin();
    // Tweens of the last round still write to the keyframes' cur. They have to go before
    // planEmission sets that counter back to 0, or two tweens would drive it.
    ownAnimator->stopGroupOf(this, emissionGroup, true);
    previousParticle.clear();
    planned = 0;
    stepCount = 0;
    // Indices below emitterType describe particles. The entry at emitterType itself describes the
    // emitter and is applied after the loop with creating set to null.
    for (int t = 0; t < std::min(static_cast<int>(types.size()), EmitterLimits::emitterType); ++t) {
        if (isTypeHidden(t))
            continue;
        planEmission(t);
        if (types[static_cast<std::size_t>(t)].defined)
            playStartSounds(t);
    }
    creating = nullptr;
    applyTypeDefinition(EmitterLimits::emitterType);
    // Nothing was planned, for example because each count came out as 0, so the defined types emit
    // right away. stepCount is set to 1 because sampleShape ignores the shape while it is 0.
    if (planned < 1 && emissionEnabled) {
        for (int t = 0; t < std::min(static_cast<int>(types.size()), EmitterLimits::emitterType); ++t) {
            if (!types[static_cast<std::size_t>(t)].defined)
                continue;
            ++planned;
            stepCount = 1;
            emitParticles(std::min(planned, maxLiveParticles()), t);
        }
    }
}

// Turns each emission keyframe into tweens that raise its cur from 0 to the particle count.
// Nothing is created here: emitDueParticles compares cur with prev each step and emits the
// difference.
void ParticleEmitter::planEmission(int t)
{
    ParticleTypeDefinition& def = types[static_cast<std::size_t>(t)];
    if (!def.defined)
        return;
    // A type without emission keyframes gets a default one: a single particle, at once. The list
    // is emptied first so that leftover placeholders do not precede it.
    if (def.firstReal(EmitterProperty::emission) == nullptr) {
        auto& list = def.keyframes[EmitterProperty::emission];
        if (!list.empty())
            list.clear();
        addKeyframe(t, EmitterProperty::emission, 0, 0, 0, 1, 1, 0, 0, 0, 0);
    }
    const auto& table = emitterRandomTable();
    float offset = 0.0f;
    for (EmitterKeyframe& kf : def.keyframes[EmitterProperty::emission]) {
        if (kf.placeholder)
            continue;
        const int a = saturatedInt(kf.endMin);
        const int b = saturatedInt(kf.endMax);
        int n = a;
        // The 1 added to the span makes the upper bound as likely as the others: for 3 to 5, a
        // draw of 0.9 gives 3 + 2.7, cut to 5. The minimum guards the case in which the sum passes
        // the bound.
        if (b > a)
            n = saturatedInt(std::min(static_cast<float>(b),
                static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a) + 1.0f) * kf.draw(table)));
        // A count is bounded by what the emitter may hold alive.
        n = std::clamp(n, 0, maxLiveParticles());
        const float T = kf.drawRange(kf.timeMin, kf.timeMax, table);
        const float D = kf.drawRange(kf.delayMin, kf.delayMax, table);
        const float s = offset + D;
        kf.prev = 0.0f;
        kf.cur = 0.0f;
        // The start range has no use of its own for emission, so it keeps the count drawn for this
        // round. emitDueParticles reads it as stepCount and to see when the batch is complete.
        kf.startMin = kf.startMax = static_cast<float>(n);
        // A random time spreads the count unevenly. Chunks of at most 2 percent fall into ten
        // random buckets, so with 220 particles a chunk holds 1 to 4; below 100 particles each
        // chunk is a single one.
        if (!kf.timeTokens.empty() && matchToken(kf.timeTokens.front()) == EmitterToken::random) {
            int buckets[burstBuckets] = {};
            int remaining = n;
            const int share = saturatedInt(burstChunkShare * static_cast<float>(n));
            while (remaining > 0) {
                const int m = std::min(remaining, share);
                int chunk = m < 2 ? 1 : std::min(m, saturatedInt(1.0f + static_cast<float>(m) * kf.draw(table)));
                // Each pass must take at least one particle, or the loop would not end.
                chunk = std::max(chunk, 1);
                const int bucket
                    = std::min(burstBuckets - 1, saturatedInt(static_cast<float>(burstBuckets) * kf.draw(table)));
                buckets[bucket] += chunk;
                remaining -= chunk;
            }
            int sum = 0;
            for (int j = 0; j < burstBuckets; ++j) {
                // The tweens follow one another on the same counter, so each aims at the running
                // total: buckets of 3, 0 and 5 give the targets 3, 3 and 8.
                sum += buckets[j];
                const int easing
                    = std::min(burstEasings - 1, saturatedInt(static_cast<float>(burstEasings) * kf.draw(table)));
                Animation* tween = AnimatorObject::animateFloat(*ownAnimator, this, easing, &kf.cur, 0,
                    T / static_cast<float>(burstBuckets), static_cast<float>(sum),
                    s + static_cast<float>(j) * T / static_cast<float>(burstBuckets));
                if (tween != nullptr)
                    tween->group = emissionGroup;
            }
        } else {
            Animation* tween
                = AnimatorObject::animateFloat(*ownAnimator, this, kf.ease, &kf.cur, 0, T, static_cast<float>(n), s);
            // The group is what isEmitting and stopEmitting search for; a tween without it would
            // neither keep the emitter incomplete nor be stopped.
            if (tween != nullptr)
                tween->group = emissionGroup;
        }
        offset = offset + T + s;
        planned = planned + n < maxLiveParticles() ? planned + n : maxLiveParticles();
    }
}

void ParticleEmitter::playStartSounds(int t)
{
    ParticleTypeDefinition& def = types[static_cast<std::size_t>(t)];
    if (def.firstReal(EmitterProperty::sound) == nullptr)
        return;
    const auto& table = emitterRandomTable();
    for (EmitterKeyframe& kf : def.keyframes[EmitterProperty::sound]) {
        // A sound keyframe holds two lists: endTokens has the sounds for the start of a round,
        // startTokens those that emitDueParticles plays with new particles.
        if (kf.placeholder || kf.endTokens.empty())
            continue;
        const auto count = static_cast<int>(kf.endTokens.size());
        const int pick = count >= 2 ? std::min(count - 1, saturatedInt(static_cast<float>(count) * kf.draw(table))) : 0;
        const float delay = kf.drawRange(kf.delayMin, kf.delayMax, table);
        const std::int32_t id = playSoundAtDelayed(kf.endTokens[static_cast<std::size_t>(pick)], delay,
            x + emissionPoint[0], y + emissionPoint[1], z + emissionPoint[2]);
        // Delayed sounds are remembered so that stopping the emitter can cancel those that have
        // not played yet.
        if (id >= 0)
            pendingSounds.push_back(id);
    }
}

void ParticleEmitter::emitDueParticles()
{
    const auto& table = emitterRandomTable();
    for (int t = 0; t < std::min(static_cast<int>(types.size()), EmitterLimits::emitterType); ++t) {
        ParticleTypeDefinition& def = types[static_cast<std::size_t>(t)];
        if (isTypeHidden(t) || !def.defined || def.firstReal(EmitterProperty::emission) == nullptr)
            continue;
        EmitterKeyframe* sound = def.firstReal(EmitterProperty::sound);
        for (EmitterKeyframe& kf : def.keyframes[EmitterProperty::emission]) {
            if (kf.placeholder)
                continue;
            const int animated = saturatedInt(std::floor(kf.cur));
            // Emits as many particles as the whole part of the counter has grown. With cur at 7.6
            // and prev at 5, two are due and get the indices 5 and 6, whatever the frame rate was.
            const int d = animated - saturatedInt(kf.prev);
            if (d < 1)
                continue;
            stepCount = saturatedInt(kf.startMin);
            for (int j = 0; j < d; ++j) {
                particleIndex = animated - (d - j);
                AdvancedParticle* p = emitAdvancedParticle(t);
                // At the particle ceiling the rest of the batch is dropped. prev still moves on
                // below, so these particles are not made up for once there is room.
                if (p == nullptr)
                    break;
                if (sound != nullptr && !sound->startTokens.empty()) {
                    const auto count = static_cast<int>(sound->startTokens.size());
                    const int pick = count >= 2
                        ? std::min(count - 1, saturatedInt(static_cast<float>(count) * sound->draw(table)))
                        : 0;
                    playSoundAt(sound->startTokens[static_cast<std::size_t>(pick)], p->x + x, p->y + y, p->z + z);
                    // One sound per type and call is enough, however many particles are emitted in
                    // this step.
                    sound = nullptr;
                }
            }
            kf.prev = static_cast<float>(animated);
            // Once the batch is complete its last particle is forgotten, so the relative starts of
            // the next batch do not chain on to it.
            if (kf.cur >= kf.startMin)
                previousParticle.erase(t);
        }
    }
}

AdvancedParticle* ParticleEmitter::emitAdvancedParticle(int type)
{
    // Trails and direct calls create particles beyond the planned counts, so the limit is enforced
    // here, where each of them passes.
    if (getParticleCount() >= maxLiveParticles()) {
        if (!loggedCeiling) {
            loggedCeiling = true;
            KM_LOG_ERROR("ParticleEmitter::emitAdvancedParticle - the emitter holds %d particles; no more are created",
                maxLiveParticles());
        }
        return nullptr;
    }
    AdvancedParticle* p = ParticleSystem::emitAdvancedParticle(type);
    reserveParticleAnimations(
        *p, std::min(animatedKeyframeCount(type), static_cast<int>(AdvancedParticle::maxAnimations)));
    p->width = imageWidth != 0.0f ? imageWidth : defaultParticleSize;
    p->height = imageHeight != 0.0f ? imageHeight : defaultParticleSize;
    // These defaults come before the keyframes, which overwrite the fields they define. A property
    // without keyframes keeps the value set here.
    p->scaleX = p->scaleY = effectScale;
    p->scaleZ = 1.0f;
    p->x = emissionPoint[0];
    p->y = emissionPoint[1];
    p->z = emissionPoint[2];
    p->rotationX = emissionRotation[0];
    p->rotationY = emissionRotation[1];
    p->rotationZ = emissionRotation[2];
    p->setBillboardMode(ParticleBillboard::flat);
    // The former target is put back afterwards, so an evaluation that was in progress keeps its
    // own particle.
    AdvancedParticle* const saved = creating;
    creating = p;
    applyTypeDefinition(type);
    currentProperty = -1;
    currentKeyframe = -1;
    creating = saved;
    // Recorded after the evaluation: a relative start has to find the particle before this one,
    // not the particle itself.
    previousParticle[type] = p;
    if (modelMode)
        attachParticleModel(*p);
    if (p->sortValue != 0)
        moveIntoSortGroup(p);
    return p;
}

void ParticleEmitter::attachParticleModel(AdvancedParticle& p)
{
    auto owned = std::make_unique<Model>(modelName);
    owned->setIgnoreLighting(ignoreLighting);
    // With a mesh list all meshes are hidden first and the named ones shown again. Names the model
    // does not have are skipped, and without a list the model is left as it was loaded.
    if (!meshNames.empty()) {
        owned->setAllMeshesVisible(false);
        for (const std::string& mesh : meshNames) {
            if (owned->hasMesh(mesh))
                owned->setMeshVisible(mesh, true);
        }
    }
    Model* model = owned.get();
    // release hands the model to the emitter's children. particleModels keeps a plain pointer for
    // lookup, and destroyParticleModel removes the model through destroyChild, not with delete.
    addChild(owned.release());
    particleModels[&p] = model;
    placeParticleModel(*model, p);
}

Model* ParticleEmitter::particleModel(const AdvancedParticle* p) const
{
    const auto it = particleModels.find(p);
    return it != particleModels.end() ? it->second : nullptr;
}

void ParticleEmitter::destroyParticleModel(const AdvancedParticle* p)
{
    const auto it = particleModels.find(p);
    if (it == particleModels.end())
        return;
    Model* model = it->second;
    // The entry goes before the model does, so no lookup can return a destroyed model in between.
    particleModels.erase(it);
    destroyChild(model);
}

void ParticleEmitter::placeParticleModel(Model& model, const AdvancedParticle& p)
{
    model.setPosition(p.x, p.y, p.z);
    model.setRotation(p.rotationX, p.rotationY, p.rotationZ);
    model.setPivot(p.anchorX, p.anchorY, p.anchorZ);
    model.setScale(p.scaleX, p.scaleY, p.scaleX);
    model.gotoFrame(p.frame);
    model.setAlpha(p.alpha);
    const auto channel = [](float value) { return std::clamp(saturatedInt(value), 0, 255); };
    // A negative alpha keeps the one just set.
    model.setColorComponents(channel(p.red), channel(p.green), channel(p.blue), -1.0f);
}

void ParticleEmitter::moveIntoSortGroup(AdvancedParticle* p)
{
    // sortMap keeps the first particle known for each sort value, the place where its group
    // begins. A new particle goes before the first one of the next higher group: with groups 1 and
    // 3 present, a 2 is put before the first 3. Without a higher group it stays where it is.
    sortMap.try_emplace(p->sortValue, p);
    const auto above = sortMap.upper_bound(p->sortValue);
    if (above != sortMap.end())
        moveParticleBefore(p, above->second);
}

// Drops each pointer the emitter holds to this particle. A new lookup table that stores particles
// must be cleared here too, or it would keep pointing to a particle that is gone.
void ParticleEmitter::onParticleRemoved(AdvancedParticle* p)
{
    for (auto it = previousParticle.begin(); it != previousParticle.end();)
        it = it->second == p ? previousParticle.erase(it) : std::next(it);
    for (auto it = sortMap.begin(); it != sortMap.end();)
        it = it->second == p ? sortMap.erase(it) : std::next(it);
    destroyParticleModel(p);
    if (creating == p)
        creating = nullptr;
}

// Affects particles created from now on: their position keyframes are held back and turned in
// applyHeldTransform. Particles already alive keep their entries.
void ParticleEmitter::applyEmissionTransform(float angleX, float angleY, float angleZ, float scale)
{
    transformAngles = { finiteOrZero(angleX), finiteOrZero(angleY), finiteOrZero(angleZ) };
    transformScale = finiteOrZero(scale);
    transformSet = true;
}

void ParticleEmitter::clearEmissionTransform()
{
    transformAngles = { 0, 0, 0 };
    transformScale = 1.0f;
    transformSet = false;
}

void ParticleEmitter::setEmissionTransform(float a, float b, float c, float scale)
{
    applyEmissionTransform(a, b, c, scale);
}

// Tells whether emission tweens remain, which means that the particle counters may still rise.
// isComplete waits for this.
bool ParticleEmitter::isEmitting() const
{
    return ownAnimator->hasGroupAnimation(const_cast<ParticleEmitter*>(this), emissionGroup, true);
}

void ParticleEmitter::stopEmitting()
{
    ownAnimator->stopGroupOf(this, emissionGroup, true);
    // Stopped tweens count as animations until they are deleted.
    ownAnimator->cleanup();
}

// ---- Update and life cycle -----------------------------------------------------------------

void ParticleEmitter::updateSystem()
{
    const float s = getSpeed();
    // The negated test also catches NaN. At speed 0 the whole step is left out, so tweens, life
    // time and particles stand still together.
    if (!(s > 0.0f))
        return;
    ownAnimator->timeScale = s;
    // The animator runs first because it moves the emission counters that emitDueParticles reads.
    // The life time comes in between, so a new loop is planned before this step emits.
    ownAnimator->update(AnimatorObject::ALL_GROUPS);
    ownAnimator->cleanup();
    updateLifeTime();
    if (isActive() && emissionEnabled)
        emitDueParticles();
    // Cleared after the emission, which still sorts new particles by the groups of the last step.
    // updateAdvancedParticles fills it again from the particles that are alive.
    sortMap.clear();
    Effect::updateSystem();
}

void ParticleEmitter::fadeOutIfNeeded(AdvancedParticle& p, float step)
{
    // The bit makes this happen once per particle. It is set before the checks, so a particle that
    // needs no extra fade is not examined again.
    if (!stopping || (p.flags & AdvancedParticle::fadedBit) != 0)
        return;
    p.flags |= AdvancedParticle::fadedBit;
    if (p.type < types.size()) {
        auto& list = types[p.type].keyframes[EmitterProperty::alpha];
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if (it->placeholder)
                continue;
            // Looks at the last real alpha keyframe only. If that already fades to 0 and starts
            // within the life time, the definition takes care of the fade itself.
            if (it->animates && it->endMax <= 0.0f && it->delayMax < lifeTime)
                return;
            break;
        }
    }
    // A new particle that would fade out within a single long frame is made invisible right away
    // instead of flashing up.
    if (step > fadeOutSeconds && p.age == 0.0f) {
        p.alpha = 0.0f;
        return;
    }
    // Entry times count in the particle's age, so starting at the current age means starting now.
    addEntry(p, ParticleField::alpha, p.age, std::max(fadeOutSeconds, step), 0.0f, fadeOutEasing,
        ParticleAnimation::repeatOnce);
}

void ParticleEmitter::spawnTrail(AdvancedParticle& p, float grown)
{
    const int count = saturatedInt(grown);
    if (count < 1)
        return;
    // The trail reuses normal emission by making the particle's position the emission point for a
    // while. Point, step count and index are put back below, also after an early break, because
    // emitDueParticles may be in the middle of a batch.
    const std::array<float, 3> savedPoint = emissionPoint;
    const int savedStep = stepCount;
    const int savedIndex = particleIndex;
    emissionPoint = { p.x, p.y, p.z };
    stepCount = 1;
    particleIndex = 0;
    const int trailType = p.trailTypePlusOne - 1;
    for (int i = 0; i < count; ++i) {
        AdvancedParticle* spawned = emitAdvancedParticle(trailType);
        if (spawned == nullptr)
            break;
        // A spawned particle leaves no trail of its own. Otherwise a type that trails itself would
        // multiply with each generation.
        spawned->trailTypePlusOne = 0;
        if (spawned->sortValue == 0)
            moveParticleBefore(spawned, &p);
    }
    emissionPoint = savedPoint;
    stepCount = savedStep;
    particleIndex = savedIndex;
}

void ParticleEmitter::turnTowardMotion(AdvancedParticle& p, const std::array<float, 3>& before,
    const std::array<float, 3>& rotBefore, const std::array<float, 3>& rotAfterStep)
{
    float m[3] = { p.x - before[0], p.y - before[1], p.z - before[2] };
    // In its first step a particle also takes on the movement of the emission point, so a moving
    // emitter influences the direction its particles face at birth.
    if (p.stepCounter == 1)
        for (int a = 0; a < 3; ++a)
            m[a] += emissionPoint[static_cast<std::size_t>(a)] - previousEmissionPoint[static_cast<std::size_t>(a)];
    const float length = std::sqrt(m[0] * m[0] + m[2] * m[2]);
    float targetY = p.rotationY;
    float targetZ = 0.0f;
    constexpr float degrees = 57.29578f;
    if (length > 0.0f) {
        // The heading is measured from the x axis: motion along +x gives 0, along -x 180 and along
        // +z -90. The clamp keeps rounding from leaving the range of the arcsine.
        targetY = 90.0f - fastAsin(std::clamp(m[0] / length, -1.0f, 1.0f)) * degrees;
        if (m[2] > 0.0f)
            targetY = -targetY;
        // The ratio is capped at 1, so sloping motion tilts by at most 45 degrees; purely vertical
        // motion is handled separately and tilts by 90.
        const float ratio = std::min(std::fabs(m[1]) / length, 1.0f);
        targetZ = std::copysign(fastAtan(ratio) * degrees, m[1]);
    } else {
        // Without motion there is no direction to turn to, so the rotation from before the step is
        // restored and the particle keeps facing as it did.
        if (!(m[1] != 0.0f) || std::isnan(m[1])) {
            p.rotationX = rotBefore[0];
            p.rotationY = rotBefore[1];
            p.rotationZ = rotBefore[2];
            return;
        }
        targetZ = std::copysign(90.0f, m[1]);
    }
    if (rdirMode == 0)
        targetZ -= 90.0f;
    // The first step takes the direction over completely; later ones approach it by
    // directionFactor. From 10 toward 50 with a factor of 0.5 the particle turns to 30.
    const float factor = p.stepCounter == 1 ? 1.0f : p.directionFactor;
    const float targets[3] = { p.rotationX, targetY, targetZ };
    float* components[3] = { &p.rotationX, &p.rotationY, &p.rotationZ };
    for (int a = 0; a < 3; ++a) {
        // An axis whose own keyframes turned it in this step is handled differently: the weighted
        // target is added to its rotation from before the step.
        const bool changed = rotAfterStep[static_cast<std::size_t>(a)] != rotBefore[static_cast<std::size_t>(a)];
        if (!changed)
            *components[a] = *components[a] + (targets[a] - *components[a]) * factor;
        else
            *components[a] = rotBefore[static_cast<std::size_t>(a)] + targets[a] * factor;
    }
}

// Steps each particle and then works through the results in a fixed order: removal test, fade,
// sort group, frame, trail, direction, model. The model comes after the turn so that it shows the
// final rotation, and the particle is removed last because the steps before still use it.
void ParticleEmitter::updateAdvancedParticles()
{
    const float dt = getTimeStep();
    quadsToDraw = quadsWritten = 0;
    // Trails add particles during the walk. The old tail and the starting count bound it, so
    // particles appended behind the tail wait for the next step.
    AdvancedParticle* const last = advancedTail;
    int budget = getParticleCount();
    for (AdvancedParticle* p = advancedHead; p != nullptr && budget > 0; --budget) {
        // The successor is read first, because the particle may be removed before the loop moves
        // on.
        AdvancedParticle* next = p == last ? nullptr : p->next;
        const std::array<float, 3> position { p->x, p->y, p->z };
        const std::array<float, 3> rotation { p->rotationX, p->rotationY, p->rotationZ };
        const float trailBefore = p->trailValue;
        if (repeatAwareStepping)
            p->stepAnimationsWithRepeat(dt);
        else
            p->stepAnimations(dt);
        // A particle without alpha is removed at once. One without size goes only if the emitter
        // has no life time and the particle is at least lingerSeconds old, since a particle may
        // start at scale 0 and grow.
        if (removeInvisibleParticles
            && (!(p->alpha > 0.0f)
                || (!(lifeTime > 0.0f) && std::min(p->scaleX, p->scaleY) <= 0.0f && p->age >= lingerSeconds)))
            p->markDead();
        fadeOutIfNeeded(*p, dt);
        if (!p->isDead() && p->sortValue != 0)
            sortMap.try_emplace(p->sortValue, p);
        if (textureFrameCount > 1) {
            const std::int32_t whole = saturatedInt(p->frame);
            // The remainder of a negative number is negative in C++, hence the second step: with 4
            // frames, -1 becomes 3 and 5 becomes 1.
            const std::int32_t wrapped = ((whole % textureFrameCount) + textureFrameCount) % textureFrameCount;
            p->frame = static_cast<float>(wrapped);
        }
        if (!p->isDead() && p->trailTypePlusOne != 0 && p->trailValue > trailBefore)
            spawnTrail(*p, p->trailValue - trailBefore);
        if (!p->isDead() && p->directionFactor != 0.0f)
            turnTowardMotion(*p, position, rotation, { p->rotationX, p->rotationY, p->rotationZ });
        if (!p->isDead()) {
            if (Model* model = particleModel(p))
                placeParticleModel(*model, *p);
        }
        if (p->isDead())
            removeParticle(p);
        else
            ++quadsToDraw;
        p = next;
    }
    quadsToDraw = quadsWritten = std::min(quadsToDraw, maxParticleQuads());
    previousEmissionPoint = emissionPoint;
}

void ParticleEmitter::updateLifeTime()
{
    if (!isActive())
        return;
    // Without a life time an emitter that stops at its end has no end to reach, so it runs until
    // something else stops it.
    if (!(lifeTime > 0.0f) && stopAtEnd)
        return;
    const float step = getTimeStep();
    lifeTimer += step;
    // Ends one step early, when the next step would reach the life time: with a life time of 1 and
    // steps of 0.25 this happens at 0.75.
    if (lifeTimer >= lifeTime - step) {
        finish();
        if (!stopAtEnd)
            lifeTimer = 0.0f;
    }
}

void ParticleEmitter::finish()
{
    if (stopAtEnd) {
        // Read before the base call, which may act on the flag. If removal was asked for, this
        // method touches no state of the emitter afterwards.
        const bool willRemove = removeWhenFinished;
        Effect::finish();
        if (!willRemove && finished) {
            stopEmitting();
            cancelPendingSounds();
        }
        return;
    }
    // Counted before onBegin, because the loop index token and the seed of sampleShape use the
    // number and should see the new round.
    ++loops;
    if (clearParticlesOnLoop)
        clearParticles();
    onBegin();
}

bool ParticleEmitter::isComplete()
{
    // An emitter that loops on a life time does not complete by itself. In other cases it must be
    // stopping, with its particles gone and no emission tween left.
    if (lifeTime > 0.0f && !stopAtEnd)
        return false;
    return stopping && getParticleCount() == 0 && !isEmitting();
}

void ParticleEmitter::stop()
{
    Effect::stop();
    stopEmitting();
    cancelPendingSounds();
}

void ParticleEmitter::pause()
{
    Effect::pause();
    // The tweens are paused only if the base class really left the playing state, so animator and
    // effect stay in agreement; play mirrors this.
    if (!playing)
        ownAnimator->pauseAnimationsOf(this);
}

void ParticleEmitter::play(float delay)
{
    Effect::play(delay);
    if (playing)
        ownAnimator->resumeAnimationsOf(this);
}

void ParticleEmitter::clearParticles()
{
    ParticleSystem::clearParticles();
    sortMap.clear();
    previousParticle.clear();
    // Removal destroys each particle's model; what is left belongs to no particle any more.
    while (!particleModels.empty())
        destroyParticleModel(particleModels.begin()->first);
}

void ParticleEmitter::endNow()
{
    // Calls the base version directly, which passes over the loop handling of this class: the
    // effect ends even if it is set to repeat.
    Effect::finish();
}

void ParticleEmitter::cancelPendingSounds()
{
    for (std::int32_t id : pendingSounds)
        cancelDelayedSound(id);
    pendingSounds.clear();
}

void ParticleEmitter::onSelfFadeDone()
{
    if (!selfFade)
        return;
    clearParticles();
    endNow();
}

// Does the life time and emission part of updateSystem in the same order, without advancing the
// tweens or the particles.
void ParticleEmitter::runEmissionStep()
{
    updateLifeTime();
    if (isActive() && emissionEnabled)
        emitDueParticles();
}

void ParticleEmitter::setTypesColor(int index, int r, int g, int b)
{
    if (index < 0)
        setAllTypesColor(r, g, b, true, true);
    else
        setTypeColor(index, r, g, b, true, true);
}

void ParticleEmitter::setAllTypesColor(int r, int g, int b, bool setStart, bool setEnd)
{
    // Runs over the whole table, so the emitter's own definition is coloured as well if it is
    // defined.
    for (int t = 0; t < static_cast<int>(types.size()); ++t)
        if (types[static_cast<std::size_t>(t)].defined)
            setTypeColor(t, r, g, b, setStart, setEnd);
}

void ParticleEmitter::setTypeColor(int type, int r, int g, int b, bool setStart, bool setEnd)
{
    if (type < 0 || type >= static_cast<int>(types.size()))
        return;
    ParticleTypeDefinition& def = types[static_cast<std::size_t>(type)];
    const int channels[3] = { EmitterProperty::r, EmitterProperty::g, EmitterProperty::b };
    const int values[3] = { r, g, b };
    for (int c = 0; c < 3; ++c) {
        const auto v = static_cast<float>(values[c]);
        // Existing keyframes are overwritten one by one, so the type keeps their times and delays
        // and loses its colour change if both ends are set. Without any, a constant keyframe is
        // added. Live particles keep the colour entries they already have.
        if (def.defined && def.firstReal(channels[c]) != nullptr) {
            for (EmitterKeyframe& kf : def.keyframes[static_cast<std::size_t>(channels[c])]) {
                if (setStart)
                    kf.startMin = kf.startMax = v;
                if (setEnd)
                    kf.endMin = kf.endMax = v;
            }
        } else {
            addKeyframe(type, channels[c], 0, v, v, v, v, 0, 0, 0, 0);
        }
    }
}

void ParticleEmitter::setBrightTypeColor(int type, float r, float g, float b, float minimumBrightness)
{
    // One factor for all three channels keeps the hue: (200, 100, 50) with a factor of 0.5 becomes
    // (100, 50, 25).
    const float k = randomFloat(std::clamp(minimumBrightness, 0.0f, 1.0f), 1.0f);
    setTypeColor(type, saturatedInt(r * k), saturatedInt(g * k), saturatedInt(b * k), true, true);
}

void ParticleEmitter::setPrimaryColor(float r, float g, float b, float minimumBrightness)
{
    setBrightTypeColor(0, r, g, b, minimumBrightness);
}

void ParticleEmitter::setSecondaryColor(float r, float g, float b, float minimumBrightness)
{
    setBrightTypeColor(1, r, g, b, minimumBrightness);
}

void ParticleEmitter::setTertiaryColor(float r, float g, float b, float minimumBrightness)
{
    setBrightTypeColor(2, r, g, b, minimumBrightness);
}

void ParticleEmitter::setShownParticleTypes(std::uint32_t mask)
{
    hidden.clear();
    // A cleared bit hides the type with that number, so a mask of 5 shows types 0 and 2 and hides
    // the other 30. Types from 32 on have no bit and stay visible.
    for (int t = 0; t < 32; ++t)
        if ((mask & (1u << t)) == 0)
            hidden.insert(t);
}

std::uint32_t ParticleEmitter::getShownParticleTypes() const
{
    std::uint32_t mask = 0xFFFFFFFFu;
    for (int t : hidden)
        if (t >= 0 && t < 32)
            mask &= ~(1u << t);
    return mask;
}

// Moves the emitter toward the camera by cameraPull without losing its real position: basePosition
// holds the place without the pull, and the offset is worked out anew each time. With no pull or
// no camera the offset is 0 and the emitter returns to its base.
void ParticleEmitter::updateFollow()
{
    Effect::updateFollow();
    std::array<float, 3> offset { 0, 0, 0 };
    Camera* camera = cameraPull > 0.0f ? layerCamera() : nullptr;
    if (camera != nullptr) {
        const std::array<float, 16>& world = worldMatrix();
        const float wx = world[12], wy = world[13], wz = world[14];
        std::array<float, 3> direction { 0, 0, 0 };
        // A point in view is moved against the viewing direction. Outside the view it is moved
        // toward the camera's position instead.
        if (camera->isPointInView(wx, wy, wz)) {
            const Vector3 forward = camera->getViewDirection();
            direction = { -forward.x, -forward.y, -forward.z };
        } else {
            const Vector3 eye = camera->getPosition();
            direction = { eye.x - wx, eye.y - wy, eye.z - wz };
            float length
                = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
            // An emitter exactly at the camera position has no direction; dividing by 1 then
            // leaves an offset of 0 instead of NaN.
            if (!(length > 0.0f))
                length = 1.0f;
            for (float& component : direction)
                component /= length;
        }
        offset = { direction[0] * cameraPull, direction[1] * cameraPull, direction[2] * cameraPull };
    }
    float* axes[3] = { &x, &y, &z };
    for (int a = 0; a < 3; ++a) {
        const auto i = static_cast<std::size_t>(a);
        // An axis that something else moved keeps that move and gets the new offset on top.
        if (*axes[a] == basePosition[i] + cameraPullOffset[i])
            *axes[a] = basePosition[i] + offset[i];
        else
            *axes[a] = *axes[a] + offset[i];
        basePosition[i] = *axes[a] - offset[i];
    }
    cameraPullOffset = offset;
    previousEmissionPoint = emissionPoint;
}

// Converts the result to the convention turnTowardMotion uses: the heading in y measured from the
// x axis, the tilt in z, and nothing in x. rotationX must be copied to z before it is cleared.
void ParticleEmitter::setEmittersDirection(const Vector3& direction)
{
    setDirectionVector(direction);
    rotationY -= 90.0f;
    rotationZ = rotationX;
    rotationX = 0.0f;
}
