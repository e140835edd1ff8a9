// Panels and toolbar buttons: the stored forms of the panel and toolbar descriptions, the per-entity control bytes,
// and the panel's controllers added to an opened dialog written by the resource writer.
#include "game/entity/EntityFixture.h"
#include "Mutations.h"

#include "entity/UIComponent.h"
#include "io/MemoryStream.h"
#include "object/ExternalFactory.h"
#include "resource-writer/ChoiceDescriptionWriter.h"
#include "resource-writer/ContainerDescriptionWriter.h"
#include "resource-writer/DialogWriter.h"
#include "ui/Dialog.h"
#include "ui/DialogController.h"
#include "ui/DialogInstance.h"
#include "ui/GroupElement.h"
#include "ui/TabElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

using namespace EntityFixture;

namespace
{
    // Adds nothing to its base class but a type id of its own, which the tests store in an entry's
    // controllerType and look for again on the controllers of an opened dialog.
    class ProbePanelController : public UI::DialogController
    {
        REFLECTED_TYPE(ProbePanelController);
    };
    REFLECTED_TYPE_DEFINE(ProbePanelController, UI::DialogController);

    // Returns the bytes Serialize writes for the resource. A failed write is reported with EXPECT,
    // since gtest's ASSERT macros need a function that returns void, so the caller still gets
    // whatever was written.
    Bytes Stored(Object::External& resource)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 12);
        EXPECT_TRUE(resource.Serialize(stream));
        // Copies up to the write position only; the unused rest of the buffer would otherwise
        // count as part of the body and spoil the truncation checks.
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // Feeds the body to the same Serialize call that Stored uses, this time on a stream opened for
    // reading. The result is handed back unchecked, because many callers expect a refusal.
    bool Read(Object::External& resource, const Bytes& body)
    {
        IO::MemoryStream in;
        in.Open(static_cast<int32_t>(body.size()));
        // An empty vector may return a null data(), which memcpy must not be given even for zero
        // bytes.
        if (!body.empty())
            std::memcpy(in.GetData(), body.data(), body.size());
        return resource.Serialize(in);
    }

    // Every damaged copy of the body is refused or reads into a description the game can use.
    template <typename T>
    void ExpectDamageRefusedOrSound(const Bytes& bytes, uint32_t seed, const std::function<void(const T&)>& sound)
    {
        // Every cut copy must be refused. Each one is read into a fresh object, so no field left
        // from an earlier read can hide a failure.
        Mutations::ForEachTruncation(bytes, [](const Bytes& cut, size_t length) {
            T damaged;
            EXPECT_FALSE(Read(damaged, cut)) << length;
        });
        Mutations::Damage damage(seed);
        for (int32_t round = 0; round < 300; ++round)
        {
            T damaged;
            // Damage may hit a byte whose change still gives a valid description, so a successful
            // read is no failure in itself; the caller's check then decides whether the values are
            // usable.
            if (Read(damaged, damage.Copy(bytes, round)))
                sound(damaged);
        }
    }

    struct PanelTest : EntityTest
    {
        // Maps a resource path to the compiled file the cache looks up for it. Tests write to this
        // file and then load by the short path.
        System::Filename FileOf(const wchar_t* path) const
        {
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            return Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(path), true));
        }

        // A group description named by the identifier of its path, holding the children.
        void Group(const wchar_t* path, std::initializer_list<const wchar_t*> children = {})
        {
            ResourceWriter::GroupFields group;
            for (const wchar_t* child : children)
                group.children.Add(System::Filename(child));
            // A failing ASSERT leaves only this helper, not the test that called it; the test runs
            // on and fails later at whatever needed the group.
            ASSERT_TRUE(ResourceWriter::WriteGroupDescription(FileOf(path), group));
        }

        // Builds a cached panel description. The default page is always 2, the value the storing
        // test expects back, and the control count is taken unchecked so that tests can also try
        // counts out of range.
        UIDescription* Panel(std::initializer_list<UIControllerEntry> entries, int32_t controlCount)
        {
            UIDescription* panel = new UIDescription();
            for (const UIControllerEntry& entry : entries)
                panel->controllers.Add(entry);
            panel->controlCount = controlCount;
            panel->defaultPage = 2;
            Cache(panel, UniquePath(L"Panels", L"Panel"));
            return panel;
        }

        // Without a button path tabButton stays null, which is how an entry for a plain element
        // differs from one for a tab.
        static UIControllerEntry Entry(const wchar_t* element, const wchar_t* content, const wchar_t* button = nullptr)
        {
            UIControllerEntry entry;
            entry.controllerType = ProbePanelController::TypeId();
            entry.elementName = System::String(element);
            entry.content = Object::ExternalPtr<UI::ElementDescription>(System::Filename(content));
            if (button != nullptr)
                entry.tabButton = Object::ExternalPtr<UI::ElementDescription>(System::Filename(button));
            return entry;
        }
    };
}

TEST_F(PanelTest, PanelDescriptionStoresItsControllersAndRefusesStrangeOnes)
{
    Group(L"Panel\\Parts.rsc:page");
    UIControllerEntry entry = Entry(L"tabs", L"Panel\\Parts.rsc:page", L"Panel\\Parts.rsc:page");
    // One entry with a tab button and one without, so that both a set and a null reference go
    // through the stored form.
    UIDescription* panel = Panel({entry, Entry(L"panel", L"Panel\\Parts.rsc:page")}, 3);
    EXPECT_EQ(4, panel->GetFileVersion());
    EXPECT_EQ(UIComponent::TypeId(), panel->GetComponentType());
    const Bytes bytes = Stored(*panel);
    UIDescription read;
    ASSERT_TRUE(Read(read, bytes));
    EXPECT_EQ(2, read.defaultPage);
    EXPECT_EQ(3, read.controlCount);
    ASSERT_EQ(2, read.controllers.GetCount());
    EXPECT_EQ(ProbePanelController::TypeId(), static_cast<uint32_t>(read.controllers[0].controllerType));
    EXPECT_EQ(System::String(L"tabs"), read.controllers[0].elementName);
    EXPECT_FALSE(read.controllers[0].tabButton.IsNull());
    EXPECT_TRUE(read.controllers[1].tabButton.IsNull());
    EXPECT_EQ(panel->controllers[1].content.Get(), read.controllers[1].content.Get());
    // Both entries hold the probe's type, so a damaged copy that still reads must show that type
    // in each controller it kept; an altered id has to make the read fail.
    ExpectDamageRefusedOrSound<UIDescription>(bytes, 8403, [](const UIDescription& damaged) {
        EXPECT_LE(damaged.controlCount, UIDescription::MaxControlCount);
        for (int32_t i = 0; i < damaged.controllers.GetCount(); ++i)
            EXPECT_EQ(ProbePanelController::TypeId(), static_cast<uint32_t>(damaged.controllers[i].controllerType));
    });

    // No bytes, no component; a class that is no dialog controller, or too many bytes, is refused.
    panel->controlCount = 0;
    EXPECT_EQ(0u, panel->GetComponentType());
    panel->controlCount = -4;
    EXPECT_EQ(0u, panel->GetComponentType());
    // The limit itself is still accepted and one more is refused. Stored expects the write to
    // succeed in both cases, so the refusal comes from reading.
    panel->controlCount = UIDescription::MaxControlCount;
    EXPECT_TRUE(Read(read, Stored(*panel)));
    panel->controlCount = UIDescription::MaxControlCount + 1;
    EXPECT_FALSE(Read(read, Stored(*panel)));
    // Back to a valid count, so that only the controller type can cause the refusals below.
    panel->controlCount = 1;
    // No type at all, a component's type, and an arbitrary number. Only the second entry is
    // changed: one bad entry is enough to refuse the whole description.
    for (uint32_t type : {0u, UIComponent::TypeId(), 0x12345678u})
    {
        panel->controllers[1].controllerType = type;
        EXPECT_FALSE(Read(read, Stored(*panel))) << type;
    }
}

// The control bytes: as many zeros as the description asks, saved with the entity.
TEST_F(PanelTest, ControlBytesStartAtZeroAndAreSaved)
{
    // No controllers but five bytes: the component depends on the control count alone.
    UIDescription* panel = Panel({}, 5);
    ComponentEntity* entity = Build(Kind(L"Paneled", {panel}));
    UIComponent* bytes = entity->GetComponent<UIComponent>();
    ASSERT_NE(nullptr, bytes);
    EXPECT_EQ(Component::FlagInitialize, bytes->GetFlags());
    ASSERT_EQ(5, bytes->controlStates.GetCount());
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(0, bytes->controlStates[i]);
    // A value other than zero, since a component that was merely created anew on loading would
    // hold zeros as well.
    bytes->controlStates[3] = 0x42;
    ComponentEntity* read = nullptr;
    ASSERT_TRUE(LoadEntity(SaveEntity(entity), read));
    const UIComponent* restored = read->GetComponent<UIComponent>();
    ASSERT_NE(nullptr, restored);
    ASSERT_EQ(5, restored->controlStates.GetCount());
    EXPECT_EQ(0x42, restored->controlStates[3]);
    delete read;

    // A count of zero makes GetComponentType return 0, so the entity is built without the
    // component.
    ComponentEntity* none = Build(Kind(L"Plain", {Panel({}, 0)}));
    EXPECT_EQ(nullptr, none->GetComponent<UIComponent>());
}

// An entry naming a tab element adds a tab (button and page) with the controller on the page; an entry naming any
// other element puts its content into it with the controller on the content.
TEST_F(PanelTest, ControllersGoIntoTabsOrNamedElements)
{
    // The parts are written before the dialog that refers to them is loaded. The root holds only
    // the tabs and the panel; button, page and stats can get into the window only through
    // AddControllers.
    Group(L"Panel\\Parts.rsc:button");
    Group(L"Panel\\Parts.rsc:page");
    Group(L"Panel\\Parts.rsc:stats");
    Group(L"Panel\\Parts.rsc:panel");
    ResourceWriter::TabFields tabs;
    ASSERT_TRUE(ResourceWriter::WriteTabDescription(FileOf(L"Panel\\Parts.rsc:tabs"), tabs));
    Group(L"Panel\\Parts.rsc:root", {L"Panel\\Parts.rsc:tabs", L"Panel\\Parts.rsc:panel"});
    ResourceWriter::DialogFields fields;
    fields.root = System::Filename(L"Panel\\Parts.rsc:root");
    ASSERT_TRUE(ResourceWriter::WriteDialog(FileOf(L"Panel\\Panel.rsc"), fields));
    const Object::ExternalPtr<UI::Dialog> dialog(System::Filename(L"Panel\\Panel.rsc"));
    ASSERT_FALSE(dialog.IsNull());

    // The entries for the tabs stand first and third, with the panel's between them, so that the
    // order of controllers and the order of tabs differ.
    UIDescription* panel = Panel({Entry(L"tabs", L"Panel\\Parts.rsc:page", L"Panel\\Parts.rsc:button"),
                                  Entry(L"panel", L"Panel\\Parts.rsc:stats"),
                                  Entry(L"tabs", L"Panel\\Parts.rsc:stats", L"Panel\\Parts.rsc:button")},
                                 0);
    panel->panelDialog = dialog;
    UI::UserInterface ui;
    UI::DialogInstance instance(&ui, dialog.Get(), nullptr, nullptr, nullptr, 0);
    panel->AddControllers(instance, nullptr);

    UI::Element* found = instance.FindElement(System::String(L"tabs")).Get();
    ASSERT_NE(nullptr, found);
    // Guards the static_cast below.
    ASSERT_TRUE(found->IsDerivedFrom(UI::TabElement::TypeId()));
    const UI::TabElement& tabSet = *static_cast<UI::TabElement*>(found);
    ASSERT_EQ(2, tabSet.GetTabCount());
    EXPECT_EQ(System::String(L"button"), tabSet.GetButton(0)->GetName());
    EXPECT_EQ(System::String(L"page"), tabSet.GetContainer(0)->GetName());
    EXPECT_EQ(System::String(L"stats"), tabSet.GetContainer(1)->GetName());

    ASSERT_EQ(3, instance.GetControllerCount());
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(ProbePanelController::TypeId(), instance.GetControllerAt(i)->Type());
    // Controllers follow the order of the entries, while tabs count only the entries naming the
    // tab element: entry 0 gives tab 0, entry 2 gives tab 1.
    EXPECT_EQ(tabSet.GetContainer(0), instance.GetControllerAt(0)->GetContainer());
    EXPECT_EQ(tabSet.GetContainer(1), instance.GetControllerAt(2)->GetContainer());
    UI::Element* target = instance.FindElement(System::String(L"panel")).Get();
    ASSERT_NE(nullptr, target);
    UI::Element* content = instance.GetControllerAt(1)->GetContainer();
    ASSERT_NE(nullptr, content);
    EXPECT_EQ(System::String(L"stats"), content->GetName());
    // The parent has to be checked too, as the second tab's page is also named stats.
    EXPECT_EQ(target, content->GetParent());
}

// The toolbar's stored form, spareValue before buildLimit.
TEST_F(PanelTest, ToolbarDescriptionStoresItsTextsAndLimit)
{
    ToolbarDescription toolbar;
    EXPECT_EQ(4, toolbar.GetFileVersion());
    // Type 0 stands for no component, as with a panel without control bytes.
    EXPECT_EQ(0u, toolbar.GetComponentType());
    EXPECT_EQ(-1, toolbar.buildLimit);
    toolbar.iconName = System::String(L"Yard");
    toolbar.nameKey = System::String(L"nameYard");
    toolbar.secondTextKey = System::String(L"second");
    toolbar.tooltipKey = System::String(L"tipYard");
    toolbar.messageKeys.Add(System::String(L"msgBlocked"));
    toolbar.messageKeys.Add(System::String(L"msgWater"));
    // Each number repeats a single byte, so the search below works whatever the byte order of the
    // stored integers.
    toolbar.spareValue = 0x11111111;
    toolbar.buildLimit = 0x22222222;
    const Bytes bytes = Stored(toolbar);
    const uint8_t order[8] = {0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22};
    // Finds the eight bytes only if the two fields are adjacent and spareValue comes first.
    EXPECT_NE(bytes.end(), std::search(bytes.begin(), bytes.end(), std::begin(order), std::end(order)));
    ToolbarDescription read;
    ASSERT_TRUE(Read(read, bytes));
    EXPECT_EQ(System::String(L"Yard"), read.iconName);
    EXPECT_EQ(System::String(L"tipYard"), read.tooltipKey);
    EXPECT_EQ(System::String(L"second"), read.secondTextKey);
    ASSERT_EQ(2, read.messageKeys.GetCount());
    EXPECT_EQ(System::String(L"msgWater"), read.messageKeys[1]);
    EXPECT_EQ(0x22222222, read.buildLimit);
    // The empty check asks nothing of the values: damaged copies need only be read without
    // crashing, while truncated ones must still be refused.
    ExpectDamageRefusedOrSound<ToolbarDescription>(bytes, 8404, [](const ToolbarDescription&) {});
}
