#pragma once
// A small map that keeps its entries in insertion order (what the stored and cloud forms walk) and keeps
// references to its values valid until that entry is removed. Lookups are linear: the maps of the player
// state hold a handful of entries.

#include <cstddef>
#include <list>
#include <utility>

namespace Ostrevan {

template <class K, class V>
class OrderedMap {
public:
    using Entry = std::pair<const K, V>;

    V* Find(const K& key) {
        for (auto& entry : entries)
            if (entry.first == key) return &entry.second;
        return nullptr;
    }
    const V* Find(const K& key) const {
        for (const auto& entry : entries)
            if (entry.first == key) return &entry.second;
        return nullptr;
    }
    bool ContainsKey(const K& key) const { return Find(key) != nullptr; }

    /// Appends an entry; returns false (and changes nothing) when the key is already held.
    bool TryAdd(const K& key, V value) {
        if (ContainsKey(key)) return false;
        entries.emplace_back(key, std::move(value));
        return true;
    }
    /// The value under `key`, appended as `V()` when absent.
    V& GetOrAdd(const K& key) {
        if (V* value = Find(key)) return *value;
        return entries.emplace_back(key, V()).second;
    }
    /// Sets the value of a held key in place, or appends it.
    V& Set(const K& key, V value) {
        if (V* held = Find(key)) return *held = std::move(value);
        return entries.emplace_back(key, std::move(value)).second;
    }
    bool Remove(const K& key) {
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->first == key) {
                entries.erase(it);
                return true;
            }
        return false;
    }
    void Clear() { entries.clear(); }

    std::size_t Count() const { return entries.size(); }
    bool Empty() const { return entries.empty(); }
    auto begin() { return entries.begin(); }
    auto end() { return entries.end(); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

private:
    std::list<Entry> entries;
};

}  // namespace Ostrevan
