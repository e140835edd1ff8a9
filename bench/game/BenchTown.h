#pragma once

// The town of citizens that the window benchmarks read: the citizens' values, the professions (the first is the
// laborer's) and the citizens themselves, their age, health and happiness cycling and citizen c working in
// profession c % ProfessionCount; and the named elements the benchmarks build their windows from.

#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "economy/TownManager.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "object/ExternalPtr.h"
#include "ui/Element.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Bench
{
    template <int32_t ProfessionCount>
    struct CitizenTown
    {
        explicit CitizenTown(float adultAge)
        {
            values.AdultAge = adultAge;
            values.MaxHealth = MaxHealth;
            values.MaxHappiness = MaxHappiness;
            citizenKind.descriptions.Add(Object::ExternalPtr<Description>(&values));
            for (int32_t p = 0; p < ProfessionCount; ++p)
                professions.professions.Add(Object::ExternalPtr<Profession>(&trades[p]));
            professions.laborer = Object::ExternalPtr<Profession>(&trades[0]);
        }

        ~CitizenTown() { town.Shutdown(); }

        // Adds the citizens of citizenKind to the town, calling more(entity, c) on each before it joins.
        template <typename More>
        void AddCitizens(int32_t count, const More& more)
        {
            for (int32_t c = 0; c < count; ++c)
            {
                entities.emplace_back(new ComponentEntity(&citizenKind));
                CitizenComponent* citizen = entities.back()->GetComponent<CitizenComponent>();
                citizen->Description = Object::ExternalPtr<CitizenDescription>(&values);
                citizen->Age = static_cast<float>(c % AgeCycle);
                citizen->Health = static_cast<float>(c % HealthCycle);
                citizen->Happiness = static_cast<float>(c % HappinessCycle);
                citizen->Profession = Object::ExternalPtr<Profession>(&trades[c % ProfessionCount]);
                more(*entities.back(), c);
                town.AddCitizen(citizen);
            }
        }

        void AddCitizens(int32_t count)
        {
            AddCitizens(count, [](ComponentEntity&, int32_t) {});
        }

        static constexpr float MaxHealth = 10.0f;
        static constexpr float MaxHappiness = 10.0f;
        static constexpr int32_t AgeCycle = 10;
        static constexpr int32_t HealthCycle = 11;
        static constexpr int32_t HappinessCycle = 7;

        CitizenDescription values;
        ComponentDescription citizenKind;
        Profession trades[ProfessionCount];
        ProfessionList professions;
        // The town's entities: the citizens and whatever else the benchmark adds; they go before the descriptions.
        std::vector<std::unique_ptr<ComponentEntity>> entities;
        TownManager town;
    };

    // An element of the class under the parent, named.
    template <typename T>
    T* Named(UI::Element* parent, const wchar_t* name)
    {
        T* element = new T();
        element->SetName(System::String(name));
        parent->AddChild(element);
        return element;
    }
}
