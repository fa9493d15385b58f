#pragma once
// EditCubPanel: one cub in the account area: its avatar and name, and fields for the name, the birth year
// and the birth month. "SaveButton" checks the name (trimmed, case kept), the year and the month, in that
// order, then saves through `Cub.Update` and returns to the account home; a failed save shows
// "Unexpected Error!". "RemoveCubLink" opens the removal modal; a removal returns to the account home,
// a cancel leaves the editor usable.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/task.h"
#include "platform/scene/handle.h"
#include "platform/ui/text.h"
#include "shell/ov_input_field.h"
#include "shell/panel.h"
#include "shell/status.h"

namespace Ostrevan {
class Cub;
class CubSkeleton;
}  // namespace Ostrevan

namespace Ostrevan::Account {

class RemoveCubModal;

class EditCubPanel : public Panel {
public:
    std::function<void()> OnBack;

    /// Shows the cub (none shows an empty editor); clears busy.
    void InitPanel(std::shared_ptr<Cub> cub);
    void SetStatus(Status* value) { status = value; }
    bool IsBusy() const { return isBusy; }

protected:
    void Awake() override;

private:
    void HandleBackClick();
    void HandleSaveClick();
    void HandleRemoveCubClick();
    void HandleRemoveCubClose(bool wasDeleted);
    void HandleNameChanged(const std::string&);
    void HandleYearChanged(const std::string&);
    void HandleMonthChanged(const std::string&);
    platform::core::Task<> Save(std::string name, int year, int month);

    platform::scene::Handle<CubSkeleton> cubSkeleton;
    platform::scene::Handle<platform::ui::Text> nameText;
    platform::scene::Handle<OV_InputField> nameInput, yearInput, monthInput;
    platform::scene::Handle<RemoveCubModal> removeCubModal;
    platform::scene::Handle<Status> status;
    bool isBusy = true;
    std::shared_ptr<Cub> cub;
};

}  // namespace Ostrevan::Account
