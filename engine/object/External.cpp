#include "object/External.h"

#include "io/CompressedFileStream.h"
#include "io/FileStream.h"
#include "io/FileSystem.h"
#include "io/LoadScope.h"
#include "io/Serializer.h"
#include "object/Factory.h"

namespace Object
{
    REFLECTED_TYPE_DEFINE_ABSTRACT(External, Base);

    namespace
    {
        // The fewest bytes a stored dependency record takes: an empty path's count and the time.
        constexpr uint32_t DependancyStoredSize = 4 + 8;

        // Opens the compiled file's header block and reads its magic number; false when the file is not a compiled
        // resource file.
        bool ReadMagic(IO::Serializer& serializer)
        {
            int32_t magic = 0;
            serializer.Serialize(magic);
            return !serializer.HasFailed() && magic == External::MagicNumber;
        }

        // A new object of the stored type when that type is a registered, creatable resource; null otherwise.
        External* CreateResource(uint32_t type)
        {
            Factory* factory = Factory::Get();
            if (factory == nullptr || !factory->IsTypeValid(type))
                return nullptr;
            Base* object = factory->CreateObject(type);
            if (object == nullptr)
                return nullptr;
            if (!object->IsDerivedFrom(External::TypeId()))
            {
                delete object;
                return nullptr;
            }
            return static_cast<External*>(object);
        }
    }

    External::External() {}

    External::External(const External& source)
        : Base(source), _path(source._path), _dependencies(source._dependencies)
    {
    }

    External& External::operator=(const External& source)
    {
        Base::operator=(source);
        _path = source._path;
        _dependencies = source._dependencies;
        return *this;
    }

    External::~External() {}

    bool External::Compile(const System::Filename&) { return true; }

    void External::AddDependancy(const System::Filename& source)
    {
        uint64_t time = 0;
        IO::FileSystem* fileSystem = IO::FileSystem::Get();
        if (fileSystem != nullptr)
            time = IO::FileSystem::GetFileTimeStamp(System::Filename(fileSystem->GetSourceDirectory() + source));
        _dependencies.Add(Dependancy{source, time});
    }

    bool External::Save(const System::Filename& file)
    {
        IO::CompressedFileStream stream;
        if (!stream.Create(file))
            return false;
        bool written = false;
        {
            IO::Serializer serializer(stream, 0);
            int32_t magic = MagicNumber;
            uint32_t type = Type();
            int32_t version = GetFileVersion();
            int32_t count = _dependencies.GetCount();
            serializer.Serialize(magic);
            serializer.Serialize(type);
            serializer.Serialize(version);
            serializer.Serialize(count);
            for (int32_t i = 0; i < count; ++i)
            {
                _dependencies[i].path.Serialize(serializer);
                serializer.Serialize(_dependencies[i].time);
            }
            // The header block stays open around the resource's own data.
            bool serialized = Serialize(stream);
            written = serialized && !serializer.HasFailed();
        }
        bool committed = stream.Close();
        return written && committed;
    }

    bool External::SaveText(const System::Filename& file, const System::Filename& objectName)
    {
        IO::TextFileStream stream;
        if (!stream.Create(file, IO::Stream::EncodingText8))
            return false;
        Factory* factory = Factory::Get();
        const wchar_t* typeName = factory != nullptr ? factory->GetTypeName(Type()) : nullptr;
        stream.SetObject(System::String(typeName), objectName, 0);
        bool result = Serialize(stream);
        stream.Close();
        return result;
    }

    bool External::ReadDependencies(IO::Serializer& serializer, Collection::Array<Dependancy>& dependencies)
    {
        int32_t count = 0;
        if (!serializer.SerializeCount(count, DependancyStoredSize, sizeof(Dependancy)))
            return false;
        dependencies.SetCount(count);
        for (int32_t i = 0; i < count && !serializer.HasFailed(); ++i)
        {
            dependencies[i].time = 0;
            dependencies[i].path.Serialize(serializer);
            serializer.Serialize(dependencies[i].time);
        }
        return !serializer.HasFailed();
    }

    External* External::Load(const System::Filename& file)
    {
        // Resources the file names are read inside this load and share its budget.
        IO::LoadScope load;
        IO::CompressedFileStream stream;
        if (!stream.Open(file))
            return nullptr;
        IO::Serializer serializer(stream, 0);
        if (!ReadMagic(serializer))
            return nullptr;
        uint32_t type = 0;
        serializer.Serialize(type);
        if (serializer.HasFailed())
            return nullptr;
        External* resource = CreateResource(type);
        if (resource == nullptr)
            return nullptr;
        int32_t version = -1;
        serializer.Serialize(version);
        if (serializer.HasFailed() || version != resource->GetFileVersion() ||
            !ReadDependencies(serializer, resource->_dependencies))
        {
            delete resource;
            return nullptr;
        }
        // The resource's own data is as much outside input as the header: a read past its block or a count the
        // block cannot hold fails the header block, and a half-read resource is never handed out. Nor is one whose
        // load ran out of budget while it was being read, though the count refused was another file's.
        resource->Serialize(stream);
        if (serializer.HasFailed() || load.IsBudgetExhausted())
        {
            delete resource;
            return nullptr;
        }
        return resource;
    }

    External* External::Load(const System::Filename& file, External* object)
    {
        if (object == nullptr)
            return nullptr;
        IO::LoadScope load;
        IO::CompressedFileStream stream;
        if (!stream.Open(file))
            return object;
        IO::Serializer serializer(stream, 0);
        if (!ReadMagic(serializer))
            return nullptr;
        // The stored type is not examined: the file refills the object whatever class wrote it.
        uint32_t type = 0;
        serializer.Serialize(type);
        int32_t version = -1;
        serializer.Serialize(version);
        if (serializer.HasFailed() || version != object->GetFileVersion())
            return nullptr;
        // The records are read aside, so that a file refused here leaves the object as it was.
        Collection::Array<Dependancy> dependencies;
        if (!ReadDependencies(serializer, dependencies))
            return nullptr;
        object->_dependencies = dependencies;
        object->Serialize(stream);
        if (serializer.HasFailed() || load.IsBudgetExhausted())
        {
            // Half-read data is dropped: the object becomes a default one in the same memory, still under its path,
            // so that whoever holds it keeps a sound object.
            System::Filename path = object->_path;
            External* rebuilt = object->Reconstruct();
            if (rebuilt != nullptr)
                rebuilt->SetPath(path);
            return nullptr;
        }
        return object;
    }

    bool External::IsCurrent(const System::Filename& file)
    {
        IO::CompressedFileStream stream;
        if (!stream.Open(file))
            return false;
        IO::Serializer serializer(stream, 0);
        if (!ReadMagic(serializer))
            return false;
        uint32_t type = 0;
        serializer.Serialize(type);
        if (serializer.HasFailed())
            return false;
        External* probe = CreateResource(type);
        if (probe == nullptr)
            return false;
        int32_t version = -1;
        serializer.Serialize(version);
        bool current = version != -1 && version == probe->GetFileVersion();
        delete probe;

        Collection::Array<Dependancy> dependencies;
        if (!ReadDependencies(serializer, dependencies))
            return false;
        IO::FileSystem* fileSystem = IO::FileSystem::Get();
        System::Filename sourceDirectory;
        if (fileSystem != nullptr)
            sourceDirectory = fileSystem->GetSourceDirectory();
        for (int32_t i = 0; i < dependencies.GetCount(); ++i)
        {
            System::Filename source(sourceDirectory + dependencies[i].path);
            if (!IO::FileSystem::IsCurrent(dependencies[i].time, source))
                current = false;
        }
        return current;
    }

    External* External::Build(const System::Filename&, External*) { return nullptr; }
}
