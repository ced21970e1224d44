/*
 * Forwards each operation on a sound handle to the process-wide sound engine, passing the handle
 * number. A zero handle ends the call before the engine is asked for, and the two queries then
 * answer false. No method changes the handle itself, so all are const.
 */
#include "engine/core/Sound.h"

#include "engine/core/ISoundEngine.h"

void Sound::pause() const
{
    if (handle_ != 0)
        ISoundEngine::instance().pauseInstance(handle_);
}

void Sound::resume() const
{
    if (handle_ != 0)
        ISoundEngine::instance().resumeInstance(handle_);
}

void Sound::stop() const
{
    if (handle_ != 0)
        ISoundEngine::instance().stopInstance(handle_);
}

void Sound::setPosition(float x, float y, float z) const
{
    if (handle_ != 0)
        ISoundEngine::instance().setInstancePosition(handle_, { x, y, z });
}

void Sound::fadeOut(float seconds) const
{
    if (handle_ != 0)
        ISoundEngine::instance().fadeOutInstance(handle_, seconds);
}

bool Sound::isPlaying() const
{
    return handle_ != 0 && ISoundEngine::instance().isInstancePlaying(handle_);
}

bool Sound::isValid() const
{
    return handle_ != 0 && ISoundEngine::instance().isInstanceValid(handle_);
}
