#pragma once
// Small helpers of the account area's forms: a component found by child path, and the form rule for a
// refused entry (the tap sound, the field marked invalid, one error in the status line owned by the
// field's name, so that typing in that field clears it and typing in another does not).

#include <string>
#include <string_view>

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"
#include "shell/audio_manager.h"
#include "shell/ov_input_field.h"
#include "shell/status.h"

namespace Ostrevan::Account {

/// The T on the object at `path` under `root`; none when either is missing.
template <class T>
T* ChildComponent(const platform::scene::Transform& root, std::string_view path) {
    platform::scene::Transform* child = root.Find(path);
    return child ? child->GetGameObject().template GetComponent<T>() : nullptr;
}

inline void RejectField(OV_InputField* field, Status* status, const std::string& message,
                        const std::string& fieldName) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayTapSound();
    if (field) field->SetInvalid();
    if (status) status->SetError(message, fieldName);
}

inline void PlayConfirmation() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayConfirmationSound();
}

}  // namespace Ostrevan::Account
