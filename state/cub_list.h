#pragma once
// The ordered list of cubs that the cub store owns and that the device file stores whole. Cubs are
// shared objects, compared by identity.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "state/cub.h"

namespace platform::nrbf {
class Schema;
}

namespace Ostrevan {

class CubList {
public:
    using Item = std::shared_ptr<Cub>;

    CubList() = default;

    std::size_t Count() const { return items.size(); }
    bool Empty() const { return items.empty(); }
    const Item& operator[](std::size_t index) const { return items.at(index); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }
    /// Appends; a null cub is refused (an error), here and in `Insert`.
    void Add(Item cub);
    void Insert(std::size_t index, Item cub);
    /// Takes out that very cub; false when the list does not hold it.
    bool Remove(const Cub& cub);
    void RemoveAt(std::size_t index);
    void Clear();
    bool Contains(const Cub& cub) const;

    // The standard sequence protocol, through which the device-file codec reads and writes the list.
    using value_type = Item;
    std::size_t size() const { return items.size(); }
    void clear() { items.clear(); }
    void push_back(Item item) { Add(std::move(item)); }

    /// The first cub whose `CubId` is `id`, or none; an empty id is the argument error "id". Logs
    /// "FindCub() called when AuthStatus.Pending" first while pending.
    Item FindCub(std::string_view id) const;
    /// Oldest `UpdatedAt` first.
    void SortAsc();
    /// Newest `UpdatedAt` first; logs "SortDesc()".
    void SortDesc();

    /// The stored form of the list ("cubs.bin").
    static const platform::nrbf::Schema& DeviceSchema();

private:
    std::vector<Item> items;
};

}  // namespace Ostrevan
