#include "engine/io/ContainerTable.h"
#include "engine/io/FileSystemFixture.h"
#include "graphics/Material.h"
#include "io/CompressedFileStream.h"
#include "io/Serializer.h"
#include "object/ExternalFactory.h"
#include "resource-writer/CompiledFile.h"
#include "system/MemoryAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

// Compiled files built to exhaust the memory of a load: a count or a string length whose stored form the payload
// holds (zeros) but whose elements would take more memory than a load may ask for, and the same files with their
// blocks of zeros stored once and listed many times, a few kilobytes that unpack to tens of megabytes. Each is
// refused as a damaged file is: no resource, and the engine heap as it was.

namespace
{
    using FileSystemFixture::Bytes;

    // Four absent resource references: a pass's fewest stored bytes.
    constexpr uint32_t PassStoredSize = 4;

    struct HostileFiles : FileSystemFixture::ScratchFileSystem
    {
        Object::ExternalFactory* cache = nullptr;

        void SetUp() override
        {
            FileSystemFixture::ScratchFileSystem::SetUp();
            cache = Object::ExternalFactory::Get();
            ASSERT_NE(nullptr, cache);
        }

        void TearDown() override
        {
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
            FileSystemFixture::ScratchFileSystem::TearDown();
        }

        System::Filename FileOf(const wchar_t* path) const
        {
            return Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(path), true));
        }

        // A compiled material whose block holds the fields the head writes, then zeros.
        void WriteOverZeros(const wchar_t* path, const std::function<void(IO::Serializer&)>& head, uint32_t zeros)
        {
            static const uint8_t nothing[IO::CompressedStream::BlockSize] = {};
            ResourceWriter::CompiledFile file;
            ASSERT_TRUE(file.Create(FileOf(path), Graphics::Material::TypeId(), Graphics::Material::FileVersion));
            IO::Stream& stream = file.GetStream();
            {
                IO::Serializer serializer(stream, 0);
                head(serializer);
                for (uint32_t left = zeros; left > 0;)
                {
                    uint32_t run = left < sizeof(nothing) ? left : static_cast<uint32_t>(sizeof(nothing));
                    ASSERT_TRUE(stream.Write(static_cast<int32_t>(run), nothing));
                    left -= run;
                }
            }
            ASSERT_TRUE(file.Close());
        }

        // Loads the path through the cache, and checks that it gives nothing and leaves the heap as it was.
        void ExpectRefused(const wchar_t* path)
        {
            System::MemoryAllocator* heap = System::MemoryAllocator::Get();
            const int32_t heapBefore = heap->GetBytesInUse();
            const int32_t blocksBefore = heap->GetAllocationCount();
            EXPECT_EQ(nullptr, cache->FindOrLoad(System::Filename(path)));
            EXPECT_EQ(heapBefore, heap->GetBytesInUse());
            EXPECT_EQ(blocksBefore, heap->GetAllocationCount());
        }
    };
}

TEST_F(HostileFiles, CountsPastTheLoadBudgetAndTheirSharedBlockFormsAreRefused)
{
    // The elements' memory, not their stored size, passes the budget.
    const int32_t passes = static_cast<int32_t>(IO::Serializer::LoadBudget / sizeof(Graphics::Material::Pass) + 1);
    // A string's units are read aside, then kept.
    const int32_t units = static_cast<int32_t>(IO::Serializer::LoadBudget / (2 * sizeof(wchar_t)) + 1);
    struct Case
    {
        const wchar_t* path;
        std::function<void(IO::Serializer&)> head;
        uint32_t zeros;
    };
    const Case cases[] = {
        {L"Materials\\Passes.mat",
         [&](IO::Serializer& s) {
             uint32_t type = 0;
             int32_t count = passes;
             s.Serialize(type);
             s.Serialize(count);
         },
         static_cast<uint32_t>(passes) * PassStoredSize},
        // One pass whose vertex layout is named by a path of that many units.
        {L"Materials\\LongPath.mat",
         [&](IO::Serializer& s) {
             uint32_t type = 0;
             int32_t count = 1;
             bool present = true;
             int32_t length = units;
             s.Serialize(type);
             s.Serialize(count);
             s.Serialize(present);
             s.Serialize(length);
         },
         2 * static_cast<uint32_t>(units)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.path, c.path + wcslen(c.path)));
        WriteOverZeros(c.path, c.head, c.zeros);
        ExpectRefused(c.path);

        // The zero blocks stored once: the container no longer opens, whatever its table says it unpacks to.
        const std::wstring file = FileOf(c.path).Get();
        const Bytes written = FileSystemFixture::ReadBytes(file);
        const Bytes shared = ContainerTable::ShareRepeatedBlocks(written);
        uint64_t unpacked = 0;
        for (const ContainerTable::Entry& entry : ContainerTable::Table(shared))
            unpacked += entry.unpacked;
        EXPECT_GT(unpacked, c.zeros);
        EXPECT_LT(shared.size(), 16u * 1024);
        FileSystemFixture::WriteBytes(file, shared);
        IO::CompressedFileStream stream;
        EXPECT_FALSE(stream.Open(FileOf(c.path)));
        ExpectRefused(c.path);
    }
}
