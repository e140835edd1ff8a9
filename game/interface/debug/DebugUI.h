#pragma once

#include "ui/DialogController.h"

#include <cstdint>

namespace UI
{
    class ButtonElement;
    class CheckElement;
    class ComboElement;
    class ImageElement;
    class NumberElement;
    class SliderElement;
}

class ComponentDescription;
struct EnvironmentLighting;

// The developer's debug panel on the running game: buttons that add goods, known kinds, livestock and citizens and
// start a disease, a fire, a tornado or a crop disease; check boxes over the game's rule flags; a day slider that
// moves the time of year and sliders that edit the current month's lighting (which changes the environment
// description itself, so every game of the program sees it); a weather choice; and the frame and render
// read-outs. The panel's elements are found by name inside its container; a missing one, a missing template or an
// empty list leaves its control doing nothing.
class DebugUI : public UI::DialogController
{
    REFLECTED_TYPE(DebugUI);

public:
    // The element ids.
    enum ElementId : int32_t
    {
        FirstResourceId = 300,  // 300 to 309: the goods buttons, in the order of ResourceButtons
        CropId = 310,
        OrchardId = 311,
        AnimalsId = 312,
        VisibleId = 313,
        LivestockId = 314,
        CitizenId = 315,
        DiseaseId = 316,
        FireId = 317,
        TornadoId = 318,
        CropDiseaseId = 319,
        FirstCheckId = 320,     // 320 to 328: the rule flags' check boxes, in the order of RuleChecks
        DayId = 329,
        FirstMonthSliderId = 330,  // 330 to 343: the month sliders, in the order of MonthSliders
        WeatherId = 344,
        SaveId = 345,
        MenuSceneId = 346,
        DrawId = 347,
    };

    // A goods button: the raw-material class bits it fills the storages with, and how many units.
    struct ResourceButton
    {
        const wchar_t* name;
        uint32_t classBits;
        int32_t units;
    };
    static constexpr int32_t ResourceButtonCount = 10;
    static const ResourceButton ResourceButtons[ResourceButtonCount];

    // A check box and its rule flag.
    struct RuleCheck
    {
        const wchar_t* name;
        uint32_t flag;
    };
    static constexpr int32_t RuleCheckCount = 9;
    static const RuleCheck RuleChecks[RuleCheckCount];

    // The month sliders in the order of their ids.
    static constexpr int32_t MonthSliderCount = 14;
    static const wchar_t* const MonthSliderNames[MonthSliderCount];

    // The buttons with ids 310 to 319, in that order.
    static constexpr int32_t ActionButtonCount = 10;
    static const wchar_t* const ActionButtonNames[ActionButtonCount];

    // The known-kind categories of the crop, orchard and animal buttons.
    static constexpr uint32_t CropCategory = 0;
    static constexpr uint32_t OrchardCategory = 1;
    static constexpr uint32_t AnimalCategory = 2;
    // At most this many animals a pasture gains by one press, and citizens spawned by one press.
    static constexpr int32_t AnimalsPerPasture = 5;
    static constexpr int32_t CitizensPerPress = 4;
    // The day slider covers a year of 360 days, each month 30 of them; a year is 3600 seconds.
    static constexpr float DaysPerYear = 360.0f;
    static constexpr int32_t DaysPerMonth = 30;
    static constexpr float SecondsPerDay = 3600.0f / DaysPerYear;
    static constexpr float ColorMaximum = 255.0f;
    static constexpr float HeadingLimit = 180.0f;
    static constexpr float PitchMaximum = 90.0f;
    static constexpr float FogNearest = -50.0f;
    static constexpr float FogFarthest = 500.0f;
    // The smoothing of the read-outs: the old value's weight and the new sample's.
    static constexpr float KeptWeight = 0.95f;
    static constexpr float SampleWeight = 0.05f;
    static constexpr uint32_t OpaqueColor = 0xFF000000;
    static constexpr intptr_t NoWeather = -1;
    static constexpr const wchar_t* NoWeatherText = L"None";
    // The templates the citizen and tornado buttons make entities of.
    static constexpr const wchar_t* CitizenTemplatePath = L"Game/Citizen/Citizen.rsc";
    static constexpr const wchar_t* TornadoTemplatePath = L"Environment/Tornado.rsc:kind";

    // Every element null, the read-outs 0.
    DebugUI();
    ~DebugUI() override;

    // Finds the elements, gives them their ids, fills the combos, checks the boxes by the rule flags, sets the
    // slider ranges and loads the current month.
    void OnCreated() override;
    void OnClosed() override;
    // The day slider's month name and the three colour swatches.
    void OnUpdateLayout() override;
    // The render counters and the smoothed frame times.
    void OnUpdate(const System::Time& time) override;
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // The month sliders from month m's lighting, and back into it.
    void LoadMonth(int32_t month);
    void WriteMonth(int32_t month);
    // The actions of the buttons, open for tests.
    void AddKnownKinds(uint32_t category);
    void AddRawMaterials();
    void FillPastures();
    void SpawnCitizens();
    void InfectCitizen();
    void IgniteResidence();
    void StartTornado();
    void StartCropDisease();
    void SelectWeather(int32_t item);
    void SetDay(float day);

    // The colour of three slider values: 0xFF000000 | R << 16 | G << 8 | B of the truncated values.
    static uint32_t SliderColor(const UI::SliderElement* red, const UI::SliderElement* green,
                                const UI::SliderElement* blue);

    UI::ComboElement* diseaseCombo;
    UI::ComboElement* drawCombo;
    UI::NumberElement* drawCallsNumber;
    UI::NumberElement* trianglesNumber;
    UI::NumberElement* verticesNumber;
    UI::NumberElement* batchesNumber;
    UI::NumberElement* fpsNumber;
    UI::NumberElement* frameMsNumber;
    UI::NumberElement* totalMsNumber;
    UI::SliderElement* daySlider;
    UI::SliderElement* sunRed;
    UI::SliderElement* sunGreen;
    UI::SliderElement* sunBlue;
    UI::SliderElement* ambientRed;
    UI::SliderElement* ambientGreen;
    UI::SliderElement* ambientBlue;
    UI::SliderElement* fogRed;
    UI::SliderElement* fogGreen;
    UI::SliderElement* fogBlue;
    UI::SliderElement* fogNear;
    UI::SliderElement* fogFar;
    UI::SliderElement* fogMax;
    UI::SliderElement* sunHeading;
    UI::SliderElement* sunPitch;
    UI::ImageElement* sunColorImage;
    UI::ImageElement* ambientColorImage;
    UI::ImageElement* fogColorImage;
    UI::ComboElement* weatherCombo;
    UI::ButtonElement* saveButton;
    UI::ButtonElement* menuSceneButton;
    float fps;
    float frameTime;
    float totalTime;

private:
    // The check boxes in the order of RuleChecks.
    UI::CheckElement* ruleChecks[RuleCheckCount];
    // The month sliders in the order of their ids.
    UI::SliderElement** MonthSlider(int32_t index);
    // The running game's lighting entry of the month; null without a running environment or outside the year.
    static EnvironmentLighting* MonthLighting(int32_t month);
    // The template loaded through the resource cache; null when it is missing or of another class.
    static ComponentDescription* Template(const wchar_t* path);
};
