/*
 * Keeps the timed rows of an effect and turns a request for a row into one buffer with its pitch
 * and volume. Serialize fills the rows and then derives the maximum length from the buffers they
 * point to, so the length is fixed at load time and has to be computed again if the rows change.
 * GetSoundBuffer leaves the effect as it is and advances only the caller's random generator.
 */
#include "audio/SoundEffect.h"

#include "audio/SoundBuffer.h"
#include "io/Serializer.h"
#include "io/Stream.h"
#include "system/Random.h"

namespace Audio
{
    REFLECTED_TYPE_DEFINE(SoundEffect, Object::External);

    // One routine serves both directions, so the call order is the file layout.
    void SoundEffect::Alternative::Serialize(IO::Serializer& serializer)
    {
        buffer.Serialize(serializer);
        serializer.Serialize(pitchMinimum);
        serializer.Serialize(pitchMaximum);
        serializer.Serialize(volume);
    }

    void SoundEffect::Row::Serialize(IO::Serializer& serializer)
    {
        serializer.Serialize(startTime);
        serializer.SerializeArray(alternatives);
    }

    SoundEffect::SoundEffect() : _radius(1.0f), _innerRadius(0.0f), _maxLength(), _rows() {}

    SoundEffect::~SoundEffect() {}

    bool SoundEffect::Serialize(IO::Stream& stream)
    {
        IO::Serializer serializer(stream, 0);
        const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
        if (reading)
            Empty();
        serializer.Serialize(_radius);
        serializer.Serialize(_innerRadius);
        int32_t count = _rows.GetCount();
        if (serializer.SerializeCount(count, Row::StoredSize, sizeof(Row)) && reading)
        {
            // Refused before the rows are made: 8 rows pass, 9 fail.
            if (count > MaxRows)
                serializer.SetFailed();
            else
                _rows.SetCount(count);
        }
        if (!serializer.HasFailed())
            serializer.Serialize(_rows.GetCount(), _rows.GetData());
        if (!serializer.HasFailed())
        {
            if (reading)
                ComputeMaxLength();
            return true;
        }
        if (reading)
            Empty();
        return false;
    }

    // Takes the latest end over the alternatives: a row at 0 with 3 seconds and a row at 2.5 with
    // 1 second give 3.5. One looping buffer settles the answer at once.
    void SoundEffect::ComputeMaxLength()
    {
        float longest = 0.0f;
        for (int32_t i = 0; i < _rows.GetCount(); ++i)
        {
            const Row& row = _rows[i];
            for (int32_t k = 0; k < row.alternatives.GetCount(); ++k)
            {
                const SoundBuffer* buffer = row.alternatives[k].buffer.Get();
                if (buffer != nullptr && buffer->IsLooping())
                {
                    _maxLength = System::Time();
                    return;
                }
                const float end = row.startTime + (buffer != nullptr ? buffer->GetLengthSeconds() : 0.0f);
                if (end > longest)
                    longest = end;
            }
        }
        _maxLength = System::Time(longest);
    }

    Object::ExternalPtr<SoundBuffer> SoundEffect::GetSoundBuffer(int32_t row, System::Random& random, float& pitch,
                                                                 float& volume, float& spare) const
    {
        // Set before the range test, so the early return leaves defined values behind.
        pitch = 0.0f;
        volume = 1.0f;
        spare = 0.0f;
        if (row < 0 || row >= _rows.GetCount() || _rows[row].alternatives.GetCount() == 0)
            return Object::ExternalPtr<SoundBuffer>();
        const Collection::Array<Alternative>& alternatives = _rows[row].alternatives;
        const Alternative& chosen = alternatives[static_cast<int32_t>(
            random.Rand(static_cast<uint32_t>(alternatives.GetCount())))];
        // The draw happens even when both limits are equal, so a pick uses two random numbers.
        // From -2 to 2 with a draw of 0.75 the pitch is -2 + 4 x 0.75 = 1.
        pitch = chosen.pitchMinimum + (chosen.pitchMaximum - chosen.pitchMinimum) * random.RandFloat();
        volume = chosen.volume;
        return chosen.buffer;
    }

    void SoundEffect::Empty()
    {
        // The same defaults as the constructor's; the two must stay in step.
        _radius = 1.0f;
        _innerRadius = 0.0f;
        _maxLength = System::Time();
        _rows.Clear();
    }

    Object::External* SoundEffect::Reconstruct()
    {
        this->~SoundEffect();
        return new (this) SoundEffect();
    }

    void SoundEffect::Destruct() { this->~SoundEffect(); }

    Object::External* SoundEffect::Construct() { return new (this) SoundEffect(); }
}
