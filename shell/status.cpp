/*
 * Shows or hides a message strip and remembers which form field its error belongs to. Messages and
 * errors both go through Show, which drops any remembered field, so a new message never inherits
 * the previous one's.
 */
#include "shell/status.h"

#include "platform/scene/game_object.h"
#include "platform/scene/transform.h"

#include "shell/ui_color.h"

namespace Ostrevan {

void Status::Awake() {
    image = GetComponent<platform::ui::Image>();
    if (platform::scene::Transform* label = GetTransform().Find("Text80-Heavy"))
        text = label->GetGameObject().GetComponent<platform::ui::Text>();
}

void Status::Show(const std::string& message, Color32 textColor, Color32 background) {
    GetGameObject().SetActive(!message.empty());
    if (platform::ui::Text* label = text.Get()) {
        label->SetText(message);
        label->SetColor(Drawn(textColor));
    }
    if (platform::ui::Image* strip = image.Get()) strip->SetColor(Drawn(background));
    field.reset();
}

void Status::SetMessage(const std::string& message) {
    Show(message, InfoColorText, InfoColorBackground);
}

void Status::SetError(const std::string& message) {
    Show(message, ErrorColorText, ErrorColorBackground);
}

void Status::SetError(const std::string& message, const std::string& fieldName) {
    SetError(message);
    // Stored only after the call above, because Show resets the field and would wipe a name set
    // earlier.
    field = fieldName;
}

void Status::Clear() {
    GetGameObject().SetActive(false);
    if (platform::ui::Text* label = text.Get()) label->SetText({});
    field.reset();
}

void Status::Clear(const std::string& fieldName) {
    // An unset field equals no name, so a plain message or fieldless error stays for
    // Clear("email") and goes only for an empty name.
    if (fieldName.empty() || fieldName == field) Clear();
}

}  // namespace Ostrevan
