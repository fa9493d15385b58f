#pragma once
// Small helpers of the account screens' forms: a component found by child path, a grid button's value,
// and the form rule for a
// refused entry (the tap sound, the field marked invalid, one error in the status line owned by the
// field's name, so that typing in that field clears it and typing in another does not).

#include <charconv>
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

/// The object at `path` under `root`; none when it is missing.
inline platform::scene::GameObject* ChildObject(const platform::scene::Transform& root,
                                                std::string_view path) {
    platform::scene::Transform* child = root.Find(path);
    return child ? &child->GetGameObject() : nullptr;
}

/// Shows or hides the object, when there is one.
inline void SetShown(platform::scene::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

/// A grid button's value: its object name as a whole decimal number, 0 when it is not one.
inline int ButtonValue(std::string_view name) {
    int value = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value);
    return error == std::errc() && end == name.data() + name.size() ? value : 0;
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
