/*
 * Answers recorder requests asynchronously, each on a new thread that is kept until
 * `waitForAnswers` joins it. The flags are atomics because those threads and the callers share
 * them. Requests have no order among themselves, so a caller that needs a start to precede a stop
 * must wait for the start's completion.
 */
#include "engine/platform/host/HostScreenRecorder.h"

void HostRecordingPreview::setFinishHandler(std::function<void()> handler)
{
    std::lock_guard<std::mutex> hold(lock_);
    onFinish_ = std::move(handler);
}

void HostRecordingPreview::finish()
{
    std::function<void()> handler;
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Copied, not taken, so every `finish` runs the handler again.
        handler = onFinish_;
    }
    if (handler)
        handler();
}

HostScreenRecorder& HostScreenRecorder::sharedRecorder()
{
    static HostScreenRecorder recorder;
    return recorder;
}

void HostScreenRecorder::resetForTests()
{
    HostScreenRecorder& recorder = sharedRecorder();
    // This comes first, because a start still under way could otherwise set `recording_` after the
    // reset.
    recorder.waitForAnswers();
    recorder.available_ = true;
    recorder.recording_ = false;
    recorder.microphone_ = false;
    recorder.answersStop_ = true;
}

void HostScreenRecorder::answer(std::function<void()> work)
{
    std::lock_guard<std::mutex> hold(threadsLock_);
    threads_.emplace_back(std::move(work));
}

void HostScreenRecorder::waitForAnswers()
{
    std::vector<std::thread> running;
    {
        std::lock_guard<std::mutex> hold(threadsLock_);
        // Swapping the list out lets the joins run without the lock, so a completion can send
        // another request meanwhile.
        running.swap(threads_);
    }
    for (std::thread& thread : running)
        thread.join();
}

void HostScreenRecorder::startRecording(std::function<void(bool ok)> completion)
{
    answer([this, completion = std::move(completion)] {
        recording_ = true;
        if (completion)
            completion(true);
    });
}

void HostScreenRecorder::stopRecording(std::function<void(Preview preview, bool ok)> completion)
{
    // The completion is dropped and the recording flag stays as it was.
    if (!answersStop_)
        return;
    answer([this, completion = std::move(completion)] {
        // The exchange lets just one of two competing stops see true and get a preview; the other
        // gets null and false.
        const bool wasRecording = recording_.exchange(false);
        if (completion)
            completion(wasRecording ? std::make_shared<HostRecordingPreview>() : nullptr, wasRecording);
    });
}

void HostScreenRecorder::discardRecording(std::function<void()> completion)
{
    answer([completion = std::move(completion)] {
        if (completion)
            completion();
    });
}
