/*
 * Keeps the output, the pause and the master volume together in one slot per engine, so both
 * settings outlive a change of output. The getters only look the slot up and answer with defaults
 * when there is none. The setters store the value first and then pass it to Output, which makes a
 * silent output if none is installed.
 */
#include "Platform/Audio/AudioOutput.h"

#include <algorithm>
#include <cmath>

#include "Platform/Core/Engine.h"

namespace zarvel {

namespace {
struct AudioSlot {
    std::unique_ptr<AudioOutput> output;
    bool paused = false;
    float masterVolume = 1.0f;
};
}  // namespace

namespace Audio {
AudioOutput& Output() {
    AudioSlot& slot = Engine::Current().Service<AudioSlot>();
    if (!slot.output) slot.output = std::make_unique<SilentAudioOutput>();
    return *slot.output;
}

// The former output is destroyed here. Null is allowed: the slot stays empty until Output next
// fills it with a silent one.
void Install(std::unique_ptr<AudioOutput> output) {
    AudioSlot& slot = Engine::Current().Service<AudioSlot>();
    slot.output = std::move(output);
    if (slot.output && slot.paused) slot.output->SetPaused(true);
    if (slot.output) slot.output->SetMasterVolume(slot.masterVolume);
}

bool IsPaused() {
    Engine* engine = Engine::TryCurrent();
    AudioSlot* slot = engine ? engine->FindService<AudioSlot>() : nullptr;
    return slot && slot->paused;
}

void SetPaused(bool paused) {
    Engine::Current().Service<AudioSlot>().paused = paused;
    Output().SetPaused(paused);
}

float MasterVolume() {
    Engine* engine = Engine::TryCurrent();
    AudioSlot* slot = engine ? engine->FindService<AudioSlot>() : nullptr;
    return slot ? slot->masterVolume : 1.0f;
}

void SetMasterVolume(float volume) {
    // NaN is tested first because its comparisons are all false, so clamp would return it
    // unchanged.
    volume = std::isnan(volume) ? 1.0f : std::clamp(volume, 0.0f, 1.0f);
    Engine::Current().Service<AudioSlot>().masterVolume = volume;
    Output().SetMasterVolume(volume);
}
}  // namespace Audio

}  // namespace zarvel
