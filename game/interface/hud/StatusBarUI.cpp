/*
 * Fills a bar of town figures from the running game and lets the player step through citizens who
 * share a problem. OnOpened looks up the elements by name and gives the indicators their ids.
 * OnUpdateLayout then takes a fresh Census from Count and writes it out together with calendar,
 * weather and stock values. A press on an indicator goes through OnElementEvent to
 * FocusNextWithStatus, which keeps its place in focusCursor between presses.
 */
#include "interface/hud/StatusBarUI.h"

#include "application/Calendar.h"
#include "application/GameLoop.h"
#include "application/GameOptions.h"
#include "citizen/CitizenComponent.h"
#include "economy/TownManager.h"
#include "entity/ComponentEntity.h"
#include "entity/RunningGame.h"
#include "entity/StatusIconComponent.h"
#include "interface/tools/ToolController.h"
#include "interface/windows/CitizenRules.h"
#include "interface/windows/PanelElements.h"
#include "ui/NumberElement.h"
#include "ui/TextElement.h"
#include "world/environment/Environment.h"

REFLECTED_TYPE_DEFINE(StatusBarUI, UI::DialogController);

namespace
{
    // The position of a name is the index given to GetClassEntry in OnUpdateLayout, so reordering
    // the list would show one class's stock in another's field.
    const wchar_t* const StatusBarResourceNames[StatusBarUI::ResourceCount] = {
        L"numberWood", L"numberStone", L"numberIron", L"numberFireWood", L"numberTools",
        L"numberFood", L"numberHerbs", L"numberClothes", L"numberAlcohol", L"numberCoal"};
    // Position i stands for status bit i and for element id FirstIndicatorId + i. The list of
    // number names below must keep the same order.
    const wchar_t* const StatusBarIndicatorNames[StatusBarUI::ProblemCount] = {
        L"imageStatusHome", L"imageStatusFood", L"imageStatusCold", L"imageStatusJob", L"imageStatusTool",
        L"imageStatusDisease"};
    const wchar_t* const StatusBarProblemNumberNames[StatusBarUI::ProblemCount] = {
        L"numberStatusHome", L"numberStatusFood", L"numberStatusCold", L"numberStatusJob", L"numberStatusTool",
        L"numberStatusDisease"};
    // The position is the weather state, so rain must stay at RainWeather (0) and snow at
    // SnowWeather (4) for WeatherImage to pick the right picture.
    const wchar_t* const StatusBarWeatherNames[StatusBarUI::WeatherCount] = {
        L"imageRain", L"imageCloudy", L"imagePartlySunny", L"imageSunny", L"imageSnow"};

    uint32_t StatusBarBits(const CitizenComponent& citizen)
    {
        // The citizen must belong to an entity, because the pointer is followed without a test.
        const StatusIconComponent* icons = citizen.entity->GetComponent<StatusIconComponent>();
        return icons != nullptr ? icons->GetStatusBits() : 0u;
    }

    void StatusBarSetParameter(UI::TextElement* text, int32_t index, const System::String& value)
    {
        if (text != nullptr)
            text->SetParameter(index, value);
    }

    void StatusBarSetValue(UI::NumberElement* number, int32_t value)
    {
        if (number != nullptr)
            number->SetValue(value);
    }
}

StatusBarUI::StatusBarUI()
    : labelTitleParam(nullptr), textSeason(nullptr), numberYear(nullptr), textPopulation(nullptr),
      numberTemperature(nullptr), resources(), indicators(), problemNumbers(), weather(), focusCursor(0)
{
}

StatusBarUI::~StatusBarUI() {}

void StatusBarUI::OnOpened()
{
    labelTitleParam = PanelElements::FindInWindow<UI::TextElement>(_dialog, L"labelTitleParam");
    textSeason = PanelElements::FindInWindow<UI::TextElement>(_dialog, L"textSeason");
    numberYear = PanelElements::FindInWindow<UI::NumberElement>(_dialog, L"numberYear");
    textPopulation = PanelElements::FindInWindow<UI::TextElement>(_dialog, L"textPopulation");
    numberTemperature = PanelElements::FindInWindow<UI::NumberElement>(_dialog, L"numberTemperature");
    for (int32_t i = 0; i < ResourceCount; ++i)
        resources[i] = PanelElements::FindInWindow<UI::NumberElement>(_dialog, StatusBarResourceNames[i]);
    for (int32_t i = 0; i < ProblemCount; ++i)
    {
        indicators[i] = PanelElements::FindInWindow<UI::Element>(_dialog, StatusBarIndicatorNames[i]);
        problemNumbers[i] = PanelElements::FindInWindow<UI::TextElement>(_dialog, StatusBarProblemNumberNames[i]);
        PanelElements::SetId(indicators[i], FirstIndicatorId + i);
        // The indicators need the events flag to report presses; the id set above tells
        // OnElementEvent which one was pressed.
        if (indicators[i] != nullptr)
            indicators[i]->SetFlagsOnOff(UI::Element::FlagEvents, 0);
    }
    for (int32_t i = 0; i < WeatherCount; ++i)
        weather[i] = PanelElements::FindInWindow<UI::Element>(_dialog, StatusBarWeatherNames[i]);
    hearts.Build(PanelElements::FindInWindow<UI::Element>(_dialog, L"groupHearts"));
    stars.Build(PanelElements::FindInWindow<UI::Element>(_dialog, L"groupStars"));
    const GameLoop* game = GameLoop::Get();
    if (game != nullptr)
        StatusBarSetParameter(labelTitleParam, 0, game->name);
}

StatusBarUI::Census StatusBarUI::Count()
{
    Census census;
    const TownManager* town = RunningGame::GetTownManager();
    const int32_t n = town != nullptr ? town->GetCitizenCount() : 0;
    for (int32_t k = 0; k < n; ++k)
    {
        const CitizenComponent& citizen = *town->GetCitizen(k);
        // The student test comes first, so a student who is also an adult by age is counted once,
        // as a student.
        if (CitizenRules::IsStudent(citizen))
            census.students += 1;
        else if (CitizenRules::IsAdultByAge(citizen))
            census.adults += 1;
        else
            census.children += 1;
        const uint32_t bits = StatusBarBits(citizen);
        census.problems |= bits;
        // Adds each status bit to its own counter: bits 0b101 raise counters 0 and 2 by one and
        // leave the others alone.
        for (int32_t i = 0; i < ProblemCount; ++i)
            census.problemCounts[i] += (bits >> i) & 1u;
        census.health += citizen.Health;
        census.happiness += citizen.Happiness;
    }
    // An empty town skips the division by n and the read of citizen 0. It keeps the defaults, sums
    // of 0 and maxima of 1, so the ratings still get a maximum other than zero.
    if (n > 0)
    {
        const CitizenDescription& first = town->GetCitizen(0)->GetValues();
        // The sums turn into averages here: two citizens with health 4 and 5 give 4.5.
        census.health /= static_cast<float>(n);
        census.happiness /= static_cast<float>(n);
        census.maxHealth = first.MaxHealth;
        census.maxHappiness = first.MaxHappiness;
    }
    return census;
}

int32_t StatusBarUI::ShownTemperature(float fahrenheit, bool celsius)
{
    // The cast cuts towards zero, also below it: 50 F is shown as 10 C, and 20 F, about -6.67 C,
    // as -6.
    return static_cast<int32_t>(celsius ? (fahrenheit - 32.0f) * 5.0f / 9.0f : fahrenheit);
}

int32_t StatusBarUI::WeatherImage(int32_t state, float fahrenheit)
{
    // Only the rain state can turn into snow, and exactly 32 F already does. Any other state is
    // returned unchanged, however cold it is.
    return state == RainWeather && fahrenheit <= FreezingFahrenheit ? SnowWeather : state;
}

void StatusBarUI::OnUpdateLayout()
{
    // One count serves the ratings, the indicators and the population text of this pass, so they
    // agree with each other. It visits all citizens, so its cost grows with the town.
    const Census census = Count();
    hearts.SetRating(census.health, census.maxHealth);
    stars.SetRating(census.happiness, census.maxHappiness);
    for (int32_t i = 0; i < ProblemCount; ++i)
    {
        const bool shown = ((census.problems >> i) & 1u) != 0;
        PanelElements::Show(indicators[i], shown);
        PanelElements::Show(problemNumbers[i], shown);
        StatusBarSetParameter(problemNumbers[i], 0, PanelElements::Number(census.problemCounts[i]));
    }
    StatusBarSetParameter(textPopulation, 0, PanelElements::Number(census.adults));
    StatusBarSetParameter(textPopulation, 1, PanelElements::Number(census.students));
    StatusBarSetParameter(textPopulation, 2, PanelElements::Number(census.children));

    const GameLoop* game = GameLoop::Get();
    if (game != nullptr && game->calendar != nullptr)
    {
        StatusBarSetValue(numberYear, game->calendar->GetYear());
        // The new text keeps the string table the element already has and replaces only the key,
        // so month 3 asks that table for "Month3".
        if (textSeason != nullptr)
            textSeason->SetText(UI::String(textSeason->GetText().GetStringTable(),
                                           System::String::Format(L"Month%i", game->calendar->GetMonth())));
    }
    if (game != nullptr && game->environment != nullptr)
    {
        const float fahrenheit = game->environment->GetTemperature();
        const GameOptions* options = GameOptions::Get();
        // Without an options object the temperature is shown in Fahrenheit.
        StatusBarSetValue(numberTemperature, ShownTemperature(fahrenheit, options != nullptr && options->showCelsius));
        const int32_t shown = WeatherImage(game->environment->GetWeatherState(), fahrenheit);
        // Showing one image hides the other four in the same loop. A state outside 0 to 4 would
        // match none and leave them all hidden.
        for (int32_t i = 0; i < WeatherCount; ++i)
            PanelElements::Show(weather[i], i == shown);
    }
    const TownManager* town = RunningGame::GetTownManager();
    for (int32_t i = 0; town != nullptr && i < ResourceCount; ++i)
        StatusBarSetValue(resources[i], town->GetClassEntry(i).count);
    if (game != nullptr)
        StatusBarSetParameter(labelTitleParam, 0, game->name);
}

void StatusBarUI::OnElementEvent(UI::Element*, int32_t code, int32_t id, int32_t, int32_t, int32_t, void*)
{
    // The id is turned back into the status bit: 103 becomes problem 3.
    if (code == UI::ElementEvent::LeftPressed && id >= FirstIndicatorId && id < FirstIndicatorId + ProblemCount)
        FocusNextWithStatus(id - FirstIndicatorId);
}

void StatusBarUI::FocusNextWithStatus(int32_t problem)
{
    const GameLoop* game = GameLoop::Get();
    const TownManager* town = RunningGame::GetTownManager();
    const int32_t n = town != nullptr ? town->GetCitizenCount() : 0;
    // The test for an empty town also protects the reads below, which need at least one citizen.
    if ((game != nullptr && (game->ruleFlags & GameLoop::RuleTutorial) != 0) || n == 0)
        return;
    // Stepping on before the search makes repeated presses move to the next match instead of
    // staying on the same citizen. The cursor is shared by the six indicators and may lie past the
    // end after the town has shrunk, in which case it restarts at 0.
    focusCursor += 1;
    if (focusCursor < 0 || focusCursor >= n)
        focusCursor = 0;
    const uint32_t bit = 1u << problem;
    // Goes round the list at most once. With five citizens, the cursor now at 4 and only citizen 1
    // affected, it moves to 0 and then to 1 and stops there.
    for (int32_t step = 0; step < n && (StatusBarBits(*town->GetCitizen(focusCursor)) & bit) == 0; ++step)
        focusCursor = focusCursor + 1 < n ? focusCursor + 1 : 0;
    // The loop also ends after n steps without a match, so the bit must be tested again before the
    // camera is moved.
    if ((StatusBarBits(*town->GetCitizen(focusCursor)) & bit) == 0)
        return;
    if (ToolController* tools = ToolController::GetCurrent())
        tools->FocusEntity(_dialog, town->GetCitizen(focusCursor)->entity);
}
