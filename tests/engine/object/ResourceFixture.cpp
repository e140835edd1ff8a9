/*
 * Gives the test resources their stored form and puts compiled files on disk. WriteCompiled lays
 * down a header followed by the caller's data, and ReadPlain returns a file's uncompressed bytes.
 * The counters and recorded text header of ProbeRecipe are static, so they carry over between
 * tests until something sets them again.
 */
#include "ResourceFixture.h"

#include "io/CompressedFileStream.h"
#include "io/FileStream.h"
#include "io/Serializer.h"

namespace ResourceFixture
{
    REFLECTED_TYPE_DEFINE(ProbeRecipe, Object::External);
    REFLECTED_TYPE_DEFINE(ProbeFancyRecipe, ProbeRecipe);
    REFLECTED_TYPE_DEFINE(ProbeSketch, Object::External);
    REFLECTED_TYPE_DEFINE(ProbeNote, Object::Base);
    REFLECTED_TYPE_DEFINE_ABSTRACT(ProbeAbstractResource, Object::External);

    int32_t ProbeRecipe::fileVersion = DefaultRecipeVersion;
    int32_t ProbeRecipe::live = 0;
    System::String ProbeRecipe::textType;
    System::String ProbeRecipe::textName;

    bool ProbeRecipe::Serialize(IO::Stream& stream)
    {
        // A stream that is not binary is taken to be a TextFileStream without a check, so no other
        // kind may be passed here.
        if (stream.GetEncoding() != IO::Stream::EncodingBinary)
        {
            IO::TextFileStream* text = static_cast<IO::TextFileStream*>(&stream);
            textType = text->GetObjectType();
            textName = text->GetObjectName();
            return false;
        }
        IO::Serializer serializer(stream, 1);
        serializer.Serialize(yield);
        serializer.Serialize(name);
        serializer.Serialize(steps);
        return true;
    }

    Object::External* ProbeRecipe::Reconstruct()
    {
        // Rebuilding at the same address resets the fields to their defaults and leaves live
        // unchanged in the end.
        this->~ProbeRecipe();
        return new (this) ProbeRecipe();
    }

    Object::External* ProbeFancyRecipe::Reconstruct()
    {
        // Without this override the inherited version would destroy the fancy object and leave a
        // plain ProbeRecipe in its place.
        this->~ProbeFancyRecipe();
        return new (this) ProbeFancyRecipe();
    }

    bool ProbeSketch::Serialize(IO::Stream& stream)
    {
        IO::Serializer serializer(stream, 0);
        serializer.Serialize(strokes);
        return true;
    }

    Object::External* ProbeSketch::Reconstruct()
    {
        this->~ProbeSketch();
        return new (this) ProbeSketch();
    }

    void WriteCompiled(const System::Filename& file, const Header& header,
                       const std::function<void(IO::Stream&)>& data)
    {
        IO::CompressedFileStream stream;
        // A failed ASSERT returns from this helper alone; the calling test carries on.
        ASSERT_TRUE(stream.Create(file));
        {
            IO::Serializer serializer(stream, 0);
            int32_t magic = header.magic;
            uint32_t type = header.type;
            int32_t version = header.version;
            // The 64-bit field can ask for any 32-bit pattern: 4294967295 is stored as -1, while
            // -1 itself stores 2 for two dependencies. The count may therefore disagree with the
            // pairs written below.
            int64_t stored = header.dependencyCount != -1 ? header.dependencyCount
                                                          : static_cast<int64_t>(header.dependencies.size());
            int32_t count = static_cast<int32_t>(static_cast<uint32_t>(stored));
            serializer.Serialize(magic);
            serializer.Serialize(type);
            serializer.Serialize(version);
            serializer.Serialize(count);
            for (const auto& dependency : header.dependencies)
            {
                System::String path(dependency.first.c_str());
                uint64_t time = dependency.second;
                serializer.Serialize(path);
                serializer.Serialize(time);
            }
            // Calling an empty function would throw, so a file can be a header alone.
            if (data)
                data(stream);
        }
        ASSERT_TRUE(stream.Close());
    }

    FileSystemFixture::Bytes ReadPlain(const System::Filename& file)
    {
        IO::CompressedFileStream stream;
        FileSystemFixture::Bytes bytes;
        if (!stream.Open(file))
            return bytes;
        bytes.resize(stream.GetSize());
        // A failed read gives the same empty result as a failed open.
        if (!bytes.empty() && !stream.Read(static_cast<int32_t>(bytes.size()), bytes.data()))
            bytes.clear();
        return bytes;
    }

    ProbeRecipe* MakeRecipe(int32_t yield, const wchar_t* name, std::vector<int32_t> steps)
    {
        // The caller owns the new recipe and must delete it.
        ProbeRecipe* recipe = new ProbeRecipe();
        recipe->yield = yield;
        recipe->name = System::String(name);
        for (int32_t step : steps)
            recipe->steps.Add(step);
        return recipe;
    }
}
