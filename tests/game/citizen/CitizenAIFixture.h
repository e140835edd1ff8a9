#pragma once

// Citizens that decide for themselves: the citizen fixture's kind with the AI and status icons, adults in good order,
// and homes with a larder and status icons of their own.

#include "game/citizen/CitizenFixture.h"

#include "citizen/CitizenAIComponent.h"
#include "citizen/CitizenAIDescription.h"
#include "entity/StatusIconComponent.h"

namespace CitizenAIFixture
{
    struct CitizenMind : CitizenFixture::CitizenLife
    {
        void SetUp() override
        {
            CitizenLife::SetUp();
            mind = new CitizenAIDescription();
            Cache(mind, UniquePath(L"Citizens", L"Mind"));
            icons = new StatusIconDescription();
            Cache(icons, UniquePath(L"Citizens", L"Icons"));
            citizenKind = Kind(L"Citizen", {model, walker, carried, values, mind, icons});
        }

        static CitizenAIComponent* AI(const CitizenComponent* citizen)
        {
            return citizen->entity->GetComponent<CitizenAIComponent>();
        }

        // An adult in good order: clothed, healthy, happy, with tools, not hungry or cold, homeless.
        CitizenComponent* Settled(float age = 5.0f)
        {
            CitizenComponent* citizen = Citizen(age);
            citizen->ClothingLevel = CitizenComponent::PlainClothing;
            citizen->Health = values->MaxHealth;
            citizen->Happiness = values->MaxHappiness;
            citizen->ToolUses = 5;
            return citizen;
        }

        // A residence registered with the town whose use point stands on the tile, with a larder taking any goods
        // and status icons.
        ComponentEntity* Home(int32_t x, int32_t y)
        {
            StorageDescription* larder = new StorageDescription();
            larder->acceptedMask = 0xFFFFFFFFu;
            larder->capacity = 100;
            Cache(larder, UniquePath(L"Citizens", L"Larder"));
            ComponentEntity* house =
                Building(L"Home", x, y, {Describe("home", ResidenceComponent::TypeId()), larder, icons});
            house->GetComponent<StorageComponent>()->Reset(0xFFFFFFFFu, 100);
            town.AddResidence(house);
            return house;
        }

        CitizenAIDescription* mind = nullptr;
        StatusIconDescription* icons = nullptr;
    };
}
