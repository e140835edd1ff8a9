// The game's data set as the build made it (bin\WinData from data\, which the engine sees as its source folder
// "..\resource\"), read through the engine started on the recording plug-in.
#include "data-builder/Builder.h"
#include "data-builder/SourcePaths.h"
#include "engine/io/FileSystemFixture.h"
#include "graphics/Material.h"
#include "io/CompressedMemoryStream.h"
#include "io/FileSystem.h"
#include "object/ExternalFactory.h"
#include "video/ImageBuffer.h"
#include "video/PixelProgram.h"
#include "video/RenderState.h"
#include "video/VertexLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using FileSystemFixture::Bytes;

namespace
{
    std::wstring DataFolder() { return IO::FileSystem::Get()->GetDataDirectory().Get(); }
    std::wstring SourceFolder() { return IO::FileSystem::Get()->GetSourceDirectory().Get(); }
    // The repository: bin\ is build\<arch>\bin\.
    std::wstring RepositoryFolder() { return std::wstring(IO::FileSystem::GetRootDirectory().Get()) + L"..\\..\\..\\"; }

    std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

    class DataSet : public testing::Test
    {
    protected:
        static void SetUpTestSuite()
        {
            builder = new DataBuilder::Builder(SourceFolder(), DataFolder());
            read = builder->Read();
        }
        static void TearDownTestSuite()
        {
            delete builder;
            builder = nullptr;
        }

        void SetUp() override
        {
            ASSERT_TRUE(read) << "the sources do not read";
            ASSERT_FALSE(builder->GetResources().empty());
        }

        void TearDown() override
        {
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
        }

        static const DataBuilder::SourceResource* Find(const std::wstring& path)
        {
            const std::wstring key = DataBuilder::FoldCase(DataBuilder::ResourcePathOf(path, L""));
            for (const DataBuilder::SourceResource& resource : builder->GetResources())
            {
                if (DataBuilder::FoldCase(resource.path) == key)
                    return &resource;
            }
            return nullptr;
        }

        template <typename T>
        static const T* Load(const wchar_t* path)
        {
            return Object::ExternalPtr<T>(System::Filename(path)).Get();
        }

        static DataBuilder::Builder* builder;
        static bool read;
    };

    DataBuilder::Builder* DataSet::builder = nullptr;
    bool DataSet::read = false;

    // The string literals of a C++ source, comments left out, with "\\" read as "\".
    std::vector<std::wstring> StringLiterals(const std::string& code)
    {
        std::vector<std::wstring> literals;
        for (size_t at = 0; at < code.size(); ++at)
        {
            if (code.compare(at, 2, "//") == 0)
                at = std::min(code.find('\n', at), code.size());
            else if (code.compare(at, 2, "/*") == 0)
                at = std::min(code.find("*/", at + 2) + 1, code.size());
            else if (code[at] == '\'')
                at = std::min(code.find('\'', at + (code[at + 1] == '\\' ? 3 : 2)), code.size());
            else if (code[at] == '"')
            {
                std::wstring literal;
                for (++at; at < code.size() && code[at] != '"' && code[at] != '\n'; ++at)
                {
                    if (code[at] == '\\' && at + 1 < code.size())
                        ++at;
                    literal += static_cast<wchar_t>(static_cast<uint8_t>(code[at]));
                }
                literals.push_back(literal);
            }
        }
        return literals;
    }

    // A resource path as code names one: a path ending in ".rsc", or in ".rsc:" and an identifier.
    bool IsResourcePath(const std::wstring& literal)
    {
        size_t at = DataBuilder::FoldCase(literal).rfind(L".rsc");
        if (at == std::wstring::npos || at == 0)
            return false;
        std::wstring rest = literal.substr(at + 4);
        return rest.empty() || (rest[0] == L':' && DataBuilder::IsIdentifier(rest.substr(1)));
    }
}

TEST_F(DataSet, EveryCompiledFileLoadsAsTheClassItsSourceNames)
{
    std::set<std::wstring> made;
    Object::ExternalFactory* cache = Object::ExternalFactory::Get();
    for (const DataBuilder::SourceResource& resource : builder->GetResources())
    {
        made.insert(DataBuilder::FoldCase(resource.compiled));
        const Object::External* loaded = cache->FindOrLoad(System::Filename(resource.path.c_str()));
        ASSERT_NE(nullptr, loaded) << Narrow(resource.compiled) << " does not load";
        EXPECT_EQ(resource.family->GetType(), loaded->Type()) << Narrow(resource.compiled);
    }
    // Nothing in the data folder that no source makes.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(DataFolder()))
    {
        std::wstring relative = entry.path().wstring().substr(DataFolder().size());
        if (entry.is_regular_file() && entry.path().extension() == L".crs")
        {
            EXPECT_EQ(1u, made.count(DataBuilder::FoldCase(relative))) << Narrow(relative) << " has no source";
        }
    }
}

// The engine's own check finds every compiled file current against the sources it was made from.
TEST_F(DataSet, EveryCompiledFileIsCurrent)
{
    for (const DataBuilder::SourceResource& resource : builder->GetResources())
    {
        EXPECT_TRUE(Object::External::IsCurrent(System::Filename((DataFolder() + resource.compiled).c_str())))
            << Narrow(resource.compiled);
    }
}

// The package holds every compiled file, and the engine's package reader gives back each loose file's bytes.
TEST_F(DataSet, EveryPackageEntryReadsBackAsItsLooseFile)
{
    const Bytes package = FileSystemFixture::ReadBytes(DataFolder() + DataBuilder::Builder::PackageName);
    ASSERT_GE(package.size(), 8u);
    uint32_t directory = 0;
    uint32_t size = 0;
    std::memcpy(&directory, package.data(), 4);
    ASSERT_LE(directory + 4ull, package.size());
    std::memcpy(&size, package.data() + directory, 4);
    ASSERT_EQ(directory + 4ull + size, package.size());
    Bytes stored(package.begin() + directory + 4, package.end());
    IO::CompressedMemoryStream plain;
    ASSERT_TRUE(plain.Open(stored.data(), static_cast<int32_t>(stored.size())));
    int32_t count = 0;
    ASSERT_TRUE(plain.Read(4, &count));
    EXPECT_EQ(static_cast<int32_t>(builder->GetResources().size()), count);

    std::set<std::wstring> made;
    for (const DataBuilder::SourceResource& resource : builder->GetResources())
        made.insert(DataBuilder::FoldCase(resource.compiled));
    IO::FileSystem* fileSystem = IO::FileSystem::Get();
    for (int32_t i = 0; i < count; ++i)
    {
        int32_t bytes = 0;
        ASSERT_TRUE(plain.Read(4, &bytes));
        ASSERT_TRUE(bytes > 2 && bytes % 2 == 0 && bytes < 4096);
        std::wstring name(static_cast<size_t>(bytes / 2), L'\0');
        uint32_t offset = 0;
        uint32_t length = 0;
        ASSERT_TRUE(plain.Read(bytes, name.data()) && plain.Read(4, &offset) && plain.Read(4, &length));
        name.pop_back();
        EXPECT_EQ(1u, made.count(DataBuilder::FoldCase(name))) << Narrow(name) << " has no source";
        const Bytes loose = FileSystemFixture::ReadBytes(DataFolder() + name);
        IO::FileSystem::FileInfo entry = fileSystem->OpenFile(System::Filename((DataFolder() + name).c_str()));
        EXPECT_GE(entry.packageIndex, 0) << Narrow(name) << " is not served from the package";
        Bytes packed(entry.size);
        EXPECT_TRUE(packed.empty() || fileSystem->ReadFile(entry, static_cast<int32_t>(packed.size()), packed.data()));
        IO::FileSystem::CloseFile(entry);
        EXPECT_EQ(loose, packed) << Narrow(name);
        EXPECT_FALSE(loose.empty()) << Narrow(name);
    }
}

// Every "....rsc" path that the engine's or the game's code names has a source.
TEST_F(DataSet, EveryResourcePathTheCodeNamesHasASource)
{
    const std::wstring repository = RepositoryFolder();
    ASSERT_TRUE(FileSystemFixture::IsFolder(repository + L"engine")) << "no engine sources at " << Narrow(repository);
    int32_t named = 0;
    for (const wchar_t* area : {L"engine", L"game"})
    {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(repository + area))
        {
            const std::wstring extension = entry.path().extension().wstring();
            if (!entry.is_regular_file() || (extension != L".cpp" && extension != L".h"))
                continue;
            const Bytes bytes = FileSystemFixture::ReadBytes(entry.path().wstring());
            for (const std::wstring& literal : StringLiterals(std::string(bytes.begin(), bytes.end())))
            {
                if (!IsResourcePath(literal))
                    continue;
                ++named;
                EXPECT_NE(nullptr, Find(literal))
                    << Narrow(entry.path().wstring()) << " names " << Narrow(literal) << ", which no source makes";
            }
        }
    }
    RecordProperty("ResourcePathsNamed", named);
}

// The data set the other architecture's builder made holds the same bytes, file for file.
TEST_F(DataSet, BothArchitecturesMakeTheSameBytes)
{
    const std::wstring other = std::wstring(IO::FileSystem::GetRootDirectory().Get()) + L"..\\..\\" +
                               (sizeof(void*) == 8 ? L"x32" : L"x64") + L"\\bin\\WinData\\";
    if (!FileSystemFixture::IsFolder(other))
        GTEST_SKIP() << "the other architecture's data set is not built";
    auto files = [](const std::wstring& folder) {
        std::vector<std::pair<std::wstring, Bytes>> list;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        {
            if (entry.is_regular_file())
                list.emplace_back(DataBuilder::FoldCase(entry.path().wstring().substr(folder.size())),
                                  FileSystemFixture::ReadBytes(entry.path().wstring()));
        }
        std::sort(list.begin(), list.end());
        return list;
    };
    const auto mine = files(DataFolder());
    const auto theirs = files(other);
    ASSERT_EQ(mine.size(), theirs.size());
    for (size_t i = 0; i < mine.size(); ++i)
    {
        EXPECT_EQ(mine[i].first, theirs[i].first);
        EXPECT_TRUE(mine[i].second == theirs[i].second) << Narrow(mine[i].first) << " differs";
    }
}

// What the interface draws with: the sprite materials with their texture "diffuse", the 32-byte sprite vertex, the
// blended and opaque states, and the six 32 x 32 cursors.
TEST_F(DataSet, TheInterfaceFindsItsMaterialsAndCursors)
{
    const struct
    {
        const wchar_t* path;
        bool blended;
    } materials[] = {{L"Material/UI/UIMaterial.rsc", true}, {L"Material/UI/UIMaterialNoBlend.rsc", false}};
    for (const auto& m : materials)
    {
        const Graphics::Material* material = Load<Graphics::Material>(m.path);
        ASSERT_NE(nullptr, material) << Narrow(m.path);
        ASSERT_TRUE(material->IsPassValid(0));
        ASSERT_EQ(1, material->GetTextureCount(0));
        EXPECT_EQ(System::String(L"diffuse"), material->GetTextureName(0, 0));

        const Video::RenderState* state = material->GetRenderState(0).Get();
        ASSERT_NE(nullptr, state);
        EXPECT_EQ(m.blended, state->_blendEnabled);
        if (m.blended)
        {
            EXPECT_EQ(4, state->_blendSource);
            EXPECT_EQ(5, state->_blendDestination);
        }
        EXPECT_FALSE(state->_depthTest);
        EXPECT_FALSE(state->_depthWrite);
        EXPECT_EQ(2, state->_cullMode);
        EXPECT_TRUE(state->_scissorTest);
    }

    const Video::VertexLayout* layout = Load<Video::VertexLayout>(L"Material/UI/Sprite.rsc:layout");
    ASSERT_NE(nullptr, layout);
    const struct
    {
        int32_t offset;
        Video::VertexLayout::Usage usage;
        int32_t usageIndex;
        Video::VertexLayout::Format format;
    } elements[] = {
        {0, Video::VertexLayout::UsagePosition, 0, Video::VertexLayout::FormatFloat3},
        {12, Video::VertexLayout::UsageColor, 0, Video::VertexLayout::FormatColor},
        {16, Video::VertexLayout::UsageTextureCoordinate, 0, Video::VertexLayout::FormatFloat2},
        {24, Video::VertexLayout::UsageTextureCoordinate, 1, Video::VertexLayout::FormatFloat2},
    };
    ASSERT_EQ(4, layout->GetElementCount());
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(0, layout->GetElement(i).stream);
        EXPECT_EQ(elements[i].offset, layout->GetElement(i).offset);
        EXPECT_EQ(elements[i].usage, layout->GetElement(i).usage);
        EXPECT_EQ(elements[i].usageIndex, layout->GetElement(i).usageIndex);
        EXPECT_EQ(elements[i].format, layout->GetElement(i).format);
    }

    for (const wchar_t* cursor : {L"Cursor/Arrow.rsc", L"Cursor/Hand.rsc", L"Cursor/Hourglass.rsc", L"Cursor/Move.rsc",
                                  L"Cursor/Query.rsc", L"Cursor/Place.rsc"})
    {
        const Video::ImageBuffer* image = Load<Video::ImageBuffer>(cursor);
        ASSERT_NE(nullptr, image) << Narrow(cursor);
        EXPECT_EQ(32, image->_width);
        EXPECT_EQ(32, image->_height);
        EXPECT_EQ(Video::ImageBuffer::FormatA8R8G8B8, image->_format);
        EXPECT_EQ(Video::ImageBuffer::UsageStatic, image->_usage);
    }
}
