#pragma once

#include "achievement/Goal.h"
#include "collection/Array.h"
#include "object/External.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace Achievement
{
    class AchievementInstance;

    // A titled set of goals with a picture: awarded once every goal is met in a running game. Scenarios derive
    // from it.
    //
    // Compiled form (file version 3), one serializer block of version 0:
    //   string table (resource reference), string title, string description, sprite sheet (resource reference),
    //   string sprite name, i32 goal count N, N goals (resource references)
    class QUENDLE_API Achievement : public Object::InPlaceResource<Achievement, Object::External>
    {
        REFLECTED_TYPE(Achievement);

    public:
        static constexpr int32_t FileVersion = 3;

        Achievement() = default;
        Achievement(const Achievement& source) = default;
        Achievement& operator=(const Achievement& source) = default;
        ~Achievement() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading replaces every field; false when the block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;

        Object::ExternalPtr<UI::StringTable> GetStringTable() const { return _stringTable; }
        System::String GetTitle() const { return _title; }
        System::String GetDescription() const { return _description; }
        Object::ExternalPtr<UI::SpriteSheet> GetSpriteSheet() const { return _spriteSheet; }
        // The sprite of the sheet that pictures the achievement.
        System::String GetSpriteName() const { return _spriteName; }
        const Collection::Array<Object::ExternalPtr<Goal>>& GetGoalList() const { return _goals; }

        // A new instance bound to this achievement, with an instance per goal; the caller owns it.
        AchievementInstance* CreateInstance() const;

    private:
        Object::ExternalPtr<UI::StringTable> _stringTable;
        System::String _title;
        System::String _description;
        Object::ExternalPtr<UI::SpriteSheet> _spriteSheet;
        System::String _spriteName;
        Collection::Array<Object::ExternalPtr<Goal>> _goals;
    };
}
