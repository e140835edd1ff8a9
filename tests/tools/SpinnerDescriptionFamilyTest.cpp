// The data builder's spinner descriptions: the three slots by path or inline, the increment.
#include "tools/BuilderFixture.h"

#include "engine/ui/InterfaceFixture.h"
#include "resource-writer/SpinnerDescriptionWriter.h"
#include "ui/ButtonDescription.h"
#include "ui/Dialog.h"
#include "ui/NumberEditDescription.h"
#include "ui/SpinnerDescription.h"
#include "ui/SpinnerElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    using SpinnerSources = BuilderFixture::Scratch;
}

// Covers both ways to fill a slot, by a path in an attribute and by a description nested in the
// slot's element, and what an omitted slot or increment becomes.
TEST_F(SpinnerSources, SpinnersBuildWithTheirSlots)
{
    Put(L"Dialog/Spinners.rsc",
        "<Resources>\n"
        "<ButtonDescription id=\"Arrow\" minWidth=\"12\" minHeight=\"8\"/>\n"
        "<SpinnerDescription id=\"Count\" incrementButton=\":Arrow\" decrementButton=\"Dialog/Spinners.rsc:Arrow\"\n"
        "    increment=\"-5\" minWidth=\"30\" alignment=\"TopLeft\" toolTipName=\"tip\">\n"
        "  <NumberEdit><NumberEditDescription minimum=\"0\" maximum=\"100\" value=\"50\"/></NumberEdit>\n"
        "</SpinnerDescription>\n"
        "<SpinnerDescription id=\"Bare\">\n"
        "  <IncrementButton><ButtonDescription id=\"Up\"/></IncrementButton>\n"
        "  <DecrementButton><ButtonDescription/></DecrementButton>\n"
        "</SpinnerDescription>\n"
        "</Resources>\n");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const UI::SpinnerDescription* count = LoadBuilt<UI::SpinnerDescription>(L"Dialog/Spinners.rsc:Count");
    const UI::SpinnerDescription* bare = LoadBuilt<UI::SpinnerDescription>(L"Dialog/Spinners.rsc:Bare");
    const UI::ButtonDescription* arrow = LoadBuilt<UI::ButtonDescription>(L"Dialog/Spinners.rsc:Arrow");
    const UI::ButtonDescription* up = LoadBuilt<UI::ButtonDescription>(L"Dialog/Spinners.rsc:Up");
    // count and bare are dereferenced below, and a null "up" would compare equal to an empty slot,
    // so the test stops here if a load failed.
    ASSERT_TRUE(count != nullptr && bare != nullptr && arrow != nullptr && up != nullptr);
    // A nested description without an id is named after its parent's id, an underscore and the
    // slot's element. One with an id keeps it, as "Up" does.
    EXPECT_NE(nullptr, LoadBuilt<UI::NumberEditDescription>(L"Dialog/Spinners.rsc:Count_NumberEdit"));
    EXPECT_NE(nullptr, LoadBuilt<UI::ButtonDescription>(L"Dialog/Spinners.rsc:Bare_DecrementButton"));

    // The compiled spinner is the block the resource writer writes for the same fields.
    ResourceWriter::SpinnerFields expected;
    expected.element.minWidth = 30;
    expected.element.alignment = UI::ElementDescription::AlignTopLeft;
    expected.element.toolTipName = System::String(L"tip");
    // The stored path has a backslash where the source wrote a slash, and the short ":Arrow" and
    // the full path come out the same.
    expected.slots[UI::SpinnerElement::SlotNumberEdit] = System::Filename(L"Dialog\\Spinners.rsc:Count_NumberEdit");
    expected.slots[UI::SpinnerElement::SlotIncrement] = System::Filename(L"Dialog\\Spinners.rsc:Arrow");
    expected.slots[UI::SpinnerElement::SlotDecrement] = System::Filename(L"Dialog\\Spinners.rsc:Arrow");
    expected.increment = -5;
    // Comparing whole blocks also covers the fields not set above, which must match the writer's
    // defaults. The const_cast is needed because Saved takes a non-const object.
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteSpinnerDescriptionData(stream, expected); }),
              InterfaceFixture::Saved(*const_cast<UI::SpinnerDescription*>(count)));

    // Bare names no number edit and no increment: the slot stays null and the step falls back to
    // 1.
    EXPECT_TRUE(bare->GetSlot(UI::SpinnerElement::SlotNumberEdit).IsNull());
    EXPECT_EQ(up, bare->GetSlot(UI::SpinnerElement::SlotIncrement).Get());
    EXPECT_EQ(1, bare->GetIncrement());

    // Declared before the element so that it is destroyed after it, since the element is created
    // with the dialog's address.
    const UI::Dialog dialog;
    std::unique_ptr<UI::Element> element(count->CreateInstance(&dialog));
    ASSERT_NE(nullptr, element);
    // Guards the static_cast below, which makes no check of its own.
    ASSERT_EQ(UI::SpinnerElement::TypeId(), element->Type());
    auto* spinner = static_cast<UI::SpinnerElement*>(element.get());
    EXPECT_TRUE(spinner->IsComplete());
    // The value and the maximum were written on the nested NumberEditDescription, so they show
    // that the slot's description reached the created spinner.
    EXPECT_EQ(50, spinner->GetValue());
    EXPECT_EQ(100, spinner->GetMaxValue());
}

TEST_F(SpinnerSources, BadSpinnersFailWithTheirLine)
{
    const struct
    {
        std::string source;
        std::wstring message;
    } cases[] = {
        {"<SpinnerDescription\nnumberEdit=\"Look.rsc\"/>",
         L"src/F.rsc(2): the resource \"Look.rsc\" is a Material, not a ElementDescription"},
        {"<SpinnerDescription\nincrement=\"up\"/>", L"src/F.rsc(2): bad value of \"increment\""},
        {"<SpinnerDescription>\n<NumberEdit><NumberEditDescription/></NumberEdit>"
         "<NumberEdit><NumberEditDescription/></NumberEdit></SpinnerDescription>",
         L"src/F.rsc(2): unknown element <NumberEdit> in <SpinnerDescription>"},
        {"<SpinnerDescription decrementButton=\"Look.rsc\">\n<DecrementButton><ButtonDescription/></DecrementButton>"
         "</SpinnerDescription>",
         L"src/F.rsc(1): bad value of \"decrementButton\" on <SpinnerDescription>: the description is also written "
         L"inline as <DecrementButton>"},
        {"<SpinnerDescription>\n<Label><BorderDescription/></Label></SpinnerDescription>",
         L"src/F.rsc(2): unknown element <Label> in <SpinnerDescription>"},
    };
    for (const auto& c : cases)
    {
        ClearFolders();
        // Has to be there for the cases that name it, so that they fail on its type or on the
        // doubled slot and not on a missing file.
        Put(L"Look.rsc", "<Material/>");
        Put(L"F.rsc", c.source);
        BuildRefused(c.message);
    }
}
