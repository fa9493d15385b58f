/*
 * Runs the card for one location: fills it, speaks its name and reports the answer through
 * OnClose, true for submit and false for cancel. Open hands the filling to the lifecycle and
 * starts the speech as a separate task. Both answers check the lifecycle's busy state, so a second
 * click cannot add another answer. Only a cancel closes the card from here; after a submit, that
 * is left to whoever receives OnClose.
 */
#include "globe/earth_modal.h"

#include <fmt/format.h>

#include "platform/core/delay.h"
#include "platform/core/task_helpers.h"
#include "platform/scene/game_object.h"
#include "shell/audio_manager.h"
#include "shell/find_child.h"
#include "shell/ui_color.h"
#include "shell/wire_button.h"
#include "state/catalogues/location_meta.h"
#include "state/log.h"

namespace Ostrevan {

namespace {

// Null when the catalogue has no such row, so callers must check.
const LocationMeta* RowOf(Location location) {
    for (const LocationMeta& row : LocationMeta::Locations())
        if (row.Location == location) return &row;
    return nullptr;
}

}  // namespace

void EarthModal::Awake() {
    lifecycle.Setup();
    const platform::scene::Transform& root = GetTransform();
    containerImage = FindChildComponent<platform::ui::Image>(root, "Container");
    locationsContainer = root.Find("Container/Locations");
    titleText = FindChildComponent<platform::ui::Text>(root, "Container/Title");
    submitButton = FindChildComponent<platform::ui::Button>(root, "Container/Controls/SubmitButton");
    WireButton(root, "Container/Controls/SubmitButton", this, &EarthModal::HandleSubmit);
    WireButton(root, "Container/Controls/CancelButton", this, &EarthModal::HandleCancel);
}

void EarthModal::Open(Location shown) {
    // Set before the lifecycle is opened, because Show takes no argument and reads it from here.
    location = shown;
    // Busy from the start of every opening, the first included: a click taken during the pop-in must
    // not be undone by the pop-in's end, or a cancel and then a submit could both go through.
    lifecycle.Open([this] { Show(); });
    const LocationMeta* row = RowOf(shown);
    // A cancelled source stays cancelled, so each opening needs a new one; otherwise a single
    // cancel would silence the coming-soon line for good.
    audioTask = platform::core::CancellationTokenSource();
    platform::core::Forget(SpeakAsync(shown, row && row->IsComingSoon, audioTask.Token()));
}

void EarthModal::Show() {
    const LocationMeta* row = RowOf(location);
    // The card still opens without a row: it keeps its earlier colour and title, and submit is
    // offered.
    if (!row) Log::Error(fmt::format("EarthModal.Open() no catalogue row for location {}", location));
    const bool comingSoon = row && row->IsComingSoon;
    if (platform::ui::Button* submit = submitButton.Get()) {
        submit->GetGameObject().SetActive(!comingSoon);
        // Undoes the disabling that HandleSubmit did in an earlier opening.
        submit->SetInteractable(true);
    }
    if (row) {
        if (platform::ui::Image* panel = containerImage.Get()) panel->SetColor(Drawn(row->Color));
        if (platform::ui::Text* title = titleText.Get()) title->SetText(std::string(row->TitleWrapped));
    }
    if (platform::scene::Transform* pictures = locationsContainer.Get()) {
        const std::string name = ToString(location);
        for (std::size_t i = 0; i < pictures->ChildCount(); ++i) {
            platform::scene::GameObject& picture = pictures->GetChild(i).GetGameObject();
            // The child's object name must equal the location's text exactly; if none matches, no
            // picture shows.
            picture.SetActive(picture.Name() == name);
        }
    }
}

platform::core::Task<> EarthModal::SpeakAsync(Location shown, bool comingSoon,
                                              platform::core::CancellationToken token) {
    AudioManager* audio = AudioManager::Instance();
    if (!audio) co_return;
    if (shown != Location::Galapagos) {
        // Not tied to the card: a cancel lets the name finish.
        const auto said =
            co_await platform::core::OutcomeOf(audio->PlaySoundAsync(fmt::format("Location{}", shown), 0));
        // If the name fails to play, the coming-soon line is dropped as well.
        if (!said.Succeeded()) co_return;
    }
    if (!comingSoon) co_return;
    const auto waited = co_await platform::core::OutcomeOf(platform::core::Delay(ComingSoonDelayMs, token));
    if (!waited.Succeeded()) co_return;
    // Looked up again because the manager may have gone during the waits.
    if ((audio = AudioManager::Instance())) audio->PlaySound("LocationComingSoon");
}

void EarthModal::HandleSubmit() {
    if (lifecycle.IsBusy()) return;
    // Set before OnClose is called, so a click arriving during the callback is ignored.
    lifecycle.SetBusy(true);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayConfirmationSound();
    if (platform::ui::Button* submit = submitButton.Get()) submit->SetInteractable(false);
    if (OnClose) OnClose(location, true);
}

void EarthModal::HandleCancel() {
    if (!lifecycle.BeginClick()) return;
    Close();
}

void EarthModal::OnPointerClick(platform::ui::PointerEventData&) {
    HandleCancel();
}

void EarthModal::Close() {
    lifecycle.Close([this] {
        // Stops a coming-soon line that is still waiting before the listener is told.
        audioTask.Cancel();
        if (OnClose) OnClose(location, false);
    });
}

}  // namespace Ostrevan
