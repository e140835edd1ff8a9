/*
 * Checks dialogs from their stored form to their running instances: reading and writing the
 * resource, making elements and controllers from it, and updating, placing and closing the
 * instance. The test classes write what they hear into logs, one shared by the controllers and one
 * in each test dialog. An update only queues events in the interface, so tests deliver them before
 * comparing the logs. The file tests load boxes through the cache, while the others build their
 * dialogs in code and need no resource.
 */
#include "engine/ui/ElementFixture.h"

#include "../../Mutations.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/Factory.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/DialogWriter.h"
#include "resource-writer/ElementDescriptionWriter.h"
#include "ui/Dialog.h"
#include "ui/DialogController.h"
#include "ui/DialogControllerConfig.h"
#include "ui/DialogInstance.h"
#include "ui/GroupDescription.h"
#include "ui/GroupElement.h"
#include "ui/UserInterface.h"
#include "video/Device.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ElementFixture;
using namespace InterfaceFixture;
using namespace StoredForm;
using UI::Dialog;
using UI::DialogInstance;
using UI::Element;

namespace DialogTestTypes
{
    // What the test classes below did, in order.
    std::vector<std::string> dialogLog;

    std::string Narrow(const System::String& text)
    {
        // Each wide character is cut to one byte, which is enough for the plain ASCII names used
        // in these tests.
        std::string out;
        for (int32_t i = 0; i < text.GetLength(); ++i)
            out += static_cast<char>(text.Get()[i]);
        return out;
    }

    // A box that makes one child per listed description through its dialog, so that overrides reach them.
    class TreeDescription : public BoxDescription
    {
        REFLECTED_TYPE(TreeDescription);

    public:
        Collection::Array<Object::ExternalPtr<UI::ElementDescription>> children;

        UI::Element* CreateInstance(const UI::Dialog* dialog) const override
        {
            UI::Element* element = BoxDescription::CreateInstance(dialog);
            for (int32_t i = 0; i < children.GetCount(); ++i)
                element->AddChild(dialog->CreateElement(children[i]));
            return element;
        }
    };
    REFLECTED_TYPE_DEFINE(TreeDescription, BoxDescription);

    class NoteConfig : public UI::DialogControllerConfig
    {
        REFLECTED_TYPE(NoteConfig);

    public:
        int32_t GetFileVersion() const override { return 1; }
        bool Serialize(IO::Stream& stream) override
        {
            // An empty block of version 0: the class has no data, but reading it can still fail on
            // a damaged stream.
            IO::Serializer serializer(stream, 0);
            return !serializer.HasFailed();
        }
        // Destroys the object and builds a new one in the same memory, so that pointers to the
        // configuration keep their address.
        Object::External* Reconstruct() override
        {
            this->~NoteConfig();
            return new (this) NoteConfig();
        }
        void Destruct() override { this->~NoteConfig(); }
    };
    REFLECTED_TYPE_DEFINE(NoteConfig, UI::DialogControllerConfig);

    // Logs its calls as "<name> <call>"; its settings are one i32 value in a block of its own.
    class NoteController : public UI::DialogController
    {
        REFLECTED_TYPE(NoteController);

    public:
        // The controller's only setting. A test that expects it to stay at a certain value sets
        // that value first, because 0 might also come from a wrong read.
        int32_t value = 0;
        // Reads this many raw bytes straight from the stream after its block, to show where its data ends.
        int32_t greedy = 0;
        // Counts only the bytes that were really delivered, so 0 proves that the stream ended with
        // the controller's own block.
        int32_t greedyRead = 0;

        // Names the controller in the log. A derived class overrides only this, and its lines can
        // then be told apart.
        virtual const char* Name() const { return "A"; }
        void Note(const std::string& call) { dialogLog.push_back(std::string(Name()) + " " + call); }
        void OnCreated() override { Note("created"); }
        void OnOpened() override { Note("opened"); }
        void OnClosed() override { Note("closed"); }
        void OnUpdateLayout() override { Note("layout"); }
        void OnUpdate(const System::Time&) override { Note("update"); }
        void OnElementEvent(UI::Element* element, int32_t code, int32_t, int32_t a, int32_t b, int32_t,
                            void*) override
        {
            // A dash stands for an event without an element, that is, one from the dialog itself.
            Note(std::string(element != nullptr ? Narrow(element->GetName()) : "-") + " " + CodeName(code) + "(" +
                 std::to_string(a) + "," + std::to_string(b) + ")");
        }
        void OnSerializeSettings(IO::Stream& stream) override
        {
            Note("settings");
            {
                IO::Serializer serializer(stream, 0);
                serializer.Serialize(value);
            }
            uint8_t byte = 0;
            // Restarts the count and stops at the first failed read. When greedy is 0, as it is
            // while settings are being written, the stream isn't touched here.
            for (greedyRead = 0; greedyRead < greedy && stream.Read(1, &byte); ++greedyRead)
            {
            }
        }
    };
    REFLECTED_TYPE_DEFINE(NoteController, UI::DialogController);

    // A second class with a type id of its own, so that settings and lookups have two controllers
    // to tell apart.
    class OtherController : public NoteController
    {
        REFLECTED_TYPE(OtherController);

    public:
        const char* Name() const override { return "B"; }
    };
    REFLECTED_TYPE_DEFINE(OtherController, NoteController);

    // Registered as abstract, so its type id is known but no object can be made from it.
    class AbstractController : public UI::DialogController
    {
        REFLECTED_TYPE(AbstractController);
    };
    REFLECTED_TYPE_DEFINE_ABSTRACT(AbstractController, UI::DialogController);

    // A dialog with a setting of its own, logging its events like the element tests' dialog.
    class NoteDialog : public UI::DialogInstance
    {
    public:
        using UI::DialogInstance::DialogInstance;

        // Two bytes wide, unlike the controllers' four, so that mixed-up blocks would show in the
        // stored bytes.
        int16_t own = 0;
        std::vector<std::string> events;

        void OnSerializeSettings(IO::Stream& stream) override
        {
            IO::Serializer serializer(stream, 0);
            serializer.Serialize(own);
        }
        void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                            void* data) override
        {
            std::string text = std::string(element != nullptr ? Narrow(element->GetName()) : "-") + " " + CodeName(code);
            // Only timers need the id, which is the timer's key; for other events it would only
            // clutter the expected texts.
            if (code == UI::ElementEvent::TimerExpired)
                text += "#" + std::to_string(id);
            events.push_back(text + "(" + std::to_string(a) + "," + std::to_string(b) + ")");
            // The call to the base passes the event on to the dialog's controllers; without it
            // they would hear nothing.
            UI::DialogInstance::OnElementEvent(element, code, id, a, b, c, data);
        }
    };
}

using namespace DialogTestTypes;

namespace
{
    // Times are counted in millionths of a second. The added half rounds to the nearest one, since
    // a product such as 0.35 x 1000000 may come out just below the whole number and would
    // otherwise lose one.
    System::Time Seconds(double seconds) { return System::Time(static_cast<int64_t>(seconds * 1000000.0 + 0.5)); }

    // A box of the element tests' kind with a cursor of its own.
    class CursorBox : public BoxElement
    {
    public:
        void SetCursor(int32_t cursor) { _cursorIndex = cursor; }
    };

    // A top-left aligned box that follows the mouse.
    BoxElement* TestBox(const char* name, int32_t width, int32_t height, uint32_t flags = 0, int32_t cursor = 0)
    {
        // The box isn't deleted by the tests; it is handed to a dialog as its root or to another
        // box as a child.
        CursorBox* box = new CursorBox();
        box->SetName(System::String(std::wstring(name, name + std::char_traits<char>::length(name)).c_str()));
        box->naturalWidth = width;
        box->naturalHeight = height;
        box->SetAlignment(UI::ElementDescription::AlignTopLeft);
        // Turns the given flags on and none off, so whatever a new box has set already stays.
        box->SetFlagsOnOff(flags, 0);
        box->SetCursor(cursor);
        return box;
    }

    // Whether the dialog's log has an event that starts with the text.
    bool Got(const NoteDialog& dialog, const std::string& text)
    {
        for (const std::string& event : dialog.events)
        {
            // Only the beginning has to match, so a caller can leave off the end of an event. The
            // name, the code and the point in brackets together already fix one event.
            if (event.compare(0, text.size(), text) == 0)
                return true;
        }
        return false;
    }

    // Delivers the queued events and returns them joined, each dialog's followed by "|", clearing the logs first.
    std::string Delivered(UI::UserInterface& ui, std::initializer_list<NoteDialog*> dialogs)
    {
        // The logs are emptied before delivery, not after it, so the result holds just the events
        // queued since the last call. A lone "|" thus means that a dialog heard nothing, and with
        // two dialogs "|kid ...;|" says that the first was silent.
        for (NoteDialog* dialog : dialogs)
            dialog->events.clear();
        dialogLog.clear();
        ui.UpdateEvents();
        std::string out;
        for (NoteDialog* dialog : dialogs)
        {
            for (const std::string& event : dialog->events)
                out += event + ";";
            out += "|";
        }
        return out;
    }

    // Boxes written with the resource writer, trees and configurations handed to the cache, dialogs built in code.
    struct DialogFiles : ResourceFiles
    {
        void SetUp() override
        {
            ResourceFiles::SetUp();
            // The previous test may have left lines behind in the shared log.
            dialogLog.clear();
        }

        const BoxDescription* WriteBox(const wchar_t* path, int32_t minWidth = 0, int32_t minHeight = 0,
                                       int32_t cursor = 0)
        {
            ResourceWriter::ElementFields fields;
            fields.minWidth = minWidth;
            fields.minHeight = minHeight;
            fields.cursorIndex = cursor;
            fields.alignment = UI::ElementDescription::AlignTopLeft;
            ResourceWriter::CompiledFile file;
            EXPECT_TRUE(file.Create(FileOf(path), BoxDescription::TypeId(), BoxDescription::FileVersion));
            ResourceWriter::WriteElementDescriptionData(file.GetStream(), fields);
            EXPECT_TRUE(file.Close());
            // Reads the file back instead of handing out something built in memory, so the tests
            // work with a description that went through the stored form. The part of the path
            // after the colon later becomes the element's name, as in "Boxes\\Cells.rsc:cell".
            return Load<BoxDescription>(path);
        }

        // Needs no file: the tree gets its path and goes into the cache, where it is found like a
        // loaded one. The children are kept in the order given, and a null child is allowed.
        TreeDescription* AddTree(const wchar_t* path, std::initializer_list<const UI::ElementDescription*> children)
        {
            TreeDescription* tree = new TreeDescription();
            tree->SetPath(System::Filename(path));
            for (const UI::ElementDescription* child : children)
                tree->children.Add(child);
            cache->Add(tree);
            return tree;
        }

        // Like AddTree, but with the engine's own group class, which the controller tests need
        // because only group elements can take in a controller's row.
        UI::GroupDescription* AddGroup(const wchar_t* path,
                                       std::initializer_list<const UI::ElementDescription*> children)
        {
            UI::GroupDescription* group = new UI::GroupDescription();
            group->SetPath(System::Filename(path));
            for (const UI::ElementDescription* child : children)
                group->AddChild(child);
            cache->Add(group);
            return group;
        }

        // An empty configuration in the cache; what matters to the tests is its class and its
        // identity.
        NoteConfig* AddConfig(const wchar_t* path)
        {
            NoteConfig* config = new NoteConfig();
            config->SetPath(System::Filename(path));
            cache->Add(config);
            return config;
        }

        std::vector<std::string> Names(const Element* element)
        {
            std::vector<std::string> names;
            // Gaps are listed as "null" instead of being left out, so a removed element can be
            // told from one that was never there.
            for (int32_t i = 0; i < element->ChildCount(); ++i)
                names.push_back(element->Child(i) != nullptr ? Narrow(element->Child(i)->GetName()) : "null");
            return names;
        }
    };
}

// The stored block in field order, read back and written again; references of the wrong class are dropped.
TEST_F(DialogFiles, TheStoredFormByteForByte)
{
    // The references in the fields below are resolved when the dialog is read, so their targets
    // have to exist by then.
    WriteBox(L"Boxes\\Root.rsc");
    WriteBox(L"Boxes\\Row.rsc");
    const NoteConfig* config = AddConfig(L"Configs\\Note.rsc:resource");
    ResourceWriter::DialogFields fields;
    fields.flags = 0x25;
    fields.root = System::Filename(L"Boxes\\Root.rsc:resource");
    fields.backgroundSprite = System::String(L"bg");
    fields.backgroundColor = 0x80102030;
    fields.overrides.Add(ResourceWriter::DialogOverrideFields{System::Filename(L"Boxes\\Row.rsc:resource"),
                                                              System::String(L"cell")});
    // An override without a replacement; in the stored form the missing reference is a single 0
    // byte with no path after it.
    fields.overrides.Add(ResourceWriter::DialogOverrideFields{System::Filename(), System::String(L"gone")});
    fields.templates.Add(System::Filename(L"Boxes\\Row.rsc:resource"));
    fields.controllers.Add(ResourceWriter::DialogControllerFields{
        NoteController::TypeId(), System::Filename(L"Boxes\\Row.rsc:resource"),
        System::Filename(L"Configs\\Note.rsc:resource"), System::String(L"list")});
    fields.references.Add(System::Filename(L"Configs\\Note.rsc:resource"));
    fields.references.Add(System::Filename(L"Boxes\\Row.rsc:resource"));
    fields.drawLevel = -3;

    // Written out by hand, so that a change in the writer and the reader together can't go
    // unnoticed. A reference is a byte for whether there is one, followed by its path if so; each
    // list starts with its count.
    const Bytes expected = Block(Concat(
        {U32(0x25), Bytes{1}, Text(L"Boxes\\Root.rsc:resource"), Bytes{0}, Text(L"bg"), U32(0x80102030), I32(2),
         Bytes{1}, Text(L"Boxes\\Row.rsc:resource"), Text(L"cell"), Bytes{0}, Text(L"gone"), I32(1), Bytes{1},
         Text(L"Boxes\\Row.rsc:resource"), I32(1), U32(NoteController::TypeId()), Bytes{1},
         Text(L"Boxes\\Row.rsc:resource"), Bytes{1}, Text(L"Configs\\Note.rsc:resource"), Text(L"list"), I32(2), Bytes{1},
         Text(L"Configs\\Note.rsc:resource"), Bytes{1}, Text(L"Boxes\\Row.rsc:resource"), I32(-3)}));
    EXPECT_EQ(expected, Data([&](IO::Stream& stream) { ResourceWriter::WriteDialogData(stream, fields); }));

    Dialog dialog;
    ASSERT_TRUE(Read(dialog, expected));
    EXPECT_EQ(expected, Saved(dialog));
    EXPECT_EQ(0x25u, dialog.GetFlags());
    EXPECT_EQ(-3, dialog.GetDrawLevel());
    EXPECT_EQ(0x80102030u, dialog.GetBackgroundColor());
    // The name "bg" is kept and saved again, but without a sheet there is nothing to look it up
    // in, so the index is -1.
    EXPECT_EQ(-1, dialog.GetBackgroundSprite().Index());
    ASSERT_EQ(1, dialog.GetControllerCount());
    EXPECT_EQ(config, dialog.GetController(0).configuration.Get());
    EXPECT_EQ(Load<BoxDescription>(L"Boxes\\Row.rsc"), dialog.GetTemplate(0).Get());
    ASSERT_EQ(2, dialog.GetReferenceCount());
    EXPECT_EQ(config, dialog.GetReference(0).Get());

    // The root and the configuration keep only their own classes; reading starts from the defaults.
    ResourceWriter::DialogFields crossed;
    // Each reference here points to an existing object of the wrong class: a configuration as the
    // root and as the controller's description, and a box as the configuration.
    crossed.root = System::Filename(L"Configs\\Note.rsc:resource");
    crossed.controllers.Add(ResourceWriter::DialogControllerFields{
        7, System::Filename(L"Configs\\Note.rsc:resource"), System::Filename(L"Boxes\\Row.rsc:resource"), System::String()});
    // Reads into the dialog that was filled above. The empty lists and flags below show that
    // nothing of the first reading is left over.
    ASSERT_TRUE(Read(dialog, Data([&](IO::Stream& stream) { ResourceWriter::WriteDialogData(stream, crossed); })));
    EXPECT_TRUE(dialog.GetRoot().IsNull());
    EXPECT_TRUE(dialog.GetController(0).description.IsNull());
    EXPECT_TRUE(dialog.GetController(0).configuration.IsNull());
    EXPECT_EQ(0, dialog.GetReferenceCount());
    EXPECT_EQ(0, dialog.GetOverrideCount());
    EXPECT_EQ(0u, dialog.GetFlags());

    // Short blocks and impossible counts are refused.
    Mutations::ForEachTruncation(expected, [&](const Bytes& cut, size_t length) {
        Dialog read;
        EXPECT_FALSE(Read(read, cut)) << length;
    });
    ResourceWriter::DialogFields huge;
    const Bytes plain = Data([&](IO::Stream& stream) { ResourceWriter::WriteDialogData(stream, huge); });
    // The override, template, controller and reference counts of a dialog with no entries.
    for (size_t countAt : {size_t(26), size_t(30), size_t(34), size_t(38)})
    {
        Bytes bytes = plain;
        // Makes the count 0x7FFFFFFF, lowest byte first: the largest positive value, far more
        // entries than the remaining bytes could hold.
        for (size_t k = 0; k < 4; ++k)
            bytes[countAt + k] = k == 3 ? 0x7F : 0xFF;
        Dialog read;
        EXPECT_FALSE(Read(read, bytes)) << countAt;
    }
}

// Damaged dialog files: a refusal or a dialog whose instance can be built, never a crash.
TEST_F(DialogFiles, DamagedFilesAreRefusedCleanly)
{
    // The root gets a size of 10 x 10, so that the press at (5, 5) further down lands on it when
    // it survives the damage.
    WriteBox(L"Boxes\\Root.rsc", 10, 10);
    ResourceWriter::DialogFields fields;
    fields.root = System::Filename(L"Boxes\\Root.rsc:resource");
    fields.overrides.Add(ResourceWriter::DialogOverrideFields{System::Filename(), System::String(L"x")});
    fields.controllers.Add(ResourceWriter::DialogControllerFields{NoteController::TypeId(), System::Filename(),
                                                                  System::Filename(), System::String(L"g")});
    // The lists for overrides, controllers and references each hold an entry, so damage can hit
    // their contents as well as their counts.
    fields.references.Add(System::Filename(L"Boxes\\Root.rsc:resource"));
    ASSERT_TRUE(ResourceWriter::WriteDialog(FileOf(L"Dialogs\\Damaged.rsc"), fields));
    const Bytes stored = Data([&](IO::Stream& stream) { ResourceWriter::WriteDialogData(stream, fields); });
    UI::UserInterface ui;
    // The callback builds an instance from each dialog that still loads, then lays it out and
    // updates it with a pressed button, so bad values get past reading and into use.
    const int32_t loaded = ResourceFiles::LoadMutations<Dialog>(
        FileOf(L"Dialogs\\Damaged.rsc"), stored.size(), 120, [&](Dialog& read) {
            DialogInstance instance(&ui, &read, nullptr, nullptr, nullptr, 0);
            instance.ComputeLayout(0, 0, 100, 100);
            Element::UpdateState state = State(5, 5, "L");
            instance.Update(Seconds(0.1), &ui, state);
        });
    // At least one of the 120 copies has to be refused.
    EXPECT_LT(loaded, 120);
}

// Overrides by exact identifier replace or remove elements in every instance of the resource.
TEST_F(DialogFiles, OverridesReplaceAndRemoveByExactName)
{
    const BoxDescription* cell = WriteBox(L"Boxes\\Cells.rsc:cell");
    const BoxDescription* gone = WriteBox(L"Boxes\\Cells.rsc:gone");
    const BoxDescription* kept = WriteBox(L"Boxes\\Cells.rsc:Kept");
    const BoxDescription* wide = WriteBox(L"Boxes\\Cells.rsc:wide");
    Dialog dialog;
    dialog.SetRoot(AddTree(L"Trees\\Root.rsc:root", {cell, gone, kept}));
    dialog.AddOverride(Dialog::Override{wide, System::String(L"cell")});
    dialog.AddOverride(Dialog::Override{Object::ExternalPtr<UI::ElementDescription>(), System::String(L"gone")});
    // Differs from the third child's name only in its first letter. It must not match, as names
    // are compared with regard to case.
    dialog.AddOverride(Dialog::Override{Object::ExternalPtr<UI::ElementDescription>(), System::String(L"kept")});

    UI::UserInterface ui;
    // The second round gives the same tree, which shows that applying the overrides doesn't use
    // them up or change the resource.
    for (int round = 0; round < 2; ++round)
    {
        DialogInstance instance(&ui, &dialog, nullptr, nullptr, nullptr, 0);
        ASSERT_NE(nullptr, instance.GetRoot());
        EXPECT_EQ(&instance, instance.GetRoot()->GetDialogParent());
        // The replacement brings its own name, "wide", and takes the place of "cell". The removed
        // child leaves a null in its place.
        EXPECT_EQ((std::vector<std::string>{"wide", "null", "Kept"}), Names(instance.GetRoot()));
    }
    EXPECT_EQ(nullptr, dialog.CreateElement(Object::ExternalPtr<UI::ElementDescription>()));
    // Made outside any instance, so the caller owns the element and has to delete it. The override
    // for "kept" doesn't touch this one either.
    std::unique_ptr<Element> plain(dialog.CreateElement(kept));
    EXPECT_EQ("Kept", Narrow(plain->GetName()));
}

// Controllers by type id, with their elements in the named group elements; entries that name no controller class
// or no group element are passed over.
TEST_F(DialogFiles, ControllersAreMadeByTypeIdAndSetUp)
{
    const UI::GroupDescription* list = AddGroup(L"Boxes\\Parts.rsc:list", {});
    const BoxDescription* cell = WriteBox(L"Boxes\\Cells.rsc:cell");
    const BoxDescription* row = WriteBox(L"Boxes\\Parts.rsc:row");
    NoteConfig* config = AddConfig(L"Configs\\Note.rsc:resource");
    Dialog dialog;
    // The root holds one group and one plain box, so entries can name a group, a box that isn't
    // one, the root itself or nothing that exists.
    dialog.SetRoot(AddGroup(L"Trees\\Root.rsc:root", {list, cell}));
    const struct
    {
        uint32_t type;
        const UI::ElementDescription* description;
        const wchar_t* group;
    } entries[] = {
        {NoteController::TypeId(), row, L"list"},        // attached, its row in the list
        {Object::Factory::GetTypeIdFromName(L"Nothing"), row, L"list"}, // not registered: only the row
        {AbstractController::TypeId(), nullptr, L""},     // abstract
        {BoxElement::TypeId(), nullptr, L""},             // not a controller
        {UI::DialogController::TypeId(), row, L"none"},  // no such group: attached without a row
        {0, row, L"root"},                                // no controller, a row in the root
        {0, row, L"cell"},                                // not a group element: no row
        {OtherController::TypeId(), nullptr, L"list"},    // attached without a container
    };
    // Entries are added in table order, which is also the order in which the controllers are
    // created and logged.
    for (const auto& entry : entries)
        dialog.AddController(Dialog::ElementController{entry.type, entry.description, config,
                                                       System::String(entry.group)});

    UI::UserInterface ui;
    BoxElement owner;
    // Converted once, so that the comparison with GetOwner below is between pointers of the same
    // type.
    Object::Base* ownerObject = &owner;
    DialogInstance instance(&ui, &dialog, nullptr, ownerObject, nullptr, 0);
    // The first, the fifth and the last entry make a controller. The log has only two lines
    // because the plain engine controller of the fifth writes none.
    ASSERT_EQ(3, instance.GetControllerCount());
    EXPECT_EQ((std::vector<std::string>{"A created", "B created"}), dialogLog);
    // The third child comes from the sixth entry: type 0 makes no controller, but its row still
    // goes into the root.
    EXPECT_EQ((std::vector<std::string>{"list", "cell", "row"}), Names(instance.GetRoot()));
    EXPECT_EQ(0, instance.GetRoot()->Child(1)->ChildCount());
    const Element* listElement = instance.GetRoot()->Child(0);
    // One row is from the first entry and one from the second, whose controller type is unknown. A
    // row doesn't depend on its controller being made.
    EXPECT_EQ((std::vector<std::string>{"row", "row"}), Names(listElement));

    UI::DialogController* note = instance.GetController(NoteController::TypeId());
    ASSERT_NE(nullptr, note);
    EXPECT_EQ(NoteController::TypeId(), note->Type());
    EXPECT_EQ(&instance, note->GetDialog());
    EXPECT_EQ(ownerObject, note->GetOwner());
    EXPECT_EQ(config, note->GetConfig().Get());
    // The container is the element made from the entry's description, not the group it was put
    // into; the group is its parent.
    EXPECT_EQ(listElement->Child(0), note->GetContainer());
    EXPECT_EQ(listElement, note->GetContainer()->GetParent());
    // The lookup is by exact type. The first controller also derives from this class, but it has a
    // container, so the null below shows that it wasn't the one returned.
    UI::DialogController* plain = instance.GetController(UI::DialogController::TypeId());
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(nullptr, plain->GetContainer());
    EXPECT_EQ(nullptr, instance.GetController(OtherController::TypeId())->GetContainer());
    EXPECT_EQ(nullptr, instance.GetController(AbstractController::TypeId()));
    EXPECT_EQ(nullptr, instance.GetController(12345));
}

// Timers: one per key, restarted by a second start; at most one firing per update with the overshoot dropped.
TEST(DialogTest, TimersFireOncePerUpdateAndRestartFromTheirInterval)
{
    UI::UserInterface ui;
    NoteDialog dialog(&ui, TestBox("root", 10, 10), nullptr, nullptr, nullptr, 0);
    dialog.ComputeLayout(0, 0, 100, 100);
    // The pointer stays at (500, 500), far outside the 10 x 10 root, so timers are the only source
    // of events.
    auto run = [&](double seconds) {
        Element::UpdateState state = State(500, 500);
        dialog.Update(Seconds(seconds), &ui, state);
        return Delivered(ui, {&dialog});
    };

    dialog.StartTimer(7, Seconds(1.0));
    // Replaces the timer started just before under the same key; with the first interval of 1.0
    // nothing would be due after 0.75 seconds.
    dialog.StartTimer(7, Seconds(0.5));
    ASSERT_EQ(1, dialog.GetTimerCount());
    EXPECT_EQ("|", run(0.4));
    EXPECT_EQ("- Timer#7(0,0);|", run(0.35));  // fires at -0.25 and starts again from 0.5
    EXPECT_EQ("|", run(0.4));
    EXPECT_EQ("- Timer#7(0,0);|", run(2.0));   // once, however long the update
    // The update of 2.0 seconds left the timer far below zero. It starts from the whole interval
    // again, with no firing made up for later.
    EXPECT_EQ(Seconds(0.5), dialog.GetTimer(0).remaining);

    // An interval of 0 is due in every update, even in one in which no time passes, so a timer
    // fires as soon as its remaining time is no longer above zero.
    dialog.StartTimer(3, System::Time());
    EXPECT_EQ("- Timer#3(0,0);|", run(0.01));
    EXPECT_EQ("- Timer#3(0,0);|", run(0.0));
    dialog.StopTimer(7);
    // Stopping a key that has no timer does nothing, and the timer for 3 stays.
    dialog.StopTimer(99);
    ASSERT_EQ(1, dialog.GetTimerCount());
    EXPECT_EQ(3, dialog.GetTimer(0).key);
    dialog.StopTimer(3);
    EXPECT_EQ(0, dialog.GetTimerCount());
    EXPECT_EQ("|", run(1.0));
}

// Hovering begins once the pointer has rested long enough, and a held button ends it with a single
// event. Starting to hover posts no event. The root has no event flag, so any text in the log
// comes from the dialog itself.
TEST(DialogTest, HoverSumsStillTimeAndAHeldButtonEndsIt)
{
    UI::UserInterface ui;
    ui.SetClipRegion(0, 0, 1000, 1000);
    NoteDialog dialog(&ui, TestBox("root", 50, 50), nullptr, nullptr, nullptr, 0);
    dialog.ComputeLayout(0, 0, 200, 200);
    // Still time is summed across moves: 0.1 + 0.1 at the first point, then 0.1 more at the second.
    const struct
    {
        int32_t x, y;
        bool hovering;
    } steps[] = {{10, 10, false}, {10, 10, false}, {12, 12, false}, {12, 12, false}, {12, 12, true}, {30, 30, true}};
    for (const auto& step : steps)
    {
        Element::UpdateState state = State(step.x, step.y);
        dialog.Update(Seconds(0.1), &ui, state);
        EXPECT_EQ(step.hovering, dialog.IsHovering()) << step.x;
    }
    EXPECT_EQ("|", Delivered(ui, {&dialog}));

    // The button is held in both updates, but the end is reported only in the first, since the
    // second finds nothing to end.
    for (const char* expected : {"- HoverEnd(0,0);|", "|"})
    {
        Element::UpdateState held = State(30, 30, "H");
        dialog.Update(Seconds(0.1), &ui, held);
        EXPECT_FALSE(dialog.IsHovering());
        EXPECT_EQ(expected, Delivered(ui, {&dialog}));
    }
    // The hover time starts again from 0.
    for (bool hovering : {false, false, true})
    {
        Element::UpdateState state = State(30, 30);
        dialog.Update(Seconds(0.1), &ui, state);
        EXPECT_EQ(hovering, dialog.IsHovering());
    }

    NoteDialog quiet(&ui, TestBox("root", 50, 50), nullptr, nullptr, nullptr, 0);
    // A dialog that doesn't take the mouse doesn't hover, even after a full second at one point
    // inside it.
    quiet.SetFlagsOnOff(Dialog::FlagNoMouseCapture, 0);
    quiet.ComputeLayout(0, 0, 200, 200);
    for (int i = 0; i < 10; ++i)
    {
        Element::UpdateState state = State(10, 10);
        quiet.Update(Seconds(0.1), &ui, state);
    }
    EXPECT_FALSE(quiet.IsHovering());
}

// A dialog that holds the mouse takes the buttons from the dialogs behind it and from its own children.
TEST(DialogTest, MouseCaptureKeepsButtonsFromTheDialogsBehind)
{
    UI::UserInterface ui;
    ui.SetClipRegion(0, 0, 1000, 1000);
    dialogLog.clear();
    // The second and third rows fix the border: a dialog 50 wide still takes the point at 50 but
    // not the one at 51. In the last two rows the front dialog takes the mouse over its 20 x 20
    // knob, but not over the root alone at (40, 40).
    const struct
    {
        const char* name;
        uint32_t frontFlags;
        int32_t x, y;
        bool frontTakes;
    } cases[] = {
        {"plain", 0, 10, 10, true},
        {"edge", 0, 50, 50, true},
        {"outside", 0, 51, 10, false},
        {"no-capture", Dialog::FlagNoMouseCapture, 10, 10, false},
        {"per-element on the knob", Dialog::FlagPerElementCapture, 10, 10, true},
        {"per-element beside it", Dialog::FlagPerElementCapture, 40, 40, false},
    };
    for (const auto& c : cases)
    {
        // The root posts events while the knob has no event flag, so a press over the knob is
        // logged under the root's name only.
        BoxElement* frontRoot = TestBox("front", 50, 50, Element::FlagEvents);
        frontRoot->AddChild(TestBox("knob", 20, 20));
        NoteDialog front(&ui, frontRoot, nullptr, nullptr, nullptr, 0);
        front.SetFlagsOnOff(c.frontFlags, 0);
        ASSERT_NE(nullptr, front.AddController(NoteController::TypeId(), nullptr, {}, nullptr));
        NoteDialog back(&ui, TestBox("back", 100, 100, Element::FlagEvents), nullptr, nullptr, nullptr, 0);
        front.ComputeLayout(0, 0, 200, 200);
        back.ComputeLayout(0, 0, 200, 200);

        // Both dialogs get the same state object, the front one first. What the front dialog takes
        // is cleared in it, and that is how the one behind is kept from seeing the press.
        Element::UpdateState state = State(c.x, c.y, "L");
        front.Update(Seconds(0.1), &ui, state);
        EXPECT_EQ(c.frontTakes, state.captured) << c.name;
        EXPECT_EQ(!c.frontTakes, state.leftPressed) << c.name;
        back.Update(Seconds(0.1), &ui, state);
        // Also empties the controllers' log before delivery, so lines from creation, layout and
        // update don't mix with the events checked below.
        Delivered(ui, {&front, &back});
        const std::string at = "(" + std::to_string(c.x) + "," + std::to_string(c.y) + ")";
        EXPECT_EQ(c.frontTakes, Got(front, "- DialogLeft" + at)) << c.name;
        EXPECT_EQ(!c.frontTakes, Got(back, "back LeftPressed" + at)) << c.name;
        EXPECT_EQ(!c.frontTakes, Got(back, "- DialogLeft" + at)) << c.name;
        if (c.frontTakes)
        {
            // Posted by the element first, then by the dialog; the controller hears both in that order.
            const std::string element = c.x < 50 && c.y < 50 && c.x != 50 ? "A front LeftPressed" + at : "";
            std::vector<std::string> heard;
            for (const std::string& line : dialogLog)
            {
                // Leaves out the other events, such as the pointer entering, as only the order of
                // the two press events matters here.
                if (line.find("Pressed") != std::string::npos || line.find("DialogLeft") != std::string::npos)
                    heard.push_back(line);
            }
            std::vector<std::string> expected;
            if (!element.empty())
                expected.push_back(element);
            expected.push_back("A - DialogLeft" + at);
            EXPECT_EQ(expected, heard) << c.name;
        }
    }
}

// A child dialog joins its parent's list when it is constructed and is updated by the parent's
// Update, so the test never updates it directly. The two logs show which of the dialogs got the
// press.
TEST(DialogTest, ChildDialogsAndModalChildren)
{
    UI::UserInterface ui;
    ui.SetClipRegion(0, 0, 1000, 1000);
    NoteDialog parent(&ui, TestBox("parent", 100, 100, Element::FlagEvents), nullptr, nullptr, nullptr, 0);
    NoteDialog child(&ui, TestBox("kid", 30, 30, Element::FlagEvents), &parent, nullptr, nullptr, 0);
    ASSERT_EQ(1, parent.GetChildren().GetCount());
    parent.ComputeLayout(0, 0, 200, 200);
    child.ComputeLayout(0, 0, 200, 200);
    // Due in every update, so the timer's event shows whether the parent did its own work at all.
    parent.StartTimer(1, System::Time());

    // The parent takes the mouse before its children are updated.
    Element::UpdateState state = State(10, 10, "L");
    parent.Update(Seconds(0.1), &ui, state);
    // The child sees the pointer enter but no press, since the parent has taken the button by
    // then. The timer's event comes before the dialog's own press event.
    EXPECT_EQ("parent Enter(10,10);parent LeftPressed(10,10);- Timer#1(0,0);- DialogLeft(10,10);|kid Enter(10,10);|",
              Delivered(ui, {&parent, &child}));

    // With a modal child the parent does nothing itself.
    child.SetFlagsOnOff(Dialog::FlagModal, 0);
    state = State(10, 10, "L");
    parent.Update(Seconds(0.1), &ui, state);
    // Even the parent's timer is silent now. The child reports no second Enter, because the
    // pointer has been over it since the update before.
    EXPECT_EQ("|kid LeftPressed(10,10);- DialogLeft(10,10);|", Delivered(ui, {&parent, &child}));

    // Detaching is one-sided: the parent forgets the child, but the child still knows its parent.
    child.Detach();
    EXPECT_EQ(0, parent.GetChildren().GetCount());
    EXPECT_EQ(&parent, child.GetParent());
}

// The settings blob: the marker, then the dialog's part and one nested block per controller.
TEST(DialogTest, SettingsBlobByteForByte)
{
    UI::UserInterface ui;
    uint8_t buffer[160] = {};
    NoteDialog writer(&ui, TestBox("root", 1, 1), nullptr, nullptr, buffer, sizeof(buffer));
    auto* a = static_cast<NoteController*>(writer.AddController(NoteController::TypeId(), nullptr, {}, nullptr));
    auto* b = static_cast<NoteController*>(writer.AddController(OtherController::TypeId(), nullptr, {}, nullptr));
    ASSERT_TRUE(a != nullptr && b != nullptr);
    writer.own = 0x1234;
    a->value = 11;
    b->value = -5;
    dialogLog.clear();
    writer.OnClosed();
    // The settings are saved before the controllers hear of the closing, so whatever they change
    // in OnClosed comes too late to be stored.
    EXPECT_EQ((std::vector<std::string>{"A settings", "B settings", "A closed", "B closed"}), dialogLog);
    const Bytes own = Block(Bytes{0x34, 0x12});
    // Each controller's value sits in two blocks: the inner one is written by its own serializer,
    // the outer one by the dialog. The length of the outer block lets a reader pass over an entry
    // without knowing what is in it.
    const Bytes expected =
        Concat({U32(0xDEADBEEF), Block(Concat({own, I32(2), U32(NoteController::TypeId()), Block(Block(I32(11))),
                                                U32(OtherController::TypeId()), Block(Block(I32(-5)))}))});
    ASSERT_LE(expected.size(), sizeof(buffer));
    EXPECT_EQ(expected, Bytes(buffer, buffer + expected.size()));
    // The buffer was all zeros, so the rest must still be zero: saving writes no further than the
    // blob's end.
    EXPECT_EQ(Bytes(sizeof(buffer) - expected.size(), 0), Bytes(buffer + expected.size(), buffer + sizeof(buffer)));

    // Read back in another order, with an entry of an unknown id (longer than an i32) skipped whole. Each
    // controller reads a stream of its own block: reading on past it gets nothing.
    Bytes stored = Concat(
        {U32(0xDEADBEEF),
         Block(Concat({own, I32(3), U32(12345), Block(Concat({Block(I32(99)), I32(77), I32(78)})),
                       U32(OtherController::TypeId()), Block(Block(I32(-5))), U32(NoteController::TypeId()),
                       Block(Block(I32(11)))}))});
    NoteDialog reader(&ui, TestBox("root", 1, 1), nullptr, nullptr, stored.data(),
                      static_cast<int32_t>(stored.size()));
    auto* ra = static_cast<NoteController*>(reader.AddController(NoteController::TypeId(), nullptr, {}, nullptr));
    auto* rb = static_cast<NoteController*>(reader.AddController(OtherController::TypeId(), nullptr, {}, nullptr));
    // More bytes than the whole entry has, so a stream reaching past a controller's block would
    // hand some of them out.
    ra->greedy = rb->greedy = 64;
    dialogLog.clear();
    reader.OnOpened();
    // The controllers are told of the opening before their settings arrive. The settings then come
    // in the order of the blob, not in that of the controllers.
    EXPECT_EQ((std::vector<std::string>{"A opened", "B opened", "B settings", "A settings"}), dialogLog);
    EXPECT_EQ(0x1234, reader.own);
    EXPECT_EQ(11, ra->value);
    EXPECT_EQ(-5, rb->value);
    EXPECT_EQ(0, ra->greedyRead);
    EXPECT_EQ(0, rb->greedyRead);

    // Too small a buffer is never touched; one without the marker gives the defaults.
    uint8_t small[3] = {1, 2, 3};
    // Large enough for a blob, but its first four bytes aren't the marker.
    uint8_t blank[64] = {};
    for (auto [data, size] : {std::pair<uint8_t*, int32_t>{small, 3}, {blank, 64}})
    {
        const Bytes before(data, data + size);
        NoteDialog dialog(&ui, TestBox("root", 1, 1), nullptr, nullptr, data, size);
        auto* controller =
            static_cast<NoteController*>(dialog.AddController(NoteController::TypeId(), nullptr, {}, nullptr));
        // A value other than the default of 0, so that a read which wrongly went ahead would show.
        controller->value = 5;
        dialog.OnOpened();
        EXPECT_EQ(5, controller->value);
        // Closing is tried only with the buffer that can't even hold the four bytes of the marker.
        // The other one is large enough to be written to, so it wouldn't stay as it was.
        if (size < 4)
        {
            dialog.OnClosed();
            EXPECT_EQ(before, Bytes(data, data + size));
        }
    }
}

// Damaged blobs: the values read are whatever the blob held or the defaults, never a crash.
TEST(DialogTest, DamagedSettingsBlobsReadCleanly)
{
    UI::UserInterface ui;
    uint8_t buffer[160] = {};
    {
        NoteDialog writer(&ui, TestBox("root", 1, 1), nullptr, nullptr, buffer, sizeof(buffer));
        writer.AddController(NoteController::TypeId(), nullptr, {}, nullptr);
        writer.AddController(OtherController::TypeId(), nullptr, {}, nullptr);
        // Saves directly, without closing the dialog; the scope then ends the writer before its
        // bytes are damaged.
        writer.SaveSettings();
    }
    const Bytes plain(buffer, buffer + sizeof(buffer));
    Mutations::Damage damage(42, 4);
    for (int32_t round = 0; round < 150; ++round)
    {
        Bytes bytes = damage.Copy(plain, round);
        NoteDialog reader(&ui, TestBox("root", 1, 1), nullptr, nullptr, bytes.data(),
                          static_cast<int32_t>(bytes.size()));
        auto* controller =
            static_cast<NoteController*>(reader.AddController(NoteController::TypeId(), nullptr, {}, nullptr));
        // More than the 160 bytes of the buffer, so the controller would notice a stream without a
        // proper end.
        controller->greedy = 200;
        reader.LoadSettings();
        // However the lengths inside were changed, a controller can't be given more bytes than the
        // blob has.
        EXPECT_LE(controller->greedyRead, static_cast<int32_t>(bytes.size())) << round;
    }
}

// Places dialogs on the screen by their upper left corner and looks up the cursor for a point.
// Positions are checked against the size of the video device, so the expected values are relative
// to it.
TEST(DialogTest, LayoutUpperLeftAndCursorLookup)
{
    const Video::Device* device = Video::Device::Get();
    ASSERT_NE(nullptr, device);
    const int32_t width = device->GetWidth();
    const int32_t height = device->GetHeight();
    UI::UserInterface ui;
    dialogLog.clear();

    NoteDialog dialog(&ui, TestBox("root", 40, 30), nullptr, nullptr, nullptr, 0);
    dialog.AddController(NoteController::TypeId(), nullptr, {}, nullptr);
    // Drops the line written when the controller was created, so that only the layout's line is
    // left to compare.
    dialogLog.clear();
    dialog.ComputeLayout(0, 0, width, height);
    EXPECT_EQ((std::vector<std::string>{"A layout"}), dialogLog);
    auto* root = static_cast<BoxElement*>(dialog.GetRoot());
    const int32_t measured = root->measured;

    const struct
    {
        int32_t x, y;
        int32_t left, top;
    } moves[] = {{10, 20, 10, 20}, {-5, -7, 0, 0}, {width - 10, height - 5, width - 40, height - 30}, {3, 4, 3, 4}};
    for (const auto& move : moves)
    {
        dialog.SetUpperLeft(move.x, move.y, false);
        EXPECT_EQ(move.left, dialog.GetLeftCorner()) << move.x;
        EXPECT_EQ(move.top, dialog.GetTopCorner()) << move.y;
        EXPECT_EQ(move.left, root->GetLayoutLeft());
        EXPECT_EQ(move.top + 30, root->GetLayoutBottom());
    }
    // Moving only shifts the finished layout. The check on the next layout shows that the position
    // is kept and not computed anew from the alignment.
    EXPECT_EQ(measured, root->measured) << "moved without a new layout";
    dialog.ComputeLayout(0, 0, width, height);
    EXPECT_EQ(3, root->GetLayoutLeft());
    EXPECT_EQ(4, root->GetLayoutTop());

    // Scaled positions are pixels; a root larger than the screen gets a negative corner.
    ui.SetUIScale(50);
    dialog.SetUpperLeft(20, 40, true);
    EXPECT_EQ(10, dialog.GetLeftCorner());
    EXPECT_EQ(20, dialog.GetTopCorner());
    NoteDialog wide(&ui, TestBox("wide", width, 10), nullptr, nullptr, nullptr, 0);
    wide.ComputeLayout(0, 0, width / 2, height / 2);
    wide.SetUpperLeft(5, 5, false);
    // The scaled screen is narrower than the root, so the right edge wins over the left one: with
    // a width of 800 the corner is 400 - 800 = -400. The height fits, and the 5 stays.
    EXPECT_EQ(static_cast<int32_t>(static_cast<float>(width) * 0.5f) - width, wide.GetLeftCorner());
    EXPECT_EQ(5, wide.GetTopCorner());

    // The last child holding the point decides, searched to the deepest level; hidden and mouse-transparent
    // children are passed over.
    BoxElement* tree = TestBox("tree", 100, 100, 0, 1);
    tree->AddChild(TestBox("a", 50, 50, 0, 2));
    BoxElement* b = TestBox("b", 30, 30, 0, 3);
    b->AddChild(TestBox("deep", 10, 10, 0, 4));
    tree->AddChild(b);
    // An empty place among the children, such as a removed element leaves behind; the search has
    // to step over it.
    tree->AddChild(nullptr);
    tree->AddChild(TestBox("hidden", 100, 100, Element::FlagHidden, 5));
    tree->AddChild(TestBox("through", 100, 100, Element::FlagMouseTransparent, 6));
    NoteDialog cursors(&ui, tree, nullptr, nullptr, nullptr, 0);
    cursors.ComputeLayout(0, 0, 500, 500);
    // At (5, 5) all the nested boxes match and the deepest gives 4. At (10, 10) that one has
    // ended, as its right and bottom edges don't belong to it, and its parent gives 3. At (30, 30)
    // only the first child is left with 2, and from x = 50 on the root's own 1 applies.
    const struct
    {
        int32_t x, y, cursor;
    } points[] = {{5, 5, 4}, {10, 10, 3}, {20, 29, 3}, {30, 30, 2}, {49, 10, 2}, {50, 10, 1}, {99, 99, 1}};
    for (const auto& point : points)
        EXPECT_EQ(point.cursor, cursors.GetMouseCursorIndex(point.x, point.y)) << point.x << "," << point.y;
}

// A padded root is laid out in its padded box: moved to the screen's lower right corner, its content keeps its
// padding from the edges and the box (which a frame covers) ends at them.
TEST(DialogTest, APaddedRootKeepsItsPaddingAtTheScreensEdge)
{
    const Video::Device* device = Video::Device::Get();
    ASSERT_NE(nullptr, device);
    const int32_t width = device->GetWidth();
    const int32_t height = device->GetHeight();
    UI::UserInterface ui;
    BoxElement* root = TestBox("padded", 40, 30);
    // The order is left, right, top, bottom, as the expected edges below show.
    root->SetPadding(6, 8, 4, 2);
    NoteDialog dialog(&ui, root, nullptr, nullptr, nullptr, 0);
    dialog.ComputeLayout(0, 0, width, height);
    // Asks for a corner beyond the screen, so the dialog is pushed back as far as its padded box
    // requires. The second layout must leave it there.
    dialog.SetUpperLeft(width, height, false);
    dialog.ComputeLayout(0, 0, width, height);
    // On a screen 800 wide the corner is 800 - 40 - 6 - 8 = 746, so the content runs from 752 to
    // 792 and leaves 8 free on the right.
    EXPECT_EQ(width - 40 - 6 - 8, dialog.GetLeftCorner());
    EXPECT_EQ(width - 8, root->GetLayoutRight());
    EXPECT_EQ(height - 2, root->GetLayoutBottom());
    EXPECT_EQ(dialog.GetLeftCorner() + 6, root->GetLayoutLeft());
    EXPECT_EQ(dialog.GetTopCorner() + 4, root->GetLayoutTop());
}

// A root whose minimum size exceeds what it holds is placed as the box it is laid out in: centred, it stays centred
// and on the screen, and a child at its lower right corner lies at the box's corner. A root its content fills is
// placed by that content as before.
TEST(DialogTest, ARootIsPlacedByTheBoxItIsLaidOutIn)
{
    UI::UserInterface ui;
    // In an area of 800 x 600 the first root starts at (800 - 300) / 2 = 250 and (600 - 200) / 2 =
    // 200. Without a minimum size the 20 x 10 child alone counts, which gives 390 and 295. The
    // third would run off the screen if it were placed by its content.
    const struct
    {
        int32_t minWidth, minHeight;
        int32_t left, top, right, bottom;
    } cases[] = {{300, 200, 250, 200, 550, 400}, {0, 0, 390, 295, 410, 305}, {700, 580, 50, 10, 750, 590}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.minWidth);
        auto* root = new UI::GroupElement();
        root->SetAlignment(UI::ElementDescription::AlignMiddleCenter);
        root->SetMinSize(c.minWidth, c.minHeight);
        BoxElement* corner = TestBox("ok", 20, 10);
        corner->SetAlignment(UI::ElementDescription::AlignBottomRight);
        root->AddChild(corner);
        NoteDialog dialog(&ui, root, nullptr, nullptr, nullptr, 0);
        dialog.ComputeLayout(0, 0, 800, 600);
        EXPECT_EQ(c.left, root->GetLayoutLeft());
        EXPECT_EQ(c.top, root->GetLayoutTop());
        EXPECT_EQ(c.right, root->GetLayoutRight());
        EXPECT_EQ(c.bottom, root->GetLayoutBottom());
        // The child is aligned to the lower right, so its edges tell where the root's box really
        // ends.
        EXPECT_EQ(c.right, corner->GetLayoutRight());
        EXPECT_EQ(c.bottom, corner->GetLayoutBottom());
    }
}

// A resource without a root gives an instance that every walk passes over; flag 0x40 is the resource's.
TEST(DialogTest, InstancesWithoutARootAndTheResourceFlags)
{
    UI::UserInterface ui;
    Dialog empty;
    empty.SetFlags(Dialog::FlagModal | Dialog::FlagDrawnUnderFirstDraw);
    empty.SetDrawLevel(4);
    NoteDialog instance(&ui, &empty, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(nullptr, instance.GetRoot());
    instance.ComputeLayout(0, 0, 100, 100);
    instance.SetUpperLeft(10, 10, false);
    Element::UpdateState state = State(5, 5, "L");
    instance.Update(Seconds(1.0), &ui, state);
    // There is no root to hit, so the press stays in the state for the dialogs behind.
    EXPECT_FALSE(state.captured);
    EXPECT_FALSE(instance.Contains(5, 5));
    EXPECT_EQ(0, instance.GetMouseCursorIndex(5, 5));
    EXPECT_TRUE(instance.FindElement(System::String(L"x")).IsNull());

    EXPECT_TRUE(instance.IsModal());
    EXPECT_EQ(4, instance.GetDrawLevel());
    EXPECT_TRUE(instance.IsDrawnUnderFirstDraw());
    // Clearing the flag on the instance has no effect, because this one is read from the resource.
    // The modal flag below, in contrast, is the instance's own copy and can be turned off.
    instance.SetFlagsOnOff(0, Dialog::FlagDrawnUnderFirstDraw);
    EXPECT_TRUE(instance.IsDrawnUnderFirstDraw());
    EXPECT_TRUE(instance.DeleteOnClose());
    // The first argument turns flags on and the second turns flags off, here both in one call.
    // FlagKeep is what stops the dialog from being deleted when it closes.
    instance.SetFlagsOnOff(Dialog::FlagKeep, Dialog::FlagModal);
    EXPECT_FALSE(instance.DeleteOnClose());
    EXPECT_FALSE(instance.IsModal());

    NoteDialog coded(&ui, TestBox("root", 1, 1), nullptr, nullptr, nullptr, 0);
    // The reverse of the case above: this dialog was built in code and has no resource, so setting
    // the flag on the instance doesn't count, and the draw level is 0.
    coded.SetFlagsOnOff(Dialog::FlagDrawnUnderFirstDraw, 0);
    EXPECT_FALSE(coded.IsDrawnUnderFirstDraw());
    EXPECT_EQ(0, coded.GetDrawLevel());
}
