/*
 * Binds a compressed stream to a file it owns, opening the file first and closing it only after
 * the container is committed.
 */
#include "io/CompressedFileStream.h"

namespace IO
{
    CompressedFileStream::~CompressedFileStream()
    {
        Close();
        Release();
    }

    bool CompressedFileStream::Open(const System::Filename& name)
    {
        if (!_file.Open(name))
            return false;
        if (CompressedStream::Open(_file, 1))
            return true;
        _file.Close();
        return false;
    }

    bool CompressedFileStream::Create(const System::Filename& name)
    {
        if (!_file.Create(name))
            return false;
        return CompressedStream::Create(_file, 2);
    }

    bool CompressedFileStream::Close()
    {
        // The commit writes through _file, so the file has to stay open until it returns.
        bool committed = CompressedStream::Close();
        _file.Close();
        return committed;
    }
}
