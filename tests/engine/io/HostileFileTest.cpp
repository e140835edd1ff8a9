#include "engine/io/ContainerTable.h"
#include "engine/io/FileSystemFixture.h"
#include "graphics/Material.h"
#include "io/CompressedFileStream.h"
#include "io/Serializer.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/DialogWriter.h"
#include "resource-writer/ElementDescriptionWriter.h"
#include "resource-writer/ObjectResourceWriter.h"
#include "system/Error.h"
#include "system/MemoryAllocator.h"
#include "ui/Dialog.h"
#include "ui/GroupDescription.h"
#include "ui/GroupElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

// Compiled files built to exhaust the memory or the stack of a load: a count or a string length whose stored form
// the payload holds (zeros) but whose elements would take more memory than a load may ask for, the same files with
// their blocks of zeros stored once and listed many times (a few kilobytes that unpack to tens of megabytes), a
// small file naming many files that each stay within the budget, and a chain of files each naming the next. Each is
// refused as a damaged file is: no resource, nothing of it cached, and the engine heap as it was. A description that
// loads but would make millions of elements is refused when shown.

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
            System::Error::Clear();
        }

        void TearDown() override
        {
            System::Error::Clear();
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
            FileSystemFixture::ScratchFileSystem::TearDown();
        }

        System::Filename FileOf(const wchar_t* path) const
        {
            return Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(path), true));
        }

        // A compiled file of the class whose data is what the base writes (nothing when null), then a block holding
        // the fields the head writes and zeros.
        template <typename Resource>
        void WriteOverZeros(const wchar_t* path, const std::function<void(IO::Serializer&)>& head, uint32_t zeros,
                            const std::function<void(IO::Stream&)>& base = nullptr)
        {
            static const uint8_t nothing[IO::CompressedStream::BlockSize] = {};
            ResourceWriter::CompiledFile file;
            ASSERT_TRUE(file.Create(FileOf(path), Resource::TypeId(), Resource::FileVersion));
            IO::Stream& stream = file.GetStream();
            if (base)
                base(stream);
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

        // A resource list of that many absent entries.
        void WriteEmptyEntries(const wchar_t* path, int32_t entries)
        {
            WriteOverZeros<Object::ExternalList>(
                path, [&](IO::Serializer& s) { s.Serialize(entries); }, static_cast<uint32_t>(entries));
        }

        bool IsCached(const wchar_t* path) const { return cache->Find(System::Filename(path)) != nullptr; }

        static bool ErrorTextHolds(const std::wstring& text)
        {
            return std::wstring(System::Error::GetText()).find(text) != std::wstring::npos;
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
        WriteOverZeros<Graphics::Material>(c.path, c.head, c.zeros);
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

// One load's budget covers the files it pulls in: a small list naming eight lists, each of which alone would load
// within the budget, is refused as a whole. Nothing of the tree stays cached, a resource cached before it stays, and
// the error text names the top resource and the budget.
TEST_F(HostileFiles, AListNamingListsThatTogetherPassTheBudgetIsRefusedAsAWhole)
{
    constexpr int32_t entries = 7500000;
    static_assert(entries * sizeof(Object::ExternalPtr<Object::External>) < IO::Serializer::LoadBudget);
    WriteEmptyEntries(L"Tree\\Big0.rsc", entries);
    const Bytes big = FileSystemFixture::ReadBytes(FileOf(L"Tree\\Big0.rsc").Get());
    EXPECT_LT(big.size(), 160u * 1024);
    Collection::Array<System::Filename> named;
    named.Add(System::Filename(L"Tree\\Small.rsc"));
    for (int i = 0; i < 8; ++i)
    {
        const std::wstring path = L"Tree\\Big" + std::to_wstring(i) + L".rsc";
        if (i > 0)
            FileSystemFixture::WriteBytes(FileOf(path.c_str()).Get(), big);
        named.Add(System::Filename(path.c_str()));
    }
    ASSERT_TRUE(ResourceWriter::WriteExternalList(FileOf(L"Tree\\Small.rsc"), {}));
    ASSERT_TRUE(ResourceWriter::WriteExternalList(FileOf(L"Tree\\Top.rsc"), named));
    EXPECT_LT(FileSystemFixture::ReadBytes(FileOf(L"Tree\\Top.rsc").Get()).size(), 1024u);
    ASSERT_NE(nullptr, cache->FindOrLoad(System::Filename(L"Tree\\Small.rsc")));

    ExpectRefused(L"Tree\\Top.rsc");
    EXPECT_TRUE(ErrorTextHolds(L"Resource: Tree\\Top.rsc:resource and the resources it names need more memory than "
                               L"the load budget of 64 MB"))
        << System::Error::GetText();
    EXPECT_FALSE(IsCached(L"Tree\\Top.rsc"));
    EXPECT_FALSE(IsCached(L"Tree\\Big0.rsc"));
    EXPECT_TRUE(IsCached(L"Tree\\Small.rsc"));
}

// A chain of lists each naming the next is read one file inside another; past the depth limit the whole chain is
// refused, the error text naming the file where the limit was reached. A chain as deep as the limit loads. (The
// links are entries of the data package: one file to write rather than thousands.)
TEST_F(HostileFiles, AChainOfReferencesDeeperThanTheLimitIsRefusedAsAWhole)
{
    constexpr int32_t length = 3500;
    // Names of one length: every link's file is the first one's with the digits of the next link's name changed.
    auto linkPath = [](int32_t i) {
        wchar_t name[32];
        swprintf(name, 32, L"Chain\\L%04d.rsc", i);
        return std::wstring(name);
    };
    auto units = [](const std::wstring& text) {
        Bytes bytes;
        for (wchar_t unit : text)
            bytes.insert(bytes.end(), {static_cast<uint8_t>(unit), static_cast<uint8_t>(unit >> 8)});
        return bytes;
    };
    auto entryName = [&](int32_t i) { return std::wstring(FileOf(linkPath(i).c_str()).Get()).substr(data.size()); };
    std::vector<FileSystemFixture::PackageFile> links;
    for (const int32_t i : {0, length - 1})
    {
        Collection::Array<System::Filename> next;
        if (i == 0)
            next.Add(System::Filename(linkPath(1).c_str()));
        ASSERT_TRUE(ResourceWriter::WriteExternalList(FileOf(linkPath(i).c_str()), next));
        links.push_back({entryName(i), FileSystemFixture::ReadBytes(FileOf(linkPath(i).c_str()).Get())});
    }
    const Bytes first = ContainerTable::Unpack(links[0].bytes);
    const Bytes named = units(linkPath(1));
    const auto at = std::search(first.begin(), first.end(), named.begin(), named.end()) - first.begin();
    ASSERT_LT(static_cast<size_t>(at), first.size());
    for (int32_t i = 1; i + 1 < length; ++i)
    {
        Bytes content = first;
        const Bytes link = units(linkPath(i + 1));
        std::copy(link.begin(), link.end(), content.begin() + at);
        links.push_back({entryName(i), ContainerTable::Plain(content)});
    }
    LoadPackage(FileSystemFixture::Package::Make(links).bytes);

    ExpectRefused(linkPath(0).c_str());
    const std::wstring said = L"Resource: Chain\\L0000.rsc:resource names a chain of resources deeper than 64, "
                              L"reaching " +
                              linkPath(Object::ExternalFactory::MaxLoadDepth) + L":resource;";
    EXPECT_TRUE(ErrorTextHolds(said)) << System::Error::GetText();
    EXPECT_FALSE(IsCached(linkPath(0).c_str()));
    EXPECT_FALSE(IsCached(linkPath(Object::ExternalFactory::MaxLoadDepth - 1).c_str()));

    System::Error::Clear();
    const System::Filename deepest(linkPath(length - Object::ExternalFactory::MaxLoadDepth).c_str());
    const auto* head = Object::ExternalPtr<Object::ExternalList>::Cast(cache->FindOrLoad(deepest));
    ASSERT_NE(nullptr, head);
    EXPECT_EQ(1, head->GetResourceCount());
    EXPECT_TRUE(IsCached(linkPath(length - 1).c_str()));
    EXPECT_STREQ(L"", System::Error::GetText());
}

// A group of 8,000,000 empty children loads within the budget, but showing it would make a slot for each: the
// dialog's elements are bounded, so it makes nothing, keeps nothing and says why.
TEST_F(HostileFiles, ADialogOfMillionsOfEmptyChildrenIsNotShown)
{
    constexpr int32_t children = 8000000;
    WriteOverZeros<UI::GroupDescription>(
        L"Wide\\Group.rsc",
        [](IO::Serializer& s) {
            int32_t count = children;
            s.Serialize(count);
        },
        static_cast<uint32_t>(children),
        [](IO::Stream& stream) { ResourceWriter::WriteElementDescriptionData(stream, {}); });
    ResourceWriter::DialogFields fields;
    fields.root = System::Filename(L"Wide\\Group.rsc");
    ASSERT_TRUE(ResourceWriter::WriteDialog(FileOf(L"Wide\\Dialog.rsc"), fields));

    // The registry of live run-time objects keeps its table once an element has been made.
    delete new UI::GroupElement();
    System::MemoryAllocator* heap = System::MemoryAllocator::Get();
    const int32_t heapBefore = heap->GetBytesInUse();
    const auto* dialog =
        Object::ExternalPtr<UI::Dialog>::Cast(cache->FindOrLoad(System::Filename(L"Wide\\Dialog.rsc")));
    ASSERT_NE(nullptr, dialog);
    const auto* group = Object::ExternalPtr<UI::GroupDescription>::Cast(dialog->GetRoot().Get());
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(children, group->GetChildCount());
    const int32_t heapLoaded = heap->GetBytesInUse();
    EXPECT_EQ(nullptr, dialog->CreateElements());
    EXPECT_EQ(heapLoaded, heap->GetBytesInUse());
    EXPECT_TRUE(ErrorTextHolds(L"UI: Wide\\Dialog.rsc:resource makes more than 65536 elements; it is not shown."))
        << System::Error::GetText();

    cache->SetLoadBit(-1);
    cache->Clean();
    cache->SetLoadBit(0);
    EXPECT_EQ(heapBefore, heap->GetBytesInUse());
}
