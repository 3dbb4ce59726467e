#include "Platform/Audio/AudioOutput.h"

#include "Platform/Core/Engine.h"

namespace {
struct AudioSlot {
    std::unique_ptr<AudioOutput> output;
    bool paused = false;
};
}  // namespace

namespace Audio {
AudioOutput& Output() {
    AudioSlot& slot = Engine::Current().Service<AudioSlot>();
    if (!slot.output) slot.output = std::make_unique<SilentAudioOutput>();
    return *slot.output;
}

void Install(std::unique_ptr<AudioOutput> output) {
    AudioSlot& slot = Engine::Current().Service<AudioSlot>();
    slot.output = std::move(output);
    if (slot.output && slot.paused) slot.output->SetPaused(true);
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
}  // namespace Audio
