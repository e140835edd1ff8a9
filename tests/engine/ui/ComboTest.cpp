// Combo boxes: creation from a description with or without a string table, the current item and its label, the
// item accessors; the drop-down driven by the scripted mouse through a user interface (opening, picking, a press
// outside, modal blocking, no items, descriptions that make no list or no label, the owner closed and the combo
// destroyed while it is open); the stored form and damaged files.
#include "engine/input/ScriptedInput.h"
#include "engine/ui/ElementFixture.h"
#include "engine/ui/InterfaceFixture.h"
#include "engine/ui/TextFixture.h"

#include "audio/Scene.h"
#include "audio/SoundEffect.h"
#include "input/Device.h"
#include "resource-writer/ArrangementDescriptionWriter.h"
#include "resource-writer/ChoiceDescriptionWriter.h"
#include "resource-writer/ComboDescriptionWriter.h"
#include "resource-writer/ContainerDescriptionWriter.h"
#include "ui/ComboDescription.h"
#include "ui/ComboDialog.h"
#include "ui/ComboElement.h"
#include "ui/ContainerElement.h"
#include "ui/GroupElement.h"
#include "ui/ListElement.h"
#include "ui/RibbonElement.h"
#include "ui/SpriteContext.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using UI::ComboElement;

namespace
{
    // The items table's texts, in order.
    const wchar_t* const ComboTestItems[] = {L"ab", L"ba", L"dd"};
    constexpr int32_t ComboTestWidth = 80;
    constexpr int32_t ComboTestHeight = 20;
    constexpr int32_t ComboTestItemHeight = 20;
    constexpr int32_t ComboTestContainerPad = 3;

    // The owner: the logging dialog that also keeps the id of each event.
    class ComboTestOwner : public ElementFixture::LoggingDialog
    {
    public:
        using ElementFixture::LoggingDialog::LoggingDialog;

        void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                            void* eventData) override
        {
            ids.push_back(id);
            ElementFixture::LoggingDialog::OnElementEvent(element, code, id, a, b, c, eventData);
        }

        std::vector<int32_t> ids;
    };

    struct ComboBoxes : TextFixture::Files
    {
        void SetUp() override
        {
            TextFixture::Files::SetUp();
            Collection::Array<UI::StringTable::Entry> entries;
            const wchar_t* const names[] = {L"alpha", L"beta", L"gamma"};
            for (int32_t i = 0; i < 3; ++i)
                entries.Add(UI::StringTable::Entry{System::String(names[i]), System::String(ComboTestItems[i])});
            ASSERT_TRUE(ResourceWriter::WriteStringTable(CompiledFile(L"Texts\\Items.rsc"), entries));
            ASSERT_TRUE(ResourceWriter::WriteStringTable(CompiledFile(L"Texts\\Empty.rsc"),
                                                         Collection::Array<UI::StringTable::Entry>()));

            // The label of the combo and of each item: "@0 only" in the twelve-line font, 20 high.
            ResourceWriter::LabelFields label;
            label.text = Shown(L"one", L"Fonts\\Twelve.fnt");
            label.text.element.minHeight = ComboTestItemHeight;
            ASSERT_TRUE(ResourceWriter::WriteLabelDescription(CompiledFile(L"Combos\\Label.rsc"), label));

            // The list: a vertical ribbon without items in a container of no configured width, 60 high, padded 3
            // on each side, highlighted with sheet A's quad.
            ResourceWriter::RibbonFields ribbon;
            ribbon.vertical = true;
            ribbon.element.alignment = UI::ElementDescription::AlignTopLeft;
            ASSERT_TRUE(ResourceWriter::WriteRibbonDescription(CompiledFile(L"Combos\\Items.rsc"), ribbon));
            WriteList(L"Combos\\List.rsc", 0);
            WriteList(L"Combos\\WideList.rsc", 150);
            ResourceWriter::ElementFields box;
            box.minWidth = 30;
            box.minHeight = 20;
            ResourceWriter::CompiledFile file;
            ASSERT_TRUE(file.Create(CompiledFile(L"Combos\\Box.rsc"), ElementFixture::BoxDescription::TypeId(),
                                    ElementFixture::BoxDescription::FileVersion));
            ResourceWriter::WriteElementDescriptionData(file.GetStream(), box);
            ASSERT_TRUE(file.Close());
        }

        void TearDown() override
        {
            if (owner != nullptr)
            {
                ui.CloseDialog(owner.get());
                ui.Update(System::Time());
                ui.Update(System::Time());
            }
            if (device != nullptr)
            {
                device->SetRawInputSource(nullptr);
                device->ResetState();
            }
            TextFixture::Files::TearDown();
        }

        void WriteList(const wchar_t* path, int32_t width)
        {
            ResourceWriter::ContainerFields container;
            container.element.alignment = UI::ElementDescription::AlignTopLeft;
            container.element.paddingLeft = ComboTestContainerPad;
            container.element.paddingRight = ComboTestContainerPad;
            container.width = width;
            container.height = 3 * ComboTestItemHeight;
            container.content = System::Filename(L"Combos\\Items.rsc:resource");
            const std::wstring content = std::wstring(path) + L".content";
            ASSERT_TRUE(ResourceWriter::WriteContainerDescription(CompiledFile(content.c_str()), container));
            ResourceWriter::ListFields list;
            list.element.alignment = UI::ElementDescription::AlignTopLeft;
            list.content = System::Filename((content + L":resource").c_str());
            list.highlightSheet = System::Filename(L"Sheets\\A.rsc:resource");
            list.highlightName = System::String(L"quad");
            ASSERT_TRUE(ResourceWriter::WriteListDescription(CompiledFile(path), list));
        }

        // A combo of the label, list and item descriptions, 80 x 20 top-left, with the table (none for an empty
        // path).
        ResourceWriter::ComboFields Fields(const wchar_t* table = L"Texts\\Items.rsc:resource")
        {
            ResourceWriter::ComboFields fields;
            fields.button.element.alignment = UI::ElementDescription::AlignTopLeft;
            fields.button.element.minWidth = ComboTestWidth;
            fields.button.element.minHeight = ComboTestHeight;
            fields.button.slots[UI::ButtonElement::SlotLabel] = System::Filename(L"Combos\\Label.rsc:resource");
            fields.listDescription = System::Filename(L"Combos\\List.rsc:resource");
            fields.itemDescription = System::Filename(L"Combos\\Label.rsc:resource");
            fields.table = System::Filename(table);
            return fields;
        }

        std::unique_ptr<ComboElement> Make(const ResourceWriter::ComboFields& fields)
        {
            const std::wstring path = L"Combos\\Combo" + std::to_wstring(++made) + L".rsc";
            EXPECT_TRUE(ResourceWriter::WriteComboDescription(CompiledFile(path.c_str()), fields));
            const UI::ComboDescription* description = Load<UI::ComboDescription>(path.c_str());
            EXPECT_NE(nullptr, description);
            if (description == nullptr)
                return nullptr;
            const UI::Dialog dialog;
            UI::Element* element = description->CreateInstance(&dialog);
            EXPECT_TRUE(element != nullptr && element->Type() == ComboElement::TypeId());
            return std::unique_ptr<ComboElement>(static_cast<ComboElement*>(element));
        }

        static UI::LabelElement* LabelOf(const ComboElement& combo)
        {
            UI::Element* label = combo.Child(UI::ButtonElement::SlotLabel);
            return label != nullptr && label->Type() == UI::LabelElement::TypeId()
                       ? static_cast<UI::LabelElement*>(label)
                       : nullptr;
        }

        static std::string Shows(const ComboElement& combo)
        {
            const UI::LabelElement* label = LabelOf(combo);
            if (label == nullptr || label->GetParameterCount() == 0)
                return "?";
            const System::String text = label->GetParameter(0);
            std::string shown;
            for (int32_t i = 0; i < text.GetLength(); ++i)
                shown += static_cast<char>(text.Get()[i]);
            return shown;
        }

        // Opens a kept owner dialog whose root is a group holding the combo (named "combo", id 7); the combo.
        ComboElement* Open(std::unique_ptr<ComboElement> combo)
        {
            device = Input::Device::Get();
            EXPECT_NE(nullptr, device);
            if (device == nullptr || combo == nullptr)
                return nullptr;
            device->ResetState();
            device->SetRawInputSource(&source);
            ui.SetAudioScene(&scene);
            ui.SetSound(UI::UserInterface::SoundButtonActivated, Object::ExternalPtr<Audio::SoundEffect>(&activated));
            ComboElement* shown = combo.release();
            shown->SetName(System::String(L"combo"));
            shown->SetElementId(7);
            group = new UI::GroupElement();
            group->SetAlignment(UI::ElementDescription::AlignTopLeft);
            group->AddChild(shown);
            owner = std::make_unique<ComboTestOwner>(&ui, group, nullptr, nullptr, nullptr, 0);
            owner->SetFlagsOnOff(UI::Dialog::FlagKeep, 0);
            ui.AddDialog(owner.get());
            Step(300, 300, false);
            return shown;
        }

        // One update with the mouse at (x, y), the left (or right) button down or not; the owner's events
        // delivered in it, then "sound 5" for each activation sound played.
        std::vector<std::string> Step(int32_t x, int32_t y, bool left, bool right = false)
        {
            source.mouse.cursorX = x;
            source.mouse.cursorY = y;
            source.mouse.buttons[0] = left ? Input::RawInputSource::DownBit : 0;
            source.mouse.buttons[1] = right ? Input::RawInputSource::DownBit : 0;
            device->Update(ScriptedInput::Step);
            owner->events.clear();
            owner->ids.clear();
            ui.Update(ScriptedInput::Step);
            ui.UpdateEvents();
            std::vector<std::string> happened = owner->events;
            for (int32_t slot = 0; slot < Audio::Scene::EffectCount; ++slot)
            {
                if (scene.GetEffect(slot).effect.Get() == &activated)
                    happened.push_back("sound 5");
            }
            scene.StopAll();
            return happened;
        }

        // A press and a release at (x, y), the mouse resting there first; the events of the release.
        std::vector<std::string> Click(int32_t x, int32_t y)
        {
            Step(x, y, false);
            Step(x, y, true);
            return Step(x, y, false);
        }

        // Clicks the combo, then the update in which the drop-down joins the stack; the drop-down.
        UI::ComboDialog* OpenDropDown(ComboElement& combo)
        {
            Click(10, 10);
            UI::ComboDialog* dropDown = combo.GetDropDown();
            Step(300, 300, false);
            EXPECT_TRUE(dropDown != nullptr && ui.IsDialogOpen(dropDown));
            return dropDown;
        }

        int32_t made = 0;
        Input::Device* device = nullptr;
        ScriptedInput::Source source;
        UI::UserInterface ui;
        Audio::Scene scene;
        Audio::SoundEffect activated;
        UI::GroupElement* group = nullptr;
        std::unique_ptr<ComboTestOwner> owner;
    };

    using ComboEvents = std::vector<std::string>;

    // The events that start with either prefix, in order.
    ComboEvents ComboTestKept(const ComboEvents& events, const std::string& first, const std::string& second)
    {
        ComboEvents kept;
        for (const std::string& event : events)
        {
            if (event.rfind(first, 0) == 0 || event.rfind(second, 0) == 0)
                kept.push_back(event);
        }
        return kept;
    }
}

// With a table of three entries the items are its texts (no picture, no data), item 0 is current and the label
// shows it; an empty table gives no items and current item 0; no table gives -1 and an untouched label.
TEST_F(ComboBoxes, TheTableMakesTheItems)
{
    std::unique_ptr<ComboElement> three = Make(Fields());
    ASSERT_NE(nullptr, three);
    EXPECT_EQ(3, three->GetItemCount());
    EXPECT_EQ(0, three->GetCurrentItem());
    EXPECT_EQ("ab", Shows(*three));
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(three->GetItemText(i) == System::String(ComboTestItems[i])) << i;
        EXPECT_EQ(nullptr, three->GetItemData(i));
        EXPECT_FALSE(three->GetItemSprite(i).IsValid());
    }
    EXPECT_EQ(UI::ButtonElement::SlotCount, three->ChildCount());
    EXPECT_FALSE(three->GetListDescription().IsNull());
    EXPECT_FALSE(three->GetItemDescription().IsNull());

    std::unique_ptr<ComboElement> empty = Make(Fields(L"Texts\\Empty.rsc:resource"));
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0, empty->GetItemCount());
    EXPECT_EQ(0, empty->GetCurrentItem());
    EXPECT_EQ("", Shows(*empty));

    std::unique_ptr<ComboElement> none = Make(Fields(L""));
    ASSERT_NE(nullptr, none);
    EXPECT_EQ(0, none->GetItemCount());
    EXPECT_EQ(ComboElement::NoItem, none->GetCurrentItem());

    // Outside the items: an empty text and null.
    int value = 0;
    EXPECT_EQ(3, three->AddItem(UI::Sprite(), System::String(L"cc"), &value));
    EXPECT_EQ(&value, three->GetItemData(3));
    for (int32_t index : {-1, 4, 100})
    {
        EXPECT_TRUE(three->GetItemText(index).IsEmpty()) << index;
        EXPECT_EQ(nullptr, three->GetItemData(index)) << index;
    }
}

// SetCurrentItem: an index outside the items selects 0, the current index refreshes nothing; after RemoveAllItems
// and two AddItem calls the current item is -1 and the label keeps its text until SetCurrentItem(0 or 1). A valid
// picture becomes the label's icon.
TEST_F(ComboBoxes, TheCurrentItemAndItsLabel)
{
    std::unique_ptr<ComboElement> combo = Make(Fields());
    ASSERT_NE(nullptr, combo);
    UI::LabelElement* label = LabelOf(*combo);
    ASSERT_NE(nullptr, label);
    combo->SetCurrentItem(2);
    EXPECT_EQ("dd", Shows(*combo));
    combo->SetCurrentItem(7);
    EXPECT_EQ(0, combo->GetCurrentItem());
    EXPECT_EQ("ab", Shows(*combo));
    combo->SetCurrentItem(-3);
    EXPECT_EQ(0, combo->GetCurrentItem());

    label->SetParameter(0, System::String(L"x"));
    combo->ComputeLayout(0, 0, 200, 100);
    combo->SetCurrentItem(0);
    EXPECT_EQ("x", Shows(*combo)) << "the current index changes nothing";
    EXPECT_FALSE(combo->NeedsSizeCalc());

    combo->RemoveAllItems();
    EXPECT_EQ(0, combo->GetItemCount());
    EXPECT_EQ(ComboElement::NoItem, combo->GetCurrentItem());
    const UI::Sprite icon(Object::ExternalPtr<UI::SpriteSheet>(icons), System::String(L"icon"));
    ASSERT_TRUE(icon.IsValid());
    EXPECT_EQ(0, combo->AddItem(UI::Sprite(), System::String(L"cd"), nullptr));
    EXPECT_EQ(1, combo->AddItem(icon, System::String(L"dc"), nullptr));
    EXPECT_EQ(ComboElement::NoItem, combo->GetCurrentItem());
    EXPECT_EQ("x", Shows(*combo));
    combo->SetCurrentItem(1);
    EXPECT_EQ("dc", Shows(*combo));
    EXPECT_TRUE(label->GetSprite() == icon);
    EXPECT_TRUE(combo->NeedsSizeCalc());
    combo->SetCurrentItem(0);
    EXPECT_EQ("cd", Shows(*combo));
    EXPECT_TRUE(label->GetSprite() == icon) << "an item without a picture leaves the icon";
}

// The label is the label slot's child when it is exactly a LabelElement, else the first exact LabelElement below it,
// depth first: a plain text before it is passed over.
TEST_F(ComboBoxes, TheLabelIsFoundByExactType)
{
    ComboElement combo;
    for (int32_t slot = 0; slot < UI::ButtonElement::SlotLabel; ++slot)
        combo.AddChild(nullptr);
    auto* holder = new UI::GroupElement();
    std::unique_ptr<UI::TextElement> text = MakeText(Shown(L"one"));
    std::unique_ptr<UI::LabelElement> label = MakeLabel(Labelled(L"one"));
    ASSERT_TRUE(text != nullptr && label != nullptr);
    holder->AddChild(text.release());
    holder->AddChild(label.release());
    combo.AddChild(holder);
    combo.AddItem(UI::Sprite(), System::String(L"ab"), nullptr);
    combo.SetCurrentItem(0);
    EXPECT_TRUE(static_cast<UI::TextElement*>(holder->Child(0))->GetParameter(0).IsEmpty());
    EXPECT_TRUE(static_cast<UI::TextElement*>(holder->Child(1))->GetParameter(0) == System::String(L"ab"));

    // Without a label slot nothing is shown and nothing fails.
    ComboElement bare;
    bare.AddItem(UI::Sprite(), System::String(L"ab"), nullptr);
    bare.SetCurrentItem(0);
    EXPECT_EQ(0, bare.GetCurrentItem());
}

// A click opens the drop-down below the combo (modal, joined at the next update) and fires ButtonActivated with
// the activation sound; its list holds one label per item showing the item's text, the current item selected, and
// its container, configured 0 wide over narrower labels, is as wide as the combo less its side paddings. A press on
// item 1 makes it current, plays the sound, tells the owner SelectionChanged with the combo's id and the index, and
// closes the drop-down.
TEST_F(ComboBoxes, AClickOpensTheDropDownAndAPressOnAnItemPicksIt)
{
    ComboElement* combo = Open(Make(Fields()));
    ASSERT_NE(nullptr, combo);
    combo->SetCurrentItem(2);
    Step(10, 10, false);
    Step(10, 10, true);
    EXPECT_EQ((ComboEvents{"combo Activated(10,10,0)", "sound 5"}),
              ComboTestKept(Step(10, 10, false), "combo Activated", "sound"));
    UI::ComboDialog* dropDown = combo->GetDropDown();
    ASSERT_NE(nullptr, dropDown);
    EXPECT_EQ(1, ui.GetAddDialogCount());
    EXPECT_TRUE(dropDown->IsModal());
    EXPECT_EQ(owner.get(), dropDown->GetOwner());
    EXPECT_EQ(combo, dropDown->GetCombo());
    EXPECT_EQ(nullptr, dropDown->GetParent());

    UI::ListElement* list = dropDown->GetList();
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(0, list->GetElementId());
    EXPECT_NE(0u, list->GetElementFlags() & UI::Element::FlagEvents);
    ASSERT_EQ(3, list->GetItemCount());
    EXPECT_EQ(2, list->GetCurrentSelection());
    for (int32_t i = 0; i < 3; ++i)
    {
        const UI::Element* item = list->GetItems()->Child(i);
        ASSERT_TRUE(item != nullptr && item->Type() == UI::LabelElement::TypeId());
        EXPECT_TRUE(static_cast<const UI::LabelElement*>(item)->GetParameter(0) == System::String(ComboTestItems[i]));
    }
    auto* container = static_cast<UI::ContainerElement*>(list->Child(UI::ListElement::SlotContent));
    EXPECT_EQ(ComboTestWidth - 2 * ComboTestContainerPad, container->GetWidth());
    EXPECT_EQ(3 * ComboTestItemHeight, container->GetHeight());

    Step(300, 300, false);
    ASSERT_TRUE(ui.IsDialogOpen(dropDown));
    EXPECT_EQ(0, dropDown->GetRoot()->GetLayoutLeft());
    EXPECT_EQ(ComboTestHeight, dropDown->GetRoot()->GetLayoutTop());

    const int32_t itemY = ComboTestHeight + ComboTestItemHeight + 10;
    Step(20, itemY, false);
    const ComboEvents picked = Step(20, itemY, true);
    EXPECT_EQ((ComboEvents{"combo Selection(1,0,0)", "sound 5"}), picked);
    ASSERT_EQ(1u, owner->ids.size());
    EXPECT_EQ(7, owner->ids[0]);
    EXPECT_EQ(1, combo->GetCurrentItem());
    EXPECT_EQ("ba", Shows(*combo));
    EXPECT_EQ(nullptr, combo->GetDropDown());
    Step(20, itemY, false);
    EXPECT_FALSE(ui.IsDialogOpen(dropDown));

    // Items changed while it is closed show at the next opening; a configured width is kept.
    combo->AddItem(UI::Sprite(), System::String(L"cc"), nullptr);
    combo->SetListDescription(Object::ExternalPtr<UI::ElementDescription>(System::Filename(L"Combos\\WideList.rsc:resource")));
    UI::ComboDialog* again = OpenDropDown(*combo);
    ASSERT_TRUE(again != nullptr && again->GetList() != nullptr);
    EXPECT_EQ(4, again->GetList()->GetItemCount());
    EXPECT_EQ(150, again->GetList()->GetWidth());
}

// A press of any button outside the drop-down closes it without a selection and, the drop-down being modal, the
// press reaches neither the owner nor the combo: the release after it opens nothing and fires nothing.
TEST_F(ComboBoxes, APressOutsideClosesWithoutASelectionAndReachesNothingBelow)
{
    ComboElement* combo = Open(Make(Fields()));
    ASSERT_NE(nullptr, combo);
    UI::ComboDialog* dropDown = OpenDropDown(*combo);
    ASSERT_NE(nullptr, dropDown);
    Step(10, 10, false);
    EXPECT_EQ(ComboEvents{}, Step(10, 10, true)) << "a press on the combo, outside the drop-down";
    EXPECT_EQ(nullptr, combo->GetDropDown());
    EXPECT_EQ(ComboEvents{}, ComboTestKept(Step(10, 10, false), "combo Activated", "sound"));
    EXPECT_EQ(nullptr, combo->GetDropDown());
    EXPECT_FALSE(ui.IsDialogOpen(dropDown));
    EXPECT_EQ(0, combo->GetCurrentItem());

    // The right button closes it too; a press inside that hits no item keeps it open.
    dropDown = OpenDropDown(*combo);
    ASSERT_NE(nullptr, dropDown);
    Step(150, 150, false, true);
    Step(150, 150, false);
    EXPECT_FALSE(ui.IsDialogOpen(dropDown));
    EXPECT_EQ(0, combo->GetCurrentItem());
    dropDown = OpenDropDown(*combo);
    ASSERT_NE(nullptr, dropDown);
    Step(ComboTestWidth - 1, ComboTestHeight + 10, false, true);
    Step(ComboTestWidth - 1, ComboTestHeight + 10, false);
    EXPECT_TRUE(ui.IsDialogOpen(dropDown));
    EXPECT_EQ(dropDown, combo->GetDropDown());
}

// A combo without items, or whose list description makes no list (or one without its container) or whose item
// description makes no label, opens nothing but still fires ButtonActivated with the sound.
TEST_F(ComboBoxes, WithoutItemsOrWithWrongDescriptionsNothingOpens)
{
    struct Case
    {
        const char* name;
        const wchar_t* table;
        const wchar_t* list;
        const wchar_t* item;
    };
    const Case cases[] = {
        {"no items", L"", L"Combos\\List.rsc:resource", L"Combos\\Label.rsc:resource"},
        {"a list that is a box", L"Texts\\Items.rsc:resource", L"Combos\\Box.rsc:resource", L"Combos\\Label.rsc:resource"},
        {"a list without its content", L"Texts\\Items.rsc:resource", L"Combos\\Bare.rsc:resource",
         L"Combos\\Label.rsc:resource"},
        {"items that are boxes", L"Texts\\Items.rsc:resource", L"Combos\\List.rsc:resource", L"Combos\\Box.rsc:resource"},
        {"no item description", L"Texts\\Items.rsc:resource", L"Combos\\List.rsc:resource", L""},
    };
    ResourceWriter::ListFields bare;
    bare.content = System::Filename(L"Combos\\Box.rsc:resource");
    ASSERT_TRUE(ResourceWriter::WriteListDescription(CompiledFile(L"Combos\\Bare.rsc"), bare));
    for (const Case& c : cases)
    {
        ResourceWriter::ComboFields fields = Fields(c.table);
        fields.listDescription = System::Filename(c.list);
        fields.itemDescription = System::Filename(c.item);
        ComboElement* combo = Open(Make(fields));
        ASSERT_NE(nullptr, combo) << c.name;
        EXPECT_EQ((ComboEvents{"combo Activated(10,10,0)", "sound 5"}),
                  ComboTestKept(Click(10, 10), "combo Activated", "sound"))
            << c.name;
        EXPECT_EQ(nullptr, combo->GetDropDown()) << c.name;
        EXPECT_EQ(0, ui.GetAddDialogCount()) << c.name;
        Step(300, 300, false);
        EXPECT_EQ(1, ui.GetDialogCount()) << c.name;
        ui.CloseDialog(owner.get());
        ui.Update(System::Time());
        owner.reset();
    }
}

// The owner closed while the drop-down is open (kept, or deleted by the interface) closes the drop-down; a combo
// destroyed while its drop-down is open, or still queued, closes it first. Nothing uses the combo or owner after.
TEST_F(ComboBoxes, TheOwnerClosedOrTheComboDestroyedClosesTheDropDown)
{
    ComboElement* combo = Open(Make(Fields()));
    ASSERT_NE(nullptr, combo);
    UI::ComboDialog* dropDown = OpenDropDown(*combo);
    ASSERT_NE(nullptr, dropDown);
    ui.CloseDialog(owner.get());
    Step(20, 50, false);
    EXPECT_FALSE(ui.IsDialogOpen(dropDown));
    EXPECT_EQ(nullptr, combo->GetDropDown());
    Step(20, 50, true);
    EXPECT_EQ(0, combo->GetCurrentItem());
    EXPECT_EQ(0, ui.GetDialogCount());
    owner.reset();

    // An owner the interface deletes takes the combo with it.
    combo = Open(Make(Fields()));
    ASSERT_NE(nullptr, combo);
    dropDown = OpenDropDown(*combo);
    ASSERT_NE(nullptr, dropDown);
    owner->SetFlagsOnOff(0, UI::Dialog::FlagKeep);
    ui.CloseDialog(owner.release());
    ui.Update(ScriptedInput::Step);
    ui.Update(ScriptedInput::Step);
    EXPECT_EQ(0, ui.GetDialogCount());

    // The combo destroyed while the drop-down is open; then while it is still queued.
    combo = Open(Make(Fields()));
    ASSERT_NE(nullptr, combo);
    dropDown = OpenDropDown(*combo);
    ASSERT_NE(nullptr, dropDown);
    group->RemoveChildren();
    EXPECT_FALSE(ui.IsDialogOpen(dropDown) && dropDown->GetCombo() != nullptr);
    Step(20, 50, false);
    Step(20, 50, true);
    EXPECT_EQ(1, ui.GetDialogCount());
    owner->events.clear();
    ui.CloseDialog(owner.get());
    ui.Update(System::Time());
    owner.reset();

    combo = Open(Make(Fields()));
    ASSERT_NE(nullptr, combo);
    Click(10, 10);
    ASSERT_NE(nullptr, combo->GetDropDown());
    EXPECT_EQ(1, ui.GetAddDialogCount());
    group->RemoveChildren();
    EXPECT_EQ(0, ui.GetAddDialogCount());
    Step(20, 50, true);
    EXPECT_EQ(1, ui.GetDialogCount());
}

// The stored form is the writer's byte for byte; a fresh description has empty references; every cut-off block is
// refused and damaged files load whole or not at all, and what loads makes, lays out, clicks and draws.
TEST_F(ComboBoxes, StoredFormAndDamagedFiles)
{
    const ResourceWriter::ComboFields fields = Fields();
    ASSERT_TRUE(ResourceWriter::WriteComboDescription(CompiledFile(L"Combos\\Stored.rsc"), fields));
    auto* description = const_cast<UI::ComboDescription*>(Load<UI::ComboDescription>(L"Combos\\Stored.rsc"));
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(0x2104, description->GetFileVersion());
    const InterfaceFixture::Bytes stored =
        InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteComboDescriptionData(stream, fields); });
    EXPECT_EQ(stored, InterfaceFixture::Saved(*description));
    const UI::ComboDescription fresh;
    EXPECT_TRUE(fresh.GetListDescription().IsNull());
    EXPECT_TRUE(fresh.GetItemDescription().IsNull());
    EXPECT_TRUE(fresh.GetStringTable().IsNull());

    for (size_t length = 0; length < stored.size(); ++length)
    {
        UI::ComboDescription read;
        EXPECT_FALSE(InterfaceFixture::Read(
            read, InterfaceFixture::Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(length))))
            << length;
    }

    const UI::Dialog dialog;
    const int32_t loaded = InterfaceFixture::ResourceFiles::LoadMutations<UI::ComboDescription>(
        CompiledFile(L"Combos\\Stored.rsc"), stored.size(), 60, [&](UI::ComboDescription& read) {
            std::unique_ptr<UI::Element> element(read.CreateInstance(&dialog));
            ASSERT_NE(nullptr, element);
            element->ComputeLayout(0, 0, 100, 40);
            element->Update(System::Time(), nullptr, nullptr, ElementFixture::State(5, 5, "L"));
            element->Update(System::Time(), nullptr, nullptr, ElementFixture::State(5, 5, "l"));
            UI::SpriteContext sprites(*context);
            sprites.Begin(1.0f, nullptr, nullptr);
            element->Draw(sprites, 255);
            sprites.End();
        });
    EXPECT_LT(loaded, 60);
}
