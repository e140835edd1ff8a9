// The workers panel of a work place's window: the town's counts of the profession and its laborers, the worker limit
// within the description's range or a construction site's build points, the buttons that hire, demote and adjust,
// and the button that walks through the workers' windows.
#include "WindowPanelFixture.h"

#include "application/GameCamera.h"
#include "economy/BuildComponent.h"
#include "economy/WorkComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/InteractDescription.h"
#include "interface/tools/ToolController.h"
#include "interface/windows/WorkPlaceUI.h"
#include "ui/LabelElement.h"
#include "volume/Frustum.h"

#include <gtest/gtest.h>

using WindowPanelFixture::IsHidden;

namespace
{
    struct WorkPlacePanel : WindowPanelFixture::PanelTest
    {
        void SetUp() override
        {
            PanelTest::SetUp();
            laborer = UseLaborers();
            smith = NewProfession();
            builder = NewProfession();
            professions->builder = Object::ExternalPtr<Profession>(builder);
        }

        // A work place of the description's range (adjustable or not) employing the profession, with the build points
        // and, for a site, a build component; registered with the town.
        ComponentEntity* Place(Profession* profession, bool adjustable, int32_t minimum, int32_t maximum,
                               int32_t buildPoints = 0, bool site = false)
        {
            WorkDescription* work = Made<WorkDescription>();
            work->adjustable = adjustable;
            work->defaultWorkers = minimum;
            work->minWorkers = minimum;
            work->maxWorkers = maximum;
            InteractDescription* points = Made<InteractDescription>();
            for (int32_t i = 0; i < buildPoints; ++i)
                points->buildPoints.Add(InteractPoint{TileCentre(i, 0), Math::Vector3(0.0f, 1.0f, 0.0f)});
            std::initializer_list<Description*> plain = {Describe("employer", WorkPlaceComponent::TypeId()), work, points};
            std::initializer_list<Description*> building = {Describe("employer", WorkPlaceComponent::TypeId()), work,
                                                            points, Made<BuildDescription>()};
            ComponentEntity* entity = Build(Kind(L"Forge", site ? building : plain));
            entity->GetComponent<WorkPlaceComponent>()->SetProfession(profession);
            if (profession != nullptr)
                town.AddWorkplace(entity, profession);
            return entity;
        }

        // An adult of the profession (a student when asked, a child when young), listed by the town.
        CitizenComponent* Person(Profession* profession, ComponentEntity* workplace = nullptr, float age = 6.0f)
        {
            CitizenComponent* citizen = CitizenAt(1, 1, age);
            citizen->SetProfession(profession, workplace);
            return citizen;
        }

        // The panel's group: every element it names, in a window of its own.
        WorkPlaceUI* OpenPanel(ComponentEntity* place)
        {
            root = new UI::GroupElement();
            label = AddText<UI::LabelElement>(root, L"workPlaceCount", L"total");
            maxCount = AddText(root, L"maxCount", L"param");
            for (int32_t i = 0; i < 5; ++i)
                buttons[i] = Add<UI::ButtonElement>(root, ButtonNames[i]);
            return Open<WorkPlaceUI>(place, root);
        }

        void Press(WorkPlaceUI* panel, int32_t id)
        {
            panel->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, id, 0, 0, 0, nullptr);
        }

        static constexpr const wchar_t* ButtonNames[5] = {L"workerCountUp", L"workerCountDown", L"jobCountUp",
                                                         L"jobCountDown", L"workPlaceButton"};
        Profession* laborer = nullptr;
        Profession* smith = nullptr;
        Profession* builder = nullptr;
        UI::GroupElement* root = nullptr;
        UI::LabelElement* label = nullptr;
        UI::TextElement* maxCount = nullptr;
        UI::ButtonElement* buttons[5] = {};
    };
}

TEST_F(WorkPlacePanel, CountsAdultsOfTheProfessionAndLaborersAndEnablesByThem)
{
    ComponentEntity* forge = Place(smith, true, 1, 4);
    forge->GetComponent<WorkComponent>()->workerLimit = 0;
    WorkPlaceUI* panel = OpenPanel(forge);
    ASSERT_NE(nullptr, panel);
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(WorkPlaceUI::WorkerUpId + i, buttons[i]->GetElementId()) << i;

    // Nobody in town: neither hiring nor demoting; the limit computed (the default 1) and stored.
    panel->OnUpdateLayout();
    EXPECT_FALSE(buttons[0]->IsEnabled());
    EXPECT_FALSE(buttons[1]->IsEnabled());
    EXPECT_EQ(1, forge->GetComponent<WorkComponent>()->workerLimit);
    EXPECT_EQ(std::wstring(L"0 / 1"), std::wstring(label->GetDisplayText().Get()));

    // Students and children never count; the smith at work counts as assigned.
    Person(smith, forge);
    Person(smith);
    Person(laborer);
    Person(laborer, nullptr, 1.0f);
    Person(smith)->School = Object::InternalPtr<AttendanceComponent>(Attendance(9, 9, NewProfession(), false));
    panel->OnUpdateLayout();
    EXPECT_EQ(std::wstring(L"2"), std::wstring(maxCount->GetDisplayText().Get()));
    EXPECT_EQ(std::wstring(L"1 / 1"), std::wstring(label->GetDisplayText().Get()));
    EXPECT_TRUE(buttons[0]->IsEnabled());
    EXPECT_TRUE(buttons[1]->IsEnabled());

    // One more smith: the laborer becomes one and fills the free place; one fewer turns the idle smith back.
    forge->GetComponent<WorkComponent>()->workerLimit = 2;
    Press(panel, WorkPlaceUI::WorkerUpId);
    EXPECT_EQ(2, forge->GetComponent<WorkPlaceComponent>()->GetWorkerCount());
    panel->OnUpdateLayout();
    EXPECT_EQ(std::wstring(L"3"), std::wstring(maxCount->GetDisplayText().Get()));
    EXPECT_FALSE(buttons[0]->IsEnabled());
    Press(panel, WorkPlaceUI::WorkerDownId);
    panel->OnUpdateLayout();
    EXPECT_EQ(std::wstring(L"2"), std::wstring(maxCount->GetDisplayText().Get()));
    EXPECT_TRUE(buttons[0]->IsEnabled());
}

TEST_F(WorkPlacePanel, TheLimitStaysInTheDescriptionsRangeOrWithinTheSitesBuildPoints)
{
    struct Case
    {
        const char* what;
        bool adjustable;
        bool site;
        int32_t buildPoints;
        int32_t limit;
        bool shown, up, down;
    };
    // The range is 2 to 8; a site with 3 build points takes 1 to 3.
    const Case cases[] = {
        {"bottom of the range", true, false, 0, 2, true, true, false},
        {"inside the range", true, false, 0, 5, true, true, true},
        {"top of the range", true, false, 0, 8, true, false, true},
        {"fixed range", false, false, 0, 5, false, true, true},
        {"site with room", false, true, 3, 1, true, true, false},
        {"site at its points", false, true, 3, 3, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ComponentEntity* place = Place(c.site ? builder : smith, c.adjustable, 2, 8, c.buildPoints, c.site);
        place->GetComponent<WorkComponent>()->workerLimit = c.limit;
        WorkPlaceUI* panel = OpenPanel(place);
        panel->OnUpdateLayout();
        EXPECT_EQ(!c.shown, IsHidden(buttons[2]));
        EXPECT_EQ(!c.shown, IsHidden(buttons[3]));
        EXPECT_EQ(c.up, buttons[2]->IsEnabled());
        EXPECT_EQ(c.down, buttons[3]->IsEnabled());
    }

    // The presses move the stored limit by one.
    ComponentEntity* place = Place(smith, true, 2, 8);
    place->GetComponent<WorkComponent>()->workerLimit = 4;
    WorkPlaceUI* panel = OpenPanel(place);
    Press(panel, WorkPlaceUI::JobUpId);
    EXPECT_EQ(5, place->GetComponent<WorkComponent>()->workerLimit);
    Press(panel, WorkPlaceUI::JobDownId);
    Press(panel, WorkPlaceUI::JobDownId);
    EXPECT_EQ(3, place->GetComponent<WorkComponent>()->workerLimit);
}

TEST_F(WorkPlacePanel, HiddenWithoutAProfessionAndBackOnceItHasOne)
{
    ComponentEntity* place = Place(nullptr, true, 1, 4);
    WorkPlaceUI* panel = OpenPanel(place);
    panel->OnUpdateLayout();
    EXPECT_TRUE(IsHidden(root));
    place->GetComponent<WorkPlaceComponent>()->SetProfession(smith);
    panel->OnUpdateLayout();
    EXPECT_FALSE(IsHidden(root));

    // A panel missing an element, or an entity without its work, hides for good and ignores presses.
    UI::GroupElement* partial = new UI::GroupElement();
    AddText<UI::LabelElement>(partial, L"workPlaceCount", L"total");
    WorkPlaceUI* broken = Open<WorkPlaceUI>(place, partial);
    broken->OnUpdateLayout();
    EXPECT_TRUE(IsHidden(partial));
    Press(broken, WorkPlaceUI::JobUpId);
    ComponentEntity* bare = Build(Kind(L"Shed", {Describe("employer", WorkPlaceComponent::TypeId())}));
    bare->GetComponent<WorkPlaceComponent>()->SetProfession(smith);
    panel = OpenPanel(bare);
    panel->OnUpdateLayout();
    EXPECT_TRUE(IsHidden(root));
    Press(panel, WorkPlaceUI::WorkerUpId);
}

TEST_F(WorkPlacePanel, TheWorkerButtonWalksThroughTheWorkersFromTheSecond)
{
    ToolController tools;
    GameCamera camera(Volume::Frustum(Math::Scalar(2.0f), Math::Scalar(70.0f), Math::Scalar(60.0f), Math::Scalar(45.0f)),
                      GameLoop::CameraYaw, GameLoop::CameraPitch, GameLoop::CameraDistance);
    game->toolController = &tools;
    game->camera = &camera;
    ComponentEntity* forge = Place(smith, true, 1, 4);
    forge->GetComponent<WorkComponent>()->workerLimit = 3;
    WorkPlaceUI* panel = OpenPanel(forge);
    // No workers: nothing happens.
    Press(panel, WorkPlaceUI::NextWorkerId);
    EXPECT_EQ(0, panel->nextWorker);

    // Workers A, B, C on tiles of their own: the camera is brought to B, C, A, B.
    for (int32_t x = 1; x <= 3; ++x)
        CitizenAt(x, 1, 6.0f)->SetProfession(smith, forge);
    for (int32_t expected : {2, 3, 1, 2})
    {
        Press(panel, WorkPlaceUI::NextWorkerId);
        EXPECT_FLOAT_EQ(TileCentre(expected, 1).X().AsFloat(), camera.GetTarget().X().AsFloat()) << expected;
    }
    game->camera = nullptr;
    game->toolController = nullptr;
}
