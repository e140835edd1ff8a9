/*
 * Converts times between ticks, float seconds and their serialized forms: Serialize keeps the
 * exact ticks, while SerializeText goes through float seconds and can lose some.
 */
#include "system/Time.h"
#include "system/Timer.h"

#include "io/Serializer.h"
#include "system/String.h"

namespace System
{
    Time::Time(float seconds) : _ticks(Timer::SecondsToTicks(seconds))
    {
    }

    float Time::AsSeconds() const
    {
        return Timer::TicksToSeconds(_ticks);
    }

    void Time::Serialize(IO::Serializer& serializer) { serializer.Serialize(_ticks); }

    void Time::SerializeText(IO::Serializer& serializer, void* value, String& text, const wchar_t*, int32_t)
    {
        Time& time = *static_cast<Time*>(value);
        if (serializer.GetDirection() == IO::Stream::DirectionWrite)
        {
            text = String::Format(L"%f", static_cast<double>(time.AsSeconds()));
            return;
        }
        // The text "1.5" becomes 1.5 / 1e-6 = 1500000 ticks.
        time = Time(String::ToFloat(text.Get()));
    }
}
