#pragma once

#include "object/External.h"
#include "object/ExternalPtr.h"
#include "object/Type.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/StringTable.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace Achievement
{
    // A condition on the state of a running game (a number of buildings, a population, a time survived...). The
    // engine gives the frame: the game derives its goals, each computing its state from the running game, and says
    // which class of instance keeps a goal's per-game state (GetInstanceType). Goals are resources shared by every
    // game; what a running game remembers of a goal is in its Achievement::GoalInstance.
    //
    // Compiled form (file version 0x10000), one serializer block of version 0:
    //   string table (resource reference), string text
    // A game goal writes a block of its own after it.
    class QUENDLE_API Goal : public Object::External
    {
        REFLECTED_TYPE(Goal);

    public:
        static constexpr int32_t FileVersion = 0x10000;

        enum GoalState : int32_t
        {
            GoalNotMet = 0,
            GoalMet = 1,
            GoalFailed = 2,
        };

        Goal() = default;
        Goal(const Goal& source) = default;
        Goal& operator=(const Goal& source) = default;
        ~Goal() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading replaces both fields; false when the block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;

        // The goal's state in the running game.
        virtual GoalState EvaluateGoal() = 0;
        // The class of the goal's instances: Achievement::GoalInstance or a class derived from it.
        virtual Object::Type GetInstanceType() const;

        Object::ExternalPtr<UI::StringTable> GetStringTable() const { return _stringTable; }
        // The goal's description as the player reads it.
        System::String GetText() const { return _text; }

    private:
        Object::ExternalPtr<UI::StringTable> _stringTable;
        System::String _text;
    };
}
