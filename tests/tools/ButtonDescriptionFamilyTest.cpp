// The data builder's button and check-box descriptions: the five slots and the check mark by path or inline, the
// state colours.
#include "tools/BuilderFixture.h"

#include "engine/ui/InterfaceFixture.h"
#include "resource-writer/ButtonDescriptionWriter.h"
#include "ui/BorderDescription.h"
#include "ui/ButtonDescription.h"
#include "ui/CheckDescription.h"
#include "ui/CheckElement.h"
#include "ui/Dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    using ButtonSources = BuilderFixture::Scratch;
}

// Builds one source file holding both ways of filling a slot, then checks the results twice over:
// the saved bytes of Ok must equal what the resource writer makes from hand-filled fields, and the
// two check boxes are read through their getters. Last, Sound makes a live element.
TEST_F(ButtonSources, ButtonsAndCheckBoxesBuildWithTheirSlots)
{
    // ":Face" names a resource of the same file and "Dialog/Buttons.rsc:Face" gives the whole
    // path; Ok uses one for normal and the other for pressed, and both must end as the same
    // reference. Hover and Label are written inline, the first without an id and the second with
    // one.
    Put(L"Dialog/Buttons.rsc",
        "<Resources>\n"
        "<BorderDescription id=\"Face\"/>\n"
        "<ButtonDescription id=\"Ok\" normal=\":Face\" pressed=\"Dialog/Buttons.rsc:Face\" minWidth=\"40\" toolTipName=\"tip\"\n"
        "    normalColor=\"0xFF000001\" disabledColor=\"0x80000002\" hoverColor=\"0xFF000003\"\n"
        "    pressedColor=\"0xFF000004\">\n"
        "  <Hover><BorderDescription color=\"0xFF00FF00\"/></Hover>\n"
        "  <Label><BorderDescription id=\"OkText\"/></Label>\n"
        "</ButtonDescription>\n"
        "<CheckDescription id=\"Sound\" normal=\":Face\" checkMark=\":Face\" hoverColor=\"0xFF0000FF\">\n"
        "  <Disabled><BorderDescription/></Disabled>\n"
        "</CheckDescription>\n"
        "<CheckDescription id=\"Bare\"><CheckMark><BorderDescription/></CheckMark></CheckDescription>\n"
        "</Resources>\n");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    // Stands ahead of the first LoadBuilt and, as a local declared early, is destroyed after the
    // dialog and element made further down.
    BuilderFixture::CacheOnOutput cache(Output(L""));
    const UI::ButtonDescription* ok = LoadBuilt<UI::ButtonDescription>(L"Dialog/Buttons.rsc:Ok");
    const UI::CheckDescription* sound = LoadBuilt<UI::CheckDescription>(L"Dialog/Buttons.rsc:Sound");
    const UI::CheckDescription* bare = LoadBuilt<UI::CheckDescription>(L"Dialog/Buttons.rsc:Bare");
    const UI::BorderDescription* face = LoadBuilt<UI::BorderDescription>(L"Dialog/Buttons.rsc:Face");
    // An inline description without an id is named after its owner and its slot: "Ok" and <Hover>
    // give "Ok_Hover".
    const UI::BorderDescription* hover = LoadBuilt<UI::BorderDescription>(L"Dialog/Buttons.rsc:Ok_Hover");
    // An inline description with an id of its own keeps it, so the label is found as "OkText" and
    // not under a name derived from Ok.
    const UI::BorderDescription* text = LoadBuilt<UI::BorderDescription>(L"Dialog/Buttons.rsc:OkText");
    const UI::BorderDescription* mark = LoadBuilt<UI::BorderDescription>(L"Dialog/Buttons.rsc:Bare_CheckMark");
    ASSERT_TRUE(ok != nullptr && sound != nullptr && bare != nullptr && face != nullptr && hover != nullptr &&
                text != nullptr && mark != nullptr);
    EXPECT_NE(nullptr, LoadBuilt<UI::BorderDescription>(L"Dialog/Buttons.rsc:Sound_Disabled"));

    // The compiled button is the block the resource writer writes for the same fields.
    ResourceWriter::ButtonFields expected;
    // Only what the source sets is filled in. The disabled slot stays at its default, since Ok
    // gives a disabled colour but no disabled description.
    expected.element.minWidth = 40;
    expected.element.toolTipName = System::String(L"tip");
    expected.slots[UI::ButtonElement::StateNormal] = System::Filename(L"Dialog\\Buttons.rsc:Face");
    expected.slots[UI::ButtonElement::StateHover] = System::Filename(L"Dialog\\Buttons.rsc:Ok_Hover");
    expected.slots[UI::ButtonElement::StatePressed] = System::Filename(L"Dialog\\Buttons.rsc:Face");
    expected.slots[UI::ButtonElement::SlotLabel] = System::Filename(L"Dialog\\Buttons.rsc:OkText");
    // Indexed by state, so the order must follow the State constants: normal, disabled, hover,
    // pressed. The loop reads StateCount entries, so a new state needs a new colour here.
    const uint32_t colors[] = {0xFF000001, 0x80000002, 0xFF000003, 0xFF000004};
    for (int32_t state = 0; state < UI::ButtonElement::StateCount; ++state)
        expected.colors[state] = colors[state];
    // Comparing whole blocks catches a field in the wrong place as well as a wrong value. The
    // const_cast is there because Saved is given a mutable resource while LoadBuilt hands out a
    // const one.
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteButtonDescriptionData(stream, expected); }),
              InterfaceFixture::Saved(*const_cast<UI::ButtonDescription*>(ok)));

    // Compares addresses: the slot must lead to the very object loaded by path, not to an equal
    // copy.
    EXPECT_EQ(face, sound->GetSlot(UI::ButtonElement::StateNormal).Get());
    EXPECT_TRUE(sound->GetSlot(UI::ButtonElement::SlotLabel).IsNull());
    EXPECT_EQ(face, sound->GetCheckMark().Get());
    EXPECT_EQ(0xFF0000FFu, sound->GetStateColor(UI::ButtonElement::StateHover));
    // A colour the source leaves out reads as 0, so setting hoverColor alone must not spill into
    // the normal state.
    EXPECT_EQ(0u, sound->GetStateColor(UI::ButtonElement::StateNormal));
    EXPECT_EQ(mark, bare->GetCheckMark().Get());

    const UI::Dialog dialog;
    std::unique_ptr<UI::Element> element(sound->CreateInstance(&dialog));
    ASSERT_NE(nullptr, element);
    EXPECT_EQ(UI::CheckElement::TypeId(), element->Type());
    // The check mark has the last child index, and empty slots still count: Sound fills only
    // normal, disabled and the check mark, yet the count is the full SlotCheckMark + 1.
    EXPECT_EQ(UI::CheckElement::SlotCheckMark + 1, element->ChildCount());
}

TEST_F(ButtonSources, BadButtonsFailWithTheirLine)
{
    const struct
    {
        std::string source;
        std::wstring message;
    } cases[] = {
        {"<ButtonDescription\nlabel=\"Look.rsc\"/>",
         L"src/F.rsc(2): the resource \"Look.rsc\" is a Material, not a ElementDescription"},
        {"<ButtonDescription\nhoverColor=\"blue\"/>", L"src/F.rsc(2): bad value of \"hoverColor\""},
        {"<ButtonDescription>\n<Normal><BorderDescription/></Normal><Normal><BorderDescription/></Normal>"
         "</ButtonDescription>",
         L"src/F.rsc(2): unknown element <Normal> in <ButtonDescription>"},
        {"<ButtonDescription normal=\"Look.rsc\">\n<Normal><BorderDescription/></Normal></ButtonDescription>",
         L"src/F.rsc(1): bad value of \"normal\" on <ButtonDescription>: the description is also written inline as "
         L"<Normal>"},
        {"<ButtonDescription>\n<CheckMark><BorderDescription/></CheckMark></ButtonDescription>",
         L"src/F.rsc(2): unknown element <CheckMark> in <ButtonDescription>"},
        {"<ButtonDescription\ncheckMark=\"Look.rsc\"/>", L"src/F.rsc(2): unknown attribute \"checkMark\" on <ButtonDescription>"},
        {"<CheckDescription>\n<CheckMark></CheckMark></CheckDescription>",
         L"src/F.rsc(2): <CheckMark> holds one description"},
    };
    for (const auto& c : cases)
    {
        // Empties the folders so that no file of the previous case takes part in this build.
        ClearFolders();
        // A resource of the wrong type for a slot; the cases that refer to "Look.rsc" need it to
        // exist, or they would fail for another reason.
        Put(L"Look.rsc", "<Material/>");
        Put(L"F.rsc", c.source);
        BuildRefused(c.message);
    }
}
