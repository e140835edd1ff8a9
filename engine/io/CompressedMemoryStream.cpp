/*
 * Runs a compressed stream over its own memory stream, which is sized just before the commit
 * writes into it.
 */
#include "io/CompressedMemoryStream.h"

namespace IO
{
    // The base destructor only releases, so the commit must happen here, while PreCommit and
    // _memoryStream still exist.
    CompressedMemoryStream::~CompressedMemoryStream() { Close(); }

    bool CompressedMemoryStream::Create() { return Create(_memoryStream, WriterWindowCount); }

    bool CompressedMemoryStream::Open() { return Open(_memoryStream, 1); }

    bool CompressedMemoryStream::Open(void* data, int32_t size)
    {
        if (!_memoryStream.Open(data, size))
            return false;
        return Open();
    }

    void CompressedMemoryStream::PreCommit() { _memoryStream.Create(static_cast<int32_t>(GetCompressedSize())); }

    bool CompressedMemoryStream::Close()
    {
        bool committed = CompressedStream::Close();
        _memoryStream.Close();
        return committed;
    }
}
