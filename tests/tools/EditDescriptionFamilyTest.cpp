// The data builder's text and number field descriptions: their attributes, a dialog holding one of each, and the
// sources it refuses.
#include "tools/BuilderFixture.h"

#include "engine/ui/InterfaceFixture.h"
#include "resource-writer/EditDescriptionWriter.h"
#include "ui/Dialog.h"
#include "ui/DialogController.h"
#include "ui/DialogInstance.h"
#include "ui/EditDescription.h"
#include "ui/EditElement.h"
#include "ui/Font.h"
#include "ui/NumberEditDescription.h"
#include "ui/NumberEditElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    // Supplies the font that the fields name, together with the character set and material the
    // font itself refers to.
    struct EditSources : BuilderFixture::Scratch
    {
        // A font of the digits "Font/Small.rsc" and a material "Look.rsc".
        void PutFont()
        {
            Put(L"Look.rsc", "<Material/>");
            // The range runs from '0' to '9', so the text "abc" used below is outside the font.
            // That does not matter here, as the test compares stored text and draws nothing.
            Put(L"Font/Set.rsc", "<CharacterSet><Range first=\"0x30\" last=\"0x39\"/></CharacterSet>");
            Put(L"Font/Small.rsc", "<Font face=\"Tahoma\" height=\"13\" characterSet=\"Font/Set.rsc\" material=\"Look.rsc\"/>");
        }
    };
}

// Checks the fields in two ways: first the saved bytes of each loaded description against bytes
// written from fields filled in by hand, then the live elements that a dialog instance makes from
// them.
TEST_F(EditSources, ADialogWithATextAndANumberFieldBuildsAndMakesThem)
{
    PutFont();
    // The text field sits in the root's group, while the number fields sit in controllers. Only
    // the first controller names the group "Form"; the second exists to hold a field with nothing
    // but an id.
    Put(L"Dialog/Entry.rsc",
        "<Dialog>\n"
        "  <Root><GroupDescription id=\"Form\"><Child>\n"
        "    <EditDescription id=\"Name\" font=\"Font/Small.rsc\" text=\"abc\" maxLength=\"12\" password=\"true\"\n"
        "      allowed=\"abc\" minWidth=\"80\" flags=\"events\"/></Child></GroupDescription></Root>\n"
        "  <Controller class=\"DialogController\" group=\"Form\">\n"
        "    <NumberEditDescription id=\"Count\" font=\"Font/Small.rsc\" value=\"5\" maxLength=\"3\" minimum=\"1\"\n"
        "        maximum=\"200\" allowNegative=\"false\"/>\n"
        "  </Controller>\n"
        "  <Controller class=\"DialogController\"><NumberEditDescription id=\"Defaults\"/></Controller>\n"
        "</Dialog>\n");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const UI::Dialog* dialog = LoadBuilt<UI::Dialog>(L"Dialog/Entry.rsc");
    // An id is looked up directly behind the file name, however deep the element is nested: "Name"
    // lies inside "Form", yet the group is not part of the path.
    const UI::EditDescription* name = LoadBuilt<UI::EditDescription>(L"Dialog/Entry.rsc:Name");
    const UI::NumberEditDescription* count = LoadBuilt<UI::NumberEditDescription>(L"Dialog/Entry.rsc:Count");
    const UI::NumberEditDescription* defaults = LoadBuilt<UI::NumberEditDescription>(L"Dialog/Entry.rsc:Defaults");
    const UI::Font* font = LoadBuilt<UI::Font>(L"Font/Small.rsc");
    ASSERT_TRUE(dialog != nullptr && name != nullptr && count != nullptr && defaults != nullptr && font != nullptr);

    // The builder stores a missing text attribute as an empty text, not as none.
    const System::String noText(L"");
    // Members not set here keep the defaults of EditFields, so the comparison also covers
    // attributes the source leaves out.
    ResourceWriter::EditFields edit;
    edit.element.toolTipName = noText;
    edit.element.minWidth = 80;
    edit.element.flags = UI::Element::FlagEvents;
    // The source says "Font/Small.rsc". The stored name has a backslash, and a root element
    // without an id is called "resource"; the bytes match only in this form.
    edit.font = System::Filename(L"Font\\Small.rsc:resource");
    edit.initialText = System::String(L"abc");
    edit.maxLength = 12;
    edit.password = true;
    edit.allowedCharacters = System::String(L"abc");
    // Both sides are compared as whole byte sequences, so a difference in any stored field fails
    // the test. The cast is there because the description is held through a const pointer.
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteEditDescriptionData(stream, edit); }),
              InterfaceFixture::Saved(*const_cast<UI::EditDescription*>(name)));
    ResourceWriter::NumberEditFields number;
    number.element.toolTipName = noText;
    number.font = System::Filename(L"Font\\Small.rsc:resource");
    number.initialValue = 5;
    number.maxLength = 3;
    number.minimum = 1;
    number.maximum = 200;
    number.allowNegative = false;
    EXPECT_EQ(
        InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteNumberEditDescriptionData(stream, number); }),
        InterfaceFixture::Saved(*const_cast<UI::NumberEditDescription*>(count)));
    // Only the tool tip is set, so this passes just as long as the builder's defaults for a
    // missing attribute equal those of NumberEditFields. A default changed on one side has to be
    // changed on the other.
    ResourceWriter::NumberEditFields unset;
    unset.element.toolTipName = noText;
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteNumberEditDescriptionData(stream, unset); }),
              InterfaceFixture::Saved(*const_cast<UI::NumberEditDescription*>(defaults)));

    // Declared before the instance, which is given its address, so that it is destroyed after it.
    UI::UserInterface ui;
    UI::DialogInstance instance(&ui, dialog, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(nullptr, instance.GetRoot());
    const UI::Element* nameElement = instance.GetRoot()->FindElement(System::String(L"Name"));
    ASSERT_NE(nullptr, nameElement);
    // The static_cast below does no check of its own, so the test must stop here if the type is
    // wrong.
    ASSERT_EQ(UI::EditElement::TypeId(), nameElement->Type());
    const auto* field = static_cast<const UI::EditElement*>(nameElement);
    EXPECT_EQ(System::String(L"abc"), field->GetText());
    // The same object, not an equal one: the element shares the font that was loaded by name
    // above.
    EXPECT_EQ(font, field->GetFont().Get());
    // "Count" was declared in a controller, yet it is found from the root, since its controller
    // names the group "Form".
    const UI::Element* numberElement = instance.GetRoot()->FindElement(System::String(L"Count"));
    ASSERT_NE(nullptr, numberElement);
    ASSERT_EQ(UI::NumberEditElement::TypeId(), numberElement->Type());
    const auto* numberField = static_cast<const UI::NumberEditElement*>(numberElement);
    EXPECT_EQ(5, numberField->GetValue());
    EXPECT_EQ(200, numberField->GetMaxValue());
    // The source sets no allowed characters for "Count". With negative numbers turned off, the
    // element accepts the ten digits and no minus sign.
    EXPECT_EQ(System::String(L"0123456789"), numberField->GetAllowedCharacters());
}

TEST_F(EditSources, BadFieldsFailWithTheirLine)
{
    const struct
    {
        std::string source;
        std::wstring message;
    } cases[] = {
        {"<EditDescription\nfont=\"Look.rsc\"/>", L"src/F.rsc(2): the resource \"Look.rsc\" is a Material, not a Font"},
        {"<EditDescription\nmaxLength=\"-1\"/>", L"src/F.rsc(2): bad value of \"maxLength\""},
        {"<EditDescription\npassword=\"perhaps\"/>", L"src/F.rsc(2): bad value of \"password\""},
        {"<EditDescription>\n<Text/></EditDescription>", L"src/F.rsc(2): unknown element <Text> in <EditDescription>"},
        {"<NumberEditDescription\nminimum=\"low\"/>", L"src/F.rsc(2): bad value of \"minimum\""},
        {"<NumberEditDescription\nallowNegative=\"2\"/>", L"src/F.rsc(2): bad value of \"allowNegative\""},
        {"<NumberEditDescription\nfont=\"Look.rsc\"/>",
         L"src/F.rsc(2): the resource \"Look.rsc\" is a Material, not a Font"},
    };
    for (const auto& c : cases)
    {
        ClearFolders();
        // Written again in each round because the folders were just cleared. The cases that use it
        // as a font need it to exist, so that they fail for its type and not for a missing file.
        Put(L"Look.rsc", "<Material/>");
        Put(L"F.rsc", c.source);
        BuildRefused(c.message);
    }
}
