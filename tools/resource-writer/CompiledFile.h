#pragma once

#include "collection/Array.h"
#include "io/CompressedFileStream.h"
#include "object/External.h"
#include "system/Filename.h"

#include <cstdint>
#include <functional>

namespace IO
{
    class Serializer;
}

namespace ResourceWriter
{
    // A compiled resource file being written: a compressed block container holding one serializer block of version
    // 0 with the header (magic number, type id, file version, dependency records), which stays open while the
    // resource's own data is written on GetStream(), and is closed by Close.
    class CompiledFile
    {
    public:
        CompiledFile();
        // Closes a file still open; the result is then lost.
        ~CompiledFile();
        CompiledFile(const CompiledFile&) = delete;
        CompiledFile& operator=(const CompiledFile&) = delete;

        // Creates the file (its folders too, an existing file replaced) and writes the header of the resource's
        // class with the given dependency records (none when null). False when the file cannot be created.
        bool Create(const System::Filename& file, const Object::External& resource,
                    const Collection::Array<Object::External::Dependancy>* dependencies = nullptr);
        // The same with the type id and file version given.
        bool Create(const System::Filename& file, uint32_t type, int32_t fileVersion,
                    const Collection::Array<Object::External::Dependancy>* dependencies = nullptr);

        // Where the resource's data goes, inside the header block.
        IO::Stream& GetStream() { return _stream; }

        // Closes the header block and commits the container. True when every byte was written.
        bool Close();

        // A whole compiled file of the class: its header, then what write puts on the stream. True when every byte
        // was written.
        static bool Write(const System::Filename& file, uint32_t type, int32_t fileVersion,
                          const std::function<void(IO::Stream&)>& write);
        // The same for a resource class from the function that writes its data.
        template <typename Resource, typename Fields>
        static bool Write(const System::Filename& file, const Fields& fields,
                          void (*writeData)(IO::Stream&, const Fields&))
        {
            return Write(file, Resource::TypeId(), Resource::FileVersion,
                         [&](IO::Stream& stream) { writeData(stream, fields); });
        }

    private:
        IO::CompressedFileStream _stream;
        IO::Serializer* _header;
    };
}
