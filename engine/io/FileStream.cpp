/*
 * Gives one file record the stream interface by handing the calls on to the FileSystem. Opening
 * and reading need the file system's instance, since it knows the data package; creating, writing,
 * positioning and closing go through static functions. The record's package index tells whether a
 * file is held. The text stream settles its encoding on top of this, by a two-byte mark at the
 * file's front.
 */
#include "io/FileStream.h"

namespace IO
{
    FileStream::FileStream() : _path(), _file() {}

    FileStream::~FileStream() { Close(); }

    bool FileStream::Open(const System::Filename& name)
    {
        // Closing first keeps an earlier file's handle from leaking when the record is
        // overwritten. It also resets the record to NoFile, so without a file system the final
        // test returns false.
        Close();
        _path = name;
        _direction = DirectionRead;
        if (FileSystem* fileSystem = FileSystem::Get())
            _file = fileSystem->OpenFile(name);
        return _file.packageIndex != FileSystem::NoFile;
    }

    bool FileStream::Create(const System::Filename& name)
    {
        Close();
        FileSystem::CreatePath(name);
        _path = name;
        _direction = DirectionWrite;
        _file = FileSystem::CreateFileW(name);
        return _file.packageIndex != FileSystem::NoFile;
    }

    void FileStream::Close()
    {
        if (_file.packageIndex != FileSystem::NoFile)
            FileSystem::CloseFile(_file);
    }

    bool FileStream::Write(int32_t count, const void* data) { return FileSystem::WriteFile(_file, count, data); }

    bool FileStream::Read(int32_t count, void* data)
    {
        if (_file.packageIndex == FileSystem::NoFile)
            return false;
        FileSystem* fileSystem = FileSystem::Get();
        return fileSystem != nullptr && fileSystem->ReadFile(_file, count, data);
    }

    bool FileStream::SetCurrentPos(int32_t position)
    {
        // The cast below would turn -1 into 4294967295, which a package entry would accept as a
        // position.
        if (position < 0)
            return false;
        return FileSystem::SetCurrentFilePos(_file, static_cast<uint32_t>(position));
    }

    TextFileStream::TextFileStream(const System::String& type, const System::String& name, int32_t version)
        : TextFileStream()
    {
        SetObject(type, name, version);
    }

    void TextFileStream::SetObject(const System::String& type, const System::String& name, int32_t version)
    {
        _objectType = type;
        _objectName = name;
        _objectVersion = version;
    }

    bool TextFileStream::Create(const System::Filename& name, Encoding encoding)
    {
        _encoding = encoding;
        if (!FileStream::Create(name))
            return false;
        if (encoding == EncodingText16)
        {
            static const uint8_t mark[2] = {0xFF, 0xFE};
            return Write(2, mark);
        }
        return true;
    }

    bool TextFileStream::Open(const System::Filename& name)
    {
        if (!FileStream::Open(name))
            return false;
        _encoding = EncodingText8;
        // A file of 0 or 1 bytes cannot hold the mark and stays 8-bit text at position 0.
        if (GetSize() >= 2)
        {
            uint8_t mark[2];
            if (Read(2, mark) && mark[0] == 0xFF && mark[1] == 0xFE)
                _encoding = EncodingText16;
            else
                SetCurrentPos(0);
        }
        return true;
    }
}
