// The small panels of entity windows: the page toggle, the work radius ring, the control button and the status
// icons, with the stored forms of the two configurations.
#include "Mutations.h"
#include "../tools/ToolControllerFixture.h"
#include "game/world/terrain/TerrainFixture.h"

#include "entity/MapComponent.h"
#include "entity/MapDescription.h"
#include "entity/RunningGame.h"
#include "entity/StatusIconComponent.h"
#include "graphics/MaterialInstance.h"
#include "interface/hud/ControlUI.h"
#include "interface/hud/EntityUI.h"
#include "interface/hud/PageToggleUI.h"
#include "interface/hud/RadiusUI.h"
#include "interface/hud/StatusIconUI.h"
#include "interface/hud/ToolUI.h"
#include "interface/tools/ToolDescriptions.h"
#include "io/MemoryStream.h"
#include "object/Factory.h"
#include "ui/ButtonElement.h"
#include "ui/CheckElement.h"
#include "ui/DialogInstance.h"
#include "ui/GroupElement.h"
#include "ui/PageElement.h"
#include "ui/RibbonElement.h"
#include "world/terrain/Terrain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace ToolControllerFixture;

// A component whose controls answer with one shared state and log the controls asked and toggled.
class ProbeControlComponent : public Component
{
    REFLECTED_TYPE(ProbeControlComponent);

public:
    // Logs the control index before answering, and the answer is the same for any index. A test
    // therefore sets one state and reads from "asked" which index the button asked for.
    int32_t GetControlState(int32_t control) override
    {
        asked.push_back(control);
        return state;
    }
    void ToggleControl(int32_t control) override { toggled.push_back(control); }

    // Static, so a test can set the state before the entity exists and read the logs without
    // reaching the component. Instances of the derived class share them too, and they outlive a
    // test, which is why SetUp resets them.
    static int32_t state;
    static std::vector<int32_t> asked;
    static std::vector<int32_t> toggled;
};

// Adds nothing of its own: it differs from its base just by type id. Were it bound by mistake, it
// would answer and log like the base, so the tests can tell the two apart.
class ProbeControlDerivedComponent : public ProbeControlComponent
{
    REFLECTED_TYPE(ProbeControlDerivedComponent);
};

REFLECTED_TYPE_DEFINE(ProbeControlComponent, Component);
REFLECTED_TYPE_DEFINE(ProbeControlDerivedComponent, ProbeControlComponent);

int32_t ProbeControlComponent::state = 0;
std::vector<int32_t> ProbeControlComponent::asked;
std::vector<int32_t> ProbeControlComponent::toggled;

namespace
{
    // Pages 0 to 4, so the highest index is the alternative page and 1 to 3 are left as pages that
    // cannot be toggled to.
    constexpr int32_t EntityPanelPageCount = 5;

    // Reads the element's own flag; a hidden parent does not count.
    bool EntityPanelHidden(const UI::Element* element)
    {
        return (element->GetElementFlags() & UI::Element::FlagHidden) != 0;
    }

    struct EntityPanelsTest : ControllerTest
    {
        void SetUp() override
        {
            ControllerTest::SetUp();
            // The three statics still hold what the previous test left, so they are reset before
            // any entity or window is made.
            ProbeControlComponent::state = 0;
            ProbeControlComponent::asked.clear();
            ProbeControlComponent::toggled.clear();
        }

        void TearDown() override
        {
            // The windows were made with a pointer to the fixture's ui, so they are destroyed
            // before the base fixture takes its own parts down.
            windows.clear();
            ControllerTest::TearDown();
        }

        // A page set "pages" of five empty pages.
        static UI::PageElement* Pages()
        {
            UI::PageElement* pages = new UI::PageElement();
            // The controllers find the page set by this name; a window without an element of that
            // name counts as one without pages.
            pages->SetName(System::String(EntityUI::PagesName));
            for (int32_t i = 0; i < EntityPanelPageCount; ++i)
                pages->AddChild(new UI::GroupElement());
            return pages;
        }

        // A group of the children.
        static UI::GroupElement* Group(std::initializer_list<UI::Element*> children)
        {
            UI::GroupElement* group = new UI::GroupElement();
            for (UI::Element* child : children)
                group->AddChild(child);
            return group;
        }

        // A window of the owner on the root, kept until the test ends.
        UI::DialogInstance& Window(Object::Base* owner, UI::Element* root)
        {
            // Each window sits behind its own pointer, so the returned reference stays valid when
            // later calls make the vector grow.
            windows.push_back(std::make_unique<UI::DialogInstance>(&ui, root, nullptr, owner, nullptr, 0));
            return *windows.back();
        }

        // Creates the controller through the window by type id, as the window would for any class,
        // and casts the result unchecked: T's own id is what makes the cast right. Leaving out the
        // config gives the controller none, which several tests rely on.
        template <typename T>
        T* Add(UI::DialogInstance& window, Object::Base* owner, UI::Element* container,
               UI::DialogControllerConfig* config = nullptr)
        {
            return static_cast<T*>(window.AddController(
                T::TypeId(), owner, Object::ExternalPtr<UI::DialogControllerConfig>(config), container));
        }

        static void Press(UI::DialogController* controller, UI::Element* element, int32_t id)
        {
            // Calls the handler directly instead of going through the window. A test can thus pair
            // an element with an id that is not its own, or pass no element, to show that both are
            // compared.
            controller->OnElementEvent(element, UI::ElementEvent::ButtonActivated, id, 0, 0, 0, nullptr);
        }

        std::vector<std::unique_ptr<UI::DialogInstance>> windows;
    };
}

// ---------------------------------------------------------------------------------------------------------------------
// The page toggle

TEST_F(EntityPanelsTest, ThePageToggleSwitchesBetweenTheNormalAndTheAlternativeView)
{
    UI::PageElement* pages = Pages();
    // Starts on the alternative page on purpose: finding the normal page active below then proves
    // that adding the toggle switched it.
    pages->SetActivePage(EntityUI::PageAlternative);
    UI::ButtonElement* plain = new UI::ButtonElement();
    UI::CheckElement* check = new UI::CheckElement();
    UI::CheckElement* second = new UI::CheckElement();
    // The expected check box lies one group deeper, behind a plain button and before a second
    // check box. The search must therefore go down into groups, pass over other buttons and stop
    // at the first match in tree order.
    UI::GroupElement* container = Group({plain, Group({check}), second});
    UI::DialogInstance& window = Window(nullptr, Group({pages, container}));
    PageToggleUI* toggle = Add<PageToggleUI>(window, nullptr, container);
    ASSERT_NE(nullptr, toggle);

    // The first check box in the container is the toggle; the window starts on the normal view.
    EXPECT_EQ(check, toggle->check);
    // The controller gives its id to the check box it took; the other two elements must not get
    // it, or their presses would look like the toggle's.
    EXPECT_EQ(PageToggleUI::CheckId, check->GetElementId());
    EXPECT_NE(PageToggleUI::CheckId, second->GetElementId());
    EXPECT_NE(PageToggleUI::CheckId, plain->GetElementId());
    EXPECT_EQ(EntityUI::PageNormal, pages->GetActivePage());
    EXPECT_EQ(EntityUI::PageNormal, toggle->GetChosenPage());

    // With the box already checked, a press that got through would switch to the alternative page.
    // The next two presses have the wrong element and the wrong id, and the page must stay normal.
    check->EnableCheck(true);
    Press(toggle, second, PageToggleUI::CheckId);
    Press(toggle, check, PageToggleUI::CheckId + 1);
    EXPECT_EQ(EntityUI::PageNormal, pages->GetActivePage());
    // The press does not flip the page by itself: the new page follows from the box's state,
    // checked for the alternative page and unchecked for the normal one.
    Press(toggle, check, PageToggleUI::CheckId);
    EXPECT_EQ(EntityUI::PageAlternative, pages->GetActivePage());
    EXPECT_EQ(EntityUI::PageAlternative, toggle->GetChosenPage());
    check->EnableCheck(false);
    Press(toggle, check, PageToggleUI::CheckId);
    EXPECT_EQ(EntityUI::PageNormal, pages->GetActivePage());

    // Only pages 0 and 4 can be toggled: the check is disabled on every other page.
    struct Case
    {
        int32_t page;
        bool enabled;
    };
    // The order alternates between disabled and enabled, so each pass has to change the state and
    // a stale value from the case before would fail.
    const Case cases[] = {{2, false}, {0, true}, {3, false}, {4, true}, {1, false}};
    for (const Case& c : cases)
    {
        // The page is changed behind the toggle's back, as another controller could do it; the
        // layout pass has to read the active page anew.
        pages->SetActivePage(c.page);
        window.OnUpdateLayout();
        EXPECT_EQ(c.enabled, toggle->CanToggle()) << c.page;
        EXPECT_EQ(c.enabled, check->IsEnabled()) << c.page;
    }
}

TEST_F(EntityPanelsTest, APageToggleMadeOnAnotherPageLeavesThePageAlone)
{
    UI::PageElement* pages = Pages();
    pages->SetActivePage(2);
    UI::CheckElement* check = new UI::CheckElement();
    UI::DialogInstance& window = Window(nullptr, Group({pages, check}));
    // The check box is itself the container here, so the search has to consider the container and
    // not just its children.
    PageToggleUI* toggle = Add<PageToggleUI>(window, nullptr, check);
    EXPECT_EQ(2, pages->GetActivePage());
    // The chosen page comes from the unchecked box, not from the active page, so it says normal
    // while page 2 is still shown.
    EXPECT_EQ(EntityUI::PageNormal, toggle->GetChosenPage());
    window.OnUpdateLayout();
    EXPECT_FALSE(check->IsEnabled());
}

// A window without "pages" keeps its check disabled and presses change nothing; one without a check box or a
// container does nothing at all.
TEST_F(EntityPanelsTest, APageToggleWithoutPagesOrCheckDoesNothing)
{
    UI::CheckElement* check = new UI::CheckElement();
    UI::DialogInstance& bare = Window(nullptr, Group({check}));
    PageToggleUI* toggle = Add<PageToggleUI>(bare, nullptr, check);
    EXPECT_EQ(nullptr, toggle->pages);
    EXPECT_FALSE(toggle->CanToggle());
    bare.OnUpdateLayout();
    EXPECT_FALSE(check->IsEnabled());
    // Checked by hand so that the press asks for the alternative page with no page set to switch.
    // No expectation follows: the press just has to return without touching the null pages.
    check->EnableCheck(true);
    Press(toggle, check, PageToggleUI::CheckId);

    UI::PageElement* pages = Pages();
    UI::GroupElement* empty = new UI::GroupElement();
    UI::DialogInstance& noCheck = Window(nullptr, Group({pages, empty}));
    PageToggleUI* unchecked = Add<PageToggleUI>(noCheck, nullptr, empty);
    EXPECT_EQ(nullptr, unchecked->check);
    noCheck.OnUpdateLayout();
    Press(unchecked, empty, PageToggleUI::CheckId);
    EXPECT_EQ(EntityUI::PageNormal, pages->GetActivePage());
    // With a null container the controller is still created, and its layout pass must cope with
    // having neither a container nor a check box.
    Add<PageToggleUI>(noCheck, nullptr, nullptr)->OnUpdateLayout();
}

// ---------------------------------------------------------------------------------------------------------------------
// The work radius

namespace
{
    struct RadiusPanelTest : EntityPanelsTest
    {
        void SetUp() override
        {
            EntityPanelsTest::SetUp();
            terrain = std::make_unique<Terrain>();
            // A failed assertion here ends SetUp before the globals point at a terrain that was
            // not read, and the test body is then skipped.
            ASSERT_TRUE(TerrainFixture::Read(*terrain, TerrainFixture::TerrainBlock::Flat(MapSize).Write()));
            // The ring code is given no terrain by these tests, so it has to come from this
            // global, as in a running game.
            RunningGame::SetTerrain(terrain.get());
            RunningGame::SetTileMap(&tileMap);
            ring = new Graphics::MaterialInstance();
            Cache(ring, UniquePath(L"Radius", L"Ring"));
        }

        void TearDown() override
        {
            // The globals are cleared first, then the base fixture destroys the windows, and the
            // terrain is freed last. No global is left pointing at a freed terrain, and the
            // controllers are gone before it.
            RunningGame::SetTileMap(nullptr);
            RunningGame::SetTerrain(nullptr);
            EntityPanelsTest::TearDown();
            terrain.reset();
        }

        // A building of the descriptions on the footprint (10, 20) of 3 x 2 tiles.
        ComponentEntity* Building(std::initializer_list<Description*> descriptions)
        {
            ComponentEntity* building = Build(KindOf(descriptions));
            // An entity built without a MapDescription has no MapComponent and keeps no footprint;
            // the "no footprint" case below depends on this check.
            if (MapComponent* map = building->GetComponent<MapComponent>())
                map->SetRect(10, 20, 3, 2, 0);
            return building;
        }

        RadiusDescription* Radius(bool withMaterial)
        {
            // Each call makes a separate description, so a test can have one with the ring
            // material and one without it side by side.
            RadiusDescription* radius = Cached<RadiusDescription>();
            radius->radius = 6;
            if (withMaterial)
                radius->material = ring;
            return radius;
        }

        // An entry with a negative slot is not in use, so the size of the decal list alone would
        // not tell how many rings are shown.
        int32_t DecalsInUse() const
        {
            int32_t used = 0;
            for (int32_t i = 0; i < terrain->GetDecals().GetCount(); ++i)
                used += terrain->GetDecals()[i].slot >= 0 ? 1 : 0;
            return used;
        }

        std::unique_ptr<Terrain> terrain;
        Graphics::MaterialInstance* ring = nullptr;
    };
}

TEST_F(RadiusPanelTest, TheRingLiesAroundTheFootprintsCentreWhileTheWindowIsOpen)
{
    RadiusDescription* radius = Radius(true);
    ComponentEntity* building = Building({Cached<MapDescription>(), radius});
    UI::DialogInstance& window = Window(building, new UI::GroupElement());
    RadiusUI* panel = Add<RadiusUI>(window, building, nullptr);
    // Adding the controller places nothing: the ring appears when the window is opened.
    EXPECT_EQ(RadiusUI::NoDecal, panel->GetDecalSlot());
    EXPECT_EQ(0, DecalsInUse());

    window.OnOpened();
    const int32_t slot = panel->GetDecalSlot();
    ASSERT_GE(slot, 0);
    EXPECT_EQ(1, DecalsInUse());
    // The centre tile is (10 + 3 / 2, 20 + 2 / 2): the same ring as the description's own around that tile.
    const int32_t same = radius->AddRadiusDecal(11 + 21 * MapSize);
    // Both references are taken after the second decal was added, because adding one may move the
    // entries. The tile index is x + y * MapSize, here x = 11 and y = 21, from 10 + 1 and 20 + 1
    // with 3 / 2 rounded down.
    const TerrainOverlay& shown = terrain->GetDecals()[slot];
    const TerrainOverlay& expected = terrain->GetDecals()[same];
    EXPECT_EQ(expected.x0, shown.x0);
    EXPECT_EQ(expected.y0, shown.y0);
    EXPECT_EQ(expected.x1, shown.x1);
    EXPECT_EQ(expected.y1, shown.y1);
    EXPECT_EQ(ring, shown.material.Get());
    // The ring added for comparison goes again, so that the count of 0 after closing speaks for
    // the window's ring alone.
    terrain->RemoveDecal(same);

    window.OnClosed();
    EXPECT_EQ(RadiusUI::NoDecal, panel->GetDecalSlot());
    EXPECT_EQ(0, DecalsInUse());
    // Opened again, it shows the ring again; closing twice removes it once.
    window.OnOpened();
    EXPECT_EQ(1, DecalsInUse());
    window.OnClosed();
    // The first close already set the slot back to NoDecal, so the second has nothing to remove.
    window.OnClosed();
    EXPECT_EQ(0, DecalsInUse());
}

// No material, no footprint, no radius description or no entity: no ring, and closing removes no other decal.
TEST_F(RadiusPanelTest, WithoutWhatTheRingNeedsNothingIsAddedOrRemoved)
{
    // A ring that belongs to no window. It keeps the count at 1 throughout, so an added decal
    // would show as 2 and a wrongly removed one as 0.
    const int32_t other = Radius(true)->AddRadiusDecal(40 + 40 * MapSize);
    ASSERT_GE(other, 0);
    struct Case
    {
        const char* what;
        Object::Base* owner;
    };
    // Each of the first three owners lacks one thing the ring needs. The last is a material, an
    // object that is no entity, so the controller has to check the owner's class before asking it
    // for components.
    const Case cases[] = {
        {"no material", Building({Cached<MapDescription>(), Radius(false)})},
        {"no footprint", Building({Radius(true)})},
        {"no radius", Building({Cached<MapDescription>()})},
        {"no entity", ring},
    };
    for (const Case& c : cases)
    {
        UI::DialogInstance& window = Window(c.owner, new UI::GroupElement());
        RadiusUI* panel = Add<RadiusUI>(window, c.owner, nullptr);
        window.OnOpened();
        EXPECT_EQ(RadiusUI::NoDecal, panel->GetDecalSlot()) << c.what;
        EXPECT_EQ(1, DecalsInUse()) << c.what;
        window.OnClosed();
        EXPECT_EQ(1, DecalsInUse()) << c.what;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// The control button

namespace
{
    struct ControlPanelTest : EntityPanelsTest
    {
        ControlUIConfig* Config(int32_t index, uint32_t componentType)
        {
            ControlUIConfig* config = Cached<ControlUIConfig>();
            config->controlIndex = index;
            config->componentType = componentType;
            return config;
        }

        // An entity with a component of the class, and one of the second class after it when one is given.
        ComponentEntity* Entity(uint32_t first, uint32_t second = 0)
        {
            // A second type of 0 means no second component. The components keep the order of the
            // descriptions, which the tests use when they index GetComponents() with 0 and 1.
            return Build(second != 0 ? KindOf({Describe("first", first), Describe("second", second)})
                                     : KindOf({Describe("first", first)}));
        }
    };
}

TEST_F(ControlPanelTest, ACheckButtonFollowsTheControlStateAndAPressTogglesTheControl)
{
    ComponentEntity* entity = Entity(ProbeControlComponent::TypeId());
    // Set before the controller is made, because the state is already asked for at that moment.
    ProbeControlComponent::state = ControlUI::ControlCheckedBit | ControlUI::ControlEnabledBit;
    UI::CheckElement* check = new UI::CheckElement();
    UI::DialogInstance& window = Window(entity, Group({check}));
    ControlUI* control = Add<ControlUI>(window, entity, check, Config(3, ProbeControlComponent::TypeId()));
    ASSERT_NE(nullptr, control);
    EXPECT_EQ(ControlUI::ButtonId, check->GetElementId());
    EXPECT_EQ(entity->GetComponents()[0], control->GetComponent());
    EXPECT_TRUE(check->IsChecked());
    // One entry: adding the controller asked once, for the configured index 3, and set the check
    // from the answer before any layout pass.
    EXPECT_EQ(std::vector<int32_t>{3}, ProbeControlComponent::asked);

    // Bit 1 checks, bit 0 enables, each on its own, every layout pass.
    struct Case
    {
        int32_t state;
        bool checked;
        bool enabled;
    };
    // 0x7C is binary 1111100: bits 2 to 6 are set while bits 0 and 1 are clear. It must give the
    // same result as 0, so higher bits have no say.
    const Case cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, true, true}, {0x7C, false, false}};
    for (const Case& c : cases)
    {
        ProbeControlComponent::state = c.state;
        window.OnUpdateLayout();
        EXPECT_EQ(c.checked, check->IsChecked()) << c.state;
        EXPECT_EQ(c.enabled, check->IsEnabled()) << c.state;
    }

    // A press of the button toggles the configured control; other ids and elements do nothing.
    Press(control, check, ControlUI::ButtonId + 1);
    // The right id without the button's element is not enough; the element has to match as well.
    Press(control, nullptr, ControlUI::ButtonId);
    EXPECT_TRUE(ProbeControlComponent::toggled.empty());
    // The last case left the control's state at 0x7C and the button disabled, yet this press
    // toggles: the handler goes by element and id and not by the enabled bit.
    Press(control, check, ControlUI::ButtonId);
    EXPECT_EQ(std::vector<int32_t>{3}, ProbeControlComponent::toggled);
}

// A plain button is only enabled or disabled; a component of a class derived from the configured one is not bound.
TEST_F(ControlPanelTest, TheComponentIsOfExactlyTheConfiguredClass)
{
    ProbeControlComponent::state = ControlUI::ControlCheckedBit | ControlUI::ControlEnabledBit;
    // The derived component comes first, so a search that accepted derived classes would stop at
    // index 0. The expected binding is index 1, the exact class.
    ComponentEntity* both = Entity(ProbeControlDerivedComponent::TypeId(), ProbeControlComponent::TypeId());
    UI::ButtonElement* button = new UI::ButtonElement();
    UI::DialogInstance& window = Window(both, Group({button}));
    ControlUI* control = Add<ControlUI>(window, both, button, Config(1, ProbeControlComponent::TypeId()));
    EXPECT_EQ(both->GetComponents()[1], control->GetComponent());
    // Disabled by hand so that being enabled afterwards is the work of the layout pass. The
    // checked bit is set in the state too, and a button without a check has to ignore it.
    button->Enable(false);
    window.OnUpdateLayout();
    EXPECT_TRUE(button->IsEnabled());

    ComponentEntity* derived = Entity(ProbeControlDerivedComponent::TypeId());
    UI::CheckElement* check = new UI::CheckElement();
    // Checked beforehand, so that finding it unchecked below shows that adding the unbound
    // controller cleared it.
    check->EnableCheck(true);
    UI::DialogInstance& other = Window(derived, Group({check}));
    ControlUI* unbound = Add<ControlUI>(other, derived, check, Config(1, ProbeControlComponent::TypeId()));
    EXPECT_EQ(nullptr, unbound->GetComponent());
    // Without the component the state is 0: unchecked and disabled, and a press does nothing.
    EXPECT_FALSE(check->IsChecked());
    other.OnUpdateLayout();
    EXPECT_FALSE(check->IsEnabled());
    Press(unbound, check, ControlUI::ButtonId);
    EXPECT_TRUE(ProbeControlComponent::toggled.empty());
}

TEST_F(ControlPanelTest, WithoutConfigurationEntityOrContainerTheButtonDoesNothing)
{
    // Both bits are set, so a disabled button here comes from the missing binding and not from the
    // component's answer.
    ProbeControlComponent::state = ControlUI::ControlCheckedBit | ControlUI::ControlEnabledBit;
    ComponentEntity* entity = Entity(ProbeControlComponent::TypeId());
    UI::CheckElement* check = new UI::CheckElement();
    UI::DialogInstance& window = Window(entity, Group({check}));
    ControlUI* bare = Add<ControlUI>(window, entity, check);
    EXPECT_EQ(nullptr, bare->GetComponent());
    window.OnUpdateLayout();
    EXPECT_FALSE(check->IsEnabled());
    Press(bare, check, ControlUI::ButtonId);

    UI::ButtonElement* button = new UI::ButtonElement();
    UI::DialogInstance& ownerless = Window(nullptr, Group({button}));
    ControlUI* noEntity = Add<ControlUI>(ownerless, nullptr, button, Config(0, ProbeControlComponent::TypeId()));
    EXPECT_EQ(nullptr, noEntity->GetComponent());
    Press(noEntity, button, ControlUI::ButtonId);
    // The entity and configuration are given this time and just the button is missing. The press
    // then passes a null element with the right id: a plain comparison of null with null would
    // match, and it must not toggle the control.
    ControlUI* noButton = Add<ControlUI>(ownerless, entity, nullptr, Config(0, ProbeControlComponent::TypeId()));
    noButton->OnUpdateLayout();
    Press(noButton, nullptr, ControlUI::ButtonId);
    // Covers the three presses above together: no configuration, no entity and no button.
    EXPECT_TRUE(ProbeControlComponent::toggled.empty());
}

// ---------------------------------------------------------------------------------------------------------------------
// The status icons

namespace
{
    struct StatusPanelTest : EntityPanelsTest
    {
        // An entity with status icons, bits 0, 2 and 5 set.
        ComponentEntity* Flagged()
        {
            ComponentEntity* entity = Build(KindOf({Cached<StatusIconDescription>()}));
            StatusIconComponent* status = entity->GetComponent<StatusIconComponent>();
            // Bit 2 is set although slot 2 of the ribbon is null. Its effect shows only in a
            // ribbon long enough to repeat the bits, at icon 34.
            for (int32_t bit : {0, 2, 5})
                status->SetStatus(bit, true);
            return entity;
        }

        // A window of the entity with a page set, its frame and host, and a ribbon "icons" of the count of icons
        // (the third slot null) in a container.
        UI::DialogInstance& IconWindow(Object::Base* owner, int32_t count, bool withHost = true)
        {
            // The three members are replaced by each call, so Shown() and page changes refer to
            // the window made last.
            ribbon = new UI::RibbonElement();
            ribbon->SetName(System::String(StatusIconUI::IconsName));
            // The null child still takes up slot 2, so the icons after it keep their index and
            // with it their bit.
            for (int32_t i = 0; i < count; ++i)
                ribbon->AddChild(i == 2 ? nullptr : new UI::GroupElement());
            pages = Pages();
            container = Group({ribbon});
            UI::DialogInstance& window = Window(owner, Group({pages, container}));
            // The host is what tells the icons which page is shown; leaving it out gives the case
            // where no page is known.
            if (withHost)
            {
                window.AddController(ToolUI::TypeId(), owner, {}, nullptr);
                window.AddController(EntityUI::TypeId(), owner, {}, nullptr);
            }
            return window;
        }

        StatusIconUIConfig* Config(bool alwaysShow)
        {
            StatusIconUIConfig* config = Cached<StatusIconUIConfig>();
            config->alwaysShow = alwaysShow;
            return config;
        }

        // The shown icons, as their slots.
        std::vector<int32_t> Shown() const
        {
            std::vector<int32_t> shown;
            for (int32_t i = 0; i < ribbon->ChildCount(); ++i)
            {
                // The null slot is skipped here, so it never appears in an expected list even when
                // its bit is set.
                if (ribbon->Child(i) != nullptr && !EntityPanelHidden(ribbon->Child(i)))
                    shown.push_back(i);
            }
            return shown;
        }

        UI::RibbonElement* ribbon = nullptr;
        UI::PageElement* pages = nullptr;
        UI::GroupElement* container = nullptr;
    };
}

// Icon i stands for bit i mod 32; with alwaysShow false the icons show only on the construction and removal pages.
TEST_F(StatusPanelTest, IconsFollowTheirBitsOnThePagesThatShowThem)
{
    ComponentEntity* entity = Flagged();
    // With 40 icons the bits repeat: icons 32 to 39 stand for bits 0 to 7 again.
    UI::DialogInstance& window = IconWindow(entity, 40);
    StatusIconUI* icons = Add<StatusIconUI>(window, entity, container, Config(false));
    ASSERT_NE(nullptr, icons);
    // The null slot is counted, so positions in the controller's list match the slots of the
    // ribbon.
    EXPECT_EQ(40, icons->icons.GetCount());

    struct Case
    {
        int32_t page;
        std::vector<int32_t> shown;
    };
    // Bits 0, 2 and 5 give icons 0, 2 and 5, then 32, 34 and 37 after the wrap; icon 2 is the null
    // slot and drops out. Pages 2 and 3 show the remaining five, pages 0, 1 and 4 show none.
    const Case cases[] = {
        {2, {0, 5, 32, 34, 37}}, {0, {}}, {3, {0, 5, 32, 34, 37}}, {4, {}}, {1, {}},
    };
    for (const Case& c : cases)
    {
        pages->SetActivePage(c.page);
        icons->OnUpdateLayout();
        EXPECT_EQ(c.shown, Shown()) << c.page;
    }
    // A bit cleared hides its icons at the next pass.
    pages->SetActivePage(2);
    // Bit 5 drives both icon 5 and icon 37, so both go.
    entity->GetComponent<StatusIconComponent>()->SetStatus(5, false);
    icons->OnUpdateLayout();
    EXPECT_EQ((std::vector<int32_t>{0, 32, 34}), Shown());
}

// Without a configuration (or with alwaysShow) the page does not matter; without an entity host only those show.
TEST_F(StatusPanelTest, AlwaysShownIconsIgnoreThePage)
{
    ComponentEntity* entity = Flagged();
    struct Case
    {
        const char* what;
        UI::DialogControllerConfig* config;
        bool withHost;
        std::vector<int32_t> shown;
    };
    // Eight icons are too few to repeat bits, so the set bits leave 0 and 5, with slot 2 null. The
    // last two cases differ in alwaysShow alone.
    const Case cases[] = {
        {"no configuration", nullptr, true, {0, 5}},
        {"always shown", Config(true), true, {0, 5}},
        {"always shown without a host", Config(true), false, {0, 5}},
        {"not always shown without a host", Config(false), false, {}},
    };
    for (const Case& c : cases)
    {
        UI::DialogInstance& window = IconWindow(entity, 8, c.withHost);
        // On this page icons that are not always shown stay hidden, so visible ones prove that the
        // page was ignored.
        pages->SetActivePage(EntityUI::PageNormal);
        Add<StatusIconUI>(window, entity, container, c.config)->OnUpdateLayout();
        EXPECT_EQ(c.shown, Shown()) << c.what;
    }
}

// Without status icons every icon is hidden; without "icons" or a container nothing happens.
TEST_F(StatusPanelTest, WithoutIconsOrStatusNothingShows)
{
    ComponentEntity* plain = Build(KindOf({}));
    UI::DialogInstance& window = IconWindow(plain, 4);
    // Page 2 shows icons and no configuration was given either, so the entity's lack of a status
    // component is what hides them.
    pages->SetActivePage(2);
    StatusIconUI* icons = Add<StatusIconUI>(window, plain, container);
    icons->OnUpdateLayout();
    EXPECT_TRUE(Shown().empty());

    ComponentEntity* entity = Flagged();
    UI::GroupElement* empty = new UI::GroupElement();
    UI::DialogInstance& bare = Window(entity, Group({empty}));
    StatusIconUI* none = Add<StatusIconUI>(bare, entity, empty);
    EXPECT_EQ(0, none->icons.GetCount());
    none->OnUpdateLayout();
    // The remaining two calls lack the container and the entity in turn; they pass if the layout
    // pass returns without touching what is null.
    Add<StatusIconUI>(bare, entity, nullptr)->OnUpdateLayout();
    Add<StatusIconUI>(bare, nullptr, empty)->OnUpdateLayout();
}

// ---------------------------------------------------------------------------------------------------------------------
// The configurations' stored forms

namespace
{
    template <typename Config>
    Mutations::Bytes PanelConfigStored(Config& config)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 12);
        // The same Serialize writes here and reads in PanelConfigRead; how the stream was set up
        // decides the direction. EXPECT is used because ASSERT cannot return from a function with
        // a result.
        EXPECT_TRUE(config.Serialize(stream));
        // Copies up to the write position and not the whole 4096 byte buffer. Unused bytes at the
        // end would make cut copies look complete.
        return Mutations::Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    template <typename Config>
    bool PanelConfigRead(Config& config, const Mutations::Bytes& body)
    {
        IO::MemoryStream in;
        in.Open(static_cast<int32_t>(body.size()));
        // An empty vector may have a null data pointer, which memcpy must not be given even for a
        // length of 0.
        if (!body.empty())
            std::memcpy(in.GetData(), body.data(), body.size());
        // Hands on the configuration's own verdict; bytes left over after a successful read are
        // not looked at.
        return config.Serialize(in);
    }

    // Every cut copy is refused; damaged copies read sound or are refused, and what reads passes the check.
    template <typename Config, typename Check>
    void PanelConfigDamaged(const Mutations::Bytes& bytes, uint32_t seed, Check check)
    {
        // Takes a fresh configuration for each cut, so no field from an earlier read can help a
        // shorter copy through.
        Mutations::ForEachTruncation(bytes, [](const Mutations::Bytes& cut, size_t length) {
            Config damaged;
            EXPECT_FALSE(PanelConfigRead(damaged, cut)) << length;
        });
        Mutations::Damage damage(seed);
        for (int32_t round = 0; round < 300; ++round)
        {
            Config damaged;
            // A refusal is a valid outcome and is passed over. The check runs just on copies that
            // were read, where the fields must still keep their rules.
            if (PanelConfigRead(damaged, damage.Copy(bytes, round)))
                check(damaged, round);
        }
    }
}

TEST_F(EntityPanelsTest, AControlConfigurationKeepsItsFieldsAndReadsOtherClassesAsNone)
{
    ControlUIConfig config;
    EXPECT_EQ(1, config.GetFileVersion());
    EXPECT_EQ(0, config.controlIndex);
    EXPECT_EQ(0u, static_cast<uint32_t>(config.componentType));
    // Both fields get values other than their defaults, so a read that left a field alone would be
    // noticed.
    config.controlIndex = 7;
    config.componentType = StatusIconComponent::TypeId();
    const Mutations::Bytes bytes = PanelConfigStored(config);
    ControlUIConfig read;
    ASSERT_TRUE(PanelConfigRead(read, bytes));
    EXPECT_EQ(7, read.controlIndex);
    EXPECT_EQ(StatusIconComponent::TypeId(), static_cast<uint32_t>(read.componentType));

    // A class that is no component, and an id no class has, read as none.
    for (uint32_t type : {UI::CheckElement::TypeId(), ControlUIConfig::TypeId(), 0xFFFFFFF0u})
    {
        // The wrong class is no reason to refuse the stored form: the read succeeds and the type
        // becomes 0, the value that stands for no class.
        ControlUIConfig wrong;
        wrong.componentType = type;
        ControlUIConfig readWrong;
        ASSERT_TRUE(PanelConfigRead(readWrong, PanelConfigStored(wrong)));
        EXPECT_EQ(0u, static_cast<uint32_t>(readWrong.componentType)) << type;
    }

    // Damage may change the index freely, so it is not checked. The type must be 0 or a class
    // derived from Component, whatever bytes were hit.
    PanelConfigDamaged<ControlUIConfig>(bytes, 10561, [](const ControlUIConfig& damaged, int32_t round) {
        const uint32_t type = damaged.componentType;
        EXPECT_TRUE(type == 0 || Object::Factory::Get()->IsDerivedFrom(type, Component::TypeId())) << round;
    });
}

TEST_F(EntityPanelsTest, AStatusIconConfigurationKeepsAlwaysShow)
{
    StatusIconUIConfig config;
    EXPECT_EQ(1, config.GetFileVersion());
    EXPECT_FALSE(config.alwaysShow);
    for (bool alwaysShow : {true, false})
    {
        config.alwaysShow = alwaysShow;
        StatusIconUIConfig read;
        // Starts from the opposite value, so the comparison passes just when the read really set
        // the field.
        read.alwaysShow = !alwaysShow;
        ASSERT_TRUE(PanelConfigRead(read, PanelConfigStored(config)));
        EXPECT_EQ(alwaysShow, read.alwaysShow);
    }
    config.alwaysShow = true;
    // The check is empty because either value of a bool is valid. What remains tested is that cut
    // copies are refused and that damaged ones can be read without a crash.
    PanelConfigDamaged<StatusIconUIConfig>(PanelConfigStored(config), 10562, [](const StatusIconUIConfig&, int32_t) {});
}
