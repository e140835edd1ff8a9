// The town's windows each frame.
//
// One layout pass of the status bar and one refresh of the professions window over a town of 1,000 citizens in 20
// professions (every element of both windows present), against one walk of the same citizens reading the same
// fields: school, age, status bits, health, happiness and the profession's index (goal: ratio at least 0.25).
#include "BenchComparison.h"
#include "BenchTown.h"

#include "citizen/CitizenComponent.h"
#include "economy/TownManager.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "entity/StatusIconComponent.h"
#include "interface/hud/StatusBarUI.h"
#include "interface/windows/ProfessionUI.h"
#include "ui/ButtonElement.h"
#include "ui/DialogInstance.h"
#include "ui/GroupElement.h"
#include "ui/ImageElement.h"
#include "ui/LabelElement.h"
#include "ui/NumberEditElement.h"
#include "ui/NumberElement.h"
#include "ui/SpinnerElement.h"
#include "ui/TableElement.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
    constexpr int32_t Rounds = 15;
    // Passes a round, so that a round outlasts the coarsest counter the benchmark meets (a 32-bit build's).
    constexpr int32_t PassesPerRound = 100;
    // The measure's text in RunBenchmark spells out "1,000 citizens", so a new value here needs
    // that string changed as well.
    constexpr int32_t CitizenCount = 1000;
    constexpr int32_t ProfessionCount = 20;
    // Ten rows of ten cells make 100 cells, or 20 blocks of five: one block for each of the
    // ProfessionCount professions. The three constants have to change together.
    constexpr int32_t TableRows = 10;
    constexpr int32_t TableColumns = 10;
    constexpr float AdultAge = 4.0f;

    // The town both sides of the comparison work on. The windows reach it through RunningGame, the
    // reference through Walk.
    struct WindowsTown
    {
        WindowsTown() : people(AdultAge)
        {
            // The icons' description must be in the citizens' kind before AddCitizens makes
            // entities of that kind, because the callback below uses each entity's
            // StatusIconComponent without a null check.
            people.citizenKind.descriptions.Add(Object::ExternalPtr<Description>(&icons));
            people.AddCitizens(CitizenCount, [](ComponentEntity& entity, int32_t c) {
                // The low six bits of c become the six statuses, so the citizens show a mix of
                // them all: 37 is 100101 in binary and sets statuses 0, 2 and 5. The pattern
                // repeats every 64 values.
                for (int32_t bit = 0; bit < 6; ++bit)
                    entity.GetComponent<StatusIconComponent>()->SetStatus(bit, ((c >> bit) & 1) != 0);
            });
        }

        // The same fields as the windows read, in one walk.
        uint64_t Walk() const
        {
            uint64_t sum = 0;
            float health = 0.0f;
            float happiness = 0.0f;
            int32_t counts[ProfessionCount] = {};
            for (int32_t k = 0; k < people.town.GetCitizenCount(); ++k)
            {
                const CitizenComponent* citizen = people.town.GetCitizen(k);
                const bool student = citizen->School.Get() != nullptr;
                const bool adult = citizen->Age >= citizen->GetValues().AdultAge;
                // School is tested before age, so a student of adult age adds 1, not 2. An adult
                // out of school adds 2 and a child out of school 3.
                sum += student ? 1u : adult ? 2u : 3u;
                // The component is looked up anew for each citizen, so the cost of the lookup is
                // part of the reference time.
                sum += citizen->entity->GetComponent<StatusIconComponent>()->GetStatusBits();
                health += citizen->Health;
                happiness += citizen->Happiness;
                // The index is the distance of the profession's pointer from the start of
                // people.trades, so every adult out of school must hold a profession from that
                // array. A pointer to the fourth trade gives 3.
                if (adult && !student)
                    counts[(citizen->Profession.Get() - people.trades) % ProfessionCount] += 1;
            }
            // Adding the counts gives the tallying above a use in the result; together they equal
            // the number of adults out of school.
            for (int32_t count : counts)
                sum += static_cast<uint64_t>(count);
            // The fraction is dropped once, from the combined total: sums of 0.6 and 0.6 add 1,
            // where separate casts would add 0.
            return sum + static_cast<uint64_t>(health + happiness);
        }

        StatusIconDescription icons;
        // Last, so that the town shuts down and its citizens go before the icons' description.
        Bench::CitizenTown<ProfessionCount> people;
    };

    using Bench::Named;

    // The status bar's elements, each of its names.
    UI::Element* StatusBarElements()
    {
        UI::GroupElement* root = new UI::GroupElement();
        for (const wchar_t* name : {L"labelTitleParam", L"textSeason", L"textPopulation", L"numberStatusHome",
                                    L"numberStatusFood", L"numberStatusCold", L"numberStatusJob", L"numberStatusTool",
                                    L"numberStatusDisease"})
            Named<UI::TextElement>(root, name);
        for (const wchar_t* name : {L"numberYear", L"numberTemperature", L"numberWood", L"numberStone", L"numberIron",
                                    L"numberFireWood", L"numberTools", L"numberFood", L"numberHerbs",
                                    L"numberClothes", L"numberAlcohol", L"numberCoal"})
            Named<UI::NumberElement>(root, name);
        for (const wchar_t* name : {L"imageStatusHome", L"imageStatusFood", L"imageStatusCold", L"imageStatusJob",
                                    L"imageStatusTool", L"imageStatusDisease", L"imageRain", L"imageCloudy",
                                    L"imagePartlySunny", L"imageSunny", L"imageSnow"})
            Named<UI::ImageElement>(root, name);
        for (const wchar_t* name : {L"groupHearts", L"groupStars"})
        {
            // Both groups get the same shape: five slots, each with a whole and a half image. The
            // slots share one name, so only their order tells them apart.
            UI::GroupElement* group = Named<UI::GroupElement>(root, name);
            for (int32_t k = 0; k < 5; ++k)
            {
                UI::GroupElement* slot = Named<UI::GroupElement>(group, L"slot");
                Named<UI::ImageElement>(slot, L"whole");
                Named<UI::ImageElement>(slot, L"half");
            }
        }
        return root;
    }

    // The professions window's table of blocks of five cells.
    UI::Element* ProfessionElements()
    {
        UI::GroupElement* root = new UI::GroupElement();
        UI::TableElement* table = Named<UI::TableElement>(root, L"content");
        table->SetSize(TableRows, TableColumns);
        for (int32_t cell = 0; cell < TableRows * TableColumns; ++cell)
        {
            UI::Element* element = nullptr;
            // The remainder gives the cell's place in its block: cell 7 is 7 % 5 = 2, the third
            // cell of the second block. Blocks never straddle two rows, since ten columns hold
            // exactly two.
            switch (cell % ProfessionUI::BlockColumns)
            {
            case ProfessionUI::CellLabel:
                element = new UI::LabelElement();
                break;
            case ProfessionUI::CellSpinner:
                element = new UI::SpinnerElement();
                element->AddChild(new UI::NumberEditElement());
                element->AddChild(new UI::ButtonElement());
                element->AddChild(new UI::ButtonElement());
                break;
            case ProfessionUI::CellJobs:
                element = new UI::NumberElement();
                break;
            // The two places of a block not named above are buttons, 40 in the whole table.
            default:
                element = new UI::ButtonElement();
                break;
            }
            table->SetChild(element, cell);
        }
        return root;
    }
}

int RunBenchmark(int, char**)
{
    printf("Town windows benchmark: %d citizens in %d professions; %d-bit build\n", CitizenCount, ProfessionCount,
           static_cast<int>(sizeof(void*) * 8));
    auto town = std::make_unique<WindowsTown>();
    // The controllers are handed no town, so both pointers must be set before either window opens.
    RunningGame::SetProfessions(&town->people.professions);
    RunningGame::SetTownManager(&town->people.town);
    {
        // This scope destroys the windows and then the interface while the town and the
        // RunningGame pointers are still valid.
        UI::UserInterface ui;
        UI::Element* barRoot = StatusBarElements();
        UI::DialogInstance barWindow(&ui, barRoot, nullptr, nullptr, nullptr, 0);
        auto* bar = static_cast<StatusBarUI*>(barWindow.AddController(StatusBarUI::TypeId(), nullptr, {}, barRoot));
        bar->OnOpened();
        UI::Element* tableRoot = ProfessionElements();
        UI::DialogInstance tableWindow(&ui, tableRoot, nullptr, nullptr, nullptr, 0);
        auto* table =
            static_cast<ProfessionUI*>(tableWindow.AddController(ProfessionUI::TypeId(), nullptr, {}, tableRoot));
        table->OnOpened();
        // The ratio is the reference's time over the engine's, so 0.25 lets the two windows take
        // at most four times as long as the walk: 40 microseconds against 10.
        Bench::Comparison("status bar layout and professions refresh over 1,000 citizens (goal: ratio >= 0.25)",
                          Bench::Unit::MicrosecondsPer(PassesPerRound))
            .Engine([&] {
                for (int32_t pass = 0; pass < PassesPerRound; ++pass)
                {
                    bar->OnUpdateLayout();
                    table->OnUpdate(System::Time());
                    // Reading a count the refresh produced keeps its work from being optimised
                    // away.
                    Bench::Consume(static_cast<uint64_t>(table->counts[1]));
                }
            })
            .Reference("one walk reading the same fields",
                       [&] {
                           for (int32_t pass = 0; pass < PassesPerRound; ++pass)
                               Bench::Consume(town->Walk());
                       })
            .Run(Rounds);
    }
    // The pointers are cleared before the town goes, so that RunningGame never holds the address
    // of a destroyed object.
    RunningGame::SetTownManager(nullptr);
    RunningGame::SetProfessions(nullptr);
    town.reset();
    return 0;
}
