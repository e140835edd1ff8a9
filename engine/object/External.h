#pragma once

#include "collection/Array.h"
#include "object/Base.h"
#include "system/Api.h"
#include "system/Filename.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace Object
{
    // A resource: an object whose data comes from a compiled file in the data folder. The resource cache loads it,
    // gives it its path and owns it; every resource class derives from External.
    //
    // A compiled resource file (".crs") is a compressed block container whose plain bytes are one serializer block
    // of version 0. The block holds the header, then the resource's own data as its Serialize writes it; the block
    // stays open around that data, so its size covers it:
    //   i32 magic 0x5412A91F, u32 type id, i32 file version, i32 dependency count N,
    //   N records {string path relative to the source folder, u64 last-write time of the source},
    //   the resource's own data
    // A file loads only into a class whose GetFileVersion equals the stored version.
    class QUENDLE_API External : public Base
    {
        REFLECTED_TYPE(External);

    public:
        static constexpr int32_t MagicNumber = 0x5412A91F;

        // A source file the compiled file was built from.
        struct Dependancy
        {
            System::Filename path;  // relative to the source folder, with backslashes
            uint64_t time;          // the source's last-write time when compiled; 0 when it could not be read
        };

        // An empty path and no dependencies.
        External();
        // The path is shared, the dependency records copied.
        External(const External& source);
        External& operator=(const External& source);
        ~External() override;

        // The version of the class's compiled format; derived classes' numbers contain their base's.
        virtual int32_t GetFileVersion() const = 0;
        // Builds the resource from its source file; true.
        virtual bool Compile(const System::Filename& source);
        // Reads or writes the resource's own data on the stream, in the stream's direction. A reader that finds a
        // value it cannot accept fails its serializer (SetFailed), which makes the load fail.
        virtual bool Serialize(IO::Stream& stream) = 0;
        // Runs the class's destructor in place and builds a default object in the same memory; returns it.
        virtual External* Reconstruct() = 0;
        // Runs the class's destructor in place; the memory stays.
        virtual void Destruct() = 0;

        System::Filename GetPath() const { return _path; }
        // Takes the path; "/" becomes "\".
        void SetPath(const System::Filename& path) { _path = path; }

        int32_t GetDependancyCount() const { return _dependencies.GetCount(); }
        System::Filename GetDependancyPath(int32_t index) const { return _dependencies[index].path; }
        // Records a source file (relative to the source folder) with its current last-write time.
        void AddDependancy(const System::Filename& source);

        // Writes the compiled file, creating the folders along its path and replacing an existing file. True when
        // the whole file was written.
        bool Save(const System::Filename& file);
        // Hands the resource an 8-bit text file for its source form, with the object name and the class's name as
        // the stream's object name and type. The result is the resource's Serialize; false without calling it when
        // the file cannot be created.
        bool SaveText(const System::Filename& file, const System::Filename& objectName);

        // Creates a resource of the stored type and reads it from a compiled file. Null when the file cannot be
        // opened, its magic number is wrong, the type is not a registered resource, the stored version is not the
        // class's, or the data cannot be read whole; the object made for the attempt is then released. The caller
        // gives the object its path.
        //
        // Each load is an IO::LoadScope: the resources the file names, loaded while it is read, share one load
        // budget with it (joining the load of an outer file when there is one), and a resource that was being read
        // when that budget ran out counts as not read whole.
        static External* Load(const System::Filename& file);
        // Reads a compiled file into an existing resource, whatever the stored type, as one load like the above. The
        // object itself when the file cannot be opened (unchanged); null when the magic number or the version does
        // not fit (unchanged), or when the data cannot be read whole: the object is then a default object that keeps
        // its path.
        static External* Load(const System::Filename& file, External* object);
        // True when the compiled file's version is its class's current one and every dependency's source still has
        // the recorded last-write time.
        static bool IsCurrent(const System::Filename& file);
        // Null: resources are not built at run time.
        static External* Build(const System::Filename& file, External* object);

    private:
        // Reads the header's dependency records into the object; false when the count or a record cannot be read.
        static bool ReadDependencies(IO::Serializer& serializer, Collection::Array<Dependancy>& dependencies);

        System::Filename _path;
        Collection::Array<Dependancy> _dependencies;
    };
}
