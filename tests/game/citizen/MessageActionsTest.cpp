/*
 * Exercises SendComponentMessage twice over: started by hand on a bare stack, then driven by a
 * citizen's own ActionStack. In both cases a probe component on the target entity records what
 * reaches it, and the tests judge delivery by reading that record back. The stack test also checks
 * that the completion slot is empty again after a normal end and after a failure.
 */
#include "citizen/ActionStack.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenComponent.h"
#include "citizen/SendComponentMessage.h"
#include "entity/ComponentEntity.h"
#include "game/entity/EntityFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace EntityFixture;

namespace
{
    // A component that records the messages it hears, and one derived from it.
    class ProbeMessageTaker : public Component
    {
        REFLECTED_TYPE(ProbeMessageTaker);

    public:
        void OnMessage(int32_t message, ComponentEntity* sender, int32_t first, int32_t second) override
        {
            heard.push_back(Heard{message, sender, first, second});
        }
        struct Heard
        {
            int32_t message;
            ComponentEntity* sender;
            int32_t first;
            int32_t second;
        };
        // Entries stay in order of arrival and pile up until a test clears them, so a count covers
        // everything since the last clear.
        std::vector<Heard> heard;
    };

    // It inherits the recording OnMessage, so a message wrongly delivered to it would show in its
    // own list. Only its type id differs from the base.
    class ProbeDerivedMessageTaker : public ProbeMessageTaker
    {
        REFLECTED_TYPE(ProbeDerivedMessageTaker);
    };
}

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ProbeMessageTaker, Component);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ProbeDerivedMessageTaker, ProbeMessageTaker);

namespace
{
    struct MessageActionsTest : EntityTest
    {
        // The probe sits on the same entity as the citizen and its character, so actions run from
        // the character's stack can address it through citizen->entity.
        CitizenComponent* MakeCitizen()
        {
            ComponentDescription* kind = Kind(L"Citizen", {Describe("Person", CitizenComponent::TypeId()),
                                                           Describe("Walker", CharacterComponent::TypeId()),
                                                           Describe("Ears", ProbeMessageTaker::TypeId())});
            return Build(kind)->GetComponent<CitizenComponent>();
        }
        const System::Time step{1.0f / 60.0f};
    };
}

TEST_F(MessageActionsTest, AMessageGoesToTheFirstComponentOfExactlyTheNamedClass)
{
    ComponentEntity* argument = Build(Kind(L"Other", {}));
    // The checks below index the components in this order: 0 is the derived probe, 1 the expected
    // receiver, 2 a second exact match that must stay silent.
    ComponentEntity* target = Build(Kind(L"Target", {Describe("Derived", ProbeDerivedMessageTaker::TypeId()),
                                                     Describe("First", ProbeMessageTaker::TypeId()),
                                                     Describe("Second", ProbeMessageTaker::TypeId())}));
    ActionStack stack;
    // Started directly and never pushed, so the test keeps ownership and deletes it at the end.
    // The last number, -3, arrives as first; second is not given and arrives as 0.
    SendComponentMessage* send = new SendComponentMessage(target, ProbeMessageTaker::TypeId(), 5, argument, -3);
    EXPECT_EQ(ActionDone, send->Start(stack));
    const auto& components = target->GetComponents();
    EXPECT_TRUE(static_cast<ProbeMessageTaker*>(components[0])->heard.empty());
    ASSERT_EQ(1u, static_cast<ProbeMessageTaker*>(components[1])->heard.size());
    const ProbeMessageTaker::Heard& heard = static_cast<ProbeMessageTaker*>(components[1])->heard[0];
    EXPECT_EQ(5, heard.message);
    EXPECT_EQ(argument, heard.sender);
    EXPECT_EQ(-3, heard.first);
    EXPECT_EQ(0, heard.second);
    EXPECT_TRUE(static_cast<ProbeMessageTaker*>(components[2])->heard.empty());
    EXPECT_TRUE(send->References(target));
    EXPECT_TRUE(send->References(argument));
    EXPECT_FALSE(send->References(nullptr));

    // Only a derived class, or no target at all: the action fails.
    ComponentEntity* derivedOnly = Build(Kind(L"Derived", {Describe("Derived", ProbeDerivedMessageTaker::TypeId())}));
    SendComponentMessage missing(derivedOnly, ProbeMessageTaker::TypeId(), 1, nullptr, 0);
    EXPECT_EQ(ActionFailed, missing.Start(stack));
    SendComponentMessage nowhere;
    EXPECT_EQ(-1, nowhere.message);
    EXPECT_EQ(ActionFailed, nowhere.Start(stack));
    delete send;
}

TEST_F(MessageActionsTest, ACompletionChainRunsOnceWhenTheLastChainEndsAndNeverAfterAnAbort)
{
    CitizenComponent* citizen = MakeCitizen();
    ActionStack& stack = citizen->Character->actions;
    ProbeMessageTaker* ears = citizen->entity->GetComponent<ProbeMessageTaker>();
    // Each call allocates a fresh action, and the test hands it to the stack without deleting it.
    auto message = [&] { return new SendComponentMessage(citizen->entity, ProbeMessageTaker::TypeId(), 0, nullptr, 0); };

    // Two chains of one message each; the completion runs after the last.
    stack.Push(message());
    stack.Push(message());
    stack.SetCompletion(message());
    for (int32_t i = 0; i < 4; ++i)
        stack.Update(step);
    // Two chains plus one completion make 3; a completion that ran again within the four updates
    // would raise the count.
    EXPECT_EQ(3u, ears->heard.size());
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(nullptr, stack.GetCompletion());

    // A failing chain aborts the stack and drops the completion.
    ears->heard.clear();
    // The citizen carries only the base probe, so asking for the derived class finds no receiver
    // and the action fails.
    stack.Push(new SendComponentMessage(citizen->entity, ProbeDerivedMessageTaker::TypeId(), 0, nullptr, 0));
    // This completion could be delivered if it ran, so an empty record shows it was dropped, not
    // that it failed too.
    stack.SetCompletion(message());
    for (int32_t i = 0; i < 3; ++i)
        stack.Update(step);
    EXPECT_TRUE(ears->heard.empty());
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(nullptr, stack.GetCompletion());
}
