/*
 * Overwrites earlier bytes through the stream's virtual calls and restores the position even after
 * a failed write.
 */
#include "io/Stream.h"

namespace IO
{
    bool Stream::Patch(int32_t position, int32_t count, const void* data)
    {
        const uint32_t back = GetCurrentPos();
        const bool written = SetCurrentPos(position) && Write(count, data);
        return SetCurrentPos(static_cast<int32_t>(back)) && written;
    }
}
