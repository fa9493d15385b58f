// The one-instance rule: who serves after a second instance is set up, what it writes, and that the
// instance reads absent once its object is removed.

#include "platform/scene/single_instance.h"

#include "platform/scene/scene_test_fixture.h"

namespace platform::scene::testing {
namespace {

// The policy is a template argument, so each policy makes a distinct type with its own
// InstanceSlot in the run context. Solos of different policies therefore never count as duplicates
// of one another.
template <OnDuplicate Policy>
class Solo : public Component, public SingleInstance<Solo<Policy>, Policy> {
public:
    // Opens the protected RequireInstance to the tests, so they can check both the returned
    // pointer and the line it logs.
    static Solo* Need(std::string_view operation) { return Solo::RequireInstance(operation); }

protected:
    // The Solo:: prefix is needed because the base class depends on Policy, and an unqualified
    // name would not be looked up there.
    void Awake() override { Solo::RegisterInstance(*this); }

private:
    // The base reads T::MissingInstanceLine, which is private here, so it needs friendship.
    friend class SingleInstance<Solo<Policy>, Policy>;
    static constexpr const char* MissingInstanceLine = "Solo.{}() no solo in the scene";
};

class SingleInstances : public SceneTest {
protected:
    /// Sets up two instances of one kind and returns them with the one that serves afterwards.
    template <OnDuplicate Policy>
    std::array<Solo<Policy>*, 3> SetUpTwo() {
        // Awake runs inside AddComponent, so the first is registered before the second is created.
        // The order of these two lines decides which one is the duplicate.
        auto& first = GameObject::Create("First").AddComponent<Solo<Policy>>();
        auto& second = GameObject::Create("Second").AddComponent<Solo<Policy>>();
        return {&first, &second, Solo<Policy>::Instance()};
    }
};

TEST_F(SingleInstances, ASecondInstanceFollowsItsKindsPolicy) {
    {
        const auto [first, second, serving] = SetUpTwo<OnDuplicate::LogAndReplace>();
        EXPECT_EQ(serving, second);
        EXPECT_EQ(Errors(), Lines{"Multiple instances detected"});
        EXPECT_TRUE(context.Exceptions().Entries().empty());
    }
    // The context is shared by all three blocks, so this line must go before the next block can
    // expect an empty error log.
    context.Log().Clear();
    {
        const auto [first, second, serving] = SetUpTwo<OnDuplicate::Throw>();
        EXPECT_EQ(serving, first);
        EXPECT_TRUE(Errors().empty());
        // The exception thrown in the second Awake ends up in the context's report and does not
        // leave AddComponent, which still returns the component.
        EXPECT_EQ(context.Exceptions().Entries(), Lines{"ApplicationException: Multiple instances detected"});
    }
    context.Exceptions().Clear();
    {
        const auto [first, second, serving] = SetUpTwo<OnDuplicate::KeepFirst>();
        EXPECT_EQ(serving, first);
        EXPECT_TRUE(Errors().empty());
        EXPECT_TRUE(context.Exceptions().Entries().empty());
    }
}

TEST_F(SingleInstances, TheInstanceReadsAbsentOnceItsObjectIsRemovedAndAFreshOneRegistersQuietly) {
    using Kind = Solo<OnDuplicate::LogAndReplace>;
    GameObject& object = GameObject::Create("First");
    Kind& first = object.AddComponent<Kind>();
    EXPECT_EQ(Kind::Need("Open"), &first);

    // Destroy only marks the object; RunFrame below carries out the removal, which is what empties
    // the handle.
    Destroy(object);
    EXPECT_EQ(Kind::Instance(), &first) << "still there until the end of the frame";
    loop.RunFrame();
    EXPECT_EQ(Kind::Instance(), nullptr);
    EXPECT_EQ(Kind::Need("Open"), nullptr);
    EXPECT_EQ(Kind::Need("Close"), nullptr);
    // Each failed Need writes one line with its operation in place of the {}, while the plain
    // Instance() calls add nothing.
    EXPECT_EQ(Errors(), (Lines{"Solo.Open() no solo in the scene", "Solo.Close() no solo in the scene"}));

    context.Log().Clear();
    // Registration stays quiet only if IsSet() is false for the removed instance, because its null
    // Get() would differ from the new component.
    Kind& fresh = GameObject::Create("Fresh").AddComponent<Kind>();
    EXPECT_EQ(Kind::Instance(), &fresh);
    EXPECT_TRUE(Errors().empty()) << "a removed instance is no duplicate";
}

TEST_F(SingleInstances, EachKindHasItsOwnSlot) {
    auto& logged = GameObject::Create("A").AddComponent<Solo<OnDuplicate::LogAndReplace>>();
    EXPECT_EQ(Solo<OnDuplicate::KeepFirst>::Instance(), nullptr);
    EXPECT_EQ(Solo<OnDuplicate::LogAndReplace>::Instance(), &logged);
}

TEST_F(SingleInstances, GetOrAddComponentReturnsTheComponentThereOrAddsOne) {
    struct Marker : Component {};
    GameObject& object = GameObject::Create("Host");
    Marker& there = object.AddComponent<Marker>();
    EXPECT_EQ(&object.GetOrAddComponent<Marker>(), &there);
    EXPECT_EQ(object.GetComponents<Marker>().size(), 1u);

    // With no such component on the host, this call takes the adding path, and the repeat below
    // must find the same one.
    auto& added = object.GetOrAddComponent<Solo<OnDuplicate::KeepFirst>>();
    EXPECT_EQ(object.GetComponent<Solo<OnDuplicate::KeepFirst>>(), &added);
    EXPECT_EQ(Solo<OnDuplicate::KeepFirst>::Instance(), &added) << "added as AddComponent adds: awake";
    EXPECT_EQ(&object.GetOrAddComponent<Solo<OnDuplicate::KeepFirst>>(), &added);
}

}  // namespace
}  // namespace platform::scene::testing
