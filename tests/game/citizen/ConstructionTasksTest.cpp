// The construction, road, gathering and fire-fighting tasks of the citizen: the actions each lays out, read back
// from the chain heads in the order they run, and the natural-resource actions they end with.
#include "game/citizen/CitizenFixture.h"
#include "game/citizen/TaskSteps.h"

#include "citizen/ActionStack.h"
#include "citizen/AnimationActions.h"
#include "citizen/CompleteRoad.h"
#include "citizen/CompleteTask.h"
#include "citizen/MoveTo.h"
#include "citizen/NaturalResourceActions.h"
#include "citizen/RawMaterialActions.h"
#include "citizen/SendComponentMessage.h"
#include "economy/BuildComponent.h"
#include "economy/DestroyComponent.h"
#include "system/Random.h"
#include "world/disasters/FireComponent.h"
#include "world/nature/NaturalResourceComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using CitizenFixture::CitizenLife;

namespace
{
    using TaskSteps::As;
    using TaskSteps::Steps;

    // A fixture that turns the queued actions of a citizen into short texts, so that a whole task
    // can be compared with a list of strings. SetUp places a citizen, a building site and a store
    // holding stone; Queued walks the stack and Describe words each action through the small
    // helpers.
    struct ConstructionTasks : CitizenLife
    {
        void SetUp() override
        {
            // The base set-up has to come first: the lines after it already place things on its
            // map.
            CitizenLife::SetUp();
            Picture({});
            citizen = CitizenAt(5, 5, 6.0f);
            citizen->ToolUses = 10;  // work with tools lasts its usual time
            citizen->entity->GetComponent<StorageComponent>()->Reset(0xFFFFFFFFu, 100);
            stone = Good(RawMaterialDescription::FlagStone);
            site = Building(L"Site", 9, 5, {});
            store = StorageAt(5, 9, 0xFFFFFFFFu);
            store->GetComponent<StorageComponent>()->AddAmount(stone, 5);
        }

        std::string Where(const Math::Vector3& position) const
        {
            // A tile index is row times map size plus column, so the remainder is the column and
            // the quotient the row. The centre of tile 5, 8 reads "5,8".
            const int32_t tile = map->GetTileIndex(position);
            return std::to_string(tile % CitizenFixture::NatureMapSize) + "," +
                   std::to_string(tile / CitizenFixture::NatureMapSize);
        }
        std::string Name(const ComponentEntity* entity) const
        {
            // Whatever is not the site, the store or the citizen is called a resource. A test that
            // brings in another entity would see it under that name too.
            return entity == nullptr ? "none" : entity == site ? "site" : entity == store ? "store"
                                            : entity == citizen->entity ? "citizen" : "resource";
        }
        static std::string Heading(float heading)
        {
            // The value for keeping the heading is compared exactly. Real headings are rounded to
            // whole numbers, so tiny float differences do not make two texts differ.
            return heading == PerformWork::KeepHeading ? "keep" : std::to_string(std::lround(heading));
        }
        static std::string Receiver(uint32_t type)
        {
            // An unexpected receiver becomes "?", which matches no expected text and so fails the
            // comparison.
            return type == BuildComponent::TypeId()     ? "build"
                   : type == DestroyComponent::TypeId() ? "destroy"
                   : type == FireComponent::TypeId()    ? "fire"
                                                        : "?";
        }

        // The action in a few words.
        std::string Describe(const Action* action) const
        {
            // The branches try one action type after another and the first match words it. An
            // action type not listed becomes "?" and fails the comparison. The road state is cast
            // to a 32-bit integer so that it prints as a number even if it is stored as a byte.
            std::ostringstream out;
            if (const MoveTo* walk = As<MoveTo>(action))
                out << "walk " << walk->walkAnimation << " to " << Where(walk->target);
            else if (const PerformWork* work = As<PerformWork>(action))
                out << "work " << work->animation << " " << work->duration.AsSeconds() << "s face "
                    << Heading(work->heading) << (work->usesTools ? " tools" : "") << " tag " << work->tag;
            else if (const ShowTool* show = As<ShowTool>(action))
                out << "show " << show->item;
            else if (const SendComponentMessage* send = As<SendComponentMessage>(action))
                out << "tell " << Name(send->target) << " " << Receiver(send->componentType) << " "
                    << send->message;
            else if (const CompleteTask* complete = As<CompleteTask>(action))
                out << "complete " << complete->workId << " " << Name(complete->target) << " " << complete->value;
            else if (const PickupStoredRawMaterial* take = As<PickupStoredRawMaterial>(action))
                out << "take from " << Name(take->storageEntity) << " " << take->entries[0].amount
                    << (take->partial ? " partial" : "");
            else if (const ConsumeRawMaterial* use = As<ConsumeRawMaterial>(action))
                out << "use from " << Name(use->entity) << (use->reserved ? " reserved" : "");
            else if (const CompleteRoad* road = As<CompleteRoad>(action))
                out << "road " << road->tile << " type " << road->tileType << " state " << int32_t(road->roadState);
            else if (const AnimateNaturalResource* animate = As<AnimateNaturalResource>(action))
                out << "animate " << animate->animation << (animate->wait ? " wait" : "");
            else if (const RemoveNaturalResource* remove = As<RemoveNaturalResource>(action))
                out << "remove" << (remove->autoPickup ? " auto" : "");
            else
                out << "?";
            return out.str();
        }

        static void Replace(std::string& text, const std::string& mark, const std::string& by)
        {
            // Replaces the first occurrence only and leaves a text without the mark as it is, so
            // the caller can pass all steps without checking them.
            const size_t at = text.find(mark);
            if (at != std::string::npos)
                text.replace(at, mark.size(), by);
        }

        // The chains from the top down, each one action.
        Steps Queued() const
        {
            const ActionStack& stack = citizen->GetCharacter()->actions;
            Steps steps;
            // The top of the stack runs first, so going down from it gives the steps in the order
            // they run.
            for (int32_t slot = stack.GetTop(); slot >= 0; --slot)
            {
                const Action* head = stack.GetChain(slot);
                // A builder must push each action as a chain of its own. A second action linked
                // behind the head would not appear in the texts, so it is reported here with its
                // slot.
                EXPECT_EQ(nullptr, head != nullptr ? head->next : nullptr) << slot;
                steps.push_back(Describe(head));
            }
            return steps;
        }

        CitizenComponent* citizen = nullptr;
        ComponentDescription* stone = nullptr;
        ComponentEntity* site = nullptr;
        ComponentEntity* store = nullptr;
    };
}

// Each case calls one task builder and compares the queue it leaves with the expected texts. Cases
// with a resource also check that the builder claims it and that abandoning the task releases it.
TEST_F(ConstructionTasks, EachBuilderLaysOutItsActionsInRunOrder)
{
    const Math::Vector3 spot = TileCentre(8, 5);
    const Math::Vector3 source = TileCentre(5, 8);
    // The two resources differ in falling. The still one gives a single work step of its gather
    // time, 2 seconds; the falling one gives 3 seconds, then the fall and another 1.5 seconds of
    // its fell time. The gather kind comes back as the shown item and the tag.
    NaturalResourceDescription* still = DescribeResource(false);
    still->gatherKind = 2;
    still->gatherTime = System::Time(2.0f);
    NaturalResourceDescription* falling = DescribeResource(true);
    falling->gatherKind = 0;
    falling->gatherTime = System::Time(3.0f);
    falling->fellTime = System::Time(1.5f);
    // Headings are taken from the tile where the citizen will stand, not from where it is now,
    // since the work begins after the walk.
    const std::string towardSite = Heading(CitizenComponent::HeadingToEntity(spot, site));
    const std::string towardWater = Heading((TileCentre(3, 4) - TileCentre(3, 5)).Normalize().Heading());
    const std::string towardStore = Heading(CitizenComponent::HeadingToEntity(source, store));

    struct Case
    {
        const char* name;
        std::function<void()> build;
        Steps expected;
    };
    // Captured by reference and filled in by the gathering cases when they run. It does not exist
    // while the table is built, so those texts hold "face ?" until the loop knows the heading.
    // Null marks a case without a resource.
    ComponentEntity* tree = nullptr;
    const std::vector<Case> cases = {
        {"building step",
         [&] { CitizenComponent::BuildConstructTask(citizen, 11, site, spot, 2, false); },
         {"show TOOL", "walk 2 to 8,5", "work SWING 3s face " + towardSite + " tools tag -1", "show -1",
          "tell site build 0", "complete 11 none 2"}},
        {"dismantling step",
         [&] { CitizenComponent::BuildConstructTask(citizen, 11, site, spot, 0, true); },
         {"show TOOL", "walk 2 to 8,5", "work SWING 3s face " + towardSite + " tools tag -1", "show -1",
          "tell site destroy 0", "complete 11 none 0"}},
        {"road without material",
         [&] {
             // No material is given, so the expected list has no "use" step.
             CitizenComponent::BuildRoadTask(citizen, 12, spot, At(8, 5), 2, 255, 1, nullptr, false, Math::Vector3(),
                                             nullptr);
         },
         {"show 1", "walk 2 to 8,5", "work 10 4s face keep tools tag -1", "show -1",
          "road " + std::to_string(At(8, 5)) + " type 2 state 255", "complete 12 none 1"}},
        {"road with material carried",
         [&] {
             // The material is given but need not be fetched: it is used from the citizen, with no
             // walk to a store.
             CitizenComponent::BuildRoadTask(citizen, 12, spot, At(8, 5), 3, 255, 1, stone, false, Math::Vector3(),
                                             nullptr);
         },
         {"show 1", "walk 2 to 8,5", "work 10 4s face keep tools tag -1", "use from citizen", "show -1",
          "road " + std::to_string(At(8, 5)) + " type 3 state 255", "complete 12 none 1"}},
        {"road fetching its material",
         [&] { CitizenComponent::BuildRoadTask(citizen, 12, spot, At(8, 5), 3, 255, 1, stone, true, source, store); },
         {"walk 1 to 5,8", "work 6 0.75s face " + towardStore + " tag -1", "take from store 5 partial",
          "work 7 0.75s face " + towardStore + " tag -1", "show 1", "walk 2 to 8,5",
          "work 10 4s face keep tools tag -1", "use from citizen", "show -1",
          "road " + std::to_string(At(8, 5)) + " type 3 state 255", "complete 12 none 1"}},
        {"gathering in one step",
         [&] {
             // The last argument is passed on to the removal, which reads "remove auto" here and
             // plain "remove" in the felling case.
             tree = Place(Plant(still), 7, 7);
             CitizenComponent::BuildGatherResourceTask(citizen, 13, &ResourceOf(tree), TileCentre(7, 6), true);
         },
         {"show 2", "walk 3 to 7,6",
          "work 11 2s face ? tools tag 2",
          "remove auto", "show -1", "complete 13 resource 0"}},
        {"felling with its fall",
         [&] {
             tree = Place(Plant(falling), 7, 7);
             CitizenComponent::BuildGatherResourceTask(citizen, 13, &ResourceOf(tree), TileCentre(7, 6), false);
         },
         {"show 0", "walk 2 to 7,6", "work 9 3s face ? tools tag 0", "animate 0 wait", "animate 1",
          "work 9 1.5s face ? tag 0", "remove", "show -1", "complete 13 resource 0"}},
        {"bucket of water",
         [&] {
             // The task is completed as soon as the fire is told of the water. Putting the bucket
             // away and the last movement come after that and are not part of what the task waits
             // for.
             CitizenComponent::BuildFireTask(citizen, 14, TileCentre(3, 5), TileCentre(3, 4), spot, site);
         },
         {"walk 1 to 3,5", "work 6 0.75s face " + towardWater + " tag -1", "show 8",
          "work 7 0.75s face " + towardWater + " tag -1", "walk 4 to 8,5",
          "work 6 0.75s face " + towardSite + " tag -1", "tell site fire 0", "complete 14 none 0", "show -1",
          "work 7 0.75s face " + towardSite + " tag -1"}},
    };
    for (const Case& c : cases)
    {
        // Whatever was queued before is abandoned.
        CitizenComponent::BuildFireTask(citizen, 1, spot, spot, spot, nullptr);
        // A building step draws its tool once: the same draw on a copy of the generator tells which.
        System::Random copy = random;
        // A draw other than zero means tool 4 with animation 13, zero means tool 7 with animation
        // 16. This holds only while the builder draws its tool before anything else from the
        // generator.
        const bool firstTool = copy.Rand(2) != 0;
        c.build();
        const Steps steps = Queued();
        Steps expected = c.expected;
        // Works on a copy of the expected texts, as the table itself is constant.
        for (std::string& step : expected)
        {
            Replace(step, "TOOL", firstTool ? "4" : "7");
            Replace(step, "SWING", firstTool ? "13" : "16");
            // The heading toward a resource is toward where its model stands.
            if (tree != nullptr)
                Replace(step, "face ?", "face " + Heading(CitizenComponent::HeadingToEntity(TileCentre(7, 6), tree)));
        }
        EXPECT_EQ(expected, steps) << c.name;
        if (tree != nullptr)
        {
            EXPECT_TRUE(ResourceOf(tree).IsHeld()) << c.name;
            // Must come before the entity is destroyed, so that the release of the claim can still
            // be seen on the resource.
            citizen->GetCharacter()->actions.AbortAll();
            // Abandoning the task gives the resource back.
            EXPECT_FALSE(ResourceOf(tree).IsHeld()) << c.name;
            entities->DestroyEntity(tree);
            // Reset so that the next case, which may have no resource, does not go through these
            // checks with a destroyed entity.
            tree = nullptr;
        }
    }

    // The claim is a bit of the resource's own state: neither its word of calls nor its entity's changes, so the
    // entity is not refreshed.
    ComponentEntity* claimed = Place(Plant(falling), 7, 7);
    // Both words are read before the task is built. Comparing them whole afterwards shows that the
    // held bit is the single change.
    const uint32_t calls = ResourceOf(claimed).GetFlags();
    const uint32_t entityCalls = claimed->GetFlags();
    CitizenComponent::BuildGatherResourceTask(citizen, 13, &ResourceOf(claimed), TileCentre(7, 6), false);
    EXPECT_EQ(calls | NaturalResourceComponent::HeldFlag, ResourceOf(claimed).GetFlags());
    EXPECT_EQ(entityCalls, claimed->GetFlags());
}

// Who removes a resource decides its pile: a kind that names another profession than the laborers' or the
// citizen's own leaves nothing, and an educated citizen earns the better yield; the pile goes to the workplace.
TEST_F(ConstructionTasks, RemovingAResourceLeavesThePileItsRemoverEarns)
{
    // The pile is the yield times the amount grown. At half growth a yield of 4 leaves 2, and the
    // educated yield of 6 leaves 3.
    RawMaterialDescription* good = new RawMaterialDescription();
    good->yield = 4;
    good->educatedYield = 6;
    good->flags = RawMaterialDescription::FlagWood;
    Cache(good, UniquePath(L"Citizens", L"Logs"));
    WorkDescription* pileWork = new WorkDescription();
    Cache(pileWork, UniquePath(L"Citizens", L"PileWork"));
    ComponentDescription* pileKind = Kind(L"Pile", {model, footprint, good, pileWork});
    Profession* laborer = UseLaborers();
    Profession* forester = NewProfession();
    Profession* smith = NewProfession();

    struct Case
    {
        const char* name;
        Profession* required;
        Profession* own;
        bool educated;
        int32_t pile;
    };
    // The columns are the profession the kind asks for, the citizen's own, whether it is educated,
    // and the expected pile. Zero means that no pile may appear at all. No profession asked for,
    // or that of the laborers, lets the smith earn a pile as well.
    const Case cases[] = {
        {"any remover, half grown", nullptr, smith, false, 2},
        {"the laborers' kind", laborer, smith, false, 2},
        {"the remover's own kind", forester, forester, false, 2},
        {"another profession's kind", forester, smith, false, 0},
        {"educated", nullptr, smith, true, 3},
    };
    for (const Case& c : cases)
    {
        NaturalResourceDescription* kind = DescribeResource();
        kind->dropTemplate = pileKind;
        kind->requiredProfession = Object::ExternalPtr<Profession>(c.required);
        ComponentEntity* tree = Place(Plant(kind), 7, 7);
        ResourceOf(tree).amount = 0.5f;
        // The removal is started directly, without the task that would have claimed the resource,
        // so the claim is set by hand.
        ResourceOf(tree).ChangeFlags(NaturalResourceComponent::HeldFlag, 0);
        citizen->SetProfession(c.own, nullptr);
        // Set in both directions, because the same citizen serves all cases and must not stay
        // educated from an earlier one.
        citizen->EducationPoints = c.educated ? values->FullEducation : 0;
        RemoveNaturalResource removal(tree, citizen, false);
        // The removal finishes within its start: the resource is already removed and the pile
        // already lies there when the call returns.
        EXPECT_EQ(ActionDone, removal.Start(citizen->GetCharacter()->actions)) << c.name;
        EXPECT_TRUE(tree->IsRemoved()) << c.name;
        const std::vector<ComponentEntity*> piles = Live(pileKind);
        ASSERT_EQ(c.pile != 0 ? 1u : 0u, piles.size()) << c.name;
        if (c.pile != 0)
        {
            EXPECT_EQ(c.pile, piles[0]->GetComponent<RawMaterialComponent>()->amount) << c.name;
            // Removes the pile so that the next case counts only its own.
            entities->DestroyEntity(piles[0]);
        }
        entities->Update(System::Time());
    }

    // A resource gone fails the action; one that is not animated but marked goes as it is animated.
    ComponentEntity* tree = Place(Plant(DescribeResource(false)), 7, 7);
    // Built while the resource still exists but started only after it is gone, as happens when
    // something else removes it in the meantime.
    RemoveNaturalResource late(tree, citizen, false);
    AnimateNaturalResource fall(tree, 0, true);
    ResourceOf(tree).ChangeFlags(NaturalResourceComponent::MarkedFlag, 0);
    // The animation still reports that it is running, although its start has already removed the
    // marked resource.
    EXPECT_EQ(ActionRunning, fall.Start(citizen->GetCharacter()->actions));
    EXPECT_TRUE(tree->IsRemoved());
    // Having no resource left, the removal fails instead of reporting success.
    EXPECT_EQ(ActionFailed, late.Start(citizen->GetCharacter()->actions));
    // Both actions still answer for the resource they were given, even though it has been removed.
    // The removal also refers to the citizen who does it, while the animation knows only the
    // resource.
    EXPECT_TRUE(late.References(tree));
    EXPECT_TRUE(late.References(citizen->entity));
    EXPECT_TRUE(fall.References(tree));
    EXPECT_FALSE(fall.References(citizen->entity));
}
