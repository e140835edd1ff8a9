#include "engine/ui/ButtonFixture.h"
#include "engine/ui/EditFixture.h"
#include "Mutations.h"

#include "resource-writer/ButtonDescriptionWriter.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/DialogWriter.h"
#include "resource-writer/EditDescriptionWriter.h"
#include "resource-writer/SpinnerDescriptionWriter.h"
#include "ui/ButtonElement.h"
#include "ui/Dialog.h"
#include "ui/NumberEditElement.h"
#include "ui/SpinnerDescription.h"
#include "ui/SpinnerElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

using UI::ButtonElement;
using UI::SpinnerElement;

namespace
{
    using SpinnerEvents = std::vector<std::string>;

    // Spinners made from stored descriptions: a number edit in the edit fixture's font (minimum width 100, 16 high)
    // and two buttons without children (20 x 10, their minimum size), so that the spinner measures 120 x 20. In a
    // user interface the spinner is the child of a 200 x 40 box at the top left; the spinner is named "spinner",
    // its children "edit", "up" and "down".
    struct SpinnerClicks : EditFixture::Fields
    {
        // The parts' files, and the spinner's fields naming them.
        ResourceWriter::SpinnerFields WriteSpinnerParts(int32_t minimum, int32_t maximum, int32_t value,
                                                        int32_t increment)
        {
            ResourceWriter::NumberEditFields edit = PlainNumber();
            edit.minimum = minimum;
            edit.maximum = maximum;
            edit.initialValue = value;
            edit.element.alignment = UI::ElementDescription::AlignTopLeft;
            EXPECT_TRUE(ResourceWriter::WriteNumberEditDescription(CompiledFile(L"Spinners\\Number.rsc"), edit));
            ResourceWriter::ButtonFields button;
            button.element.minWidth = 20;
            button.element.minHeight = 10;
            button.element.alignment = UI::ElementDescription::AlignTopLeft;
            EXPECT_TRUE(ResourceWriter::WriteButtonDescription(CompiledFile(L"Spinners\\Up.rsc"), button));
            EXPECT_TRUE(ResourceWriter::WriteButtonDescription(CompiledFile(L"Spinners\\Down.rsc"), button));
            ResourceWriter::SpinnerFields spinner;
            spinner.slots[SpinnerElement::SlotNumberEdit] = System::Filename(L"Spinners\\Number.rsc:resource");
            spinner.slots[SpinnerElement::SlotIncrement] = System::Filename(L"Spinners\\Up.rsc:resource");
            spinner.slots[SpinnerElement::SlotDecrement] = System::Filename(L"Spinners\\Down.rsc:resource");
            spinner.increment = increment;
            spinner.element.alignment = UI::ElementDescription::AlignTopLeft;
            return spinner;
        }

        // The spinner its description makes from the fields' stored block, outside any dialog.
        static std::unique_ptr<SpinnerElement> MakeSpinner(const ResourceWriter::SpinnerFields& fields,
                                                           const UI::Dialog* dialog = nullptr)
        {
            UI::SpinnerDescription description;
            EXPECT_TRUE(InterfaceFixture::Read(description, InterfaceFixture::Data([&](IO::Stream& stream) {
                                                   ResourceWriter::WriteSpinnerDescriptionData(stream, fields);
                                               })));
            std::unique_ptr<UI::Element> made(description.CreateInstance(dialog));
            if (made == nullptr || made->Type() != SpinnerElement::TypeId())
            {
                ADD_FAILURE() << "not made";
                return nullptr;
            }
            return std::unique_ptr<SpinnerElement>(static_cast<SpinnerElement*>(made.release()));
        }

        // Opens a dialog showing the spinner and runs one idle frame.
        void Show(std::unique_ptr<SpinnerElement> made)
        {
            ASSERT_NE(nullptr, made);
            spinner = made.release();
            spinner->SetName(System::String(L"spinner"));
            const wchar_t* const names[SpinnerElement::SlotCount] = {L"edit", L"up", L"down"};
            for (int32_t slot = 0; slot < SpinnerElement::SlotCount; ++slot)
            {
                if (UI::Element* child = spinner->Child(slot))
                    child->SetName(System::String(names[slot]));
            }
            auto* root = new ElementFixture::BoxElement();
            root->naturalWidth = 200;
            root->naturalHeight = 40;
            root->SetAlignment(UI::ElementDescription::AlignTopLeft);
            root->AddChild(spinner);
            shownDialog = std::make_unique<ElementFixture::LoggingDialog>(&ui, root, nullptr, nullptr, nullptr, 0);
            shownDialog->SetFlagsOnOff(UI::Dialog::FlagKeep, 0);
            ui.AddDialog(shownDialog.get());
            Frame(-1, -1, false);
        }

        void TearDown() override
        {
            if (shownDialog != nullptr)
            {
                ui.CloseDialog(shownDialog.get());
                ui.Update(System::Time());
                shownDialog.reset();
            }
            EditFixture::Fields::TearDown();
        }

        // One input step with the mouse (units, the scale being 1) and the keys, the interface's update and its
        // events delivered: the events delivered in it.
        SpinnerEvents Frame(int32_t x, int32_t y, bool left, const std::vector<int32_t>& down = {})
        {
            source.mouse.cursorX = x;
            source.mouse.cursorY = y;
            source.mouse.buttons[0] = left ? Input::RawInputSource::DownBit : 0;
            Keys(down);
            shownDialog->events.clear();
            ui.Update(ScriptedInput::Step);
            ui.UpdateEvents();
            return shownDialog->events;
        }

        UI::Element* Slot(int32_t slot) const { return spinner->Child(slot); }
        ButtonElement* SpinnerButton(int32_t slot) const { return static_cast<ButtonElement*>(Slot(slot)); }
        int32_t CentreX(int32_t slot) const { return (Slot(slot)->GetLayoutLeft() + Slot(slot)->GetLayoutRight()) / 2; }
        int32_t CentreY(int32_t slot) const { return (Slot(slot)->GetLayoutTop() + Slot(slot)->GetLayoutBottom()) / 2; }

        // A press and a release at the centre of the slot's child: the events of the release.
        SpinnerEvents Click(int32_t slot)
        {
            Frame(CentreX(slot), CentreY(slot), true);
            return Frame(CentreX(slot), CentreY(slot), false);
        }

        // The events a click on the slot's button gives when it fires, at its centre.
        SpinnerEvents Fired(const char* button, int32_t slot) const
        {
            const std::string at = "(" + std::to_string(CentreX(slot)) + "," + std::to_string(CentreY(slot)) + ",0)";
            return {std::string(button) + " Activated" + at, "spinner Value" + at};
        }

        UI::UserInterface ui;
        std::unique_ptr<ElementFixture::LoggingDialog> shownDialog;
        SpinnerElement* spinner = nullptr;
    };
}

// Range 0 .. 10, increment 3, value 9: the increment button steps to 10 (clamped) and posts ValueChanged with the
// mouse position. The enabling reads the value before the step: the button is disabled in the next frame, shows so
// from the frame after, and a click then does nothing. The decrement button steps down again and the increment
// button comes back a frame later.
TEST_F(SpinnerClicks, TheIncrementButtonStopsAtTheMaximum)
{
    Show(MakeSpinner(WriteSpinnerParts(0, 10, 9, 3)));
    EXPECT_EQ(9, spinner->GetValue());
    EXPECT_EQ(Fired("up", SpinnerElement::SlotIncrement), Click(SpinnerElement::SlotIncrement));
    EXPECT_EQ(10, spinner->GetValue());
    EXPECT_EQ(L"10", EditFixture::TextOf(*static_cast<UI::NumberEditElement*>(Slot(SpinnerElement::SlotNumberEdit))));
    EXPECT_TRUE(SpinnerButton(SpinnerElement::SlotIncrement)->IsEnabled());
    Frame(CentreX(SpinnerElement::SlotIncrement), CentreY(SpinnerElement::SlotIncrement), false);
    EXPECT_FALSE(SpinnerButton(SpinnerElement::SlotIncrement)->IsEnabled());
    EXPECT_NE(ButtonElement::StateDisabled, SpinnerButton(SpinnerElement::SlotIncrement)->GetState())
        << "the button's state follows at its next update";
    Frame(CentreX(SpinnerElement::SlotIncrement), CentreY(SpinnerElement::SlotIncrement), false);
    EXPECT_EQ(ButtonElement::StateDisabled, SpinnerButton(SpinnerElement::SlotIncrement)->GetState());
    EXPECT_EQ(SpinnerEvents{}, Click(SpinnerElement::SlotIncrement));
    EXPECT_EQ(10, spinner->GetValue());

    EXPECT_EQ(Fired("down", SpinnerElement::SlotDecrement), Click(SpinnerElement::SlotDecrement));
    EXPECT_EQ(7, spinner->GetValue());
    Frame(-1, -1, false);
    EXPECT_TRUE(SpinnerButton(SpinnerElement::SlotIncrement)->IsEnabled());
    EXPECT_EQ(Fired("up", SpinnerElement::SlotIncrement), Click(SpinnerElement::SlotIncrement));
    EXPECT_EQ(10, spinner->GetValue());
}

// At its minimum the decrement button is disabled: a click neither fires it nor changes the value. A disabled
// spinner keeps both buttons disabled although its value lies inside the range; enabled again, they follow the
// value. Steps far past the range saturate instead of wrapping.
TEST_F(SpinnerClicks, DisabledButtonsChangeNothing)
{
    Show(MakeSpinner(WriteSpinnerParts(0, 10, 0, 1)));
    EXPECT_FALSE(SpinnerButton(SpinnerElement::SlotDecrement)->IsEnabled());
    EXPECT_TRUE(SpinnerButton(SpinnerElement::SlotIncrement)->IsEnabled());
    EXPECT_EQ(SpinnerEvents{}, Click(SpinnerElement::SlotDecrement));
    EXPECT_EQ(0, spinner->GetValue());
    EXPECT_EQ(ButtonElement::StateDisabled, SpinnerButton(SpinnerElement::SlotDecrement)->GetState());

    spinner->SetValue(5);
    spinner->Enable(false);
    EXPECT_EQ(SpinnerEvents{}, Click(SpinnerElement::SlotIncrement));
    EXPECT_EQ(SpinnerEvents{}, Click(SpinnerElement::SlotDecrement));
    EXPECT_EQ(5, spinner->GetValue());
    EXPECT_FALSE(SpinnerButton(SpinnerElement::SlotIncrement)->IsEnabled());
    EXPECT_FALSE(SpinnerButton(SpinnerElement::SlotDecrement)->IsEnabled());
    spinner->Enable(true);
    Frame(-1, -1, false);
    EXPECT_EQ(Fired("down", SpinnerElement::SlotDecrement), Click(SpinnerElement::SlotDecrement));
    EXPECT_EQ(4, spinner->GetValue());

    // The sum of a value and a step beyond 32 bits saturates before the edit clamps it.
    spinner->SetMinMax(INT_MIN, INT_MAX);
    spinner->SetValue(INT_MAX - 1);
    spinner->SetIncrement(INT_MAX);
    EXPECT_EQ(Fired("up", SpinnerElement::SlotIncrement), Click(SpinnerElement::SlotIncrement));
    EXPECT_EQ(INT_MAX, spinner->GetValue());
    spinner->SetValue(INT_MIN + 1);
    Frame(-1, -1, false);
    EXPECT_EQ(Fired("down", SpinnerElement::SlotDecrement), Click(SpinnerElement::SlotDecrement));
    EXPECT_EQ(INT_MIN, spinner->GetValue());
}

// The members work on the number edit: the range re-clamps the shown value, SetValue clamps and is ignored while
// the edit is being edited, the id reaches the edit, whose own ValueChanged ends editing. A step whose sum clamping
// leaves unchanged still posts ValueChanged; an increment of 0 posts nothing.
TEST_F(SpinnerClicks, TheMembersWorkOnTheNumberEdit)
{
    Show(MakeSpinner(WriteSpinnerParts(-5, 50, 20, 4)));
    auto* edit = static_cast<UI::NumberEditElement*>(Slot(SpinnerElement::SlotNumberEdit));
    EXPECT_EQ(4, spinner->GetIncrement());
    EXPECT_EQ(-5, spinner->GetMinValue());
    EXPECT_EQ(50, spinner->GetMaxValue());
    spinner->SetMinMax(0, 15);
    EXPECT_EQ(15, spinner->GetValue());
    EXPECT_EQ(0, spinner->GetMinValue());
    EXPECT_EQ(15, edit->GetMaxValue());
    spinner->SetValue(-3);
    EXPECT_EQ(0, spinner->GetValue());
    edit->SetText(System::String(L"99"));
    EXPECT_EQ(99, spinner->GetValue()) << "read as it stands, not clamped";

    spinner->SetElementId(7);
    EXPECT_EQ(7, spinner->GetElementId());
    EXPECT_EQ(7, edit->GetElementId());

    // Editing: a press on the edit activates it; SetValue waits; a press elsewhere ends it with the edit's event.
    spinner->SetValue(3);
    Frame(CentreX(SpinnerElement::SlotNumberEdit), CentreY(SpinnerElement::SlotNumberEdit), true);
    Frame(CentreX(SpinnerElement::SlotNumberEdit), CentreY(SpinnerElement::SlotNumberEdit), false);
    EXPECT_TRUE(spinner->IsActive());
    spinner->SetValue(9);
    EXPECT_EQ(3, spinner->GetValue());
    EXPECT_EQ((SpinnerEvents{"edit Value(190,35,0)", "- DialogLeft(190,35,0)"}), Frame(190, 35, true));
    EXPECT_FALSE(spinner->IsActive());
    EXPECT_EQ(3, spinner->GetValue());
    Frame(190, 35, false);

    // A negative increment on the increment button at the minimum: clamped to where it stood, posted all the
    // same. Increment 0: the button alone.
    spinner->SetValue(0);
    spinner->SetIncrement(-1);
    Frame(-1, -1, false);
    EXPECT_EQ(Fired("up", SpinnerElement::SlotIncrement), Click(SpinnerElement::SlotIncrement));
    EXPECT_EQ(0, spinner->GetValue());
    spinner->SetIncrement(0);
    EXPECT_EQ(SpinnerEvents{"up Activated(" + std::to_string(CentreX(SpinnerElement::SlotIncrement)) + "," +
                            std::to_string(CentreY(SpinnerElement::SlotIncrement)) + ",0)"},
              Click(SpinnerElement::SlotIncrement));
}

// Size and layout: the edit's padded width plus the wider button's, the larger of the edit's height and the two
// buttons' together; the edit at the left over the full height, the increment button on top of the decrement
// button. Hidden children take no space.
TEST(SpinnerLayout, TheButtonsStackRightOfTheEdit)
{
    SpinnerElement spinner;
    const int32_t sizes[SpinnerElement::SlotCount][2] = {{100, 16}, {20, 10}, {24, 12}};
    for (const auto& size : sizes)
    {
        ElementFixture::BoxElement* box = ButtonFixture::NewBox(L"box", size[0], size[1]);
        box->SetFlagsOnOff(UI::Element::FlagFillWidth | UI::Element::FlagFillHeight, 0);
        spinner.AddChild(box);
    }
    spinner.Child(SpinnerElement::SlotIncrement)->SetPadding(1, 1, 0, 2);
    spinner.SetAlignment(UI::ElementDescription::AlignTopLeft);
    spinner.ComputeLayout(10, 20, 300, 300);
    EXPECT_EQ(100 + 24, spinner.GetLayoutWidth());
    EXPECT_EQ(12 + 12, spinner.GetLayoutHeight());
    const int32_t expected[1 + SpinnerElement::SlotCount][4] = {
        {10, 20, 134, 44}, {10, 20, 110, 44}, {111, 20, 133, 30}, {110, 32, 134, 44}};
    const UI::Element* placed[] = {&spinner, spinner.Child(0), spinner.Child(1), spinner.Child(2)};
    for (int32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(expected[i][0], placed[i]->GetLayoutLeft());
        EXPECT_EQ(expected[i][1], placed[i]->GetLayoutTop());
        EXPECT_EQ(expected[i][2], placed[i]->GetLayoutRight());
        EXPECT_EQ(expected[i][3], placed[i]->GetLayoutBottom());
    }

    // Centred in (0, 0, 200, 100) with the decrement button hidden: 122 x 16 (the edit's height).
    spinner.Child(SpinnerElement::SlotDecrement)->SetFlagsOnOff(UI::Element::FlagHidden, 0);
    spinner.SetAlignment(UI::ElementDescription::AlignMiddleCenter);
    spinner.ComputeLayout(0, 0, 200, 100);
    EXPECT_EQ(122, spinner.GetLayoutWidth());
    EXPECT_EQ(16, spinner.GetLayoutHeight());
    EXPECT_EQ(39, spinner.GetLayoutLeft());
    EXPECT_EQ(42, spinner.GetLayoutTop());
    EXPECT_EQ(139, spinner.Child(SpinnerElement::SlotNumberEdit)->GetLayoutRight());
    // Not a number edit and two buttons: the members read 0 and change nothing, the update only the base's.
    EXPECT_FALSE(spinner.IsComplete());
    spinner.SetValue(4);
    spinner.SetMinMax(1, 2);
    EXPECT_EQ(0, spinner.GetValue());
    EXPECT_EQ(0, spinner.GetMaxValue());
    EXPECT_FALSE(spinner.IsActive());
    spinner.Update(System::Time(), nullptr, nullptr, ElementFixture::State(50, 50, "l"));
}

namespace
{
    using SpinnerPictures = ButtonFixture::Pictures;
}

// The border, then each child at the alpha given: a dimmed spinner dims nothing of its own, a hidden child is not
// drawn. A description that does not name an edit and two buttons makes a disabled spinner that lays out, updates
// and draws what it has.
TEST_F(SpinnerPictures, TheBorderThenEachChildIsDrawn)
{
    WriteQuad(L"Parts\\Border.rsc", 0xFF000001);
    WriteQuad(L"Parts\\A.rsc", 0xFF000010);
    WriteQuad(L"Parts\\B.rsc", 0xFF000020);
    WriteQuad(L"Parts\\C.rsc", 0xFF000030);
    ResourceWriter::SpinnerFields fields;
    fields.element.border = System::Filename(L"Parts\\Border.rsc:resource");
    fields.slots[0] = System::Filename(L"Parts\\A.rsc:resource");
    fields.slots[1] = System::Filename(L"Parts\\B.rsc:resource");
    fields.slots[2] = System::Filename(L"Parts\\C.rsc:resource");
    std::unique_ptr<SpinnerElement> spinner = SpinnerClicks::MakeSpinner(fields);
    ASSERT_NE(nullptr, spinner);
    EXPECT_FALSE(spinner->IsComplete());
    EXPECT_TRUE(spinner->IsDisabled());
    spinner->ComputeLayout(0, 0, 200, 100);
    spinner->Update(System::Time(), nullptr, nullptr, ElementFixture::State(10, 10, "L"));
    EXPECT_EQ((std::vector<uint32_t>{0xFE000001, 0xFE000010, 0xFE000020, 0xFE000030}), DrawnColors(*spinner, 255));
    spinner->SetFlagsOnOff(UI::Element::FlagDimmed, 0);
    spinner->Child(1)->SetFlagsOnOff(UI::Element::FlagHidden, 0);
    EXPECT_EQ((std::vector<uint32_t>{0x7E000001, 0x7E000010, 0x7E000030}), DrawnColors(*spinner, 127));

    // An empty slot: a null child, measured as nothing.
    fields.slots[1] = System::Filename();
    std::unique_ptr<SpinnerElement> gap = SpinnerClicks::MakeSpinner(fields);
    ASSERT_NE(nullptr, gap);
    ASSERT_EQ(SpinnerElement::SlotCount, gap->ChildCount());
    EXPECT_EQ(nullptr, gap->Child(1));
    EXPECT_TRUE(gap->IsDisabled());
    gap->ComputeLayout(0, 0, 200, 100);
    gap->Update(System::Time(), nullptr, nullptr, ElementFixture::State(10, 10, "l"));
    EXPECT_EQ((std::vector<uint32_t>{0xFE000001, 0xFE000010, 0xFE000030}), DrawnColors(*gap, 255));
}

// The stored form byte for byte, the defaults, the children made through the dialog (whose overrides reach them),
// cut-off blocks refused and damaged files loaded sound or not at all.
TEST_F(SpinnerClicks, TheDescriptionStoresAndMakesTheSlots)
{
    ResourceWriter::SpinnerFields fields = WriteSpinnerParts(0, 10, 3, 2);
    fields.element.minWidth = 7;
    ASSERT_TRUE(ResourceWriter::WriteSpinnerDescription(CompiledFile(L"Spinners\\Spinner.rsc"), fields));
    const UI::SpinnerDescription* description = Load<UI::SpinnerDescription>(L"Spinners\\Spinner.rsc");
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(0x204, description->GetFileVersion());
    const InterfaceFixture::Bytes stored = InterfaceFixture::Data(
        [&](IO::Stream& stream) { ResourceWriter::WriteSpinnerDescriptionData(stream, fields); });
    EXPECT_EQ(stored, InterfaceFixture::Saved(*const_cast<UI::SpinnerDescription*>(description)));
    EXPECT_EQ(2, description->GetIncrement());
    for (int32_t slot = 0; slot < SpinnerElement::SlotCount; ++slot)
        EXPECT_TRUE(description->GetSlot(slot).IsValid()) << slot;
    const UI::SpinnerDescription fresh;
    EXPECT_EQ(1, fresh.GetIncrement());
    for (int32_t slot = 0; slot < SpinnerElement::SlotCount; ++slot)
        EXPECT_TRUE(fresh.GetSlot(slot).IsNull()) << slot;
    EXPECT_EQ(1, SpinnerElement().GetIncrement());

    const UI::Dialog plain;
    std::unique_ptr<UI::Element> made(description->CreateInstance(&plain));
    ASSERT_NE(nullptr, made);
    ASSERT_EQ(SpinnerElement::TypeId(), made->Type());
    auto* spinner = static_cast<SpinnerElement*>(made.get());
    EXPECT_TRUE(spinner->IsComplete());
    EXPECT_TRUE(spinner->IsEnabled());
    EXPECT_EQ(7, spinner->GetMinWidth());
    EXPECT_EQ(2, spinner->GetIncrement());
    EXPECT_EQ(3, spinner->GetValue());
    EXPECT_TRUE(spinner->Child(SpinnerElement::SlotNumberEdit)->IsDerivedFrom(UI::NumberEditElement::TypeId()));
    for (int32_t slot = 0; slot < SpinnerElement::SlotCount; ++slot)
        EXPECT_EQ(spinner, spinner->Child(slot)->GetParent()) << slot;

    // An override of the parts' identifier empties every slot: a disabled spinner.
    ResourceWriter::DialogFields overriding;
    overriding.overrides.Add(ResourceWriter::DialogOverrideFields{System::Filename(), System::String(L"resource")});
    ASSERT_TRUE(ResourceWriter::WriteDialog(CompiledFile(L"Spinners\\Overriding.rsc"), overriding));
    const UI::Dialog* overridingDialog = Load<UI::Dialog>(L"Spinners\\Overriding.rsc");
    ASSERT_NE(nullptr, overridingDialog);
    std::unique_ptr<UI::Element> emptied(description->CreateInstance(overridingDialog));
    ASSERT_EQ(SpinnerElement::SlotCount, emptied->ChildCount());
    for (int32_t slot = 0; slot < SpinnerElement::SlotCount; ++slot)
        EXPECT_EQ(nullptr, emptied->Child(slot)) << slot;
    EXPECT_TRUE(emptied->IsDisabled());

    Mutations::ForEachTruncation(stored, [&](const InterfaceFixture::Bytes& cut, size_t length) {
        UI::SpinnerDescription read;
        EXPECT_FALSE(InterfaceFixture::Read(read, cut)) << length;
    });
    const int32_t loaded = InterfaceFixture::ResourceFiles::LoadMutations<UI::SpinnerDescription>(
        CompiledFile(L"Spinners\\Spinner.rsc"), stored.size(), 60, [&](UI::SpinnerDescription& read) {
            std::unique_ptr<UI::Element> element(read.CreateInstance(&plain));
            ASSERT_NE(nullptr, element);
            auto* damaged = static_cast<SpinnerElement*>(element.get());
            EXPECT_EQ(SpinnerElement::SlotCount, damaged->ChildCount());
            EXPECT_EQ(damaged->IsComplete(), damaged->IsEnabled());
            damaged->ComputeLayout(0, 0, 200, 40);
            damaged->Update(System::Time(), nullptr, nullptr, ElementFixture::State(110, 5, "l"));
            damaged->SetValue(damaged->GetValue());
        });
    EXPECT_LT(loaded, 60);
}
