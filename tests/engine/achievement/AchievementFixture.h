#pragma once

// A goal class and a goal-instance class of the tests' own, standing in for the game's, and a scratch data folder
// holding an achievement list: three achievements of the test goals, with a string table and a sprite sheet.

#include "SharedTestLock.h"
#include "achievement/Achievement.h"
#include "achievement/AchievementManager.h"
#include "achievement/Goal.h"
#include "achievement/GoalInstance.h"
#include "achievement/GoalList.h"
#include "SettingsKeyGuard.h"
#include "engine/io/StoredFormBytes.h"
#include "engine/ui/InterfaceFixture.h"
#include "object/ExternalList.h"
#include "object/InPlaceResource.h"
#include "object/Internal.h"
#include "object/InternalPtr.h"
#include "system/Time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace AchievementFixture
{
    // A goal whose state the test sets. It counts its evaluations, names the class of its instances (the timed
    // instance unless the test names another) and keeps a number of its own in a block after the base's.
    class ProbeGoal : public Object::InPlaceResource<ProbeGoal, Achievement::Goal>
    {
        REFLECTED_TYPE(ProbeGoal);

    public:
        static constexpr int32_t FileVersion = Achievement::Goal::FileVersion + 1;

        int32_t GetFileVersion() const override { return FileVersion; }
        bool Serialize(IO::Stream& stream) override;
        GoalState EvaluateGoal() override
        {
            ++evaluations;
            return state;
        }
        Object::Type GetInstanceType() const override;

        int32_t target = 0;
        GoalState state = GoalNotMet;
        int32_t evaluations = 0;
        uint32_t instanceType = 0;  // 0: ProbeTimedInstance
    };

    // A goal instance with a start time of its own, taken from StartClock when its goal is set and stored in a block
    // after the base's. It records the elapsed time and the list of its last update.
    class ProbeTimedInstance : public Achievement::GoalInstance
    {
        REFLECTED_TYPE(ProbeTimedInstance);

    public:
        void Persist(IO::Stream& stream) override;
        void Startup() override
        {
            start = StartClock;
            goalAtStartup = GetGoal().Get();
        }
        void Update(const System::Time& elapsed, const Achievement::GoalList& list) override
        {
            lastElapsed = elapsed;
            lastList = &list;
            GoalInstance::Update(elapsed, list);
        }

        int64_t start = -1;
        System::Time lastElapsed;
        const Achievement::GoalList* lastList = nullptr;
        const Achievement::Goal* goalAtStartup = nullptr;

        static int64_t StartClock;
    };

    // One of the game's own persisted objects, saved in the same pass as the achievements: it watches a goal
    // instance that an achievement instance owns.
    class ProbeTown : public Object::Internal
    {
        REFLECTED_TYPE(ProbeTown);

    public:
        void Persist(IO::Stream& stream) override;

        int32_t population = 0;
        Object::InternalPtr<Achievement::GoalInstance> watched;
    };

    // A resource reference in the path form, as stored.
    inline StoredForm::Bytes PathReference(const wchar_t* path)
    {
        return StoredForm::Concat({StoredForm::Bytes{1}, StoredForm::Text(path)});
    }

    // The resources' paths, in the canonical form the cache gives them (and so stores them).
    inline const wchar_t* const ListPath = L"Ach\\List.rsc:resource";
    inline const wchar_t* const TablePath = L"Ach\\Texts.rsc:resource";
    inline const wchar_t* const SheetPath = L"Ach\\Pictures.rsc:resource";
    inline const wchar_t* const AchievementPaths[3] = {L"Ach\\Founder.rsc:resource", L"Ach\\Elder.rsc:resource",
                                                       L"Ach\\Harvest.rsc:resource"};
    // Founder has the goals Houses and People, Elder has Years, Harvest has Fields.
    inline const wchar_t* const GoalPaths[4] = {L"Ach\\Houses.rsc:resource", L"Ach\\People.rsc:resource",
                                                L"Ach\\Years.rsc:resource", L"Ach\\Fields.rsc:resource"};

    // The scratch data folder with the achievement list written (the achievements and goals by the resource writer)
    // and the engine's achievement manager emptied, its awarded flags cleared in the settings store; the product's
    // settings key is held for the test and put back afterwards.
    struct AchievementFiles : InterfaceFixture::ResourceFiles
    {
        Achievement::AchievementManager* manager = nullptr;
        ProbeGoal* goals[4] = {};

        void SetUp() override;
        void TearDown() override;

        // Loads the list and every goal through the cache; the goals start not met.
        Object::ExternalList* LoadList();
        // Loads the list and hands it to the manager, then makes its instances.
        void StartGame();

        static void RecordAward(int32_t index) { Awards.push_back(index); }
        static std::vector<int32_t> Awards;

    private:
        std::unique_ptr<SharedTestLock> _lock;
        std::unique_ptr<SettingsKeyGuard> _guard;
    };
}
