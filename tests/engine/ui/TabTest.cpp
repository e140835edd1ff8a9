// Tab sets: measuring and placing the strip, body, frame, buttons and active container; a click on a tab's button
// through the scripted mouse switches the container and the controller hears the button; SetActiveTab and AddTab;
// the connector in the stored colour; missing parts; the stored form.
#include "engine/ui/ChoiceFixture.h"

#include "resource-writer/ButtonDescriptionWriter.h"
#include "resource-writer/ChoiceDescriptionWriter.h"
#include "ui/TabDescription.h"
#include "ui/TabElement.h"

#include <gtest/gtest.h>

using ChoiceFixture::EventsOf;
using UI::TabElement;

namespace
{
    using TabEvents = std::vector<std::string>;

    constexpr uint32_t TabConnectorColor = 0xFF123456;

    struct TabRect
    {
        int32_t left, top, right, bottom;
        bool operator==(const TabRect& other) const
        {
            return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
        }
    };

    std::ostream& operator<<(std::ostream& out, const TabRect& r)
    {
        return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
    }

    TabRect TabRectOf(const UI::Element* element)
    {
        if (element == nullptr)
            return TabRect{-1, -1, -1, -1};
        return TabRect{element->GetLayoutLeft(), element->GetLayoutTop(), element->GetLayoutRight(),
                       element->GetLayoutBottom()};
    }

    struct TabSets : ChoiceFixture::ChoiceFiles
    {
        // A button of that size: its four visuals boxes of the size.
        System::Filename TabButton(int32_t width, int32_t height)
        {
            const std::wstring path = L"Tabs\\Button" + std::to_wstring(width) + L".rsc";
            ResourceWriter::ButtonFields button;
            for (int32_t state = 0; state < UI::ButtonElement::StateCount; ++state)
                button.slots[state] = Box(width, height);
            button.element.alignment = UI::ElementDescription::AlignTopLeft;
            EXPECT_TRUE(ResourceWriter::WriteButtonDescription(CompiledFile(path.c_str()), button));
            return System::Filename((path + L":resource").c_str());
        }

        // Two tabs with margin 4: buttons 60 x 20 and 50 x 20, containers 200 x 100 and 150 x 120; strip, body and
        // frame quads; the connector all three sheet A's quad (20 wide), in the connector colour.
        ResourceWriter::TabFields TabFields()
        {
            ResourceWriter::TabFields fields;
            fields.element.alignment = UI::ElementDescription::AlignTopLeft;
            fields.element.color = TabConnectorColor;
            fields.strip = Quad(L"Strip", 0xFF000001);
            fields.body = Quad(L"Body", 0xFF000002);
            fields.frame = Quad(L"Frame", 0xFF000003);
            fields.connectorSheet = System::Filename(L"Sheets\\A.rsc:resource");
            for (System::String& name : fields.connectorNames)
                name = System::String(L"quad");
            fields.margin = 4;
            fields.tabs.Add({TabButton(60, 20), Box(200, 100)});
            fields.tabs.Add({TabButton(50, 20), Box(150, 120)});
            return fields;
        }

        int32_t written = 0;

        std::unique_ptr<UI::Element> MakeTabs(const ResourceWriter::TabFields& fields)
        {
            // A path of its own each time: a loaded description stays cached under its path.
            const std::wstring path = L"Tabs\\Tabs" + std::to_wstring(written++) + L".rsc";
            EXPECT_TRUE(ResourceWriter::WriteTabDescription(CompiledFile(path.c_str()), fields));
            std::unique_ptr<UI::Element> made = Make<UI::TabDescription>(path.c_str());
            EXPECT_TRUE(made != nullptr && made->Type() == TabElement::TypeId());
            return made != nullptr && made->Type() == TabElement::TypeId() ? std::move(made) : nullptr;
        }
    };
}

// Strip 4 + 64 + 54 = 122 by 20, measured 208 x 152 (hidden containers count); the parts placed around the strip
// height and the margin; the connector joins the active button to the frame in the stored colour.
TEST_F(TabSets, MeasuresPlacesAndDrawsTheConnector)
{
    std::unique_ptr<UI::Element> made = MakeTabs(TabFields());
    ASSERT_NE(nullptr, made);
    auto& tabs = static_cast<TabElement&>(*made);
    ASSERT_EQ(2, tabs.GetTabCount());
    EXPECT_FALSE(tabs.IsDisabled());
    EXPECT_TRUE(tabs.GetContainer(0)->IsVisible());
    EXPECT_FALSE(tabs.GetContainer(1)->IsVisible());
    tabs.ComputeLayout(0, 0, 500, 500);
    EXPECT_EQ(122, tabs.GetStripWidth());
    EXPECT_EQ(20, tabs.GetStripHeight());
    EXPECT_EQ(208, tabs.GetLayoutWidth());
    EXPECT_EQ(152, tabs.GetLayoutHeight());
    EXPECT_EQ((TabRect{0, 0, 122, 24}), TabRectOf(tabs.Child(TabElement::SlotStrip)));
    EXPECT_EQ((TabRect{0, 24, 208, 152}), TabRectOf(tabs.Child(TabElement::SlotBody)));
    EXPECT_EQ((TabRect{4, 28, 204, 148}), TabRectOf(tabs.Child(TabElement::SlotFrame)));
    EXPECT_EQ((TabRect{4, 4, 64, 24}), TabRectOf(tabs.GetButton(0)));
    EXPECT_EQ((TabRect{68, 4, 118, 24}), TabRectOf(tabs.GetButton(1)));
    EXPECT_EQ(4, tabs.GetContainer(0)->GetLayoutLeft()) << "in the frame";
    EXPECT_EQ(28, tabs.GetContainer(0)->GetLayoutTop());

    DrawAlone(tabs, 100);
    ASSERT_EQ(1, DrawCount());
    EXPECT_EQ((std::vector<SpriteFixture::Box>{{0, 0, 122, 24},
                                               {0, 24, 208, 152},
                                               {4, 28, 204, 148},
                                               {4, 20, 24, 32},
                                               {24, 20, 44, 32},
                                               {44, 20, 64, 32}}),
              SpriteFixture::BoxesOf(DrawAt(0)));
    const std::vector<SpriteFixture::Vertex> vertices = SpriteFixture::VerticesOf(DrawAt(0));
    ASSERT_EQ(36u, vertices.size());
    for (size_t quad = 3; quad < 6; ++quad)
        EXPECT_EQ(TabConnectorColor, vertices[quad * 6].color) << quad;
}

// A click on tab 1's button shows container 1 in the frame, hides container 0, and the dialog hears the button's
// ButtonActivated and nothing from the tab set; SetActiveTab(0) switches back without any event.
TEST_F(TabSets, AClickOnATabsButtonSwitchesTheContainer)
{
    std::unique_ptr<UI::Element> made = MakeTabs(TabFields());
    ASSERT_NE(nullptr, made);
    auto* tabs = static_cast<TabElement*>(made.release());
    tabs->SetName(System::String(L"tabs"));
    tabs->GetButton(1)->SetName(System::String(L"tab1"));
    Open(tabs);
    Step(300, 300, false);

    const TabEvents clicked = Click(80, 10);
    EXPECT_EQ((TabEvents{"tab1 Activated(80,10,0)"}), EventsOf(clicked, "tab1 Activated"));
    EXPECT_EQ(TabEvents{}, EventsOf(clicked, "tabs "));
    EXPECT_EQ(1, tabs->GetActiveTab());
    EXPECT_FALSE(tabs->GetContainer(0)->IsVisible());
    EXPECT_TRUE(tabs->GetContainer(1)->IsVisible());
    Step(300, 300, false);
    EXPECT_EQ(4, tabs->GetContainer(1)->GetLayoutLeft()) << "in the frame";
    EXPECT_EQ(28, tabs->GetContainer(1)->GetLayoutTop());

    tabs->SetActiveTab(0);
    EXPECT_TRUE(tabs->GetContainer(0)->IsVisible());
    EXPECT_FALSE(tabs->GetContainer(1)->IsVisible());
    EXPECT_EQ(TabEvents{}, EventsOf(Step(300, 300, false), "tab"));
}

// AddTab adds a hidden container when tabs exist and a shown one as tab 0, made in a plain dialog and placed in the
// tab set; with an empty description it adds nothing. A tab set without tabs is disabled once laid out; one
// missing a fixed part is disabled when made and draws what it has.
TEST_F(TabSets, AddTabAndMissingParts)
{
    ResourceWriter::TabFields fields = TabFields();
    std::unique_ptr<UI::Element> made = MakeTabs(fields);
    ASSERT_NE(nullptr, made);
    auto& tabs = static_cast<TabElement&>(*made);
    const auto button = Object::ExternalPtr<UI::ElementDescription>(System::Filename(L"Tabs\\Button50.rsc"));
    const auto box = Object::ExternalPtr<UI::ElementDescription>(System::Filename(L"Boxes\\Box200x100.rsc"));
    ASSERT_TRUE(button.IsValid() && box.IsValid());
    UI::Element* added = tabs.AddTab(button, box);
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(3, tabs.GetTabCount());
    EXPECT_EQ(added, tabs.GetContainer(2));
    EXPECT_EQ(&tabs, added->GetParent());
    EXPECT_FALSE(added->IsVisible());
    EXPECT_EQ(nullptr, tabs.AddTab(Object::ExternalPtr<UI::ElementDescription>(), box));
    EXPECT_EQ(nullptr, tabs.AddTab(button, Object::ExternalPtr<UI::ElementDescription>()));
    EXPECT_EQ(3, tabs.GetTabCount());
    EXPECT_EQ(9, tabs.ChildCount());

    fields.tabs.SetCount(0);
    std::unique_ptr<UI::Element> bare = MakeTabs(fields);
    ASSERT_NE(nullptr, bare);
    auto& none = static_cast<TabElement&>(*bare);
    EXPECT_FALSE(none.IsDisabled());
    UI::Element* first = none.AddTab(button, box);
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(first->IsVisible());
    EXPECT_EQ(0, none.GetActiveTab());

    fields.frame = System::Filename();
    std::unique_ptr<UI::Element> noFrame = MakeTabs(fields);
    ASSERT_NE(nullptr, noFrame);
    EXPECT_TRUE(noFrame->IsDisabled());
    noFrame->ComputeLayout(0, 0, 300, 300);
    EXPECT_TRUE(noFrame->IsDisabled()) << "no tab either";
    DrawAlone(*noFrame);
    ASSERT_EQ(1, DrawCount());
    EXPECT_EQ(2u, SpriteFixture::BoxesOf(DrawAt(0)).size()) << "strip and body only";
}

// The stored form reads back as written; every truncation fails; damaged files are refused or make a tab set that
// lays out, updates and draws.
TEST_F(TabSets, StoredFormAndDamagedFiles)
{
    const ResourceWriter::TabFields fields = TabFields();
    ASSERT_TRUE(ResourceWriter::WriteTabDescription(CompiledFile(L"Tabs\\Stored.rsc"), fields));
    const auto* description = Object::ExternalPtr<UI::TabDescription>(System::Filename(L"Tabs\\Stored.rsc")).Get();
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(0x104, description->GetFileVersion());
    EXPECT_EQ(4, description->GetMargin());
    EXPECT_EQ(2, description->GetTabCount());
    const InterfaceFixture::Bytes stored =
        InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteTabDescriptionData(stream, fields); });
    EXPECT_EQ(stored, InterfaceFixture::Saved(*const_cast<UI::TabDescription*>(description)));
    for (size_t length = 0; length < stored.size(); ++length)
    {
        UI::TabDescription read;
        EXPECT_FALSE(InterfaceFixture::Read(
            read, InterfaceFixture::Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(length))))
            << length;
    }
    const UI::Dialog dialog;
    const int32_t loaded = InterfaceFixture::ResourceFiles::LoadMutations<UI::TabDescription>(
        CompiledFile(L"Tabs\\Stored.rsc"), stored.size(), 120, [&](UI::TabDescription& read) {
            std::unique_ptr<UI::Element> element(read.CreateInstance(&dialog));
            ASSERT_NE(nullptr, element);
            element->ComputeLayout(0, 0, 300, 300);
            element->Update(System::Time(), &ui, nullptr, ElementFixture::State(10, 10, "l"));
            DrawAlone(*element);
        });
    EXPECT_LT(loaded, 120);
}
