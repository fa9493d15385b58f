#include "platform/media/audio_output.h"

#include "platform/core/run_context.h"

namespace platform::media {

IAudioOutput* AudioOutputs::Current() {
    // Looked up, never created: a headless run has no slot at all, and a source freed while the run
    // context shuts down finds none once the slot is gone.
    core::RunContext* context = core::RunContext::TryCurrent();
    AudioOutputs* self = context ? context->Find<AudioOutputs>() : nullptr;
    return self ? self->output.get() : nullptr;
}

void AudioOutputs::Set(std::unique_ptr<IAudioOutput> value) {
    core::RunContext::Current().Get<AudioOutputs>().output = std::move(value);
}

}  // namespace platform::media
