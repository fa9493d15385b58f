#pragma once
// RemoveModalOrig: the cub removal of the older landscape account screen; the portrait area's
// RemoveCubModal with "InfoText" and "ConfirmInput" directly in the card and its status line "Status" on
// the modal itself, outside the card.

#include "account/remove_cub_modal.h"

namespace Ostrevan::Account {

class RemoveModalOrig final : public RemoveCubModal {
public:
    static constexpr Layout OrigLayout{"Container/InfoText", "Container/ConfirmInput", "Status"};

    RemoveModalOrig() : RemoveCubModal(OrigLayout) {}
};

}  // namespace Ostrevan::Account
