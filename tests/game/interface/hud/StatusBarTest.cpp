// The status bar: the population split, the problem indicators and their counts, the ratings averaged over the
// citizens, the date, the temperature in either unit and the weather, the resource stock, and the indicators' clicks
// that walk through the citizens with a problem.
#include "../windows/WindowPanelFixture.h"

#include "application/Calendar.h"
#include "application/GameCamera.h"
#include "application/GameOptions.h"
#include "citizen/CitizenAIDescription.h"
#include "entity/StatusIconComponent.h"
#include "interface/hud/StatusBarUI.h"
#include "interface/tools/ToolController.h"
#include "ui/ImageElement.h"
#include "ui/NumberElement.h"
#include "volume/Frustum.h"
#include "world/environment/Environment.h"

#include <gtest/gtest.h>

#include <string>

using WindowPanelFixture::IsHidden;

namespace
{
    struct StatusBar : WindowPanelFixture::PeopleTest
    {
        // The bar's window: every element of its table under one group (the weather and rating images plain
        // images), the controller opened on it.
        StatusBarUI* OpenBar()
        {
            root = new UI::GroupElement();
            for (const wchar_t* name : {L"labelTitleParam", L"textPopulation"})
                AddText(root, name, name == std::wstring(L"textPopulation") ? L"total" : L"param");
            season = AddText(root, L"textSeason", L"param");
            for (const wchar_t* name : {L"numberYear", L"numberTemperature", L"numberWood", L"numberStone",
                                        L"numberIron", L"numberFireWood", L"numberTools", L"numberFood", L"numberHerbs",
                                        L"numberClothes", L"numberAlcohol", L"numberCoal"})
                Add<UI::NumberElement>(root, name);
            for (const wchar_t* name : {L"Home", L"Food", L"Cold", L"Job", L"Tool", L"Disease"})
            {
                Add<UI::ImageElement>(root, (L"imageStatus" + std::wstring(name)).c_str());
                AddText(root, (L"numberStatus" + std::wstring(name)).c_str(), L"param");
            }
            for (const wchar_t* name : {L"imageRain", L"imageCloudy", L"imagePartlySunny", L"imageSunny", L"imageSnow"})
                Add<UI::ImageElement>(root, name);
            window.reset(new UI::DialogInstance(&ui, root, nullptr, nullptr, nullptr, 0));
            StatusBarUI* bar = static_cast<StatusBarUI*>(window->AddController(StatusBarUI::TypeId(), nullptr, {}, root));
            bar->OnOpened();
            return bar;
        }

        CitizenComponent* WithBits(int32_t x, float age, uint32_t bits)
        {
            CitizenComponent* citizen = CitizenAt(x, 1, age);
            StatusIconComponent* status = citizen->entity->GetComponent<StatusIconComponent>();
            status->ClearStatus();
            for (int32_t bit = 0; bit < 32; ++bit)
                status->SetStatus(bit, ((bits >> bit) & 1u) != 0);
            return citizen;
        }

        UI::GroupElement* root = nullptr;
        UI::TextElement* season = nullptr;
    };
}

TEST_F(StatusBar, TemperatureInEitherUnitAndSnowAtFreezing)
{
    struct Case
    {
        float fahrenheit;
        bool celsius;
        int32_t shown;
    };
    const Case temperatures[] = {{50.0f, true, 10}, {50.0f, false, 50}, {33.9f, false, 33}, {14.0f, true, -10},
                                 {0.0f, true, -17}};
    for (const Case& c : temperatures)
        EXPECT_EQ(c.shown, StatusBarUI::ShownTemperature(c.fahrenheit, c.celsius)) << c.fahrenheit;
    struct Weather
    {
        int32_t state;
        float fahrenheit;
        int32_t image;
    };
    const Weather weathers[] = {{0, 32.0f, 4}, {0, 20.0f, 4}, {0, 33.0f, 0}, {1, 10.0f, 1}, {3, 80.0f, 3}};
    for (const Weather& w : weathers)
        EXPECT_EQ(w.image, StatusBarUI::WeatherImage(w.state, w.fahrenheit)) << w.state << " " << w.fahrenheit;

    // On the bar: the option decides the unit; exactly one weather image is shown.
    SetTemperature(50.0f);
    StatusBarUI* bar = OpenBar();
    options.showCelsius = true;
    bar->OnUpdateLayout();
    EXPECT_EQ(10, bar->numberTemperature->GetIntValue());
    options.showCelsius = false;
    bar->OnUpdateLayout();
    EXPECT_EQ(50, bar->numberTemperature->GetIntValue());
    int32_t shown = 0;
    for (UI::Element* image : bar->weather)
        shown += IsHidden(image) ? 0 : 1;
    EXPECT_EQ(1, shown);
    EXPECT_FALSE(IsHidden(bar->weather[StatusBarUI::WeatherImage(game->environment->GetWeatherState(), 50.0f)]));
}

TEST_F(StatusBar, CountsThePeopleTheirProblemsAndTheirRatings)
{
    Profession* laborer = UseLaborers();
    AttendanceComponent* school = Attendance(12, 3, NewProfession(), false);
    StatusBarUI* bar = OpenBar();
    ASSERT_NE(nullptr, bar->indicators[5]);
    for (int32_t i = 0; i < StatusBarUI::ProblemCount; ++i)
        EXPECT_EQ(StatusBarUI::FirstIndicatorId + i, bar->indicators[i]->GetElementId());

    // Nobody: nothing filled, no indicator, 0 0 0.
    bar->OnUpdateLayout();
    for (int32_t i = 0; i < StatusBarUI::ProblemCount; ++i)
        EXPECT_TRUE(IsHidden(bar->indicators[i]) && IsHidden(bar->problemNumbers[i])) << i;
    EXPECT_EQ(std::wstring(L"0 / 0"), Shown(bar->textPopulation));

    // Two homeless adults, an adult student, a child at school, a child: 2 adults, 2 students, 1 child.
    CitizenComponent* first = WithBits(1, 6.0f, 1u << CitizenComponent::IconHomeless);
    CitizenComponent* second = WithBits(2, 6.0f, 1u << CitizenComponent::IconHomeless);
    WithBits(3, 6.0f, 0)->School = Object::InternalPtr<AttendanceComponent>(school);
    WithBits(4, 1.0f, 0)->School = Object::InternalPtr<AttendanceComponent>(school);
    WithBits(5, 1.0f, 0);
    first->SetProfession(laborer, nullptr);
    // The school's own teacher counts too: none here (unstaffed).
    const int32_t n = town.GetCitizenCount();
    ASSERT_EQ(5, n);
    for (int32_t k = 0; k < n; ++k)
        town.GetCitizen(k)->Health = k == 0 ? values->MaxHealth : values->MaxHealth / 2.0f;
    bar->OnUpdateLayout();
    EXPECT_EQ(std::wstring(L"2 / 2"), Shown(bar->textPopulation));
    EXPECT_FALSE(IsHidden(bar->indicators[0]));
    EXPECT_EQ(std::wstring(L"2"), Shown(bar->problemNumbers[0]));
    EXPECT_TRUE(IsHidden(bar->indicators[5]));
    // Health averages 0.6 of the maximum: three of five hearts.
    const StatusBarUI::Census census = StatusBarUI::Count();
    EXPECT_EQ(2, census.adults);
    EXPECT_EQ(2, census.students);
    EXPECT_EQ(1, census.children);
    EXPECT_EQ(2, census.problemCounts[CitizenComponent::IconHomeless]);
    EXPECT_FLOAT_EQ(values->MaxHealth * 0.6f, census.health);
    EXPECT_EQ(6, RatingWidget::HalfSteps(census.health, census.maxHealth, 5));

    // Both find homes: hidden at the next pass.
    first->entity->GetComponent<StatusIconComponent>()->ClearStatus();
    second->entity->GetComponent<StatusIconComponent>()->ClearStatus();
    bar->OnUpdateLayout();
    EXPECT_TRUE(IsHidden(bar->indicators[0]));
    EXPECT_TRUE(IsHidden(bar->problemNumbers[0]));
}

TEST_F(StatusBar, MonthYearNameAndStock)
{
    game->name = System::String(L"Elmstead");
    town.GetClassEntry(0).count = 12;
    town.GetClassEntry(9).count = 3;
    StatusBarUI* bar = OpenBar();
    EXPECT_EQ(std::wstring(L"Elmstead"), Shown(bar->labelTitleParam));
    // The season's text is the key "Month<m>" of its table; the fixture's table has none of them, so the text is
    // looked for and found empty, and the month comes from the calendar.
    struct Case
    {
        float seconds;
        int32_t month;
    };
    for (const Case& c : {Case{0.0f, 0}, Case{3599.0f, 11}, Case{1500.0f, 5}})
    {
        SetTime(c.seconds);
        bar->OnUpdateLayout();
        EXPECT_EQ(c.month, calendar.GetMonth()) << c.seconds;
    }
    EXPECT_EQ(calendar.GetYear(), bar->numberYear->GetIntValue());
    EXPECT_EQ(12, bar->resources[0]->GetIntValue());
    EXPECT_EQ(3, bar->resources[9]->GetIntValue());
}

TEST_F(StatusBar, IndicatorClicksWalkTheCitizensWithTheProblem)
{
    StatusBarUI* bar = OpenBar();
    // Nobody: nothing happens.
    bar->OnElementEvent(nullptr, UI::ElementEvent::LeftPressed, StatusBarUI::FirstIndicatorId + 5, 0, 0, 0, nullptr);
    EXPECT_EQ(0, bar->focusCursor);
    const uint32_t sick = 1u << CitizenComponent::IconSick;
    for (int32_t x = 1; x <= 5; ++x)
        WithBits(x, 6.0f, x == 2 || x == 4 ? sick : 0);
    // A citizen without status icons has no problem.
    citizenKind = Kind(L"Citizen", {model, walker, carried, values});
    ASSERT_EQ(nullptr, CitizenAt(6, 1, 6.0f)->entity->GetComponent<StatusIconComponent>());
    for (int32_t expected : {2, 4, 2})
    {
        bar->OnElementEvent(nullptr, UI::ElementEvent::LeftPressed, StatusBarUI::FirstIndicatorId + 5, 0, 0, 0, nullptr);
        EXPECT_FLOAT_EQ(TileCentre(expected, 1).X().AsFloat(), camera.GetTarget().X().AsFloat()) << expected;
    }
    // During a tutorial nothing moves.
    const int32_t cursor = bar->focusCursor;
    game->ruleFlags |= GameLoop::RuleTutorial;
    bar->FocusNextWithStatus(5);
    EXPECT_EQ(cursor, bar->focusCursor);
    game->ruleFlags = 0;
}

TEST_F(StatusBar, ABarMissingItsElementsSkipsThem)
{
    root = new UI::GroupElement();
    window.reset(new UI::DialogInstance(&ui, root, nullptr, nullptr, nullptr, 0));
    StatusBarUI* bar = static_cast<StatusBarUI*>(window->AddController(StatusBarUI::TypeId(), nullptr, {}, root));
    bar->OnOpened();
    CitizenAt(1, 1, 6.0f);
    bar->OnUpdateLayout();
    EXPECT_EQ(nullptr, bar->numberYear);
    EXPECT_EQ(0, bar->hearts.GetSlotCount());
}
