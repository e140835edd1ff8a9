#pragma once

#include "collection/Array.h"
#include "graphics/Animation.h"
#include "object/InPlaceResource.h"
#include "system/Api.h"
#include "system/String.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace Graphics
{
    // The animations of one kind of model, and how long to cross-fade from one to another: the blend table holds
    // animation count x animation count times in seconds, entry [to x count + from]. The named blends are kept as
    // authored; lookups use the table.
    //
    // Compiled form (file version 8), one serializer block of version 0:
    //   i32 animation count A, A animations (see Animation), i32 blend count B, B {string from, string to,
    //   f32 seconds}, f32 default blend time, i32 table count, that many f32.
    // Reading refuses a group whose table count is not the animation count squared, or any refused animation.
    class QUENDLE_API AnimationGroup : public Object::InPlaceResource<AnimationGroup, Object::External>
    {
        REFLECTED_TYPE(AnimationGroup);
        friend class AnimationSourceAccess;

    public:
        static constexpr int32_t FileVersion = 8;
        static constexpr float DefaultBlendSeconds = 0.1f;

        struct QUENDLE_API Blend
        {
            System::String from;  // animation names
            System::String to;
            float seconds = DefaultBlendSeconds;

            static constexpr uint32_t StoredSize = 4 + 4 + 4;
            void Serialize(IO::Serializer& serializer);
        };

        // No animations, blends or table; default blend time 0.1 s.
        AnimationGroup();
        ~AnimationGroup() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        bool Serialize(IO::Stream& stream) override;

        int32_t GetAnimationCount() const { return _animations.GetCount(); }
        const Animation& GetAnimation(int32_t index) const { return _animations[index]; }
        // The first animation whose name has exactly these UTF-16 units (case-sensitive); null finds an animation
        // with an empty name. -1 when none does.
        int32_t GetAnimationFromName(const wchar_t* name) const;
        // The table entry [to x count + from]; the default blend time when either index is negative.
        System::Time GetBlendTime(int32_t from, int32_t to) const;
        System::Time GetDefaultBlendTime() const { return System::Time(_defaultBlendTime); }

    private:
        Collection::Array<Animation> _animations;
        float _defaultBlendTime;
        Collection::Array<Blend> _blends;
        Collection::Array<float> _blendTable;
    };
}
