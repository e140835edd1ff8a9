// The build requirement bar's controller on the bar's dialog, the construction page of a site's window, the upgrade
// button and its configuration's stored form.
#include "BuildBarFixture.h"
#include "Mutations.h"
#include "../tools/ToolControllerFixture.h"

#include "economy/BuildComponent.h"
#include "economy/ClearAreaComponent.h"
#include "economy/DestroyComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/UIComponent.h"
#include "interface/hud/BuildRequirementUI.h"
#include "interface/hud/BuildUI.h"
#include "interface/hud/UpgradeUI.h"
#include "io/MemoryStream.h"
#include "ui/ButtonElement.h"
#include "ui/CheckElement.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/GroupElement.h"
#include "ui/ImageElement.h"
#include "ui/LabelElement.h"
#include "ui/ProgressElement.h"
#include "ui/RibbonElement.h"
#include "ui/SpriteSheet.h"
#include "ui/TextElement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace ToolControllerFixture;

namespace
{
    // Looks at the element's own flag only; an element inside a hidden parent does not count as
    // hidden here.
    bool BuildPanelHidden(const UI::Element* element) { return (element->GetElementFlags() & UI::Element::FlagHidden) != 0; }

    // Adds the bar's files, its string table and a few goods to the controller fixture. Tests make
    // a type with Building, show it with OpenBar and read the result with BarElement, which looks
    // into the bar opened last.
    struct BuildPanelsTest : ControllerTest
    {
        void SetUp() override
        {
            // The base goes first, because writing and loading the bar already goes through the
            // resource factory.
            ControllerTest::SetUp();
            ASSERT_TRUE(BuildBarFixture::WriteBar());
            texts = Object::ExternalPtr<UI::StringTable>(System::Filename(BuildBarFixture::TextsPath));
            ASSERT_FALSE(texts.IsNull());
            // Four goods, one more than the bar has cost labels, so that a test can ask for more
            // costs than fit.
            for (int32_t i = 0; i < 4; ++i)
            {
                RawMaterialDescription* raw = Cached<RawMaterialDescription>();
                raw->stringTable = texts;
                raw->nameKey = System::String(L"name");
                goods.push_back(KindOf({raw}));
            }
        }

        // A building type costing the amounts of the first goods, with the toolbar texts of the bar's table.
        ComponentDescription* Building(std::initializer_list<int32_t> amounts, bool multi = false, int32_t steps = 10)
        {
            BuildDescription* build = Cached<BuildDescription>();
            int32_t i = 0;
            // Amounts are matched to the goods by position, so {16, 6} costs 16 of goods[0] and 6
            // of goods[1]. No more than four amounts may be given, as there are four goods.
            for (int32_t amount : amounts)
                build->materials.Add({goods[static_cast<size_t>(i++)], amount});
            build->steps = steps;
            // The flag behind the multiplier mark: with it set, the bar shows "labelBuildMulti".
            build->spare = multi;
            ToolbarDescription* toolbar = Cached<ToolbarDescription>();
            toolbar->textTable = texts;
            // The second text is a status with parameters of its own, as the shipped kinds' are: the status line
            // takes the name.
            toolbar->nameKey = System::String(L"name");
            toolbar->secondTextKey = System::String(L"total");
            return KindOf({build, toolbar});
        }

        // The bar's window for the owner, with its controller.
        BuildRequirementUI* OpenBar(Object::Base* owner, const wchar_t* path = ToolController::CreateBarPath)
        {
            // The check is an EXPECT because gtest's ASSERT macros return without a value and
            // can't be used in a function that returns a pointer.
            const Object::ExternalPtr<UI::Dialog> dialog{System::Filename(path)};
            EXPECT_FALSE(dialog.IsNull());
            // Opening another bar destroys the one before it, so controllers and elements taken
            // from the earlier bar must not be used afterwards. The tests fetch them again after
            // each call.
            bar.reset(new UI::DialogInstance(&ui, dialog.Get(), nullptr, owner, nullptr, 0));
            return static_cast<BuildRequirementUI*>(bar->GetController(BuildRequirementUI::TypeId()));
        }

        template <typename T>
        T* BarElement(const wchar_t* name) const
        {
            // The cast is not checked, so T has to be the element's real class or a base of it;
            // UI::Element will do where only flags or colour are read.
            return static_cast<T*>(bar->FindElement(System::String(name)).Get());
        }

        void TearDown() override
        {
            // The window was built on the base's ui object, so it has to go before the base takes
            // its own things down. Left to the member's destructor, it would go only after
            // TearDown.
            bar.reset();
            ControllerTest::TearDown();
        }

        Object::ExternalPtr<UI::StringTable> texts;
        // Plain pointers; the fixture does not delete them.
        std::vector<ComponentDescription*> goods;
        std::unique_ptr<UI::DialogInstance> bar;
    };
}

// ---------------------------------------------------------------------------------------------------------------------
// The build requirement bar

TEST_F(BuildPanelsTest, TheBarFindsItsBuildingTypeThroughItsOwner)
{
    // The same type has to be found by four routes or not at all: given directly, as the type of
    // an entity, as the user data of an element, and as null where the element carries no data or
    // there is no owner.
    ComponentDescription* building = Building({3});
    ComponentEntity* site = Build(building);
    UI::GroupElement button;
    button.SetUserData(building);
    UI::GroupElement plain;
    struct Case
    {
        const char* what;
        Object::Base* owner;
        ComponentDescription* expected;
    };
    for (const Case& c : {Case{"the type", building, building}, Case{"an entity", site, building},
                          Case{"a button", &button, building}, Case{"an element without data", &plain, nullptr},
                          Case{"nothing", nullptr, nullptr}})
    {
        // Each case opens a bar of its own, so nothing found for one owner can be left over for
        // the next.
        BuildRequirementUI* controller = OpenBar(c.owner);
        ASSERT_NE(nullptr, controller) << c.what;
        EXPECT_EQ(c.expected, controller->buildingType) << c.what;
        // The title, the type's name from its toolbar texts (the table's entry "name"); the dialog's own text
        // otherwise.
        constexpr int32_t nameEntry = 4;
        // Compares the entry's position in the table and not the shown text. Without a type the
        // title keeps entry 0, "param", which the fixture wrote into the dialog.
        UI::TextElement* title = BarElement<UI::TextElement>(L"textTitle");
        EXPECT_EQ(c.expected != nullptr ? nameEntry : 0, title->GetText().Index()) << c.what;
    }
}

// Costs fill the labels from the left and labels without a cost are hidden. Setting the multiplier
// rewrites the shown amounts at once, with no layout update in between: 16 and 6 become 80 and 30
// at a multiplier of 5.
TEST_F(BuildPanelsTest, TheBarShowsOneLabelPerCostAndMultipliesThem)
{
    BuildRequirementUI* controller = OpenBar(Building({16, 6}));
    UI::LabelElement* labels[] = {BarElement<UI::LabelElement>(L"labelBuild0"),
                                  BarElement<UI::LabelElement>(L"labelBuild1"),
                                  BarElement<UI::LabelElement>(L"labelBuild2")};
    EXPECT_EQ(System::String(L"16"), labels[0]->GetDisplayText());
    EXPECT_EQ(System::String(L"6"), labels[1]->GetDisplayText());
    EXPECT_FALSE(BuildPanelHidden(labels[0]));
    EXPECT_FALSE(BuildPanelHidden(labels[1]));
    EXPECT_TRUE(BuildPanelHidden(labels[2]));
    EXPECT_TRUE(BuildPanelHidden(BarElement<UI::Element>(L"labelBuildMulti")));
    controller->SetCostMultiplier(5);
    EXPECT_EQ(System::String(L"80"), labels[0]->GetDisplayText());
    EXPECT_EQ(System::String(L"30"), labels[1]->GetDisplayText());
    EXPECT_EQ(5, controller->costMultiplier);

    // The multiplier mark by the flag.
    OpenBar(Building({1}, true));
    // The element is looked up anew, because the bar opened just before has replaced the one the
    // labels array points into.
    EXPECT_FALSE(BuildPanelHidden(BarElement<UI::Element>(L"labelBuildMulti")));
    // No costs at all: every label hidden.
    ToolbarDescription* toolbar = Cached<ToolbarDescription>();
    // A type with toolbar texts but no build description, so there is nothing to read costs from.
    controller = OpenBar(KindOf({toolbar}));
    for (const wchar_t* name : {L"labelBuild0", L"labelBuild1", L"labelBuild2"})
        EXPECT_TRUE(BuildPanelHidden(BarElement<UI::Element>(name)));
    // Nothing is compared after this call; it only has to get through with no costs to multiply.
    controller->SetCostMultiplier(3);
}

// The controller keeps all amounts but only as many labels as it finds, so the two counts may
// differ and updating the labels has to stop at the smaller one.
TEST_F(BuildPanelsTest, MoreCostsThanLabelsShowAsManyAsThereAreLabels)
{
    BuildRequirementUI* controller = OpenBar(Building({1, 2, 3, 4}));
    EXPECT_EQ(3, controller->costLabels.GetCount());
    EXPECT_EQ(4, controller->costAmounts.GetCount());
    controller->SetCostMultiplier(2);
    // The third and last label shows the third cost, 3 x 2 = 6; the fourth cost has no place to
    // appear.
    EXPECT_EQ(System::String(L"6"), BarElement<UI::LabelElement>(L"labelBuild2")->GetDisplayText());

    // A bar without its third label.
    ASSERT_TRUE(BuildBarFixture::WriteBar(false));
    controller = OpenBar(Building({1, 2, 3}), BuildBarFixture::ShortBarPath);
    ASSERT_NE(nullptr, controller);
    // Two labels for three costs. The second still follows the multiplier: 2 x 4 = 8.
    EXPECT_EQ(2, controller->costLabels.GetCount());
    controller->SetCostMultiplier(4);
    EXPECT_EQ(System::String(L"8"), BarElement<UI::LabelElement>(L"labelBuild1")->GetDisplayText());
}

// An empty text hides its line and a later text shows it again, so each setter has to handle the
// hidden flag both ways.
TEST_F(BuildPanelsTest, SizeAndStatusHideForEmptyTexts)
{
    BuildRequirementUI* controller = OpenBar(Building({1}));
    UI::TextElement* size = BarElement<UI::TextElement>(L"textSize");
    controller->SetSizeText(System::String(L"3x2"));
    EXPECT_FALSE(BuildPanelHidden(size));
    EXPECT_EQ(System::String(L"3x2"), size->GetDisplayText());
    controller->SetSizeText(System::String());
    EXPECT_TRUE(BuildPanelHidden(size));

    UI::TextElement* status = BarElement<UI::TextElement>(L"textStatus");
    // SetStatus takes a key and not the text itself. The entry "@0 fits here" is filled with the
    // type's name, "Hut".
    controller->SetStatus(System::String(L"fits"));
    EXPECT_FALSE(BuildPanelHidden(status));
    EXPECT_EQ(System::String(L"Hut fits here"), status->GetDisplayText());
    // A key may be there with an empty text or be missing from the table. Either way the line
    // hides and does not keep the earlier message.
    for (const wchar_t* key : {L"empty", L"", L"unknown"})
    {
        controller->SetStatus(System::String(key));
        EXPECT_TRUE(BuildPanelHidden(status)) << std::wstring(key);
    }
    controller->SetIconColor(0xFFFF0000u);
    EXPECT_EQ(0xFFFF0000u, BarElement<UI::Element>(L"imageIcon")->GetColor());

    // Without a building type the status stays as it was.
    controller = OpenBar(nullptr);
    status = BarElement<UI::TextElement>(L"textStatus");
    // All flags are compared before and after, since without a type there is no text table in
    // which to look up the key.
    const uint32_t flags = status->GetElementFlags();
    controller->SetStatus(System::String(L"fits"));
    EXPECT_EQ(flags, status->GetElementFlags());
}

// ---------------------------------------------------------------------------------------------------------------------
// The construction page

namespace
{
    // Tests BuildUI on pages put together in code, so that rows and elements can be left out at
    // will. Page makes the elements, Site the entity, and Open joins the two in a window; Total,
    // Progress and Pause then read from the window opened last.
    struct ConstructionTest : BuildPanelsTest
    {
        // A page of the site: the clearing row and the given number of further rows, the progress bar (its text
        // child the bar's "@0" text) and the pause button.
        UI::GroupElement* Page(int32_t furtherRows, bool withPause = true)
        {
            UI::GroupElement* page = new UI::GroupElement();
            UI::RibbonElement* table = new UI::RibbonElement();
            table->SetName(System::String(BuildUI::StorageTableName));
            // Runs up to and including furtherRows, so the table has one row more than asked for:
            // row 0 is the clearing row, which has no label.
            for (int32_t k = 0; k <= furtherRows; ++k)
            {
                UI::GroupElement* row = new UI::GroupElement();
                if (k > 0)
                {
                    UI::LabelElement* label = new UI::LabelElement();
                    label->SetName(System::String(BuildUI::RowLabelName));
                    label->SetText(UI::String(texts, System::String(L"param")));
                    row->AddChild(label);
                }
                UI::TextElement* total = new UI::TextElement();
                total->SetName(System::String(BuildUI::RowTotalName));
                // The entry is "@0 / @1": parameter 0 is the amount reached and parameter 1 the
                // amount needed. Tests read the second one alone with GetParameter(1).
                total->SetText(UI::String(texts, System::String(L"total")));
                row->AddChild(total);
                table->AddChild(row);
            }
            page->AddChild(table);
            UI::ProgressElement* progress = new UI::ProgressElement();
            progress->SetName(System::String(BuildUI::ProgressName));
            UI::TextElement* percent = new UI::TextElement();
            percent->SetText(UI::String(texts, System::String(L"param")));
            // The percent text must stay the first child, as the tests reach it through Child(0).
            progress->AddChild(percent);
            page->AddChild(progress);
            if (withPause)
            {
                UI::CheckElement* pause = new UI::CheckElement();
                pause->SetName(System::String(BuildUI::PauseButtonName));
                page->AddChild(pause);
            }
            return page;
        }

        // The controller is added by hand, because the page does not come from a dialog resource
        // that names one. A second call destroys the window before, together with what the tests
        // took from it.
        BuildUI* Open(ComponentEntity* site, UI::GroupElement* page)
        {
            window.reset(new UI::DialogInstance(&ui, page, nullptr, site, nullptr, 0));
            return static_cast<BuildUI*>(window->AddController(BuildUI::TypeId(), site, {}, page));
        }

        // Row 0 is the clearing, then come the costs in order, and the row after the last cost is
        // the work. All rows use the same name for their total, so the search starts from the row
        // and not from the window.
        UI::TextElement* Total(int32_t row) const
        {
            UI::Element* table = window->FindElement(System::String(BuildUI::StorageTableName)).Get();
            return static_cast<UI::TextElement*>(table->Child(row)->FindElement(System::String(BuildUI::RowTotalName)));
        }

        UI::ProgressElement* Progress() const
        {
            return static_cast<UI::ProgressElement*>(window->FindElement(System::String(BuildUI::ProgressName)).Get());
        }

        // Only for pages made with a pause button; the tests don't call it for the others.
        UI::CheckElement* Pause() const
        {
            return static_cast<UI::CheckElement*>(window->FindElement(System::String(BuildUI::PauseButtonName)).Get());
        }

        // A site of the building type with a build component, a storage, optionally a work place, and a clearing.
        ComponentEntity* Site(ComponentDescription* building, bool withWorkPlace)
        {
            // The build description is shared with the given type, so costs and steps are the
            // same, while storage and clearing are new for each site. The toolbar texts are not
            // taken over.
            BuildDescription* build = building->GetDescription<BuildDescription>();
            StorageDescription* storage = Cached<StorageDescription>();
            ClearAreaDescription* clear = Cached<ClearAreaDescription>();
            ComponentDescription* kind =
                withWorkPlace ? KindOf({build, storage, clear, Cached<WorkPlaceDescription>()})
                              : KindOf({build, storage, clear});
            return Build(kind);
        }

        void TearDown() override
        {
            // The window goes before the fixture below it takes down the ui object the window was
            // built on.
            window.reset();
            BuildPanelsTest::TearDown();
        }

        std::unique_ptr<UI::DialogInstance> window;
    };
}

// Follows one site through opening, a layout update and completion. Opening fills in only the
// amounts needed; the amounts reached appear with OnUpdateLayout.
TEST_F(ConstructionTest, ThePageCountsDeliveriesClearingAndWork)
{
    ComponentEntity* site = Site(Building({4, 6, 10}, false, 20), true);
    // Four places were occupied at the start and none is now, so the clearing counts as 4 of 4
    // after the update.
    site->GetComponent<ClearAreaComponent>()->occupiedAtStart = 4;
    StorageComponent* storage = site->GetComponent<StorageComponent>();
    storage->AddAmount(goods[0], 4);
    storage->AddAmount(goods[1], 8);
    // Eight are stored and two of them reserved, for a cost of 6. The row must show 6 / 6 and not
    // 8 / 6.
    storage->Reserve(goods[1], 2);
    storage->AddAmount(goods[2], 10);
    site->GetComponent<BuildComponent>()->stepsDone = 10;

    BuildUI* page = Open(site, Page(4));
    ASSERT_NE(nullptr, page);
    // Three costs and the work make four; the clearing row is not among them.
    EXPECT_EQ(4, page->rows.GetCount());
    // The page was built without an id on the button; the controller gives it the one by which it
    // later knows the button's events.
    EXPECT_EQ(BuildUI::PauseButtonId, Pause()->GetElementId());
    EXPECT_FALSE(Pause()->IsChecked());
    // The bar runs from 0 to 1, so its value is the finished share and not a count of steps.
    EXPECT_EQ(1.0f, Progress()->GetMaximumValue());
    EXPECT_EQ(System::String(L"0 / 4"), Total(0)->GetDisplayText());
    EXPECT_EQ(System::String(L"6"), Total(2)->GetParameter(1));
    EXPECT_EQ(System::String(L"20"), Total(4)->GetParameter(1));

    page->OnUpdateLayout();
    // Cleared 4 of 4 (nothing stands there), delivered 4 + 6 + 10 of 20, work 10 of 20: 34 / 44 = 77 %.
    EXPECT_EQ(System::String(L"4 / 4"), Total(0)->GetDisplayText());
    EXPECT_EQ(System::String(L"4 / 4"), Total(1)->GetDisplayText());
    EXPECT_EQ(System::String(L"6 / 6"), Total(2)->GetDisplayText());
    EXPECT_EQ(System::String(L"10 / 10"), Total(3)->GetDisplayText());
    EXPECT_EQ(System::String(L"10 / 20"), Total(4)->GetDisplayText());
    EXPECT_FLOAT_EQ(34.0f / 44.0f, Progress()->GetCurrentValue());
    // The share is 77.27 percent, and the text shows it without the fraction.
    EXPECT_EQ(System::String(L"77"), static_cast<UI::TextElement*>(Progress()->Child(0))->GetDisplayText());

    // Once the work is complete the page keeps its last values.
    site->GetComponent<BuildComponent>()->stepsDone = 20;
    // More goods arrive after the last step. Neither they nor the finished work may change the
    // page, so the update has to return before it counts anything.
    storage->AddAmount(goods[0], 5);
    page->OnUpdateLayout();
    EXPECT_EQ(System::String(L"10 / 20"), Total(4)->GetDisplayText());
    EXPECT_FLOAT_EQ(34.0f / 44.0f, Progress()->GetCurrentValue());
}

// A checked button means that work is paused: the work place is closed before the page opens, and
// the button starts out checked. The events are handed straight to the controller, without a click
// on the element.
TEST_F(ConstructionTest, ThePauseButtonClosesAndOpensTheWorkPlace)
{
    ComponentEntity* site = Site(Building({1}), true);
    WorkPlaceComponent* workPlace = site->GetComponent<WorkPlaceComponent>();
    workPlace->SetActive(false);
    BuildUI* page = Open(site, Page(2));
    EXPECT_TRUE(Pause()->IsChecked());
    page->OnElementEvent(Pause(), UI::ElementEvent::ButtonActivated, BuildUI::PauseButtonId, 0, 0, 0, nullptr);
    EXPECT_TRUE(workPlace->IsActive());
    // An event with another id must leave the work place alone, even though it comes from the same
    // element.
    page->OnElementEvent(Pause(), UI::ElementEvent::ButtonActivated, BuildUI::PauseButtonId + 1, 0, 0, 0, nullptr);
    EXPECT_TRUE(workPlace->IsActive());
    // The same event as the first one now closes the work place again, so it switches the state
    // and does not simply open it.
    page->OnElementEvent(Pause(), UI::ElementEvent::ButtonActivated, BuildUI::PauseButtonId, 0, 0, 0, nullptr);
    EXPECT_FALSE(workPlace->IsActive());

    // Without a work place the button is disabled.
    Open(Site(Building({1}), false), Page(2));
    // Without a work place there is nothing to pause, and the controller has to cope with the
    // missing component while the window opens.
    EXPECT_FALSE(Pause()->IsEnabled());
}

// The table decides how much of the site can be shown: rows are used up by the costs first and
// then by the work, and what finds no row is left out.
TEST_F(ConstructionTest, ShortTablesAndMissingElementsShowWhatTheyCan)
{
    struct Case
    {
        const char* what;
        int32_t furtherRows;
        bool withPause;
    };
    // Three costs: a table of two further rows has neither the third cost nor the work row; one of three no work
    // row; the clearing row alone nothing more.
    for (const Case& c : {Case{"two rows", 2, true}, Case{"three rows", 3, false}, Case{"clearing only", 0, true}})
    {
        ComponentEntity* site = Site(Building({2, 2, 2}, false, 4), true);
        // Only the first good is delivered, so every table with at least one further row shows one
        // complete cost.
        site->GetComponent<StorageComponent>()->AddAmount(goods[0], 2);
        BuildUI* page = Open(site, Page(c.furtherRows, c.withPause));
        ASSERT_NE(nullptr, page) << c.what;
        page->OnUpdateLayout();
        EXPECT_EQ(c.furtherRows, page->rows.GetCount()) << c.what;
        if (c.furtherRows > 0)
        {
            EXPECT_EQ(System::String(L"2 / 2"), Total(1)->GetDisplayText()) << c.what;
        }
        // Only the rows shown count: 2 delivered of 2 x rows shown, work 0 of 4.
        const int32_t shown = c.furtherRows < 3 ? c.furtherRows : 3;
        // With two rows the share is 2 / (4 + 4) = 0.25, with three 2 / (4 + 6) = 0.2. The work's
        // 4 steps count although these tables have no row for them.
        EXPECT_FLOAT_EQ(shown > 0 ? 2.0f / static_cast<float>(4 + 2 * shown) : 0.0f, Progress()->GetCurrentValue())
            << c.what;
    }
    // Nothing to build, clear or deliver: 0 %.
    ComponentEntity* empty = Build(KindOf({Cached<ClearAreaDescription>()}));
    BuildUI* page = Open(empty, Page(1));
    page->OnUpdateLayout();
    // All totals are 0 here, so the share would be 0 / 0; the page has to show a plain 0 instead
    // of a value that is no number.
    EXPECT_EQ(0.0f, Progress()->GetCurrentValue());
    EXPECT_EQ(System::String(L"0"), static_cast<UI::TextElement*>(Progress()->Child(0))->GetDisplayText());
    // A page without any of its elements.
    Open(empty, new UI::GroupElement())->OnUpdateLayout();
}

// ---------------------------------------------------------------------------------------------------------------------
// The upgrade button

namespace
{
    // Serialize works in both directions, depending on how the stream was set up; here it writes.
    // The buffer is larger than the result, so only the bytes up to the current position are
    // returned.
    Mutations::Bytes UpgradeStored(UpgradeUIConfig& config)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 12);
        EXPECT_TRUE(config.Serialize(stream));
        return Mutations::Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // Reads a configuration from the given bytes and returns what Serialize reports, so false
    // means that the bytes were refused. The caller's config may already have been changed by
    // then.
    bool UpgradeRead(UpgradeUIConfig& config, const Mutations::Bytes& body)
    {
        IO::MemoryStream in;
        in.Open(static_cast<int32_t>(body.size()));
        // The data pointer of an empty vector may be null, which memcpy does not allow even for a
        // length of 0.
        if (!body.empty())
            std::memcpy(in.GetData(), body.data(), body.size());
        return config.Serialize(in);
    }
}

// Stores a configuration, reads it back and then feeds in wrong and damaged bytes. The reference
// has to come back as the very same object, not as an equal copy.
TEST_F(BuildPanelsTest, AnUpgradeConfigurationKeepsItsTargetAndRefusesOtherClasses)
{
    ComponentDescription* target = Building({2});
    UpgradeUIConfig config;
    EXPECT_EQ(1, config.GetFileVersion());
    config.upgradeTarget = target;
    const Mutations::Bytes bytes = UpgradeStored(config);
    UpgradeUIConfig read;
    ASSERT_TRUE(UpgradeRead(read, bytes));
    EXPECT_EQ(target, read.upgradeTarget.Get());

    // A reference to a resource that is no building type reads as none.
    UpgradeUIConfig wrong;
    // The cast puts a string table where a building type belongs, just to get a reference of the
    // wrong class into the stored bytes. The object is never used as a building type.
    wrong.upgradeTarget = Object::ExternalPtr<ComponentDescription>(
        reinterpret_cast<const ComponentDescription*>(texts.Get()));
    UpgradeUIConfig readWrong;
    // Reading still succeeds: a reference of the wrong class costs the target but not the whole
    // configuration.
    ASSERT_TRUE(UpgradeRead(readWrong, UpgradeStored(wrong)));
    EXPECT_TRUE(readWrong.upgradeTarget.IsNull());

    // Bytes that end too early must make reading fail, wherever the cut falls.
    Mutations::ForEachTruncation(bytes, [](const Mutations::Bytes& cut, size_t length) {
        UpgradeUIConfig damaged;
        EXPECT_FALSE(UpgradeRead(damaged, cut)) << length;
    });
    Mutations::Damage damage(10433);
    for (int32_t round = 0; round < 300; ++round)
    {
        UpgradeUIConfig damaged;
        // A damaged copy may be refused or accepted, since a changed byte can still give a
        // readable form. The one rule is that a target that was read really is a building type.
        if (UpgradeRead(damaged, damage.Copy(bytes, round)) && !damaged.upgradeTarget.IsNull())
        {
            EXPECT_TRUE(damaged.upgradeTarget->IsDerivedFrom(ComponentDescription::TypeId())) << round;
        }
    }
}

// The controller takes its target from the configuration and puts it on the button as user data
// and icon; pressing the button then writes it into the building's DestroyComponent.
TEST_F(BuildPanelsTest, TheUpgradeButtonShowsItsTargetAndOrdersTheReplacement)
{
    ComponentDescription* target = Building({2});
    UI::SpriteSheet* sheet = new UI::SpriteSheet();
    sheet->AddSpriteInfo(System::String(L"Other"), System::String(), 0, 0, 8, 8);
    // The wanted sprite is the second in the sheet, so finding index 1 proves a search by name; a
    // first sprite taken by default would give 0.
    sheet->AddSpriteInfo(System::String(L"Upgraded"), System::String(), 8, 0, 8, 8);
    Cache(sheet, UniquePath(L"Icons", L"Sheet"));
    target->GetDescription<ToolbarDescription>()->iconSheet = sheet;
    target->GetDescription<ToolbarDescription>()->iconName = System::String(L"Upgraded");
    UpgradeUIConfig* config = Cached<UpgradeUIConfig>();
    config->upgradeTarget = target;
    // The entity's kind has only the destroy description, the one component the order needs.
    ComponentEntity* building = Build(KindOf({Cached<DestroyDescription>()}));

    UI::ButtonElement* button = new UI::ButtonElement();
    // The icon is expected at a fixed child position, so the other slots are filled with null to
    // keep that position right. The controller must not rely on these neighbours being there.
    for (int32_t slot = 0; slot < 5; ++slot)
        button->AddChild(slot == UpgradeUI::IconChild ? new UI::ImageElement() : nullptr);
    UI::DialogInstance window(&ui, button, nullptr, building, nullptr, 0);
    UpgradeUI* upgrade = static_cast<UpgradeUI*>(
        window.AddController(UpgradeUI::TypeId(), building, Object::ExternalPtr<UI::DialogControllerConfig>(config), button));
    ASSERT_NE(nullptr, upgrade);
    EXPECT_EQ(UpgradeUI::ButtonId, button->GetElementId());
    EXPECT_EQ(target, button->GetUserData());
    EXPECT_TRUE(button->IsEnabled());
    const UI::Sprite icon = static_cast<UI::ImageElement*>(button->Child(UpgradeUI::IconChild))->GetSprite();
    EXPECT_EQ(sheet, icon.GetSpriteSheet().Get());
    EXPECT_EQ(1, icon.Index());

    DestroyComponent* destroy = building->GetComponent<DestroyComponent>();
    // An event with a different id must not order anything, so the target is still unset before
    // the real press.
    upgrade->OnElementEvent(button, UI::ElementEvent::ButtonActivated, UpgradeUI::ButtonId + 1, 0, 0, 0, nullptr);
    EXPECT_TRUE(destroy->target.IsNull());
    upgrade->OnElementEvent(button, UI::ElementEvent::ButtonActivated, UpgradeUI::ButtonId, 0, 0, 0, nullptr);
    EXPECT_EQ(target, destroy->target.Get());

    // Without a target the button is disabled and does nothing.
    UI::ButtonElement* bare = new UI::ButtonElement();
    UI::DialogInstance other(&ui, bare, nullptr, building, nullptr, 0);
    UpgradeUI* none = static_cast<UpgradeUI*>(other.AddController(UpgradeUI::TypeId(), building, {}, bare));
    // The controller was given no configuration, so it has no target and switches the button off
    // as soon as it is added.
    EXPECT_FALSE(bare->IsEnabled());
    // Clears the order left by the first button; otherwise the check at the end could not tell
    // whether this press ordered something.
    destroy->target = Object::ExternalPtr<ComponentDescription>();
    // The event goes straight to the controller, past the disabled button, so the controller
    // itself has to notice that it has no target.
    none->OnElementEvent(bare, UI::ElementEvent::ButtonActivated, UpgradeUI::ButtonId, 0, 0, 0, nullptr);
    EXPECT_TRUE(destroy->target.IsNull());
}
