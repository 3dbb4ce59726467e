#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Core/Result.h"

namespace zarvel {

class Engine;
class InputScriptPlayer;
class OutputFile;
class SessionRecorder;
struct AppOptions;

// The scripted input and the recording of one run (--input-script FILE, --record FILE), for the
// window and the headless runner alike: call BeforeStep and AfterStep around every frame.
class ScriptedSession {
public:
    ScriptedSession();
    ~ScriptedSession();
    ScriptedSession(const ScriptedSession&) = delete;
    ScriptedSession& operator=(const ScriptedSession&) = delete;

    // Reads the input script, if any; a failure is a one-line message naming the file.
    Result<void> Open(const AppOptions& options);
    // What the script asks for where the command line is silent.
    uint32_t Seed(const AppOptions& options) const;
    std::string Scene(const AppOptions& options, const std::string& fallback) const;
    std::optional<double> Seconds() const;  // the script's length; none without a script
    // The script's recorded frame steps (empty: the run's own).
    const std::vector<float>& Steps() const;

    // Starts the recording when --record was given; the scene and seed go into it. The file is
    // written at once (so a path that cannot be written is known before the session is played)
    // and again every CHECKPOINT_SECONDS, so a crash loses at most that much of the session.
    // A stream (standard output, a FIFO, a device) is opened at once and takes the recording
    // once, at the end.
    Result<void> StartRecording(const AppOptions& options, const std::string& scene, uint32_t seed);
    static constexpr double CHECKPOINT_SECONDS = 10.0;
    void BeforeStep(Engine& engine, float dt);
    void AfterStep(Engine& engine);
    // Writes the recording; a failure with a message when the file cannot be written.
    Result<void> Finish();

private:
    std::unique_ptr<InputScriptPlayer> _player;
    std::unique_ptr<SessionRecorder> _recorder;
    std::unique_ptr<OutputFile> _recordFile;
    double _nextCheckpoint = CHECKPOINT_SECONDS;
};

}  // namespace zarvel
