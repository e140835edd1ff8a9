#pragma once

#include "io/FileSystem.h"
#include "io/Stream.h"
#include "system/Api.h"
#include "system/Filename.h"
#include "system/String.h"

#include <cstdint>

namespace IO
{
    // A stream over one file of the file system: opened for reading, it may be a data-package entry as well as a
    // loose file; created for writing, it is always a loose file. Its encoding stays 0, so a serializer gives it no
    // reader or writer: the binary and text file streams below are the ones to serialize through.
    class QUENDLE_API FileStream : public Stream
    {
    public:
        // Closed: no file.
        FileStream();
        // Closes the file.
        ~FileStream() override;
        FileStream(const FileStream&) = delete;
        FileStream& operator=(const FileStream&) = delete;

        // The path given to Open or Create.
        System::String GetSource() const override { return _path; }
        // Writes at the file's current position; only a created file can be written. The position advances by what
        // was written; true when all count bytes were.
        bool Write(int32_t count, const void* data) override;
        // True when all count bytes were read. A loose file's position advances by what was read.
        bool Read(int32_t count, void* data) override;
        // From the file's start. A package entry accepts any position, also beyond its size (reads then go on into
        // the package file's following bytes).
        bool SetCurrentPos(int32_t position) override;
        uint32_t GetCurrentPos() override { return FileSystem::GetCurrentFilePos(_file); }
        // The file's size when it was opened; 0 for a created file, however much was written.
        uint32_t GetSize() override { return FileSystem::GetFileSize(_file); }

        // Opens the file for reading through the engine's file system (a package entry or a loose file). False when
        // there is no such file (or no file system); the stream then stays closed and keeps the path.
        virtual bool Open(const System::Filename& name);
        // Closes the file; the path is kept.
        void Close();

    protected:
        // Creates every folder along the name, then the file for writing, without sharing, replacing an existing
        // one. False when the file cannot be created.
        bool Create(const System::Filename& name);

    private:
        System::String _path;
        FileSystem::FileInfo _file;
    };

    // The file stream in the binary encoding: what the serializer and the compressed file stream work on.
    class QUENDLE_API BinaryFileStream : public FileStream
    {
    public:
        BinaryFileStream() { _encoding = EncodingBinary; }

        using FileStream::Create;
    };

    // The file stream of text object files, in 8-bit or UTF-16 text. It carries the header of a text object (type,
    // name, version) for whoever writes or reads one; the stream itself never writes or reads them.
    class QUENDLE_API TextFileStream : public FileStream
    {
    public:
        TextFileStream() : _objectVersion(0) {}
        TextFileStream(const System::String& type, const System::String& name, int32_t version);

        // The file stream's Open; then 8-bit text, or UTF-16 text when the file begins with the byte-order mark
        // FF FE, which is then passed over. Other files read from position 0.
        bool Open(const System::Filename& name) override;
        // Creates the file in that encoding; UTF-16 text begins with the byte-order mark FF FE. False when the file
        // cannot be created or the mark not written.
        virtual bool Create(const System::Filename& name, Encoding encoding);

        void SetObject(const System::String& type, const System::String& name, int32_t version);
        const System::String& GetObjectType() const { return _objectType; }
        const System::String& GetObjectName() const { return _objectName; }
        int32_t GetObjectVersion() const { return _objectVersion; }

    private:
        int32_t _objectVersion;
        System::String _objectName;
        System::String _objectType;
    };
}
