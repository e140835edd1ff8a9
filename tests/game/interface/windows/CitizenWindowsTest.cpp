// The people's windows: the rating rows, a citizen's page and its follow window, the families of a dwelling, the
// goods of a storage sorted by name, and the professions table that moves laborers into trades and back.
#include "WindowPanelFixture.h"

#include "application/GameCamera.h"
#include "citizen/CitizenAIComponent.h"
#include "citizen/CitizenAIDescription.h"
#include "game/economy/ProbeWork.h"
#include "entity/StatusIconComponent.h"
#include "interface/tools/ToolController.h"
#include "interface/windows/CitizenUI.h"
#include "interface/windows/FollowDialog.h"
#include "interface/windows/ProfessionUI.h"
#include "interface/windows/RatingWidget.h"
#include "interface/windows/ResidenceUI.h"
#include "interface/windows/StorageUI.h"
#include "ui/ImageElement.h"
#include "ui/LabelElement.h"
#include "ui/NumberEditElement.h"
#include "ui/NumberElement.h"
#include "ui/SpinnerElement.h"
#include "ui/TableElement.h"
#include "ui/Dialog.h"
#include "volume/Frustum.h"
#include "resource-writer/ContainerDescriptionWriter.h"
#include "resource-writer/DialogWriter.h"
#include "resource-writer/InterfaceResourceWriter.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include <string>
#include <vector>

using WindowPanelFixture::IsHidden;

namespace
{
    // These tests open the people's windows over hand-built element trees and a small town, then
    // check what the elements show and what the controllers change. A test adds elements under the
    // names the controller looks for, opens the controller over them, calls its layout update or
    // sends it an element event directly, and reads back the elements, the camera or the
    // controller's own lists. The helpers here make the listed professions, string tables and
    // rating groups that the tests share. Order matters in two places: the laborer enters the
    // profession list first, and a change to a citizen or a storage shows only after another
    // layout update.
    struct CitizenWindows : WindowPanelFixture::PeopleTest
    {
        // The base set-up must run first, because the laborer and the profession list come from
        // it. Adding the laborer here makes it entry 0 of the list in every test, and the
        // profession tests below count on that index.
        void SetUp() override
        {
            PeopleTest::SetUp();
            laborer = UseLaborers();
            professions->professions.Add(Object::ExternalPtr<Profession>(laborer));
        }

        // A profession of the list, named in the fixture's table ("name" is "Hut").
        Profession* Listed()
        {
            // Professions join the list in the order of the calls, after the laborer, so the first
            // call of a test gives index 1, the second index 2. Those indexes are also the block
            // numbers and the id offsets in the professions table.
            Profession* profession = NewProfession();
            profession->stringTable = texts;
            profession->name = System::String(L"name");
            professions->professions.Add(Object::ExternalPtr<Profession>(profession));
            return profession;
        }

        // A string table written under the path, of the entries named "0", "1", ... (or by the names given).
        Object::ExternalPtr<UI::StringTable> Table(const wchar_t* path, std::initializer_list<const wchar_t*> entries,
                                                  std::initializer_list<const wchar_t*> keys = {})
        {
            Collection::Array<UI::StringTable::Entry> rows;
            int32_t i = 0;
            auto key = keys.begin();
            for (const wchar_t* entry : entries)
            {
                // Keys are used up from the front, and the counter runs on beside them. With three
                // entries and the single key "wood" the names would be "wood", "1" and "2".
                const std::wstring name = key != keys.end() ? std::wstring(*key++) : std::to_wstring(i);
                rows.Add({System::String(name.c_str()), System::String(entry)});
                ++i;
            }
            // A fatal assertion needs a function that returns void, so a failed write is only
            // recorded here and the table is still returned.
            EXPECT_TRUE(ResourceWriter::WriteStringTable(BuildBarFixture::FileOf(path), rows));
            return Object::ExternalPtr<UI::StringTable>(System::Filename(path));
        }

        // A text showing entry 0 of its own table of the entries.
        UI::TextElement* TableText(UI::Element* parent, const wchar_t* name, const wchar_t* path,
                                   std::initializer_list<const wchar_t*> entries)
        {
            // The text starts on entry 0, but it carries its whole table with it, which lets the
            // page switch it to another entry by index.
            UI::TextElement* text = Add<UI::TextElement>(parent, name);
            text->SetText(UI::String(Table(path, entries), 0));
            return text;
        }

        // A rating group of the slots, each a "whole" and a "half" image.
        UI::Element* Rating(UI::Element* parent, const wchar_t* name, int32_t slots)
        {
            // The widget takes its slot count from the children of this group, so the number of
            // slots made here is the number of icons a rating can fill.
            UI::GroupElement* group = Add<UI::GroupElement>(parent, name);
            for (int32_t k = 0; k < slots; ++k)
            {
                UI::GroupElement* slot = Add<UI::GroupElement>(group, L"slot");
                Add<UI::ImageElement>(slot, L"whole");
                Add<UI::ImageElement>(slot, L"half");
            }
            return group;
        }

        // Set in SetUp and listed there as entry 0; the tests use it both to give citizens the
        // profession and to recognise them by pointer.
        Profession* laborer = nullptr;
    };

    // Whole and half icons of the widget as a row of '#' whole, '+' half, '.' empty.
    std::string RatingRow(const RatingWidget& widget)
    {
        std::string row;
        // The whole icon is looked at first, so a slot with both icons visible would read as '#'.
        // A slot gives '.' only when both are hidden.
        for (int32_t k = 0; k < widget.GetSlotCount(); ++k)
            row += !IsHidden(widget.GetWhole(k)) ? '#' : !IsHidden(widget.GetHalf(k)) ? '+' : '.';
        return row;
    }
}

// A rating is scaled to the slots and shown in steps of half an icon. For example, 5 of 10 over
// five slots is 2.5 slots, which gives two whole icons, one half and two empty.
TEST_F(CitizenWindows, RatingRowsShowWholeAndHalfIconsOfTheValue)
{
    struct Case
    {
        float value, maximum;
        const char* row;
    };
    // 7.3 of 10 is 3.65 slots and still shows three and a half. Values past either end are held to
    // the range, so 12 of 10 is a full row and -3 an empty one. A maximum of 0 must give an empty
    // row and not a division by it.
    const Case cases[] = {
        {7.3f, 10.0f, "###+."}, {1.0f, 10.0f, "+...."}, {10.0f, 10.0f, "#####"}, {0.0f, 10.0f, "....."},
        {5.0f, 10.0f, "##+.."}, {12.0f, 10.0f, "#####"}, {-3.0f, 10.0f, "....."}, {3.0f, 0.0f, "....."},
    };
    // No window is opened over this root, so the test deletes it itself at the end. The widgets
    // point at elements under it and are not used after that.
    UI::GroupElement* root = new UI::GroupElement();
    RatingWidget widget;
    widget.Build(Rating(root, L"hearts", 5));
    ASSERT_EQ(5, widget.GetSlotCount());
    for (const Case& c : cases)
    {
        widget.SetRating(c.value, c.maximum);
        EXPECT_EQ(std::string(c.row), RatingRow(widget)) << c.value << " of " << c.maximum;
    }
    // No slots: nothing happens; a slot without its images is skipped.
    RatingWidget none;
    none.Build(nullptr);
    none.SetRating(5.0f, 10.0f);
    EXPECT_EQ(0, none.GetSlotCount());
    UI::GroupElement* bare = Add<UI::GroupElement>(root, L"bare");
    Add<UI::GroupElement>(bare, L"slot");
    // A full rating asks for the whole icon of the only slot, and that slot has none. It still
    // counts as a slot, so the count comes from the children and not from the images found.
    RatingWidget partial;
    partial.Build(bare);
    partial.SetRating(10.0f, 10.0f);
    EXPECT_EQ(1, partial.GetSlotCount());
    delete root;
}

// The page is filled twice more after the first update, each time with the same citizen altered,
// so the texts must follow the current state and not what was read when the page opened.
TEST_F(CitizenWindows, CitizenPageShowsWhoItIsAndWhatItDoes)
{
    Profession* smith = Listed();
    UI::GroupElement* root = new UI::GroupElement();
    UI::ImageElement* male = Add<UI::ImageElement>(root, L"imageMale");
    UI::ImageElement* female = Add<UI::ImageElement>(root, L"imageFemale");
    UI::TextElement* name = AddText(root, L"textName", L"param");
    UI::NumberElement* age = Add<UI::NumberElement>(root, L"numberAge");
    UI::TextElement* profession = AddText(root, L"textProfession", L"param");
    UI::TextElement* yes = AddText(root, L"textEducatedYes", L"param");
    UI::TextElement* no = AddText(root, L"textEducatedNo", L"param");
    UI::TextElement* clothing = TableText(root, L"textClothing", L"Bar\\Clothing.rsc", {L"none", L"plain", L"warm", L"-", L"either"});
    UI::TextElement* tool = TableText(root, L"textTool", L"Bar\\Tools.rsc", {L"no tool", L"standard", L"other"});
    UI::TextElement* action = TableText(root, L"textAction", L"Bar\\Actions.rsc", {L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8",
                                                               L"job", L"10", L"11", L"12", L"13", L"helping"});
    UI::ButtonElement* work = Add<UI::ButtonElement>(root, L"buttonProfession");
    UI::ButtonElement* home = Add<UI::ButtonElement>(root, L"buttonHome");
    UI::ButtonElement* follow = Add<UI::ButtonElement>(root, L"buttonFollow");
    AddText(root, L"textNameIs", L"param");
    Rating(root, L"groupHearts", 5);
    Rating(root, L"groupStars", 5);

    CitizenComponent* citizen = CitizenAt(2, 2, 6.1f, CitizenComponent::Female);
    citizen->Name = System::String(L"Ada");
    citizen->SetProfession(smith, nullptr);
    citizen->Health = values->MaxHealth;
    citizen->Happiness = 0.0f;
    citizen->EducationPoints = values->FullEducation;
    citizen->ClothingKind = CitizenComponent::InitialClothingKind;
    // Uses left and grade together choose the tool text: with uses left the standard grade is
    // entry 1 and another grade entry 2, and without uses it is entry 0.
    citizen->ToolUses = 3;
    citizen->ToolGrade = values->StandardToolGrade;
    // Opening is what gives the buttons their ids, as the checks below run before any layout
    // update. Those ids are how a later button event is told apart.
    CitizenUI* page = Open<CitizenUI>(citizen->entity, root);
    EXPECT_EQ(CitizenUI::HomeId, home->GetElementId());
    EXPECT_EQ(CitizenUI::ProfessionId, work->GetElementId());
    EXPECT_EQ(CitizenUI::FollowId, follow->GetElementId());
    page->OnUpdateLayout();
    EXPECT_TRUE(IsHidden(male));
    EXPECT_FALSE(IsHidden(female));
    EXPECT_FALSE(IsHidden(yes));
    EXPECT_TRUE(IsHidden(no));
    EXPECT_EQ(std::wstring(L"Ada"), Shown(name));
    // The 6.1 given above shows as 30, the same as 6.0 does in the dwelling test, so what is shown
    // is a whole number on another scale than the age the citizen is made with.
    EXPECT_EQ(30, age->GetIntValue());
    EXPECT_EQ(std::wstring(L"either"), Shown(clothing));
    EXPECT_EQ(std::wstring(L"standard"), Shown(tool));
    EXPECT_EQ(std::wstring(L"Hut"), Shown(profession));
    EXPECT_EQ(std::string("#####"), RatingRow(page->hearts));
    EXPECT_EQ(std::string("....."), RatingRow(page->stars));
    // The citizen has a profession but neither a work place nor a home, so neither button has
    // anything to show and both are off.
    EXPECT_FALSE(work->IsEnabled());
    EXPECT_FALSE(home->IsEnabled());

    // A job of the citizen's own profession is entry 9, of another 14; an unknown clothing kind shows no text.
    ProbeWork* job = new ProbeWork(citizen->entity);
    // The page reaches the job through the citizen's current work id, and the last task must be
    // the job task as well. The job's profession is then compared with the citizen's.
    job->profession = smith;
    citizen->CurrentWorkId = works.AddWork(job, 1, false, 0);
    CitizenAIComponent* ai = citizen->entity->GetComponent<CitizenAIComponent>();
    ai->lastTask = TaskDoJob;
    // The clothing table has five entries, 0 to 4, so kind 7 lies outside it and must leave the
    // text empty rather than keep "either" from the update before.
    citizen->ClothingKind = 7;
    citizen->ToolGrade = values->StandardToolGrade + 1;
    page->OnUpdateLayout();
    EXPECT_EQ(std::wstring(L"job"), Shown(action));
    EXPECT_EQ(std::wstring(L""), Shown(clothing));
    EXPECT_EQ(std::wstring(L"other"), Shown(tool));
    // The same job is altered in place, its id and the task staying as they were, so the switch
    // from entry 9 to entry 14 comes from the profession alone.
    job->profession = laborer;
    // The grade is still the other one from above, so this shows that having no uses left is
    // decided before the grade.
    citizen->ToolUses = 0;
    page->OnUpdateLayout();
    EXPECT_EQ(std::wstring(L"helping"), Shown(action));
    EXPECT_EQ(std::wstring(L"no tool"), Shown(tool));
}

// The two buttons are told apart by where the camera ends up: the forge, the home and the school
// stand at tiles 5, 9 and 12 of the same row, so the X of the camera target names the building.
TEST_F(CitizenWindows, ProfessionButtonOpensTheSchoolOfAStudentAndHomeTheHome)
{
    Profession* smith = Listed();
    // Buildings with models at tiles of their own, where the camera centres.
    auto placed = [&](const wchar_t* name, int32_t x, Description* part) {
        ComponentEntity* entity = Build(Kind(name, {part, model}));
        // The model is what carries the position here, so without this step the three buildings
        // could not be told apart by the camera.
        entity->GetComponent<ModelComponent>()->SetTransform(TileCentre(x, 7), 0.0f);
        return entity;
    };
    ComponentEntity* forge = placed(L"Forge", 5, Describe("employer", WorkPlaceComponent::TypeId()));
    forge->GetComponent<WorkPlaceComponent>()->SetProfession(smith);
    ComponentEntity* house = placed(L"Home", 9, Describe("home", ResidenceComponent::TypeId()));
    AttendanceComponent* school =
        placed(L"School", 12, Describe("attendance", AttendanceComponent::TypeId()))->GetComponent<AttendanceComponent>();
    UI::GroupElement* root = new UI::GroupElement();
    UI::ButtonElement* work = Add<UI::ButtonElement>(root, L"buttonProfession");
    UI::ButtonElement* home = Add<UI::ButtonElement>(root, L"buttonHome");
    CitizenComponent* citizen = CitizenAt(1, 1, 6.0f);
    citizen->SetProfession(smith, forge);
    citizen->SetHome(house, 0);
    CitizenUI* page = Open<CitizenUI>(citizen->entity, root);
    page->OnUpdateLayout();
    EXPECT_TRUE(work->IsEnabled());
    EXPECT_TRUE(home->IsEnabled());
    // The event goes straight to the controller with no sender, since the id alone picks the
    // action. The X returned is read after the press, so one call both acts and reports.
    auto press = [&](int32_t id) {
        page->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, id, 0, 0, 0, nullptr);
        return camera.GetTarget().X().AsFloat();
    };
    EXPECT_FLOAT_EQ(TileCentre(5, 7).X().AsFloat(), press(CitizenUI::ProfessionId));
    EXPECT_FLOAT_EQ(TileCentre(9, 7).X().AsFloat(), press(CitizenUI::HomeId));

    // Enrolled, the same adult is a student: the school, never the work place.
    citizen->School = Object::InternalPtr<AttendanceComponent>(school);
    // No layout update comes between the enrolment and this press, so the target must be chosen
    // when the button is pressed. The forge is still the citizen's work place and must lose to the
    // school.
    EXPECT_FLOAT_EQ(TileCentre(12, 7).X().AsFloat(), press(CitizenUI::ProfessionId));
    // The link was set by hand on the citizen alone, so it is taken back by hand too.
    citizen->School = Object::InternalPtr<AttendanceComponent>();
}

// Being at school is decided before age, and age before the citizen's own profession. The child at
// school shows this best: it gets the student's title, not the child's.
TEST_F(CitizenWindows, ProfessionLabelIsStudentAdultOrChild)
{
    Profession* smith = Listed();
    Profession* student = NewProfession();
    student->stringTable = texts;
    student->name = System::String(L"title");
    Profession* child = NewProfession();
    child->stringTable = texts;
    child->name = System::String(L"fits");
    // The label for anyone enrolled is read from this entry of the list, so the profession put
    // here supplies "Title". The school's own profession, made below, has no name set and cannot
    // be its source.
    professions->sick = Object::ExternalPtr<Profession>(student);
    professions->child = Object::ExternalPtr<Profession>(child);
    AttendanceComponent* school = Attendance(12, 3, NewProfession(), false);
    struct Case
    {
        const char* what;
        float age;
        bool enrolled;
        const wchar_t* label;
    };
    const Case cases[] = {
        {"adult", 6.0f, false, L"Hut"},
        {"adult at school", 6.0f, true, L"Title"},
        {"child at school", 1.0f, true, L"Title"},
        {"child", 1.0f, false, L" fits here"},
    };
    for (const Case& c : cases)
    {
        UI::GroupElement* root = new UI::GroupElement();
        UI::TextElement* label = AddText(root, L"textProfession", L"param");
        CitizenComponent* citizen = CitizenAt(1, 1, c.age);
        // Everyone is given the smith's profession, the children too, so "Hut" showing in any case
        // but the first would mean the page had skipped the school or the age.
        citizen->SetProfession(smith, nullptr);
        if (c.enrolled)
            citizen->School = Object::InternalPtr<AttendanceComponent>(school);
        Open<CitizenUI>(citizen->entity, root)->OnUpdateLayout();
        EXPECT_EQ(std::wstring(c.label), Shown(label)) << c.what;
        citizen->School = Object::InternalPtr<AttendanceComponent>();
    }
}

// The test walks one follow window through opening, tracking and closing, then adds a second
// citizen window. The open count and the tools' flag are shared by all follow windows, so both
// must be back at 0 and false at the end.
TEST_F(CitizenWindows, OneFollowWindowPerCitizenWindowKeepsTheCameraOnTheCitizen)
{
    // The follow window's dialog of an empty group: the window runs without its elements.
    ResourceWriter::GroupFields group;
    // The button opens the follow window from its dialog resource, so the group and the dialog
    // that names it as root must both be written before the first press.
    ASSERT_TRUE(ResourceWriter::WriteGroupDescription(BuildBarFixture::FileOf(L"Dialog/Follow.rsc:followRoot"), group));
    ResourceWriter::DialogFields followDialog;
    followDialog.root = System::Filename(L"Dialog/Follow.rsc:followRoot");
    ASSERT_TRUE(ResourceWriter::WriteDialog(BuildBarFixture::FileOf(FollowDialog::DialogPath), followDialog));
    UI::GroupElement* root = new UI::GroupElement();
    Add<UI::ButtonElement>(root, L"buttonFollow");
    CitizenComponent* citizen = CitizenAt(3, 4, 6.0f);
    window.reset(new UI::DialogInstance(&ui, root, nullptr, citizen->entity, nullptr, 0));
    // The controller is made from its type id and returned as a base type; the cast holds because
    // the id asked for is CitizenUI's own.
    CitizenUI* page = static_cast<CitizenUI*>(window->AddController(CitizenUI::TypeId(), citizen->entity, {}, root));
    auto press = [&](CitizenUI* on) {
        on->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, CitizenUI::FollowId, 0, 0, 0, nullptr);
    };
    press(page);
    FollowDialog* follow = page->GetFollowWindow();
    ASSERT_NE(nullptr, follow);
    EXPECT_TRUE(tools.followActive);
    // A second press keeps the one window.
    press(page);
    // The same pointer alone would not rule out a second window left open unseen, so the open
    // count is checked too.
    EXPECT_EQ(follow, page->GetFollowWindow());
    EXPECT_EQ(1, FollowDialog::GetOpenCount());

    // The camera follows the citizen's model on the ground.
    citizen->entity->GetComponent<ModelComponent>()->SetTransform(TileCentre(7, 2) + Math::Vector3(0.0f, 0.0f, 3.0f), 0.0f);
    // One update of a tenth of a second is enough to put the target on the citizen, without easing
    // towards it. The model stands 3 above the ground, and the target must come out at height 0.
    follow->OnUpdate(System::Time(0.1f));
    EXPECT_FLOAT_EQ(TileCentre(7, 2).X().AsFloat(), camera.GetTarget().X().AsFloat());
    EXPECT_FLOAT_EQ(TileCentre(7, 2).Y().AsFloat(), camera.GetTarget().Y().AsFloat());
    EXPECT_FLOAT_EQ(0.0f, camera.GetTarget().Z().AsFloat());

    // Its own close clears the citizen window's reference only; the citizen window opens another.
    follow->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, FollowDialog::CloseId, 0, 0, 0, nullptr);
    EXPECT_EQ(nullptr, page->GetFollowWindow());
    EXPECT_FALSE(tools.followActive);
    // This works only because the close above cleared the page's reference: while a reference is
    // held, a press opens nothing new.
    press(page);
    ASSERT_NE(nullptr, page->GetFollowWindow());
    EXPECT_TRUE(tools.followActive);

    // Two citizen windows' follow windows: the flag holds until both are closed; closing a citizen window closes
    // its follow window.
    UI::GroupElement* otherRoot = new UI::GroupElement();
    std::unique_ptr<UI::DialogInstance> other(new UI::DialogInstance(&ui, otherRoot, nullptr, citizen->entity, nullptr, 0));
    CitizenUI* second = static_cast<CitizenUI*>(other->AddController(CitizenUI::TypeId(), citizen->entity, {}, otherRoot));
    // Both citizen windows show the same citizen, yet each gets a follow window. The limit of one
    // is therefore per citizen window, not per citizen.
    press(second);
    EXPECT_EQ(2, FollowDialog::GetOpenCount());
    // The count goes from 2 to 1 here, so the flag must stay on for the first page's window. It
    // goes off only when the first page closes below and the count reaches 0.
    second->OnClosed();
    EXPECT_EQ(nullptr, second->GetFollowWindow());
    EXPECT_TRUE(tools.followActive);
    page->OnClosed();
    EXPECT_FALSE(tools.followActive);
    EXPECT_EQ(0, FollowDialog::GetOpenCount());
    ui.Update(System::Time(0.0f));
}

// The table has seven rows and the house five members, so rows 5 and 6 must come out blank: no
// name, a disabled button and hidden gender images.
TEST_F(CitizenWindows, ResidenceListsTheFamiliesInOrderAndBlanksTheRest)
{
    ComponentEntity* house = Residence(4, 4, 2);
    UI::GroupElement* root = new UI::GroupElement();
    UI::TableElement* table = Add<UI::TableElement>(root, L"residenceLongTable");
    table->SetSize(7, 5);
    std::vector<UI::TextElement*> names;
    std::vector<UI::ButtonElement*> gotos;
    for (int32_t r = 0; r < 7; ++r)
    {
        UI::ButtonElement* go = new UI::ButtonElement();
        go->SetName(System::String(L"buttonGoto"));
        table->SetChild(go, r, 0);
        auto text = [&](const wchar_t* name, const wchar_t* key, int32_t column) {
            UI::TextElement* cell = new UI::TextElement();
            cell->SetName(System::String(name));
            cell->SetText(UI::String(texts, System::String(key)));
            table->SetChild(cell, r, column);
            return cell;
        };
        UI::TextElement* name = text(L"textName", L"param", 1);
        // Both images sit in one group in the cell, so the controller has to look for them by name
        // below the cell and not among the table's direct children.
        UI::GroupElement* gender = new UI::GroupElement();
        Add<UI::ImageElement>(gender, L"imageMale");
        Add<UI::ImageElement>(gender, L"imageFemale");
        table->SetChild(gender, r, 2);
        text(L"textAge", L"param", 3);
        text(L"textProfession", L"", 4);
        names.push_back(name);
        gotos.push_back(go);
    }
    // Families of 3 and 2: rows 0 to 4 in order.
    std::vector<CitizenComponent*> members;
    for (int32_t i = 0; i < 5; ++i)
    {
        // The members stand on tiles 10 to 14 of one row, so the X of the camera later tells which
        // member's button was pressed.
        CitizenComponent* member = CitizenAt(10 + i, 1, 6.0f);
        member->Name = System::String(std::wstring(1, static_cast<wchar_t>(L'A' + i)).c_str());
        // Members 0, 1 and 2, named A to C, go to family 0; members 3 and 4, named D and E, go to
        // family 1.
        member->SetHome(house, i < 3 ? 0 : 1);
        members.push_back(member);
    }
    ResidenceUI* panel = Open<ResidenceUI>(house, root);
    ASSERT_EQ(7, panel->rows.GetCount());
    for (int32_t r = 0; r < 7; ++r)
        EXPECT_EQ(ResidenceUI::FirstGotoId + r, gotos[r]->GetElementId());
    panel->OnUpdateLayout();
    const ResidenceComponent* residence = house->GetComponent<ResidenceComponent>();
    for (int32_t r = 0; r < 7; ++r)
    {
        // The row is compared with the controller's own lookup, so this loop shows only that the
        // names agree with it. The order itself is fixed by the check after the loop.
        const CitizenComponent* expected = ResidenceUI::GetMember(*residence, r);
        EXPECT_EQ(expected != nullptr ? expected->Name.Get() : std::wstring(), Shown(names[r])) << r;
        EXPECT_EQ(r < 5, gotos[r]->IsEnabled()) << r;
        EXPECT_EQ(r >= 5, IsHidden(panel->rows[r].imageMale)) << r;
    }
    // Row numbers run on through the families: family 0 takes rows 0 to 2, so row 3 is 3 - 3 = 0,
    // the first member of family 1.
    EXPECT_EQ(residence->GetMember(1, 0), ResidenceUI::GetMember(*residence, 3));
    EXPECT_EQ(std::wstring(L"30"), Shown(panel->rows[0].textAge));

    // Row 3 opens the second family's first member; a blank row does nothing.
    panel->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, ResidenceUI::FirstGotoId + 3, 0, 0, 0, nullptr);
    Math::Vector3 focus;
    ASSERT_TRUE(ToolController::GetFocusPoint(residence->GetMember(1, 0)->entity, focus));
    EXPECT_FLOAT_EQ(focus.X().AsFloat(), camera.GetTarget().X().AsFloat());
    // Row 6 has no member, so the camera must stay on the focus of the press before, which is why
    // the same X is expected again.
    panel->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, ResidenceUI::FirstGotoId + 6, 0, 0, 0, nullptr);
    EXPECT_FLOAT_EQ(focus.X().AsFloat(), camera.GetTarget().X().AsFloat());
}

// The ordering of two rows is checked by itself first, then the whole panel over a storage whose
// goods were added out of order.
TEST_F(CitizenWindows, StorageListsTheGoodsHeldByNameAndHidesTheRest)
{
    struct Case
    {
        const wchar_t* a;
        const wchar_t* b;
        bool less;
    };
    // The order goes by character code, not by alphabet: 'Z' (0x5A) comes before 'a' (0x61), and
    // U+00E9 after 'z' (0x7A). A name that is the start of a longer one comes first, and equal
    // names are not less either way, as a sort requires.
    const Case cases[] = {
        {L"Apples", L"Wood", true}, {L"Wood", L"Apples", false}, {L"", L"Apples", true}, {L"Apples", L"", false},
        {L"", L"", false},          {L"Wood", L"Wood", false},   {L"Woo", L"Wood", true}, {L"Wood", L"Woo", false},
        {L"Zebra", L"apple", true}, {L"\u00e9", L"z", false},
    };
    for (const Case& c : cases)
    {
        // The pointers are null and the amounts equal, so the comparison has only the names to go
        // by.
        StorageUI::ResourceRow a{nullptr, nullptr, 1, System::String(c.a)};
        StorageUI::ResourceRow b{nullptr, nullptr, 1, System::String(c.b)};
        EXPECT_EQ(c.less, a.LessByName(b)) << std::wstring(c.a).size() << " " << std::wstring(c.b).size();
    }

    // Goods named Wood, Apples and an empty name; one of amount 0, one only reserved.
    Object::ExternalPtr<UI::StringTable> names =
        Table(L"Bar\\Goods.rsc", {L"Wood", L"Apples", L"", L"Stone"}, {L"wood", L"apples", L"none", L"stone"});
    // All goods share one name table and one description name, and differ only in the key. Each
    // material is cached under a path of its own, so that they stay separate.
    auto good = [&](const wchar_t* key) {
        RawMaterialDescription* material = new RawMaterialDescription();
        material->stringTable = names;
        material->nameKey = System::String(key);
        Cache(material, UniquePath(L"Windows", L"Material"));
        return Kind(L"Good", {material});
    };
    ComponentDescription* wood = good(L"wood");
    ComponentDescription* apples = good(L"apples");
    ComponentDescription* nameless = good(L"none");
    ComponentDescription* stone = good(L"stone");
    ComponentEntity* store = StorageAt(6, 6, 0xFFFFFFFFu, 1000);
    StorageComponent* storage = store->GetComponent<StorageComponent>();

    UI::GroupElement* root = new UI::GroupElement();
    UI::TableElement* table = Add<UI::TableElement>(root, L"storageTable2");
    // Three rows of two columns make the six cells filled below by running index, and the panel
    // keeps one row entry for each cell.
    table->SetSize(3, 2);
    for (int32_t i = 0; i < 6; ++i)
    {
        UI::GroupElement* cell = new UI::GroupElement();
        AddText<UI::LabelElement>(cell, L"labelStorage", L"param");
        Add<UI::NumberElement>(cell, L"numberCount");
        table->SetChild(cell, i);
    }
    StorageUI* panel = Open<StorageUI>(store, root);
    ASSERT_EQ(6, panel->rows.GetCount());
    // The storage is still empty, so every cell must hide both its label and its number; otherwise
    // the placeholder texts would show.
    panel->OnUpdateLayout();
    for (int32_t k = 0; k < panel->rows.GetCount(); ++k)
        EXPECT_TRUE(IsHidden(panel->rows[k].labelStorage) && IsHidden(panel->rows[k].numberCount)) << k;

    // Wood is added before apples and the nameless good last, so the order expected below can come
    // only from sorting.
    storage->AddAmount(wood, 5);
    storage->AddAmount(apples, 3);
    storage->AddAmount(stone, 2);
    // The stone is put in and taken out again in full. A good at amount 0 must not take up a cell,
    // or the list would be four long.
    storage->RemoveAmount(stone, 2);
    storage->AddAmount(nameless, 4);
    panel->OnUpdateLayout();
    // The empty name sorts first and still takes a cell with its amount of 4. An empty label
    // therefore does not mean an empty cell; only the hidden elements do.
    const wchar_t* expected[] = {L"", L"Apples", L"Wood"};
    const int32_t amounts[] = {4, 3, 5};
    for (int32_t k = 0; k < 6; ++k)
    {
        const StorageUI::Row& row = panel->rows[k];
        EXPECT_EQ(k >= 3, IsHidden(row.labelStorage)) << k;
        EXPECT_EQ(k >= 3, IsHidden(row.numberCount)) << k;
        if (k < 3)
        {
            EXPECT_EQ(std::wstring(expected[k]), Shown(row.labelStorage)) << k;
            EXPECT_EQ(amounts[k], row.numberCount->GetIntValue()) << k;
        }
    }
}

namespace
{
    // The professions table of the rows and columns, each cell of a block of its kind.
    void FillProfessionTable(UI::TableElement& table, int32_t rows, int32_t columns)
    {
        // The cell kind depends on the column within its block, so a table whose width is no
        // multiple of the block still gets cells in the columns left over. With 12 columns,
        // columns 10 and 11 become a label and a spinner of a block that never completes.
        table.SetSize(rows, columns);
        for (int32_t row = 0; row < rows; ++row)
        {
            for (int32_t column = 0; column < columns; ++column)
            {
                UI::Element* cell = nullptr;
                switch (column % ProfessionUI::BlockColumns)
                {
                case ProfessionUI::CellLabel:
                    cell = new UI::LabelElement();
                    break;
                case ProfessionUI::CellSpinner:
                {
                    UI::SpinnerElement* spinner = new UI::SpinnerElement();
                    // The number edit goes in before the two buttons, so it is the spinner's first
                    // child.
                    spinner->AddChild(new UI::NumberEditElement());
                    spinner->AddChild(new UI::ButtonElement());
                    spinner->AddChild(new UI::ButtonElement());
                    cell = spinner;
                    break;
                }
                case ProfessionUI::CellJobs:
                    cell = new UI::NumberElement();
                    break;
                // This takes the goto column and the spacer column, which has no case of its own.
                default:
                    cell = new UI::ButtonElement();
                    break;
                }
                table.SetChild(cell, row, column);
            }
        }
    }
}

// The counts, limits and ids all use the index in the profession list, while the cells go by
// block. The first half checks that mapping and the second moves people through it.
TEST_F(CitizenWindows, ProfessionsTableFillsBlocksAndMovesLaborers)
{
    Profession* smith = Listed();
    Profession* baker = Listed();
    Profession* unseen = Listed();
    // Rows of 2 and 12 columns: blocks (0, 0), (1, 0), (0, 5), (1, 5); a fifth would start at column 10 and does
    // not fit.
    Listed();
    UI::GroupElement* root = new UI::GroupElement();
    UI::TableElement* table = Add<UI::TableElement>(root, L"content");
    FillProfessionTable(*table, 2, 12);
    ASSERT_EQ(5, professions->professions.GetCount());
    // Blocks run down the rows first and then across. Block 3 of a 2 by 12 table is row 3 % 2 = 1
    // and block column 3 / 2 = 1, so its first cell is 1 * 12 + 1 * 5 = 17. Block 4 would need
    // columns 10 to 14 and gives -1.
    EXPECT_EQ(0, ProfessionUI::BlockCell(0, 2, 12));
    EXPECT_EQ(12, ProfessionUI::BlockCell(1, 2, 12));
    EXPECT_EQ(5, ProfessionUI::BlockCell(2, 2, 12));
    EXPECT_EQ(17, ProfessionUI::BlockCell(3, 2, 12));
    EXPECT_EQ(-1, ProfessionUI::BlockCell(4, 2, 12));

    // Two laborers, a smith, a student smith and a child: only the adults count.
    ComponentEntity* forge = Workplace(5, 5, smith, 3);
    // Its four jobs must not be counted, as it is inactive: the smith's job number below is 3,
    // from the forge alone, and not 7.
    ComponentEntity* shut = Workplace(6, 6, smith, 4);
    shut->GetComponent<WorkPlaceComponent>()->SetActive(false);
    CitizenAt(1, 1, 6.0f)->SetProfession(laborer, nullptr);
    CitizenAt(1, 2, 6.0f)->SetProfession(laborer, nullptr);
    CitizenAt(1, 3, 6.0f)->SetProfession(smith, forge);
    CitizenComponent* student = CitizenAt(1, 4, 6.0f);
    student->SetProfession(smith, nullptr);
    student->School = Object::InternalPtr<AttendanceComponent>(Attendance(12, 3, NewProfession(), false));
    // The child has the laborer's profession and is under age, so the laborer count must stay 2
    // and not become 3.
    CitizenAt(1, 5, 1.0f)->SetProfession(laborer, nullptr);

    // The professions window belongs to no building or citizen, so it is opened without an entity.
    ProfessionUI* panel = Open<ProfessionUI>(nullptr, root);
    panel->OnOpened();
    ASSERT_EQ(5, panel->counts.GetCount());
    // The fifth profession has an entry in the lists but no block, so its editor is null. Code
    // that walks the lists by index must allow for that.
    EXPECT_EQ(nullptr, panel->editors[4]);
    auto cell = [&](int32_t index) { return table->Child(index); };
    // Block 1 starts at cell 12 with its spinner one further on, and block 2 at cell 5 with its
    // button four further on. The id carries the profession's index, from which the event handler
    // finds it again.
    EXPECT_EQ(ProfessionUI::FirstSpinnerId + 1, cell(12 + 1)->GetElementId());
    EXPECT_EQ(ProfessionUI::FirstButtonId + 2, cell(5 + 4)->GetElementId());
    EXPECT_EQ(std::wstring(L"Hut"), std::wstring(static_cast<UI::LabelElement*>(cell(12))->GetDisplayText().Get()));
    EXPECT_TRUE(IsHidden(cell(2)) && IsHidden(cell(3)));
    EXPECT_FALSE(IsHidden(cell(12 + 2)) || IsHidden(cell(12 + 3)));
    EXPECT_EQ(2, panel->counts[0]);
    EXPECT_EQ(1, panel->counts[1]);
    // The laborer's own limits are both the current count, so it cannot be edited directly: it
    // changes only as the other trades take from it or give back.
    EXPECT_EQ(2, panel->editors[0]->GetMinValue());
    EXPECT_EQ(2, panel->editors[0]->GetMaxValue());
    EXPECT_EQ(0, panel->editors[1]->GetMinValue());
    // The upper limit is the trade's own count plus the laborers free to join, 1 + 2 = 3. It is
    // not the number of jobs, which happens to be 3 here as well.
    EXPECT_EQ(3, panel->editors[1]->GetMaxValue());
    EXPECT_EQ(3, panel->jobNumbers[1]->GetIntValue());
    EXPECT_EQ(0, panel->jobNumbers[2]->GetIntValue());

    // Up by 3 with 2 laborers stops at 3; the change hires from the laborers.
    panel->editors[1]->SetValue(4);
    EXPECT_EQ(3, panel->editors[1]->GetValue());
    // Setting the value moves nobody by itself; the event does. The handler acts on the difference
    // from the count, 3 - 1 = 2, so both laborers become smiths.
    panel->OnElementEvent(nullptr, UI::ElementEvent::ValueChanged, ProfessionUI::FirstSpinnerId + 1, 0, 0, 0, nullptr);
    EXPECT_EQ(3, panel->counts[1]);
    EXPECT_EQ(0, panel->counts[0]);
    // Down by 2 demotes two.
    panel->editors[1]->SetValue(1);
    // The difference is now 1 - 3 = -2, so two smiths go back to being laborers and the sum of the
    // two counts stays 3.
    panel->OnElementEvent(nullptr, UI::ElementEvent::ValueChanged, ProfessionUI::FirstSpinnerId + 1, 0, 0, 0, nullptr);
    EXPECT_EQ(1, panel->counts[1]);
    EXPECT_EQ(2, panel->counts[0]);

    // The buttons walk the town's list with one cursor: laborers at 0, 1 and the child at 4 (age and school not
    // looked at), the smiths at 2 (and the student at 3).
    std::vector<int32_t> seen;
    auto next = [&](int32_t profession) {
        panel->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, ProfessionUI::FirstButtonId + profession, 0,
                              0, 0, nullptr);
        seen.push_back(panel->cursor);
    };
    // The cursor values are places in the town's citizen list, so they can be looked up afterwards
    // only if that list has not changed in size during the walk.
    const int32_t citizenCount = town.GetCitizenCount();
    next(0);
    next(0);
    next(1);
    next(0);
    EXPECT_EQ(citizenCount, town.GetCitizenCount());
    // This stops the test before the lookups below if a press recorded nothing, since they index
    // the vector directly.
    ASSERT_EQ(4u, seen.size());
    EXPECT_EQ(town.GetCitizen(seen[0])->Profession.Get(), laborer);
    EXPECT_LT(seen[0], seen[1]);
    EXPECT_EQ(town.GetCitizen(seen[2])->Profession.Get(), smith);
    EXPECT_EQ(town.GetCitizen(seen[3])->Profession.Get(), laborer);
    (void)baker;
    (void)unseen;
}

// The rows shown for children and for the sick count what they count, but no laborer can be moved into them: an adult
// made one of them would leave the town's work for good.
TEST_F(CitizenWindows, ProfessionsTableTakesNoLaborerIntoTheChildrensOrTheSicksRow)
{
    // The order of these calls sets the rows: laborer 0, child 1, sick 2 and smith 3.
    Profession* child = Listed();
    Profession* sick = Listed();
    Profession* smith = Listed();
    professions->child = Object::ExternalPtr<Profession>(child);
    professions->sick = Object::ExternalPtr<Profession>(sick);
    UI::GroupElement* root = new UI::GroupElement();
    UI::TableElement* table = Add<UI::TableElement>(root, L"content");
    // With five columns there is one block to a row, so row number, block number and list index
    // are the same here.
    FillProfessionTable(*table, 4, 5);
    CitizenAt(1, 1, 6.0f)->SetProfession(laborer, nullptr);
    CitizenAt(1, 2, 6.0f)->SetProfession(laborer, nullptr);
    ProfessionUI* panel = Open<ProfessionUI>(nullptr, root);
    panel->OnOpened();
    for (int32_t row : {1, 2})
    {
        // By the usual rule the limit would be 0 + 2 = 2, since two laborers are free. These two
        // rows leave the laborers out, so it stays at the row's own count of 0.
        EXPECT_EQ(0, panel->editors[row]->GetMaxValue()) << row;
        // The value is held at 0 by the limit, and the event is sent all the same, to show that
        // the handler moves nobody either.
        panel->editors[row]->SetValue(1);
        panel->OnElementEvent(nullptr, UI::ElementEvent::ValueChanged, ProfessionUI::FirstSpinnerId + row, 0, 0, 0,
                              nullptr);
        EXPECT_EQ(0, panel->counts[row]) << row;
    }
    EXPECT_EQ(2, panel->counts[0]);
    // The ordinary trade still gets 0 + 2 = 2, so the bar applies to the two special rows and the
    // laborers were not used up.
    EXPECT_EQ(2, panel->editors[3]->GetMaxValue());
    (void)smith;
}

// The blocks of a table larger than the list show nothing: no row of controls without a profession's name.
TEST_F(CitizenWindows, ProfessionsTableHidesTheBlocksNoProfessionFills)
{
    // Rows of 3 and 10 columns: six blocks for the laborer and two listed professions.
    Listed();
    Listed();
    UI::GroupElement* root = new UI::GroupElement();
    UI::TableElement* table = Add<UI::TableElement>(root, L"content");
    FillProfessionTable(*table, 3, 10);
    // No citizens or work places are made, so the blocks of listed professions must show even when
    // their counts and job numbers are 0.
    ASSERT_EQ(3, professions->professions.GetCount());
    ProfessionUI* panel = Open<ProfessionUI>(nullptr, root);
    panel->OnOpened();
    for (int32_t block = 0; block < 6; ++block)
    {
        // Blocks 0 to 2 start at cells 0, 10 and 20, and blocks 3 to 5 at cells 5, 15 and 25. With
        // three professions the left half is in use and the right half is empty. A block that does
        // not fit would give -1, which must not be used as a cell index.
        const int32_t first = ProfessionUI::BlockCell(block, 3, 10);
        ASSERT_GE(first, 0);
        for (int32_t cell = 0; cell < ProfessionUI::BlockColumns; ++cell)
        {
            // The laborer's spacer and jobs are hidden as ever.
            const bool laborersOwn = block == 0 && (cell == ProfessionUI::CellHidden || cell == ProfessionUI::CellJobs);
            // Five cells are hidden in each of blocks 3 to 5 and two in block 0. In blocks 1 and 2
            // nothing is hidden, the spacer included.
            EXPECT_EQ(block >= 3 || laborersOwn, IsHidden(table->Child(first + cell))) << block << " " << cell;
        }
    }
}
