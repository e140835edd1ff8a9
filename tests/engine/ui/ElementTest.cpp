/*
 * Checks the element base class through plain boxes: placement, measuring marks, hit tests, mouse,
 * drag and hover events, colour, search and copying, then the stored form of element descriptions
 * and the elements made from them. Event tests send a mouse state through the tree's Update, which
 * queues events, and then UpdateEvents, which delivers them to a logging dialog whose lines are
 * compared. Description tests write resources into a scratch folder, load them back and create
 * elements from them. Several tables run their rows against one shared tree, so a row may depend
 * on what the rows before it left behind.
 */
#include "engine/ui/ElementFixture.h"

#include "io/MemoryStream.h"
#include "object/Factory.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/ElementDescriptionWriter.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "ui/BorderDescription.h"
#include "ui/BorderElement.h"
#include "ui/Dialog.h"
#include "ui/UserInterface.h"
#include "video/Device.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace ElementFixture;
using namespace InterfaceFixture;
using namespace StoredForm;
using UI::Element;

namespace
{
    // Returns a raw pointer that the caller must hand on, either to a unique_ptr or to a parent
    // through AddChild. The flags are switched on in addition to those a new element already has,
    // among them the needs-size mark.
    BoxElement* NewBox(const wchar_t* name, int32_t width = 0, int32_t height = 0, uint32_t flags = 0)
    {
        BoxElement* box = new BoxElement();
        box->SetName(System::String(name));
        box->naturalWidth = width;
        box->naturalHeight = height;
        box->SetFlagsOnOff(flags, 0);
        return box;
    }

    struct ElementPlacement
    {
        int32_t x, y, w, h;
        bool operator==(const ElementPlacement& other) const
        {
            return x == other.x && y == other.y && w == other.w && h == other.h;
        }
    };

    // GoogleTest finds this by argument-dependent lookup when it prints a failed comparison, so it
    // has to stay in the same namespace as ElementPlacement.
    std::ostream& operator<<(std::ostream& out, const ElementPlacement& p)
    {
        return out << "(" << p.x << ", " << p.y << ") " << p.w << " x " << p.h;
    }
}

TEST(ElementTest, PlacementByAlignmentPaddingAndFill)
{
    // The alignment numbers run row by row, so the column is the number modulo 3 and the row is
    // the number divided by 3: 5 is column 2, row 1, the middle right. Free space is halved for
    // centring, as in (100 - 20) / 2 = 40. With a right padding of 15, a width of 4 in 10 leaves
    // 10 - 15 - 4 = -9, and the expected -5 needs a half rounded down, where plain integer
    // division would give -4.
    const struct
    {
        const char* what;
        uint32_t alignment;
        int32_t bounds[4];
        int32_t offset[2];
        int32_t padding[4];  // left, right, top, bottom
        int32_t w, h;
        bool fillWidth, fillHeight;
        ElementPlacement expected;
    } cases[] = {
        {"top-left", 0, {0, 0, 100, 50}, {0, 0}, {0, 0, 0, 0}, 20, 10, false, false, {0, 0, 20, 10}},
        {"top-centre", 1, {0, 0, 100, 50}, {0, 0}, {0, 0, 0, 0}, 20, 10, false, false, {40, 0, 20, 10}},
        {"top-right", 2, {0, 0, 100, 50}, {0, 0}, {0, 0, 0, 0}, 20, 10, false, false, {80, 0, 20, 10}},
        {"middle-left", 3, {0, 0, 100, 50}, {0, 0}, {0, 0, 0, 0}, 20, 10, false, false, {0, 20, 20, 10}},
        {"middle-centre", 4, {0, 0, 100, 50}, {0, 0}, {0, 0, 0, 0}, 20, 10, false, false, {40, 20, 20, 10}},
        {"middle-right", 5, {0, 0, 100, 50}, {0, 0}, {0, 0, 0, 0}, 20, 10, false, false, {80, 20, 20, 10}},
        {"bottom-left", 6, {0, 0, 100, 50}, {0, 0}, {0, 0, 0, 0}, 20, 10, false, false, {0, 40, 20, 10}},
        {"bottom-centre", 7, {0, 0, 100, 50}, {0, 0}, {0, 0, 0, 0}, 20, 10, false, false, {40, 40, 20, 10}},
        {"bottom-right", 8, {0, 0, 100, 50}, {0, 0}, {0, 0, 0, 0}, 20, 10, false, false, {80, 40, 20, 10}},
        {"past the nine: top-left", 9, {5, 6, 100, 50}, {0, 0}, {0, 0, 0, 0}, 20, 10, false, false, {5, 6, 20, 10}},
        {"odd width and height: the odd unit right and down", 4, {0, 0, 21, 11}, {0, 0}, {0, 0, 0, 0}, 10, 4, false,
         false, {5, 3, 10, 4}},
        {"offset and padding", 0, {10, 20, 100, 50}, {3, 4}, {2, 0, 1, 0}, 20, 10, false, false, {15, 25, 20, 10}},
        {"right and bottom padding", 8, {0, 0, 100, 50}, {0, 0}, {0, 7, 0, 5}, 20, 10, false, false, {73, 35, 20, 10}},
        {"wider than the bounds: pushed left before the padding", 0, {0, 0, 50, 50}, {0, 0}, {3, 0, 0, 0}, 80, 10,
         false, false, {-27, 0, 80, 10}},
        {"an offset past the right edge is pulled back", 2, {0, 0, 100, 50}, {90, 45}, {0, 0, 0, 0}, 20, 10, false,
         false, {80, 40, 20, 10}},
        {"fill width and height", 0, {10, 20, 110, 70}, {0, 0}, {2, 3, 4, 5}, 20, 10, true, true, {12, 24, 95, 41}},
        {"fill width, centred height", 4, {0, 0, 100, 50}, {0, 0}, {10, 10, 0, 0}, 20, 10, true, false,
         {10, 20, 80, 10}},
        {"negative halves round down", 4, {0, 0, 10, 10}, {0, 0}, {0, 15, 0, 15}, 4, 4, false, false,
         {-5, -5, 4, 4}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Width and height go in as the natural size and come back changed when a fill flag is
        // set: bounds 10 to 110 with paddings 2 and 3 turn the width of 20 into 95.
        ElementPlacement p{0, 0, c.w, c.h};
        Element::GetAlignedPosition(c.alignment, c.bounds[0], c.bounds[1], c.bounds[2], c.bounds[3], c.offset[0],
                                    c.offset[1], c.padding[0], c.padding[1], c.padding[2], c.padding[3], p.x, p.y, p.w,
                                    p.h, c.fillWidth, c.fillHeight);
        EXPECT_EQ(c.expected, p);
    }

    // The member form measures first and fills under the element's own flags.
    std::unique_ptr<BoxElement> box(NewBox(L"box", 20, 10, Element::FlagFillHeight));
    // Centring works inside the padding: x is 1 + (100 - 2 - 20) / 2 = 40. The height is 50 - 2 -
    // 2 = 46 although both fill arguments below are false, because the box carries the fill flag
    // itself.
    box->SetAlignment(UI::ElementDescription::AlignMiddleCenter);
    box->SetPadding(1, 1, 2, 2);
    ElementPlacement p{0, 0, 0, 0};
    box->GetAlignedPosition(0, 0, 100, 50, 0, 0, p.x, p.y, p.w, p.h, false, false);
    EXPECT_EQ((ElementPlacement{40, 2, 20, 46}), p);
    EXPECT_EQ(1, box->measured);
}

TEST(ElementTest, PaddedSizeHasTheMinimumAndTheScreenUnderFullScreenFlags)
{
    const Video::Device* device = Video::Device::Get();
    ASSERT_NE(nullptr, device);
    UI::UserInterface ui;
    // A scale of 50 is the factor 0.5 in the expectations below, where the cast cuts off a
    // fraction: a device 1025 wide would give 512.
    ui.SetUIScale(50);
    BoxElement* root = NewBox(L"root", 5, 5);
    BoxElement* child = NewBox(L"child", 20, 10);
    root->AddChild(child);
    // Declared after ui, so it is destroyed before the interface it points to. GetPaddedSize takes
    // no interface argument; the dialog is what connects the tree to ui.
    LoggingDialog dialog(&ui, root, nullptr, nullptr, nullptr, 0);

    // The order is left, right, top, bottom: 20 + 1 + 2 = 23 and 10 + 3 + 4 = 17.
    child->SetPadding(1, 2, 3, 4);
    int32_t w = 0, h = 0;
    child->GetPaddedSize(w, h);
    EXPECT_EQ(23, w);
    EXPECT_EQ(17, h);
    // The minimum is compared with the padded size and not added to the padding, so the width
    // becomes 30 and not 33. The minimum height of 5 lies below 17 and changes nothing.
    child->SetMinSize(30, 5);
    child->GetPaddedSize(w, h);
    EXPECT_EQ(30, w);
    EXPECT_EQ(17, h);
    child->SetFlagsOnOff(Element::FlagFullScreenWidth, 0);
    child->GetPaddedSize(w, h);
    EXPECT_EQ(static_cast<int32_t>(static_cast<float>(device->GetWidth()) * 0.5f), w);
    EXPECT_EQ(17, h);
    // The first argument switches flags on and the second switches them off. With the width flag
    // gone the width falls back to the minimum of 30, which shows that the two directions are
    // independent.
    child->SetFlagsOnOff(Element::FlagFullScreenHeight, Element::FlagFullScreenWidth);
    child->GetPaddedSize(w, h);
    EXPECT_EQ(30, w);
    EXPECT_EQ(static_cast<int32_t>(static_cast<float>(device->GetHeight()) * 0.5f), h);
}

TEST(ElementTest, MeasuringFollowsTheNeedsSizeMarks)
{
    std::unique_ptr<BoxElement> root(NewBox(L"root"));
    BoxElement* middle = NewBox(L"middle");
    BoxElement* leaf = NewBox(L"leaf", 7, 3);
    root->AddChild(middle);
    // Null children are allowed in the list, so marking and measuring have to step over them.
    middle->AddChild(nullptr);
    middle->AddChild(leaf);
    // Each box is measured by hand because BoxElement::ComputeSize does not descend into its
    // children.
    auto measureAll = [&] {
        root->ComputeSize();
        middle->ComputeSize();
        leaf->ComputeSize();
    };
    // The second round finds no marks, so the leaf's counter stays at 1.
    measureAll();
    measureAll();
    EXPECT_EQ(1, leaf->measured);
    EXPECT_EQ(7, leaf->GetLayoutWidth());

    // The rows run in order on the same tree. The second can show the leaf only because the first
    // hid it, and the third then clears a flag that is already clear. A mark travels from the
    // changed element up to the root and not down, so adding a child to middle leaves the leaf
    // unmarked.
    const struct
    {
        const char* what;
        std::function<void()> change;
        bool root, middle, leaf;  // marked afterwards
    } cases[] = {
        {"hiding marks up the chain", [&] { leaf->SetFlagsOnOff(Element::FlagHidden, 0); }, true, true, true},
        {"showing again too", [&] { leaf->SetFlagsOnOff(0, Element::FlagHidden); }, true, true, true},
        {"hidden already: no change, no mark", [&] { leaf->SetFlagsOnOff(0, Element::FlagHidden); }, false, false,
         false},
        {"dimming marks nothing", [&] { leaf->SetFlagsOnOff(Element::FlagDimmed, 0); }, false, false, false},
        {"a minimum size", [&] { leaf->SetMinSize(1, 1); }, true, true, true},
        {"a child added", [&] { middle->AddChild(NewBox(L"late")); }, true, true, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clears the marks left by the row before, so that those found afterwards come from this
        // change alone.
        measureAll();
        c.change();
        EXPECT_EQ(c.root, root->NeedsSizeCalc());
        EXPECT_EQ(c.middle, middle->NeedsSizeCalc());
        EXPECT_EQ(c.leaf, leaf->NeedsSizeCalc());
    }
}

TEST(ElementTest, ContainsOnlyThroughLeavesAndEnableReachesEveryChild)
{
    UI::UserInterface ui;
    ui.SetClipRegion(0, 0, 99, 99);
    std::unique_ptr<BoxElement> root(NewBox(L"root"));
    BoxElement* leaf = NewBox(L"leaf");
    root->AddChild(nullptr);
    root->AddChild(leaf);
    // Place sets the rectangles directly, so the hit tests do not depend on alignment or
    // measuring.
    root->Place(0, 0, 100, 100);
    leaf->Place(20, 20, 30, 30);
    // Left and top edges count as inside, right and bottom edges do not: 20 and 29 hit, 30 misses.
    // The point (5, 5) lies in the root's rectangle but in no leaf, and the root answers false as
    // well.
    const struct
    {
        int32_t x, y;
        bool inside;
    } points[] = {{20, 20, true}, {29, 29, true}, {30, 25, false}, {25, 30, false}, {5, 5, false}};
    for (const auto& point : points)
    {
        EXPECT_EQ(point.inside, root->Contains(point.x, point.y, &ui)) << point.x << ", " << point.y;
        EXPECT_EQ(point.inside, leaf->Contains(point.x, point.y, &ui)) << point.x << ", " << point.y;
    }
    // Unlike an element's rectangle, the clip region includes its last column and row, so (24, 24)
    // still hits and (25, 25) does not.
    ui.SetClipRegion(0, 0, 24, 24);
    EXPECT_FALSE(leaf->Contains(25, 25, &ui));
    EXPECT_TRUE(leaf->Contains(24, 24, &ui));
    // With its only real child transparent to the mouse, the root has nothing left to answer for
    // it and reports a miss too.
    leaf->SetFlagsOnOff(Element::FlagMouseTransparent, 0);
    EXPECT_FALSE(root->Contains(22, 22, &ui));

    root->Enable(false);
    EXPECT_TRUE(leaf->IsDisabled());
    EXPECT_FALSE(root->IsEnabled());
    root->Enable(true);
    EXPECT_TRUE(leaf->IsEnabled());
    // There are two separate reasons for not being enabled. The system flag makes IsEnabled false
    // but does not show up in IsDisabled, which reports the flag that Enable switches.
    leaf->SetFlagsOnOff(Element::FlagSystemDisabled, 0);
    EXPECT_FALSE(leaf->IsEnabled());
    EXPECT_FALSE(leaf->IsDisabled());
}

namespace
{
    // A root "group" (0, 0)-(100, 100) with events, holding a null slot, "a" (20, 20)-(40, 40) with events and
    // "b" (60, 20)-(80, 40) without, in a logging dialog; each update's events are delivered at once.
    struct EventTree : testing::Test
    {
        UI::UserInterface ui;
        BoxElement* group = nullptr;
        BoxElement* a = nullptr;
        BoxElement* b = nullptr;
        // Members are destroyed in reverse order, so the dialog goes before the interface it was
        // given.
        std::unique_ptr<LoggingDialog> dialog;

        void SetUp() override
        {
            ui.SetClipRegion(0, 0, 199, 199);
            group = NewBox(L"group", 0, 0, Element::FlagEvents);
            a = NewBox(L"a", 0, 0, Element::FlagEvents);
            b = NewBox(L"b");
            group->AddChild(nullptr);
            group->AddChild(a);
            group->AddChild(b);
            // Rectangles are placed by hand and no layout runs afterwards, since laying out would
            // overwrite them.
            group->Place(0, 0, 100, 100);
            a->Place(20, 20, 40, 40);
            b->Place(60, 20, 80, 40);
            a->SetElementId(5);
            dialog = std::make_unique<LoggingDialog>(&ui, group, nullptr, nullptr, nullptr, 0);
        }

        std::vector<std::string> Step(const Element::UpdateState& state)
        {
            // Both logs are emptied first, so the returned lines belong to this step alone. The
            // tree remembers the mouse from step to step, which is why Enter appears only on the
            // step where the mouse comes in.
            dialog->events.clear();
            dialog->data.clear();
            group->Update(System::Time(), &ui, dialog.get(), state);
            // Update only queues the events; without this call the log would still be empty on
            // return.
            ui.UpdateEvents();
            return dialog->events;
        }
    };

    using EventLines = std::vector<std::string>;
}

TEST_F(EventTree, MouseEventsOverSeveralUpdates)
{
    // One mouse path, in which each row continues from the state the last one left. The order of
    // events is fixed and does not follow the letters: "LRM" logs left, middle, right, and "lL"
    // logs the press before the release. A drag needs the left button held and an offset other
    // than zero. For mouse events all edges are outside, so (20, 20) misses "a" here although
    // Contains accepts such a point.
    const struct
    {
        const char* what;
        Element::UpdateState state;
        EventLines expected;
    } steps[] = {
        {"on a's left and top edges: not over a", State(20, 20), {"group Enter(20,20,0)"}},
        {"inside a with every press: enter and presses together, children first", State(25, 25, "LRM"),
         {"a Enter(25,25,0)", "a LeftPressed(25,25,0)", "a MiddlePressed(25,25,0)", "a RightPressed(25,25,0)",
          "group LeftPressed(25,25,0)", "group MiddlePressed(25,25,0)", "group RightPressed(25,25,0)"}},
        {"left held at the press point: no drag", State(25, 25, "H"), {}},
        {"left held one unit away, right and middle released",
         State(26, 25, "Hrm", -1, 0),
         {"a MiddleReleased(26,25,0)", "a RightReleased(26,25,0)", "a Drag(26,25,0)", "group MiddleReleased(26,25,0)",
          "group RightReleased(26,25,0)", "group Drag(26,25,0)"}},
        {"presses then releases", State(27, 25, "lL"),
         {"a LeftPressed(27,25,0)", "a LeftReleased(27,25,0)", "group LeftPressed(27,25,0)",
          "group LeftReleased(27,25,0)"}},
        {"on a's right edge, released: a leaves with no release", State(40, 25, "l"),
         {"a Leave(40,25,0)", "group LeftReleased(40,25,0)"}},
        {"over b, which has no events", State(70, 30, "L"), {"group LeftPressed(70,30,0)"}},
        {"on the group's bottom edge: outside", State(50, 100), {"group Leave(50,100,0)"}},
        {"outside stays silent", State(150, 150, "L"), {}},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.expected, Step(step.state));
    }
    // The flag follows the mouse without the events flag too.
    Step(State(70, 30));
    EXPECT_NE(0u, b->GetElementFlags() & Element::FlagMouseOver);
    EXPECT_EQ(0u, a->GetElementFlags() & Element::FlagMouseOver);
    // Moving on to "a" has to clear the flag on "b", even though "b" posts no Leave event.
    Step(State(30, 30));
    EXPECT_EQ(0u, b->GetElementFlags() & Element::FlagMouseOver);
}

TEST_F(EventTree, HiddenChildrenAndTheClipRegion)
{
    // A hidden child is skipped altogether, so the point inside "a" yields events for the group
    // only.
    a->SetFlagsOnOff(Element::FlagHidden, 0);
    EXPECT_EQ((EventLines{"group Enter(25,25,0)", "group LeftPressed(25,25,0)"}), Step(State(25, 25, "L")));
    a->SetFlagsOnOff(0, Element::FlagHidden);
    // The point (30, 30) is inside both the group and "a" but beyond the clip region, which counts
    // as leaving. Only the group had been entered, so only the group logs a Leave, and the next
    // step at the same point is silent.
    ui.SetClipRegion(0, 0, 24, 24);
    EXPECT_EQ((EventLines{"group Leave(30,30,0)"}), Step(State(30, 30))) << "the mouse left the clip region";
    EXPECT_EQ((EventLines{}), Step(State(30, 30)));
}

TEST_F(EventTree, ADragPostsOneDropAndNoButtons)
{
    int payload = 0;
    // Brings the mouse over "a" first, so that the Enter events are out of the way before the drag
    // starts.
    Step(State(25, 25));
    // The 7 comes back as the last number of both events and the pointer to payload as their data,
    // which ties the events to this drag.
    ui.BeginDragDrop(dialog.get(), a, 25, 25, 7, &payload);
    EXPECT_TRUE(ui.IsDragging());
    EXPECT_EQ((EventLines{}), Step(State(26, 25, "dHLR", -1, 0))) << "no press or drag events while dragging";
    // The release becomes one Drop for "a"; the group also lies under the mouse and takes events
    // but gets none. DragEnded follows with no element, hence the "-".
    const EventLines dropped = Step(State(27, 26, "dl"));
    EXPECT_EQ((EventLines{"a Drop(27,26,7)", "- DragEnded(0,0,7)"}), dropped);
    // An ASSERT, because the two lines below index into the vector.
    ASSERT_EQ(2u, dialog->data.size());
    EXPECT_EQ(&payload, dialog->data[0]);
    EXPECT_EQ(&payload, dialog->data[1]);
    EXPECT_FALSE(ui.IsDragging());

    // Without a drag under way the update state's bit finds nothing to drop.
    EXPECT_EQ((EventLines{}), Step(State(27, 26, "dl")));
    // The step above logged nothing, so the log is empty here. Step is not used for the rest;
    // UpdateEvents is called directly to deliver what cancelling and ending queued. Calling
    // EndDragDrop after the cancel must not give a second DragEnded.
    ui.BeginDragDrop(dialog.get(), a, 25, 25, 9, nullptr);
    ui.CancelDragDrop();
    ui.EndDragDrop();
    ui.UpdateEvents();
    EXPECT_EQ((EventLines{"- DragCancelled(0,0,9)", "- DragEnded(0,0,9)"}), dialog->events);
}

TEST_F(EventTree, HoverEventsWhileTheDialogHovers)
{
    // Hover events need both the tool-tip flag on the element and a dialog that is hovering.
    a->SetFlagsOnOff(Element::FlagToolTip, 0);
    dialog->SetHovering(true);
    // HoverBegin is posted before Enter. While the mouse stays on "a" each further move gives a
    // HoverMove in place of a new begin.
    EXPECT_EQ((EventLines{"a HoverBegin(25,25,0)", "a Enter(25,25,0)", "group Enter(25,25,0)"}), Step(State(25, 25)));
    EXPECT_NE(0u, a->GetElementFlags() & Element::FlagToolTipShown);
    EXPECT_EQ((EventLines{"a HoverMove(26,25,0)"}), Step(State(26, 25)));
    // Leaving "a" ends the hover with an event that has no element, and it also resets the
    // dialog's hovering state and the element's shown flag. The group is still under the mouse, so
    // it logs nothing.
    EXPECT_EQ((EventLines{"- HoverEnd(0,0,0)", "a Leave(50,50,0)"}), Step(State(50, 50)));
    EXPECT_FALSE(dialog->IsHovering());
    EXPECT_EQ(0u, a->GetElementFlags() & Element::FlagToolTipShown);
}

TEST(ElementTest, AdjustUpperLeftMovesTheTreeAndTheBorderWithoutMeasuring)
{
    std::unique_ptr<BoxElement> root(NewBox(L"root", 4, 4));
    BoxElement* child = NewBox(L"child", 2, 2);
    root->AddChild(nullptr);
    root->AddChild(child);
    root->ComputeLayout(0, 0, 10, 10);
    // The counter and the edges are read after the layout, which measures; only a change from here
    // on is down to AdjustUpperLeft.
    const int32_t rootMeasured = root->measured;
    const int32_t before[4] = {child->GetLayoutLeft(), child->GetLayoutTop(), child->GetLayoutRight(),
                               child->GetLayoutBottom()};
    // The arguments are distances and not a new position: all four edges move by 3 and -2, so the
    // child keeps its size.
    root->AdjustUpperLeft(3, -2);
    EXPECT_EQ(before[0] + 3, child->GetLayoutLeft());
    EXPECT_EQ(before[1] - 2, child->GetLayoutTop());
    EXPECT_EQ(before[2] + 3, child->GetLayoutRight());
    EXPECT_EQ(before[3] - 2, child->GetLayoutBottom());
    EXPECT_EQ(rootMeasured, root->measured);
}

TEST(ElementTest, ComputeColorScalesTheAlphaByte)
{
    // The product of the two alphas is divided by 256 and not by 255, so full alpha still loses
    // one step: 0x80 is 128, and 128 * 255 / 256 is 127, or 0x7F. Dimming halves the passed alpha
    // first: 255 becomes 127, and 128 * 127 / 256 is 63, or 0x3F. The colour bytes stay as they
    // are.
    const struct
    {
        uint32_t color;
        unsigned char alpha;
        bool dimmed;
        uint32_t expected;
        unsigned char alphaAfter;
    } cases[] = {
        {0x80FF0000, 255, false, 0x7FFF0000, 255},
        {0x80FF0000, 255, true, 0x3FFF0000, 127},
        {0x80FFFFFF, 200, false, 0x64FFFFFF, 200},
        {0x80FFFFFF, 200, true, 0x32FFFFFF, 100},
        {0xFF123456, 0, false, 0x00123456, 0},
    };
    for (const auto& c : cases)
    {
        std::unique_ptr<BoxElement> box(NewBox(L"box", 0, 0, c.dimmed ? static_cast<uint32_t>(Element::FlagDimmed) : 0u));
        // A local copy, since ComputeColor takes the alpha by reference and leaves the halved
        // value in it when the box is dimmed.
        unsigned char alpha = c.alpha;
        EXPECT_EQ(c.expected, box->ComputeColor(c.color, alpha)) << std::hex << c.color;
        EXPECT_EQ(c.alphaAfter, alpha);
    }
}

TEST(ElementTest, FindByNameAndByExactType)
{
    std::unique_ptr<BoxElement> root(NewBox(L""));
    BoxElement* unnamed = NewBox(L"");
    BoxElement* target = NewBox(L"Target");
    UI::BorderElement* frame = new UI::BorderElement();
    root->AddChild(nullptr);
    root->AddChild(unnamed);
    unnamed->AddChild(target);
    root->AddChild(frame);
    // An empty name finds nothing, even though the root and one child have empty names.
    EXPECT_EQ(nullptr, root->FindElement(System::String()));
    EXPECT_EQ(nullptr, root->FindElement(System::String(L"")));
    // The target sits two levels down behind an unnamed box, so the search has to go on through
    // elements that do not match. Case counts, as the next line shows.
    EXPECT_EQ(target, root->FindElement(System::String(L"Target")));
    EXPECT_EQ(nullptr, root->FindElement(System::String(L"target")));
    EXPECT_EQ(frame, root->FindElementType(UI::BorderElement::TypeId()));
    // The search starts with the element it is called on, so the root is found before the boxes
    // below it.
    EXPECT_EQ(root.get(), root->FindElementType(BoxElement::TypeId()));
    EXPECT_EQ(nullptr, root->FindElementType(Element::TypeId())) << "derived classes do not match";
}

TEST(ElementTest, ACopyKeepsTheFieldsButNotTheOwnedChildren)
{
    std::unique_ptr<BoxElement> original(NewBox(L"original", 4, 5, Element::FlagEvents));
    original->AddChild(NewBox(L"child"));
    original->SetElementId(9);
    original->SetColor(0x11223344);
    // Children belong to their parent, so a copy that shared them would delete them a second time.
    // The copy constructor and the assignment below both have to leave them out.
    std::unique_ptr<BoxElement> copy(new BoxElement(*original));
    EXPECT_EQ(System::String(L"original"), copy->GetName());
    EXPECT_EQ(original->GetElementFlags(), copy->GetElementFlags());
    EXPECT_EQ(9, copy->GetElementId());
    EXPECT_EQ(0x11223344u, copy->GetColor());
    EXPECT_EQ(0, copy->ChildCount());
    EXPECT_FALSE(copy->GetBorder().IsValid());
    *copy = *original;
    EXPECT_EQ(0, copy->ChildCount());
    EXPECT_EQ(1, original->ChildCount());
}

TEST(ElementTest, AQueuedEventStartsEmpty)
{
    const UI::UserInterface::Event record;
    EXPECT_EQ(nullptr, record.dialog);
    EXPECT_EQ(nullptr, record.element);
    EXPECT_EQ(nullptr, record.data);
    // The unset value is -1 and not 0, because 0 is a valid event code: CodeName(0) is "Enter".
    for (int32_t value : {record.code, record.id, record.a, record.b, record.c})
        EXPECT_EQ(-1, value);
    const Element::UpdateState state;
    EXPECT_EQ(-1, state.mouseX);
    EXPECT_EQ(-1, state.mouseY);
    EXPECT_FALSE(state.dragging || state.leftPressed || state.leftHeld || state.captured);
    EXPECT_EQ(nullptr, state.keyMap);
}

TEST(ElementTest, PersistsOneEmptyBlock)
{
    std::unique_ptr<BoxElement> box(NewBox(L"box", 3, 3));
    // Persist serves both directions, depending on the stream: here it writes, further down it
    // reads. The natural size of 3 x 3 is not stored, so the block is empty.
    const Bytes written = Data([&](IO::Stream& stream) { box->Persist(stream); });
    EXPECT_EQ(Block(Bytes()), written);
    IO::MemoryStream stream;
    // Opening the stream takes a pointer to writable bytes, which the const vector cannot give.
    Bytes copy = written;
    stream.Open(copy.data(), static_cast<int32_t>(copy.size()));
    box->Persist(stream);
    // Reading must consume the whole block, or whatever follows it in a stream would be read from
    // the wrong place.
    EXPECT_EQ(written.size(), stream.GetCurrentPos());
}

namespace
{
    // Descriptions in a scratch data folder: a string table "Dialog\Texts.rsc:tips" with the entry "hint", a dialog
    // "Dialog\Tip.rsc" handed to the cache, and boxes and borders written with the resource writer.
    struct DescriptionFiles : ResourceFiles
    {
        void SetUp() override
        {
            // The base fixture has to be set up first, since the calls below use its folder and
            // its cache.
            ResourceFiles::SetUp();
            Collection::Array<UI::StringTable::Entry> entries;
            // This entry comes first so that "hint" has index 1. A lookup that wrongly stayed at
            // index 0 would then be noticed.
            entries.Add(UI::StringTable::Entry{System::String(L"other"), System::String(L"x")});
            entries.Add(UI::StringTable::Entry{System::String(L"hint"), System::String(L"A hint")});
            ASSERT_TRUE(ResourceWriter::WriteStringTable(FileOf(L"Dialog\\Texts.rsc:tips"), entries));
            UI::Dialog* tip = new UI::Dialog();
            // The dialog exists only in the cache under this path. References that say just
            // "Dialog\Tip.rsc" reach it too, so ":resource" is the name used when none is given.
            tip->SetPath(System::Filename(L"Dialog\\Tip.rsc:resource"));
            cache->Add(tip);
        }

        void WriteBox(const wchar_t* path, const ResourceWriter::ElementFields& fields)
        {
            // The lambda folds creating, writing and closing into one bool for the assertion. A
            // failed ASSERT returns from WriteBox only, and the calling test goes on.
            ASSERT_TRUE([&] {
                ResourceWriter::CompiledFile file;
                if (!file.Create(FileOf(path), BoxDescription::TypeId(), BoxDescription::FileVersion))
                    return false;
                ResourceWriter::WriteElementDescriptionData(file.GetStream(), fields);
                return file.Close();
            }());
        }

        // A description with everything a tool tip needs, provided the name is in the table. The
        // cases below take away one part at a time.
        static ResourceWriter::ElementFields Tipped(const wchar_t* name, uint32_t flags = 0)
        {
            ResourceWriter::ElementFields fields;
            fields.toolTipDialog = System::Filename(L"Dialog\\Tip.rsc");
            fields.toolTipTable = System::Filename(L"Dialog\\Texts.rsc:tips");
            fields.toolTipName = System::String(name);
            fields.flags = flags;
            return fields;
        }

        template <typename T>
        std::unique_ptr<Element> Create(const wchar_t* path)
        {
            const T* description = Load<T>(path);
            // An EXPECT, because GoogleTest's ASSERT macros return without a value and cannot be
            // used in a function that returns one. The null check below takes over the job of
            // stopping.
            EXPECT_NE(nullptr, description);
            // This dialog is gone when Create returns, so it serves only while the instance is
            // being made.
            const UI::Dialog dialog;
            return std::unique_ptr<Element>(description != nullptr ? description->CreateInstance(&dialog) : nullptr);
        }
    };

    ResourceWriter::ElementFields RichElementFields()
    {
        // Neighbouring fields of the same type get different values, so that two swapped fields
        // show up, and the negative padding checks that the sign survives.
        ResourceWriter::ElementFields fields;
        fields.paddingLeft = 1;
        fields.paddingRight = -2;
        fields.paddingTop = 3;
        fields.paddingBottom = 4;
        fields.minWidth = 50;
        fields.minHeight = 60;
        fields.alignment = 7;
        fields.flags = 0x10005;
        fields.color = 0x80402010;
        fields.cursorIndex = 2;
        fields.border = System::Filename(L"Frames\\Plain.rsc:resource");
        fields.toolTipDialog = System::Filename(L"Dialog\\Tip.rsc:resource");
        fields.toolTipTable = System::Filename(L"Dialog\\Texts.rsc:tips");
        fields.toolTipName = System::String(L"hint");
        return fields;
    }

    Bytes RichElementFieldBytes()
    {
        // Each of the three references has a leading byte, 1 when a path follows and 0 when none
        // does. The tool-tip name has no such byte; when empty it is stored as a length of 0.
        return Block(Concat({I32(1), I32(-2), I32(3), I32(4), I32(50), I32(60), U32(7), U32(0x10005), U32(0x80402010),
                             I32(2), Bytes{1}, Text(L"Frames\\Plain.rsc:resource"), Bytes{1}, Text(L"Dialog\\Tip.rsc:resource"), Bytes{1},
                             Text(L"Dialog\\Texts.rsc:tips"), Text(L"hint")}));
    }
}

TEST_F(DescriptionFiles, TheBaseBlockByteForByte)
{
    ResourceWriter::BorderFields plain;
    // The border file must exist before the description is read, because a reference that cannot
    // be resolved would be dropped and the saved bytes would differ.
    ASSERT_TRUE(ResourceWriter::WriteBorderDescription(FileOf(L"Frames\\Plain.rsc"), plain));
    EXPECT_EQ(RichElementFieldBytes(), Data([](IO::Stream& stream) {
                  ResourceWriter::WriteElementDescriptionData(stream, RichElementFields());
              }));
    BoxDescription description;
    ASSERT_TRUE(Read(description, RichElementFieldBytes()));
    EXPECT_EQ(RichElementFieldBytes(), Saved(description));
    EXPECT_EQ(-2, description.GetPaddingRight());
    EXPECT_EQ(60, description.GetMinHeight());
    EXPECT_EQ(7u, description.GetAlignment());
    EXPECT_EQ(0x80402010u, description.GetColor());
    // Loading the same path again gives the same object, so comparing pointers is enough.
    EXPECT_EQ(Load<UI::BorderDescription>(L"Frames\\Plain.rsc"), description.GetBorder().Get());

    // Defaults: no references, no name; reading again starts from them.
    BoxDescription empty;
    // Most fields default to zero, but the alignment is 3, the middle left in the placement table,
    // and the colour has all bits set.
    const Bytes defaults = Block(Concat({I32(0), I32(0), I32(0), I32(0), I32(0), I32(0), U32(3), U32(0),
                                         U32(0xFFFFFFFF), I32(0), Bytes{0}, Bytes{0}, Bytes{0}, I32(0)}));
    EXPECT_EQ(defaults, Saved(empty));
    // The description still holds the rich values here, so each field that reading failed to reset
    // would show in the bytes saved next.
    ASSERT_TRUE(Read(description, defaults));
    EXPECT_EQ(defaults, Saved(description));

    // A reference is kept only when it names a resource of the expected class.
    ResourceWriter::ElementFields crossed;
    // All three paths lead to existing resources, just of the wrong class. Reading still succeeds
    // and only the references come out null.
    crossed.border = System::Filename(L"Dialog\\Texts.rsc:tips");
    crossed.toolTipDialog = System::Filename(L"Frames\\Plain.rsc");
    crossed.toolTipTable = System::Filename(L"Dialog\\Tip.rsc");
    ASSERT_TRUE(Read(description, Data([&](IO::Stream& stream) {
                         ResourceWriter::WriteElementDescriptionData(stream, crossed);
                     })));
    EXPECT_TRUE(description.GetBorder().IsNull());
    EXPECT_TRUE(description.GetToolTipDialog().IsNull());
    EXPECT_TRUE(description.GetToolTipTable().IsNull());

    const Bytes rich = RichElementFieldBytes();
    // Tries each proper prefix, from no bytes up to one byte short, so a cut in the middle of a
    // number, a path or a presence byte must make the read fail.
    for (size_t length = 0; length < rich.size(); ++length)
        EXPECT_FALSE(Read(description, Bytes(rich.begin(), rich.begin() + static_cast<std::ptrdiff_t>(length))))
            << length;
}

TEST_F(DescriptionFiles, CreateInstanceCopiesTheBaseFieldsAndSetsTheToolTip)
{
    ASSERT_TRUE(ResourceWriter::WriteBorderDescription(FileOf(L"Frames\\Plain.rsc"), ResourceWriter::BorderFields()));
    WriteBox(L"Dialog\\Boxes.rsc:Rich", RichElementFields());
    std::unique_ptr<Element> rich = Create<BoxDescription>(L"Dialog\\Boxes.rsc:Rich");
    ASSERT_NE(nullptr, rich);
    // The name is not among the stored fields; it comes from the part of the resource path after
    // the colon.
    EXPECT_EQ(System::String(L"Rich"), rich->GetName());
    EXPECT_EQ(-2, rich->GetRightPad());
    EXPECT_EQ(50, rich->GetMinWidth());
    EXPECT_EQ(7u, rich->GetAlignment());
    EXPECT_EQ(0x80402010u, rich->GetColor());
    EXPECT_EQ(2, rich->GetMouseCursorIndex());
    // The tool-tip flag is not in the description's own flags; it is added because the dialog, the
    // table and the name were all found.
    EXPECT_EQ(Element::FlagNeedsSize | 0x10005u | Element::FlagToolTip, rich->GetElementFlags());
    EXPECT_EQ(1, rich->GetToolTip().Index());
    ASSERT_TRUE(rich->GetBorder().IsValid());
    EXPECT_EQ(UI::BorderElement::TypeId(), rich->GetBorder()->Type());
    // The border hangs on the element through its own reference and not as a child, so it has no
    // parent.
    EXPECT_EQ(nullptr, rich->GetBorder()->GetParent());

    // A usable tool tip brings the events flag with it, even when the description has no flags. If
    // the dialog, the table or the entry is missing, or the element is disabled, neither flag is
    // added, while those from the description stay.
    const struct
    {
        const char* what;
        ResourceWriter::ElementFields fields;
        uint32_t flags;  // besides needs-size
    } cases[] = {
        {"complete", Tipped(L"hint"), Element::FlagToolTip | Element::FlagEvents},
        {"a name the table lacks", Tipped(L"missing"), 0},
        {"a name the table lacks, events from the description", Tipped(L"missing", Element::FlagEvents),
         Element::FlagEvents},
        {"disabled", Tipped(L"hint", Element::FlagDisabled), Element::FlagDisabled},
        {"no dialog",
         [] {
             ResourceWriter::ElementFields f = Tipped(L"hint");
             f.toolTipDialog = System::Filename();
             return f;
         }(),
         0},
        {"no table",
         [] {
             ResourceWriter::ElementFields f = Tipped(L"hint");
             f.toolTipTable = System::Filename();
             return f;
         }(),
         0},
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE(c.what);
        // A separate resource name for each row, from Case0 on, so that no row loads the
        // description of an earlier one.
        const std::wstring path = L"Dialog\\Boxes.rsc:Case" + std::to_wstring(i);
        WriteBox(path.c_str(), c.fields);
        std::unique_ptr<Element> element = Create<BoxDescription>(path.c_str());
        ASSERT_NE(nullptr, element);
        EXPECT_EQ(Element::FlagNeedsSize | c.flags, element->GetElementFlags());
        EXPECT_EQ((c.flags & Element::FlagToolTip) != 0, element->IsToolTipValid());
    }

    // SetToolTip: a text without an entry clears tool-tip alone; a valid one sets tool-tip and events again.
    rich->SetFlagsOnOff(0, Element::FlagEvents);
    rich->SetToolTip(UI::String());
    EXPECT_EQ(0u, rich->GetElementFlags() & (Element::FlagToolTip | Element::FlagEvents));
    // Index 0 is the entry "other", so the first entry of a table counts as valid.
    rich->SetToolTip(UI::String(Load<UI::StringTable>(L"Dialog\\Texts.rsc:tips"), 0));
    EXPECT_EQ(Element::FlagToolTip | Element::FlagEvents,
              rich->GetElementFlags() & (Element::FlagToolTip | Element::FlagEvents));
    // Disabling makes the tool tip invalid although its text and its dialog are still set.
    rich->Enable(false);
    EXPECT_FALSE(rich->IsToolTipValid());
}

// The table of file versions: a class's version is its parent's plus its own in a higher hexadecimal digit.
TEST(ElementDescriptionTest, FileVersionsAddADigitToTheParents)
{
    const struct
    {
        uint32_t type;
        int32_t version;
        uint32_t parent;
    } classes[] = {
        {UI::ElementDescription::TypeId(), 0x4, Object::External::TypeId()},
        {UI::BorderDescription::TypeId(), 0x104, UI::ElementDescription::TypeId()},
    };
    Object::Factory* factory = Object::Factory::Get();
    ASSERT_NE(nullptr, factory);
    // A parent that is not in the table, such as Object::External, counts as version 0.
    auto versionOf = [&](uint32_t type) -> int32_t {
        for (const auto& c : classes)
        {
            if (c.type == type)
                return c.version;
        }
        return 0;
    };
    for (const auto& c : classes)
    {
        SCOPED_TRACE(std::to_string(c.version));
        std::unique_ptr<Object::Base> object(factory->CreateObject(c.type));
        // A type the factory cannot create skips this check, while the arithmetic below still runs
        // for it.
        if (object != nullptr)
        {
            EXPECT_EQ(c.version, static_cast<Object::External*>(object.get())->GetFileVersion());
        }
        const int32_t parentVersion = versionOf(c.parent);
        const int32_t own = c.version - parentVersion;
        EXPECT_GT(own, 0);
        // Finds the smallest power of 16 above the parent's version. For 0x104 with parent 0x4,
        // digit goes from 1 to 0x10, and the class's own 0x100 is a multiple of it. For 0x4 with
        // parent 0, digit stays 1.
        int32_t digit = 1;
        while (digit <= parentVersion)
            digit <<= 4;
        EXPECT_EQ(0, own % digit) << "the class's own digit lies above the parent's";
    }
    // The unary plus makes a temporary value. EXPECT_EQ binds its arguments to references, which
    // for the bare static constant could require a definition outside the class.
    EXPECT_EQ(+UI::ElementDescription::FileVersion, versionOf(UI::ElementDescription::TypeId()));
    EXPECT_EQ(+UI::BorderDescription::FileVersion, versionOf(UI::BorderDescription::TypeId()));
}
