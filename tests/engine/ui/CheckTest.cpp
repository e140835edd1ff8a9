#include "engine/ui/ButtonFixture.h"

#include "resource-writer/CompiledFile.h"
#include "ui/CheckDescription.h"
#include "ui/CheckElement.h"
#include "ui/Dialog.h"

#include <gtest/gtest.h>

#include <memory>

using ButtonFixture::Happened;
using UI::ButtonElement;
using UI::CheckElement;

namespace
{
    // A check box filled with boxes and a 12 x 12 check mark, opened as the root of the dialog, the mouse resting
    // away from it.
    struct CheckClicks : ButtonFixture::Clicks
    {
        void SetUp() override
        {
            ButtonFixture::Clicks::SetUp();
            check = new CheckElement();
            ButtonFixture::Fill(*check);
            check->AddChild(ButtonFixture::NewBox(L"mark", 12, 12));
            Open(check);
            Step(300, 300, false);
        }

        CheckElement* check = nullptr;
    };
}

// A click toggles the box and fires it in the same update; so does the key. EnableCheck sets it silently.
TEST_F(CheckClicks, AClickOrTheKeyTogglesAndFiresTogether)
{
    EXPECT_FALSE(check->IsChecked());
    Step(10, 10, false);
    EXPECT_EQ((Happened{"sound 4"}), Step(10, 10, true));
    EXPECT_FALSE(check->IsChecked()) << "not on the press";
    EXPECT_EQ((Happened{"button Activated(10,10,0)", "sound 5"}), Step(10, 10, false));
    EXPECT_TRUE(check->IsChecked());
    Step(10, 10, true);
    EXPECT_EQ((Happened{"button Activated(10,10,0)", "sound 5"}), Step(10, 10, false));
    EXPECT_FALSE(check->IsChecked());

    check->SetKeyId(ButtonFixture::Action);
    EXPECT_EQ((Happened{"button Activated(300,300,0)", "sound 5"}), Step(300, 300, false, true));
    EXPECT_TRUE(check->IsChecked());
    EXPECT_EQ(Happened{}, Step(300, 300, false, true));
    EXPECT_TRUE(check->IsChecked()) << "a held key toggles once";

    check->EnableCheck(false);
    EXPECT_EQ(Happened{}, Step(300, 300, false, false));
    EXPECT_FALSE(check->IsChecked());
    check->EnableCheck(true);
    EXPECT_EQ(Happened{}, Step(300, 300, false, false));
    EXPECT_TRUE(check->IsChecked());
}

// The toggle reads the flags the previous update left: a press over the box and a release after moving off it in
// one step toggles the box, though the button, seeing the mouse off it, does not fire.
TEST_F(CheckClicks, TheToggleReadsThePreviousUpdate)
{
    Step(10, 10, true);
    EXPECT_EQ(Happened{}, Step(100, 100, false));
    EXPECT_TRUE(check->IsChecked());

    // Pressed outside, moved on and released in one step: pressed-inside was never set.
    Step(100, 100, true);
    EXPECT_EQ(Happened{}, Step(10, 10, false));
    EXPECT_TRUE(check->IsChecked());
}

// One key press does one thing: a button bound to the same action in a dialog in front of the box fires and the box
// behind it neither toggles nor fires; with the front dialog gone the box takes the key again.
TEST_F(CheckClicks, ADialogInFrontTakesTheKeyFromTheBoxBehind)
{
    check->SetKeyId(ButtonFixture::Action);
    auto* front = new ButtonElement();
    ButtonFixture::Fill(*front);
    front->SetName(System::String(L"front"));
    front->SetKeyId(ButtonFixture::Action);
    ElementFixture::LoggingDialog frontDialog(&ui, front, nullptr, nullptr, nullptr, 0);
    frontDialog.SetFlagsOnOff(UI::Dialog::FlagKeep, 0);
    ui.AddDialog(&frontDialog);
    Step(300, 300, false);
    frontDialog.events.clear();

    EXPECT_EQ((Happened{"sound 5"}), Step(300, 300, false, true)) << "the box behind does not fire";
    EXPECT_EQ(std::vector<std::string>{"front Activated(300,300,0)"}, frontDialog.events);
    EXPECT_FALSE(check->IsChecked());

    ui.CloseDialog(&frontDialog);
    Step(300, 300, false);
    EXPECT_EQ((Happened{"button Activated(300,300,0)", "sound 5"}), Step(300, 300, false, true));
    EXPECT_TRUE(check->IsChecked());
}

TEST_F(CheckClicks, ADisabledBoxDoesNotToggle)
{
    check->SetKeyId(ButtonFixture::Action);
    Step(10, 10, false);
    Step(10, 10, true);
    check->Enable(false);
    EXPECT_EQ(Happened{}, Step(10, 10, false));
    EXPECT_EQ(Happened{}, Step(10, 10, false, true));
    EXPECT_FALSE(check->IsChecked());
    EXPECT_EQ(ButtonElement::StateDisabled, check->GetState());
}

// The check mark's measured size (not its padded size) is a lower bound of the box's; a hidden mark counts nothing.
TEST_F(CheckClicks, TheCheckMarkSizesTheBox)
{
    EXPECT_EQ(40, check->GetLayoutWidth());
    auto* mark = static_cast<ElementFixture::BoxElement*>(check->Child(CheckElement::SlotCheckMark));
    mark->naturalWidth = 70;
    mark->naturalHeight = 8;
    mark->SetPadding(5, 5, 30, 30);
    mark->SetNeedsSizeCalc();
    check->ComputeSize();
    EXPECT_EQ(70, check->GetLayoutWidth());
    EXPECT_EQ(20, check->GetLayoutHeight());
    Step(300, 300, false);
    // Laid out in the box's rectangle (0, 0)-(70, 20), where its own padding places it.
    EXPECT_EQ(5, mark->GetLayoutLeft());
    EXPECT_EQ(75, mark->GetLayoutRight());
    mark->SetFlagsOnOff(UI::Element::FlagHidden, 0);
    check->ComputeSize();
    EXPECT_EQ(40, check->GetLayoutWidth());
}

namespace
{
    using CheckPictures = ButtonFixture::Pictures;
}

// The stored form, the check mark as the sixth child, and the drawing: the mark only while checked, over the state
// visual and under the label (a mark drawn as a face, a checked tool button's, keeps the button's icon in view);
// dimmed, the border and the mark at half alpha, the state visual and the label at a quarter.
TEST_F(CheckPictures, TheDescriptionAddsTheMarkDrawnWhileChecked)
{
    ResourceWriter::CheckFields fields;
    fields.button = WriteParts();
    fields.checkMark = System::Filename(L"Parts\\Mark.rsc:resource");
    ASSERT_TRUE(ResourceWriter::WriteCheckDescription(CompiledFile(L"Buttons\\Check.rsc"), fields));
    const UI::CheckDescription* description = Load<UI::CheckDescription>(L"Buttons\\Check.rsc");
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(0x1104, description->GetFileVersion());
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteCheckDescriptionData(stream, fields); }),
              InterfaceFixture::Saved(*const_cast<UI::CheckDescription*>(description)));
    EXPECT_TRUE(UI::CheckDescription().GetCheckMark().IsNull());

    const UI::Dialog dialog;
    std::unique_ptr<UI::Element> made(description->CreateInstance(&dialog));
    ASSERT_NE(nullptr, made);
    ASSERT_EQ(CheckElement::TypeId(), made->Type());
    auto* check = static_cast<CheckElement*>(made.get());
    EXPECT_FALSE(check->IsChecked());
    ASSERT_EQ(CheckElement::SlotCheckMark + 1, check->ChildCount());
    ASSERT_NE(nullptr, check->Child(CheckElement::SlotCheckMark));
    EXPECT_EQ(check, check->Child(CheckElement::SlotCheckMark)->GetParent());
    EXPECT_EQ(ButtonFixture::StateColors[ButtonElement::StateNormal],
              check->Child(ButtonElement::SlotLabel)->GetColor());

    check->ComputeLayout(0, 0, 200, 100);
    EXPECT_EQ(40, check->Child(CheckElement::SlotCheckMark)->GetLayoutRight());
    EXPECT_EQ((std::vector<uint32_t>{0xFE000001, 0xFE000010, 0xFE0000A0}), DrawnColors(*check, 255));
    check->EnableCheck(true);
    EXPECT_EQ((std::vector<uint32_t>{0xFE000001, 0xFE000010, 0xFE000050, 0xFE0000A0}), DrawnColors(*check, 255));
    check->SetFlagsOnOff(UI::Element::FlagDimmed, 0);
    EXPECT_EQ((std::vector<uint32_t>{0x7E000001, 0x3E000010, 0x7E000050, 0x3E0000A0}), DrawnColors(*check, 255));

    // Without a check mark the sixth slot stays, empty.
    fields.checkMark = System::Filename();
    ASSERT_TRUE(ResourceWriter::WriteCheckDescription(CompiledFile(L"Buttons\\Unmarked.rsc"), fields));
    const UI::CheckDescription* unmarked = Load<UI::CheckDescription>(L"Buttons\\Unmarked.rsc");
    ASSERT_NE(nullptr, unmarked);
    std::unique_ptr<UI::Element> plain(unmarked->CreateInstance(&dialog));
    ASSERT_EQ(CheckElement::SlotCheckMark + 1, plain->ChildCount());
    EXPECT_EQ(nullptr, plain->Child(CheckElement::SlotCheckMark));
    static_cast<CheckElement*>(plain.get())->EnableCheck(true);
    plain->ComputeLayout(0, 0, 200, 100);
    EXPECT_EQ(3u, DrawnColors(*plain, 255).size());
}

// Cut-off check-box blocks are refused; damaged files load sound or not at all.
TEST_F(CheckPictures, DamagedFilesAreRefusedCleanly)
{
    ResourceWriter::CheckFields fields;
    fields.button = WriteParts();
    fields.checkMark = System::Filename(L"Parts\\Mark.rsc:resource");
    const InterfaceFixture::Bytes stored =
        InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteCheckDescriptionData(stream, fields); });
    for (size_t length = 0; length < stored.size(); ++length)
    {
        UI::CheckDescription read;
        EXPECT_FALSE(InterfaceFixture::Read(
            read, InterfaceFixture::Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(length))))
            << length;
    }

    ASSERT_TRUE(ResourceWriter::WriteCheckDescription(CompiledFile(L"Buttons\\Damaged.rsc"), fields));
    const UI::Dialog dialog;
    const int32_t loaded = InterfaceFixture::ResourceFiles::LoadMutations<UI::CheckDescription>(
        CompiledFile(L"Buttons\\Damaged.rsc"), stored.size(), 60, [&](UI::CheckDescription& read) {
            std::unique_ptr<UI::Element> element(read.CreateInstance(&dialog));
            ASSERT_NE(nullptr, element);
            EXPECT_EQ(CheckElement::SlotCheckMark + 1, element->ChildCount());
            static_cast<CheckElement*>(element.get())->EnableCheck(true);
            element->ComputeLayout(0, 0, 40, 40);
            element->Update(System::Time(), nullptr, nullptr, ElementFixture::State(5, 5, "L"));
            UI::SpriteContext sprites(*context);
            sprites.Begin(1.0f, nullptr, nullptr);
            element->Draw(sprites, 255);
            sprites.End();
        });
    EXPECT_LT(loaded, 60);
}
