// The developer's debug panel on a running game of the test's own (the building panels' fixture: a map, a town, a
// calendar, the environment's test description): its elements built in code by name, the ids, ranges and states
// it gives them, the goods buttons and the rule flags' check boxes, citizens spawned on the storage places' use
// points, the random picks over empty lists, the day and month sliders and the weather choice.
#include "game/interface/windows/WindowPanelFixture.h"

#include "citizen/CitizenComponent.h"
#include "economy/StorageComponent.h"
#include "entity/InteractDescription.h"
#include "entity/ModelComponent.h"
#include "interface/debug/DebugUI.h"
#include "ui/CheckElement.h"
#include "ui/ComboElement.h"
#include "ui/GroupElement.h"
#include "ui/ImageElement.h"
#include "ui/NumberElement.h"
#include "ui/SliderElement.h"
#include "world/environment/Environment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace
{
    struct DebugPanel : WindowPanelFixture::PanelTest
    {
        void SetUp() override
        {
            PanelTest::SetUp();
            game->environment = &Start();
        }

        void TearDown() override
        {
            game->environment = nullptr;
            PanelTest::TearDown();
        }

        // Every element the panel drives, by name, under a group of its own; the panel opened on it.
        DebugUI& OpenPanel()
        {
            root = new UI::GroupElement();
            for (const DebugUI::ResourceButton& button : DebugUI::ResourceButtons)
                Add<UI::ButtonElement>(root, button.name);
            for (const wchar_t* name : DebugUI::ActionButtonNames)
                Add<UI::ButtonElement>(root, name);
            for (const wchar_t* name : {L"buttonSave", L"buttonMenuScene"})
                Add<UI::ButtonElement>(root, name);
            for (const DebugUI::RuleCheck& check : DebugUI::RuleChecks)
                Add<UI::CheckElement>(root, check.name);
            for (const wchar_t* name : {L"diseaseCombo", L"drawCombo", L"comboWeather"})
                Add<UI::ComboElement>(root, name);
            Add<UI::SliderElement>(root, L"sliderDay");
            for (const wchar_t* name : DebugUI::MonthSliderNames)
                Add<UI::SliderElement>(root, name);
            for (const wchar_t* name : {L"imageColorSun", L"imageColorAmb", L"imageColorFog"})
                Add<UI::ImageElement>(root, name);
            for (const wchar_t* name : {L"numberDrawCalls", L"numberTriangles", L"numberVertices", L"numberBatches",
                                        L"numberFPS", L"numberFrameMS", L"numberTotalMS"})
                Add<UI::NumberElement>(root, name);
            return *Open<DebugUI>(nullptr, root);
        }

        template <typename T>
        T* Named(const wchar_t* name) const
        {
            return static_cast<T*>(root->FindElement(System::String(name)));
        }

        void Press(int32_t id)
        {
            window->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, id, 0, 0, 0, nullptr);
        }

        // The slider at the value, moved as a drag moves it.
        void Slide(const wchar_t* name, float value)
        {
            UI::SliderElement* slider = Named<UI::SliderElement>(name);
            slider->SetCurrentValue(value);
            window->OnElementEvent(slider, UI::ElementEvent::SliderChanged, slider->GetElementId(), 0, 0, 0, nullptr);
        }

        // A click on the check box: it turns over, then tells the panel.
        void Click(const wchar_t* name)
        {
            UI::CheckElement* check = Named<UI::CheckElement>(name);
            check->EnableCheck(!check->IsChecked());
            window->OnElementEvent(check, UI::ElementEvent::ButtonActivated, check->GetElementId(), 0, 0, 0, nullptr);
        }

        // The citizen template the panel spawns, cached where the game keeps it.
        void CacheCitizenTemplate()
        {
            ComponentDescription* kind = new ComponentDescription();
            for (Description* part : std::initializer_list<Description*>{model, walker, carried, values})
                kind->descriptions.Add(Object::ExternalPtr<Description>(part));
            Cache(kind, L"Game\\Citizen\\Citizen.rsc:resource");
        }

        int32_t LiveCitizens() const
        {
            int32_t live = 0;
            for (int32_t i = 0; i < entities->GetEntityCount(); ++i)
            {
                const ComponentEntity* entity = entities->GetEntity(i);
                live += !entity->IsRemoved() && entity->GetComponent<CitizenComponent>() != nullptr ? 1 : 0;
            }
            return live;
        }

        UI::GroupElement* root = nullptr;
    };

    float DebugPanelX(const Math::Vector3& v) { return v.AsFloat3()[0]; }
    float DebugPanelY(const Math::Vector3& v) { return v.AsFloat3()[1]; }
}

// Created on the fourth month with the no-fire and tutorial flags set: every element has its id, the check boxes
// show their flags, the sliders their ranges and the month's lighting, the day slider the month's first day, the
// weather list "None" and the environment's two weathers by file name, "None" current while nothing shows.
TEST_F(DebugPanel, CreationGivesIdsRangesFlagsAndTheCurrentMonth)
{
    game->ruleFlags = GameLoop::RuleNoFire | GameLoop::RuleTutorial;
    SetTime(1000.0f);  // int(1000 / 3600 x 12) = 3
    DebugUI& panel = OpenPanel();

    for (int32_t i = 0; i < DebugUI::ResourceButtonCount; ++i)
        EXPECT_EQ(DebugUI::FirstResourceId + i, Named<UI::Element>(DebugUI::ResourceButtons[i].name)->GetElementId());
    for (int32_t i = 0; i < DebugUI::ActionButtonCount; ++i)
        EXPECT_EQ(DebugUI::CropId + i, Named<UI::Element>(DebugUI::ActionButtonNames[i])->GetElementId());
    for (int32_t i = 0; i < DebugUI::RuleCheckCount; ++i)
    {
        const UI::CheckElement* check = Named<UI::CheckElement>(DebugUI::RuleChecks[i].name);
        EXPECT_EQ(DebugUI::FirstCheckId + i, check->GetElementId());
        EXPECT_EQ(DebugUI::RuleChecks[i].flag == GameLoop::RuleNoFire, check->IsChecked()) << i;
    }
    EXPECT_EQ(DebugUI::DayId, panel.daySlider->GetElementId());
    for (int32_t i = 0; i < DebugUI::MonthSliderCount; ++i)
        EXPECT_EQ(DebugUI::FirstMonthSliderId + i, Named<UI::Element>(DebugUI::MonthSliderNames[i])->GetElementId());
    EXPECT_EQ(DebugUI::WeatherId, panel.weatherCombo->GetElementId());
    EXPECT_EQ(DebugUI::SaveId, panel.saveButton->GetElementId());
    EXPECT_EQ(DebugUI::MenuSceneId, panel.menuSceneButton->GetElementId());
    EXPECT_EQ(DebugUI::DrawId, panel.drawCombo->GetElementId());
    EXPECT_EQ(-1, panel.diseaseCombo->GetElementId());
    ASSERT_NE(nullptr, panel.fpsNumber);
    ASSERT_NE(nullptr, panel.fogColorImage);

    const struct
    {
        const UI::SliderElement* slider;
        float minimum, maximum;
    } ranges[] = {
        {panel.daySlider, 0.0f, 359.0f},   {panel.sunRed, 0.0f, 255.0f},     {panel.ambientBlue, 0.0f, 255.0f},
        {panel.fogMax, 0.0f, 255.0f},      {panel.sunHeading, -180.0f, 180.0f}, {panel.sunPitch, 0.0f, 90.0f},
        {panel.fogNear, -50.0f, 500.0f},   {panel.fogFar, -50.0f, 500.0f},
    };
    for (const auto& range : ranges)
    {
        EXPECT_EQ(range.minimum, range.slider->GetMinimumValue());
        EXPECT_EQ(range.maximum, range.slider->GetMaximumValue());
    }

    // The fixture's month 3: ambient grey 60, fog start 30, sun yaw 90 and pitch 23, the default fog opacity.
    EXPECT_EQ(90.0f, panel.daySlider->GetCurrentValue());
    EXPECT_EQ(60.0f, panel.ambientRed->GetCurrentValue());
    EXPECT_EQ(60.0f, panel.ambientBlue->GetCurrentValue());
    EXPECT_EQ(30.0f, panel.fogNear->GetCurrentValue());
    EXPECT_EQ(90.0f, panel.sunHeading->GetCurrentValue());
    EXPECT_EQ(23.0f, panel.sunPitch->GetCurrentValue());
    EXPECT_FLOAT_EQ(EnvironmentLighting::DefaultFogAlpha * 255.0f, panel.fogMax->GetCurrentValue());
    panel.OnUpdateLayout();
    EXPECT_EQ(0xFF3C3C3Cu, panel.ambientColorImage->GetColor());

    ASSERT_EQ(3, panel.weatherCombo->GetItemCount());
    EXPECT_EQ(System::String(L"None"), panel.weatherCombo->GetItemText(0));
    EXPECT_EQ(-1, reinterpret_cast<intptr_t>(panel.weatherCombo->GetItemData(0)));
    EXPECT_EQ(System::String(L"Weather"), panel.weatherCombo->GetItemText(1)) << "the file name of Weather.rsc:Rain";
    EXPECT_EQ(1, reinterpret_cast<intptr_t>(panel.weatherCombo->GetItemData(2)));
    EXPECT_EQ(0, panel.weatherCombo->GetCurrentItem());
    EXPECT_EQ(0, panel.diseaseCombo->GetItemCount()) << "the test's game has no disease list";
    EXPECT_EQ(0.0f, panel.fps);
}

// A weather shown with some intensity is the current item of a panel created then; a choice switches exactly that
// weather on, "None" every weather off.
TEST_F(DebugPanel, TheWeatherChoiceSwitchesExactlyTheChosenWeather)
{
    game->environment->SetWeatherActive(EnvironmentDescription::SnowEntry, true);
    Step(0.5f);
    DebugUI& panel = OpenPanel();
    EXPECT_EQ(1 + EnvironmentDescription::SnowEntry, panel.weatherCombo->GetCurrentItem());

    window->OnElementEvent(panel.weatherCombo, UI::ElementEvent::SelectionChanged, DebugUI::WeatherId, 1, 0, 0,
                           nullptr);
    EXPECT_TRUE(game->environment->IsWeatherFadingIn(EnvironmentDescription::RainEntry));
    EXPECT_FALSE(game->environment->IsWeatherFadingIn(EnvironmentDescription::SnowEntry));
    window->OnElementEvent(panel.weatherCombo, UI::ElementEvent::SelectionChanged, DebugUI::WeatherId, 0, 0, 0,
                           nullptr);
    EXPECT_FALSE(game->environment->IsWeatherFadingIn(EnvironmentDescription::RainEntry));
    EXPECT_FALSE(game->environment->IsWeatherFadingIn(EnvironmentDescription::SnowEntry));
}

// "buttonFood" puts 1000 units of the food kinds, one at a time and the kinds taking turns, into the storages; the
// other goods stay out. A check box sets or clears its flag: two clicks leave it as it was, and the tutorial's bits
// are never touched.
TEST_F(DebugPanel, GoodsButtonsFillTheStoragesAndCheckBoxesSwitchTheirFlags)
{
    ComponentDescription* wheat = Good(0x20);
    ComponentDescription* fish = Good(0x20);
    ComponentDescription* logs = Good(0x400);
    for (ComponentDescription* kind : {wheat, fish, logs})
        town.AddRawMaterialTemplate(kind);
    ComponentEntity* first = StorageAt(4, 4, 0xFFFFFFFFu, 700);
    ComponentEntity* second = StorageAt(8, 4, 0xFFFFFFFFu, 700);
    OpenPanel();
    Press(DebugUI::FirstResourceId + 5);  // buttonFood
    const StorageComponent& a = *first->GetComponent<StorageComponent>();
    const StorageComponent& b = *second->GetComponent<StorageComponent>();
    EXPECT_EQ(500, a.GetAmount(wheat) + b.GetAmount(wheat));
    EXPECT_EQ(500, a.GetAmount(fish) + b.GetAmount(fish));
    EXPECT_EQ(0, a.GetAmount(logs) + b.GetAmount(logs));
    Press(DebugUI::FirstResourceId);  // buttonWood: 50 units, as much as the storages still take
    EXPECT_EQ(50, a.GetAmount(logs) + b.GetAmount(logs));

    game->ruleFlags = GameLoop::RuleTutorialCitizens | GameLoop::RuleTutorial;
    Click(L"noFireCheck");
    EXPECT_EQ(GameLoop::RuleTutorialCitizens | GameLoop::RuleTutorial | GameLoop::RuleNoFire, game->ruleFlags);
    Click(L"noFireCheck");
    EXPECT_EQ(GameLoop::RuleTutorialCitizens | GameLoop::RuleTutorial, game->ruleFlags);
    Click(L"educatedCheck");
    Click(L"zeroCostCheck");
    EXPECT_EQ(GameLoop::RuleTutorialCitizens | GameLoop::RuleTutorial | GameLoop::RuleEducated |
                  GameLoop::RuleZeroCost,
              game->ruleFlags);
}

// "buttonCitizen": nothing without the citizen template or without a storage place; one storage place with two
// use points gets four new educated laborers, two on each point; a second press adds four more.
TEST_F(DebugPanel, CitizensAreSpawnedOnTheStoragePlacesUsePointsInTurn)
{
    Profession* laborer = UseLaborers();
    OpenPanel();
    ComponentEntity* store = StorageAt(10, 10, 0xFFFFFFFFu);
    Press(DebugUI::CitizenId);
    EXPECT_EQ(0, LiveCitizens()) << "no template";

    CacheCitizenTemplate();
    town.RemoveStorageLocation(store);
    Press(DebugUI::CitizenId);
    EXPECT_EQ(0, LiveCitizens()) << "no storage place";

    town.AddStorageLocation(store);
    auto* door = const_cast<InteractDescription*>(store->componentDescription->GetDescription<InteractDescription>());
    ASSERT_NE(nullptr, door);
    door->usePoints.Add(InteractPoint{TileCentre(12, 10), Math::Vector3(0.0f, 1.0f, 0.0f)});
    Press(DebugUI::CitizenId);
    ASSERT_EQ(4, LiveCitizens());
    std::map<std::pair<float, float>, int32_t> atPoint;
    for (int32_t i = 0; i < town.GetCitizenCount(); ++i)
    {
        const CitizenComponent* citizen = town.GetCitizen(i);
        const Math::Vector3 at = citizen->entity->GetComponent<ModelComponent>()->transform.Offset();
        ++atPoint[{DebugPanelX(at), DebugPanelY(at)}];
        EXPECT_EQ(laborer, citizen->Profession.Get());
        EXPECT_GE(citizen->Age, values->FertileAgeMin);
        EXPECT_LE(citizen->Age, values->FertileAgeMax);
    }
    ASSERT_EQ(2u, atPoint.size());
    for (const auto& point : atPoint)
        EXPECT_EQ(2, point.second);
    Press(DebugUI::CitizenId);
    EXPECT_EQ(8, LiveCitizens());
}

// The random picks do nothing over empty lists: no citizen to fall ill, no residence to burn (and a residence
// without a fire component is passed over), no crop disease to break out, no tornado template; the kinds and
// pasture buttons find nothing to add.
TEST_F(DebugPanel, RandomPicksOverEmptyListsDoNothing)
{
    OpenPanel();
    const int32_t before = entities->GetEntityCount();
    for (int32_t id : {DebugUI::DiseaseId, DebugUI::FireId, DebugUI::TornadoId, DebugUI::CropDiseaseId,
                       DebugUI::LivestockId, DebugUI::CropId, DebugUI::AnimalsId})
        Press(id);
    Residence(5, 5);
    Press(DebugUI::FireId);
    EXPECT_EQ(before + 1, entities->GetEntityCount()) << "only the residence the test added";
    EXPECT_EQ(0, town.GetKnownTemplateCount());
}

// "sliderDay" at 359 moves the year to 3590 s and loads month 11; a month slider writes the current month's entry
// from every slider, the colours opaque, a fog maximum of 255 as 1 and of 128 as about 0.502.
TEST_F(DebugPanel, TheDaySliderMovesTheYearAndMonthSlidersWriteTheMonth)
{
    DebugUI& panel = OpenPanel();
    Slide(L"sliderDay", 359.0f);
    EXPECT_EQ(System::Time(3590.0f), calendar.GetTimeOfYear());
    EXPECT_EQ(11, calendar.GetMonth());
    EXPECT_EQ(220.0f, panel.ambientGreen->GetCurrentValue()) << "month 11's ambient grey";
    EXPECT_EQ(110.0f, panel.fogNear->GetCurrentValue());

    panel.sunRed->SetCurrentValue(12.9f);
    panel.sunGreen->SetCurrentValue(200.0f);
    panel.sunBlue->SetCurrentValue(7.0f);
    panel.fogFar->SetCurrentValue(-20.0f);
    Slide(L"valueFogM", 255.0f);
    const EnvironmentLighting& month = description->months[11];
    EXPECT_EQ(0xFF0CC807u, month.sunColor.AsUInt());
    EXPECT_EQ(0xFFDCDCDCu, month.ambientColor.AsUInt());
    EXPECT_EQ(-20.0f, month.fogEnd);
    EXPECT_EQ(1.0f, month.fogAlpha);
    Slide(L"valueFogM", 128.0f);
    EXPECT_NEAR(0.502f, month.fogAlpha, 0.0005f);
    EXPECT_EQ(100.0f, description->months[10].fogStart) << "other months untouched";
}
