#include "EntityFixture.h"

#include "citizen/CitizenComponent.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace EntityFixture;

namespace
{
    // Overrides nothing: the base class's operations as every component inherits them.
    class ProbePlainComponent : public Component
    {
        REFLECTED_TYPE(ProbePlainComponent);
    };
    REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ProbePlainComponent, Component);

    // The slot of a virtual member function in the class's table of virtual functions: with this compiler a pointer
    // to a virtual member holds the slot's byte offset plus one.
    template <typename Function>
    ptrdiff_t SlotOf(Function function)
    {
        struct Encoded
        {
            ptrdiff_t pointer;
            ptrdiff_t adjustment;
        };
        static_assert(sizeof(Function) == sizeof(Encoded));
        Encoded encoded;
        std::memcpy(&encoded, &function, sizeof(encoded));
        return (encoded.pointer - 1) / static_cast<ptrdiff_t>(sizeof(void*));
    }
}

TEST(ComponentTest, StartsDetachedWithInitializeOnly)
{
    ProbePlainComponent plain;
    EXPECT_EQ(Component::FlagInitialize, plain.GetFlags());
    EXPECT_EQ(0x80u, plain.GetFlags());
    EXPECT_EQ(nullptr, plain.entity);
    EXPECT_EQ(nullptr, plain.description);

    // A class sets its own bits in its constructor: the citizen enters and leaves the world, ticks and is carried.
    CitizenComponent citizen;
    EXPECT_EQ(0xCBu, citizen.GetFlags());
}

TEST(ComponentTest, ChangeFlagsSetsThenClears)
{
    struct Case
    {
        uint32_t start;
        uint32_t set;
        uint32_t clear;
        uint32_t expected;
    };
    const Case cases[] = {
        {0x80, 0x04, 0, 0x84},
        {0x84, 0, 0x80, 0x04},
        {0x80, 0x04, 0x04, 0x80},           // a bit in both ends clear
        {0x84, 0x04, 0x04, 0x80},
        {0x80, 0x110000, 0x80, 0x110000},   // state bits like any other
        {0xFFFFFFFF, 0, 0xFFFFFFFF, 0},
    };
    for (const Case& c : cases)
    {
        ProbePlainComponent component;
        component.ChangeFlags(c.start, ~c.start);
        ASSERT_EQ(c.start, component.GetFlags());
        component.ChangeFlags(c.set, c.clear);
        EXPECT_EQ(c.expected, component.GetFlags()) << std::hex << c.start << " +" << c.set << " -" << c.clear;
    }
}

TEST(ComponentTest, TheBaseOperationsInTheirSlotOrderDoNothing)
{
    // After the three of the root and Persist of persisted objects, in this order.
    const ptrdiff_t slots[] = {
        SlotOf(&Component::Persist),        SlotOf(&Component::Initialize),      SlotOf(&Component::OnDestroy),
        SlotOf(&Component::AddToWorld),     SlotOf(&Component::RemoveFromWorld), SlotOf(&Component::Update),
        SlotOf(&Component::Tick),           SlotOf(&Component::UpdateFrame),     SlotOf(&Component::AfterLoad),
        SlotOf(&Component::OnEntityEvent),  SlotOf(&Component::GetControlState), SlotOf(&Component::ToggleControl),
        SlotOf(&Component::OnMessage),
    };
    EXPECT_LT(SlotOf(&Component::TypeName), SlotOf(&Component::Type));
    EXPECT_EQ(SlotOf(&Component::Type) + 1, slots[0]);
    for (size_t i = 1; i < std::size(slots); ++i)
        EXPECT_EQ(slots[i - 1] + 1, slots[i]) << i;

    ProbePlainComponent component;
    for (int32_t control : {0, 1, 7, -1})
        EXPECT_EQ(0, component.GetControlState(control)) << control;
    component.Initialize();
    component.OnDestroy();
    component.AddToWorld();
    component.RemoveFromWorld();
    component.Update(System::Time(0.5f));
    component.Tick(System::Time(0.5f));
    component.UpdateFrame();
    component.AfterLoad();
    component.OnEntityEvent(3);
    component.ToggleControl(1);
    component.OnMessage(2, nullptr, 3, 4);
    EXPECT_EQ(0x80u, component.GetFlags());
    EXPECT_EQ(nullptr, component.entity);
}

TEST_F(EntityTest, OnlyAChangeOfTheLowSixteenBitsRefreshesTheEntity)
{
    ProbeComponent::queuedFlags = {0x80};
    ComponentEntity* entity = Build(Kind(L"One", {Describe("A", ProbeComponent::TypeId())}));
    Component* component = entity->GetComponents()[0];
    ASSERT_EQ(0x80u, entity->GetFlags());

    // A state bit alone: the entity's word stays as it was.
    component->ChangeFlags(0x100000, 0);
    EXPECT_EQ(0x100080u, component->GetFlags());
    EXPECT_EQ(0x80u, entity->GetFlags());

    // A lifecycle bit: the entity takes the whole word again, state bits included.
    component->ChangeFlags(0x04, 0);
    EXPECT_EQ(0x100084u, entity->GetFlags());

    // Clearing a low bit refreshes too; setting a low bit that is already set is no change of the low bits.
    component->ChangeFlags(0x200000, 0x80);
    EXPECT_EQ(0x300004u, entity->GetFlags());
    component->ChangeFlags(0x800004, 0);
    EXPECT_EQ(0xB00004u, component->GetFlags());
    EXPECT_EQ(0x300004u, entity->GetFlags());
}
