#include "engine/ui/ButtonFixture.h"

#include "resource-writer/CompiledFile.h"
#include "resource-writer/DialogWriter.h"
#include "ui/ButtonDescription.h"
#include "ui/ButtonElement.h"
#include "ui/Dialog.h"

#include <gtest/gtest.h>

#include <memory>

using ButtonFixture::Happened;
using UI::ButtonElement;

namespace
{
    // A button filled with boxes, opened as the root of the dialog, the mouse resting away from it.
    struct ButtonClicks : ButtonFixture::Clicks
    {
        void SetUp() override
        {
            ButtonFixture::Clicks::SetUp();
            button = new ButtonElement();
            ButtonFixture::Fill(*button);
            Open(button);
            Step(300, 300, false);
        }

        uint32_t LabelColor() const { return button->Child(ButtonElement::SlotLabel)->GetColor(); }

        ButtonElement* button = nullptr;
    };
}

// Each case is a run of steps from the mouse resting away from the button: the events and sounds of each step and
// the state after it.
TEST_F(ButtonClicks, PressesReleasesAndTheMouseMakeClicksAndStates)
{
    struct ClickStep
    {
        int32_t x, y;
        bool left;
        Happened happened;
        int32_t state;
    };
    const struct
    {
        const char* what;
        std::vector<ClickStep> steps;
    } cases[] = {
        {"a click: the press sound, then the activation with the mouse position and its sound",
         {{10, 10, false, {}, ButtonElement::StateHover},
          {10, 10, true, {"sound 4"}, ButtonElement::StatePressed},
          {12, 11, false, {"button Activated(12,11,0)", "sound 5"}, ButtonElement::StateHover}}},
        {"press, move out, move back, release: the press is cancelled and hover shows after returning",
         {{10, 10, false, {}, ButtonElement::StateHover},
          {10, 10, true, {"sound 4"}, ButtonElement::StatePressed},
          {100, 100, true, {}, ButtonElement::StateNormal},
          {10, 10, true, {}, ButtonElement::StateHover},
          {10, 10, false, {}, ButtonElement::StateHover}}},
        {"press outside, move on, release: nothing",
         {{100, 100, true, {}, ButtonElement::StateNormal},
          {10, 10, true, {}, ButtonElement::StateHover},
          {10, 10, false, {}, ButtonElement::StateHover}}},
        {"press over it, release outside: nothing",
         {{10, 10, true, {"sound 4"}, ButtonElement::StatePressed},
          {100, 100, false, {}, ButtonElement::StateNormal}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Step(300, 300, false);
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const auto& step = c.steps[i];
            EXPECT_EQ(step.happened, Step(step.x, step.y, step.left)) << "step " << i;
            EXPECT_EQ(step.state, button->GetState()) << "step " << i;
            EXPECT_EQ(ButtonFixture::StateColors[step.state], LabelColor()) << "step " << i;
            const bool fired = !step.happened.empty() && step.happened[0].rfind("button Activated", 0) == 0;
            EXPECT_EQ(fired, button->WasActivated()) << "step " << i;
        }
    }
    // Activated lasts one update; pressed-inside ended with the click.
    Step(10, 10, true);
    Step(10, 10, false);
    EXPECT_TRUE(button->WasActivated());
    EXPECT_EQ(0u, button->GetElementFlags() & UI::Element::FlagPressedInside);
    EXPECT_EQ(Happened{}, Step(10, 10, false));
    EXPECT_FALSE(button->WasActivated());
}

// The key binding fires once per press of its action wherever the mouse is, with the mouse position and value 0;
// a key id outside the key map's range fires nothing, even where its low byte names the action.
TEST_F(ButtonClicks, TheKeyBindingFiresOncePerPress)
{
    button->SetKeyId(ButtonFixture::Action);
    EXPECT_EQ((Happened{"button Activated(300,300,0)", "sound 5"}), Step(300, 300, false, true));
    EXPECT_EQ(ButtonElement::StateNormal, button->GetState());
    EXPECT_EQ(Happened{}, Step(300, 300, false, true)) << "a held key does not repeat";
    EXPECT_EQ(Happened{}, Step(10, 10, false, false));
    EXPECT_EQ((Happened{"button Activated(10,10,0)", "sound 5"}), Step(10, 10, false, true));

    for (int32_t id : {ButtonFixture::Action + Input::KeyMap::IdCount, -1, ButtonFixture::Action + 1})
    {
        SCOPED_TRACE(id);
        button->SetKeyId(id);
        Step(300, 300, false, false);
        EXPECT_EQ(Happened{}, Step(300, 300, false, true));
    }

    // While the key map is suspended (text entry), its keyboard bindings fire nothing.
    button->SetKeyId(ButtonFixture::Action);
    Step(300, 300, false, false);
    keyMap->Suspend(true);
    EXPECT_EQ(Happened{}, Step(300, 300, false, true));
    keyMap->Suspend(false);
}

// A disabled button shows its disabled visual and colour and neither a click nor its key fires it; enabled again,
// its label takes back the colour of its state.
TEST_F(ButtonClicks, ADisabledButtonDoesNotFire)
{
    button->SetKeyId(ButtonFixture::Action);
    button->Enable(false);
    EXPECT_EQ(ButtonFixture::StateColors[ButtonElement::StateDisabled], LabelColor()) << "at once";
    EXPECT_TRUE(button->Child(ButtonElement::SlotLabel)->IsDisabled());
    EXPECT_EQ(Happened{}, Step(10, 10, false));
    EXPECT_EQ(ButtonElement::StateDisabled, button->GetState());
    EXPECT_EQ(Happened{}, Step(10, 10, true));
    EXPECT_EQ(Happened{}, Step(10, 10, false, true));
    EXPECT_EQ(ButtonElement::StateDisabled, button->GetState());
    EXPECT_EQ(ButtonFixture::StateColors[ButtonElement::StateDisabled], LabelColor());

    // System-disabled by an owner: the same.
    button->Enable(true);
    button->SetFlagsOnOff(UI::Element::FlagSystemDisabled, 0);
    EXPECT_EQ(Happened{}, Step(10, 10, false, false));
    EXPECT_EQ(Happened{}, Step(10, 10, false, true));
    EXPECT_EQ(ButtonElement::StateDisabled, button->GetState());
    button->SetFlagsOnOff(0, UI::Element::FlagSystemDisabled);
    EXPECT_EQ(Happened{}, Step(10, 10, false, false));
    EXPECT_EQ(ButtonElement::StateHover, button->GetState());
    EXPECT_EQ(ButtonFixture::StateColors[ButtonElement::StateHover], LabelColor());

    // Disabled and enabled again between two updates: the state never changed, the label keeps its colour.
    button->Enable(false);
    button->Enable(true);
    EXPECT_EQ(ButtonFixture::StateColors[ButtonElement::StateHover], LabelColor());
    EXPECT_EQ((Happened{"sound 4"}), Step(10, 10, true));
}

// The measured size is the label's and the current visual's padded size, at least the minimum; a hover visual
// larger than the normal one grows the button when the mouse enters it. Hidden children take no space.
TEST_F(ButtonClicks, TheCurrentVisualSizesTheButton)
{
    EXPECT_EQ(40, button->GetLayoutWidth());
    EXPECT_EQ(20, button->GetLayoutHeight());
    Step(10, 10, false);
    Step(10, 10, false);  // laid out again at the start of the next update
    EXPECT_EQ(60, button->GetLayoutWidth());
    EXPECT_EQ(30, button->GetLayoutHeight());
    const UI::Element* hover = button->Child(ButtonElement::StateHover);
    EXPECT_EQ(60, hover->GetLayoutRight());
    EXPECT_EQ(30, hover->GetLayoutBottom());

    button->Child(ButtonElement::StateHover)->SetFlagsOnOff(UI::Element::FlagHidden, 0);
    button->Child(ButtonElement::SlotLabel)->SetPadding(2, 3, 4, 5);
    button->ComputeSize();
    EXPECT_EQ(ButtonFixture::LabelWidth + 5, button->GetLayoutWidth());
    EXPECT_EQ(ButtonFixture::LabelHeight + 9, button->GetLayoutHeight());
    button->SetMinSize(50, 10);
    button->ComputeSize();
    EXPECT_EQ(50, button->GetLayoutWidth());
    EXPECT_EQ(ButtonFixture::LabelHeight + 9, button->GetLayoutHeight());
}

namespace
{
    using ButtonPictures = ButtonFixture::Pictures;
}

// The stored form, the children made in slot order (an empty slot kept as a null child), and the drawing: the
// border, the current state's visual and the label, the latter two at half alpha when dimmed.
TEST_F(ButtonPictures, TheDescriptionMakesTheSlotsAndTheButtonDrawsItsState)
{
    ResourceWriter::ButtonFields fields = WriteParts();
    fields.slots[ButtonElement::StateDisabled] = System::Filename();
    ASSERT_TRUE(ResourceWriter::WriteButtonDescription(CompiledFile(L"Buttons\\Button.rsc"), fields));
    const UI::ButtonDescription* description = Load<UI::ButtonDescription>(L"Buttons\\Button.rsc");
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(0x104, description->GetFileVersion());
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteButtonDescriptionData(stream, fields); }),
              InterfaceFixture::Saved(*const_cast<UI::ButtonDescription*>(description)));
    EXPECT_TRUE(description->GetSlot(ButtonElement::StateDisabled).IsNull());
    EXPECT_EQ(ButtonFixture::StateColors[ButtonElement::StatePressed],
              description->GetStateColor(ButtonElement::StatePressed));
    const UI::ButtonDescription fresh;
    for (int32_t slot = 0; slot < ButtonElement::SlotCount; ++slot)
        EXPECT_TRUE(fresh.GetSlot(slot).IsNull());
    EXPECT_EQ(0u, fresh.GetStateColor(ButtonElement::StateNormal));

    const UI::Dialog dialog;
    std::unique_ptr<UI::Element> made(description->CreateInstance(&dialog));
    ASSERT_NE(nullptr, made);
    ASSERT_EQ(ButtonElement::TypeId(), made->Type());
    auto* button = static_cast<ButtonElement*>(made.get());
    EXPECT_EQ(System::String(L"resource"), button->GetName());
    EXPECT_EQ(ButtonElement::NoKey, button->GetKeyId());
    EXPECT_EQ(ButtonElement::StateNormal, button->GetState());
    ASSERT_EQ(ButtonElement::SlotCount, button->ChildCount());
    EXPECT_EQ(nullptr, button->Child(ButtonElement::StateDisabled));
    for (int32_t slot : {0, 2, 3, 4})
    {
        ASSERT_NE(nullptr, button->Child(slot)) << slot;
        EXPECT_EQ(button, button->Child(slot)->GetParent()) << slot;
    }
    EXPECT_EQ(ButtonFixture::StateColors[ButtonElement::StateNormal],
              button->Child(ButtonElement::SlotLabel)->GetColor());
    for (int32_t state = 0; state < ButtonElement::StateCount; ++state)
        EXPECT_EQ(ButtonFixture::StateColors[state], button->GetStateColor(state)) << state;
    ASSERT_TRUE(button->GetBorder().IsValid());

    // The children are made through the dialog: an override of their identifier (every part is "resource") empties
    // every slot, and only the slots.
    ResourceWriter::DialogFields overriding;
    overriding.overrides.Add(ResourceWriter::DialogOverrideFields{System::Filename(), System::String(L"resource")});
    ASSERT_TRUE(ResourceWriter::WriteDialog(CompiledFile(L"Buttons\\Overriding.rsc"), overriding));
    const UI::Dialog* overridingDialog = Load<UI::Dialog>(L"Buttons\\Overriding.rsc");
    ASSERT_NE(nullptr, overridingDialog);
    std::unique_ptr<UI::Element> emptied(description->CreateInstance(overridingDialog));
    ASSERT_EQ(ButtonElement::SlotCount, emptied->ChildCount());
    for (int32_t slot = 0; slot < ButtonElement::SlotCount; ++slot)
        EXPECT_EQ(nullptr, emptied->Child(slot)) << slot;
    EXPECT_TRUE(emptied->GetBorder().IsValid());
    emptied->ComputeLayout(0, 0, 200, 100);
    emptied->Update(System::Time(), nullptr, nullptr, ElementFixture::State(10, 10, "L"));
    EXPECT_EQ(1u, DrawnColors(*emptied, 255).size());

    button->ComputeLayout(0, 0, 200, 100);
    EXPECT_EQ(40, button->GetLayoutRight());
    EXPECT_EQ(20, button->GetLayoutBottom());
    EXPECT_EQ(40, button->Child(ButtonElement::SlotLabel)->GetLayoutRight());
    EXPECT_EQ((std::vector<uint32_t>{0xFE000001, 0xFE000010, 0xFE0000A0}), DrawnColors(*button, 255));
    button->SetFlagsOnOff(UI::Element::FlagDimmed, 0);
    EXPECT_EQ((std::vector<uint32_t>{0xFE000001, 0x7E000010, 0x7E0000A0}), DrawnColors(*button, 255));

    // Disabled with no disabled visual: the border and the label in the disabled colour.
    button->SetFlagsOnOff(0, UI::Element::FlagDimmed);
    button->Enable(false);
    button->Update(System::Time(), nullptr, nullptr, ElementFixture::State(10, 10));
    EXPECT_EQ(ButtonElement::StateDisabled, button->GetState());
    EXPECT_EQ((std::vector<uint32_t>{0xFE000001, 0xFE0000B0}), DrawnColors(*button, 255));
    // Hovered, the hover visual is laid out over the button as the state changes.
    button->Enable(true);
    button->Update(System::Time(), nullptr, nullptr, ElementFixture::State(10, 10));
    EXPECT_EQ(ButtonElement::StateHover, button->GetState());
    EXPECT_EQ(40, button->Child(ButtonElement::StateHover)->GetLayoutRight());
    EXPECT_EQ((std::vector<uint32_t>{0xFE000001, 0xFE000030, 0xFE0000C0}), DrawnColors(*button, 255));
}

// Cut-off button blocks are refused; damaged files load sound or not at all.
TEST_F(ButtonPictures, DamagedFilesAreRefusedCleanly)
{
    ResourceWriter::ButtonFields fields = WriteParts();
    const InterfaceFixture::Bytes stored =
        InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteButtonDescriptionData(stream, fields); });
    for (size_t length = 0; length < stored.size(); ++length)
    {
        UI::ButtonDescription read;
        EXPECT_FALSE(InterfaceFixture::Read(
            read, InterfaceFixture::Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(length))))
            << length;
    }

    ASSERT_TRUE(ResourceWriter::WriteButtonDescription(CompiledFile(L"Buttons\\Damaged.rsc"), fields));
    const UI::Dialog dialog;
    const int32_t loaded = InterfaceFixture::ResourceFiles::LoadMutations<UI::ButtonDescription>(
        CompiledFile(L"Buttons\\Damaged.rsc"), stored.size(), 60, [&](UI::ButtonDescription& read) {
            std::unique_ptr<UI::Element> element(read.CreateInstance(&dialog));
            ASSERT_NE(nullptr, element);
            EXPECT_EQ(ButtonElement::SlotCount, element->ChildCount());
            element->ComputeLayout(0, 0, 40, 40);
            element->Update(System::Time(), nullptr, nullptr, ElementFixture::State(5, 5, "L"));
            UI::SpriteContext sprites(*context);
            sprites.Begin(1.0f, nullptr, nullptr);
            element->Draw(sprites, 255);
            sprites.End();
        });
    EXPECT_LT(loaded, 60);
}
