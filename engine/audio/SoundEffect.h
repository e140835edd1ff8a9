#pragma once

#include "collection/Array.h"
#include "object/External.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/Time.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace System
{
    class Random;
}

namespace Audio
{
    class SoundBuffer;

    // What the game asks to play: a radius for 3-D attenuation and up to 8 timed rows, each a set of alternative
    // buffers with a pitch range and a volume; playing picks one alternative per row at random.
    //
    // Compiled form (file version 3), one serializer block of version 0:
    //   float radius, float inner radius, i32 row count R, R rows {float start time in seconds, i32 alternative
    //   count A, A alternatives {sound buffer pointer, float pitch minimum, float pitch maximum, float volume}}.
    // A file with more than 8 rows, or counts its bytes cannot hold, is refused. The maximum length is computed
    // when the effect is read: the latest end of an alternative (row start + buffer length), 0 when any alternative's
    // buffer loops (the effect loops).
    class QUENDLE_API SoundEffect : public Object::External
    {
        REFLECTED_TYPE(SoundEffect);

    public:
        static constexpr int32_t FileVersion = 3;
        // A 2-D effect keeps one channel per row.
        static constexpr int32_t MaxRows = 8;

        struct QUENDLE_API Alternative
        {
            // An absent pointer and four floats.
            static constexpr uint32_t StoredSize = 1 + 3 * 4;

            Object::ExternalPtr<SoundBuffer> buffer;
            float pitchMinimum = 0.0f;  // semitones
            float pitchMaximum = 0.0f;
            float volume = 1.0f;

            void Serialize(IO::Serializer& serializer);
        };

        struct QUENDLE_API Row
        {
            // The start time and an empty list's count.
            static constexpr uint32_t StoredSize = 2 * 4;

            float startTime = 0.0f;  // seconds
            Collection::Array<Alternative> alternatives;

            void Serialize(IO::Serializer& serializer);
        };

        // Radius 1, inner radius 0, no rows.
        SoundEffect();
        SoundEffect(const SoundEffect& source) = default;
        SoundEffect& operator=(const SoundEffect& source) = default;
        ~SoundEffect() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reads or writes the compiled form in the stream's direction; reading computes the maximum length. False
        // when the block cannot be read or written whole or is refused (a failed read leaves the defaults).
        bool Serialize(IO::Stream& stream) override;
        External* Reconstruct() override;
        void Destruct() override;
        External* Construct();

        int32_t GetSoundCount() const { return _rows.GetCount(); }
        float GetStartTime(int32_t row) const { return _rows[row].startTime; }
        const Row& GetRow(int32_t row) const { return _rows[row]; }
        float GetRadius() const { return _radius; }
        float GetInnerRadius() const { return _innerRadius; }
        System::Time GetMaxLength() const { return _maxLength; }
        bool IsLooping() const { return _maxLength.AsTicks() == 0; }

        // The row's pick: an alternative index (the next random number modulo the count), then the pitch (minimum +
        // range x the next random number x 2^-32), drawn in that order; the volume is the alternative's and spare is
        // 0. Null, with pitch 0 and volume 1 and nothing drawn, for a row out of range or without alternatives.
        Object::ExternalPtr<SoundBuffer> GetSoundBuffer(int32_t row, System::Random& random, float& pitch,
                                                        float& volume, float& spare) const;

    private:
        // The latest end of an alternative, 0 when a buffer loops; null buffers count as ending at their row start.
        void ComputeMaxLength();
        void Empty();

        float _radius;
        float _innerRadius;
        System::Time _maxLength;
        Collection::Array<Row> _rows;
    };
}
