// The choice of a field's crop, an orchard's tree and a pasture's animals from the kinds the town knows, and the
// town-wide limit of a resource class with its configuration's stored form.
#include "WindowPanelFixture.h"
#include "Mutations.h"

#include "economy/CropFieldComponent.h"
#include "economy/OrchardComponent.h"
#include "economy/PastureComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "interface/tools/ToolDescriptions.h"
#include "interface/windows/ResourceLimitUI.h"
#include "interface/windows/SelectResourceUI.h"
#include "io/MemoryStream.h"
#include "ui/ComboElement.h"
#include "ui/NumberEditElement.h"
#include "ui/SliderElement.h"
#include "ui/SpinnerElement.h"
#include "world/animals/AnimalComponent.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using WindowPanelFixture::IsHidden;

namespace
{
    // Drives the choice and limit panels without a running interface: the tests build element
    // trees by hand, attach a panel controller to them and call its OnElementEvent, OnUpdate and
    // OnUpdateLayout directly. What a panel stores is then read back from the component or the
    // town, and what it shows from the elements. In this fixture OpenChoice has to run before
    // Pick, because it sets the element pointers that Pick uses. LimitPanels, further down, does
    // the same for the spinner of a town-wide limit and adds the stored form of its configuration.
    struct ResourcePanels : WindowPanelFixture::PanelTest
    {
        // A kind the selection lists under the category, named by the table's key.
        ComponentDescription* Selectable(uint32_t category, const wchar_t* key, std::initializer_list<Description*> more = {})
        {
            SelectDescription* select = Made<SelectDescription>();
            select->category = category;
            select->textTable = texts;
            select->textKey = System::String(key);
            std::vector<Description*> parts(more);
            // The selection entry goes in front of the extra descriptions, so a cow kind holds its
            // SelectDescription first and its AnimalDescription second.
            parts.insert(parts.begin(), select);
            ComponentDescription* kind = new ComponentDescription();
            for (Description* part : parts)
                kind->descriptions.Add(Object::ExternalPtr<Description>(part));
            // The base name is the same for all kinds made here, so UniquePath has to keep several
            // kinds of one test apart.
            Cache(kind, UniquePath(L"Kinds", L"Selectable"));
            return kind;
        }

        // The window: the combo at its root, the panel's group with its bar and slider.
        template <typename P>
        P* OpenChoice(ComponentEntity* owner)
        {
            UI::GroupElement* root = new UI::GroupElement();
            // The combo sits beside the panel's group and not inside it, so the controller opened
            // on the group has to find it elsewhere in the window.
            combo = Add<UI::ComboElement>(root, L"selectResource");
            group = Add<UI::GroupElement>(root, L"panel");
            yield = AddBar(group, L"yield");
            slider = Add<UI::SliderElement>(group, L"slider");
            // This text becomes the slider's first child; the pasture test reads it back as
            // slider->Child(0).
            AddText(slider, L"value", L"total");
            return Open<P>(owner, root, group);
        }

        void Pick(SelectResourceUI* panel, int32_t item)
        {
            // The combo is changed before the event is sent, so the panel finds the same item
            // whether it asks the combo or takes the event's argument.
            combo->SetCurrentItem(item);
            panel->OnElementEvent(combo, UI::ElementEvent::SelectionChanged, SelectResourceUI::ComboId, item, 0, 0,
                                  nullptr);
        }

        // These pointers refer to the window opened last: a second OpenChoice in the same test
        // replaces all four, and the elements of the earlier window can no longer be reached
        // through them.
        UI::ComboElement* combo = nullptr;
        UI::GroupElement* group = nullptr;
        UI::ProgressElement* yield = nullptr;
        UI::SliderElement* slider = nullptr;
    };
}

TEST_F(ResourcePanels, TheComboListsKnownKindsOfItsCategoryAndFollowsDiscoveries)
{
    ComponentEntity* field = Build(Kind(L"Field", {Made<CropFieldDescription>()}));
    CropUI* panel = OpenChoice<CropUI>(field);
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(SelectResourceUI::ComboId, combo->GetElementId());
    // Nothing known: empty and disabled.
    panel->OnUpdateLayout();
    EXPECT_EQ(0, combo->GetItemCount());
    EXPECT_FALSE(combo->IsEnabled());

    // Kinds of other categories and kinds without a selection entry are passed over; a discovery shows at the next
    // frame, the item's data its index in the town's list.
    town.AddKnownTemplate(Selectable(SelectResourceUI::CategoryTrees, L"title"));
    // This kind has no SelectDescription, yet it still takes a place in the town's list: the tree
    // kind is 0, this one 1 and the wheat below 2.
    town.AddKnownTemplate(Kind(L"Plain", {Made<StorageDescription>()}));
    ComponentDescription* wheat = Selectable(SelectResourceUI::CategoryCrops, L"name");
    town.AddKnownTemplate(wheat);
    panel->OnUpdate(System::Time());
    panel->OnUpdateLayout();
    // One item out of three known kinds: the tree kind fails on its category, the plain kind for
    // want of a selection entry.
    ASSERT_EQ(1, combo->GetItemCount());
    EXPECT_TRUE(combo->IsEnabled());
    EXPECT_EQ(std::wstring(L"Hut"), std::wstring(combo->GetItemText(0).Get()));
    // Item number and item data differ: wheat is item 0 of the combo but entry 2 of the town's
    // list. Code that turns a choice into a kind has to go through the data, since the item number
    // would give the tree kind here.
    EXPECT_EQ(reinterpret_cast<void*>(intptr_t{2}), combo->GetItemData(0));
    // The field has no crop yet, so listing a kind must not select it.
    EXPECT_EQ(UI::ComboElement::NoItem, combo->GetCurrentItem());

    // The first choice switches the field's work on, a later one does not switch it again.
    CropFieldComponent* crop = field->GetComponent<CropFieldComponent>();
    // The state is remembered and later compared for inequality, so the test holds whichever way a
    // new field starts.
    const bool enabledBefore = crop->enabled;
    Pick(panel, 0);
    EXPECT_EQ(wheat, crop->crop.Get());
    EXPECT_NE(enabledBefore, crop->enabled);
    ComponentDescription* rye = Selectable(SelectResourceUI::CategoryCrops, L"title");
    town.AddKnownTemplate(rye);
    // OnUpdate alone brings in the new kind; no layout pass runs before the items are counted.
    panel->OnUpdate(System::Time());
    ASSERT_EQ(2, combo->GetItemCount());
    // Wheat stays selected although the list has grown, because the field still grows it.
    EXPECT_EQ(0, combo->GetCurrentItem());
    Pick(panel, 1);
    EXPECT_EQ(rye, crop->crop.Get());
    // A second switch would have brought the flag back to enabledBefore, so inequality after two
    // choices proves exactly one effective change.
    EXPECT_NE(enabledBefore, crop->enabled);

    // A window opened later selects the field's crop.
    OpenChoice<CropUI>(field);
    // The combo pointer now belongs to the new window. Rye is the second crop known, hence item 1,
    // and it is selected without any event.
    EXPECT_EQ(1, combo->GetCurrentItem());
}

TEST_F(ResourcePanels, AnOrchardChoosesTreesAndShowsItsFruit)
{
    ComponentEntity* orchard = Build(Kind(L"Orchard", {Made<OrchardDescription>()}));
    ComponentDescription* apple = Selectable(SelectResourceUI::CategoryTrees, L"name");
    // The crop is made known before the apple, so apple is entry 1 of the town's list but item 0
    // of the combo.
    town.AddKnownTemplate(Selectable(SelectResourceUI::CategoryCrops, L"name"));
    town.AddKnownTemplate(apple);
    OrchardUI* panel = OpenChoice<OrchardUI>(orchard);
    // No update has run since the window was opened: kinds known beforehand are listed at opening.
    ASSERT_EQ(1, combo->GetItemCount());
    OrchardComponent* trees = orchard->GetComponent<OrchardComponent>();
    const bool enabledBefore = trees->enabled;
    Pick(panel, 0);
    EXPECT_EQ(apple, trees->tree.Get());
    EXPECT_NE(enabledBefore, trees->enabled);
    // Choosing the same tree again counts as a later choice and must leave the work switched on or
    // off as the first one set it.
    Pick(panel, 0);
    EXPECT_NE(enabledBefore, trees->enabled);
    panel->OnUpdateLayout();
    // The test gives the orchard no fruit, and the bar then shows 0 against a maximum of 1, not
    // against an empty range.
    EXPECT_EQ(1.0f, yield->GetMaximumValue());
    EXPECT_EQ(0.0f, yield->GetCurrentValue());
    EXPECT_EQ(std::wstring(L"0"), BarText(yield));
}

TEST_F(ResourcePanels, APastureKindSetsTheDesiredCountAndTheSliderStoresWholeAnimals)
{
    AnimalDescription* cowValues = Made<AnimalDescription>();
    // The area is the number of tiles one animal needs; the pasture's tiles divided by it give the
    // largest herd.
    cowValues->pastureArea = 4;
    AnimalDescription* sheepValues = Made<AnimalDescription>();
    sheepValues->pastureArea = 2;
    ComponentDescription* cow = Selectable(SelectResourceUI::CategoryAnimals, L"name", {cowValues});
    ComponentDescription* sheep = Selectable(SelectResourceUI::CategoryAnimals, L"title", {sheepValues});
    town.AddKnownTemplate(cow);
    town.AddKnownTemplate(sheep);
    ComponentEntity* entity = Build(Kind(L"Pasture", {footprint, Made<PastureDescription>(),
                                                      Describe("employer", WorkPlaceComponent::TypeId())}));
    // A square of 4 by 4 tiles at (2, 2), which gives the 16 tiles that the capacities below are
    // computed from.
    entity->GetComponent<MapComponent>()->SetRect(2, 2, 4, 4, 0);
    PastureComponent* pasture = entity->GetComponent<PastureComponent>();
    WorkPlaceComponent* employer = entity->GetComponent<WorkPlaceComponent>();
    PastureUI* panel = OpenChoice<PastureUI>(entity);
    EXPECT_EQ(PastureUI::SliderId, slider->GetElementId());
    // Without a kind there is no area per animal to divide by, so the slider has no range yet.
    EXPECT_EQ(0.0f, slider->GetMaximumValue());

    // The first kind: 16 tiles over 4 a cow; the work place toggled once.
    const bool openBefore = employer->IsActive();
    Pick(panel, 0);
    EXPECT_EQ(cow, pasture->kind.Get());
    EXPECT_EQ(4, pasture->capacity);
    EXPECT_EQ(4.0f, slider->GetMaximumValue());
    // Choosing a kind asks for the full herd at once: the slider stands at its maximum, not at
    // zero.
    EXPECT_EQ(4.0f, slider->GetCurrentValue());
    EXPECT_NE(openBefore, employer->IsActive());
    Pick(panel, 1);
    // Sheep need 2 tiles, so 16 / 2 = 8; the capacity of 4 left from the cows is replaced, not
    // kept.
    EXPECT_EQ(8, pasture->capacity);
    EXPECT_EQ(8.0f, slider->GetMaximumValue());
    // The second choice must not toggle the work place again, or it would be back at openBefore.
    EXPECT_NE(openBefore, employer->IsActive());

    // The fraction is cut off and not rounded: 7.9 becomes 7 animals, where rounding would give 8.
    // The event's numbers are all zero, so the value has to come from the slider itself.
    slider->SetCurrentValue(7.9f);
    panel->OnElementEvent(slider, UI::ElementEvent::SliderChanged, PastureUI::SliderId, 0, 0, 0, nullptr);
    EXPECT_EQ(7, pasture->capacity);
    panel->OnUpdateLayout();
    EXPECT_TRUE(combo->IsEnabled());
    // The text shows the animals present against the desired count, here none of 7.
    EXPECT_EQ(std::wstring(L"0 / 7"), std::wstring(static_cast<UI::TextElement*>(slider->Child(0))->GetDisplayText().Get()));

    // While animals live there the kind cannot change.
    pasture->animals.Add(nullptr);
    panel->OnUpdateLayout();
    EXPECT_FALSE(combo->IsEnabled());
    // The null entry is taken out again before the test ends, so nothing that walks the animals
    // during teardown meets it.
    pasture->animals.Clear();
}

TEST_F(ResourcePanels, AChoicePanelWithoutItsComponentHidesItself)
{
    // With a crop known, the crop panel can have something in its combo even though its owner has
    // no field to put it on.
    town.AddKnownTemplate(Selectable(SelectResourceUI::CategoryCrops, L"name"));
    ComponentEntity* plain = Build(Kind(L"Plain", {Made<StorageDescription>()}));
    // The type is a runtime value here, so the window is built by hand and not through OpenChoice,
    // which needs the panel's class at compile time.
    for (uint32_t type : {CropUI::TypeId(), OrchardUI::TypeId(), PastureUI::TypeId()})
    {
        UI::GroupElement* root = new UI::GroupElement();
        combo = Add<UI::ComboElement>(root, L"selectResource");
        window.reset(new UI::DialogInstance(&ui, root, nullptr, plain, nullptr, 0));
        // The cast to the common base is enough, since the calls below go through
        // SelectResourceUI. The controller is attached to the root itself, so hiding the panel
        // hides the whole tree.
        SelectResourceUI* panel = static_cast<SelectResourceUI*>(window->AddController(type, plain, {}, root));
        panel->OnUpdateLayout();
        EXPECT_TRUE(IsHidden(root)) << type;
        // Item 0 may be picked only where the combo lists something; an empty combo has no such
        // item.
        if (combo->GetItemCount() > 0)
            Pick(panel, 0);
        // This event has no element and the window has no slider. Nothing is expected afterwards:
        // the check is that the panel returns from it with its component missing.
        panel->OnElementEvent(nullptr, UI::ElementEvent::SliderChanged, PastureUI::SliderId, 0, 0, 0, nullptr);
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// Resource limits

namespace
{
    // The limit belongs to the town and not to a building, so these windows have no owner entity.
    // The tests share the town's limits between panels, which makes it visible whether a panel
    // writes to the town and reads back from it.
    struct LimitPanels : WindowPanelFixture::PanelTest
    {
        ResourceLimitUIConfig* Config(int32_t resourceClass)
        {
            ResourceLimitUIConfig* config = new ResourceLimitUIConfig();
            config->resourceClass = resourceClass;
            Cache(config, UniquePath(L"Panels", L"Limit"));
            return config;
        }

        // A window of the spinner ("editLimit": a number edit and two buttons) under a group, its panel of the class.
        ResourceLimitUI* OpenLimit(std::unique_ptr<UI::DialogInstance>& into, ResourceLimitUIConfig* config,
                                   UI::SpinnerElement*& spinner)
        {
            UI::GroupElement* root = new UI::GroupElement();
            spinner = Add<UI::SpinnerElement>(root, L"editLimit");
            // The number edit has to be added first: the tests type into spinner->Child(0).
            spinner->AddChild(new UI::NumberEditElement());
            spinner->AddChild(new UI::ButtonElement());
            spinner->AddChild(new UI::ButtonElement());
            // Resetting the caller's pointer destroys a window it already held, so a test that
            // needs two panels at once passes two different pointers.
            into.reset(new UI::DialogInstance(&ui, root, nullptr, nullptr, nullptr, 0));
            return static_cast<ResourceLimitUI*>(into->AddController(
                ResourceLimitUI::TypeId(), nullptr, Object::ExternalPtr<UI::DialogControllerConfig>(config), root));
        }

        // Sends the change as coming from the given element, or from the spinner when it is null.
        // The id is LimitId in all cases, so only the source tells the panel whether the event is
        // its own.
        static void Change(ResourceLimitUI* panel, UI::SpinnerElement* spinner, UI::Element* from)
        {
            panel->OnElementEvent(from != nullptr ? from : spinner, UI::ElementEvent::ValueChanged,
                                  ResourceLimitUI::LimitId, 0, 0, 0, nullptr);
        }

        // Holds the second window, so that two panels of one class can be open side by side.
        std::unique_ptr<UI::DialogInstance> other;
    };

    Mutations::Bytes LimitStored(ResourceLimitUIConfig& config)
    {
        IO::MemoryStream stream;
        // Create prepares the stream for writing; the same Serialize reads when the stream was set
        // up with Open, as in LimitRead.
        stream.Create(1 << 12);
        EXPECT_TRUE(config.Serialize(stream));
        // Copies up to the current position, so the result holds the bytes written and not the
        // 4096 reserved.
        return Mutations::Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    bool LimitRead(ResourceLimitUIConfig& config, const Mutations::Bytes& body)
    {
        IO::MemoryStream in;
        in.Open(static_cast<int32_t>(body.size()));
        // The data pointer of an empty vector may be null, which memcpy does not allow even for
        // zero bytes.
        if (!body.empty())
            std::memcpy(in.GetData(), body.data(), body.size());
        return config.Serialize(in);
    }
}

TEST_F(LimitPanels, TwoPanelsOfOneClassShowAndStoreTheTownsLimit)
{
    town.SetClassLimit(TownManager::ClassTools, 150);
    // Remembered to show later that storing the tools' limit leaves another class as it was.
    const int32_t food = town.GetClassLimit(TownManager::ClassFood);
    UI::SpinnerElement* first = nullptr;
    UI::SpinnerElement* second = nullptr;
    ResourceLimitUI* a = OpenLimit(window, Config(TownManager::ClassTools), first);
    ResourceLimitUI* b = OpenLimit(other, Config(TownManager::ClassTools), second);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(ResourceLimitUI::LimitId, first->GetElementId());
    EXPECT_EQ(ResourceLimitUI::LimitId, first->Child(0)->GetElementId());
    EXPECT_EQ(0, first->GetMinValue());
    EXPECT_EQ(ResourceLimitUI::MaxLimit, first->GetMaxValue());
    EXPECT_EQ(150, first->GetValue());

    // A value typed in the first goes to the town and shows in the second at its next pass.
    static_cast<UI::NumberEditElement*>(first->Child(0))->SetText(System::String(L"420"));
    // The edit inside the spinner is the source this time, and it carries LimitId too, so a change
    // typed there is accepted as the spinner's own.
    Change(a, first, first->Child(0));
    EXPECT_EQ(420, town.GetClassLimit(TownManager::ClassTools));
    // The second panel got no event; its layout pass reads the limit from the town.
    b->OnUpdateLayout();
    EXPECT_EQ(420, second->GetValue());
    // Beyond the range the largest limit is stored.
    static_cast<UI::NumberEditElement*>(first->Child(0))->SetText(System::String(L"1200000"));
    Change(a, first, nullptr);
    EXPECT_EQ(ResourceLimitUI::MaxLimit, town.GetClassLimit(TownManager::ClassTools));
    // Another class's limit is left alone; an event of another element stores nothing.
    EXPECT_EQ(food, town.GetClassLimit(TownManager::ClassFood));
    // The first spinner still shows the largest limit, so if the foreign event were stored, it
    // would overwrite this 5.
    town.SetClassLimit(TownManager::ClassTools, 5);
    Change(a, first, second);
    EXPECT_EQ(5, town.GetClassLimit(TownManager::ClassTools));
}

TEST_F(LimitPanels, APanelWithoutAClassOfTheTownIsDisabled)
{
    UI::SpinnerElement* spinner = nullptr;
    // The count is the first number past the valid classes, and the panel turns it into -1.
    ResourceLimitUI* panel = OpenLimit(window, Config(TownManager::ResourceClassCount), spinner);
    EXPECT_FALSE(spinner->IsEnabled());
    EXPECT_EQ(-1, panel->GetResourceClass());
    // Class 0 is watched because a bad class that fell back to the first one would change its
    // limit.
    const int32_t before = town.GetClassLimit(0);
    spinner->SetValue(3);
    Change(panel, spinner, nullptr);
    panel->OnUpdateLayout();
    EXPECT_EQ(before, town.GetClassLimit(0));
    // No configuration at all.
    UI::GroupElement* root = new UI::GroupElement();
    // This spinner has no children either, so the panel must cope without a number edit as well as
    // without a configuration.
    Add<UI::SpinnerElement>(root, L"editLimit");
    window.reset(new UI::DialogInstance(&ui, root, nullptr, nullptr, nullptr, 0));
    window->AddController(ResourceLimitUI::TypeId(), nullptr, {}, root)->OnUpdateLayout();
    EXPECT_FALSE(root->IsEnabled());
}

TEST_F(LimitPanels, TheConfigurationKeepsItsClassAndRefusesOthers)
{
    ResourceLimitUIConfig config;
    EXPECT_EQ(1, config.GetFileVersion());
    EXPECT_EQ(0, config.resourceClass);
    config.resourceClass = TownManager::ClassCoal;
    const Mutations::Bytes bytes = LimitStored(config);
    ResourceLimitUIConfig read;
    ASSERT_TRUE(LimitRead(read, bytes));
    EXPECT_EQ(TownManager::ClassCoal, read.resourceClass);

    // Each shortened copy must be refused; a read that ran out of bytes may not pass for a
    // complete configuration.
    Mutations::ForEachTruncation(bytes, [](const Mutations::Bytes& cut, size_t length) {
        ResourceLimitUIConfig damaged;
        EXPECT_FALSE(LimitRead(damaged, cut)) << length;
    });
    // The fixed seed makes the same damaged copies on each run, so a failing round can be
    // repeated.
    Mutations::Damage damage(12345);
    for (int32_t round = 0; round < 300; ++round)
    {
        ResourceLimitUIConfig damaged;
        // Damage may leave a readable body, so success is allowed; what counts is that an accepted
        // class lies from 0 up to, but not including, ResourceClassCount. A refused copy needs no
        // further check.
        if (LimitRead(damaged, damage.Copy(bytes, round)))
        {
            EXPECT_GE(damaged.resourceClass, 0) << round;
            EXPECT_LT(damaged.resourceClass, TownManager::ResourceClassCount) << round;
        }
    }
}
