// The trade post's window over a post of the test's own: its elements and rows collected from the window, the step
// rule, the tables without and with a docked merchant, the warnings, a trade, dismissal, the edits, the sorts and the
// stored settings.
#include "WindowPanelFixture.h"
#include "Mutations.h"

#include "economy/CemeteryComponent.h"
#include "economy/StorageComponent.h"
#include "economy/TradeComponent.h"
#include "entity/StateMachineComponent.h"
#include "interface/windows/PanelElements.h"
#include "interface/windows/TradeUI.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "ui/CheckElement.h"
#include "ui/ComboElement.h"
#include "ui/LabelElement.h"
#include "ui/NumberEditElement.h"
#include "ui/NumberElement.h"
#include "ui/PageElement.h"
#include "ui/SpinnerElement.h"
#include "ui/TableElement.h"
#include "world/animals/LivestockComponent.h"
#include "world/nature/NaturalResourceComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using WindowPanelFixture::IsHidden;
using WindowPanelFixture::SettingsBlock;
using WindowPanelFixture::SettingsInto;
using WindowPanelFixture::SettingsOf;

namespace
{
    // SetUp uses this one relative path twice: through FileOf to write the table to disk, and as a
    // Filename to load it back. The load finds the file only while both are built from the same
    // constant.
    constexpr const wchar_t* TradeWindowNamesPath = L"Trade\\Names.rsc";

    // Tests usually call Post, set stock targets and goods, then OpenTrade, and Dock last. A
    // merchant docked after opening is taken up by the window in its next Frame, so checks on his
    // rows need a Frame between Dock and the expectations.
    struct TradeWindow : WindowPanelFixture::PanelTest
    {
        void SetUp() override
        {
            PanelTest::SetUp();
            // The last keys serve special checks: "apple" stays in lower case for the sort by
            // units, "none" has an empty text, "param" consists of its single parameter, and
            // "merchant" joins two parameters with " the ".
            Collection::Array<UI::StringTable::Entry> entries;
            for (const auto& [name, text] : std::vector<std::pair<const wchar_t*, const wchar_t*>>{
                     {L"fruit", L"Fruit"}, {L"timber", L"Timber"}, {L"boulder", L"Boulder"}, {L"adze", L"Adze"},
                     {L"apple", L"apple"}, {L"none", L""}, {L"param", L"@0"}, {L"merchant", L"@0 the @1"},
                     {L"grocer", L"Grocer"}, {L"smith", L"Smith"}, {L"food", L"Food"}, {L"build", L"Building"}})
                entries.Add({System::String(name), System::String(text)});
            ASSERT_TRUE(ResourceWriter::WriteStringTable(BuildBarFixture::FileOf(TradeWindowNamesPath), entries));
            names = Object::ExternalPtr<UI::StringTable>(System::Filename(TradeWindowNamesPath));
            // A fatal failure in SetUp also keeps the test body from running, so no test goes on
            // without its names.
            ASSERT_FALSE(names.IsNull());

            // The worths and sizes are the base of the sums in the tests. Wood is the only ware
            // that takes two units apiece, so 30 wood fill 60 units and selling 11 frees 22.
            food = Ware(RawMaterialDescription::FlagFood, 4, L"fruit");
            wood = Ware(RawMaterialDescription::FlagWood, 3, L"timber", 2);
            stone = Ware(RawMaterialDescription::FlagStone, 2, L"boulder");
            tools = Ware(RawMaterialDescription::FlagTools, 10, L"adze");
            // Seeds and goats have a value but no raw-material description. They therefore take no
            // room in the post, which the shortfall and trade tests depend on.
            NaturalResourceDescription* plant = Made<NaturalResourceDescription>();
            seeds = Kind(L"Seeds", {plant, Value(5, L"apple")});
            LivestockDescription* herd = Made<LivestockDescription>();
            goats = Kind(L"Goats", {herd, Value(6, L"apple")});
            machine = Made<StateMachineDescription>();
            trade = Made<TradeDescription>();
            // The grocer's masks cover food, wood and stone but not tools, so an adze is worth 0
            // to him. The sell table test uses this for its greyed row.
            TradeDescription::MerchantKind grocer;
            grocer.stringTable = names;
            grocer.name = System::String(L"grocer");
            grocer.offerFlags = RawMaterialDescription::FlagFood;
            grocer.wantedFlags = RawMaterialDescription::FlagWood;
            grocer.acceptedFlags = RawMaterialDescription::FlagStone;
            grocer.volume = 20;
            // Copied after the grocer is filled in, so the smith keeps the same string table,
            // wanted and accepted flags and volume. Only his name and what he offers differ: no
            // flags, but tools listed as a single good.
            TradeDescription::MerchantKind smith = grocer;
            smith.name = System::String(L"smith");
            smith.offerFlags = 0;
            smith.goods.Add(Object::ExternalPtr<ComponentDescription>(tools));
            trade->merchants.Add(grocer);
            trade->merchants.Add(smith);
            trade->arrivalRows.Add(TradeDescription::ArrivalRow{100, 2.0f, 1.0f, 20, 2});
            trade->stringTable = names;
            // The order of the categories gives the order of the post's automatic purchases: entry
            // 0 is food, entry 1 is building material. Two categories against three purchase rows
            // in the window leave the third row without an entry.
            trade->categories.Add(
                TradeDescription::OrderCategory{RawMaterialDescription::FlagFood, System::String(L"f"), System::String(L"food")});
            trade->categories.Add(TradeDescription::OrderCategory{RawMaterialDescription::FlagWood, System::String(L"b"),
                                                                  System::String(L"build")});
        }

        ValueDescription* Value(int32_t worth, const wchar_t* key)
        {
            ValueDescription* value = Made<ValueDescription>();
            value->value = worth;
            value->stringTable = names;
            value->text = System::String(key);
            return value;
        }

        // A raw material of the flags, worth the value, named by the key, taking the storage units.
        ComponentDescription* Ware(uint32_t flags, int32_t worth, const wchar_t* key, int32_t size = 1)
        {
            RawMaterialDescription* material = Made<RawMaterialDescription>();
            material->flags = flags;
            material->storageSize = size;
            material->stringTable = names;
            // The same key goes into the material's name and the value's text, so a ware has one
            // name whichever of the two is read.
            material->nameKey = System::String(key);
            return Kind(L"Ware", {material, Value(worth, key)});
        }

        // A post with a storage of the capacity for any good, operating; the town knows the four goods.
        ComponentEntity* Post(int32_t capacity = 100)
        {
            StorageDescription* shelves = Made<StorageDescription>();
            // The entity is handed to the entities container below and is not deleted by the
            // tests. All posts of one test share the machine and trade descriptions made in SetUp,
            // so changing those would affect each of them.
            ComponentEntity* post = new ComponentEntity(
                Kind(L"TradePost", {shelves, machine, Describe("first", CemeteryComponent::TypeId()), trade}));
            post->GetComponent<StorageComponent>()->Reset(0xFFFFFFFFu, capacity);
            entities->AddEntity(post, ComponentDescription::NoUpdateGroup);
            // Applies the state still pending after creation, so the post is already operating
            // when a test begins to use it.
            Machine(post).ApplyPending();
            // Seeds and goats are left out on purpose of the check in the trade test, where seeds
            // must become known by being bought. The order food, wood, stone, tools is also the
            // order of the sell table.
            for (ComponentDescription* good : {food, wood, stone, tools})
                town.AddRawMaterialTemplate(good);
            return post;
        }

        // The entity must carry a state machine component, as the pointer is used unchecked. The
        // result is a reference, so requests made through it act on the entity's own machine.
        static StateMachine& Machine(ComponentEntity* entity)
        {
            return entity->GetComponent<StateMachineComponent>()->machine;
        }
        static TradeComponent& TradeOf(ComponentEntity* post) { return *post->GetComponent<TradeComponent>(); }
        static StorageComponent& StoreOf(ComponentEntity* post) { return *post->GetComponent<StorageComponent>(); }

        // The merchant of the kind docked with the offers (resource, price, amount), as the window would find him.
        static void Dock(ComponentEntity* post, int32_t kind, std::initializer_list<TradeComponent::Offer> offers)
        {
            // Each request is applied before the next is made, so the machine really enters
            // arriving and then docked instead of holding two requests at once.
            Machine(post).RequestState(TradeComponent::StateArriving);
            Machine(post).ApplyPending();
            Machine(post).RequestState(TradeComponent::StateDocked);
            Machine(post).ApplyPending();
            // The kind and the offers are written only after the state changes, so they replace
            // whatever entering those states may have chosen and the test's own prices and amounts
            // stand.
            TradeComponent& trade = TradeOf(post);
            trade.merchantIndex = kind;
            trade.offers.Clear();
            for (const TradeComponent::Offer& offer : offers)
                trade.offers.Add(offer);
        }

        static TradeComponent::Offer Offer(ComponentDescription* good, int32_t price, int32_t amount)
        {
            return TradeComponent::Offer{Object::ExternalPtr<ComponentDescription>(good), price, amount};
        }

        // The number edit has to come first: the creation test finds it as child 0 and expects it
        // to carry the spinner's id.
        UI::SpinnerElement* Spinner()
        {
            UI::SpinnerElement* spinner = new UI::SpinnerElement();
            spinner->AddChild(new UI::NumberEditElement());
            spinner->AddChild(new UI::ButtonElement());
            spinner->AddChild(new UI::ButtonElement());
            return spinner;
        }

        // The label's text is nothing but its parameter, so what the window fills in is exactly
        // what Shown returns, and an emptied row reads as an empty string.
        UI::LabelElement* Label()
        {
            UI::LabelElement* label = new UI::LabelElement();
            label->SetText(UI::String(names, System::String(L"param")));
            return label;
        }

        // A table of the cells, one row of the columns each, in order.
        UI::TableElement* Table(UI::Element* root, const wchar_t* name, int32_t rows, int32_t columns,
                                std::vector<UI::Element*> cells)
        {
            UI::TableElement* table = Add<UI::TableElement>(root, name);
            table->SetSize(rows, columns);
            // A cell's index runs along the rows, so in a table of 4 columns index 5 is the second
            // cell of the second row. The list should hold rows times columns elements.
            for (size_t i = 0; i < cells.size(); ++i)
                table->SetChild(cells[i], static_cast<int32_t>(i));
            return table;
        }

        // Each row is number, label, number, spinner, the pattern of classes that the window
        // collects as one sell or buy row. Two rows give eight cells.
        std::vector<UI::Element*> GoodsRows(int32_t rows)
        {
            std::vector<UI::Element*> cells;
            for (int32_t r = 0; r < rows; ++r)
                cells.insert(cells.end(), {new UI::NumberElement(), Label(), new UI::NumberElement(), Spinner()});
            return cells;
        }

        // Three items make 0 to 2 the valid selections; the settings test sends 3 and -1 as values
        // just outside them.
        UI::ComboElement* Combo(UI::Element* root, const wchar_t* name)
        {
            UI::ComboElement* combo = Add<UI::ComboElement>(root, name);
            for (const wchar_t* item : {L"0", L"1", L"2"})
                combo->AddItem(UI::Sprite(), System::String(item), nullptr);
            return combo;
        }

        // The whole window in code: two sell and two buy rows; stock rows led by a group, plain, of a wrong class
        // and of a group's subclass; three purchase rows; three order boxes, one with a second label.
        TradeUI* OpenTrade(ComponentEntity* post)
        {
            UI::GroupElement* root = new UI::GroupElement();
            Table(root, L"tableSell", 2, 4, GoodsRows(2));
            Table(root, L"tableBuy", 2, 4, GoodsRows(2));
            // The cells are traced in order: 0 to 3 are a group, label, spinner and number, 4 to 6
            // the same without the group, and 10 to 13 again with it. Cells 7 to 9 have a number
            // where the spinner belongs and form no row. That leaves three stock rows out of 14
            // cells.
            Table(root, L"tableStorage", 1, 14,
                  {new UI::GroupElement(), Label(), Spinner(), new UI::NumberElement(), Label(), Spinner(),
                   new UI::NumberElement(), Label(), new UI::NumberElement(), new UI::NumberElement(),
                   new UI::GroupElement(), Label(), Spinner(), new UI::NumberElement()});
            std::vector<UI::Element*> purchase;
            for (int32_t r = 0; r < 3; ++r)
            {
                // Both arrows are plain buttons without a name, so only their place in the group
                // distinguishes up from down.
                UI::GroupElement* arrows = new UI::GroupElement();
                arrows->AddChild(new UI::ButtonElement());
                arrows->AddChild(new UI::ButtonElement());
                purchase.insert(purchase.end(), {arrows, Label(), Spinner()});
            }
            Table(root, L"tablePurchase", 3, 3, purchase);
            std::vector<UI::Element*> boxes;
            for (int32_t r = 0; r < 3; ++r)
            {
                UI::CheckElement* box = new UI::CheckElement();
                box->AddChild(Label());
                if (r == 0)
                    box->AddChild(Label());
                boxes.push_back(box);
            }
            Table(root, L"tableOrder", 1, 3, boxes);
            Add<UI::NumberElement>(root, L"numberSellTotal");
            Add<UI::NumberElement>(root, L"numberBuyTotal");
            Add<UI::ButtonElement>(root, L"buttonTrade");
            Add<UI::ButtonElement>(root, L"buttonDismiss");
            // With a text made of the parameter alone, the amount in a warning can be compared as
            // a bare number, such as "12".
            for (const wchar_t* name : {L"textNoStorage", L"textTooMuch", L"textNotEnough"})
                Add<UI::TextElement>(root, name)->SetText(UI::String(names, System::String(L"param")));
            // These two take the merchant's own name and the name of his kind, giving a text like
            // "X the Grocer".
            for (const wchar_t* name : {L"textName", L"textOrder"})
                Add<UI::TextElement>(root, name)->SetText(UI::String(names, System::String(L"merchant")));
            for (const wchar_t* name : {L"comboPurchase", L"comboOrder", L"sortCombo"})
                Combo(root, name);
            // The panel looks up its elements and rows while it is created, so the whole tree has
            // to be complete before this call.
            return Open<TradeUI>(post, root);
        }

        // A frame of the window: its update, then its layout pass.
        static void Frame(TradeUI* panel)
        {
            panel->OnUpdate(System::Time());
            panel->OnUpdateLayout();
        }

        // The event's arguments are all zero, so the new value must already be in the spinner when
        // the event is sent. The row is identified by the spinner's id, which the window assigned
        // on creation.
        static void Pick(TradeUI* panel, UI::SpinnerElement* spinner, int32_t value)
        {
            spinner->SetValue(value);
            panel->OnElementEvent(spinner, UI::ElementEvent::ValueChanged, spinner->GetElementId(), 0, 0, 0, nullptr);
        }

        // There is no sender, so the window must act on the id alone. Nothing is toggled either:
        // for an order box the test sets the check itself before pressing.
        static void Press(TradeUI* panel, int32_t id)
        {
            panel->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, id, 0, 0, 0, nullptr);
        }

        // An empty text is answered before Get is called, because a std::wstring must not be built
        // from a null pointer.
        static std::wstring Shown(const UI::TextElement* text)
        {
            const System::String shown = text->GetDisplayText();
            return shown.IsEmpty() ? std::wstring() : std::wstring(shown.Get());
        }

        Object::ExternalPtr<UI::StringTable> names;
        // The tests compare these by address. On screen food is Fruit, wood is Timber, stone is
        // Boulder and tools are Adze, so the order by name is tools, stone, food, wood.
        ComponentDescription* food = nullptr;
        ComponentDescription* wood = nullptr;
        ComponentDescription* stone = nullptr;
        ComponentDescription* tools = nullptr;
        ComponentDescription* seeds = nullptr;
        ComponentDescription* goats = nullptr;
        StateMachineDescription* machine = nullptr;
        TradeDescription* trade = nullptr;
    };
}

// StepFor is static, so this needs neither a post nor a window.
TEST(TradeWindowSteps, TheSpinnerStepFollowsItsMaximum)
{
    // The maxima lie on both sides of each limit: up to 20 the step is 1, up to 50 it is 5, up to
    // 100 it is 20. Above that the second argument comes back unchanged, so 101 gives the 7 passed
    // in.
    const struct
    {
        int32_t maximum;
        int32_t step;
    } cases[] = {{0, 1}, {20, 1}, {21, 5}, {50, 5}, {51, 20}, {100, 20}, {101, 7}, {5000, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(c.step, TradeUI::StepFor(c.maximum, 7)) << c.maximum;
}

// Row ids are a base plus the row's index: 200 for stock, 300 sell, 400 buy, 500 up, 600 down, 700
// purchase amounts and 800 order boxes. The handlers find the row again from the id, so the ranges
// must not overlap.
TEST_F(TradeWindow, CreationCollectsTheRowsByTheirCellsAndGivesTheIds)
{
    ComponentEntity* post = Post();
    // Set before the window opens, since the combo takes its selection from the post on creation.
    TradeOf(post).autoTradeMode = TradeComponent::AutoTradeOnLeaving;
    TradeUI* panel = OpenTrade(post);
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(TradeUI::TradeId, panel->buttonTrade->GetElementId());
    EXPECT_EQ(TradeUI::DismissId, panel->buttonDismiss->GetElementId());
    EXPECT_EQ(TradeUI::PurchaseModeId, panel->comboPurchase->GetElementId());
    EXPECT_EQ(TradeUI::OrderModeId, panel->comboOrder->GetElementId());
    EXPECT_EQ(TradeUI::SortId, panel->sortCombo->GetElementId());
    // The item's index is the mode's value: trading on leaving is item 2, and the purchase test
    // picks item 1 for trading on docking.
    EXPECT_EQ(2, panel->comboPurchase->GetCurrentItem());
    EXPECT_EQ(0, panel->sortCombo->GetCurrentItem());
    ASSERT_EQ(2, panel->sellCells.GetCount());
    ASSERT_EQ(2, panel->buyCells.GetCount());
    EXPECT_EQ(301, panel->sellCells[1].spinner->GetElementId());
    EXPECT_EQ(401, panel->buyCells[1].spinner->GetElementId());
    EXPECT_EQ(401, panel->buyCells[1].spinner->Child(0)->GetElementId()) << "the spinner's edit too";
    // The stock rows: one led by a group, a plain one; a row of a wrong cell and one led by a group's subclass are
    // skipped.
    ASSERT_EQ(3, panel->stockCells.GetCount());
    // Ids count the collected rows and not the cells: this row begins at cell 10 of the table but
    // is the third one kept, hence 202.
    EXPECT_EQ(202, panel->stockCells[2].spinner->GetElementId());
    ASSERT_EQ(3, panel->purchaseCells.GetCount());
    EXPECT_EQ(502, panel->purchaseCells[2].up->GetElementId());
    EXPECT_EQ(602, panel->purchaseCells[2].down->GetElementId());
    EXPECT_EQ(702, panel->purchaseCells[2].spinner->GetElementId());
    ASSERT_EQ(3, panel->orderBoxes.GetCount());
    EXPECT_EQ(802, panel->orderBoxes[2]->GetElementId());

    // The stock table lists the four goods by name (0 to 9999, named by their files); past them the row is empty.
    ASSERT_EQ(4, panel->stockRows.GetCount());
    EXPECT_EQ(tools, panel->stockRows[0].resource) << "Adze";
    EXPECT_EQ(stone, panel->stockRows[1].resource) << "Boulder";
    EXPECT_EQ(std::wstring(L"Adze"), Shown(panel->stockCells[0].label));
    EXPECT_EQ(TradeUI::MaxStockTarget, panel->stockCells[0].spinner->GetMaxValue());
    EXPECT_EQ(System::Filename(tools->GetPath()).GetPathFilename(), panel->stockCells[0].spinner->GetName());
    EXPECT_TRUE(panel->stockCells[0].spinner->IsEnabled());
}

TEST_F(TradeWindow, TheSellRowsShowTheStockedGoodsAndRowsPastThemAreEmptiedAndDisabled)
{
    ComponentEntity* post = Post();
    // A stock target above 0 puts a good on the sell table. Only wood gets one here, so one of the
    // two sell rows stays unused.
    TradeOf(post).SetOrderAmount(wood, 40);
    StoreOf(post).AddAmount(wood, 30);
    // Reserved goods remain stored but are not on offer: 30 stored less 5 reserved leaves 25
    // available.
    StoreOf(post).Reserve(wood, 5);
    TradeUI* panel = OpenTrade(post);
    // One stocked good: its row shows it, the other sell row is empty.
    ASSERT_EQ(1, panel->sellRows.GetCount());
    EXPECT_EQ(std::wstring(L"Timber"), Shown(panel->sellCells[0].label));
    EXPECT_EQ(25, panel->sellCells[0].available->GetIntValue()) << "stored less reserved";
    // No merchant is docked, so the row shows the good's own worth of 3.
    EXPECT_EQ(3, panel->sellCells[0].value->GetIntValue());
    EXPECT_EQ(std::wstring(), Shown(panel->sellCells[1].label));
    EXPECT_FALSE(panel->sellCells[1].spinner->IsEnabled());
    EXPECT_FALSE(panel->sellCells[1].value->IsEnabled());
    EXPECT_EQ(0, panel->sellCells[1].spinner->GetMaxValue());
}

TEST_F(TradeWindow, WithoutAMerchantNothingCanBeSoldBoughtOrOrdered)
{
    ComponentEntity* post = Post();
    TradeOf(post).SetOrderAmount(wood, 40);
    // Food has a target but no stock and still takes a sell row, so both sell rows are filled in
    // this test.
    TradeOf(post).SetOrderAmount(food, 10);
    StoreOf(post).AddAmount(wood, 30);
    TradeUI* panel = OpenTrade(post);
    Frame(panel);
    // Even the 30 stored wood gives a maximum of 0, as the amount that can be sold depends on a
    // merchant who values it.
    for (int32_t i = 0; i < panel->sellCells.GetCount(); ++i)
    {
        const TradeUI::SellCells& cells = panel->sellCells[i];
        EXPECT_FALSE(cells.spinner->IsEnabled());
        EXPECT_EQ(0, cells.spinner->GetMaxValue());
    }
    EXPECT_EQ(0, panel->buyRows.GetCount());
    EXPECT_FALSE(panel->buyCells[0].spinner->IsEnabled());
    EXPECT_EQ(0, panel->numberSellTotal->GetIntValue());
    EXPECT_EQ(0, panel->numberBuyTotal->GetIntValue());
    EXPECT_FALSE(panel->buttonTrade->IsEnabled());
    EXPECT_FALSE(panel->buttonDismiss->IsEnabled());
    EXPECT_FALSE(panel->comboOrder->IsEnabled());
    EXPECT_EQ(0, panel->comboOrder->GetCurrentItem());
    // The merchant's texts are checked by their colour, unlike the warnings, which are checked
    // through IsHidden.
    EXPECT_EQ(TradeUI::HiddenTextColor, PanelElements::FindInWindow<UI::TextElement>(window.get(), L"textName")->GetColor());
    EXPECT_EQ(TradeUI::HiddenTextColor, PanelElements::FindInWindow<UI::TextElement>(window.get(), L"textOrder")->GetColor());
    for (int32_t i = 0; i < panel->orderBoxes.GetCount(); ++i)
    {
        const UI::CheckElement* box = panel->orderBoxes[i];
        EXPECT_FALSE(box->IsEnabled());
        EXPECT_FALSE(box->IsChecked());
        // The cast relies on OpenTrade, which adds a label as the first child of each box.
        EXPECT_EQ(std::wstring(), Shown(static_cast<UI::LabelElement*>(box->Child(0))));
    }
}

TEST_F(TradeWindow, ADockedMerchantValuesTheGoodsOffersHisAndShowsWhatHisKindWasAskedFor)
{
    ComponentEntity* post = Post();
    TradeOf(post).SetOrderAmount(wood, 40);
    TradeOf(post).SetOrderAmount(tools, 10);
    StoreOf(post).AddAmount(wood, 30);
    StoreOf(post).AddAmount(tools, 8);
    // Written straight into the component for kind 0, the grocer, so the boxes and the combo below
    // can only have it from the post's own data.
    TradeOf(post).merchants[0].requested.Add(Object::ExternalPtr<ComponentDescription>(food));
    TradeOf(post).merchants[0].requestMode = TradeComponent::RequestAlways;
    TradeUI* panel = OpenTrade(post);
    // The window is already open when he docks, so the following Frame has to notice him and
    // rebuild the rows.
    Dock(post, 0, {Offer(food, 4, 120), Offer(stone, 2, 30)});
    Frame(panel);

    // Wood is wanted (full value, sellable up to the 30 stored); tools are worth nothing to the grocer: grey, fixed
    // at 0.
    ASSERT_EQ(2, panel->sellRows.GetCount());
    const TradeUI::SellCells& woodRow = panel->sellCells[0];
    EXPECT_TRUE(woodRow.spinner->IsEnabled());
    EXPECT_EQ(30, woodRow.spinner->GetMaxValue());
    // 30 lies between 21 and 50, so StepFor gives 5.
    EXPECT_EQ(5, woodRow.spinner->GetIncrement());
    EXPECT_EQ(TradeUI::PlainColor, woodRow.label->GetColor());
    const TradeUI::SellCells& toolRow = panel->sellCells[1];
    EXPECT_FALSE(toolRow.spinner->IsEnabled());
    // Eight adzes are stored, yet the maximum is 0 because the grocer gives nothing for them.
    EXPECT_EQ(0, toolRow.spinner->GetMaxValue());
    EXPECT_EQ(TradeUI::WorthlessColor, toolRow.label->GetColor());
    EXPECT_EQ(TradeUI::WorthlessColor, toolRow.value->GetColor());
    EXPECT_EQ(0, toolRow.value->GetIntValue());

    // The buy rows follow the offers.
    ASSERT_EQ(2, panel->buyRows.GetCount());
    EXPECT_EQ(std::wstring(L"Fruit"), Shown(panel->buyCells[0].label));
    EXPECT_EQ(120, panel->buyCells[0].available->GetIntValue());
    EXPECT_EQ(4, panel->buyCells[0].price->GetIntValue());
    EXPECT_EQ(120, panel->buyCells[0].spinner->GetMaxValue());
    EXPECT_EQ(1, panel->buyCells[0].spinner->GetIncrement()) << "a maximum over 100 keeps the step";
    // The stone offer of 30 falls in the range 21 to 50, so this row does get a new step while the
    // 120 fruit above do not.
    EXPECT_EQ(5, panel->buyCells[1].spinner->GetIncrement());
    EXPECT_TRUE(panel->buttonDismiss->IsEnabled());
    EXPECT_TRUE(panel->comboOrder->IsEnabled());
    EXPECT_EQ(TradeComponent::RequestAlways, panel->comboOrder->GetCurrentItem());
    // The merchant's own name is cut off by its length, so the check holds for whatever name he
    // was given and compares only the rest.
    EXPECT_EQ(std::wstring(L" the Grocer"),
              Shown(PanelElements::FindInWindow<UI::TextElement>(window.get(), L"textName")).substr(
                  TradeOf(post).GetMerchantName().GetLength()));
    // The order boxes: the kind's goods (food only), checked when asked for; both labels of the first box show it.
    ASSERT_GE(panel->orderCandidates.GetCount(), 1);
    EXPECT_EQ(food, panel->orderCandidates[0]);
    EXPECT_TRUE(panel->orderBoxes[0]->IsChecked());
    EXPECT_TRUE(panel->orderBoxes[0]->IsEnabled());
    // Only the first box was built with a second label; on the other two there is no child 1.
    EXPECT_EQ(std::wstring(L"Fruit"), Shown(static_cast<UI::LabelElement*>(panel->orderBoxes[0]->Child(1))));
}

TEST_F(TradeWindow, TheWarningsAndTheTradeButtonFollowTheTotalsAndTheRoom)
{
    // The post holds 30 wood of two units each and 30 stone in its 100 units: 90 used. Wood is sold at 3, food
    // bought at 1, seeds at 5.
    const struct
    {
        int32_t woodSold;
        int32_t foodBought;
        int32_t seedsBought;
        const wchar_t* shown;  // the warning shown, null for none
        // Null leaves the text of the warning unchecked.
        const wchar_t* parameter;
        // A surplus warns but still allows the trade, since the player may give goods away. A
        // deficit, too little room or an empty selection disables the button.
        bool tradeEnabled;
    } cases[] = {
        {4, 12, 0, nullptr, nullptr, true},              // S 12 = B 12
        {8, 12, 0, L"textTooMuch", L"12", true},          // S 24 > B 12
        {0, 12, 0, L"textNotEnough", L"12", false},       // S 0 < B 12
        {4, 40, 0, L"textNotEnough", L"28", false},       // S < B, though the food would not fit
        {11, 33, 0, L"textNoStorage", nullptr, false},    // S 33 = B 33; 90 + 33 - 22 past 100
        {0, 0, 1, L"textNotEnough", L"5", false},         // B 5 of seeds
        {0, 0, 0, nullptr, nullptr, false},               // nothing picked
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.woodSold << " " << c.foodBought << " " << c.seedsBought);
        ComponentEntity* post = Post();
        TradeOf(post).SetOrderAmount(wood, 40);
        StoreOf(post).AddAmount(wood, 30);
        // Stone gets no stock target, so it fills 30 units without adding a sell row, and row 0
        // remains wood.
        StoreOf(post).AddAmount(stone, 30);
        TradeUI* panel = OpenTrade(post);
        Dock(post, 0, {Offer(food, 1, 120), Offer(seeds, 5, 3)});
        // The first Frame builds the rows and their maxima for the merchant, so the picks have
        // rows to land in. The second one, after the picks, brings the warnings and the button up
        // to date.
        Frame(panel);
        Pick(panel, panel->sellCells[0].spinner, c.woodSold);
        Pick(panel, panel->buyCells[0].spinner, c.foodBought);
        Pick(panel, panel->buyCells[1].spinner, c.seedsBought);
        Frame(panel);
        for (const wchar_t* name : {L"textNoStorage", L"textTooMuch", L"textNotEnough"})
        {
            const UI::TextElement* text = PanelElements::FindInWindow<UI::TextElement>(window.get(), name);
            const bool expected = c.shown != nullptr && std::wstring(name) == c.shown;
            EXPECT_EQ(!expected, IsHidden(text)) << std::wstring(name);
            if (expected && c.parameter != nullptr)
            {
                EXPECT_EQ(std::wstring(c.parameter), Shown(text));
            }
        }
        EXPECT_EQ(c.tradeEnabled, panel->buttonTrade->IsEnabled());
        // Destroys this case's window before the next case opens its own, so panel and its
        // elements must not be used after this line.
        window.reset();
    }

    // Only goods with a raw-material description take room: with the post full, seeds never fall short of it.
    ComponentEntity* post = Post(90);
    StoreOf(post).AddAmount(wood, 30);
    StoreOf(post).AddAmount(stone, 30);
    TradeUI* panel = OpenTrade(post);
    Dock(post, 0, {Offer(food, 1, 120), Offer(seeds, 5, 3), Offer(goats, 6, 3)});
    Frame(panel);
    // The amounts are written into the rows directly, past the spinners, so that HasShortfall is
    // tried by itself without regard to whether the goods can be paid for.
    panel->buyRows[1].amount = 3;
    panel->buyRows[2].amount = 3;
    EXPECT_FALSE(panel->HasShortfall());
    panel->buyRows[0].amount = 1;
    // One food needs a 91st unit out of 90.
    EXPECT_TRUE(panel->HasShortfall());
}

TEST_F(TradeWindow, ATradeMovesTheGoodsNeverSellingMoreThanThePostStores)
{
    ComponentEntity* post = Post();
    TradeOf(post).SetOrderAmount(wood, 40);
    StoreOf(post).AddAmount(wood, 30);
    // The town's counters are noted before the trade so that the checks below measure only what
    // the trade adds.
    const int32_t usedBefore = town.GetClassEntry(GetResourceClass(wood)).used;
    const int32_t valueBefore = town.GetTradeValue();
    TradeUI* panel = OpenTrade(post);
    Dock(post, 0, {Offer(food, 4, 120), Offer(seeds, 5, 3)});
    Frame(panel);
    Pick(panel, panel->sellCells[0].spinner, 30);
    Pick(panel, panel->buyCells[0].spinner, 10);
    Pick(panel, panel->buyCells[1].spinner, 2);
    Frame(panel);
    // 30 wood bring 90, while 10 food at 4 and 2 seeds at 5 cost 50, so the trade is allowed at
    // this point.
    ASSERT_TRUE(panel->buttonTrade->IsEnabled());

    // Wood leaves the post before the press: what remains is sold, and it no longer pays for the goods.
    StoreOf(post).RemoveAmount(wood, 20);
    Press(panel, TradeUI::TradeId);
    EXPECT_EQ(10, StoreOf(post).GetAmount(wood));
    EXPECT_EQ(120, TradeOf(post).offers[0].amount) << "S 30 < B 50: no trade";
    EXPECT_EQ(10, panel->sellRows[0].amount);

    // Enough left for the purchase: the wood goes, counted as used and traded; food comes in; seeds become known.
    StoreOf(post).AddAmount(wood, 20);
    // Only the wood is picked again. The refused trade left the 10 food and 2 seeds selected, so
    // the totals are back at 90 against 50.
    Pick(panel, panel->sellCells[0].spinner, 30);
    Press(panel, TradeUI::TradeId);
    EXPECT_EQ(0, StoreOf(post).GetAmount(wood));
    EXPECT_EQ(usedBefore + 30, town.GetClassEntry(GetResourceClass(wood)).used);
    // The traded value grows by the goods sold, 30 times 3, and not by the 50 bought.
    EXPECT_EQ(valueBefore + 90, town.GetTradeValue());
    EXPECT_EQ(10, StoreOf(post).GetAmount(food));
    // Bought seeds do not enter the storage; they reach the town as a known template, which the
    // loop below looks for.
    EXPECT_EQ(0, StoreOf(post).GetAmount(seeds));
    ASSERT_EQ(2, TradeOf(post).offers.GetCount());
    EXPECT_EQ(110, TradeOf(post).offers[0].amount);
    EXPECT_EQ(1, TradeOf(post).offers[1].amount);
    // The whole list is searched, as the test does not depend on the place where a new template is
    // put.
    bool seedsKnown = false;
    for (int32_t i = 0; i < town.GetKnownTemplateCount(); ++i)
        seedsKnown = seedsKnown || town.GetKnownTemplate(i) == seeds;
    EXPECT_TRUE(seedsKnown);
    EXPECT_GT(town.GetDiseaseExposure(), 0.0f) << "the trade was recorded";
    // Every picked amount is back at 0.
    for (int32_t i = 0; i < panel->sellRows.GetCount(); ++i)
        EXPECT_EQ(0, panel->sellRows[i].amount);
    for (int32_t i = 0; i < panel->buyRows.GetCount(); ++i)
        EXPECT_EQ(0, panel->buyRows[i].amount);
    EXPECT_EQ(0, panel->buyCells[0].spinner->GetValue());
}

TEST_F(TradeWindow, DismissalSendsTheMerchantAwayAndTheOpenWindowKeepsHimPastHisTime)
{
    ComponentEntity* post = Post();
    TradeOf(post).SetOrderAmount(wood, 40);
    StoreOf(post).AddAmount(wood, 30);
    TradeUI* panel = OpenTrade(post);
    // Called by hand because the windowOpen flag follows from it, and that flag is what holds the
    // merchant beyond his time.
    panel->OnOpened();
    EXPECT_TRUE(TradeOf(post).windowOpen);
    Dock(post, 0, {Offer(food, 4, 120)});
    Frame(panel);
    Pick(panel, panel->sellCells[0].spinner, 10);
    // 10 wood at 3, and no Frame in between: the total is updated by the value event itself.
    EXPECT_EQ(30, panel->sellTotal);

    // His time runs out while the window is open: he stays; closed, he leaves at the next tick.
    Machine(post).Process(System::Time(TradeComponent::VisitSeconds + 1.0f), true, true);
    EXPECT_EQ(TradeComponent::StateDocked, Machine(post).GetState());
    panel->OnClosed();
    EXPECT_FALSE(TradeOf(post).windowOpen);
    Machine(post).Process(System::Time(1.0f), true, true);
    EXPECT_EQ(TradeComponent::StateOperating, Machine(post).GetState());
    // The window sees him gone: the tables are rebuilt, the picked amount reset.
    Frame(panel);
    EXPECT_EQ(0, panel->buyRows.GetCount());
    EXPECT_EQ(0, panel->sellRows[0].amount);
    EXPECT_EQ(0, panel->sellTotal);
    EXPECT_FALSE(panel->sellCells[0].spinner->IsEnabled());

    // Another docks: the window rebuilds for him; dismissed, he leaves at once.
    Dock(post, 1, {Offer(tools, 12, 5)});
    Frame(panel);
    ASSERT_EQ(1, panel->buyRows.GetCount());
    EXPECT_TRUE(panel->buttonDismiss->IsEnabled());
    Press(panel, TradeUI::DismissId);
    // Neither a tick nor a Frame comes between the press and this check, so the dismissal must
    // apply the state change on its own.
    EXPECT_EQ(TradeComponent::StateOperating, Machine(post).GetState());
    EXPECT_EQ(TradeComponent::NoMerchant, TradeOf(post).merchantIndex);
}

TEST_F(TradeWindow, StockTargetsEditTheSellTableAndTheSortedStockTable)
{
    ComponentEntity* post = Post();
    TradeUI* panel = OpenTrade(post);
    EXPECT_EQ(0, panel->sellRows.GetCount());
    // Rows by name: Adze, Boulder, Fruit, Timber; three are shown.
    Pick(panel, panel->stockCells[2].spinner, 50);  // Fruit
    EXPECT_EQ(50, TradeOf(post).GetOrderAmount(food));
    Pick(panel, panel->stockCells[0].spinner, 7);  // Adze
    ASSERT_EQ(2, panel->sellRows.GetCount());
    EXPECT_EQ(food, panel->sellRows[0].resource) << "in the town's template order";
    EXPECT_EQ(tools, panel->sellRows[1].resource);

    // Sorted by stock target: Fruit 50, Adze 7, then Boulder and Timber at 0 by name.
    panel->sortCombo->SetCurrentItem(2);
    // Changing the combo from code is followed by the event, as the sorting is done in the
    // handler.
    panel->OnElementEvent(panel->sortCombo, UI::ElementEvent::SelectionChanged, TradeUI::SortId, 2, 0, 0, nullptr);
    ASSERT_EQ(4, panel->stockRows.GetCount());
    EXPECT_EQ(food, panel->stockRows[0].resource);
    EXPECT_EQ(tools, panel->stockRows[1].resource);
    EXPECT_EQ(stone, panel->stockRows[2].resource);
    EXPECT_EQ(50, panel->stockCells[0].spinner->GetValue());
    // A target of 0 takes the good off the sell table at once, and the stock table is sorted again.
    Pick(panel, panel->stockCells[0].spinner, 0);
    ASSERT_EQ(1, panel->sellRows.GetCount());
    EXPECT_EQ(tools, panel->sellRows[0].resource);
    EXPECT_EQ(tools, panel->stockRows[0].resource);
}

TEST_F(TradeWindow, TheNamesSortByUnitsWithEmptyNamesFirst)
{
    ComponentDescription* blank = Ware(RawMaterialDescription::FlagFood, 1, L"none");
    // The third field stays null, so the comparison must find the name without it.
    const auto row = [](ComponentDescription* good) {
        return TradeUI::ResourceRow{good, RawMaterialDescription::Of(good), nullptr};
    };
    // Tells plain unit order from order without regard to case: "F" is 70 and "a" is 97, so Fruit
    // comes first, though a dictionary would put apple before it.
    ComponentDescription* lower = Ware(RawMaterialDescription::FlagFood, 1, L"apple");
    const struct
    {
        ComponentDescription* a;
        ComponentDescription* b;
        bool less;
    } cases[] = {
        {tools, stone, true},   // Adze before Boulder
        {stone, tools, false},
        {tools, tools, false},
        {food, lower, true},    // "Fruit" before "apple": units, no case folding
        {blank, tools, true},   // an empty name first
        {tools, blank, false},
        {blank, blank, false},
    };
    // Pairs are tried in both directions and against themselves. Sorting needs a strict order, so
    // a good must never be less than itself, even with an empty name.
    for (const auto& c : cases)
        EXPECT_EQ(c.less, TradeUI::ResourceRow::LessByName(row(c.a), row(c.b)));

    ComponentEntity* post = Post();
    TradeUI* panel = OpenTrade(post);
    // Set after the window was opened: the comparison reads the targets from the post each time.
    // Stone and tools are level at 5 and food has none, so larger targets come first and Adze goes
    // before Boulder in the tie.
    TradeOf(post).SetOrderAmount(stone, 5);
    TradeOf(post).SetOrderAmount(tools, 5);
    EXPECT_TRUE(panel->CompareByStockTarget(row(stone), row(food))) << "a missing target counts 0";
    EXPECT_FALSE(panel->CompareByStockTarget(row(food), row(stone)));
    EXPECT_TRUE(panel->CompareByStockTarget(row(tools), row(stone))) << "equal targets by name";
}

TEST_F(TradeWindow, ThePurchaseRowsMoveAmountAndModesAndTheOrderBoxesAskTheKind)
{
    ComponentEntity* post = Post();
    TradeUI* panel = OpenTrade(post);
    TradeComponent& trade = TradeOf(post);
    ASSERT_EQ(2, trade.autoOrders.GetCount());
    Pick(panel, panel->purchaseCells[1].spinner, 25);
    EXPECT_EQ(25, trade.autoOrders[1].amount);
    // The layout pass alone is enough to refresh the labels and arrows of the purchase rows.
    panel->OnUpdateLayout();
    EXPECT_EQ(std::wstring(L"Food"), Shown(panel->purchaseCells[0].label));
    // The first entry cannot go further up nor the last one, row 1 of two entries, further down.
    EXPECT_FALSE(panel->purchaseCells[0].up->IsEnabled());
    EXPECT_FALSE(panel->purchaseCells[1].down->IsEnabled());
    EXPECT_TRUE(panel->purchaseCells[2].down->IsEnabled()) << "a row without an entry is left alone";

    // Up from row 1: the entries change places whole. Row 0's up, the last entry's down and a row without an
    // entry do nothing.
    Press(panel, TradeUI::MoveUpIds + 1);
    EXPECT_EQ(1, trade.autoOrders[0].category);
    EXPECT_EQ(25, trade.autoOrders[0].amount);
    EXPECT_EQ(RawMaterialDescription::FlagWood, trade.autoOrders[0].flagMask);
    // These ids cover each edge: up from the top row, down from the last entry, both arrows of the
    // row without an entry, and one id past the last row. An index used unchecked would reach
    // outside the two entries.
    for (int32_t id : {TradeUI::MoveUpIds, TradeUI::MoveDownIds + 1, TradeUI::MoveDownIds + 2, TradeUI::MoveUpIds + 2,
                       TradeUI::MoveUpIds + 3})
        Press(panel, id);
    EXPECT_EQ(1, trade.autoOrders[0].category);
    // Moving row 0 down undoes the earlier move, so food is first again and Building shows in row
    // 1.
    Press(panel, TradeUI::MoveDownIds);
    EXPECT_EQ(0, trade.autoOrders[0].category);
    panel->OnUpdateLayout();
    EXPECT_EQ(std::wstring(L"Building"), Shown(panel->purchaseCells[1].label));

    panel->comboPurchase->SetCurrentItem(1);
    panel->OnElementEvent(panel->comboPurchase, UI::ElementEvent::SelectionChanged, TradeUI::PurchaseModeId, 1, 0, 0,
                          nullptr);
    EXPECT_EQ(TradeComponent::AutoTradeOnDocking, trade.autoTradeMode);

    // With the grocer docked: the first box asks his kind for fruit, the combo sets his kind's mode.
    Dock(post, 0, {Offer(food, 4, 10)});
    Frame(panel);
    // The press carries no state, so the handler reads the box: checked adds the good to the
    // requests of the docked kind, unchecked takes it out again.
    panel->orderBoxes[0]->EnableCheck(true);
    Press(panel, TradeUI::OrderBoxIds);
    ASSERT_EQ(1, trade.merchants[0].requested.GetCount());
    EXPECT_EQ(food, trade.merchants[0].requested[0].Get());
    panel->orderBoxes[0]->EnableCheck(false);
    Press(panel, TradeUI::OrderBoxIds);
    EXPECT_EQ(0, trade.merchants[0].requested.GetCount());
    Press(panel, TradeUI::OrderBoxIds + 2);  // no candidate
    panel->comboOrder->SetCurrentItem(2);
    // The argument is 0 while the combo stands at 2, and the mode still becomes RequestAlways, so
    // it is read from the combo and not from the event.
    panel->OnElementEvent(panel->comboOrder, UI::ElementEvent::ButtonActivated, TradeUI::OrderModeId, 0, 0, 0, nullptr);
    EXPECT_EQ(TradeComponent::RequestAlways, trade.merchants[0].requestMode);
}

TEST_F(TradeWindow, TheSortSettingIsStoredAndReadBackWithinItsRange)
{
    ComponentEntity* post = Post();
    TradeUI* panel = OpenTrade(post);
    panel->sortCombo->SetCurrentItem(2);
    const Mutations::Bytes stored = SettingsOf(panel);
    // Moved away from the stored value, so that the 2 below can only come from reading the
    // settings back.
    panel->sortCombo->SetCurrentItem(0);
    SettingsInto(panel, stored);
    EXPECT_EQ(2, panel->sortCombo->GetCurrentItem());

    const struct
    {
        Mutations::Bytes block;
        int32_t item;
    } cases[] = {
        {SettingsBlock(0, {}), 1},           // version 0: left as it is
        {SettingsBlock(1, {2}), 1},          // short: the defaults kept
        {SettingsBlock(2, {2, 0, 9}), 2},    // a later version: its two fields
        {SettingsBlock(1, {3, 0}), 0},       // out of range: 0
        {SettingsBlock(1, {-1, 0}), 0},
    };
    for (const auto& c : cases)
    {
        // Starting at 1 keeps the outcomes apart: 1 means the block was ignored, 2 that its value
        // was taken, and 0 that the value was out of range.
        panel->sortCombo->SetCurrentItem(1);
        SettingsInto(panel, c.block);
        EXPECT_EQ(c.item, panel->sortCombo->GetCurrentItem());
    }

    Mutations::Damage damage(109);
    // A damaged copy may still hold a readable value, so no exact item is expected. The rule is
    // only that the selection stays a valid index of the combo, whatever the block contains.
    for (int32_t round = 0; round < 200; ++round)
    {
        SettingsInto(panel, damage.Copy(stored, round));
        const int32_t item = panel->sortCombo->GetCurrentItem();
        EXPECT_TRUE(item >= 0 && item < panel->sortCombo->GetItemCount()) << round;
    }
}
