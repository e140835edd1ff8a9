/*
 * Frames a resource's data as a compiled file. Create opens the stream and a header serializer
 * that stays alive while the caller writes through GetStream, and Close ends that block before it
 * closes the stream. The static Write runs these steps around a callback and returns what Close
 * reports.
 */
#include "resource-writer/CompiledFile.h"

#include "io/Serializer.h"

namespace ResourceWriter
{
    CompiledFile::CompiledFile() : _header(nullptr) {}

    CompiledFile::~CompiledFile() { Close(); }

    bool CompiledFile::Create(const System::Filename& file, const Object::External& resource,
                              const Collection::Array<Object::External::Dependancy>* dependencies)
    {
        return Create(file, resource.Type(), resource.GetFileVersion(), dependencies);
    }

    bool CompiledFile::Create(const System::Filename& file, uint32_t type, int32_t fileVersion,
                              const Collection::Array<Object::External::Dependancy>* dependencies)
    {
        // An object can be reused: a file still open is finished first and its result dropped.
        Close();
        if (!_stream.Create(file))
            return false;
        // Lives on the heap so that the block outlasts this call; a non-null pointer also marks
        // the file as open.
        _header = new IO::Serializer(_stream, 0);
        int32_t magic = Object::External::MagicNumber;
        int32_t count = dependencies != nullptr ? dependencies->GetCount() : 0;
        _header->Serialize(magic);
        _header->Serialize(type);
        _header->Serialize(fileVersion);
        _header->Serialize(count);
        for (int32_t i = 0; i < count; ++i)
        {
            // The records are const, so local copies are serialized.
            System::Filename path = (*dependencies)[i].path;
            uint64_t time = (*dependencies)[i].time;
            path.Serialize(*_header);
            _header->Serialize(time);
        }
        return true;
    }

    bool CompiledFile::Close()
    {
        // A second Close, or one after a failed Create, ends here with false.
        if (_header == nullptr)
            return false;
        // The failure state has to be read before the serializer is deleted.
        bool written = !_header->HasFailed();
        delete _header;
        _header = nullptr;
        bool committed = _stream.Close();
        return written && committed;
    }

    bool CompiledFile::Write(const System::Filename& file, uint32_t type, int32_t fileVersion,
                             const std::function<void(IO::Stream&)>& write)
    {
        CompiledFile compiled;
        if (!compiled.Create(file, type, fileVersion))
            return false;
        write(compiled.GetStream());
        return compiled.Close();
    }
}
