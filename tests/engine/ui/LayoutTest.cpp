#include "engine/ui/ArrangementFixture.h"

#include "resource-writer/ArrangementDescriptionWriter.h"
#include "ui/LayoutDescription.h"
#include "ui/LayoutElement.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ArrangementFixture::Rect;
using ResourceWriter::LayoutItemFields;
using UI::LayoutDescription;
using UI::LayoutElement;

namespace
{
    // Item fields: the description, name, anchors (both axes unless the vertical one is given), modes, offsets.
    LayoutItemFields LayoutItem(const wchar_t* description, const wchar_t* name, const wchar_t* anchor = L"",
                                uint32_t horizontal = LayoutDescription::HorizontalRightOf,
                                uint32_t vertical = LayoutDescription::VerticalTop, int32_t x = 0, int32_t y = 0,
                                bool keepSpace = false)
    {
        LayoutItemFields item;
        item.description = System::Filename(description);
        item.name = System::String(name);
        item.horizontalAnchor = System::String(anchor);
        item.verticalAnchor = System::String(anchor);
        item.horizontalMode = horizontal;
        item.verticalMode = vertical;
        item.xOffset = x;
        item.yOffset = y;
        item.keepSpace = keepSpace;
        return item;
    }

    struct Layouts : ArrangementFixture::Files
    {
        const LayoutDescription* WriteLayout(const wchar_t* path, const ResourceWriter::LayoutFields& fields)
        {
            EXPECT_TRUE(ResourceWriter::WriteLayoutDescription(CompiledFile(path), fields));
            return Load<LayoutDescription>(path);
        }

        // The layout element of the items, from a description written under a new path.
        std::unique_ptr<LayoutElement> Made(const std::vector<LayoutItemFields>& items, int32_t padding = 0)
        {
            ResourceWriter::LayoutFields fields;
            fields.element.paddingLeft = fields.element.paddingTop = padding;
            for (const LayoutItemFields& item : items)
                fields.items.Add(item);
            const std::wstring path = L"Layouts\\Made" + std::to_wstring(made++) + L".rsc";
            const LayoutDescription* description = WriteLayout(path.c_str(), fields);
            EXPECT_NE(nullptr, description);
            if (description == nullptr)
                return nullptr;
            UI::Element* element = description->CreateInstance(&dialog);
            EXPECT_EQ(LayoutElement::TypeId(), element->Type());
            return std::unique_ptr<LayoutElement>(static_cast<LayoutElement*>(element));
        }

        // The children's names in child order ("-" for an empty slot).
        static std::vector<std::string> Order(const UI::Element& layout)
        {
            std::vector<std::string> names;
            for (int32_t i = 0; i < layout.ChildCount(); ++i)
            {
                const UI::Element* child = layout.Child(i);
                std::string name = child != nullptr ? "" : "-";
                const System::String text = child != nullptr ? child->GetName() : System::String();
                for (int32_t k = 0; k < text.GetLength(); ++k)
                    name += static_cast<char>(text.Get()[k]);
                names.push_back(name);
            }
            return names;
        }

        int32_t made = 0;
    };
}

// The start edge of every mode on both axes against an anchor A of 50 x 30 at the layout's corner, for a child B of
// 20 x 20 with offsets 3: B's position less A's. Unknown modes count as 0, the offset alone.
TEST_F(Layouts, TheModeTableOnBothAxes)
{
    AddNoted(L"Boxes\\Set.rsc:A", 50, 30);
    AddNoted(L"Boxes\\Set.rsc:B", 20, 20);
    const struct
    {
        uint32_t mode;
        int32_t x, y;
    } cases[] = {{0, 3, 3}, {1, 3, 3}, {2, 53, 33}, {3, -17, -17}, {4, 33, 13}, {5, 18, 8}, {6, 3, 3}, {0xFFFFFFFF, 3, 3}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        std::unique_ptr<LayoutElement> layout =
            Made({LayoutItem(L"Boxes\\Set.rsc:A", L"a", L"", LayoutDescription::HorizontalLeft),
                  LayoutItem(L"Boxes\\Set.rsc:B", L"b", L"a", c.mode, c.mode, 3, 3)});
        ASSERT_EQ(2, layout->ChildCount());
        layout->ComputeLayout(0, 0, 500, 500);
        const UI::Element* a = layout->Child(0);
        const UI::Element* b = layout->Child(1);
        EXPECT_EQ(c.x, b->GetLayoutLeft() - a->GetLayoutLeft());
        EXPECT_EQ(c.y, b->GetLayoutTop() - a->GetLayoutTop());
        EXPECT_EQ(20, b->GetLayoutRight() - b->GetLayoutLeft());
        EXPECT_EQ(std::min(a->GetLayoutLeft(), b->GetLayoutLeft()), 0) << "the arrangement starts at the corner";
        EXPECT_EQ(std::min(a->GetLayoutTop(), b->GetLayoutTop()), 0) << "also when a child lies above the layout";
    }

    // Centring halves by arithmetic shifts: a reference of (-51, 0) and a size of 21 start at -26 - 10.
    AddNoted(L"Boxes\\Set.rsc:Odd", 51, 10);
    AddNoted(L"Boxes\\Set.rsc:Centred", 21, 10);
    std::unique_ptr<LayoutElement> layout =
        Made({LayoutItem(L"Boxes\\Set.rsc:Odd", L"odd", L"", LayoutDescription::HorizontalLeftOf),
              LayoutItem(L"Boxes\\Set.rsc:Centred", L"c", L"odd", LayoutDescription::HorizontalCenter)});
    layout->ComputeLayout(0, 0, 500, 500);
    EXPECT_EQ(-36 + 51, layout->Child(1)->GetLayoutLeft() - layout->Child(0)->GetLayoutLeft());
}

TEST_F(Layouts, MeasuringAndTheFinalShiftToTheLayoutsCorner)
{
    AddNoted(L"Boxes\\Set.rsc:A", 50, 20);
    AddNoted(L"Boxes\\Set.rsc:B", 30, 10);

    // One default item: it is placed right of the layout, and the final shift brings it to the corner.
    std::unique_ptr<LayoutElement> single = Made({LayoutItem(L"Boxes\\Set.rsc:A", L"a")}, 5);
    single->ComputeSize();
    EXPECT_EQ(50, single->GetLayoutWidth());
    EXPECT_EQ(20, single->GetLayoutHeight());
    single->ComputeLayout(100, 40, 400, 300);
    EXPECT_EQ((std::vector<int32_t>{105, 45, 400, 300}), Rect(single.get()));
    EXPECT_EQ((std::vector<int32_t>{105, 45, 155, 65}), Rect(single->Child(0)));
    // Granted less than its measured size, the layout reaches left and up.
    single->ComputeLayout(100, 40, 120, 50);
    EXPECT_EQ((std::vector<int32_t>{75, 35, 120, 50}), Rect(single.get()));

    // B listed first, anchored to A: made after A; 4 right of A's right edge, tops aligned.
    std::unique_ptr<LayoutElement> pair = Made({LayoutItem(L"Boxes\\Set.rsc:B", L"b", L"a", 2, 1, 4, 0),
                                                LayoutItem(L"Boxes\\Set.rsc:A", L"a", L"", 1, 1, 0, 7)});
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), Order(*pair));
    pair->ComputeSize();
    EXPECT_EQ(84, pair->GetLayoutWidth());
    EXPECT_EQ(27, pair->GetLayoutHeight()) << "the origin counts: A's offset 7 is part of the height";
    pair->ComputeLayout(10, 10, 300, 300);
    EXPECT_EQ((std::vector<int32_t>{10, 10, 60, 30}), Rect(pair->Child(0)));
    EXPECT_EQ((std::vector<int32_t>{64, 10, 94, 20}), Rect(pair->Child(1)));

    // Left of the layout: measured from the origin leftwards; the final shift moves it right by its width.
    std::unique_ptr<LayoutElement> left = Made({LayoutItem(L"Boxes\\Set.rsc:B", L"b", L"", 3, 1)});
    left->ComputeSize();
    EXPECT_EQ(30, left->GetLayoutWidth());
    left->ComputeLayout(20, 0, 300, 300);
    EXPECT_EQ((std::vector<int32_t>{20, 0, 50, 10}), Rect(left->Child(0)));
}

// A hidden child without keep space is a point at its reference without its offsets; with keep space it keeps its
// size and offsets; neither is drawn, and a dimmed layout keeps the alpha.
TEST_F(Layouts, HiddenChildrenKeepSpaceOnlyWhenAsked)
{
    AddNoted(L"Boxes\\Set.rsc:A", 40, 10);
    AddNoted(L"Boxes\\Set.rsc:B", 20, 10);
    AddNoted(L"Boxes\\Set.rsc:C", 10, 10);
    for (const bool keepSpace : {false, true})
    {
        SCOPED_TRACE(keepSpace);
        std::unique_ptr<LayoutElement> layout =
            Made({LayoutItem(L"Boxes\\Set.rsc:A", L"a", L"", 1, 1), LayoutItem(L"Boxes\\Set.rsc:B", L"b", L"a", 2, 2, 7, 5, keepSpace),
                  LayoutItem(L"Boxes\\Set.rsc:C", L"c", L"b", 2, 1)});
        layout->Child(1)->SetFlagsOnOff(UI::Element::FlagHidden, 0);
        layout->ComputeSize();
        EXPECT_EQ(keepSpace ? 40 + 7 + 20 + 10 : 50, layout->GetLayoutWidth());
        layout->ComputeLayout(0, 0, 200, 200);
        EXPECT_EQ(keepSpace ? 67 : 40, layout->Child(2)->GetLayoutLeft());
        EXPECT_EQ(keepSpace ? 15 : 10, layout->Child(2)->GetLayoutTop());
        layout->SetFlagsOnOff(UI::Element::FlagDimmed, 0);
        EXPECT_EQ((std::vector<std::string>{"A 200", "C 200"}), DrawnBy(*layout, 200));
    }
}

// Anchors resolve to the first placed item of the name; what never resolves is left out; an empty slot is a point
// at its reference.
TEST_F(Layouts, AnchorsResolveToTheFirstPlacedItemAndUnresolvedOnesAreLeftOut)
{
    AddNoted(L"Boxes\\Set.rsc:A1", 10, 10);
    AddNoted(L"Boxes\\Set.rsc:A2", 10, 10);
    AddNoted(L"Boxes\\Set.rsc:Z", 10, 10);
    AddNoted(L"Boxes\\Set.rsc:X", 7, 7);
    AddNoted(L"Boxes\\Set.rsc:Y", 5, 5);

    // A2 and Z need no anchor; X, listed first, anchors to "a" while only A2 of that name is placed.
    std::unique_ptr<LayoutElement> named = Made({LayoutItem(L"Boxes\\Set.rsc:X", L"x", L"a", 2, 1),
                                                 LayoutItem(L"Boxes\\Set.rsc:A1", L"a", L"z", 2, 1),
                                                 LayoutItem(L"Boxes\\Set.rsc:A2", L"a", L"", 0, 0, 0, 0),
                                                 LayoutItem(L"Boxes\\Set.rsc:Z", L"z", L"", 0, 0, 100, 0)});
    EXPECT_EQ((std::vector<std::string>{"A2", "Z", "X", "A1"}), Order(*named));
    named->ComputeLayout(0, 0, 300, 300);
    EXPECT_EQ(10, named->Child(2)->GetLayoutLeft() - named->Child(0)->GetLayoutLeft());
    EXPECT_EQ(110, named->Child(3)->GetLayoutLeft() - named->Child(0)->GetLayoutLeft());

    // A name nobody has and a circle are left out; modes 0 need no anchor whatever their names; an item without
    // a description is an empty slot at its reference, its offsets ignored.
    std::unique_ptr<LayoutElement> broken = Made({LayoutItem(L"Boxes\\Set.rsc:X", L"x", L"nobody"),
                                                  LayoutItem(L"Boxes\\Set.rsc:A1", L"p", L"q"),
                                                  LayoutItem(L"Boxes\\Set.rsc:A2", L"q", L"p"),
                                                  LayoutItem(L"Boxes\\Set.rsc:Z", L"z", L"nobody", 0, 0, 20, 0),
                                                  LayoutItem(L"", L"n", L"z", 2, 1, 50, 50),
                                                  LayoutItem(L"Boxes\\Set.rsc:Y", L"y", L"n", 2, 1)});
    EXPECT_EQ((std::vector<std::string>{"Z", "-", "Y"}), Order(*broken));
    broken->ComputeLayout(0, 0, 300, 300);
    EXPECT_EQ(10, broken->Child(2)->GetLayoutLeft() - broken->Child(0)->GetLayoutLeft());
    EXPECT_EQ(0, broken->Child(2)->GetLayoutTop() - broken->Child(0)->GetLayoutTop());
    EXPECT_EQ((std::vector<std::string>{"Z 255", "Y 255"}), DrawnBy(*broken, 255));

    // A long chain listed backwards places one item per pass and still ends at once: each anchor is found
    // without a search through the items.
    constexpr int32_t chainLength = 1500;
    std::vector<LayoutItemFields> chain;
    for (int32_t k = chainLength - 1; k >= 0; --k)
    {
        const std::wstring name = L"n" + std::to_wstring(k);
        const std::wstring anchor = k > 0 ? L"n" + std::to_wstring(k - 1) : L"";
        chain.push_back(LayoutItem(L"", name.c_str(), anchor.c_str()));
    }
    std::unique_ptr<LayoutElement> chained = Made(chain);
    EXPECT_EQ(chainLength, chained->ChildCount());
}

TEST_F(Layouts, StoredFormAndDamagedFiles)
{
    ASSERT_NE(nullptr, WriteBox(L"Boxes\\Plain.rsc", 12, 8));
    ResourceWriter::LayoutFields fields;
    fields.element.color = 0xFF102030;
    fields.items.Add(LayoutItem(L"Boxes\\Plain.rsc:resource", L"b", L"a", 5, 4, -3, 9, true));
    fields.items.Add(LayoutItem(L"Boxes\\Plain.rsc:resource", L"a", L"", 3, 2));
    fields.items.Add(LayoutItem(L"", L"c", L"b", 1, 0));
    fields.items[2].verticalAnchor = System::String(L"a");
    const InterfaceFixture::Bytes stored =
        InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteLayoutDescriptionData(stream, fields); });
    const LayoutDescription* description = WriteLayout(L"Layouts\\Stored.rsc", fields);
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(0x304, description->GetFileVersion());
    EXPECT_EQ(stored, InterfaceFixture::Saved(*const_cast<LayoutDescription*>(description)));
    ASSERT_EQ(3, description->GetItemCount());
    const LayoutDescription::LayoutItem& first = description->GetItem(0);
    EXPECT_TRUE(first.description.IsValid());
    EXPECT_EQ(System::String(L"b"), first.name);
    EXPECT_EQ(System::String(L"a"), first.verticalAnchor);
    EXPECT_EQ(5u, first.horizontalMode);
    EXPECT_EQ(4u, first.verticalMode);
    EXPECT_EQ(-3, first.xOffset);
    EXPECT_EQ(9, first.yOffset);
    EXPECT_TRUE(first.keepSpace);
    EXPECT_EQ(System::String(L"b"), description->GetItem(2).horizontalAnchor);

    for (size_t length = 0; length < stored.size(); ++length)
    {
        LayoutDescription read;
        EXPECT_FALSE(InterfaceFixture::Read(
            read, InterfaceFixture::Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(length))))
            << length;
    }
    const int32_t loaded = InterfaceFixture::ResourceFiles::LoadMutations<LayoutDescription>(
        CompiledFile(L"Layouts\\Stored.rsc"), stored.size(), 160, [&](LayoutDescription& read) {
            std::unique_ptr<UI::Element> layout(read.CreateInstance(&dialog));
            ASSERT_NE(nullptr, layout);
            EXPECT_LE(layout->ChildCount(), read.GetItemCount());
            layout->ComputeLayout(0, 0, 200, 200);
            DrawnBy(*layout, 255);
        });
    EXPECT_LT(loaded, 160);
}
