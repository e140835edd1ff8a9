// A building's window in a running game of the built data on the real plug-in, input through the scripted input
// source: a new town of the shipped start condition with a crop field laid out beside its storage yard. The field's
// window shows its panels on the normal page, drawn; its combo lists the crop the town knows from its start, and the
// first choice starts the field's work; its "+" makes a laborer of the town a farmer, who
// joins the field, and its next-worker button opens the windows of its farmers in turn. The yard's window shows its
// fill on its bar, drawn; a wood limit typed into it shows in the window of the yard's kind at once.
#include "ClickedGame.h"

#include "../X64Only.h"

#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "economy/CropFieldComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/RunningGame.h"
#include "entity/StateMachineComponent.h"
#include "interface/hud/EntityUI.h"
#include "interface/tools/EditTool.h"
#include "interface/tools/ToolController.h"
#include "interface/windows/BarPanels.h"
#include "interface/windows/ResourceLimitUI.h"
#include "interface/windows/SelectResourceUI.h"
#include "interface/windows/WorkPlaceUI.h"
#include "world/tilemap/TileMap.h"

#include "input/InputCodes.h"
#include "object/ExternalList.h"
#include "ui/ClipRegionElement.h"
#include "ui/ComboElement.h"
#include "ui/DialogInstance.h"
#include "ui/ProgressElement.h"
#include "ui/RibbonElement.h"
#include "ui/SpinnerElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
    constexpr const wchar_t* WindowRunFieldPath = L"Game/Building/CropField.rsc";
    constexpr const wchar_t* WindowRunCropPath = L"Game/Nature/Crop.rsc";
    constexpr const wchar_t* WindowRunYardPath = L"Game/Building/StorageYard.rsc";
    // The field laid out, and how far from the yard its corner is looked for at most.
    constexpr int32_t WindowRunFieldSize = 4;
    constexpr int32_t WindowRunMostRings = 24;
    // Frames the cleared field takes at most to lie fallow, and the windows to open and settle.
    constexpr int32_t WindowRunClearingFrames = 600;
    constexpr int32_t WindowRunSettleFrames = 4;
    // The wood limit typed, its digits, and the keys that empty the edit first.
    constexpr int32_t WindowRunTypedLimit = 250;
    constexpr int32_t WindowRunTypedDigits[] = {Input::KeyDigit2, Input::KeyDigit5, Input::KeyDigit0};
    constexpr int32_t WindowRunEditLength = 6;
    // The storage bar's colour (Dialog/BuildingPanels.rsc's bar over the sheet's white), and how near a pixel comes.
    constexpr uint32_t WindowRunBarColour = 0xFF6A9A4A;
    constexpr int WindowRunBarTolerance = 24;
    // Pixels of a drawn text.
    constexpr int32_t WindowRunLitTexts = 20;

    class BuildingWindowClickDrawTest : public ClickedGame::Test
    {
    protected:
        // The first free square of flat ground of the size, with a free tile all round, ring by ring around the
        // tile; false when none lies within the rings.
        static bool OpenGround(const TileMap& map, int32_t fromX, int32_t fromY, int32_t size, int32_t& x, int32_t& y)
        {
            for (int32_t ring = 1; ring < WindowRunMostRings; ++ring)
            {
                for (int32_t sy = fromY - ring; sy <= fromY + ring; ++sy)
                {
                    for (int32_t sx = fromX - ring; sx <= fromX + ring; ++sx)
                    {
                        const bool onRing = sy == fromY - ring || sy == fromY + ring || sx == fromX - ring ||
                                            sx == fromX + ring;
                        if (onRing && WindowRunFlat(map, sx - 1, sy - 1, size + 2))
                        {
                            x = sx;
                            y = sy;
                            return true;
                        }
                    }
                }
            }
            return false;
        }

        static bool WindowRunFlat(const TileMap& map, int32_t x, int32_t y, int32_t size)
        {
            if (!map.IsInside(x, y) || !map.IsInside(x + size - 1, y + size - 1) ||
                !map.IsRectUnoccupied(x, y, size, size))
                return false;
            for (int32_t ty = y; ty < y + size; ++ty)
            {
                for (int32_t tx = x; tx < x + size; ++tx)
                {
                    if (map.GetTileType(tx + map.GetSize() * ty) != TileMap::FlatGround)
                        return false;
                }
            }
            return true;
        }

        // The adults of the profession in town.
        static int32_t AdultsOf(const TownManager& town, const Profession* profession)
        {
            int32_t count = 0;
            for (int32_t i = 0; i < town.GetCitizenCount(); ++i)
            {
                const CitizenComponent* citizen = town.GetCitizen(i);
                count += citizen != nullptr && citizen->IsAdult() && citizen->Profession.Get() == profession ? 1 : 0;
            }
            return count;
        }

        // The element of the name in the window, of the class; null when none is.
        template <typename T>
        static T* Named(UI::DialogInstance& window, const wchar_t* name)
        {
            UI::Element* element = window.FindElement(System::String(name)).Get();
            return element != nullptr && element->IsDerivedFrom(T::TypeId()) ? static_cast<T*>(element) : nullptr;
        }

        // The pixels of the element drawn as light text.
        static int32_t LitPixels(const InterfaceDraw::Pixels& pixels, const UI::Element& element,
                                 const UI::UserInterface& ui)
        {
            return pixels.CountIn(PixelsOf(element, ui), [](uint32_t colour) {
                return ((colour >> 16) & 0xFF) > 160 && ((colour >> 8) & 0xFF) > 160 && (colour & 0xFF) > 160;
            });
        }

        // A click on the edit of the spinner, its text emptied, the digits typed and Enter.
        void TypeInto(MenuRun::MenuRunLoop& run, const UI::SpinnerElement& spinner, const UI::UserInterface& ui)
        {
            // The spinner's first child is its edit.
            ASSERT_GT(spinner.ChildCount(), 0);
            ClickOn(run, *spinner.Child(0), ui);
            ASSERT_TRUE(spinner.IsActive()) << "the click began editing";
            PressScanCode(run, ScanCodeOf(Input::KeyEnd));
            for (int32_t i = 0; i < WindowRunEditLength; ++i)
                PressScanCode(run, ScanCodeOf(Input::KeyBackspace));
            for (const int32_t digit : WindowRunTypedDigits)
                PressScanCode(run, ScanCodeOf(digit));
            PressScanCode(run, ScanCodeOf(Input::KeyEnter));
        }
    };
}

TEST_F(BuildingWindowClickDrawTest, AFieldTakesItsCropAndFarmersAndTheYardShowsItsFillAndItsLimitsEverywhere)
{
    X64_ONLY(X64Only::ClickedRun);
    ASSERT_TRUE(ShowWithFocus());

    ClickedGame::Session session;
    const Object::ExternalPtr<ComponentDescription> fieldKind = session.Load<ComponentDescription>(WindowRunFieldPath);
    const Object::ExternalPtr<ComponentDescription> crop = session.Load<ComponentDescription>(WindowRunCropPath);
    const Object::ExternalPtr<ComponentDescription> yardKind = session.Load<ComponentDescription>(WindowRunYardPath);
    ASSERT_FALSE(fieldKind.IsNull());
    ASSERT_FALSE(crop.IsNull());
    ASSERT_FALSE(yardKind.IsNull());
    MapGenerator* start = session.FirstStart();
    ASSERT_NE(nullptr, start);

    MenuRun::MenuRunLoop run;
    GameLoop* game = session.Start(run, L"Fieldby", start);
    ASSERT_NE(nullptr, game) << "the game started";
    ToolController& tools = *game->toolController;
    UI::UserInterface& ui = *game->userInterface;
    TownManager& town = *game->townManager;
    const TileMap& map = *game->tileMap;
    const ProfessionList* professions = RunningGame::GetProfessions();
    ASSERT_NE(nullptr, professions);
    ASSERT_GT(town.GetStorageLocationCount(), 0) << "the start's yard";
    ComponentEntity* yard = town.GetStorageLocation(0);

    // A field laid out beside the yard lies fallow once its ground is cleared.
    const MapComponent* yardGround = yard->GetComponent<MapComponent>();
    ASSERT_NE(nullptr, yardGround);
    int32_t yardX = 0;
    int32_t yardY = 0;
    yardGround->GetPosition(yardX, yardY);
    int32_t fieldX = -1;
    int32_t fieldY = -1;
    ASSERT_TRUE(OpenGround(map, yardX, yardY, WindowRunFieldSize, fieldX, fieldY));
    ComponentEntity* field = new ComponentEntity(fieldKind.Get());
    field->GetComponent<MapComponent>()->SetRect(fieldX, fieldY, WindowRunFieldSize, WindowRunFieldSize, 0);
    game->entityManager->AddEntity(field, fieldKind->updateGroup);
    const StateMachineComponent* fieldMachine = field->GetComponent<StateMachineComponent>();
    ASSERT_NE(nullptr, fieldMachine);
    for (int32_t frame = 0; frame < WindowRunClearingFrames && fieldMachine->machine.GetState() == 0; ++frame)
        run.Frame(false);
    ASSERT_NE(0, fieldMachine->machine.GetState()) << "the field's ground was cleared";

    // Focused as a click on it focuses it, the field opens its window on the normal page, its panels drawn.
    tools.FocusEntity(nullptr, field);
    for (int32_t frame = 0; frame < WindowRunSettleFrames; ++frame)
        run.Frame(false);
    UI::DialogInstance* fieldWindow = tools.FindEntityWindow(field);
    ASSERT_NE(nullptr, fieldWindow) << "the field's window opened";
    ASSERT_NE(nullptr, EntityUI::Of(fieldWindow));
    EXPECT_EQ(EntityUI::PageNormal, EntityUI::Of(fieldWindow)->GetActivePage());
    const InterfaceDraw::Pixels opened = DrawnFrame(run);
    const InterfaceDraw::Area fieldArea = PixelsOf(*fieldWindow->GetRoot(), ui);
    ASSERT_GT(fieldArea.Size(), 0);
    EXPECT_GT(PanelPixels(opened, fieldArea), fieldArea.Size() / 2) << "the window's panel is drawn";
    UI::Element* workers = Named<UI::Element>(*fieldWindow, L"workPlaceCount");
    ASSERT_NE(nullptr, workers);
    EXPECT_GT(LitPixels(opened, *workers, ui), WindowRunLitTexts) << "the workers panel's counts are drawn";

    // The combo lists the crop the town knows from its start, and the first choice sets the field's crop and
    // switches its work on.
    auto* choice = static_cast<CropUI*>(fieldWindow->GetController(CropUI::TypeId()));
    ASSERT_NE(nullptr, choice);
    ASSERT_NE(nullptr, choice->combo);
    ASSERT_EQ(1, choice->combo->GetItemCount()) << "the crop the start knows";
    EXPECT_TRUE(choice->combo->IsEnabled());
    CropFieldComponent* values = field->GetComponent<CropFieldComponent>();
    ASSERT_NE(nullptr, values);
    EXPECT_FALSE(values->enabled);
    ASSERT_TRUE(PickComboItem(run, *choice->combo, ui, 0)) << "the click opened the drop-down";
    EXPECT_EQ(crop.Get(), values->crop.Get()) << "the choice is the field's crop";
    EXPECT_TRUE(values->enabled) << "the first choice switched the field's work on";

    // "+" makes a laborer of the town a farmer, twice; both join the field.
    UI::Element* up = Named<UI::Element>(*fieldWindow, L"workerCountUp");
    ASSERT_NE(nullptr, up);
    WorkPlaceComponent& employer = *field->GetComponent<WorkPlaceComponent>();
    const Profession* farmer = employer.GetProfession();
    const Profession* laborer = professions->laborer.Get();
    const int32_t laborers = AdultsOf(town, laborer);
    const int32_t farmers = AdultsOf(town, farmer);
    ASSERT_GE(laborers, 2) << "laborers in the start's families";
    ClickOn(run, *up, ui);
    EXPECT_EQ(farmers + 1, AdultsOf(town, farmer)) << "a farmer more";
    EXPECT_EQ(laborers - 1, AdultsOf(town, laborer)) << "a laborer fewer";
    ClickOn(run, *up, ui);
    ASSERT_EQ(2, employer.GetWorkerCount()) << "both work in the field";

    // The next-worker button opens the second farmer's window, and then the first's; the field's window stays,
    // pinned.
    UI::Element* next = Named<UI::Element>(*fieldWindow, L"workPlaceButton");
    ASSERT_NE(nullptr, next);
    ClickOn(run, *next, ui);
    run.Frame(false);
    EXPECT_TRUE(EntityUI::Of(fieldWindow)->IsPinned()) << "the field's window stays";
    auto* edit = dynamic_cast<EditTool*>(tools.tool);
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(employer.GetWorker(1)->entity, edit->selected) << "the second farmer";
    UI::DialogInstance* farmerWindow = tools.FindEntityWindow(employer.GetWorker(1)->entity);
    ASSERT_NE(nullptr, farmerWindow) << "the second farmer's window opened";
    UI::Element* close = Named<UI::Element>(*farmerWindow, L"buttonClose");
    ASSERT_NE(nullptr, close);
    ClickOn(run, *close, ui);
    run.Frame(false);
    ClickOn(run, *next, ui);
    run.Frame(false);
    edit = dynamic_cast<EditTool*>(tools.tool);
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(employer.GetWorker(0)->entity, edit->selected) << "then the first";
    EXPECT_NE(nullptr, tools.FindEntityWindow(employer.GetWorker(0)->entity));
    ClickOn(run, *Named<UI::Element>(*fieldWindow, L"buttonClose"), ui);
    run.Frame(false);

    // The yard's window shows its fill as its bar's value and colour; a wood limit typed into it shows in the
    // window of the yard's kind, beside it, at once.
    tools.FocusEntity(nullptr, yard);
    for (int32_t frame = 0; frame < WindowRunSettleFrames; ++frame)
        run.Frame(false);
    UI::DialogInstance* yardWindow = tools.FindEntityWindow(yard);
    ASSERT_NE(nullptr, yardWindow) << "the yard's window opened";
    yardWindow->SetUpperLeft(0, 0, false);
    UI::DialogInstance* kindWindow = tools.ToggleDescriptionWindow(yardKind.Get());
    ASSERT_NE(nullptr, kindWindow) << "the kind's window opened";
    run.Frame(false);
    kindWindow->SetUpperLeft(yardWindow->GetRoot()->GetLayoutRight() + 1, 0, false);
    for (int32_t frame = 0; frame < WindowRunSettleFrames; ++frame)
        run.Frame(false);
    const auto* fill = static_cast<const StorageCapacityUI*>(yardWindow->GetController(StorageCapacityUI::TypeId()));
    ASSERT_TRUE(fill != nullptr && fill->bar != nullptr);
    const StorageComponent& storage = *yard->GetComponent<StorageComponent>();
    ASSERT_GT(storage.GetUsedCapacity(), 0) << "the start's goods";
    EXPECT_FLOAT_EQ(static_cast<float>(storage.GetUsedCapacity()) / static_cast<float>(storage.GetCapacity()),
                    fill->bar->GetCurrentValue());
    const InterfaceDraw::Pixels yardShown = DrawnFrame(run);
    const int32_t filled = yardShown.CountIn(PixelsOf(*fill->bar, ui), [](uint32_t colour) {
        return InterfaceDraw::Near(colour, WindowRunBarColour, WindowRunBarTolerance);
    });
    EXPECT_GT(filled, 0) << "the bar's fill is drawn";

    auto woodSpinner = [](UI::DialogInstance& window) -> UI::SpinnerElement* {
        for (int32_t i = 0; i < window.GetControllerCount(); ++i)
        {
            const auto* limit = dynamic_cast<const ResourceLimitUI*>(window.GetControllerAt(i));
            if (limit != nullptr && limit->GetResourceClass() == TownManager::ClassWood)
                return limit->spinner;
        }
        return nullptr;
    };
    UI::SpinnerElement* typedInto = woodSpinner(*yardWindow);
    UI::SpinnerElement* follower = woodSpinner(*kindWindow);
    ASSERT_NE(nullptr, typedInto);
    ASSERT_NE(nullptr, follower);
    ASSERT_NE(WindowRunTypedLimit, town.GetClassLimit(TownManager::ClassWood));
    TypeInto(run, *typedInto, ui);
    EXPECT_FALSE(typedInto->IsActive()) << "Enter ended the editing";
    EXPECT_EQ(WindowRunTypedLimit, town.GetClassLimit(TownManager::ClassWood)) << "the town's limit";
    run.Frame(false);
    EXPECT_EQ(WindowRunTypedLimit, follower->GetValue()) << "the other window's spinner follows";
    EXPECT_EQ(0, run.framesLost) << "every frame drawn was presented";
}
