#include "io/DeferredCompressedStream.h"

#include "io/CompressedMemoryStream.h"
#include "io/CompressedStream.h"
#include "system/CriticalSection.h"
#include "system/MemoryAllocator.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace IO
{
    static_assert(DeferredCompressedStream::BlockBytes == static_cast<uint32_t>(CompressedStream::BlockSize),
                  "the kept blocks are the container's blocks");
    static_assert(DeferredCompressedStream::WindowCount == CompressedMemoryStream::WriterWindowCount,
                  "the windows followed are the writer's");

    namespace
    {
        // The blocks kept for the next writers: up to a body of 64 MB.
        constexpr int32_t MaxKeptBlocks = 2048;
        // The writers' logs kept: a save's writers (the thumbnail's and the game's) and one more.
        constexpr int32_t MaxKeptLogs = 4;
        System::CriticalSection keptLock;
        uint8_t* keptBlocks[MaxKeptBlocks];
        int32_t keptCount = 0;
        void* keptLogs[MaxKeptLogs];
        int32_t keptLogCount = 0;
        int32_t keepers = 0;

        uint8_t* TakeBlock()
        {
            {
                System::StackCriticalSection lock(keptLock);
                if (keptCount > 0)
                    return keptBlocks[--keptCount];
            }
            return static_cast<uint8_t*>(System::MemoryAllocator::MemAlloc(DeferredCompressedStream::BlockBytes, 8));
        }

        void GiveBlock(uint8_t* block)
        {
            {
                System::StackCriticalSection lock(keptLock);
                if (keepers > 0 && keptCount < MaxKeptBlocks)
                {
                    keptBlocks[keptCount++] = block;
                    return;
                }
            }
            System::MemoryAllocator::MemFree(block);
        }

        // The sizes of single values copied inline, the others by the library.
        inline void CopyValue(uint8_t* to, const uint8_t* from, uint32_t count)
        {
            switch (count)
            {
            case 1: memcpy(to, from, 1); break;
            case 2: memcpy(to, from, 2); break;
            case 4: memcpy(to, from, 4); break;
            case 8: memcpy(to, from, 8); break;
            default: memcpy(to, from, count); break;
            }
        }
    }

    DeferredCompressedStream::Log* DeferredCompressedStream::TakeLog()
    {
        {
            System::StackCriticalSection lock(keptLock);
            if (keptLogCount > 0)
                return static_cast<Log*>(keptLogs[--keptLogCount]);
        }
        return new Log();
    }

    void DeferredCompressedStream::GiveLog(Log* log)
    {
        // Emptied with their room kept.
        log->steps.SetCount(0);
        log->patches.SetCount(0);
        {
            System::StackCriticalSection lock(keptLock);
            if (keepers > 0 && keptLogCount < MaxKeptLogs)
            {
                keptLogs[keptLogCount++] = log;
                return;
            }
        }
        delete log;
    }

    DeferredCompressedStream::DeferredCompressedStream()
        : _log(TakeLog()), _steps(_log->steps), _patches(_log->patches), _windows{{-1, 0}, {-1, 0}}, _current(-1),
          _blockCount(0), _position(0), _written(0), _end(0), _spanStart(nullptr), _failed(false)
    {
        _direction = DirectionWrite;
        _encoding = EncodingBinary;
        // The writer takes its first window as it is created.
        _current = TakeWindow();
    }

    void DeferredCompressedStream::KeepFreedBlocks(bool keep)
    {
        System::StackCriticalSection lock(keptLock);
        keepers += keep ? 1 : -1;
        if (keepers > 0)
            return;
        keepers = 0;
        while (keptCount > 0)
            System::MemoryAllocator::MemFree(keptBlocks[--keptCount]);
        while (keptLogCount > 0)
            delete static_cast<Log*>(keptLogs[--keptLogCount]);
    }

    DeferredCompressedStream::~DeferredCompressedStream()
    {
        for (int32_t b = 0; b < _blocks.GetCount(); ++b)
            GiveBlock(_blocks[b]);
        GiveLog(_log);
    }

    int32_t DeferredCompressedStream::TakeWindow()
    {
        const int32_t chosen =
            ChooseCompressedWindow(_windows, WindowCount, [](const Window& window) { return window.block < 0; });
        if (_windows[chosen].block >= 0)
            _settled[_windows[chosen].block] = 1;
        for (Window& window : _windows)
            ++window.useCount;
        _windows[chosen] = Window{-1, 0};
        return chosen;
    }

    bool DeferredCompressedStream::Choose(uint32_t position)
    {
        const int32_t block = static_cast<int32_t>(position / BlockBytes);
        if (_current >= 0 && _windows[_current].block == block)
            return false;
        for (int32_t w = 0; w < WindowCount; ++w)
        {
            if (w != _current && _windows[w].block == block)
            {
                for (Window& window : _windows)
                    ++window.useCount;
                _windows[w].useCount = 0;
                _current = w;
                return true;
            }
        }
        if (block < _blockCount)
        {
            _current = TakeWindow();
            _windows[_current].block = block;
            return true;
        }
        // Blocks skipped by a jump forward are taken on the way.
        while (_blockCount <= block)
        {
            _settled.Add(0);
            ++_blockCount;
            _current = TakeWindow();
            _windows[_current].block = _blockCount - 1;
        }
        return true;
    }

    void DeferredCompressedStream::Settle()
    {
        const uint32_t put = Unsettled();
        if (put == 0)
            return;
        _steps[_steps.GetCount() - 1].count += put;
        _position += put;
        _written = _position;
        _end = std::max(_end, _position);
        _spanStart = _spanAt;
    }

    void DeferredCompressedStream::OpenSpan()
    {
        _spanStart = _spanAt = _spanEnd = _patchFloor = nullptr;
        const int32_t block = static_cast<int32_t>(_position / BlockBytes);
        const int32_t last = _steps.GetCount() - 1;
        if (_failed || _position != _written || last < 0 || _steps[last].patch != NoPatch ||
            _steps[last].count == SeekStep || _steps[last].position + _steps[last].count != _position ||
            _windows[_current].block != block || block >= _blocks.GetCount())
            return;
        // Positions stay within a compressed stream's 32-bit signed range.
        const uint32_t room = std::min(BlockBytes - _position % BlockBytes, static_cast<uint32_t>(INT_MAX) - _position);
        _spanStart = _spanAt = At(_position);
        _spanEnd = _spanAt + room;
        // Patch changes the bytes of the block in place while the writer has not packed it: from the block's first
        // byte. Nothing in a block packed before.
        _patchFloor = _settled[block] == 0 ? _blocks[block] : _spanEnd;
    }

    bool DeferredCompressedStream::SetCurrentPos(int32_t position)
    {
        Settle();
        const bool set = SetPosition(position);
        OpenSpan();
        return set;
    }

    bool DeferredCompressedStream::Write(int32_t count, const void* data)
    {
        Settle();
        const bool written = WriteBytes(count, static_cast<const uint8_t*>(data));
        OpenSpan();
        return written;
    }

    bool DeferredCompressedStream::Patch(int32_t position, int32_t count, const void* data)
    {
        Settle();
        // As setting the position, writing and setting it back would: inside the block of the window in use, which
        // holds the position too, neither change of position changes windows, and bytes written before into a block
        // the writer has not packed change in place. Anything else goes the long way.
        const int32_t block = static_cast<int32_t>(_position / BlockBytes);
        const uint32_t at = static_cast<uint32_t>(position);
        if (position < 0 || count < 0 || _failed || _windows[_current].block != block ||
            block >= _blocks.GetCount() || _settled[block] != 0 || static_cast<int32_t>(at / BlockBytes) != block ||
            at + static_cast<uint32_t>(count) > _written || at + static_cast<uint32_t>(count) > _position)
            return Stream::Patch(position, count, data);
        CopyValue(At(at), static_cast<const uint8_t*>(data), static_cast<uint32_t>(count));
        return true;
    }

    bool DeferredCompressedStream::SetPosition(int32_t position)
    {
        if (position < 0)
            return false;
        const uint32_t at = static_cast<uint32_t>(position);
        if (Choose(at))
            _steps.Add(Step{at, SeekStep, NoPatch});
        _position = at;
        _end = std::max(_end, at);
        return true;
    }

    bool DeferredCompressedStream::WriteBytes(int32_t count, const uint8_t* in)
    {
        if (_failed || count < 0 || count > INT_MAX - static_cast<int32_t>(_position))
            return false;
        uint32_t left = static_cast<uint32_t>(count);
        // Most writes are a value or two inside the window in use: new bytes at the end of the run in progress, or
        // a serializer block's size written back into a block not packed yet.
        const uint32_t offset = _position % BlockBytes;
        const int32_t block = static_cast<int32_t>(_position / BlockBytes);
        if (left > 0 && left <= BlockBytes - offset && _windows[_current].block == block &&
            block < _blocks.GetCount())
        {
            const int32_t last = _steps.GetCount() - 1;
            if (_position == _written && last >= 0 && _steps[last].patch == NoPatch &&
                _steps[last].count != SeekStep && _steps[last].position + _steps[last].count == _position)
            {
                CopyValue(_blocks[block] + offset, in, left);
                _steps[last].count += left;
                _position += left;
                _written = _position;
                _end = std::max(_end, _position);
                return true;
            }
            if (_position + left <= _written && _settled[block] == 0)
            {
                CopyValue(_blocks[block] + offset, in, left);
                _position += left;
                return true;
            }
        }
        // Otherwise block by block, each changing windows as the writer would.
        while (left > 0)
        {
            const uint32_t room = BlockBytes - _position % BlockBytes;
            const uint32_t piece = left < room ? left : room;
            const bool changed = Choose(_position);
            if (!WritePiece(piece, in, changed))
                return false;
            in += piece;
            left -= piece;
        }
        return true;
    }

    bool DeferredCompressedStream::WritePiece(uint32_t count, const uint8_t* data, bool changed)
    {
        const int32_t block = static_cast<int32_t>(_position / BlockBytes);
        // Earlier bytes: in place while the writer has not packed the block and no step has written into it, else a
        // step of their own (which also changes windows when the writer does).
        if (_position < _written)
        {
            const uint32_t over = std::min(count, _written - _position);
            if (changed || _settled[block] != 0)
            {
                if (!AddPatch(over, data))
                    return false;
                _settled[block] = 1;
            }
            else
                memcpy(At(_position), data, over);
            _position += over;
            data += over;
            count -= over;
            changed = false;
        }
        if (count == 0)
        {
            _end = std::max(_end, _position);
            return true;
        }
        // New bytes, after a gap when the position was set beyond the end: the writer's window holds zeros there,
        // the kept block nothing the steps read, so the gap's blocks only ever get steps.
        if (_position > _written)
        {
            for (uint32_t b = _written / BlockBytes; b <= _position / BlockBytes; ++b)
                _settled[static_cast<int32_t>(b)] = 1;
        }
        if (!KeepBlocksTo(_position + count))
            return false;
        memcpy(At(_position), data, count);
        AddRun(count);
        _position += count;
        _written = _position;
        _end = std::max(_end, _position);
        return true;
    }

    bool DeferredCompressedStream::KeepBlocksTo(uint32_t end)
    {
        const int32_t needed = static_cast<int32_t>((end + BlockBytes - 1) / BlockBytes);
        while (_blocks.GetCount() < needed)
        {
            // Left unset: Pack reads only bytes that were written (a gap's zeros are the writer's own).
            uint8_t* block = TakeBlock();
            if (block == nullptr)
            {
                _failed = true;
                return false;
            }
            _blocks.Add(block);
        }
        return true;
    }

    void DeferredCompressedStream::AddRun(uint32_t count)
    {
        const int32_t last = _steps.GetCount() - 1;
        if (last >= 0 && _steps[last].patch == NoPatch && _steps[last].count != SeekStep &&
            _steps[last].position + _steps[last].count == _position)
            _steps[last].count += count;
        else
            _steps.Add(Step{_position, count, NoPatch});
    }

    bool DeferredCompressedStream::AddPatch(uint32_t count, const uint8_t* data)
    {
        const int32_t at = _patches.GetCount();
        const int64_t needed = static_cast<int64_t>(at) + count;
        if (needed > INT_MAX)
        {
            _failed = true;
            return false;
        }
        // The kept bytes grow by doubling.
        if (needed > _patches.GetCapacity())
            _patches.Reserve(static_cast<int32_t>(std::min<int64_t>(2 * needed, INT_MAX)));
        _patches.SetCount(static_cast<int32_t>(needed));
        memcpy(_patches.GetData() + at, data, count);
        _steps.Add(Step{_position, count, static_cast<uint32_t>(at)});
        return true;
    }

    uint64_t DeferredCompressedStream::GetPackedBound() const
    {
        const uint64_t end = std::max(_end, _position + Unsettled());
        const uint64_t blocks = (end + BlockBytes - 1) / BlockBytes;
        return 4 + 8 * blocks + end;
    }

    bool DeferredCompressedStream::Pack(CompressedMemoryStream& target) const
    {
        if (_failed || !target.Create())
            return false;
        bool played = true;
        for (int32_t s = 0; s < _steps.GetCount() && played; ++s)
        {
            Step step = _steps[s];
            if (s == _steps.GetCount() - 1 && step.count != SeekStep)
                step.count += Unsettled();
            if (step.count == SeekStep)
            {
                played = target.SetCurrentPos(static_cast<int32_t>(step.position));
                continue;
            }
            // A position change inside the writer's window left no step of its own.
            if (target.GetCurrentPos() != step.position)
                played = target.SetCurrentPos(static_cast<int32_t>(step.position));
            if (step.patch != NoPatch)
            {
                played = played && target.Write(static_cast<int32_t>(step.count), _patches.GetData() + step.patch);
                continue;
            }
            // A run goes block by block: the writer changes windows at the same positions as for one write.
            const uint32_t end = step.position + step.count;
            for (uint32_t at = step.position; at < end && played;)
            {
                const uint32_t piece = std::min(end - at, BlockBytes - at % BlockBytes);
                played = target.Write(static_cast<int32_t>(piece), At(at));
                at += piece;
            }
        }
        return target.Close() && played;
    }
}
