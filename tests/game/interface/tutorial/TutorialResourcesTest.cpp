// The tutorial's resources: the stored field order of every class (goals after the empty base block, pictures with
// a second block), references of another class dropped from the lists, and damaged bytes refused or read whole.
#include "Mutations.h"
#include "TutorialFixture.h"

#include "interface/goals/FinishTutorialGoal.h"
#include "interface/tutorial/TutorialImage.h"
#include "interface/tutorial/TutorialSetupDialog.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

using namespace TutorialFixture;

namespace
{
    using TutorialBytes = Mutations::Bytes;
    using TutorialResourcesTest = TutorialTest;

    // A stream made with Create is written to, and the result ends at the current position, not at
    // the buffer's size. The check is an EXPECT_TRUE because googletest's ASSERT macros cannot
    // stand in a function that returns a value.
    TutorialBytes TutorialStored(Object::External& resource)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 12);
        EXPECT_TRUE(resource.Serialize(stream));
        return TutorialBytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // The reading twin of TutorialStored: Open gives the stream the exact length, the bytes are
    // copied in, and the same Serialize call now loads. False means they were refused. An empty
    // vector may hand out a null pointer, which memcpy must not get even for zero bytes.
    bool TutorialRead(Object::External& resource, const TutorialBytes& bytes)
    {
        IO::MemoryStream stream;
        stream.Open(static_cast<int32_t>(bytes.size()));
        if (!bytes.empty())
            std::memcpy(stream.GetData(), bytes.data(), bytes.size());
        return resource.Serialize(stream);
    }

    // Blocks of version 0 one after the other, each filled by its function.
    TutorialBytes TutorialBlocks(std::initializer_list<std::function<void(IO::Serializer&)>> blocks)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 12);
        for (const auto& fields : blocks)
        {
            // A serializer lives for one pass and is destroyed before the next is made, so the
            // blocks follow each other and do not nest. Where a case below has two blocks, the
            // base class's comes first.
            IO::Serializer serializer(stream, 0);
            fields(serializer);
        }
        return TutorialBytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    void TutorialNoPointer(IO::Serializer& s)
    {
        bool present = false;
        s.Serialize(present);
    }

    // A set reference is a true flag and then the path, while an empty one is just the false flag.
    // The copy is needed because Serialize works in both directions and takes something it could
    // write to.
    void TutorialPointer(IO::Serializer& s, const System::String& path)
    {
        bool present = true;
        System::String stored = path;
        s.Serialize(present);
        s.Serialize(stored);
    }

    // T decides which Serialize overload runs and so what is stored, which is why many calls name
    // int32_t or uint32_t and do not leave the type to the literal.
    template <typename T>
    void TutorialValue(IO::Serializer& s, T value)
    {
        s.Serialize(value);
    }

    void TutorialText(IO::Serializer& s, const wchar_t* text)
    {
        System::String stored(text);
        s.Serialize(stored);
    }

    // Not the same as leaving the block out: a serializer is still made and destroyed over the
    // stream for it.
    const auto TutorialEmptyBlock = [](IO::Serializer&) {};
}

// Each class with every field set stores its fields in the file's order and reads them back.
TEST_F(TutorialResourcesTest, EveryClassStoresItsFieldsInTheFileOrder)
{
    Tutorial tutorial;
    tutorial.nextScenario = 4;
    TutorialStep step;
    step.resumePoint = true;
    step.preTextKey = System::String(L"hello");
    step.postTextKey = System::String(L"world");
    TutorialSetupCamera camera;
    // Each field gets a different number, so two fields stored in swapped order change the bytes
    // and fail the comparison.
    camera.startX = 1;
    camera.startY = 2;
    camera.endX = 3;
    camera.endY = 4;
    TutorialSetupGameSpeed speed;
    speed.speed = 5;
    speed.unpause = true;
    TutorialSetupRestrictPlayer restrict;
    restrict.startX = 6;
    restrict.startY = 7;
    restrict.endX = 8;
    restrict.endY = 9;
    restrict.requiredRotation = 270;
    // Just the path is filled in. These references are stored as plain text, without the flag that
    // comes before a TutorialPointer path.
    restrict.forcedDescription.path = System::String(L"Game/House.rsc");
    restrict.selectableDescription.path = System::String(L"Game/Hut.rsc");
    TutorialSetupDialog lock;
    lock.allowedElements.Add(System::String(L"ToolbarDialog:buttonHouse"));
    lock.allowedElements.Add(System::String(L"DialogInstance:TutorialUI:nextButton"));
    lock.closeWindows.Add(System::String(L"DialogInstance:EntityUI"));
    lock.targetElement = System::String(L"ToolbarDialog:buttonHouse");
    lock.arrowRotation = 90;
    lock.targetDescription.path = System::String(L"Game/House.rsc");
    lock.targetIndex = 2;
    TutorialGoalCount count;
    count.kind = TutorialCountJobsOfProfession;
    count.target = 3;
    count.atLeast = true;
    count.subject.path = System::String(L"Game/Farmer.rsc");
    count.elementPath = System::String(L"a:b");
    TutorialGoalGameSpeed goalSpeed;
    goalSpeed.speed = 10;
    TutorialGoalDialog goalDialog;
    goalDialog.dialogPath = System::String(L"DialogInstance:EntityUI");
    goalDialog.ownerDescription.path = System::String(L"Game/House.rsc");
    TutorialGoalButton button;
    button.buttonPath = System::String(L"DialogInstance:TutorialUI:nextButton");
    button.requireEnabled = true;
    TutorialImage image;
    image.column = 2;
    image.row = 1;
    TutorialImageToolbarIcon icon;
    icon.column = 1;
    icon.toolbarEntry.path = System::String(L"Game/Toolbar.rsc:house");
    TutorialImageInputKey key;
    key.row = 3;
    key.keyId = 23;
    TutorialImageHotKey hotKey;
    hotKey.toolbarEntry.path = System::String(L"Game/Toolbar.rsc:road");
    FinishTutorialGoal finish;

    // make returns a new object of the same class for each reading, so no field is left over from
    // an earlier one. expected is put together by hand and not taken from the class, so a change
    // in the stored layout shows.
    const struct
    {
        const char* name;
        Object::External* resource;
        std::function<Object::External*()> make;
        TutorialBytes expected;
    } cases[] = {
        {"Tutorial", &tutorial, [] { return new Tutorial(); },
         TutorialBlocks({[](IO::Serializer& s) {
             TutorialValue<int32_t>(s, 0);
             TutorialNoPointer(s);
             TutorialValue<int32_t>(s, 4);
         }})},
        {"TutorialStep", &step, [] { return new TutorialStep(); },
         TutorialBlocks({[](IO::Serializer& s) {
             // The three zeros at the end are the counts of the images, setups and goals, in that
             // order.
             TutorialValue(s, true);
             TutorialNoPointer(s);
             TutorialText(s, L"hello");
             TutorialText(s, L"world");
             TutorialValue<int32_t>(s, 0);
             TutorialValue<int32_t>(s, 0);
             TutorialValue<int32_t>(s, 0);
         }})},
        {"TutorialSetupCamera", &camera, [] { return new TutorialSetupCamera(); },
         TutorialBlocks({[](IO::Serializer& s) {
             for (int32_t v : {1, 2, 3, 4})
                 TutorialValue(s, v);
         }})},
        {"TutorialSetupGameSpeed", &speed, [] { return new TutorialSetupGameSpeed(); },
         TutorialBlocks({[](IO::Serializer& s) {
             TutorialValue<int32_t>(s, 5);
             TutorialValue(s, true);
         }})},
        {"TutorialSetupRestrictPlayer", &restrict, [] { return new TutorialSetupRestrictPlayer(); },
         TutorialBlocks({[](IO::Serializer& s) {
             for (int32_t v : {6, 7, 8, 9, 270})
                 TutorialValue(s, v);
             TutorialText(s, L"Game/House.rsc");
             TutorialText(s, L"Game/Hut.rsc");
         }})},
        {"TutorialSetupDialog", &lock, [] { return new TutorialSetupDialog(); },
         TutorialBlocks({[](IO::Serializer& s) {
             // Each list is its count followed by its strings, so 2 goes before the two allowed
             // elements and 1 before the single window to close. The flag after the target element
             // is a reference that was left empty.
             TutorialValue<int32_t>(s, 2);
             TutorialText(s, L"ToolbarDialog:buttonHouse");
             TutorialText(s, L"DialogInstance:TutorialUI:nextButton");
             TutorialValue<int32_t>(s, 1);
             TutorialText(s, L"DialogInstance:EntityUI");
             TutorialText(s, L"ToolbarDialog:buttonHouse");
             TutorialNoPointer(s);
             TutorialValue<int32_t>(s, 90);
             TutorialText(s, L"Game/House.rsc");
             TutorialValue<int32_t>(s, 2);
         }})},
        {"TutorialGoalCount", &count, [] { return new TutorialGoalCount(); },
         TutorialBlocks({TutorialEmptyBlock,
                         [](IO::Serializer& s) {
                             // 6 is the stored number of TutorialCountJobsOfProfession, so
                             // renumbering that enum would make stored files read differently and
                             // fail here. The subject's path is stored ahead of atLeast.
                             TutorialValue<uint32_t>(s, 6);
                             TutorialValue<int32_t>(s, 3);
                             TutorialText(s, L"Game/Farmer.rsc");
                             TutorialValue(s, true);
                             TutorialText(s, L"a:b");
                         }})},
        {"TutorialGoalGameSpeed", &goalSpeed, [] { return new TutorialGoalGameSpeed(); },
         TutorialBlocks({TutorialEmptyBlock, [](IO::Serializer& s) { TutorialValue<int32_t>(s, 10); }})},
        {"TutorialGoalDialog", &goalDialog, [] { return new TutorialGoalDialog(); },
         TutorialBlocks({TutorialEmptyBlock,
                         [](IO::Serializer& s) {
                             TutorialText(s, L"DialogInstance:EntityUI");
                             TutorialText(s, L"Game/House.rsc");
                         }})},
        {"TutorialGoalButton", &button, [] { return new TutorialGoalButton(); },
         TutorialBlocks({TutorialEmptyBlock,
                         [](IO::Serializer& s) {
                             TutorialText(s, L"DialogInstance:TutorialUI:nextButton");
                             TutorialValue(s, true);
                         }})},
        {"TutorialImage", &image, [] { return new TutorialImage(); },
         TutorialBlocks({[](IO::Serializer& s) {
             TutorialValue<int32_t>(s, 2);
             TutorialValue<int32_t>(s, 1);
             TutorialNoPointer(s);
         }})},
        {"TutorialImageToolbarIcon", &icon, [] { return new TutorialImageToolbarIcon(); },
         TutorialBlocks({[](IO::Serializer& s) {
                             // The base block holds the column, the row and a reference, here 1, 0
                             // and none; the derived class's field has a block to itself.
                             TutorialValue<int32_t>(s, 1);
                             TutorialValue<int32_t>(s, 0);
                             TutorialNoPointer(s);
                         },
                         [](IO::Serializer& s) { TutorialText(s, L"Game/Toolbar.rsc:house"); }})},
        {"TutorialImageInputKey", &key, [] { return new TutorialImageInputKey(); },
         TutorialBlocks({[](IO::Serializer& s) {
                             TutorialValue<int32_t>(s, 0);
                             TutorialValue<int32_t>(s, 3);
                             TutorialNoPointer(s);
                         },
                         [](IO::Serializer& s) { TutorialValue<uint32_t>(s, 23); }})},
        {"TutorialImageHotKey", &hotKey, [] { return new TutorialImageHotKey(); },
         TutorialBlocks({[](IO::Serializer& s) {
                             TutorialValue<int32_t>(s, 0);
                             TutorialValue<int32_t>(s, 0);
                             TutorialNoPointer(s);
                         },
                         [](IO::Serializer& s) { TutorialText(s, L"Game/Toolbar.rsc:road"); }})},
        {"FinishTutorialGoal", &finish, [] { return new FinishTutorialGoal(); },
         TutorialBlocks({[](IO::Serializer& s) {
                             // Unlike the other goals' first block this one is not empty: it holds
                             // a reference and a text. Nothing was set on finish, so the flags are
                             // false and the text is empty.
                             TutorialNoPointer(s);
                             System::String none;
                             s.Serialize(none);
                         },
                         [](IO::Serializer& s) { TutorialNoPointer(s); }})},
    };
    // Storing is compared with the hand-made bytes, then those bytes are read into a new object
    // and stored again. The second comparison shows that the read filled the fields, since a set
    // value lost on the way would change the bytes.
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.expected, TutorialStored(*c.resource)) << c.name;
        std::unique_ptr<Object::External> read(c.make());
        ASSERT_TRUE(TutorialRead(*read, c.expected)) << c.name;
        EXPECT_EQ(c.expected, TutorialStored(*read)) << c.name;

        // Damaged copies are refused or read as something that stores soundly; counts never outgrow the bytes.
        Mutations::Damage damage(0x7u + static_cast<uint32_t>(c.expected.size()));
        // The seed depends on the length of the bytes alone, so each run starts from the same one.
        // What is stored after a damaged read is not compared, since the damage may have changed a
        // value; storing just has to succeed. Refused objects are destroyed half read, which has
        // to work as well.
        for (int32_t round = 0; round < 48; ++round)
        {
            std::unique_ptr<Object::External> damaged(c.make());
            if (TutorialRead(*damaged, damage.Copy(c.expected, round)))
                TutorialStored(*damaged);
        }
        // A shortened copy has one right answer, refusal, because some field or block is then
        // incomplete.
        Mutations::ForEachTruncation(c.expected, [&](const TutorialBytes& cut, size_t) {
            std::unique_ptr<Object::External> truncated(c.make());
            EXPECT_FALSE(TutorialRead(*truncated, cut)) << c.name;
        });
    }
}

// References read from a file are kept only for a resource of the class; the rest of a list keeps its order.
TEST_F(TutorialResourcesTest, ReferencesOfAnotherClassAreDropped)
{
    // These resources are cached under their paths, so a reference read from bytes resolves to the
    // very same objects and can be compared by pointer below.
    TutorialStep* first = Step({}, {});
    TutorialStep* second = Step({}, {});
    ProbeTutorialGoal* goal = Goal("g", true);
    ProbeTutorialSetup* setup = Setup("s");
    const System::String firstPath = first->GetPath();
    const System::String secondPath = second->GetPath();
    const System::String goalPath = goal->GetPath();
    const System::String setupPath = setup->GetPath();
    // Of the four listed references the second is a goal and the third leads nowhere, which leaves
    // the first and the last as steps 0 and 1. The fifth is past the count: it is the window type,
    // and a goal there is dropped too.
    const TutorialBytes tutorialBytes = TutorialBlocks({[&](IO::Serializer& s) {
        TutorialValue<int32_t>(s, 4);
        TutorialPointer(s, firstPath);
        TutorialPointer(s, goalPath);
        TutorialPointer(s, System::String(L"Tut\\Nothing.rsc:resource"));
        TutorialPointer(s, secondPath);
        TutorialPointer(s, goalPath);
        TutorialValue<int32_t>(s, -1);
    }});
    Tutorial tutorial;
    // A reference of the wrong class does not fail the read. Its bytes still have to be consumed,
    // or the fields after it would be read from the wrong place.
    ASSERT_TRUE(TutorialRead(tutorial, tutorialBytes));
    ASSERT_EQ(2, tutorial.GetStepCount());
    EXPECT_EQ(first, tutorial.GetStep(0));
    EXPECT_EQ(second, tutorial.GetStep(1));
    EXPECT_EQ(nullptr, tutorial.GetStep(2));
    EXPECT_EQ(nullptr, tutorial.GetStep(-1));
    EXPECT_TRUE(tutorial.windowDescription.IsNull()) << "a goal is no building type";

    // The goal stands where the text table and the one image belong, and both are dropped. The
    // setups list goal then setup, the goals setup then goal, so one list loses its first member,
    // the other its last, and each keeps one.
    const TutorialBytes stepBytes = TutorialBlocks({[&](IO::Serializer& s) {
        TutorialValue(s, false);
        TutorialPointer(s, goalPath);
        TutorialText(s, L"a");
        TutorialText(s, L"b");
        TutorialValue<int32_t>(s, 1);
        TutorialPointer(s, goalPath);
        TutorialValue<int32_t>(s, 2);
        TutorialPointer(s, goalPath);
        TutorialPointer(s, setupPath);
        TutorialValue<int32_t>(s, 2);
        TutorialPointer(s, setupPath);
        TutorialPointer(s, goalPath);
    }});
    TutorialStep step;
    ASSERT_TRUE(TutorialRead(step, stepBytes));
    EXPECT_TRUE(step.textTable.IsNull());
    EXPECT_EQ(0, step.images.GetCount());
    ASSERT_EQ(1, step.setups.GetCount());
    EXPECT_EQ(setup, step.setups[0].Get());
    ASSERT_EQ(1, step.goals.GetCount());
    EXPECT_EQ(goal, step.goals[0].Get());
}
