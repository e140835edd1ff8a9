/*
 * Builds a small achievement world on disk and puts the engine's manager and the settings store
 * into a known state around each test. The probe classes store their own numbers in a block behind
 * the base class's, and SetUp writes goal files in just that layout. SetUp takes the lock and the
 * settings guard before it touches the key, then writes goals, achievements and their list.
 * LoadList or StartGame must follow before a test uses the goals, and TearDown undoes the steps in
 * reverse.
 */
#include "engine/achievement/AchievementFixture.h"

#include "engine/Engine.h"
#include "io/Persistence.h"
#include "io/Serializer.h"
#include "resource-writer/AchievementResourceWriter.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "resource-writer/ObjectResourceWriter.h"
#include "ui/StringTable.h"

#include <string>

namespace AchievementFixture
{
    REFLECTED_TYPE_DEFINE(ProbeGoal, Achievement::Goal);
    REFLECTED_TYPE_DEFINE(ProbeTimedInstance, Achievement::GoalInstance);
    REFLECTED_TYPE_DEFINE(ProbeTown, Object::Internal);

    int64_t ProbeTimedInstance::StartClock = 0;
    std::vector<int32_t> AchievementFiles::Awards;

    // Serves reading and writing alike: the stream decides the direction, and the order of the
    // blocks is the file format. The goal writer in SetUp must produce the same second block, one
    // 32-bit number.
    bool ProbeGoal::Serialize(IO::Stream& stream)
    {
        if (!Goal::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        serializer.Serialize(target);
        return !serializer.HasFailed();
    }

    Object::Type ProbeGoal::GetInstanceType() const
    {
        // GoalOf in the manager's tests casts instances to ProbeTimedInstance without a check, so
        // a test that names another class here must not reach that goal through it.
        return instanceType != 0 ? instanceType : ProbeTimedInstance::TypeId();
    }

    void ProbeTimedInstance::Persist(IO::Stream& stream)
    {
        // The base's block has to come first, as the byte comparison of a saved game expects.
        // StartClock plays no part here, so an instance read back keeps the start it was saved
        // with.
        GoalInstance::Persist(stream);
        IO::Serializer serializer(stream, 0);
        serializer.Serialize(start);
    }

    void ProbeTown::Persist(IO::Stream& stream)
    {
        // Population and pointer share one block. If the watched goal instance has not been
        // written yet in this pass, its contents go here, inside the town, and later references
        // only name it.
        IO::Serializer serializer(stream, 0);
        serializer.Serialize(population);
        serializer.Serialize(watched);
    }

    void AchievementFiles::SetUp()
    {
        ResourceFiles::SetUp();
        // The manager belongs to the engine and outlives the test, so whatever an earlier test
        // left in it is cleared here: instances, list and handler.
        manager = Engine::Engine::Get()->GetAchievementManager();
        ASSERT_NE(nullptr, manager);
        manager->RemoveAll();
        manager->SetAchievements(Object::ExternalPtr<Object::ExternalList>());
        manager->SetEventHandler(nullptr);
        // Both are static and would otherwise carry awards and the clock over from the previous
        // test.
        Awards.clear();
        ProbeTimedInstance::StartClock = 0;

        // The settings store's tests hold the same lock around the product's key; the guard below takes it a second
        // time, and the store is read again before it goes.
        _lock = std::make_unique<SharedTestLock>(SharedTestLock::SettingsKey);
        // The guard must exist before the flags below are deleted, or the values put back at the
        // end would lack them.
        _guard = std::make_unique<SettingsKeyGuard>();
        for (int32_t i = 0; i < 8; ++i)
            SettingsKeyGuard::Delete((L"Ach" + std::to_wstring(i)).c_str());
        // The store keeps its own copy of the settings, so the deleted flags count only after it
        // has read the key again.
        IO::Persistence::Get()->ReadSettings();

        Collection::Array<UI::StringTable::Entry> texts;
        texts.Add(UI::StringTable::Entry{System::String(L"founder"), System::String(L"Founder")});
        texts.Add(UI::StringTable::Entry{System::String(L"houses"), System::String(L"Build @0 houses")});
        ASSERT_TRUE(ResourceWriter::WriteStringTable(FileOf(TablePath), texts));
        ResourceWriter::SpriteSheetDescription sheet;
        sheet.textureWidth = 64;
        sheet.textureHeight = 64;
        UI::SpriteSheet::SpriteInfo sprite;
        sprite.name = System::String(L"Founder");
        sprite.width = sprite.height = 32;
        sheet.sprites.Add(sprite);
        ASSERT_TRUE(ResourceWriter::WriteSpriteSheet(FileOf(SheetPath), sheet));

        for (int32_t i = 0; i < 4; ++i)
        {
            // The four goals get the targets 10, 20, 30 and 40, so each file holds a different
            // number.
            ResourceWriter::GoalDescription goal{System::Filename(TablePath), System::String(GoalPaths[i])};
            const int32_t target = 10 * (i + 1);
            ASSERT_TRUE(ResourceWriter::WriteGoal(FileOf(GoalPaths[i]), ProbeGoal::TypeId(), ProbeGoal::FileVersion,
                                                  goal, [&](IO::Stream& stream) {
                                                      IO::Serializer serializer(stream, 0);
                                                      // A copy, because Serialize takes a variable it
                                                      // could also read into and target is const.
                                                      int32_t value = target;
                                                      serializer.Serialize(value);
                                                  }));
        }
        // Positions in GoalPaths for each achievement. EvaluationWatch in the manager's tests has
        // the same ownership written out as a table, so a change here must be made there too.
        const std::vector<std::vector<int32_t>> goalsOf = {{0, 1}, {2}, {3}};
        Collection::Array<System::Filename> listed;
        for (int32_t i = 0; i < 3; ++i)
        {
            ResourceWriter::AchievementDescription achievement;
            achievement.stringTable = System::Filename(TablePath);
            achievement.title = System::String(L"founder");
            achievement.description = System::String(AchievementPaths[i]);
            achievement.spriteSheet = System::Filename(SheetPath);
            achievement.spriteName = System::String(L"Founder");
            for (int32_t goal : goalsOf[i])
                achievement.goals.Add(System::Filename(GoalPaths[goal]));
            ASSERT_TRUE(ResourceWriter::WriteAchievement(FileOf(AchievementPaths[i]), achievement));
            // The order of listing gives the achievements their indices: Founder 0, Elder 1,
            // Harvest 2.
            listed.Add(System::Filename(AchievementPaths[i]));
        }
        ASSERT_TRUE(ResourceWriter::WriteExternalList(FileOf(ListPath), listed));
    }

    void AchievementFiles::TearDown()
    {
        // TearDown also runs when an assertion ended SetUp early, so the manager may be null and
        // the guard and the lock may not have been made; resetting an empty pointer does nothing.
        if (manager != nullptr)
        {
            manager->RemoveAll();
            manager->SetAchievements(Object::ExternalPtr<Object::ExternalList>());
            manager->SetEventHandler(nullptr);
        }
        // The key as it was, then the store read from it again, before the lock goes.
        _guard.reset();
        IO::Persistence::Get()->ReadSettings();
        _lock.reset();
        ResourceFiles::TearDown();
    }

    Object::ExternalList* AchievementFiles::LoadList()
    {
        Object::ExternalList* list = Load<Object::ExternalList>(ListPath);
        EXPECT_NE(nullptr, list);
        for (int32_t i = 0; i < 4; ++i)
        {
            // The cache returns the same object that the achievements refer to, which is how a
            // state set through this array reaches the manager.
            goals[i] = Load<ProbeGoal>(GoalPaths[i]);
            EXPECT_NE(nullptr, goals[i]);
        }
        return list;
    }

    void AchievementFiles::StartGame()
    {
        Object::ExternalList* list = LoadList();
        // A failed assertion leaves only this function, and the calling test goes on.
        ASSERT_NE(nullptr, list);
        manager->SetAchievements(Object::ExternalPtr<Object::ExternalList>(list));
        // Reset makes the instances from the current list, so the list has to be set first.
        manager->Reset();
    }
}
