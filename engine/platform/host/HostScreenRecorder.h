// HostScreenRecorder: the stand-in for the platform's screen recorder: it records nothing,
// and answers its start, stop and discard requests on a thread of its own.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The recorder's preview of the last recording: the player closes it with `finish`.
class HostRecordingPreview {
public:
    void setFinishHandler(std::function<void()> handler);
    void finish();
    bool presented = false;

private:
    std::mutex lock_;
    std::function<void()> onFinish_;
};

class HostScreenRecorder {
public:
    using Preview = std::shared_ptr<HostRecordingPreview>;

    HostScreenRecorder() = default;
    ~HostScreenRecorder() { waitForAnswers(); }
    HostScreenRecorder(const HostScreenRecorder&) = delete;
    HostScreenRecorder& operator=(const HostScreenRecorder&) = delete;

    static HostScreenRecorder& sharedRecorder();
    // Waits for the answers under way, then available, not recording, answering. For tests.
    static void resetForTests();

    bool isAvailable() const { return available_; }
    void setAvailable(bool available) { available_ = available; }
    bool isRecording() const { return recording_; }
    bool isMicrophoneEnabled() const { return microphone_; }
    void setMicrophoneEnabled(bool on) { microphone_ = on; }
    // Whether stop requests are answered (a test makes the recorder never answer).
    void setAnswersStop(bool answers) { answersStop_ = answers; }

    // Each completion runs on the recorder's own thread.
    void startRecording(std::function<void(bool ok)> completion);
    void stopRecording(std::function<void(Preview preview, bool ok)> completion);
    void discardRecording(std::function<void()> completion);
    // Waits until every answer sent so far has run.
    void waitForAnswers();

private:
    void answer(std::function<void()> work);

    std::atomic<bool> available_ { true };
    std::atomic<bool> recording_ { false };
    std::atomic<bool> microphone_ { false };
    std::atomic<bool> answersStop_ { true };
    std::mutex threadsLock_;
    std::vector<std::thread> threads_;
};
