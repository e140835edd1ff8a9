/*
 * Turns the actions waiting on a citizen's stack into strings, so that a test can compare a whole
 * task with the phrases it expects. The test sets the citizen and fills the two name maps, then
 * calls Queued, which hands each action to StepOf. StepOf finds the action's class through As and
 * builds the phrase with the small formatting helpers. Fields left out of a phrase are partly
 * checked by expectations on the way, so reading a stack can itself fail a test. The stack is only
 * read, never changed.
 */
#pragma once

// A citizen's queued task read back in words: each chain head of its action stack, from the top down (the order they
// run in), as a short phrase naming the entities and goods by the test's own names and the tiles as "x,y".

#include "citizen/ActionStack.h"
#include "citizen/AnimationActions.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenAIComponent.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CompleteTask.h"
#include "citizen/MoveTo.h"
#include "citizen/RawMaterialActions.h"
#include "citizen/NaturalResourceActions.h"
#include "citizen/SendComponentMessage.h"
#include "economy/HappinessComponent.h"
#include "economy/HuntComponent.h"
#include "entity/RunningGame.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace TaskSteps
{
    using Steps = std::vector<std::string>;

    // Gives null for a null action or one of another class, so it can be tested and used in a
    // single if. Derived classes match as well, not only T itself.
    template <typename T>
    const T* As(const Action* action)
    {
        return action != nullptr && action->IsDerivedFrom(T::TypeId()) ? static_cast<const T*>(action) : nullptr;
    }

    // Holds borrowed pointers only. The maps are keyed by address, so a reader set up for one game
    // knows nothing of the objects of a restored one.
    struct TaskReader
    {
        // A null entity reads "none", while one the test has not named reads "?", so a missing
        // target and a forgotten name stay apart in a failure.
        std::string Name(const ComponentEntity* entity) const
        {
            if (entity == nullptr)
                return "none";
            auto it = names.find(entity);
            return it != names.end() ? it->second : "?";
        }
        std::string GoodName(const ComponentDescription* good) const
        {
            // Here null reads "all" and not "none": an action without a particular good is shown
            // as applying to all goods.
            if (good == nullptr)
                return "all";
            auto it = goods.find(good);
            return it != goods.end() ? it->second : "?";
        }
        // Needs the running game's tile map and gives "?" without one.
        static std::string Tile(const Math::Vector3& position)
        {
            const TileMap* map = RunningGame::GetTileMap();
            if (map == nullptr)
                return "?";
            const int32_t tile = map->GetTileIndex(position);
            // Tiles are numbered row by row: on a map 32 wide, tile 100 is 3 * 32 + 4 and reads
            // "4,3".
            return std::to_string(tile % map->GetSize()) + "," + std::to_string(tile / map->GetSize());
        }
        static std::string Seconds(const System::Time& time)
        {
            // A stream drops trailing zeros, so 2 seconds read "2s" and a quarter reads "0.25s";
            // std::to_string would write a float with six decimals.
            std::ostringstream out;
            out << time.AsSeconds() << "s";
            return out.str();
        }
        static std::string Heading(float heading)
        {
            // The special value is tested before rounding; other headings go to the nearest whole
            // number, so 89.6 reads "90".
            return heading == PerformWork::KeepHeading ? "keep" : std::to_string(std::lround(heading));
        }
        std::string Goods(const Collection::Array<GoodAmount>& entries) const
        {
            // Every entry brings its own leading space, so the text can follow a name directly and
            // an empty list adds nothing. Two entries read like " logs 4 tools 1", in the order of
            // the array.
            std::string text;
            for (int32_t i = 0; i < entries.GetCount(); ++i)
                text += " " + GoodName(entries[i].good.Get()) + " " + std::to_string(entries[i].amount);
            return text;
        }

        // The action in a few words, a work step's tag only when it has one; the fields every builder sets alike (the
        // citizen, the character, arrival animation and path profile 0) are checked here.
        std::string StepOf(const Action* action) const
        {
            // The first class that matches wins. Because As accepts derived classes, an action
            // class derived from another one listed here must be tested before its base.
            if (const MoveTo* walk = As<MoveTo>(action))
            {
                // These are expectations and not assertions: a gtest ASSERT cannot be used in a
                // function that returns a value, and the phrase is still built after a mismatch.
                EXPECT_EQ(citizen->GetCharacter(), walk->character);
                EXPECT_EQ(0, walk->arrivalAnimation);
                EXPECT_EQ(0, walk->pathProfile);
                // The mask is written in hexadecimal without a prefix, so 26 reads "1a".
                std::ostringstream mask;
                mask << std::hex << walk->passableMask;
                return "walk " + std::to_string(walk->walkAnimation) + " to " + Tile(walk->target) + " mask " +
                       mask.str();
            }
            if (const PerformWork* work = As<PerformWork>(action))
            {
                EXPECT_EQ(citizen, work->citizen);
                // The parentheses around each choice are needed because + binds tighter than ?:. A
                // full phrase reads "work 3 2s face keep tools tag 7".
                return "work " + std::to_string(work->animation) + " " + Seconds(work->duration) + " face " +
                       Heading(work->heading) + (work->usesTools ? " tools" : "") +
                       (work->tag != PerformWork::NoTag ? " tag " + std::to_string(work->tag) : "");
            }
            if (const ShowTool* show = As<ShowTool>(action))
            {
                EXPECT_EQ(citizen, show->citizen);
                return "show " + std::to_string(show->item);
            }
            if (const PlayAnimation* play = As<PlayAnimation>(action))
                return "play " + std::to_string(play->animation) + " " + Seconds(play->duration) + " on " +
                       Name(play->entity);
            if (const SendComponentMessage* send = As<SendComponentMessage>(action))
            {
                // Only these three receivers have a word; a message to another component type
                // reads "?" until it is added here.
                std::string type = send->componentType == CitizenComponent::TypeId()     ? "citizen"
                                   : send->componentType == HappinessComponent::TypeId() ? "happiness"
                                   : send->componentType == CitizenAIComponent::TypeId() ? "ai"
                                                                                         : "?";
                return "tell " + Name(send->target) + " " + type + " " + std::to_string(send->message) + " with " +
                       Name(send->argument) + " " + std::to_string(send->firstValue);
            }
            if (const CompleteTask* complete = As<CompleteTask>(action))
            {
                EXPECT_EQ(citizen, complete->citizen);
                return "complete " + std::to_string(complete->workId) + " " + Name(complete->target) + " " +
                       std::to_string(complete->value);
            }
            if (const PickupStoredRawMaterial* take = As<PickupStoredRawMaterial>(action))
            {
                EXPECT_EQ(citizen, take->citizen);
                return "take from " + Name(take->storageEntity) + Goods(take->entries) +
                       (take->partial ? " partial" : "");
            }
            if (const PickupRawMaterial* pick = As<PickupRawMaterial>(action))
            {
                EXPECT_EQ(citizen, pick->citizen);
                return "pick up " + Name(pick->pile);
            }
            if (const DropOffRawMaterial* drop = As<DropOffRawMaterial>(action))
            {
                EXPECT_EQ(citizen, drop->citizen);
                return "drop at " + Name(drop->target) + " " + GoodName(drop->good.Get()) + " " +
                       std::to_string(drop->amount) + (drop->findOther ? " other" : "");
            }
            if (const ConsumeRawMaterial* use = As<ConsumeRawMaterial>(action))
                return "use from " + Name(use->entity) + Goods(use->entries) + (use->reserved ? " reserved" : "");
            if (const RemoveNaturalResource* reap = As<RemoveNaturalResource>(action))
                return "remove " + Name(reap->resource) + (reap->autoPickup ? " auto" : "");
            if (const RemoveAnimal* kill = As<RemoveAnimal>(action))
                return "remove animal " + Name(kill->animal);
            // The template is looked up in the goods map, so a test must name plants there too.
            // The tile stays a plain index, unlike the "x,y" of a walk.
            if (const CreateNaturalResource* plant = As<CreateNaturalResource>(action))
                return "plant " + GoodName(plant->resourceTemplate.Get()) + " tile " + std::to_string(plant->tile) +
                       " for " + Name(plant->owner);
            if (const HuntAnimal* hunt = As<HuntAnimal>(action))
            {
                EXPECT_EQ(citizen, hunt->citizen);
                // The entity is reached through the hunt component, so a missing component is
                // turned into a null entity and reads "none".
                return "hunt for " + Name(hunt->huntComponent != nullptr ? hunt->huntComponent->entity : nullptr) +
                       (hunt->done ? " done" : "");
            }
            if (const CreateRawMaterial* make = As<CreateRawMaterial>(action))
            {
                EXPECT_EQ(citizen, make->citizen);
                // The pile template is also named through the goods map. The phrase carries the
                // yield factor and pile size as stored, without working out the resulting amount.
                return "create " + GoodName(make->pileTemplate.Get()) + " x" + std::to_string(make->yieldFactor) +
                       " pile " + std::to_string(make->pileSize) + " tile " + std::to_string(make->tile) +
                       (make->searchTile ? " search" : "") + " for " + Name(make->source);
            }
            // A null action or a class without a branch above ends here; a new action class needs
            // its own branch to be readable.
            return "?";
        }

        // The chains from the top down, which is the order they run in; the actions of a chain, which run together,
        // joined by " + ".
        Steps Queued() const
        {
            // The citizen must be set before this call, as it is used without a check.
            const ActionStack& stack = citizen->GetCharacter()->actions;
            Steps steps;
            // The slots are read from the top index down to 0; a top below 0 gives an empty list.
            for (int32_t slot = stack.GetTop(); slot >= 0; --slot)
            {
                const Action* head = stack.GetChain(slot);
                EXPECT_NE(nullptr, head) << slot;
                // An empty slot is reported as a failure and then skipped, since the code below
                // reads through the head.
                if (head == nullptr)
                    continue;
                std::string step = StepOf(head);
                // Actions of one chain hang together by next and share one entry, such as "show 5
                // + play 2 1s on smith", so the number of steps equals the number of chains read.
                for (const Action* beside = head->next; beside != nullptr; beside = beside->next)
                    step += " + " + StepOf(beside);
                steps.push_back(step);
            }
            return steps;
        }

        // The citizen whose stack is read.
        CitizenComponent* citizen = nullptr;
        // Filled by the test with the words it wants to see; an address left out reads "?".
        std::map<const ComponentEntity*, std::string> names;
        std::map<const ComponentDescription*, std::string> goods;
    };
}
