#pragma once

#include "io/CompressedStream.h"
#include "io/MemoryStream.h"
#include "system/Api.h"

#include <cstdint>

namespace IO
{
    // A compressed stream whose container lives in a memory stream of its own. A writer has two windows and, when
    // closed, leaves the container in the memory stream (an owned block of exactly the container's size); a reader
    // has one window and reads a container the memory stream holds already.
    class QUENDLE_API CompressedMemoryStream : public CompressedStream
    {
    public:
        // The windows of a writer.
        static constexpr int32_t WriterWindowCount = 2;

        using CompressedStream::Create;
        using CompressedStream::Open;

        CompressedMemoryStream() {}
        // Closes (a writer commits into the memory stream), then frees the memory stream's block.
        ~CompressedMemoryStream() override;

        MemoryStream& GetMemoryStream() { return _memoryStream; }

        // A writer into the memory stream.
        bool Create();
        // A reader of the container the memory stream holds: set it up first with MemoryStream::Open(size) and fill
        // GetData(), or use the form below.
        bool Open();
        // A reader of the container in the caller's block (not owned).
        bool Open(void* data, int32_t size);

        // Gives the memory stream an owned block of exactly the container's size, at position 0.
        void PreCommit() override;
        bool Close() override;

    private:
        MemoryStream _memoryStream;
    };
}
