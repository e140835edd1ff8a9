// The data builder's dialogs: flags by name, the root tree inline, overrides, templates, controllers by class name
// and references; instances built from what it made.
#include "tools/BuilderFixture.h"

#include "engine/ui/InterfaceFixture.h"
#include "resource-writer/DialogWriter.h"
#include "ui/BorderDescription.h"
#include "ui/Dialog.h"
#include "ui/DialogController.h"
#include "ui/DialogInstance.h"
#include "ui/Element.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <string>

using BuilderFixture::LoadBuilt;

namespace
{
    // Builds dialogs from small sources in a scratch folder and follows a good one from its text
    // to a running instance. The built dialog is loaded through a cache on the output, compared as
    // bytes with the resource writer's version of the same fields, and then used to make an
    // instance whose root and controllers are inspected. Bad sources are built one at a time and
    // must be refused at the right line. The fixture adds nothing to the scratch folder it derives
    // from.
    struct DialogSources : BuilderFixture::Scratch
    {
    };
}

// The source mixes complete entries with nearly empty ones, to show that an entry with missing
// parts keeps its place in the lists.
TEST_F(DialogSources, ADialogWithItsTreeBuildsLoadsAndMakesInstances)
{
    // Two types in one source: "Other" can stand where an element description is wanted, while the
    // material "look" is only listed as a reference.
    Put(L"Looks.rsc", "<Resources><BorderDescription id=\"Other\" minWidth=\"7\"/><Material id=\"look\"/></Resources>");
    Put(L"Dialog/Main.rsc",
        "<Dialog flags=\"modal keep 0x100\" drawLevel=\"-2\" backgroundColor=\"0x80FFFFFF\" backgroundSprite=\"bg\">\n"
        "  <Root><GroupDescription id=\"Frame\" minWidth=\"20\" minHeight=\"10\"/></Root>\n"
        "  <Override name=\"Frame_x\" description=\"Looks.rsc:Other\"/>\n"
        "  <Override name=\"gone\"/>\n"
        "  <Template><BorderDescription minWidth=\"3\"/></Template>\n"
        "  <Template description=\"Looks.rsc:Other\"/>\n"
        "  <Controller class=\"DialogController\" group=\"Frame\"><BorderDescription id=\"Row\"/></Controller>\n"
        "  <Controller/>\n"
        "  <Reference path=\"Looks.rsc:look\"/>\n"
        "</Dialog>\n");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const UI::Dialog* dialog = LoadBuilt<UI::Dialog>(L"Dialog/Main.rsc");
    ASSERT_NE(nullptr, dialog);
    // An inline template without an id becomes a resource of its own, named after the dialog
    // ("resource") and its place as the first template.
    ASSERT_NE(nullptr, LoadBuilt<UI::BorderDescription>(L"Dialog/Main.rsc:resource_Template0"));

    ResourceWriter::DialogFields expected;
    expected.flags = UI::Dialog::FlagModal | UI::Dialog::FlagKeep | 0x100;
    expected.drawLevel = -2;
    expected.backgroundColor = 0x80FFFFFF;
    expected.backgroundSprite = System::String(L"bg");
    expected.root = System::Filename(L"Dialog\\Main.rsc:Frame");
    expected.overrides.Add({System::Filename(L"Looks.rsc:Other"), System::String(L"Frame_x")});
    // An override without a description is kept with an empty path beside its name.
    expected.overrides.Add({System::Filename(), System::String(L"gone")});
    expected.templates.Add(System::Filename(L"Dialog\\Main.rsc:resource_Template0"));
    expected.templates.Add(System::Filename(L"Looks.rsc:Other"));
    // The inline description's id "Row" becomes a path in the dialog's own file, and the group
    // name goes last.
    expected.controllers.Add(
        {UI::DialogController::TypeId(), System::Filename(L"Dialog\\Main.rsc:Row"), System::Filename(),
         System::String(L"Frame")});
    // A controller without a class is still written, with type id 0 and everything else empty.
    expected.controllers.Add({0, System::Filename(), System::Filename(), System::String()});
    expected.references.Add(System::Filename(L"Looks.rsc:look"));
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteDialogData(stream, expected); }),
              InterfaceFixture::Saved(*const_cast<UI::Dialog*>(dialog)));
    EXPECT_EQ(UI::DialogController::TypeId(), dialog->GetController(0).typeId) << "the registered class's id";

    UI::UserInterface ui;
    // The instance refers to the user interface object, which is declared before it and so is
    // destroyed after it.
    UI::DialogInstance instance(&ui, dialog, nullptr, nullptr, nullptr, 0);
    ASSERT_NE(nullptr, instance.GetRoot());
    EXPECT_EQ(System::String(L"Frame"), instance.GetRoot()->GetName());
    // The dialog lists two controllers, but the one with type id 0 makes none, so a single one
    // remains.
    ASSERT_EQ(1, instance.GetControllerCount());
    const UI::Element* row = instance.GetController(UI::DialogController::TypeId())->GetContainer();
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(System::String(L"Row"), row->GetName());
    // The controller's group "Frame" is the name of the root element, so the row is attached
    // directly to the root.
    EXPECT_EQ(instance.GetRoot(), row->GetParent());
    EXPECT_TRUE(instance.IsModal());
    // The "keep" flag is what turns deletion on closing off.
    EXPECT_FALSE(instance.DeleteOnClose());
}

TEST_F(DialogSources, BadDialogsFailWithTheirLine)
{
    const struct
    {
        std::string source;
        std::wstring message;
    } cases[] = {
        {"<Dialog\nflags=\"modal shiny\"/>", L"src/F.rsc(2): bad value of \"flags\""},
        {"<Dialog>\n<Controller class=\"Not a class\"/></Dialog>", L"src/F.rsc(2): bad value of \"class\""},
        {"<Dialog>\n<Template><BorderDescription/><BorderDescription/></Template></Dialog>",
         L"src/F.rsc(2): <Template> holds one description"},
        {"<Dialog>\n<Override name=\"a\" description=\"Look.rsc\"/></Dialog>",
         L"src/F.rsc(2): the resource \"Look.rsc\" is a Material, not a ElementDescription"},
        {"<Dialog>\n<Window/></Dialog>", L"src/F.rsc(2): unknown element <Window> in <Dialog>"},
        {"<Dialog>\n<Controller class=\"EntityUI\"/>\n<Controller class=\"ToolUI\"/></Dialog>",
         L"src/F.rsc(2): bad value of \"class\" on <Controller>: EntityUI needs a ToolUI listed before it"},
        {"<Dialog>\n<Controller class=\"EntityUI\"/></Dialog>",
         L"src/F.rsc(2): bad value of \"class\" on <Controller>: EntityUI needs a ToolUI listed before it"},
    };
    for (const auto& c : cases)
    {
        // Each source is built alone with a fresh copy of the material, which the override case
        // needs in order to name a resource of the wrong type.
        ClearFolders();
        Put(L"Look.rsc", "<Material/>");
        Put(L"F.rsc", c.source);
        BuildRefused(c.message);
    }
}
