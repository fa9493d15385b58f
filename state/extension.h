#pragma once
// Extension operations: in-place shuffles of lists and arrays, and title-casing of names.
// The fades of images and text labels stand with the user-interface layer.

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/run_context.h"

namespace Ostrevan {

class Extension {
public:
    /// For each index i in ascending order, swaps element i with one drawn from [i, n) of the engine's
    /// random source.
    template <class T>
    static void Shuffle(std::span<T> items) {
        auto& random = platform::core::RunContext::Current().Rand();
        const int n = static_cast<int>(items.size());
        for (int i = 0; i < n; ++i) {
            const int j = random.Range(i, n);
            using std::swap;
            swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]);
        }
    }
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        Shuffle(std::span<T>(list));
    }

    /// Title-cases `value` with the current culture's rules, lower-casing it first unless
    /// `preserveCase`.
    static std::string Capitalise(std::string_view value, bool preserveCase);
};

}  // namespace Ostrevan
