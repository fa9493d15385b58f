/*
 * Keeps an ordered list of shared cubs, matching a given cub by its address and a looked-up one by
 * its cloud id. Everything put in passes one null check, so the searches and sorts can dereference
 * each entry unchecked. Both sorts reorder the list in place, so an index taken before a sort may
 * name another cub after it.
 */
#include "state/cub_list.h"

#include <algorithm>

#include "backend/auth.h"
#include "platform/core/error.h"
#include "state/account_branch.h"
#include "state/argument_error.h"
#include "state/log.h"

namespace Ostrevan {
namespace {

void RequireItem(const std::shared_ptr<Cub>& item) {
    if (!item)
        throw platform::core::Exception("A cub list cannot hold a null cub", nullptr,
                                        "ArgumentNullException");
}

}  // namespace

void CubList::Add(Item cub) {
    RequireItem(cub);
    items.push_back(std::move(cub));
}

void CubList::Insert(std::size_t index, Item cub) {
    RequireItem(cub);
    // An index past the end is clamped and becomes an append: with two cubs held, index 9 inserts
    // at position 2.
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(std::min(index, items.size())), std::move(cub));
}

bool CubList::Remove(const Cub& cub) {
    auto it = std::find_if(items.begin(), items.end(), [&](const Item& c) { return c.get() == &cub; });
    if (it == items.end()) return false;
    items.erase(it);
    return true;
}

// The index is not clamped as in `Insert`: it must be below `Count()`.
void CubList::RemoveAt(std::size_t index) {
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
}

void CubList::Clear() {
    items.clear();
}

bool CubList::Contains(const Cub& cub) const {
    return std::any_of(items.begin(), items.end(), [&](const Item& c) { return c.get() == &cub; });
}

CubList::Item CubList::FindCub(std::string_view id) const {
    AccountBranch::LogIfPending("FindCub");
    if (id.empty()) throw ArgumentError("id");
    // A cub without a `CubId` never equals the id, so device-only cubs are passed over.
    for (const Item& cub : items)
        if (cub->CubId == id) return cub;
    return nullptr;
}

void CubList::SortAsc() {
    // The sort is stable: cubs with equal ticks keep their present order.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a->UpdatedAt.Ticks < b->UpdatedAt.Ticks; });
}

void CubList::SortDesc() {
    Log::Info("SortDesc()");
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return a->UpdatedAt.Ticks > b->UpdatedAt.Ticks; });
}

}  // namespace Ostrevan
