/*
 * Drives one run's scripted input and its recording. Open loads the script first, because Seed,
 * Scene, Seconds and Steps all answer from it and fall back when there is none. StartRecording
 * then creates the recorder and its file together, and a null _recorder means that nothing is
 * recorded. Each frame BeforeStep feeds the input in and AfterStep captures the frame, until
 * Finish writes the whole recording and reports a script that named unusable elements.
 */
#include "App/ScriptedSession.h"

#include "App/CommandLine.h"
#include "App/HumanPlayer.h"
#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Input/InputScript.h"
#include "Platform/Input/InputScriptPlayer.h"
#include "Platform/Input/SessionRecorder.h"
#include "Platform/Storage/OutputFile.h"

namespace zarvel {

namespace {
// Steps returns a reference, so the case without a script needs an object that outlives the call.
const std::vector<float> NO_STEPS;
}

ScriptedSession::ScriptedSession() = default;
// Defined here because the unique_ptr members need complete types to delete, and the header only
// declares them.
ScriptedSession::~ScriptedSession() = default;

Result<void> ScriptedSession::Open(const AppOptions& options) {
    if (options.inputScript.empty()) return Result<void>::Success();
    auto script = InputScript::Load(options.inputScript);
    if (!script) return Result<void>::Failure(script);
    _player = std::make_unique<InputScriptPlayer>(std::move(script).Value());
    return Result<void>::Success();
}

uint32_t ScriptedSession::Seed(const AppOptions& options) const {
    if (options.seedGiven) return options.seed;
    // Tested for presence, not value, so a script seed of 0 still beats the fallback of 1.
    if (_player && _player->Script().seed) return *_player->Script().seed;
    return 1u;
}

std::string ScriptedSession::Scene(const AppOptions& options, const std::string& fallback) const {
    if (!options.scene.empty()) return options.scene;
    if (_player && !_player->Script().scene.empty()) return _player->Script().scene;
    return fallback;
}

std::optional<double> ScriptedSession::Seconds() const {
    if (!_player) return std::nullopt;
    return _player->Script().Duration();
}

const std::vector<float>& ScriptedSession::Steps() const {
    return _player ? _player->Script().steps : NO_STEPS;
}

Result<void> ScriptedSession::StartRecording(const AppOptions& options, const std::string& scene,
                                             uint32_t seed) {
    if (options.record.empty()) return Result<void>::Success();
    _recordFile = std::make_unique<OutputFile>();
    _recorder = std::make_unique<SessionRecorder>(scene, seed);
    auto r = _recordFile->Open(options.record);
    if (r && !_recordFile->IsStream()) r = _recordFile->Write(_recorder->Text());
    if (!r) {
        // With both pointers cleared, AfterStep and Finish act as if no recording had been asked
        // for.
        _recorder.reset();
        _recordFile.reset();
        return Result<void>::Failure("cannot write the recording: " + r.ErrorText());
    }
    return r;
}

void ScriptedSession::BeforeStep(Engine& engine, float dt) {
    if (_player) _player->BeforeStep(engine, dt);
    // The human-paced player's touches and keys, as a person's would come.
    HumanPlayer::BeforeStep(engine, dt);
}

void ScriptedSession::AfterStep(Engine& engine) {
    if (!_recorder) return;
    // The recorder takes this frame first, so a checkpoint written below includes it.
    _recorder->AfterStep(engine);
    // A stream cannot take a newer copy back: it gets the recording once, at the end.
    if (!_recordFile->IsStream() && engine.GetClock().unscaledTime >= _nextCheckpoint) {
        // Counted from now, not from the missed due time: a write at 10.4 s sets the next for 20.4
        // s, and one long frame never causes a burst of writes.
        _nextCheckpoint = engine.GetClock().unscaledTime + CHECKPOINT_SECONDS;
        auto r = _recordFile->Write(_recorder->Text());
        if (!r) Log::Warning("cannot write the recording: " + r.ErrorText());
    }
}

Result<void> ScriptedSession::Finish() {
    if (_recorder) {
        auto r = _recordFile->Write(_recorder->Text());
        if (!r) return Result<void>::Failure("cannot write the recording: " + r.ErrorText());
        Log::Info("Recorded " + std::to_string(_recorder->Frames()) + " frames to " +
                  _recordFile->Name());
    }
    // Checked after the recording is written, so a run that fails here still leaves its recording.
    if (_player && _player->Refused() > 0) {
        return Result<void>::Failure("the input script named " +
                                     std::to_string(_player->Refused()) +
                                     " inactive or hidden element(s); see the errors above");
    }
    return Result<void>::Success();
}

}  // namespace zarvel
