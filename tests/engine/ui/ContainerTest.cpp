// Containers made from their descriptions: measuring with and without bars, placing the three slots, the bars kept
// in step with the content, the wheel spread over seven updates, offsets one update late, and the description.
#include "engine/ui/ElementFixture.h"
#include "engine/ui/SpriteFixture.h"
#include "engine/input/ScriptedInput.h"

#include "resource-writer/CompiledFile.h"
#include "resource-writer/ContainerDescriptionWriter.h"
#include "ui/ClipRegionElement.h"
#include "ui/ContainerDescription.h"
#include "ui/ContainerElement.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/ScrollElement.h"
#include "ui/SpriteContext.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using UI::ContainerElement;

namespace
{
    // Both sprites map the whole texture. The tests here compare sizes and boxes and don't look at
    // texture coordinates.
    constexpr float ContainerPieceUvs[4] = {0.0f, 0.0f, 1.0f, 1.0f};

    // Scroll bars "Bars\Vertical.rsc" (12 wide) and "Bars\Horizontal.rsc" (4 high) on one sheet, boxes of given
    // padded sizes and containers over them, all compiled files loaded through the cache.
    struct Containers : SpriteFixture::SpriteFiles
    {
        // Numbers the files that Make writes. Descriptions are loaded by path through the cache,
        // so a second Make in one test needs a path of its own to get its own fields.
        int32_t written = 0;

        void SetUp() override
        {
            // The base fixture comes first, because the sheet and the bars below are written as
            // compiled files of that fixture.
            SpriteFixture::SpriteFiles::SetUp();
            ResourceWriter::SpriteSheetDescription sheet;
            sheet.material = System::Filename(L"Looks\\A.mi");
            // The track is the larger of the two sprites and sets both thicknesses that the tests
            // count with: 12 across the vertical bar and 4 down the horizontal one. Another size
            // here shifts most of the expected numbers below.
            sheet.sprites.Add(Record(L"track", 12, 4, ContainerPieceUvs));
            sheet.sprites.Add(Record(L"bar", 10, 3, ContainerPieceUvs));
            ASSERT_TRUE(ResourceWriter::WriteSpriteSheet(CompiledFile(L"Sheets\\Bars.rsc"), sheet));
            for (bool vertical : {true, false})
            {
                ResourceWriter::ScrollFields bar;
                bar.sheet = System::Filename(L"Sheets\\Bars.rsc:resource");
                // Pieces before PieceBarStart belong to the fixed track and the rest to the bar
                // sliding on it. Every piece gets a name, so none is missing when the bar is
                // drawn.
                for (int32_t k = 0; k < UI::ScrollElement::PieceCount; ++k)
                    bar.names[k] = System::String(k < UI::ScrollElement::PieceBarStart ? L"track" : L"bar");
                bar.vertical = vertical;
                ASSERT_TRUE(ResourceWriter::WriteScrollDescription(
                    CompiledFile(vertical ? L"Bars\\Vertical.rsc" : L"Bars\\Horizontal.rsc"), bar));
            }
        }

        // A box description of that padded size; its path.
        System::Filename Box(int32_t width, int32_t height)
        {
            // The size is part of the path, so asking twice for one size writes the same contents
            // to the same file, and boxes of different sizes never replace each other.
            const std::wstring path = L"Boxes\\Box" + std::to_wstring(width) + L"x" + std::to_wstring(height) + L".rsc";
            ResourceWriter::ElementFields fields;
            fields.minWidth = width;
            fields.minHeight = height;
            fields.alignment = UI::ElementDescription::AlignTopLeft;
            ResourceWriter::CompiledFile file;
            // The header names the fixture's box class, while the data below is just the common
            // element block.
            EXPECT_TRUE(file.Create(CompiledFile(path.c_str()), ElementFixture::BoxDescription::TypeId(),
                                    ElementFixture::BoxDescription::FileVersion));
            ResourceWriter::WriteElementDescriptionData(file.GetStream(), fields);
            EXPECT_TRUE(file.Close());
            // The suffix belongs only to the path under which other descriptions refer to the box;
            // the file itself is written without it.
            return System::Filename((path + L":resource").c_str());
        }

        static ResourceWriter::ContainerFields Fields(int32_t width, int32_t height, int32_t spacing)
        {
            ResourceWriter::ContainerFields fields;
            // Aligned top-left, the container starts at (0, 0) of the area Make lays it out in, so
            // expected coordinates follow directly from the sizes.
            fields.element.alignment = UI::ElementDescription::AlignTopLeft;
            fields.width = width;
            fields.height = height;
            fields.spacing = spacing;
            return fields;
        }

        // The container a new description file of these fields makes, placed at (0, 0) in 500 x 500.
        std::unique_ptr<ContainerElement> Make(const ResourceWriter::ContainerFields& fields)
        {
            const std::wstring path = L"Containers\\C" + std::to_wstring(written++) + L".rsc";
            EXPECT_TRUE(ResourceWriter::WriteContainerDescription(CompiledFile(path.c_str()), fields));
            const auto* description =
                Object::ExternalPtr<UI::ContainerDescription>(System::Filename(path.c_str())).Get();
            EXPECT_NE(nullptr, description);
            // EXPECT_NE doesn't stop the function, and ASSERT can't be used where a value is
            // returned. The null goes back to the caller, and each caller asserts on it.
            if (description == nullptr)
                return nullptr;
            // An empty dialog has no overrides, so nothing named by the fields is replaced by
            // something else.
            const UI::Dialog dialog;
            UI::Element* made = description->CreateInstance(&dialog);
            // The cast on the next line is unchecked, so the type is compared first.
            EXPECT_EQ(ContainerElement::TypeId(), made->Type());
            std::unique_ptr<ContainerElement> container(static_cast<ContainerElement*>(made));
            container->ComputeLayout(0, 0, 500, 500);
            return container;
        }
    };

    // Layout edges in one value, so that one comparison covers all four and a failure prints them
    // together.
    struct ContainerRect
    {
        int32_t left, top, right, bottom;
        bool operator==(const ContainerRect& other) const
        {
            return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
        }
    };

    std::ostream& operator<<(std::ostream& out, const ContainerRect& r)
    {
        return out << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
    }

    ContainerRect ContainerRectOf(const UI::Element* element)
    {
        // An element that isn't there yields -1 on all sides. No expected rectangle has such
        // edges, so the comparison fails with a readable message instead of reading through null.
        if (element == nullptr)
            return ContainerRect{-1, -1, -1, -1};
        return ContainerRect{element->GetLayoutLeft(), element->GetLayoutTop(), element->GetLayoutRight(),
                             element->GetLayoutBottom()};
    }
}

// The outer size from the configured one, or from the content plus the bars and their gaps where that is 0; a
// smaller content shrinks it when asked; the clip region gets what the bars leave. The clip region sits at the
// top-left, the vertical bar after the spacing right of it, the horizontal bar below it.
TEST_F(Containers, MeasuringAndPlacingTheThreeSlots)
{
    const System::Filename vertical(L"Bars\\Vertical.rsc:resource");
    const System::Filename horizontal(L"Bars\\Horizontal.rsc:resource");
    // First row: 200 + 2 + 12 = 214 wide. Second: the content's 60 is less than 100, so the outer
    // width becomes 60 with the bar included, and the clip region keeps 60 - 2 - 12 = 46. Fourth:
    // the height shrinks to 40 and 40 - 3 - 4 = 33 is left. Fifth: without bars the spacing of 5
    // isn't added. Last: 70 + 1 + 12 = 83 and 30 + 1 + 4 = 35.
    const struct
    {
        const char* what;
        int32_t width, height, spacing;
        bool shrinkWidth, shrinkHeight, withVertical, withHorizontal;
        int32_t contentWidth, contentHeight;
        int32_t measuredWidth, measuredHeight, clipWidth, clipHeight;
    } cases[] = {
        {"as wide as the content", 0, 100, 2, false, false, true, false, 200, 300, 214, 100, 200, 100},
        {"shrunk to a narrower content", 100, 100, 2, true, false, true, false, 60, 300, 60, 100, 46, 100},
        {"not shrunk", 100, 100, 2, false, false, true, false, 60, 300, 100, 100, 86, 100},
        {"shrunk height under a horizontal bar", 100, 100, 3, false, true, false, true, 300, 40, 100, 40, 100, 33},
        {"no bars, the content's size", 0, 0, 5, false, false, false, false, 70, 30, 70, 30, 70, 30},
        {"both bars", 0, 0, 1, false, false, true, true, 70, 30, 83, 35, 70, 30},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ResourceWriter::ContainerFields fields = Fields(c.width, c.height, c.spacing);
        fields.shrinkWidth = c.shrinkWidth;
        fields.shrinkHeight = c.shrinkHeight;
        fields.content = Box(c.contentWidth, c.contentHeight);
        if (c.withVertical)
            fields.verticalBar = vertical;
        if (c.withHorizontal)
            fields.horizontalBar = horizontal;
        std::unique_ptr<ContainerElement> container = Make(fields);
        ASSERT_NE(nullptr, container);
        // The number of children is the same with and without bars. A slot without an element
        // holds null, so the slot constants stay valid as child indices.
        ASSERT_EQ(static_cast<int32_t>(ContainerElement::SlotCount), container->ChildCount());
        EXPECT_EQ(c.measuredWidth, container->GetLayoutWidth());
        EXPECT_EQ(c.measuredHeight, container->GetLayoutHeight());
        const UI::ClipRegionElement* clip = container->GetClipRegion();
        ASSERT_NE(nullptr, clip);
        EXPECT_EQ(c.clipWidth, clip->GetWidth());
        EXPECT_EQ(c.clipHeight, clip->GetHeight());
        EXPECT_EQ((ContainerRect{0, 0, c.clipWidth, c.clipHeight}), ContainerRectOf(clip));
        EXPECT_EQ(c.withVertical, container->GetVerticalBar() != nullptr);
        EXPECT_EQ(c.withHorizontal, container->GetHorizontalBar() != nullptr);
        if (c.withVertical)
        {
            // In the first row the bar runs from 202 to 214 and is as high as the clip region, not
            // as the container.
            EXPECT_EQ((ContainerRect{c.clipWidth + c.spacing, 0, c.clipWidth + c.spacing + 12, c.clipHeight}),
                      ContainerRectOf(container->Child(ContainerElement::SlotVerticalBar)));
        }
        if (c.withHorizontal)
        {
            // In the fourth row this is (0, 36, 100, 40): the gap of 3 starts at the clip region's
            // bottom at 33.
            EXPECT_EQ((ContainerRect{0, c.clipHeight + c.spacing, c.clipWidth, c.clipHeight + c.spacing + 4}),
                      ContainerRectOf(container->Child(ContainerElement::SlotHorizontalBar)));
        }
    }
}

// The bar follows the content (percent visible / content, maximum content - visible); one wheel notch over a clip
// 140 high lowers the value by 140 / 7 x 0.33 per update for seven updates, held within [0, range]; the clip region
// takes the bar's value on the update after; SetOffsets puts the content and the bar back at the start.
TEST_F(Containers, TheWheelScrollsOverSevenUpdatesAndOffsetsFollowOneUpdateLate)
{
    // With no spacing the 12 wide bar leaves a clip region of 88 x 140. The content is exactly 88
    // wide, so there is only a vertical range to scroll: 400 - 140 = 260.
    ResourceWriter::ContainerFields fields = Fields(100, 140, 0);
    fields.content = Box(88, 400);
    fields.verticalBar = System::Filename(L"Bars\\Vertical.rsc:resource");
    std::unique_ptr<ContainerElement> container = Make(fields);
    ASSERT_NE(nullptr, container);
    UI::ScrollElement* bar = container->GetVerticalBar();
    UI::ClipRegionElement* clip = container->GetClipRegion();
    ASSERT_TRUE(bar != nullptr && clip != nullptr);
    const UI::Element* content = clip->GetContent();
    ASSERT_NE(nullptr, content);

    UI::UserInterface ui;
    ui.SetClipRegion(0, 0, 999, 999);
    // The update comes before the layout, as the clip region takes its offset in the update and
    // the content moves only when it is laid out again. Without the layout, GetLayoutTop would
    // still give the old position.
    auto update = [&](int32_t wheel) {
        UI::Element::UpdateState state = ElementFixture::State(40, 40);
        state.wheel = wheel;
        container->Update(System::Time(), &ui, nullptr, state);
        container->ComputeLayout(0, 0, 500, 500);
    };

    // Starting at 100 leaves room on both sides, so neither a whole notch down nor one back up
    // meets an end of the range.
    container->SetOffsets(0, 100);
    update(0);  // the pointer comes over the container
    EXPECT_FLOAT_EQ(140.0f / 400.0f, bar->GetDisplayPercent());
    EXPECT_EQ(260.0f, bar->GetMaxValue());
    EXPECT_EQ(-100, content->GetLayoutTop());

    // Only the sign of the wheel value counts: 120 here and -1 and 3 further down each start the
    // same seven steps. The first step is taken in this very update, which brings the bar to 93.4
    // and leaves six, counted as -6.
    update(120);
    EXPECT_EQ(-100, content->GetLayoutTop()) << "the step shows one update later";
    EXPECT_EQ(-6, container->GetWheelCounter());
    for (int32_t k = 1; k < 7; ++k)
    {
        // Read before the update, because this is the value the clip region is about to take. For
        // k = 1 the bar stands at 93.4; the update lowers it to 86.8 and the content is laid out
        // at -93.
        const float before = bar->GetCurrentValue();
        EXPECT_NEAR(100.0f - 6.6f * static_cast<float>(k), before, 1e-3f) << k;
        update(0);
        // The offset is a whole number cut towards zero, so 93.4 becomes 93 and 60.4 becomes 60.
        EXPECT_EQ(-static_cast<int32_t>(before), content->GetLayoutTop()) << k;
    }
    // Seven steps of 6.6 make 46.2, and 100 - 46.2 = 53.8.
    EXPECT_NEAR(53.8f, bar->GetCurrentValue(), 1e-3f);
    EXPECT_EQ(0, container->GetWheelCounter());
    // With the counter at 0 this update changes no value; it only carries the seventh step over to
    // the content.
    update(0);
    EXPECT_NEAR(53.8f, bar->GetCurrentValue(), 1e-3f);
    EXPECT_EQ(-53, content->GetLayoutTop());

    // The first of the seven steps happens here and the loop does the other six: 53.8 + 46.2 =
    // 100.
    update(-1);
    for (int32_t k = 0; k < 6; ++k)
        update(0);
    EXPECT_NEAR(100.0f, bar->GetCurrentValue(), 1e-3f) << "a negative delta scrolls back";

    // A single step of 6.6 from 5 would end at -1.6. The steps that follow must leave the bar at 0
    // as well.
    bar->SetCurrentValue(5.0f);
    update(3);
    update(0);
    EXPECT_EQ(0.0f, bar->GetCurrentValue()) << "held at 0";
    // Five steps of this notch are still to come. They are run out here so that the counter is
    // back at 0 for the checks below.
    for (int32_t k = 0; k < 6; ++k)
        update(0);

    container->SetOffsets(0, 0);
    EXPECT_EQ(0.0f, bar->GetCurrentValue());
    container->ComputeLayout(0, 0, 500, 500);
    EXPECT_EQ(0, content->GetLayoutTop());
    EXPECT_EQ(0, content->GetLayoutLeft());

    // The wheel counts only over the container.
    UI::Element::UpdateState away = ElementFixture::State(480, 480);
    // The point (480, 480) is outside the 100 x 140 container. This update takes the pointer off
    // it before the wheel turns in the next one.
    container->Update(System::Time(), &ui, nullptr, away);
    away.wheel = 1;
    container->Update(System::Time(), &ui, nullptr, away);
    EXPECT_EQ(0, container->GetWheelCounter());
}

// A content no higher than its clip region: the bar shows everything with nothing to scroll and the wheel changes
// nothing. An element in a bar slot that is no scroll bar is laid out but takes no part in scrolling.
TEST_F(Containers, NothingToScrollAndBarSlotsThatAreNoBars)
{
    // The clip region is 100 - 2 - 12 = 86 wide and 140 high, so a box of 80 x 100 fits in both
    // directions.
    ResourceWriter::ContainerFields fields = Fields(100, 140, 2);
    fields.content = Box(80, 100);
    fields.verticalBar = System::Filename(L"Bars\\Vertical.rsc:resource");
    std::unique_ptr<ContainerElement> container = Make(fields);
    ASSERT_NE(nullptr, container);
    UI::ScrollElement* bar = container->GetVerticalBar();
    ASSERT_NE(nullptr, bar);
    UI::UserInterface ui;
    ui.SetClipRegion(0, 0, 999, 999);
    // Updates follow the wheel notch because offsets arrive one update late; checked at once, a
    // wrong scroll might not have shown yet.
    for (int32_t wheel : {0, 1, 0, 0})
    {
        UI::Element::UpdateState state = ElementFixture::State(40, 40);
        state.wheel = wheel;
        container->Update(System::Time(), &ui, nullptr, state);
    }
    EXPECT_EQ(0.0f, bar->GetMaxValue());
    // The shown part is capped at 1, where 140 / 100 would give 1.4. Likewise the range stops at 0
    // instead of going to -40.
    EXPECT_EQ(1.0f, bar->GetDisplayPercent());
    EXPECT_EQ(0.0f, bar->GetCurrentValue());
    EXPECT_EQ(0, container->GetClipRegion()->GetOffsetY());

    // A box in the vertical slot, none in the horizontal one: placed, never scrolled.
    ResourceWriter::ContainerFields boxed = Fields(100, 140, 2);
    boxed.content = Box(80, 400);
    boxed.verticalBar = Box(12, 20);
    // No file has this path. The reference gives no element and the slot stays null, while the
    // rest of the container is made as usual.
    boxed.horizontalBar = System::Filename(L"Bars\\Missing.rsc:resource");
    std::unique_ptr<ContainerElement> other = Make(boxed);
    ASSERT_NE(nullptr, other);
    // The getter gives null although the slot is filled, because it returns only a scroll bar.
    // Code that needs whatever sits there must go through Child, as below.
    EXPECT_EQ(nullptr, other->GetVerticalBar());
    EXPECT_EQ(nullptr, other->Child(ContainerElement::SlotHorizontalBar));
    ASSERT_NE(nullptr, other->Child(ContainerElement::SlotVerticalBar));
    // The box takes room like a real bar: 100 - 2 - 12 = 86 for the clip region, and the box
    // starts after the gap at 88.
    EXPECT_EQ(86, other->GetClipRegion()->GetWidth());
    EXPECT_EQ(88, other->Child(ContainerElement::SlotVerticalBar)->GetLayoutLeft());
    EXPECT_EQ(0, other->Child(ContainerElement::SlotVerticalBar)->GetLayoutTop());
    for (int32_t wheel : {0, 1, 0})
    {
        UI::Element::UpdateState state = ElementFixture::State(40, 40);
        state.wheel = wheel;
        other->Update(System::Time(), &ui, nullptr, state);
    }
    // SetOffsets reaches the clip region at once, without waiting for an update. The next update
    // sets the offset again, and with no bar to take a value from it becomes 0.
    other->SetOffsets(3, 4);
    EXPECT_EQ(4, other->GetClipRegion()->GetOffsetY());
    other->Update(System::Time(), &ui, nullptr, ElementFixture::State(40, 40));
    EXPECT_EQ(0, other->GetClipRegion()->GetOffsetY()) << "without a vertical bar the offset is 0";

    // Made bare: measures 0 by 0, lays out, updates and draws only itself.
    ContainerElement bare;
    bare.ComputeLayout(0, 0, 300, 300);
    EXPECT_EQ(0, bare.GetLayoutWidth());
    bare.Update(System::Time(), &ui, nullptr, ElementFixture::State(5, 5, "L"));
    bare.SetOffsets(1, 2);
    UI::SpriteContext sprites(*context);
    sprites.Begin(1.0f, nullptr, nullptr);
    bare.Draw(sprites, 255);
    // The other container is drawn too: it has a clip region and two boxes, but no sprite among
    // them, so no draw call results.
    other->Draw(sprites, 255);
    sprites.End();
    EXPECT_EQ(0, DrawCount());
}

// The stored form read back as written; damaged files are refused or make a container that lays out and updates.
TEST_F(Containers, StoredFormAndDamagedFiles)
{
    // Both bars, a content and only one of the two shrink flags are set, so mixing up the flags or
    // dropping a reference shows in the comparison.
    ResourceWriter::ContainerFields fields = Fields(0, 90, 4);
    fields.shrinkWidth = true;
    fields.content = Box(30, 200);
    fields.verticalBar = System::Filename(L"Bars\\Vertical.rsc:resource");
    fields.horizontalBar = System::Filename(L"Bars\\Horizontal.rsc:resource");
    ASSERT_TRUE(ResourceWriter::WriteContainerDescription(CompiledFile(L"Containers\\Stored.rsc"), fields));
    const auto* description =
        Object::ExternalPtr<UI::ContainerDescription>(System::Filename(L"Containers\\Stored.rsc")).Get();
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(0x204, description->GetFileVersion());
    // The writer's bytes and those the engine saves after loading must be identical, so the two
    // sides can't drift apart in field order or size.
    const InterfaceFixture::Bytes stored = InterfaceFixture::Data(
        [&](IO::Stream& stream) { ResourceWriter::WriteContainerDescriptionData(stream, fields); });
    // Saving goes through a non-const object, while the cache hands out const ones; hence the
    // cast.
    EXPECT_EQ(stored, InterfaceFixture::Saved(*const_cast<UI::ContainerDescription*>(description)));
    EXPECT_TRUE(description->ShrinksWidth());
    EXPECT_FALSE(description->ShrinksHeight());
    // The defaults of a description that nothing was read into.
    UI::ContainerDescription plain;
    EXPECT_EQ(100, plain.GetWidth());
    EXPECT_EQ(0, plain.GetSpacing());

    // Each proper prefix is tried, the empty one included, so the block may not end early inside
    // any field.
    for (size_t length = 0; length < stored.size(); ++length)
    {
        UI::ContainerDescription read;
        EXPECT_FALSE(InterfaceFixture::Read(
            read, InterfaceFixture::Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(length))))
            << length;
    }
    const UI::Dialog dialog;
    UI::UserInterface ui;
    ui.SetClipRegion(0, 0, 999, 999);
    // The callback runs for the mutated copies that still load. ASSERT inside it leaves only the
    // callback, so one bad copy doesn't end the run over the others.
    const int32_t loaded = InterfaceFixture::ResourceFiles::LoadMutations<UI::ContainerDescription>(
        CompiledFile(L"Containers\\Stored.rsc"), stored.size(), 120, [&](UI::ContainerDescription& read) {
            std::unique_ptr<UI::Element> element(read.CreateInstance(&dialog));
            ASSERT_NE(nullptr, element);
            ASSERT_EQ(static_cast<int32_t>(ContainerElement::SlotCount), element->ChildCount());
            for (int32_t wheel : {0, 1, 0})
            {
                // The layout goes first, so that each update works on sizes computed from the
                // damaged fields. The wheel turn in the middle also drives the scrolling with
                // them.
                element->ComputeLayout(0, 0, 300, 300);
                UI::Element::UpdateState state = ElementFixture::State(10, 10);
                state.wheel = wheel;
                element->Update(System::Time(), &ui, nullptr, state);
            }
        });
    // At least one of the 120 copies must be refused; if all of them loaded, nothing would be
    // checking the data.
    EXPECT_LT(loaded, 120);
}

// Through the interface with scripted mouse input: the bar dragged down scrolls the content, the wheel scrolls it
// back a notch over seven updates; the content draws under the clip region's scissor, the bar after it under the
// scissor in force before.
TEST_F(Containers, ScriptedDragAndWheelThroughTheInterface)
{
    ResourceWriter::BorderFields page;
    page.element.minWidth = 88;
    page.element.minHeight = 400;
    page.sheet = System::Filename(L"Sheets\\Bars.rsc:resource");
    // Only the centre piece has a sprite, so the whole 88 x 400 page is drawn as one box that is
    // easy to compare.
    page.names[UI::BorderElement::PieceCenter] = System::String(L"track");
    ASSERT_TRUE(ResourceWriter::WriteBorderDescription(CompiledFile(L"Pages\\Page.rsc"), page));
    ResourceWriter::ContainerFields fields = Fields(100, 140, 0);
    fields.content = System::Filename(L"Pages\\Page.rsc:resource");
    fields.verticalBar = System::Filename(L"Bars\\Vertical.rsc:resource");
    ASSERT_TRUE(ResourceWriter::WriteContainerDescription(CompiledFile(L"Containers\\Scripted.rsc"), fields));
    UI::Dialog dialog;
    dialog.SetRoot(Object::ExternalPtr<UI::ElementDescription>(System::Filename(L"Containers\\Scripted.rsc")));
    ASSERT_TRUE(dialog.GetRoot().IsValid());

    Input::Device* device = Input::Device::Get();
    ASSERT_NE(nullptr, device);
    // The source lives on this function's stack, so the device has to let go of it before the test
    // returns.
    ScriptedInput::Source source;
    device->ResetState();
    device->SetRawInputSource(&source);
    UI::UserInterface ui;
    UI::DialogInstance* instance = new UI::DialogInstance(&ui, &dialog, nullptr, nullptr, nullptr, 0);
    ui.AddDialog(instance);
    // The device reads the source first and the interface then works with that fresh state; the
    // other way round each input would arrive a step late.
    auto step = [&](int32_t x, int32_t y, bool left, int32_t wheel) {
        source.mouse.cursorX = x;
        source.mouse.cursorY = y;
        source.mouse.buttons[0] = left ? Input::RawInputSource::DownBit : 0;
        source.mouse.wheel = wheel;
        device->Update(ScriptedInput::Step);
        ui.Update(ScriptedInput::Step);
    };
    step(40, 40, false, 0);
    ASSERT_NE(nullptr, instance->GetRoot());
    // The root is known only as an element, so its type is confirmed before the cast.
    ASSERT_EQ(ContainerElement::TypeId(), instance->GetRoot()->Type());
    auto* container = static_cast<ContainerElement*>(instance->GetRoot());
    UI::ScrollElement* bar = container->GetVerticalBar();
    UI::ClipRegionElement* clip = container->GetClipRegion();
    ASSERT_TRUE(bar != nullptr && clip != nullptr);

    // The bar: track 1 .. 139, 48 long at 0 over a free length of 140 - 48.3; dragged 40 down.
    step(94, 20, false, 0);
    step(94, 20, true, 0);
    EXPECT_NE(0u, bar->GetElementFlags() & UI::Element::FlagPressedInside);
    step(94, 60, true, 0);
    // The sliding part is 140 x 0.35 = 49 long, which leaves 91 free. A drag of 40 is therefore 40
    // / 91 of the range of 260, about 114.3.
    const float dragged = 40.0f / (140.0f - 140.0f * 0.35f) * 260.0f;
    EXPECT_NEAR(dragged, bar->GetCurrentValue(), 1e-2f);
    // Letting go ends the press but keeps the value, and the clip region now holds it as a whole
    // number, 114.
    step(94, 60, false, 0);
    EXPECT_EQ(0u, bar->GetElementFlags() & UI::Element::FlagPressedInside);
    EXPECT_EQ(static_cast<int32_t>(bar->GetCurrentValue()), clip->GetOffsetY());

    step(40, 40, false, 120);
    // The notch takes one step in the update that brings it and six more here; the seventh pass
    // hands the final value to the clip region. That value is about 114.3 - 46.2 = 68.1, so the
    // offset is 68.
    for (int32_t k = 0; k < 7; ++k)
        step(40, 40, false, 0);
    EXPECT_NEAR(dragged - 46.2f, bar->GetCurrentValue(), 1e-2f);
    EXPECT_EQ(static_cast<int32_t>(bar->GetCurrentValue()), clip->GetOffsetY());
    const int32_t offset = clip->GetOffsetY();
    step(40, 40, false, 0);  // laid out with the last offset
    EXPECT_EQ(-offset, clip->GetContent()->GetLayoutTop());

    // Reset drops whatever was drawn before, so the indices below count this one Draw only. The
    // vertices must be kept for the boxes to be read back.
    Recording::Reset();
    Recording::KeepVertices(true);
    ui.Draw(*context);
    // The page and the bar use the same sheet and still need two draws, as each has a scissor of
    // its own.
    ASSERT_EQ(2, DrawCount());
    // The scissor is one more than the clip region's 88 x 140 in each direction.
    EXPECT_EQ(Video::Viewport(0, 0, 89, 141), DrawAt(0).scissor);
    // The page is drawn whole, from -68 to 332, and it is the scissor that hides what lies beyond
    // the clip region.
    EXPECT_EQ((std::vector<SpriteFixture::Box>{{0, static_cast<float>(-offset), 88, static_cast<float>(400 - offset)}}),
              SpriteFixture::BoxesOf(DrawAt(0)));
    EXPECT_FALSE(Video::Viewport(0, 0, 89, 141) == DrawAt(1).scissor);
    EXPECT_EQ(6u, SpriteFixture::BoxesOf(DrawAt(1)).size()) << "the bar's track and bar";

    // The test doesn't delete the instance itself. It closes it and gives the interface one more
    // update while the source is still attached.
    ui.CloseDialog(instance);
    ui.Update(ScriptedInput::Step);
    device->SetRawInputSource(nullptr);
    device->ResetState();
}
