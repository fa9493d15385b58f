#pragma once
// Families of per-location classes (hosts, creatures, props, puzzles, activity scenes): one component
// class per family shape, driven by one row of per-class data, and registered under each class's
// namespace-qualified name ("Ostrevan::City::Police": short names clash across locations).
//
// A shape's table is a namespace-scope constexpr array of rows, each with a `ClassName`; the shape's
// constructor takes `const Row&` (the rows live for the whole program, so the component keeps a
// reference). `FamilyClasses<Shape, rows>()` makes the registry entries of the whole table, one per row,
// and `FamilyRegistry` (family_registry.h) lists every family's entries. Members with a static instance
// keep it per class name in `FamilyInstances<Shape>`.

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/run_context.h"
#include "platform/scene/game_object.h"
#include "platform/scene/handle.h"

namespace Ostrevan {

/// The last segment of a namespace-qualified class name ("Police" of "Ostrevan::City::Police"), which
/// names the class's object in a scene.
constexpr std::string_view ShortClassName(std::string_view className) {
    const std::size_t last = className.rfind("::");
    return last == std::string_view::npos ? className : className.substr(last + 2);
}

/// One registered class: its namespace-qualified name and how to attach it to an object.
struct FamilyClass {
    std::string_view ClassName;
    /// The family the class belongs to ("ContactProp"), for messages and the invariant tests.
    std::string_view Family;
    platform::scene::Component& (*Add)(platform::scene::GameObject& object);
};

namespace detail {
template <class Shape, const auto& Rows, std::size_t I>
platform::scene::Component& AddFamilyRow(platform::scene::GameObject& object) {
    return object.AddComponent<Shape>(Rows[I]);
}
template <class Shape, const auto& Rows, std::size_t... I>
constexpr std::array<FamilyClass, sizeof...(I)> MakeFamilyClasses(std::string_view family,
                                                                  std::index_sequence<I...>) {
    return {{FamilyClass{Rows[I].ClassName, family, &AddFamilyRow<Shape, Rows, I>}...}};
}
}  // namespace detail

/// The registry entries of a shape's table: row i attaches `Shape(rows[i])`.
template <class Shape, const auto& Rows>
constexpr auto FamilyClasses(std::string_view family) {
    return detail::MakeFamilyClasses<Shape, Rows>(family, std::make_index_sequence<std::size(Rows)>{});
}

/// The static instance ("inst") of each class of a shape that registers one, by class name, in the run
/// context; it reads as absent once its object has been removed. A second live instance of one class
/// writes "Multiple instances detected" to the engine's error log and takes over.
template <class Shape>
class FamilyInstances {
public:
    static constexpr const char* DuplicateMessage = "Multiple instances detected";

    /// The last registered instance of `className`, or none.
    static Shape* Instance(std::string_view className) { return Slot(className).Get(); }
    /// Registers `self` as the instance of `className`. Call from Awake.
    static void Register(std::string_view className, Shape& self) {
        platform::scene::Handle<Shape>& slot = Slot(className);
        if (slot && slot.Get() != &self) platform::core::RunContext::Current().Log().Error(DuplicateMessage);
        slot = &self;
    }

private:
    static platform::scene::Handle<Shape>& Slot(std::string_view className) {
        auto& byClass = platform::core::RunContext::Current().Get<FamilyInstances>().byClass;
        for (auto& [name, instance] : byClass)
            if (name == className) return instance;
        return byClass.emplace_back(className, nullptr).second;
    }

    // The class names are rows' names, which live for the whole program.
    std::vector<std::pair<std::string_view, platform::scene::Handle<Shape>>> byClass;
};

}  // namespace Ostrevan
