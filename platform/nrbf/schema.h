#pragma once
// Maps C++ classes onto object graphs, the way .NET's formatter stores the classes a schema names.
//
// A caller registers each stored class once: its .NET class name, its library (assembly) name, and its
// members in stored order, each a field (or a getter/setter pair) whose C++ type says how it is stored:
//   bool, std::int8_t ... std::uint64_t, float, double, char16_t, DateTime, TimeSpan, Decimal
//                               the primitive of that type
//   std::string                 a string (never null); std::optional<std::string> a string or null
//   a registered enum           a nested record of the enum's class with the one member "value__"
//   a registered class          a reference to an object of the class (never null); std::optional<T>,
//                               std::unique_ptr<T>: the same or null; std::shared_ptr<T>: the same or null,
//                               and one C++ object held twice is one stored object referred to twice
//   a registered struct         a nested record of the struct's class, in place (never null)
//   std::vector<E>              an array of E (bool[], string[], Ostrevan.Cub[], ...)
//   with AsList<>               .NET's List<E>: "System.Collections.Generic.List`1[[E...]]" with
//                               "_items" (capacity-length array), "_size", "_version"
//   with AsDictionary<>         .NET's Dictionary<K,V>: "Version", "Comparer", "HashSize" and, once it
//                               has entries, "KeyValuePairs" (an array of KeyValuePair structs with
//                               "key" and "value"); any map with iteration over (key, value) pairs and
//                               TryAdd or emplace (std::map, an insertion-ordered map, ...)
// Classes derived from .NET's List<E> or Dictionary<K,V> register with `List` or `Dictionary`: their
// own class name with the list members prefixed "List`1+", or the dictionary members as they are.
//
// Reading is strict: a class object must carry exactly the registered class name, library and member
// names (in any order); an unknown class, a missing or extra member, a value of another type, a null
// where none is allowed, a repeated dictionary key, a reference cycle or nesting deeper than
// `Limits::MaxDecodeDepth` is a DecodingError naming the member path and the offending record's byte
// offset. No C++ object is ever chosen by a name in the input: each member's C++ type says what it must
// hold. A decoded object's after-read step runs once its own members are decoded.
//
// A schema is built once and then used from the main thread only; registering ends with the first use.
//
//   Schema schema;
//   schema.Class<SysConfig>("Ostrevan.SysConfig", "Assembly-CSharp, Version=0.0.0.0, ...")
//       .Member("<LaunchCount>k__BackingField", &SysConfig::LaunchCount)
//       .Member("<MessagingEnabled>k__BackingField", &SysConfig::MessagingEnabled);
//   std::vector<std::uint8_t> bytes = schema.Write(config);
//   SysConfig back = schema.Read<SysConfig>(bytes);  // DecodingError when the bytes are not one

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/nrbf/error.h"
#include "platform/nrbf/graph.h"
#include "platform/nrbf/reader.h"
#include "platform/nrbf/writer.h"

namespace platform::nrbf {

/// The platform library's name, which .NET writes into the names of generic classes.
inline constexpr std::string_view PlatformLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";

/// Storage selectors for members whose C++ type alone does not say how they are stored.
struct Auto {};
template <class Element = Auto>
struct AsList {};
template <class Key = Auto, class Value = Auto>
struct AsDictionary {};

class Schema;

}  // namespace platform::nrbf

// The codecs behind the templates below (the encoder, the decoder and one codec per stored form); they
// are the schema's own and no caller names them.
#include "platform/nrbf/schema_codecs.h"

namespace platform::nrbf {

/// The members of one registered class, in stored order.
template <class T>
class ClassMap {
public:
    explicit ClassMap(detail::ClassEntry<T>& entry) : entry(entry) {}

    /// A field; `Tag` (AsList<>, AsDictionary<>) chooses the stored form where the C++ type does not.
    template <class Tag = Auto, class M, class C>
    ClassMap& Member(std::string name, M C::*field) {
        static_assert(std::is_base_of_v<C, T>, "the field must belong to the class or a base of it");
        entry.members.push_back(
            std::make_unique<detail::FieldMember<T, M, C, detail::CodecOf<M, Tag>>>(std::move(name), field));
        return *this;
    }

    /// A member read through `get(const T&)` and written back through `set(T&, M)`.
    template <class Tag = Auto, class Get, class Set>
    ClassMap& Property(std::string name, Get get, Set set) {
        using M = std::remove_cvref_t<std::invoke_result_t<const Get&, const T&>>;
        entry.members.push_back(
            std::make_unique<detail::PropertyMember<T, M, Get, Set, detail::CodecOf<M, Tag>>>(
                std::move(name), std::move(get), std::move(set)));
        return *this;
    }

    /// A step run on each decoded object once its members are decoded (rebuilding what is not stored).
    ClassMap& AfterRead(std::function<void(T&)> step) {
        entry.afterRead.push_back(std::move(step));
        return *this;
    }

private:
    detail::ClassEntry<T>& entry;
};

class Schema {
public:
    /// `platformLibrary` is the name generic class names give the platform's own types.
    explicit Schema(std::string platformLibrary = std::string(PlatformLibrary));
    Schema(const Schema&) = delete;
    Schema& operator=(const Schema&) = delete;

    /// A class (.NET reference type): stored as an object of its own that members refer to.
    template <class T>
    ClassMap<T>& Class(std::string name, std::string library) {
        return AddClass<T>(std::move(name), std::move(library), false);
    }
    /// A struct (.NET value type): stored in place inside whatever holds it; never null.
    template <class T>
    ClassMap<T>& Struct(std::string name, std::string library) {
        return AddClass<T>(std::move(name), std::move(library), true);
    }
    /// An enumeration: a nested record of its class with the one member "value__".
    template <class E>
    void Enum(std::string name, std::string library) {
        static_assert(std::is_enum_v<E>);
        Add<E>(std::make_unique<detail::EnumEntry<E>>(std::move(name), std::move(library)));
    }
    /// A class derived from .NET's List<E>: `items(object)` gives the sequence it stores.
    template <class T, class ElementTag = Auto, class Access = detail::Self>
    void List(std::string name, std::string library, Access items = {}) {
        using S = detail::ContainerOf<T, Access>;
        static_assert(detail::Sequence<S>,
                      "a list class stores a sequence (begin, end, size, clear, push_back)");
        Add<T>(std::make_unique<
               detail::ListEntry<T, Access, detail::CodecOf<typename S::value_type, ElementTag>>>(
            std::move(name), std::move(library), std::move(items)));
    }
    /// A class derived from .NET's Dictionary<K,V>: `entries(object)` gives the map it stores.
    template <class T, class KeyTag = Auto, class ValueTag = Auto, class Access = detail::Self>
    void Dictionary(std::string name, std::string library, Access entries = {}) {
        using M = detail::ContainerOf<T, Access>;
        Add<T>(std::make_unique<detail::DictionaryEntry<T, Access, detail::CodecOf<detail::KeyOf<M>, KeyTag>,
                                                        detail::CodecOf<detail::MappedOf<M>, ValueTag>>>(
            std::move(name), std::move(library), std::move(entries)));
    }

    /// The graph of `root` (a registered class, or a sequence or map stored as `Tag` says).
    template <class T, class Tag = Auto>
    Graph ToGraph(const T& root) const {
        Resolve();
        detail::CodecOf<T, Tag> codec;
        codec.Resolve(*this);
        Graph graph;
        Encoder encoder(graph);
        codec.Encode(encoder, root, graph.Root);
        return graph;
    }
    template <class T, class Tag = Auto>
    std::vector<std::uint8_t> Write(const T& root, const Limits& limits = {}) const {
        return nrbf::Write(ToGraph<T, Tag>(root), limits);
    }

    /// Fills `root` from the graph's root.
    template <class T, class Tag = Auto>
    void FromGraph(const Graph& graph, T& root, const Limits& limits = {}) const {
        Resolve();
        detail::CodecOf<T, Tag> codec;
        codec.Resolve(*this);
        Decoder decoder(graph, limits);
        codec.Decode(decoder, graph.Root, root);
    }
    template <class T, class Tag = Auto>
    T Read(std::span<const std::uint8_t> bytes, const Limits& limits = {}) const {
        const Graph graph = nrbf::Read(bytes, limits);
        T root{};
        FromGraph<T, Tag>(graph, root, limits);
        return root;
    }

    const std::string& PlatformLibraryName() const { return platformLibrary; }

    /// The registration of T; EncodingError when T is not registered.
    template <class T>
    const detail::TypedEntry<T>& Find() const {
        const auto it = entries.find(typeid(T));
        if (it == entries.end()) NotRegistered(typeid(T));
        return static_cast<const detail::TypedEntry<T>&>(*it->second);
    }

private:
    template <class T>
    ClassMap<T>& AddClass(std::string name, std::string library, bool valueType) {
        auto entry = std::make_unique<detail::ClassEntry<T>>(std::move(name), std::move(library), valueType);
        auto& held = *entry;
        Add<T>(std::move(entry));
        maps.push_back(std::make_unique<ClassMapHolder<T>>(held));
        return static_cast<ClassMapHolder<T>&>(*maps.back()).map;
    }

    template <class T>
    void Add(std::unique_ptr<detail::EntryBase> entry) {
        BeforeAdd(typeid(T), *entry);
        entries.emplace(typeid(T), std::move(entry));
    }

    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class T>
    struct ClassMapHolder final : HolderBase {
        explicit ClassMapHolder(detail::ClassEntry<T>& e) : map(e) {}
        ClassMap<T> map;
    };

    void BeforeAdd(std::type_index type, detail::EntryBase& entry);
    [[noreturn]] static void NotRegistered(std::type_index type);
    void Resolve() const;

    std::string platformLibrary;
    std::unordered_map<std::type_index, std::unique_ptr<detail::EntryBase>> entries;
    std::vector<std::unique_ptr<HolderBase>> maps;
    mutable bool resolved = false;
};

// The codecs' steps that need the whole schema (its registrations).
namespace detail {

template <class T>
void RegisteredCodec<T>::Resolve(const Schema& schema) {
    entry = &schema.Find<T>();
    if constexpr (std::is_enum_v<T>) enumEntry = dynamic_cast<const EnumEntry<T>*>(entry);
}

template <class S, class ElementCodec>
void ListCodec<S, ElementCodec>::Resolve(const Schema& schema) {
    ElementCodec element;
    element.Resolve(schema);
    facts.TypeName = "System.Collections.Generic.List`1[[" + QualifiedName(element.Facts(), schema) + "]]";
    facts.Spec = TypeSpec::SystemClass(facts.TypeName);
    layout.Resolve(schema, facts.TypeName, {}, "");
}

template <class M, class KeyCodec, class ValueCodec>
void DictionaryCodec<M, KeyCodec, ValueCodec>::Resolve(const Schema& schema) {
    KeyCodec key;
    ValueCodec value;
    key.Resolve(schema);
    value.Resolve(schema);
    facts.TypeName = "System.Collections.Generic.Dictionary`2[[" + QualifiedName(key.Facts(), schema) +
                     "],[" + QualifiedName(value.Facts(), schema) + "]]";
    facts.Spec = TypeSpec::SystemClass(facts.TypeName);
    layout.Resolve(schema, facts.TypeName, {});
}

}  // namespace detail
}  // namespace platform::nrbf
