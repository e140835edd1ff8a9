#pragma once

// Resource classes of the tests and a writer of compiled resource files whose header fields the test chooses, for
// the resource and resource-cache tests. Compiled files go to the scratch data folder of FileSystemFixture.

#include "Mutations.h"
#include "collection/Array.h"
#include "engine/io/FileSystemFixture.h"
#include "io/Stream.h"
#include "object/Base.h"
#include "object/External.h"
#include "system/Filename.h"
#include "system/String.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace ResourceFixture
{
    // A resource with a number, a name and a list of steps in a block of version 1 of its own. Its file version can
    // be changed, standing in for a change of the class's format. On a text stream it records the stream's object
    // header and writes nothing.
    class ProbeRecipe : public Object::External
    {
        REFLECTED_TYPE(ProbeRecipe);

    public:
        ProbeRecipe() { ++live; }
        ProbeRecipe(const ProbeRecipe& source)
            : Object::External(source), yield(source.yield), name(source.name), steps(source.steps)
        {
            ++live;
        }
        ~ProbeRecipe() override { --live; }

        int32_t GetFileVersion() const override { return fileVersion; }
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override { this->~ProbeRecipe(); }
        Object::External* Construct() { return new (this) ProbeRecipe(); }

        int32_t yield = 0;
        System::String name;
        Collection::Array<int32_t> steps;

        static int32_t fileVersion;
        static int32_t live;  // objects of this class and its subclasses alive
        static System::String textType;
        static System::String textName;
    };

    // A subclass: its file version contains its base's.
    class ProbeFancyRecipe : public ProbeRecipe
    {
        REFLECTED_TYPE(ProbeFancyRecipe);

    public:
        int32_t GetFileVersion() const override { return 0x100 + ProbeRecipe::GetFileVersion(); }
        Object::External* Reconstruct() override;
        void Destruct() override { this->~ProbeFancyRecipe(); }
    };

    // Another resource class with the same file version as ProbeRecipe's default and one 32-bit value.
    class ProbeSketch : public Object::External
    {
        REFLECTED_TYPE(ProbeSketch);

    public:
        int32_t GetFileVersion() const override { return 2; }
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override { this->~ProbeSketch(); }

        uint32_t strokes = 0;
    };

    // Reflected but not a resource.
    class ProbeNote : public Object::Base
    {
        REFLECTED_TYPE(ProbeNote);
    };

    // An abstract resource class: nothing can be made of it.
    class ProbeAbstractResource : public Object::External
    {
        REFLECTED_TYPE(ProbeAbstractResource);
    };

    constexpr int32_t DefaultRecipeVersion = 2;

    // The header of a compiled file as the test wants it.
    struct Header
    {
        int32_t magic = Object::External::MagicNumber;
        uint32_t type = 0;
        int32_t version = 0;
        std::vector<std::pair<std::wstring, uint64_t>> dependencies;
        int64_t dependencyCount = -1;  // the stored count as 32 bits; -1 for dependencies.size()
    };

    // Writes a compiled file: the header block with the header's fields, then whatever data writes inside it.
    void WriteCompiled(const System::Filename& file, const Header& header,
                       const std::function<void(IO::Stream&)>& data);
    // The plain bytes inside a compiled file's container.
    FileSystemFixture::Bytes ReadPlain(const System::Filename& file);

    // Loads damaged copies of a compiled file (Mutations::Damage on the last bodySize plain bytes, the resource's own
    // data) through Object::External::Load. Each copy either loads as a T that check finds sound, or does not load;
    // returns how many loaded.
    template <typename T>
    int32_t LoadMutations(const System::Filename& file, size_t bodySize, uint32_t seed, int32_t rounds,
                          const std::function<void(T&)>& check)
    {
        const FileSystemFixture::Bytes plain = ReadPlain(file);
        EXPECT_LT(bodySize, plain.size());
        Mutations::Damage damage(seed, plain.size() - bodySize);
        int32_t loaded = 0;
        for (int32_t round = 0; round < rounds; ++round)
        {
            FileSystemFixture::WriteBytes(std::wstring(static_cast<const wchar_t*>(file)),
                                          FileSystemFixture::Pack(damage.Copy(plain, round)));
            Object::External* resource = Object::External::Load(file);
            if (resource == nullptr)
                continue;
            ++loaded;
            T* read = Object::ExternalPtr<T>::Cast(resource);
            EXPECT_NE(nullptr, read) << "round " << round;
            if (read != nullptr)
                check(*read);
            delete resource;
        }
        return loaded;
    }

    ProbeRecipe* MakeRecipe(int32_t yield, const wchar_t* name, std::vector<int32_t> steps);
}
