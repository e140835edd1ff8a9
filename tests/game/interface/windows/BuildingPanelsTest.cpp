// The panels of building windows that read one component each: a storage's fill, a cemetery's plots, a school's
// attendance, the goods produced this year and last, the nomads awaiting a decision, removal and damage, and a
// workshop's product choice.
#include "WindowPanelFixture.h"

#include "citizen/ImmigrationComponent.h"
#include "economy/CemeteryComponent.h"
#include "economy/ConsumeProduceComponent.h"
#include "economy/DestroyComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TrackerComponent.h"
#include "entity/StateMachineComponent.h"
#include "interface/windows/BarPanels.h"
#include "interface/windows/ConsumeProduceUI.h"
#include "interface/windows/DestroyUI.h"
#include "interface/windows/ImmigrationUI.h"
#include "interface/windows/ProductionUI.h"
#include "ui/ComboElement.h"
#include "ui/LabelElement.h"
#include "ui/NumberElement.h"
#include "ui/SpriteSheet.h"

#include <gtest/gtest.h>

#include <string>

using WindowPanelFixture::IsHidden;

namespace
{
    struct BuildingPanels : WindowPanelFixture::PanelTest
    {
        // A good named by the table's "name" (its icon too), its second icon "Other" in a sheet of its own.
        ComponentDescription* NamedGood()
        {
            // The sheet is made on the first call only, so all goods of one test share it and
            // their sprite indices can be compared.
            if (sheet == nullptr)
            {
                sheet = new UI::SpriteSheet();
                // The order of adding fixes the indices the tests check: "name" is sprite 0 and
                // "Other" is sprite 1.
                sheet->AddSpriteInfo(System::String(L"name"), System::String(), 0, 0, 8, 8);
                sheet->AddSpriteInfo(System::String(L"Other"), System::String(), 8, 0, 8, 8);
                Cache(sheet, UniquePath(L"Panels", L"Sheet"));
            }
            RawMaterialDescription* material = Made<RawMaterialDescription>();
            material->stringTable = texts;
            material->nameKey = System::String(L"name");
            material->secondKey = System::String(L"Other");
            material->icon = Object::ExternalPtr<UI::SpriteSheet>(sheet);
            return Kind(L"Good", {material});
        }

        // A kind with a state machine, entered in the state.
        ComponentEntity* InState(std::initializer_list<Description*> parts, int32_t state)
        {
            // An initializer list cannot grow, so the parts are copied before the state machine is
            // added behind them.
            std::vector<Description*> all(parts);
            all.push_back(Made<StateMachineDescription>());
            ComponentDescription* kind = new ComponentDescription();
            for (Description* part : all)
                kind->descriptions.Add(Object::ExternalPtr<Description>(part));
            Cache(kind, UniquePath(L"Kinds", L"Stateful"));
            ComponentEntity* entity = Build(kind);
            SetState(entity, state);
            return entity;
        }

        // Sets the pending state and runs no update itself, so a test can change the state between
        // two layout updates of a panel. The value is narrowed to eight bits and has to lie
        // between -128 and 127.
        static void SetState(ComponentEntity* entity, int32_t state)
        {
            entity->GetComponent<StateMachineComponent>()->machine.pendingState = static_cast<int8_t>(state);
        }

        UI::SpriteSheet* sheet = nullptr;
    };
}

// ---------------------------------------------------------------------------------------------------------------------
// One bar each

TEST_F(BuildingPanels, TheBarsShowFillPlotsAndAttendance)
{
    // A storage of 8 units holding 3: 38 %; one of capacity 0 shows nothing filled.
    StorageDescription* shelves = Made<StorageDescription>();
    ComponentEntity* store = Build(Kind(L"Store", {shelves}));
    // The mask has all its bits set and the capacity is 8, so the three units added next fill 3 /
    // 8 = 0.375 of it. The text rounds 37.5 up to 38.
    store->GetComponent<StorageComponent>()->Reset(0xFFFFFFFFu, 8);
    store->GetComponent<StorageComponent>()->AddAmount(Good(1), 3);
    UI::GroupElement* root = new UI::GroupElement();
    // The bar lies one group down and under an arbitrary name, so the panel has to search below
    // the root and cannot rely on a fixed name.
    UI::ProgressElement* fill = AddBar(Add<UI::GroupElement>(root, L"inner"), L"anyName");
    StorageCapacityUI* storage = Open<StorageCapacityUI>(store, root);
    storage->OnUpdateLayout();
    EXPECT_EQ(fill, storage->bar);
    EXPECT_FLOAT_EQ(0.375f, fill->GetCurrentValue());
    EXPECT_EQ(std::wstring(L"38"), BarText(fill));
    // With a capacity of 0 there is nothing to divide by, and the panel must show 0 rather than
    // the result of such a division.
    store->GetComponent<StorageComponent>()->Reset(0xFFFFFFFFu, 0);
    storage->OnUpdateLayout();
    EXPECT_EQ(0.0f, fill->GetCurrentValue());
    EXPECT_EQ(std::wstring(L"0"), BarText(fill));

    // A cemetery of three plots, none taken: its maximum fixed at creation.
    ComponentEntity* yard = Build(Kind(L"Yard", {Made<CemeteryDescription>()}));
    CemeteryComponent* cemetery = yard->GetComponent<CemeteryComponent>();
    cemetery->plots.Add(At(1, 1));
    cemetery->plots.Add(At(1, 3));
    cemetery->plots.Add(At(1, 5));
    root = new UI::GroupElement();
    UI::ProgressElement* plots = AddBar(root, L"plots", L"total");
    Open<CemeteryUI>(yard, root)->OnUpdateLayout();
    EXPECT_EQ(3.0f, plots->GetMaximumValue());
    EXPECT_EQ(std::wstring(L"0 / 3"), BarText(plots));
    // A plot added after the panel was opened changes the text, which counts the plots at each
    // update, but not the bar's maximum, which stays at 3.
    cemetery->plots.Add(At(1, 7));
    // The controller is fetched from the window by its type id, which reaches the same panel that
    // was opened above.
    window->GetController(CemeteryUI::TypeId())->OnUpdateLayout();
    EXPECT_EQ(3.0f, plots->GetMaximumValue());
    EXPECT_EQ(std::wstring(L"0 / 4"), BarText(plots));

    // A school of 5 places with two pupils.
    AttendanceComponent* school = Attendance(3, 3, NewProfession(), true, 5);
    root = new UI::GroupElement();
    UI::ProgressElement* pupils = AddBar(root, L"pupils");
    AttendanceUI* attendance = Open<AttendanceUI>(school->entity, root);
    // The pupils join after the panel was opened, so the value of 2 must come from the layout
    // update and not from creation.
    ASSERT_TRUE(school->AddAttendee(CitizenAt(3, 3, 1.0f)));
    ASSERT_TRUE(school->AddAttendee(CitizenAt(3, 3, 1.0f)));
    attendance->OnUpdateLayout();
    EXPECT_EQ(5.0f, pupils->GetMaximumValue());
    EXPECT_EQ(2.0f, pupils->GetCurrentValue());
    EXPECT_EQ(std::wstring(L"2"), BarText(pupils));
}

// Separates the two causes: first a building with the storage component but no bar, then windows
// with a bar whose building has neither a cemetery nor attendance.
TEST_F(BuildingPanels, ABarPanelWithoutItsBarOrComponentHidesItself)
{
    ComponentEntity* plain = Build(Kind(L"Plain", {Made<StorageDescription>()}));
    UI::GroupElement* noBar = new UI::GroupElement();
    Open<StorageCapacityUI>(plain, noBar)->OnUpdateLayout();
    EXPECT_TRUE(IsHidden(noBar));
    for (uint32_t type : {CemeteryUI::TypeId(), AttendanceUI::TypeId()})
    {
        UI::GroupElement* root = new UI::GroupElement();
        AddBar(root, L"bar");
        // The panel's type is known only as a number in this loop, so the window and its
        // controller are put together by hand instead of through the Open template. Resetting the
        // pointer also drops the window of the previous round.
        window.reset(new UI::DialogInstance(&ui, root, nullptr, plain, nullptr, 0));
        window->AddController(type, plain, {}, root)->OnUpdateLayout();
        EXPECT_TRUE(IsHidden(root)) << type;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Production

namespace
{
    struct ProductionPanel : BuildingPanels
    {
        // The section: per year a header and the rows.
        ProductionUI* OpenRows(ComponentEntity* owner, const wchar_t* sectionName, int32_t rowCount)
        {
            // Builds the layout the panel searches: a section with the given name, two lists in
            // it, and in each list a header followed by rowCount rows with a label and a number.
            UI::GroupElement* root = new UI::GroupElement();
            UI::GroupElement* section = Add<UI::GroupElement>(root, sectionName);
            // Both lists have the same name and the same header, so only their order can tell the
            // panel which year is which.
            for (int32_t year = 0; year < 2; ++year)
            {
                UI::GroupElement* list = Add<UI::GroupElement>(section, L"year");
                AddText(list, L"header", L"name");
                for (int32_t k = 0; k < rowCount; ++k)
                {
                    UI::GroupElement* row = Add<UI::GroupElement>(list, L"row");
                    AddText<UI::LabelElement>(row, L"labelStorage", L"param");
                    Add<UI::NumberElement>(row, L"numberCount");
                }
            }
            return Open<ProductionUI>(owner, root);
        }

        // Advances by exactly one year's length, so the year number goes up by one wherever in the
        // year the calendar stands.
        void NextYear() { calendar.Advance(calendar.GetYearLength()); }
    };
}

TEST_F(ProductionPanel, RowsShowThisYearAndLastAndMoveOnAtANewYear)
{
    ComponentEntity* mill = Build(Kind(L"Mill", {Made<TrackerDescription>()}));
    TrackerComponent* tracker = mill->GetComponent<TrackerComponent>();
    ComponentDescription* flour = NamedGood();
    ComponentDescription* bread = NamedGood();
    ComponentDescription* cake = NamedGood();
    // The amounts are deliberately not in order of size: the rows must show 4 and 2, the first
    // goods recorded, although the 9 left out is the largest.
    tracker->AddProduced(flour, 4);
    tracker->AddProduced(bread, 2);
    tracker->AddProduced(cake, 9);
    // Two rows per year for three goods, so the panel has to stop at the rows it found.
    ProductionUI* panel = OpenRows(mill, L"production3", 2);
    ASSERT_EQ(2, panel->rows[ProductionUI::ThisYear].GetCount());
    ASSERT_EQ(2, panel->rows[ProductionUI::LastYear].GetCount());
    panel->OnUpdateLayout();
    // Two rows: the third good is not shown.
    const ProductionUI::Row& first = panel->rows[ProductionUI::ThisYear][0];
    EXPECT_EQ(4, first.number->GetIntValue());
    EXPECT_EQ(2, panel->rows[ProductionUI::ThisYear][1].number->GetIntValue());
    // "Hut" is what the text table holds under "name", the key the good was made with. Sprite 0 is
    // likewise the icon called "name", not the second one.
    EXPECT_EQ(std::wstring(L"Hut"), std::wstring(first.label->GetDisplayText().Get()));
    EXPECT_EQ(0, first.label->GetSprite().Index());
    // Last year is blank: empty labels, hidden numbers.
    for (int32_t k = 0; k < panel->rows[ProductionUI::LastYear].GetCount(); ++k)
    {
        const ProductionUI::Row& row = panel->rows[ProductionUI::LastYear][k];
        // An unused row keeps its label visible with an empty text and hides only the number, so
        // the two elements have to be checked separately.
        EXPECT_FALSE(IsHidden(row.label));
        EXPECT_TRUE(row.label->GetDisplayText().IsEmpty());
        EXPECT_TRUE(IsHidden(row.number));
    }

    // A new year moves the rows even though nothing was made since.
    NextYear();
    // Nothing is produced between the change of year and this update, so the update itself has to
    // bring the tracker to the new year. The 4 moves to last year's first row and this year's
    // number is hidden.
    panel->OnUpdateLayout();
    EXPECT_EQ(4, panel->rows[ProductionUI::LastYear][0].number->GetIntValue());
    EXPECT_FALSE(IsHidden(panel->rows[ProductionUI::LastYear][0].number));
    EXPECT_TRUE(IsHidden(panel->rows[ProductionUI::ThisYear][0].number));
    EXPECT_EQ(calendar.GetYear(), tracker->year);
}

TEST_F(ProductionPanel, TheSectionIsTheFirstOfItsNamesAndNoneHidesThePanel)
{
    ComponentEntity* mill = Build(Kind(L"Mill", {Made<TrackerDescription>()}));
    mill->GetComponent<TrackerComponent>()->AddProduced(NamedGood(), 1);
    for (const wchar_t* name : {L"production", L"production4"})
    {
        // Three rows with a single good recorded: the row count comes from the layout and not from
        // what was produced.
        ProductionUI* panel = OpenRows(mill, name, 3);
        EXPECT_EQ(3, panel->rows[ProductionUI::ThisYear].GetCount());
        panel->OnUpdateLayout();
        EXPECT_EQ(1, panel->rows[ProductionUI::ThisYear][0].number->GetIntValue());
    }
    // "output" is not one of the section names the panel looks for, so the rows inside it are not
    // found even though the tracker has a good to show.
    ProductionUI* none = OpenRows(mill, L"output", 3);
    none->OnUpdateLayout();
    EXPECT_TRUE(IsHidden(window->GetRoot()));
    // Without a tracker too.
    ProductionUI* untracked = OpenRows(Build(Kind(L"Shed", {Made<StorageDescription>()})), L"production", 1);
    // The reverse case: the section is there under an accepted name, but the building has no
    // tracker.
    untracked->OnUpdateLayout();
    EXPECT_TRUE(IsHidden(window->GetRoot()));
}

// ---------------------------------------------------------------------------------------------------------------------
// Nomads

TEST_F(BuildingPanels, TheNomadButtonsWorkOnlyWhileADecisionIsAwaited)
{
    // The name shows up in the nomad text below, which is how the test sees that the text is
    // filled from the game.
    game->name = System::String(L"Testford");
    // The gate starts in a state other than the deciding one, so the first update has to turn both
    // buttons off and show the text for no nomads.
    ComponentEntity* gate = InState({Describe("nomads", ImmigrationComponent::TypeId())}, 16);
    UI::GroupElement* root = new UI::GroupElement();
    UI::TextElement* none = AddText(root, L"textNone", L"name");
    UI::TextElement* nomads = AddText(root, L"textNomad", L"total");
    UI::ButtonElement* allow = Add<UI::ButtonElement>(root, L"buttonAllow");
    UI::ButtonElement* deny = Add<UI::ButtonElement>(root, L"buttonDeny");
    ImmigrationUI* panel = Open<ImmigrationUI>(gate, root);
    EXPECT_EQ(ImmigrationUI::AllowId, allow->GetElementId());
    EXPECT_EQ(ImmigrationUI::DenyId, deny->GetElementId());
    panel->OnUpdateLayout();
    EXPECT_FALSE(allow->IsEnabled());
    EXPECT_FALSE(deny->IsEnabled());
    EXPECT_FALSE(IsHidden(none));
    EXPECT_TRUE(IsHidden(nomads));

    // Only the state changes here. The same panel must switch buttons and texts at its next
    // update, without being opened again.
    SetState(gate, ImmigrationComponent::StateDeciding);
    panel->OnUpdateLayout();
    EXPECT_TRUE(allow->IsEnabled());
    EXPECT_TRUE(deny->IsEnabled());
    EXPECT_TRUE(IsHidden(none));
    EXPECT_FALSE(IsHidden(nomads));
    // The "total" pattern takes two values, here the number of nomads, which is 0 as none were
    // added, and the town's name.
    EXPECT_EQ(std::wstring(L"0 / Testford"), std::wstring(nomads->GetDisplayText().Get()));

    // Without its component the panel hides.
    UI::GroupElement* other = new UI::GroupElement();
    // All four elements are present this time, which leaves the missing component as the only
    // reason for hiding.
    AddText(other, L"textNone", L"name");
    AddText(other, L"textNomad", L"total");
    Add<UI::ButtonElement>(other, L"buttonAllow");
    Add<UI::ButtonElement>(other, L"buttonDeny");
    ImmigrationUI* bare = Open<ImmigrationUI>(Build(Kind(L"Shed", {Made<StorageDescription>()})), other);
    bare->OnUpdateLayout();
    // An Allow activation can reach the panel without a component behind it, and it must return
    // without using one. The test passes if this call does nothing harmful and the panel stays
    // hidden.
    bare->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, ImmigrationUI::AllowId, 0, 0, 0, nullptr);
    EXPECT_TRUE(IsHidden(other));
}

// ---------------------------------------------------------------------------------------------------------------------
// Removal and damage

namespace
{
    struct RemovalPanel : BuildingPanels
    {
        // Builds a complete removal layout and keeps its elements in the fixture's fields. A
        // second call points those fields at the new window, so checks after it no longer concern
        // the earlier panel.
        DestroyUI* OpenRemoval(ComponentEntity* building)
        {
            root = new UI::GroupElement();
            remove = AddBar(root, L"progressRemove");
            destruct = AddBar(root, L"progressDestruct");
            for (int32_t i = 0; i < 4; ++i)
                text[i] = AddText(root, TextNames[i], L"name");
            reclaim = Add<UI::ButtonElement>(root, L"buttonReclaim");
            rebuild = Add<UI::ButtonElement>(root, L"buttonRebuild");
            destroy = Add<UI::ButtonElement>(root, L"buttonDestroy");
            return Open<DestroyUI>(building, root);
        }

        // Which of "textRemove", "textUpgrade", "textDamage", "textFixing" are shown, as a string of 0 and 1.
        std::string TextsShown() const
        {
            // One character per text in the order of TextNames, so "0100" means that only
            // "textUpgrade" is shown. Comparing the whole string also catches a second text shown
            // by mistake.
            std::string shown;
            for (const UI::TextElement* t : text)
                shown += IsHidden(t) ? '0' : '1';
            return shown;
        }

        // The index links each name to its slot in text and to its character in TextsShown, so a
        // change of order here changes the meaning of the expected strings.
        static constexpr const wchar_t* TextNames[4] = {L"textRemove", L"textUpgrade", L"textDamage", L"textFixing"};
        UI::GroupElement* root = nullptr;
        UI::ProgressElement* remove = nullptr;
        UI::ProgressElement* destruct = nullptr;
        UI::TextElement* text[4] = {};
        UI::ButtonElement* reclaim = nullptr;
        UI::ButtonElement* rebuild = nullptr;
        UI::ButtonElement* destroy = nullptr;
    };
}

// Walks one building through its removal by changing the component between updates: first the
// stock is counted, then the dismantling, and then the replacement is changed to see which text
// appears.
TEST_F(RemovalPanel, TheStockBarGivesWayToTheDismantlingBarAndTheTextFollowsTheReplacement)
{
    ComponentDescription* upgrade = Kind(L"Hall", {Made<StorageDescription>()});
    ComponentEntity* barn = InState({Made<DestroyDescription>(), Made<StorageDescription>()}, DestroyComponent::StateEmptying);
    StorageComponent* stock = barn->GetComponent<StorageComponent>();
    // One unit in a storage of 4 gives the 25 expected on the stock bar.
    stock->Reset(0xFFFFFFFFu, 4);
    stock->AddAmount(Good(1), 1);
    DestroyComponent* removal = barn->GetComponent<DestroyComponent>();
    // Work is required but none is done yet, so the stock bar must still be the one shown.
    removal->dismantleRequired = 8;
    DestroyUI* panel = OpenRemoval(barn);
    EXPECT_EQ(DestroyUI::ReclaimId, reclaim->GetElementId());
    EXPECT_EQ(DestroyUI::RebuildId, rebuild->GetElementId());
    EXPECT_EQ(DestroyUI::DestroyId, destroy->GetElementId());
    panel->OnUpdateLayout();
    EXPECT_FALSE(IsHidden(remove));
    EXPECT_TRUE(IsHidden(destruct));
    EXPECT_EQ(std::wstring(L"25"), BarText(remove));
    EXPECT_TRUE(IsHidden(rebuild));
    EXPECT_TRUE(IsHidden(destroy));
    EXPECT_FALSE(IsHidden(reclaim));
    EXPECT_EQ("1000", TextsShown());

    // 2 of 8 is again 25 %, the same figure as the stock had, so it is the hidden and visible
    // checks that show which bar is in use.
    removal->dismantleDone = 2;
    panel->OnUpdateLayout();
    EXPECT_TRUE(IsHidden(remove));
    EXPECT_FALSE(IsHidden(destruct));
    EXPECT_EQ(std::wstring(L"25"), BarText(destruct));

    // A replacement of another kind counts as an upgrade. With no replacement, as before this
    // line, the text is the one for removal.
    removal->target = Object::ExternalPtr<ComponentDescription>(upgrade);
    panel->OnUpdateLayout();
    EXPECT_EQ("0100", TextsShown());
    // The replacement is now the building's own kind, which the panel shows as fixing rather than
    // upgrading.
    removal->target = barn->componentDescription;
    panel->OnUpdateLayout();
    EXPECT_EQ("0001", TextsShown());

    // Cancelling gives the description's replacement back.
    panel->OnElementEvent(reclaim, UI::ElementEvent::ButtonActivated, DestroyUI::ReclaimId, 0, 0, 0, nullptr);
    // The description was made without a replacement, so going back to it clears the target set
    // above.
    EXPECT_TRUE(removal->target.IsNull());
}

TEST_F(RemovalPanel, ADamagedBuildingOffersTheRuinButtonsOnlyOnceItIsARuin)
{
    ComponentEntity* barn = InState({Made<DestroyDescription>()}, DestroyComponent::StateDamaged);
    DestroyUI* panel = OpenRemoval(barn);
    // Checked before the first layout update: the cancel button is already hidden when the panel
    // is opened on a damaged building.
    EXPECT_TRUE(IsHidden(reclaim));
    panel->OnUpdateLayout();
    EXPECT_FALSE(IsHidden(rebuild));
    EXPECT_FALSE(IsHidden(destroy));
    // While the building is only damaged the ruin buttons are visible but cannot be pressed, so
    // visibility and enabling are checked apart.
    EXPECT_FALSE(rebuild->IsEnabled());
    EXPECT_FALSE(destroy->IsEnabled());
    EXPECT_EQ("0010", TextsShown());
    EXPECT_TRUE(IsHidden(remove));
    EXPECT_TRUE(IsHidden(destruct));
    // Nothing but the state changes, and the next update must enable both buttons.
    SetState(barn, DestroyComponent::StateRuin);
    panel->OnUpdateLayout();
    EXPECT_TRUE(rebuild->IsEnabled());
    EXPECT_TRUE(destroy->IsEnabled());

    // Removed by a disaster: the cancel button never shows, whatever the state becomes.
    ComponentEntity* struck = InState({Made<DestroyDescription>()}, DestroyComponent::StateEmptying);
    // The state is the same emptying one in which the cancel button was offered in the test
    // before, so this flag alone accounts for its absence. It is set before the panel is opened.
    struck->GetComponent<DestroyComponent>()->damaged = true;
    panel = OpenRemoval(struck);
    panel->OnUpdateLayout();
    EXPECT_TRUE(IsHidden(reclaim));
    EXPECT_EQ("1000", TextsShown());

    // A panel missing an element hides itself.
    UI::GroupElement* partial = new UI::GroupElement();
    // Only one of the required elements exists. The building does have its removal component, so
    // the panel hides because of the layout.
    AddBar(partial, L"progressRemove");
    Open<DestroyUI>(barn, partial)->OnUpdateLayout();
    EXPECT_TRUE(IsHidden(partial));
}

// ---------------------------------------------------------------------------------------------------------------------
// Product choice

namespace
{
    struct ProductPanel : BuildingPanels
    {
        // A workshop of three products (the table's "name" each), the limit and the initial choice.
        ComponentEntity* Workshop(int32_t limit, int32_t choice)
        {
            // Makes the workshop's description with a product list, the limit and the first
            // choice. Each product has a good of its own, while the names come from the shared
            // text table.
            ConsumeProduceDescription* products = Made<ConsumeProduceDescription>();
            products->productNames = texts;
            for (int32_t i = 0; i < 3; ++i)
            {
                ConsumeProduceDescription::Product product;
                product.output = Object::ExternalPtr<ComponentDescription>(NamedGood());
                // The middle product gets another name, so the items read "Hut", "Title", "Hut"
                // and a wrong order or index shows up in the second one.
                product.name = System::String(i == 1 ? L"title" : L"name");
                products->products.Add(product);
            }
            products->maximumProducts = limit;
            products->initialChoice = choice;
            return Build(Kind(L"Workshop", {products}));
        }

        // Opens the panel with or without its two elements. A field is set to null when its
        // element is left out, so no pointer from an earlier window remains in it.
        ConsumeProduceUI* OpenChoice(ComponentEntity* workshop, bool withCombo, bool withBar)
        {
            UI::GroupElement* root = new UI::GroupElement();
            UI::GroupElement* panelGroup = Add<UI::GroupElement>(root, L"panel");
            combo = withCombo ? Add<UI::ComboElement>(root, L"comboProduct") : nullptr;
            bar = withBar ? AddBar(root, L"progressRemaining") : nullptr;
            // The panel is given its own empty group, while the combo and the bar lie beside it
            // under the root, so they have to be found outside that group.
            return Open<ConsumeProduceUI>(workshop, root, panelGroup);
        }

        UI::ComboElement* combo = nullptr;
        UI::ProgressElement* bar = nullptr;
    };
}

TEST_F(ProductPanel, TheComboListsTheProductsAndAPickFixesTheChoice)
{
    // A limit of 4 and a first choice of 2, the last of the three products, so the selection
    // differs from the first item a combo might show by default.
    ComponentEntity* workshop = Workshop(4, 2);
    ConsumeProduceComponent* producer = workshop->GetComponent<ConsumeProduceComponent>();
    ConsumeProduceUI* panel = OpenChoice(workshop, true, true);
    EXPECT_EQ(ConsumeProduceUI::ComboId, combo->GetElementId());
    ASSERT_EQ(3, combo->GetItemCount());
    EXPECT_EQ(std::wstring(L"Hut"), std::wstring(combo->GetItemText(0).Get()));
    EXPECT_EQ(std::wstring(L"Title"), std::wstring(combo->GetItemText(1).Get()));
    // The combo uses the good's second icon, "Other", at index 1, unlike the production rows,
    // which show index 0.
    EXPECT_EQ(1, combo->GetItemSprite(0).Index());
    EXPECT_EQ(nullptr, combo->GetItemData(0));
    EXPECT_EQ(2, combo->GetCurrentItem());

    // Nothing made yet: all of the limit remains; one of four made leaves 75 %.
    panel->OnUpdateLayout();
    EXPECT_EQ(1.0f, bar->GetCurrentValue());
    EXPECT_EQ(std::wstring(L"100"), BarText(bar));
    // The bar shows what is left of the limit: (4 - 1) / 4 = 0.75.
    producer->productsMade = 1;
    panel->OnUpdateLayout();
    EXPECT_EQ(std::wstring(L"75"), BarText(bar));

    // Selecting the item and reporting the change are two separate steps: the panel takes the
    // choice over when the event reaches it. The choice was 2, so a 0 proves that it was written.
    combo->SetCurrentItem(0);
    panel->OnElementEvent(combo, UI::ElementEvent::SelectionChanged, ConsumeProduceUI::ComboId, 0, 0, 0, nullptr);
    EXPECT_EQ(0, producer->productChoice);
}

TEST_F(ProductPanel, ARandomChoiceIsOnlyShownAndAnUnlimitedWorkshopHidesItsBar)
{
    ComponentEntity* workshop = Workshop(ConsumeProduceDescription::NoMaximum, ConsumeProduceComponent::RandomChoice);
    ConsumeProduceComponent* producer = workshop->GetComponent<ConsumeProduceComponent>();
    ConsumeProduceUI* panel = OpenChoice(workshop, true, true);
    // The combo has to show some product even when the choice is random. Which one is left open,
    // so only a valid index is expected.
    EXPECT_GE(combo->GetCurrentItem(), 0);
    // Showing an item must not turn the random choice into a fixed one; only a selection event
    // does that.
    EXPECT_EQ(ConsumeProduceComponent::RandomChoice, producer->productChoice);
    panel->OnUpdateLayout();
    EXPECT_TRUE(IsHidden(bar));
    // Without a maximum there is no share left to compute, so the bar stays hidden however many
    // products were made.
    producer->productsMade = 7;
    panel->OnUpdateLayout();
    EXPECT_TRUE(IsHidden(bar));

    // Either element may be missing.
    panel = OpenChoice(workshop, false, true);
    // With no combo in the layout, both the update and the selection event that follows have to
    // work without reading one.
    panel->OnUpdateLayout();
    panel->OnElementEvent(nullptr, UI::ElementEvent::SelectionChanged, ConsumeProduceUI::ComboId, 0, 0, 0, nullptr);
    // The other way round: this workshop has a limit of 2 but no bar to show it on, and the combo
    // must still show the first choice.
    panel = OpenChoice(Workshop(2, 0), true, false);
    panel->OnUpdateLayout();
    EXPECT_EQ(0, combo->GetCurrentItem());
}
