/*
 * Runs a debug panel that changes the running game by hand: it gives resources, switches rules,
 * spawns animals and citizens, starts disasters and edits the lighting of a month. OnCreated finds
 * the elements by name, gives them ids and fills them from the game; OnElementEvent turns those
 * ids back into table rows or actions, so tables and id ranges have to agree. LoadMonth copies a
 * month's lighting into the sliders, and a slider change makes WriteMonth copy them back. The game
 * is looked up at each use, and a missing game or element makes the affected step do nothing.
 */
#include "interface/debug/DebugUI.h"

#include "application/Calendar.h"
#include "application/GameLoop.h"
#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "citizen/Disease.h"
#include "economy/PastureComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/TownManager.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/InteractComponent.h"
#include "entity/RunningGame.h"
#include "interface/hud/PanelLookup.h"
#include "interface/tools/ToolDescriptions.h"
#include "interface/windows/PanelElements.h"
#include "world/animals/PopulationComponent.h"
#include "world/disasters/DiseaseComponent.h"
#include "world/disasters/FireComponent.h"
#include "world/environment/Environment.h"
#include "world/environment/EnvironmentDescription.h"
#include "world/environment/EnvironmentLighting.h"
#include "world/environment/Weather.h"
#include "world/environment/WeatherGeometry.h"

#include "engine/MainLoop.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "system/Filename.h"
#include "system/Random.h"
#include "ui/ButtonElement.h"
#include "ui/CheckElement.h"
#include "ui/ComboElement.h"
#include "ui/DialogInstance.h"
#include "ui/ImageElement.h"
#include "ui/NumberElement.h"
#include "ui/SliderElement.h"
#include "ui/Sprite.h"
#include "ui/String.h"
#include "ui/TextElement.h"
#include "video/Context.h"

#include <cstdint>

REFLECTED_TYPE_DEFINE(DebugUI, DialogController);

// A row's index is also its button's id, counted from FirstResourceId, so a press finds its row by
// subtraction. The numbers go to DistributeResources as they stand: buttonFood, at index 5, passes
// the class bits 0x20 and 1000 units.
const DebugUI::ResourceButton DebugUI::ResourceButtons[ResourceButtonCount] = {
    {L"buttonWood", 0x400, 50},      {L"buttonStone", 0x800, 50},    {L"buttonIron", 0x1000, 50},
    {L"buttonFuel", 0x40, 50},       {L"buttonTool", 0x200, 50},     {L"buttonFood", 0x20, 1000},
    {L"buttonHealth", 0x2000, 25},   {L"buttonClothes", 0x4000, 25}, {L"buttonTextile", 0x10000, 50},
    {L"buttonAlcohol", 0x20000, 100},
};

// The row index ties together the check's id (counted from FirstCheckId), its slot in ruleChecks
// and the flag it switches in the game's ruleFlags.
const DebugUI::RuleCheck DebugUI::RuleChecks[RuleCheckCount] = {
    {L"zeroCostCheck", GameLoop::RuleZeroCost},       {L"noHungerCheck", GameLoop::RuleNoHunger},
    {L"noColdCheck", GameLoop::RuleNoCold},           {L"noHealthCheck", GameLoop::RuleNoHealth},
    {L"noSickCheck", GameLoop::RuleNoSick},           {L"noCropDiseaseCheck", GameLoop::RuleNoCropDisease},
    {L"noFireCheck", GameLoop::RuleNoFire},           {L"noTornadoCheck", GameLoop::RuleNoTornado},
    {L"educatedCheck", GameLoop::RuleEducated},
};

// Entry i names the element whose pointer MonthSlider(i) returns, so both lists have to keep the
// same order. Entry 3, valueSunH, for example, belongs to sunHeading; moving it in one list alone
// would bind the wrong slider.
const wchar_t* const DebugUI::MonthSliderNames[MonthSliderCount] = {
    L"valueSunR", L"valueSunG", L"valueSunB", L"valueSunH", L"valueSunP", L"valueAmbR", L"valueAmbG",
    L"valueAmbB", L"valueFogR", L"valueFogG", L"valueFogB", L"valueFogN", L"valueFogF", L"valueFogM",
};

// The ids are given out as CropId plus the index, so this order has to follow the action ids used
// in OnElementEvent: diseaseButton, at index 6, gets CropId + 6, which must be DiseaseId.
const wchar_t* const DebugUI::ActionButtonNames[ActionButtonCount] = {
    L"buttonCrop",    L"buttonOrchard", L"buttonAnimals", L"buttonVisible", L"buttonLivestock",
    L"buttonCitizen", L"diseaseButton", L"fireButton",    L"tornadoButton", L"cropDiseaseButton",
};

namespace
{
    // The running game's parts the panel works on; null without a running game.
    TownManager* DebugTown()
    {
        const GameLoop* game = GameLoop::Get();
        return game != nullptr ? game->townManager : nullptr;
    }

    System::Random* DebugRandom()
    {
        const GameLoop* game = GameLoop::Get();
        return game != nullptr ? game->random : nullptr;
    }

    void DebugSetRange(UI::SliderElement* slider, float minimum, float maximum)
    {
        // A dialog without this slider is allowed; the range is then simply not set.
        if (slider == nullptr)
            return;
        slider->SetMinimumValue(minimum);
        slider->SetMaximumValue(maximum);
    }

    void DebugSetValue(UI::SliderElement* slider, float value)
    {
        if (slider != nullptr)
            slider->SetCurrentValue(value);
    }

    // A missing slider reads as 0, and that 0 is also what WriteMonth stores for it.
    float DebugValue(const UI::SliderElement* slider) { return slider != nullptr ? slider->GetCurrentValue() : 0.0f; }

    // Cuts the fraction and keeps the low eight bits, so 200.7 gives 200. Values wrap instead of
    // being clamped (256 would give 0), which is why the colour sliders need their range set. The
    // step through int32_t avoids converting a negative float straight to an unsigned type, which
    // is undefined.
    uint32_t DebugByte(const UI::SliderElement* slider)
    {
        return static_cast<uint32_t>(static_cast<int32_t>(DebugValue(slider))) & 0xFF;
    }

    void DebugShowColor(UI::ImageElement* image, uint32_t color)
    {
        if (image != nullptr)
            image->SetColor(color);
    }

    // Every entity kind the resource cache holds, in the cache's order.
    template <typename Use>
    void DebugForEachCachedKind(Use use)
    {
        // Null starts the walk and each kind found is handed back to reach the next one, so the
        // callback must not remove the kind from the cache. Without a cache the loop ends before
        // its first round.
        const Object::ExternalFactory* cache = Object::ExternalFactory::Get();
        for (const Object::External* it = cache != nullptr ? cache->FindNext(ComponentDescription::TypeId(), nullptr)
                                                           : nullptr;
             it != nullptr; it = cache->FindNext(ComponentDescription::TypeId(), it))
            use(const_cast<ComponentDescription*>(static_cast<const ComponentDescription*>(it)));
    }

    // A component entity spawned from the kind and added to the running game with the kind's update group.
    void DebugAddEntity(ComponentEntity* entity, const ComponentDescription& kind)
    {
        // Without an entity manager to take it, the entity is deleted here, so the caller has
        // nothing to clean up in either case and must not rely on the pointer afterwards.
        const GameLoop* game = GameLoop::Get();
        if (game != nullptr && game->entityManager != nullptr)
            game->entityManager->AddEntity(entity, kind.updateGroup);
        else
            delete entity;
    }
}

// The element pointers start null, which the rest of the code takes to mean that the dialog lacks
// the element; the empty braces do the same for the whole ruleChecks array.
DebugUI::DebugUI()
    : diseaseCombo(nullptr), drawCombo(nullptr), drawCallsNumber(nullptr), trianglesNumber(nullptr),
      verticesNumber(nullptr), batchesNumber(nullptr), fpsNumber(nullptr), frameMsNumber(nullptr),
      totalMsNumber(nullptr), daySlider(nullptr), sunRed(nullptr), sunGreen(nullptr), sunBlue(nullptr),
      ambientRed(nullptr), ambientGreen(nullptr), ambientBlue(nullptr), fogRed(nullptr), fogGreen(nullptr),
      fogBlue(nullptr), fogNear(nullptr), fogFar(nullptr), fogMax(nullptr), sunHeading(nullptr), sunPitch(nullptr),
      sunColorImage(nullptr), ambientColorImage(nullptr), fogColorImage(nullptr), weatherCombo(nullptr),
      saveButton(nullptr), menuSceneButton(nullptr), fps(0.0f), frameTime(0.0f), totalTime(0.0f), ruleChecks{}
{
}

DebugUI::~DebugUI() {}

// Returns the address of the member pointer, not the slider, so that OnCreated can fill all these
// members in one loop. The caller has to keep the index from 0 to MonthSliderCount - 1.
UI::SliderElement** DebugUI::MonthSlider(int32_t index)
{
    UI::SliderElement** sliders[MonthSliderCount] = {
        &sunRed,     &sunGreen,   &sunBlue,   &sunHeading, &sunPitch, &ambientRed, &ambientGreen,
        &ambientBlue, &fogRed,    &fogGreen,  &fogBlue,    &fogNear,  &fogFar,     &fogMax,
    };
    // The array is local, but its entries are addresses of members, so the result stays valid as
    // long as the panel lives.
    return sliders[index];
}

// Binds the panel to its dialog: finds the elements, gives them ids, fills the lists and sets the
// slider ranges, and only then loads the values of a month. Without a running game the elements
// are still found, but the lists have no game data and the lighting sliders are not loaded.
void DebugUI::OnCreated()
{
    // The panel's own container is preferred, so that the search by name stays inside it; the
    // dialog's root serves only when there is none.
    UI::Element* root = _container != nullptr ? _container : (_dialog != nullptr ? _dialog->GetRoot() : nullptr);
    const GameLoop* game = GameLoop::Get();

    for (int32_t i = 0; i < ResourceButtonCount; ++i)
        PanelElements::SetId(PanelElements::Find<UI::ButtonElement>(root, ResourceButtons[i].name),
                             FirstResourceId + i);
    for (int32_t i = 0; i < ActionButtonCount; ++i)
        PanelElements::SetId(PanelElements::Find<UI::ButtonElement>(root, ActionButtonNames[i]), CropId + i);

    // The diseases of the game's list, by name; the item's index is the list's.
    diseaseCombo = PanelElements::Find<UI::ComboElement>(root, L"diseaseCombo");
    if (diseaseCombo != nullptr)
    {
        // Items already in the box would shift the new ones away from the list's indexes, which
        // InfectCitizen relies on.
        diseaseCombo->RemoveAllItems();
        const Object::ExternalList* diseases = game != nullptr ? game->diseases.Get() : nullptr;
        for (int32_t i = 0; diseases != nullptr && i < diseases->GetResourceCount(); ++i)
        {
            const Object::ExternalPtr<Disease> disease = diseases->GetResource<Disease>(i);
            // A disease that is not available still gets an item with an empty name. If disease 2
            // were left out, item 2 would show the name of disease 3 while InfectCitizen would
            // fetch disease 2.
            diseaseCombo->AddItem(UI::Sprite(), disease.IsValid() ? disease->GetName() : System::String(), nullptr);
        }
        diseaseCombo->SetCurrentItem(0);
    }

    for (int32_t i = 0; i < RuleCheckCount; ++i)
    {
        UI::CheckElement* check = PanelElements::Find<UI::CheckElement>(root, RuleChecks[i].name);
        // Kept so that OnElementEvent can read the box's state by index without searching the
        // dialog again.
        ruleChecks[i] = check;
        PanelElements::SetId(check, FirstCheckId + i);
        // The box starts from the rule as it stands in the game, so the panel shows rules that
        // were switched on before it was opened.
        if (check != nullptr)
            check->EnableCheck(game != nullptr && (game->ruleFlags & RuleChecks[i].flag) != 0);
    }

    drawCombo = PanelElements::Find<UI::ComboElement>(root, L"drawCombo");
    PanelElements::SetId(drawCombo, DrawId);
    if (drawCombo != nullptr)
    {
        drawCombo->RemoveAllItems();
        const TownManager* town = DebugTown();
        for (int32_t i = 0; town != nullptr && i < town->GetPopulationCount(); ++i)
        {
            PopulationComponent* population = town->GetPopulation(i);
            const PopulationDescription* kind = population != nullptr ? population->GetPopulationDescription()
                                                                       : nullptr;
            // The list is a snapshot taken when the panel is created, with the population itself
            // as the item's data; an empty slot still gets an item, with no name and null data.
            drawCombo->AddItem(UI::Sprite(), kind != nullptr ? kind->name : System::String(), population);
        }
        drawCombo->SetCurrentItem(0);
    }

    daySlider = PanelElements::Find<UI::SliderElement>(root, L"sliderDay");
    PanelElements::SetId(daySlider, DayId);
    for (int32_t i = 0; i < MonthSliderCount; ++i)
    {
        // The reference stands for the member itself, so the assignment below fills sunRed and its
        // companions, not a local copy.
        UI::SliderElement*& slider = *MonthSlider(i);
        slider = PanelElements::Find<UI::SliderElement>(root, MonthSliderNames[i]);
        PanelElements::SetId(slider, FirstMonthSliderId + i);
    }
    // Days count from 0, so the top of the range is the last day of the year; DaysPerYear itself
    // would already lie in the next one.
    DebugSetRange(daySlider, 0.0f, DaysPerYear - 1.0f);
    // fogMax is no colour but shares the range, because LoadMonth and WriteMonth scale the fog's
    // alpha by ColorMaximum.
    for (UI::SliderElement* colour : {sunRed, sunGreen, sunBlue, ambientRed, ambientGreen, ambientBlue, fogRed,
                                      fogGreen, fogBlue, fogMax})
        DebugSetRange(colour, 0.0f, ColorMaximum);
    DebugSetRange(sunHeading, -HeadingLimit, HeadingLimit);
    DebugSetRange(sunPitch, 0.0f, PitchMaximum);
    DebugSetRange(fogNear, FogNearest, FogFarthest);
    DebugSetRange(fogFar, FogNearest, FogFarthest);

    sunColorImage = PanelElements::Find<UI::ImageElement>(root, L"imageColorSun");
    ambientColorImage = PanelElements::Find<UI::ImageElement>(root, L"imageColorAmb");
    fogColorImage = PanelElements::Find<UI::ImageElement>(root, L"imageColorFog");

    // "None", then the environment's weathers by file name; the one shown last with some intensity is current.
    weatherCombo = PanelElements::Find<UI::ComboElement>(root, L"comboWeather");
    PanelElements::SetId(weatherCombo, WeatherId);
    if (weatherCombo != nullptr)
    {
        weatherCombo->RemoveAllItems();
        // The data of this item has to be a value that is no weather index: SelectWeather compares
        // it with each index, and with no match it switches all the weathers off.
        weatherCombo->AddItem(UI::Sprite(), System::String(NoWeatherText), reinterpret_cast<void*>(NoWeather));
        const Environment* environment = game != nullptr ? game->environment : nullptr;
        const EnvironmentDescription* description = environment != nullptr ? environment->GetDescription() : nullptr;
        // Item 0 is the "None" entry and stays current when no weather shows any intensity.
        int32_t current = 0;
        for (int32_t k = 0; description != nullptr && k < description->weathers.GetCount(); ++k)
        {
            const Weather* weather = description->weathers[k].weather.Get();
            const System::String name =
                weather != nullptr ? System::String(weather->GetPath().GetPathFilename()) : System::String();
            // The weather's own index is stored because the item positions run one ahead of it:
            // weather 0 is item 1.
            weatherCombo->AddItem(UI::Sprite(), name, reinterpret_cast<void*>(static_cast<intptr_t>(k)));
            // The slots belong to the environment and the weathers to its description, so the
            // index is checked against the slot count before the geometry is fetched.
            const WeatherGeometry* shown = k < environment->GetSlotCount() ? environment->GetGeometry(k) : nullptr;
            if (shown != nullptr && shown->GetIntensity() > 0.0f)
                current = 1 + k;
        }
        weatherCombo->SetCurrentItem(current);
    }

    saveButton = PanelElements::Find<UI::ButtonElement>(root, L"buttonSave");
    menuSceneButton = PanelElements::Find<UI::ButtonElement>(root, L"buttonMenuScene");
    PanelElements::SetId(saveButton, SaveId);
    PanelElements::SetId(menuSceneButton, MenuSceneId);

    const Calendar* calendar = game != nullptr ? game->calendar : nullptr;
    // Without a calendar the panel falls back to month 0.
    const int32_t month = calendar != nullptr ? Environment::MonthOf(calendar->GetTimeOfYear().AsSeconds()) : 0;
    // The slider is put on the month's first day, not on today; dividing by DaysPerMonth, as
    // OnUpdateLayout does, gives the same month back.
    DebugSetValue(daySlider, static_cast<float>(month * DaysPerMonth));
    // Has to come after the search for the sliders and the setting of their ranges, since it
    // writes into them.
    LoadMonth(month);

    drawCallsNumber = PanelElements::Find<UI::NumberElement>(root, L"numberDrawCalls");
    trianglesNumber = PanelElements::Find<UI::NumberElement>(root, L"numberTriangles");
    verticesNumber = PanelElements::Find<UI::NumberElement>(root, L"numberVertices");
    batchesNumber = PanelElements::Find<UI::NumberElement>(root, L"numberBatches");
    fpsNumber = PanelElements::Find<UI::NumberElement>(root, L"numberFPS");
    frameMsNumber = PanelElements::Find<UI::NumberElement>(root, L"numberFrameMS");
    totalMsNumber = PanelElements::Find<UI::NumberElement>(root, L"numberTotalMS");
    // The averages start at 0, so the displayed numbers climb to their real level over the first
    // frames.
    fps = 0.0f;
    frameTime = 0.0f;
    totalTime = 0.0f;
}

void DebugUI::OnClosed() {}

// The one way to a month's stored lighting, for LoadMonth as well as WriteMonth. It returns null
// without a game, environment or description and for a month outside 0 to MonthCount - 1, and both
// callers then leave everything unchanged.
EnvironmentLighting* DebugUI::MonthLighting(int32_t month)
{
    const GameLoop* game = GameLoop::Get();
    const Environment* environment = game != nullptr ? game->environment : nullptr;
    if (environment == nullptr || environment->GetDescription() == nullptr || month < 0 ||
        month >= EnvironmentDescription::MonthCount)
        return nullptr;
    // The edits go into the loaded description itself: every game of the program that uses it sees them.
    return &const_cast<EnvironmentDescription*>(environment->GetDescription())->months[month];
}

// The counterpart of WriteMonth: it fills the sliders from the stored month. When the month has no
// lighting to offer, the sliders keep what they show.
void DebugUI::LoadMonth(int32_t month)
{
    const EnvironmentLighting* lighting = MonthLighting(month);
    if (lighting == nullptr)
        return;
    // Ambient, sun, fog: the rows of groups below have to keep this order, because colour g goes
    // into the sliders of row g.
    const System::Color colours[3] = {lighting->ambientColor, lighting->sunColor, lighting->fogColor};
    UI::SliderElement* groups[3][3] = {{ambientRed, ambientGreen, ambientBlue},
                                       {sunRed, sunGreen, sunBlue},
                                       {fogRed, fogGreen, fogBlue}};
    for (int32_t g = 0; g < 3; ++g)
    {
        DebugSetValue(groups[g][0], static_cast<float>(colours[g].Red()));
        DebugSetValue(groups[g][1], static_cast<float>(colours[g].Green()));
        DebugSetValue(groups[g][2], static_cast<float>(colours[g].Blue()));
    }
    DebugSetValue(fogNear, lighting->fogStart);
    DebugSetValue(fogFar, lighting->fogEnd);
    DebugSetValue(sunHeading, lighting->sunYaw);
    DebugSetValue(sunPitch, lighting->sunPitch);
    // The alpha is stored as a share and shown on the colour scale: 0.5 appears as half of
    // ColorMaximum. WriteMonth divides by the same constant, so the two must change together.
    DebugSetValue(fogMax, lighting->fogAlpha * ColorMaximum);
}

// Moving a single slider rewrites the whole month from all of them. The sliders therefore have to
// hold the values of this same month beforehand, or another month's lighting would be copied into
// it.
void DebugUI::WriteMonth(int32_t month)
{
    EnvironmentLighting* lighting = MonthLighting(month);
    if (lighting == nullptr)
        return;
    // SliderColor sets the bits of OpaqueColor, so the alpha a colour had before is not kept; the
    // strength of the fog travels separately in fogAlpha.
    lighting->ambientColor = System::Color(SliderColor(ambientRed, ambientGreen, ambientBlue));
    lighting->sunColor = System::Color(SliderColor(sunRed, sunGreen, sunBlue));
    lighting->fogColor = System::Color(SliderColor(fogRed, fogGreen, fogBlue));
    lighting->fogStart = DebugValue(fogNear);
    lighting->fogEnd = DebugValue(fogFar);
    lighting->fogAlpha = DebugValue(fogMax) / ColorMaximum;
    lighting->sunYaw = DebugValue(sunHeading);
    lighting->sunPitch = DebugValue(sunPitch);
}

// Packs red above green above blue under the bits of OpaqueColor: 255, 128 and 0 give 0xFF8000 in
// the lower 24 bits. DebugByte limits each part to eight bits, so none can spill into its
// neighbour.
uint32_t DebugUI::SliderColor(const UI::SliderElement* red, const UI::SliderElement* green,
                              const UI::SliderElement* blue)
{
    return OpaqueColor | DebugByte(red) << 16 | DebugByte(green) << 8 | DebugByte(blue);
}

// Refreshes what is derived from the sliders, the month's name and the three colour samples. The
// samples come from the slider values and not from the stored lighting, so they also work without
// a game.
void DebugUI::OnUpdateLayout()
{
    // The name is written into the first child of the day slider; with no slider or no child it is
    // left out.
    UI::TextElement* monthName =
        daySlider != nullptr && daySlider->ChildCount() > 0
            ? PanelAs<UI::TextElement>(static_cast<Object::Base*>(daySlider->Child(0)))
            : nullptr;
    if (monthName != nullptr)
    {
        // Cuts the value to a whole day and divides as integers, so days 0 to DaysPerMonth - 1
        // give entry 0 and the next day gives entry 1.
        const int32_t entry = static_cast<int32_t>(daySlider->GetCurrentValue()) / DaysPerMonth;
        // Only the entry changes; the string table is the one the text already uses, so its
        // entries have to be in month order.
        monthName->SetText(UI::String(monthName->GetText().GetStringTable(), entry));
    }
    DebugShowColor(sunColorImage, SliderColor(sunRed, sunGreen, sunBlue));
    DebugShowColor(ambientColorImage, SliderColor(ambientRed, ambientGreen, ambientBlue));
    DebugShowColor(fogColorImage, SliderColor(fogRed, fogGreen, fogBlue));
}

// The counters are shown as the video context reports them, while the rate and the two times are
// running averages, updated even when their number elements are missing.
void DebugUI::OnUpdate(const System::Time&)
{
    const Engine::MainLoop* loop = Engine::MainLoop::Get();
    if (loop == nullptr)
        return;
    const Video::Context& context = loop->GetContext();
    if (batchesNumber != nullptr)
        batchesNumber->SetValue(context.GetDrawsSubmitted());
    if (drawCallsNumber != nullptr)
        drawCallsNumber->SetValue(context.GetObjectsSubmitted());
    if (trianglesNumber != nullptr)
        trianglesNumber->SetValue(context.GetTrianglesSubmitted());
    if (verticesNumber != nullptr)
        verticesNumber->SetValue(context.GetVerticesSubmitted());
    // Each average below keeps KeptWeight of its old value and adds SampleWeight of the new one,
    // so the weights have to add up to 1 to settle at the true level. With weights of 0.9 and 0.1,
    // a steady rate of 50 would show 5 after one frame and 9.5 after two.
    const float busy = loop->GetFrameUpdateTime().AsSeconds();
    const float frame = loop->GetFrameTime().AsSeconds();
    // A frame of no length (the first one) has no rate.
    if (frame > 0.0f)
        fps = KeptWeight * fps + SampleWeight / frame;
    // The frame number shows the update time alone and the total number the full length of the
    // frame; the rate is also taken from the full length.
    frameTime = KeptWeight * frameTime + SampleWeight * busy;
    totalTime = KeptWeight * totalTime + SampleWeight * frame;
    // The cast cuts the fraction, so 59.9 shows as 59.
    if (fpsNumber != nullptr)
        fpsNumber->SetValue(static_cast<int32_t>(fps));
    // The averages are kept in seconds and shown in milliseconds: 0.016 becomes 16.
    if (frameMsNumber != nullptr)
        frameMsNumber->SetValue(frameTime * 1000.0f);
    if (totalMsNumber != nullptr)
        totalMsNumber->SetValue(totalTime * 1000.0f);
}

// Sorts events by code first and by id second. The resource buttons and the rule checks are
// recognised by id range before the switch is reached, so neither range may overlap the other or
// the action ids, or a press would end in the wrong branch. Unknown ids and codes are ignored.
void DebugUI::OnElementEvent(UI::Element*, int32_t code, int32_t id, int32_t a, int32_t, int32_t, void*)
{
    GameLoop* game = GameLoop::Get();
    if (code == UI::ElementEvent::ButtonActivated)
    {
        if (id >= FirstResourceId && id < FirstResourceId + ResourceButtonCount)
        {
            if (TownManager* town = DebugTown())
            {
                const ResourceButton& button = ResourceButtons[id - FirstResourceId];
                town->DistributeResources(button.classBits, button.units);
            }
            return;
        }
        if (id >= FirstCheckId && id < FirstCheckId + RuleCheckCount)
        {
            const UI::CheckElement* check = ruleChecks[id - FirstCheckId];
            if (game == nullptr || check == nullptr)
                return;
            const uint32_t flag = RuleChecks[id - FirstCheckId].flag;
            // The flag is taken from the box's state instead of being flipped, so the two cannot
            // drift apart. Other rules keep their bits: with flags 0x5, clearing 0x4 leaves 0x1.
            game->ruleFlags = check->IsChecked() ? game->ruleFlags | flag : game->ruleFlags & ~flag;
            return;
        }
        switch (id)
        {
        case CropId:
            AddKnownKinds(CropCategory);
            break;
        case OrchardId:
            AddKnownKinds(OrchardCategory);
            break;
        case AnimalsId:
            AddKnownKinds(AnimalCategory);
            break;
        case VisibleId:
            AddRawMaterials();
            break;
        case LivestockId:
            FillPastures();
            break;
        case CitizenId:
            SpawnCitizens();
            break;
        case DiseaseId:
            InfectCitizen();
            break;
        case FireId:
            IgniteResidence();
            break;
        case TornadoId:
            StartTornado();
            break;
        case CropDiseaseId:
            StartCropDisease();
            break;
        default:
            break;
        }
        return;
    }
    // For this event, a carries the index of the item now selected.
    if (code == UI::ElementEvent::SelectionChanged && id == WeatherId)
    {
        SelectWeather(a);
        return;
    }
    if (code != UI::ElementEvent::SliderChanged)
        return;
    // The day slider is handled first because it moves the calendar, while the other sliders edit
    // the lighting.
    if (id == DayId)
    {
        SetDay(DebugValue(daySlider));
        return;
    }
    // The month edited is the calendar's present one, not one worked out from the day slider,
    // which is why the calendar has to exist here.
    if (id >= FirstMonthSliderId && id < FirstMonthSliderId + MonthSliderCount && game != nullptr &&
        game->calendar != nullptr)
        WriteMonth(game->calendar->GetMonth());
}

// Unlike the walk over the cached kinds, this can bring in a resource that is not loaded yet. The
// result can be null, and both callers check it before they create an entity.
ComponentDescription* DebugUI::Template(const wchar_t* path)
{
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    const Object::External* found = cache != nullptr ? cache->FindOrLoad(System::Filename(path)) : nullptr;
    return const_cast<ComponentDescription*>(PanelAs<ComponentDescription>(static_cast<const Object::Base*>(found)));
}

// Makes known to the town the kinds of one category, but only those the cache holds at the moment
// of the press; nothing is loaded for it.
void DebugUI::AddKnownKinds(uint32_t category)
{
    TownManager* town = DebugTown();
    // Capturing by reference is fine because the walk ends before this method returns.
    DebugForEachCachedKind([&](ComponentDescription* kind) {
        const SelectDescription* select = kind->GetDescription<SelectDescription>();
        // The category is compared as a whole and not as a bit mask, so a kind with further bits
        // set does not match. Kinds without a SelectDescription are passed over.
        if (town != nullptr && select != nullptr && select->category == category)
            town->AddKnownTemplate(kind);
    });
}

// Works like AddKnownKinds, but having a RawMaterialDescription is the whole condition; the
// category plays no part.
void DebugUI::AddRawMaterials()
{
    TownManager* town = DebugTown();
    DebugForEachCachedKind([&](ComponentDescription* kind) {
        if (town != nullptr && kind->GetDescription<RawMaterialDescription>() != nullptr)
            town->AddRawMaterialTemplate(kind);
    });
}

void DebugUI::FillPastures()
{
    const TownManager* town = DebugTown();
    for (int32_t i = 0; town != nullptr && i < town->GetPastureCount(); ++i)
    {
        PastureComponent* pasture = PanelAs<PastureComponent>(static_cast<Object::Base*>(town->GetPasture(i)));
        // The animal to add follows from the pasture's kind, so a pasture without one is left as
        // it is.
        if (pasture == nullptr || !pasture->kind.IsValid())
            continue;
        // Two limits apply, the number per press and the free room: a pasture holding 8 of 10
        // animals gets at most 2. The count is read again each round because every addition
        // changes it.
        for (int32_t n = 0; n < AnimalsPerPasture && pasture->GetAnimalCount() < pasture->GetAnimalCapacity(); ++n)
        {
            // A refused animal ends the attempts for this pasture only; the outer loop goes on
            // with the next.
            if (pasture->AddNewAnimal(nullptr) == nullptr)
                break;
        }
    }
}

// Creates up to CitizensPerPress adults at the use points of the town's storage locations, one per
// point and pass, and goes round again while more are wanted. With 3 points and 10 citizens the
// passes would create 3, 3, 3 and 1.
void DebugUI::SpawnCitizens()
{
    const GameLoop* game = GameLoop::Get();
    const TownManager* town = DebugTown();
    System::Random* random = DebugRandom();
    ComponentDescription* kind = Template(CitizenTemplatePath);
    if (game == nullptr || town == nullptr || random == nullptr || kind == nullptr ||
        town->GetStorageLocationCount() == 0)
        return;
    // Supplies the age limits when the template has no citizen description. It is a local object
    // because the reference below may refer to it until the end of the method.
    const CitizenDescription defaults;
    const CitizenDescription* found = kind->GetDescription<CitizenDescription>();
    // The two limits from here bound the ages: with 20 and 40, a random value of 0.25 would give
    // an age of 25.
    const CitizenDescription& values = found != nullptr ? *found : defaults;
    const ProfessionList* professions = RunningGame::GetProfessions();
    // A missing profession list does not stop the spawning; Setup is then given null as the
    // profession.
    Profession* laborer = professions != nullptr ? professions->laborer.Get() : nullptr;
    int32_t spawned = 0;
    // Keeps the outer loop from running forever: when no storage location has a use point, a pass
    // creates nothing and the loop ends. It starts true so that the first pass can run.
    bool spawnedInPass = true;
    while (spawned < CitizensPerPress && spawnedInPass)
    {
        spawnedInPass = false;
        for (int32_t s = 0; s < town->GetStorageLocationCount() && spawned < CitizensPerPress; ++s)
        {
            const ComponentEntity* place = town->GetStorageLocation(s);
            const InteractComponent* points = place != nullptr ? place->GetComponent<InteractComponent>() : nullptr;
            const int32_t count = points != nullptr ? points->GetUsePointCount() : 0;
            for (int32_t p = 0; p < count && spawned < CitizensPerPress; ++p)
            {
                // Needed only as the place GetUsePoint writes to; the heading is not passed on to
                // the citizen.
                float heading = 0.0f;
                const Math::Vector3 position = points->GetUsePoint(p, heading);
                const int32_t gender = static_cast<int32_t>(random->Rand(2u));
                ComponentEntity* entity = new ComponentEntity(kind);
                CitizenComponent* citizen = entity->GetComponent<CitizenComponent>();
                // All these entities come from the same template, so if one lacks the component
                // the next would too, and the method gives up. The entity has not been handed to
                // the game yet and has to be deleted here.
                if (citizen == nullptr)
                {
                    delete entity;
                    return;
                }
                // New adults of the ages the template's settlers come with.
                const float age =
                    random->RandFloat() * (values.FertileAgeMax - values.FertileAgeMin) + values.FertileAgeMin;
                // Setup comes before the entity joins the game, so the game never receives a
                // citizen without position, age and profession settings.
                citizen->Setup(position, gender, false, age, true, nullptr, laborer);
                DebugAddEntity(entity, *kind);
                ++spawned;
                spawnedInPass = true;
            }
        }
    }
}

// Gives the disease selected in the box to one citizen picked at random. An empty town is turned
// away first, since the pick needs a count above 0.
void DebugUI::InfectCitizen()
{
    const GameLoop* game = GameLoop::Get();
    const TownManager* town = DebugTown();
    System::Random* random = DebugRandom();
    const Object::ExternalList* diseases = game != nullptr ? game->diseases.Get() : nullptr;
    if (town == nullptr || random == nullptr || diseases == nullptr || diseaseCombo == nullptr ||
        town->GetCitizenCount() == 0)
        return;
    // The selection may be negative or beyond the list, for example when there are no diseases, so
    // it is checked before it is used as an index.
    const int32_t item = diseaseCombo->GetCurrentItem();
    if (item < 0 || item >= diseases->GetResourceCount())
        return;
    Disease* disease = diseases->GetResource<Disease>(item).Get();
    if (disease == nullptr)
        return;
    CitizenComponent* citizen = town->GetCitizen(static_cast<int32_t>(random->Rand(
        static_cast<uint32_t>(town->GetCitizenCount()))));
    if (citizen != nullptr)
        citizen->Infect(disease);
}

// Sets fire to one residence picked at random. If the pick is null or has no fire component, the
// press has no effect; no second residence is tried.
void DebugUI::IgniteResidence()
{
    const TownManager* town = DebugTown();
    System::Random* random = DebugRandom();
    if (town == nullptr || random == nullptr || town->GetResidenceCount() == 0)
        return;
    const ComponentEntity* home =
        town->GetResidence(static_cast<int32_t>(random->Rand(static_cast<uint32_t>(town->GetResidenceCount()))));
    FireComponent* fire = home != nullptr ? home->GetComponent<FireComponent>() : nullptr;
    if (fire != nullptr)
        fire->Ignite();
}

void DebugUI::StartTornado()
{
    ComponentDescription* kind = Template(TornadoTemplatePath);
    const GameLoop* game = GameLoop::Get();
    // Testing for the entity manager here avoids creating an entity that DebugAddEntity could only
    // delete again.
    if (kind == nullptr || game == nullptr || game->entityManager == nullptr)
        return;
    // The entity is added just as its template creates it; no position or target is set here.
    DebugAddEntity(new ComponentEntity(kind), *kind);
}

// Picks one of the disease components the town already lists and starts its outbreak. None is
// created, so the button does nothing in a town without any.
void DebugUI::StartCropDisease()
{
    const TownManager* town = DebugTown();
    System::Random* random = DebugRandom();
    if (town == nullptr || random == nullptr || town->GetDiseaseCount() == 0)
        return;
    DiseaseComponent* outbreak =
        town->GetDisease(static_cast<int32_t>(random->Rand(static_cast<uint32_t>(town->GetDiseaseCount()))));
    if (outbreak != nullptr)
        outbreak->StartOutbreak();
}

// Makes the chosen weather the only active one; picking "None" ends them all.
void DebugUI::SelectWeather(int32_t item)
{
    const GameLoop* game = GameLoop::Get();
    Environment* environment = game != nullptr ? game->environment : nullptr;
    const EnvironmentDescription* description = environment != nullptr ? environment->GetDescription() : nullptr;
    if (description == nullptr || weatherCombo == nullptr || item < 0 || item >= weatherCombo->GetItemCount())
        return;
    // The item's data is compared, not its position: item 3 carries weather 2 because "None" takes
    // the first place.
    const intptr_t chosen = reinterpret_cast<intptr_t>(weatherCombo->GetItemData(item));
    // Every weather is set and not just the chosen one, because the one active before has to be
    // switched off as well.
    for (int32_t k = 0; k < description->weathers.GetCount(); ++k)
        environment->SetWeatherActive(k, k == chosen);
}

// Moves the game to a day of the year in a fixed order: calendar, environment, sliders. Without a
// calendar nothing changes.
void DebugUI::SetDay(float day)
{
    const GameLoop* game = GameLoop::Get();
    if (game == nullptr || game->calendar == nullptr)
        return;
    // A fraction of a day counts as time within it, so 2.5 is the middle of the third day.
    game->calendar->SetTimeOfYear(System::Time(day * SecondsPerDay));
    // An update with no elapsed time lets the environment take up the new date at once instead of
    // waiting for its next regular one.
    if (game->environment != nullptr)
        game->environment->Update(System::Time());
    // Without this reload the sliders would still hold the former month, and the next slider moved
    // would make WriteMonth copy those values into the new one.
    LoadMonth(static_cast<int32_t>(day / static_cast<float>(DaysPerMonth)));
}
