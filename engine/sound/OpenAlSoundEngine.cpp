/*
 * Plays WAV sounds through OpenAL from a fixed pool of slots, each tied to one source. Global
 * events drive the life cycle: the engine is created, started, updated, shut down and destroyed by
 * the small handlers below. play takes a cached buffer and a free slot and returns a handle, which
 * later calls resolve through find. Finished slots go back to the pool through reclaim, which
 * makes their old handles stale. Public methods lock a recursive mutex because several of them
 * call each other, and ready gates the OpenAL work on the context being current.
 */
#include "engine/sound/OpenAlSoundEngine.h"

#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/InstalledPlugin.h"
#include "engine/core/Log.h"
#include "engine/core/SoundSettings.h"
#include "engine/core/StringUtils.h"
#include "engine/resources/FileSystem.h"
#include "engine/sound/WavFile.h"

#include <cfloat>
#include <cmath>

namespace {

// Passing null here makes ISoundEngine::instance return its silent default again.
void install(OpenAlSoundEngine* implementation)
{
    ISoundEngine::setInstance(implementation);
}

// A handle carries the slot number plus one in its low 8 bits and the slot's generation in the 24
// bits above, so the pool must not exceed 255 slots.
constexpr uint32_t indexBits = 8;
constexpr uint32_t indexMask = (1u << indexBits) - 1u;
constexpr uint32_t generationMask = 0xFFFFFFu;
constexpr int bitsPerByte = 8;

// Replaces NaN and infinities, so they do not reach OpenAL as coordinates.
float finiteOr(float value, float fallback)
{
    return std::isfinite(value) ? value : fallback;
}

Vector3 cleanPosition(Vector3 position)
{
    return { finiteOr(position.x, 0.0f), finiteOr(position.y, 0.0f), finiteOr(position.z, 0.0f) };
}

// Any channel count other than 1 is treated as stereo, and any sample size other than 8 bits as
// 16.
ALenum formatOf(const WavSound& sound)
{
    if (sound.channels == 1)
        return sound.bitsPerSample == bitsPerByte ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return sound.bitsPerSample == bitsPerByte ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

void onBootPlugins(Event*)
{
    OpenAlSoundEngine::createInstalled();
}

void onApplicationCreated(Event*)
{
    if (OpenAlSoundEngine* engine = OpenAlSoundEngine::installed())
        engine->start();
}

void onApplicationTeardown(Event*)
{
    if (OpenAlSoundEngine* engine = OpenAlSoundEngine::installed())
        engine->shutdown();
}

void onApplicationGone(Event*)
{
    OpenAlSoundEngine::destroyInstalled();
}

void onFirstUpdatePhase(Event*)
{
    if (OpenAlSoundEngine* engine = OpenAlSoundEngine::installed())
        engine->loadNextPreload();
}

void onLayersUpdated(Event*)
{
    if (OpenAlSoundEngine* engine = OpenAlSoundEngine::installed())
        engine->update(frameTime());
}

void onPaused(Event*)
{
    if (OpenAlSoundEngine* engine = OpenAlSoundEngine::installed())
        engine->pauseAllSounds();
}

void onResumed(Event*)
{
    if (OpenAlSoundEngine* engine = OpenAlSoundEngine::installed())
        engine->resumeAllSounds();
}

void registerSoundEngineHooks()
{
    GlobalEvents::addEventListener(GlobalEvent::bootPlatformPlugins, Functor(&onBootPlugins));
    GlobalEvents::addEventListener(GlobalEvent::applicationCreated, Functor(&onApplicationCreated));
    GlobalEvents::addEventListener(GlobalEvent::applicationTeardown, Functor(&onApplicationTeardown));
    GlobalEvents::addEventListener(GlobalEvent::applicationGone, Functor(&onApplicationGone));
    GlobalEvents::addEventListener(GlobalEvent::updatePhaseOne, Functor(&onFirstUpdatePhase));
    GlobalEvents::addEventListener(GlobalEvent::layersUpdated, Functor(&onLayersUpdated));
    GlobalEvents::addEventListener(GlobalEvent::paused, Functor(&onPaused));
    GlobalEvents::addEventListener(GlobalEvent::resumed, Functor(&onResumed));
}

} // namespace

INITIALIZER(OpenAlSoundEngine, { registerSoundEngineHooks(); }, {});

OpenAlSoundEngine::OpenAlSoundEngine()
    : instances_(maxSources)
{
}

// After an earlier shutdown the context is null and the second call returns at once.
OpenAlSoundEngine::~OpenAlSoundEngine()
{
    shutdown();
}

OpenAlSoundEngine* OpenAlSoundEngine::installed()
{
    return InstalledPlugin<OpenAlSoundEngine>::get();
}

void OpenAlSoundEngine::createInstalled()
{
    InstalledPlugin<OpenAlSoundEngine>::create(&install);
}

void OpenAlSoundEngine::destroyInstalled()
{
    InstalledPlugin<OpenAlSoundEngine>::destroy(&install);
}

// Opens the default device and creates the sources. Calling it again while running changes nothing
// and returns true; after a failure it may be called again, and the failure is logged just once.
bool OpenAlSoundEngine::start()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (context_ != nullptr)
        return true;
    device_ = alcOpenDevice(nullptr);
    if (device_ != nullptr) {
        context_ = alcCreateContext(device_, nullptr);
        if (context_ == nullptr || alcMakeContextCurrent(context_) != ALC_TRUE) {
            // The context has to go before its device is closed. Both members end up null, so the
            // check below sees one kind of failure.
            if (context_ != nullptr)
                alcDestroyContext(context_);
            context_ = nullptr;
            alcCloseDevice(device_);
            device_ = nullptr;
        }
    }
    if (context_ == nullptr) {
        if (!startFailedLogged_)
            appendLog("OpenAlSoundEngine::start - No audio device could be opened; sound stays silent");
        startFailedLogged_ = true;
        return false;
    }
    // Clears any earlier error, so the first checkError below reports just its own call.
    alGetError();
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    for (Instance& instance : instances_) {
        alGenSources(1, &instance.source);
        if (!checkError("start", "alGenSources")) {
            // Running out of sources is not a failure. The remaining slots keep source 0, which
            // freeInstance skips, so the engine works with a smaller pool.
            instance.source = 0;
            break;
        }
    }
    return true;
}

void OpenAlSoundEngine::shutdown()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (context_ == nullptr)
        return;
    // Deleting sources and buffers needs a current context, and suspendContext may have left none.
    alcMakeContextCurrent(context_);
    for (Instance& instance : instances_) {
        if (instance.source != 0) {
            alSourceStop(instance.source);
            // OpenAL refuses to delete a buffer that is still attached to a source, so the sources
            // are emptied and deleted before the buffers.
            alSourcei(instance.source, AL_BUFFER, 0);
            alDeleteSources(1, &instance.source);
        }
        // The generation survives the slot's reset and moves on by one, so handles from before a
        // shutdown do not match after a restart. Zero is skipped: 0xFFFFFF + 1 masks to 0 and
        // becomes 1.
        uint32_t generation = instance.generation;
        instance = Instance {};
        instance.generation = ((generation + 1) & generationMask) == 0 ? 1 : (generation + 1) & generationMask;
    }
    for (auto& [name, buffer] : buffers_)
        if (buffer != 0)
            alDeleteBuffers(1, &buffer);
    buffers_.clear();
    checkError("shutdown", "releasing sources and buffers");
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
    context_ = nullptr;
    device_ = nullptr;
    suspensions_ = 0;
}

// Stays true while the context is suspended, unlike ready.
bool OpenAlSoundEngine::isRunning()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return context_ != nullptr;
}

// Counts the sources start managed to create, in use or not.
int OpenAlSoundEngine::sourceCount()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    int count = 0;
    for (const Instance& instance : instances_)
        count += instance.source != 0 ? 1 : 0;
    return count;
}

int OpenAlSoundEngine::instanceCount()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    int count = 0;
    for (const Instance& instance : instances_)
        count += instance.used ? 1 : 0;
    return count;
}

// False both before start and while the context is suspended or another one is current. Callers
// hold the lock.
bool OpenAlSoundEngine::ready()
{
    return context_ != nullptr && alcGetCurrentContext() == context_;
}

// alGetError returns the recorded error and clears it, so a check covers the OpenAL calls made
// since the previous one.
bool OpenAlSoundEngine::checkError(const char* method, const char* what)
{
    ALenum error = alGetError();
    if (error == AL_NO_ERROR)
        return true;
    appendLog("OpenAlSoundEngine::%s - OpenAL error 0x%x in %s", method, static_cast<unsigned>(error), what);
    return false;
}

// Names ending in ".caf" are read from the WAV file beside them: "click.caf" becomes "click.wav".
// Other names pass unchanged.
std::string OpenAlSoundEngine::fileNameFor(std::string_view name)
{
    std::string file(name);
    constexpr std::string_view caf = ".caf";
    if (endsWith(file, caf))
        file.replace(file.size() - caf.size(), caf.size(), ".wav");
    return file;
}

ALuint OpenAlSoundEngine::bufferFor(std::string_view name)
{
    auto found = buffers_.find(name);
    if (found != buffers_.end())
        return found->second;
    std::string key(name);
    ALuint buffer = loadBuffer(key);
    // A failed load is cached as 0 too, so a missing or damaged sound is read and logged once, not
    // on each play. The key is the name as requested, before the extension is swapped.
    buffers_[key] = buffer;
    return buffer;
}

ALuint OpenAlSoundEngine::loadBuffer(const std::string& name)
{
    std::string file = fileNameFor(name);
    FileBuffer bytes = readFileToBuffer(file, LocationBundle);
    if (bytes.data() == nullptr) {
        appendLog("OpenAlSoundEngine::loadSound - The sound %s is missing", name.c_str());
        return 0;
    }
    std::string error;
    std::optional<WavSound> sound = WavFile::parse(bytes.data(), bytes.bytes.size(), error);
    if (!sound) {
        appendLog("OpenAlSoundEngine::loadSound - The sound %s is damaged: %s", name.c_str(), error.c_str());
        return 0;
    }
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (!checkError("loadSound", "alGenBuffers"))
        return 0;
    // alBufferData copies the samples, so the parsed sound may be destroyed when this method
    // returns.
    alBufferData(buffer, formatOf(*sound), sound->samples.data(), static_cast<ALsizei>(sound->samples.size()),
        sound->sampleRate);
    if (!checkError("loadSound", "alBufferData")) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

// Resolves a handle to its slot, or null when the slot is unused or has been reclaimed since.
// Handle 257 is 0x101: index 1 means slot 0, and generation 1 must equal the slot's own.
OpenAlSoundEngine::Instance* OpenAlSoundEngine::find(uint32_t handle)
{
    uint32_t index = handle & indexMask;
    if (index == 0 || index > instances_.size())
        return nullptr;
    Instance& instance = instances_[index - 1];
    if (!instance.used || instance.generation != (handle >> indexBits))
        return nullptr;
    return &instance;
}

// Inverse of find. The reference must be an element of instances_, since the slot number comes
// from its address.
uint32_t OpenAlSoundEngine::handleOf(const Instance& instance) const
{
    auto index = static_cast<uint32_t>(&instance - instances_.data()) + 1u;
    return (instance.generation << indexBits) | index;
}

// Returns a slot that has a source and is not in use, or null when the pool is exhausted. Held
// slots are left alone even when their sound has ended, so owners that never release them shrink
// the pool.
OpenAlSoundEngine::Instance* OpenAlSoundEngine::freeInstance()
{
    for (Instance& instance : instances_)
        if (!instance.used && instance.source != 0)
            return &instance;
    // Reclaim ended instances nobody holds, then look again.
    for (Instance& instance : instances_)
        if (instance.used && !instance.held && isStopped(instance))
            reclaim(instance);
    for (Instance& instance : instances_)
        if (!instance.used && instance.source != 0)
            return &instance;
    return nullptr;
}

// A paused source does not count as stopped. A source that was never played reports AL_INITIAL and
// does count.
bool OpenAlSoundEngine::isStopped(const Instance& instance)
{
    ALint state = AL_STOPPED;
    alGetSourcei(instance.source, AL_SOURCE_STATE, &state);
    checkError("update", "alGetSourcei");
    return state == AL_STOPPED || state == AL_INITIAL;
}

// Multiplies the sound's own volume, the user's setting and the fade level. For example, volume
// 0.5, setting 0.8 and fade 0.5 give a gain of 0.2.
void OpenAlSoundEngine::applyGain(Instance& instance)
{
    float setting = instance.music ? SoundSettings::musicVolume() : SoundSettings::soundVolume();
    float gain = SoundSettings::cleanVolume(instance.volume) * setting * SoundSettings::cleanVolume(instance.fade);
    alSourcef(instance.source, AL_GAIN, SoundSettings::cleanVolume(gain));
    checkError("applyGain", "AL_GAIN");
}

// Sources are reused, so both branches set the relative flag, position and rolloff again;
// otherwise a flat sound could inherit the placement of an earlier positional one.
void OpenAlSoundEngine::configureSource(ALuint source, const SoundPlayParameters& parameters)
{
    alSourcei(source, AL_LOOPING, parameters.loop ? AL_TRUE : AL_FALSE);
    if (parameters.positional) {
        Vector3 position = cleanPosition(parameters.position);
        float reference
            = SoundSettings::cleanDistance(parameters.referenceDistance, SoundSettings::defaultReferenceDistance());
        float maximum = SoundSettings::cleanDistance(parameters.maxDistance, FLT_MAX);
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(source, AL_POSITION, position.x, position.y, position.z);
        alSourcef(source, AL_REFERENCE_DISTANCE, reference);
        // Keeps the maximum from falling below the reference distance: with reference 10 and
        // maximum 5, OpenAL receives 10.
        alSourcef(source, AL_MAX_DISTANCE, maximum > reference ? maximum : reference);
        alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    } else {
        // A position of zero relative to the listener, with no rolloff, keeps the loudness the
        // same wherever the listener moves.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    checkError("play", "configuring the source");
}

// Returns an empty Sound when the name is empty, the context is not current, the sound cannot be
// loaded or no slot is free. The new instance is not held, so update reclaims it once it ends
// unless retainInstance is called.
Sound OpenAlSoundEngine::play(std::string_view name, const SoundPlayParameters& parameters)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (name.empty() || !ready())
        return {};
    ALuint buffer = bufferFor(name);
    if (buffer == 0)
        return {};
    Instance* instance = freeInstance();
    if (instance == nullptr) {
        // The set remembers names already reported, so a sound requested every frame does not
        // flood the log.
        if (refusedNames_.emplace(name).second)
            appendLog("OpenAlSoundEngine::play - No free source for %.*s (logged once for the name)",
                static_cast<int>(name.size()), name.data());
        return {};
    }
    alSourceStop(instance->source);
    alSourcei(instance->source, AL_BUFFER, static_cast<ALint>(buffer));
    // The slot has not been marked used yet, so it stays available without a reclaim.
    if (!checkError("play", "AL_BUFFER"))
        return {};
    configureSource(instance->source, parameters);
    instance->used = true;
    instance->name = std::string(name);
    instance->group = parameters.group;
    instance->held = false;
    instance->music = parameters.music;
    instance->paused = false;
    instance->volume = SoundSettings::cleanVolume(parameters.volume);
    instance->fade = 1.0f;
    instance->fadeRate = 0.0f;
    instance->stopWhenFaded = false;
    // The gain is set before playback starts, or the first samples would be heard at the slot's
    // previous gain.
    applyGain(*instance);
    alSourcePlay(instance->source);
    // A sound begun during a global pause is started and paused at once. The flag lets applyPause
    // start it again with the others.
    instance->pausedByAll = soundsPaused();
    if (instance->pausedByAll)
        alSourcePause(instance->source);
    if (!checkError("play", "alSourcePlay")) {
        reclaim(*instance);
        return {};
    }
    return Sound(handleOf(*instance));
}

// Empties the slot but keeps its source for the next sound. Raising the generation makes existing
// handles fail in find, so a late call cannot touch whatever plays there next.
void OpenAlSoundEngine::reclaim(Instance& instance)
{
    if (instance.source != 0 && ready()) {
        alSourceStop(instance.source);
        alSourcei(instance.source, AL_BUFFER, 0);
        checkError("reclaim", "releasing the source");
    }
    ALuint source = instance.source;
    uint32_t generation = (instance.generation + 1) & generationMask;
    instance = Instance {};
    instance.source = source;
    instance.generation = generation == 0 ? 1 : generation;
}

void OpenAlSoundEngine::stopAndReclaim(Instance& instance, bool evenHeld)
{
    if (instance.held && !evenHeld) {
        // A held instance stops but stays valid until its owner releases it.
        alSourceStop(instance.source);
        checkError("stop", "alSourceStop");
        // With this flag left set, the next global resume would start the stopped sound again.
        instance.pausedByAll = false;
        instance.paused = false;
        return;
    }
    reclaim(instance);
}

void OpenAlSoundEngine::stopSound(std::string_view name)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!ready())
        return;
    for (Instance& instance : instances_)
        if (instance.used && instance.name == name)
            stopAndReclaim(instance, false);
}

// Sets the direction and speed of a fade; update moves the level. The rate is for the full range,
// so a 2 second fade-out changes by -0.5 per second and from level 0.4 ends after 0.8 seconds. A
// zero, negative or non-finite duration acts immediately.
void OpenAlSoundEngine::startFade(Instance& instance, float seconds, bool fadeIn)
{
    bool immediate = !std::isfinite(seconds) || seconds <= 0.0f;
    if (fadeIn) {
        instance.stopWhenFaded = false;
        // A fade-in that interrupts a fade-out continues from the level reached, avoiding a jump
        // to silence. This reads the old fadeRate, so it must come before the next assignment.
        instance.fade = immediate ? 1.0f : (instance.fadeRate < 0.0f ? instance.fade : 0.0f);
        instance.fadeRate = immediate ? 0.0f : 1.0f / seconds;
        if (!immediate && !isStopped(instance))
            applyGain(instance);
        return;
    }
    instance.stopWhenFaded = true;
    instance.fadeRate = immediate ? 0.0f : -1.0f / seconds;
    // May reset the slot, so nothing in it should be used after this call.
    if (immediate)
        stopAndReclaim(instance, false);
}

// The result tells whether the sound is loaded, not whether an instance was found to fade.
bool OpenAlSoundEngine::fadeSound(std::string_view name, float seconds, bool fadeIn)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!ready() || !isSoundLoaded(name))
        return false;
    for (Instance& instance : instances_)
        if (instance.used && instance.name == name)
            startFade(instance, seconds, fadeIn);
    return true;
}

bool OpenAlSoundEngine::isSoundPlaying(std::string_view name)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!ready())
        return false;
    // Paused instances do not count, because isInstancePlaying accepts AL_PLAYING alone.
    for (Instance& instance : instances_)
        if (instance.used && instance.name == name && isInstancePlaying(handleOf(instance)))
            return true;
    return false;
}

bool OpenAlSoundEngine::loadSound(std::string_view name)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (name.empty() || !ready())
        return false;
    return bufferFor(name) != 0;
}

bool OpenAlSoundEngine::isSoundLoaded(std::string_view name)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    auto found = buffers_.find(name);
    return found != buffers_.end() && found->second != 0;
}

void OpenAlSoundEngine::pauseInstance(uint32_t handle)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    Instance* instance = find(handle);
    if (instance == nullptr || !ready())
        return;
    // Kept apart from pausedByAll, so a global resume does not start a sound that was paused on
    // its own.
    instance->paused = true;
    alSourcePause(instance->source);
    checkError("pauseInstance", "alSourcePause");
}

void OpenAlSoundEngine::resumeInstance(uint32_t handle)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    Instance* instance = find(handle);
    if (instance == nullptr || !ready() || !instance->paused)
        return;
    instance->paused = false;
    // While every sound is paused the instance waits for the last resume.
    if (soundsPaused()) {
        instance->pausedByAll = true;
        return;
    }
    alSourcePlay(instance->source);
    checkError("resumeInstance", "alSourcePlay");
}

void OpenAlSoundEngine::stopInstance(uint32_t handle)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    Instance* instance = find(handle);
    if (instance != nullptr && ready())
        stopAndReclaim(*instance, false);
}

void OpenAlSoundEngine::setInstancePosition(uint32_t handle, Vector3 position)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    Instance* instance = find(handle);
    if (instance == nullptr || !ready())
        return;
    Vector3 clean = cleanPosition(position);
    alSource3f(instance->source, AL_POSITION, clean.x, clean.y, clean.z);
    checkError("setInstancePosition", "AL_POSITION");
}

void OpenAlSoundEngine::fadeOutInstance(uint32_t handle, float seconds)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    Instance* instance = find(handle);
    if (instance != nullptr && ready())
        startFade(*instance, seconds, false);
}

bool OpenAlSoundEngine::isInstancePlaying(uint32_t handle)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    Instance* instance = find(handle);
    if (instance == nullptr || !ready())
        return false;
    ALint state = AL_STOPPED;
    alGetSourcei(instance->source, AL_SOURCE_STATE, &state);
    checkError("isInstancePlaying", "AL_SOURCE_STATE");
    return state == AL_PLAYING;
}

bool OpenAlSoundEngine::isInstanceValid(uint32_t handle)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return find(handle) != nullptr;
}

void OpenAlSoundEngine::retainInstance(uint32_t handle)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (Instance* instance = find(handle))
        instance->held = true;
}

// Stops nothing. Once the sound has ended, the next update can reclaim the slot.
void OpenAlSoundEngine::releaseInstance(uint32_t handle)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (Instance* instance = find(handle))
        instance->held = false;
}

// Pushes the present settings to the sounds already in use, whose gain was computed with the older
// values.
void OpenAlSoundEngine::refreshSoundVolumes()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!ready())
        return;
    for (Instance& instance : instances_)
        if (instance.used)
            applyGain(instance);
}

// Reclaims slots of one group, or of every group with allGroups. Music is left out, and held
// instances are skipped unless releaseHeld is set, in which case their owners' handles turn stale.
// With onlyFinished, playing and paused sounds remain.
void OpenAlSoundEngine::cleanUpSoundGroups(int32_t group, bool onlyFinished, bool releaseHeld)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!ready())
        return;
    for (Instance& instance : instances_) {
        if (!instance.used || instance.music || (group != allGroups && instance.group != group))
            continue;
        if (instance.held && !releaseHeld)
            continue;
        if (onlyFinished && !isStopped(instance))
            continue;
        reclaim(instance);
    }
}

void OpenAlSoundEngine::setListenerPosition(Vector3 position)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (soundsPaused())
        return;
    // Stored even when the context is not current, so listenerPosition reports it although OpenAL
    // has not received it. During a global pause nothing changes.
    listener_ = cleanPosition(position);
    if (!ready())
        return;
    alListener3f(AL_POSITION, listener_.x, listener_.y, listener_.z);
    checkError("setListenerPosition", "AL_POSITION");
}

void OpenAlSoundEngine::setListenerOrientation(Vector3 forward, Vector3 up)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (soundsPaused() || !ready())
        return;
    Vector3 f = cleanPosition(forward);
    Vector3 u = cleanPosition(up);
    // AL_ORIENTATION expects six floats, the forward vector first and then the up vector.
    const ALfloat orientation[6] = { f.x, f.y, f.z, u.x, u.y, u.z };
    alListenerfv(AL_ORIENTATION, orientation);
    checkError("setListenerOrientation", "AL_ORIENTATION");
}

Vector3 OpenAlSoundEngine::listenerPosition()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return listener_;
}

// Advances fades and returns finished sounds to the pool, once per layersUpdated event. Fades
// stand still during a global pause.
void OpenAlSoundEngine::update(float seconds)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!ready())
        return;
    // A negative or non-finite frame time counts as zero, so it cannot reverse a fade or turn its
    // level into NaN.
    float step = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
    for (Instance& instance : instances_) {
        if (!instance.used)
            continue;
        if (instance.fadeRate != 0.0f && !soundsPaused()) {
            // At rate -0.5 and a step of 0.1 seconds the level drops by 0.05, from 1.0 to 0.95.
            instance.fade += instance.fadeRate * step;
            if (instance.fade >= 1.0f) {
                instance.fade = 1.0f;
                instance.fadeRate = 0.0f;
            }
            if (instance.fade <= 0.0f) {
                instance.fade = 0.0f;
                instance.fadeRate = 0.0f;
                if (instance.stopWhenFaded) {
                    stopAndReclaim(instance, false);
                    // The instance was stopped and perhaps reset, so the gain and end checks below
                    // no longer apply to it.
                    continue;
                }
            }
            applyGain(instance);
        }
        if (!instance.held && !instance.paused && !instance.pausedByAll && isStopped(instance))
            reclaim(instance);
    }
}

// Takes at most one name per call, which spreads file reading over many frames. The result is
// ignored because bufferFor caches it.
void OpenAlSoundEngine::loadNextPreload()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!ready() || !SoundSettings::soundEffectsEnabled())
        return;
    std::string name = nextSoundPreload();
    if (!name.empty())
        bufferFor(name);
}

// Pausing marks just the sources that are playing, so resuming leaves finished sounds and those
// paused on their own as they were. It needs the context to be current.
void OpenAlSoundEngine::applyPause(bool paused)
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!ready())
        return;
    for (Instance& instance : instances_) {
        if (!instance.used)
            continue;
        if (paused) {
            ALint state = AL_STOPPED;
            alGetSourcei(instance.source, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) {
                alSourcePause(instance.source);
                instance.pausedByAll = true;
            }
        } else if (instance.pausedByAll) {
            instance.pausedByAll = false;
            // A sound paused on its own in the meantime stays silent until resumeInstance.
            if (!instance.paused)
                alSourcePlay(instance.source);
        }
    }
    checkError("applyPause", paused ? "pausing" : "resuming");
}

// Without a context the base class lowers the pause counter. If a context is already current
// nothing happens. Otherwise this engine's context comes back and one pause level is dropped.
void OpenAlSoundEngine::restoreContext()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (context_ == nullptr || alcGetCurrentContext() != nullptr) {
        if (context_ == nullptr)
            ISoundEngine::restoreContext();
        return;
    }
    // Must come before applyPause, which does nothing while ready is false.
    alcMakeContextCurrent(context_);
    alcProcessContext(context_);
    if (lowerPauseCounter())
        applyPause(false);
}

// With no current context ready turns false, so play, update and the other gated calls do nothing
// until the context returns. A second call in a row is ignored and not counted.
void OpenAlSoundEngine::suspendContext()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (context_ == nullptr || alcGetCurrentContext() != context_)
        return;
    alcMakeContextCurrent(nullptr);
    alcSuspendContext(context_);
    ++suspensions_;
}

// Brings the context back without touching the pause counter, unlike restoreContext.
void OpenAlSoundEngine::resumeContext()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (context_ == nullptr || alcGetCurrentContext() != nullptr)
        return;
    alcMakeContextCurrent(context_);
    alcProcessContext(context_);
    if (suspensions_ > 0)
        --suspensions_;
}

int OpenAlSoundEngine::suspensionCount()
{
    std::lock_guard<std::recursive_mutex> guard(lock_);
    return suspensions_;
}
