/*
 * Checks how professions and their list are read from stored bytes, using bodies written field by
 * field rather than by the classes under test, so a change in the stored order shows up as a
 * failure. A body goes either straight from memory into one resource, or into a compiled file in a
 * scratch folder that the resource cache then loads. The cache path also resolves the pointers
 * between files, so the files a test refers to are written before the first load. Pointers that
 * cannot be resolved become null, while truncated bodies and impossible counts refuse the whole
 * resource.
 */
#include "application/Profession.h"
#include "engine/io/FileSystemFixture.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/ExternalFactory.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/InterfaceResourceWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace
{
    using ProfessionBytes = std::vector<uint8_t>;

    // A resource pointer in its path form.
    void ProfessionTestPointer(IO::Serializer& serializer, const wchar_t* path)
    {
        // A null path is stored as the false flag alone; the text follows only when the flag is
        // true.
        bool present = path != nullptr;
        serializer.Serialize(present);
        if (present)
        {
            System::String text(path);
            serializer.Serialize(text);
        }
    }

    // A profession's body as stored, field by field.
    struct ProfessionBody
    {
        const wchar_t* table = nullptr;
        const wchar_t* sheet = nullptr;
        std::wstring name = L"woodcutter";
        std::wstring description = L"woodcutterDesc";
        std::wstring third = L"woodcutterHint";
        // These values differ from those of a new Profession (value 0, factors 1, capacity 100),
        // so a number that was never read cannot pass as read. 1.5 and 0.25 are exact in binary,
        // which lets the tests compare floats for equality.
        int32_t value = 7;
        bool worksWithoutWorkplace = true;
        bool secondFlag = false;
        float factor1 = 1.5f;
        float factor2 = 0.25f;
        int32_t carryCapacity = 40;

        void Write(IO::Stream& stream) const
        {
            IO::Serializer serializer(stream, 0);
            ProfessionTestPointer(serializer, table);
            ProfessionTestPointer(serializer, sheet);
            for (const std::wstring* text : {&name, &description, &third})
            {
                System::String stored(text->c_str());
                serializer.Serialize(stored);
            }
            // The method is const, while Serialize also reads through the same calls, so the
            // members are copied into locals first.
            int32_t storedValue = value;
            bool flags[2] = {worksWithoutWorkplace, secondFlag};
            float factors[2] = {factor1, factor2};
            int32_t capacity = carryCapacity;
            serializer.Serialize(storedValue);
            serializer.Serialize(2, flags);
            serializer.Serialize(2, factors);
            serializer.Serialize(capacity);
        }
    };

    ProfessionBytes ProfessionData(const std::function<void(IO::Stream&)>& write)
    {
        IO::MemoryStream stream;
        stream.Create(4096);
        write(stream);
        return ProfessionBytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // The bytes are taken by value: the stream gets a writable buffer of its own that outlives it,
    // and the caller's vector stays as it was.
    bool ProfessionRead(Object::External& resource, ProfessionBytes bytes)
    {
        IO::MemoryStream stream;
        stream.Open(bytes.data(), static_cast<int32_t>(bytes.size()));
        return resource.Serialize(stream);
    }

    struct ProfessionFiles : FileSystemFixture::ScratchResourceFiles
    {
        // A compiled file of the class's type and file version with the body the writer puts inside.
        void Put(const wchar_t* path, uint32_t type, int32_t version, const std::function<void(IO::Stream&)>& write)
        {
            // A failed ASSERT in this helper leaves only the helper, not the test that called it.
            // The file has to be closed before anything loads it.
            ResourceWriter::CompiledFile file;
            ASSERT_TRUE(file.Create(FileOf(path), type, version));
            write(file.GetStream());
            ASSERT_TRUE(file.Close());
        }

        void PutProfession(const wchar_t* path, const ProfessionBody& body)
        {
            // Capturing the body by reference works because Put runs the writer before it returns.
            Put(path, Profession::TypeId(), Profession::FileVersion, [&](IO::Stream& stream) { body.Write(stream); });
        }

        // A list body: the count as stored (by default the entries' count), the entries, then the four roles.
        void PutList(const wchar_t* path, const std::vector<const wchar_t*>& entries,
                     const std::vector<const wchar_t*>& roles, std::optional<int32_t> count = std::nullopt)
        {
            Put(path, ProfessionList::TypeId(), ProfessionList::FileVersion, [&](IO::Stream& stream) {
                IO::Serializer serializer(stream, 0);
                // A count given by the test may disagree with the entries that follow, which is
                // how an overrunning or negative count gets into a file.
                int32_t stored = count ? *count : static_cast<int32_t>(entries.size());
                serializer.Serialize(stored);
                for (const wchar_t* entry : entries)
                    ProfessionTestPointer(serializer, entry);
                for (const wchar_t* role : roles)
                    ProfessionTestPointer(serializer, role);
            });
        }
    };
}

TEST(ProfessionTest, ANewProfessionHasTheDefaults)
{
    const Profession profession;
    EXPECT_TRUE(profession.stringTable.IsNull());
    EXPECT_TRUE(profession.spriteSheet.IsNull());
    EXPECT_TRUE(profession.name.IsEmpty());
    EXPECT_TRUE(profession.description.IsEmpty());
    EXPECT_TRUE(profession.thirdText.IsEmpty());
    EXPECT_EQ(0, profession.value);
    EXPECT_FALSE(profession.worksWithoutWorkplace);
    EXPECT_FALSE(profession.secondFlag);
    EXPECT_EQ(100, profession.carryCapacity);
    EXPECT_EQ(1.0f, profession.factor1);
    EXPECT_EQ(1.0f, profession.factor2);
    EXPECT_EQ(2, profession.GetFileVersion());
    EXPECT_EQ(1, ProfessionList().GetFileVersion());
}

TEST(ProfessionTest, TheBodyStoresTheCarryCapacityLast)
{
    ProfessionBody body;
    // Both flags are turned round from the body's defaults. As they differ from each other,
    // reading them in the wrong order would fail.
    body.secondFlag = true;
    body.worksWithoutWorkplace = false;
    const ProfessionBytes stored = ProfessionData([&](IO::Stream& stream) { body.Write(stream); });
    Profession profession;
    ASSERT_TRUE(ProfessionRead(profession, stored));
    EXPECT_EQ(L"woodcutter", std::wstring(profession.name.Get()));
    EXPECT_EQ(L"woodcutterDesc", std::wstring(profession.description.Get()));
    EXPECT_EQ(L"woodcutterHint", std::wstring(profession.thirdText.Get()));
    EXPECT_EQ(7, profession.value);
    EXPECT_FALSE(profession.worksWithoutWorkplace);
    EXPECT_TRUE(profession.secondFlag);
    EXPECT_EQ(1.5f, profession.factor1);
    EXPECT_EQ(0.25f, profession.factor2);
    EXPECT_EQ(40, profession.carryCapacity);
    // Serializing into a created stream writes, so this compares the class's own output with the
    // hand-written body byte for byte.
    EXPECT_EQ(stored, ProfessionData([&](IO::Stream& stream) { profession.Serialize(stream); }));

    // A body cut short does not load.
    for (size_t cut : {size_t(4), size_t(9)})
    {
        Profession shortened;
        // The body ends with two floats and the capacity, four bytes each. Cutting 4 bytes removes
        // exactly the capacity; cutting 9 removes the capacity, factor2 and the last byte of
        // factor1.
        ProfessionBytes damaged(stored.begin(), stored.end() - static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(ProfessionRead(shortened, damaged)) << cut;
    }
}

TEST_F(ProfessionFiles, ProfessionsAndTheirListLoadThroughTheCache)
{
    // A string table with no entries is enough: it serves as a valid target for the laborer's
    // table and as a resource of the wrong type in the list.
    Collection::Array<UI::StringTable::Entry> texts;
    ASSERT_TRUE(ResourceWriter::WriteStringTable(FileOf(L"Game/Profession/Texts.rsc"), texts));
    ProfessionBody laborer;
    laborer.name = L"laborer";
    laborer.table = L"Game\\Profession\\Texts.rsc:resource";
    PutProfession(L"Game/Profession/Laborer.rsc", laborer);
    ProfessionBody builder;
    builder.name = L"builder";
    // No file is written at this path. The builder must still load, with its string table null.
    builder.table = L"Game\\Profession\\Missing.rsc:resource";
    PutProfession(L"Game/Profession/Builder.rsc", builder);
    PutProfession(L"Game/Profession/Child.rsc", ProfessionBody());
    PutList(L"Game/Profession/Profession.rsc",
            {L"Game\\Profession\\Laborer.rsc:resource", L"Game\\Profession\\Builder.rsc:resource",
             L"Game\\Profession\\Texts.rsc:resource", nullptr},
            {L"Game\\Profession\\Laborer.rsc:resource", L"Game\\Profession\\Builder.rsc:resource",
             L"Game\\Profession\\Child.rsc:resource", L"Game\\Profession\\Texts.rsc:resource"});

    const ProfessionList* list = Load<ProfessionList>(L"Game/Profession/Profession.rsc");
    ASSERT_NE(nullptr, list);
    const Profession* laborerRead = Load<Profession>(L"Game/Profession/Laborer.rsc");
    const Profession* builderRead = Load<Profession>(L"Game/Profession/Builder.rsc");
    ASSERT_NE(nullptr, laborerRead);
    ASSERT_NE(nullptr, builderRead);
    // Comparing addresses shows that the pointer resolved to the cache's one shared object, not to
    // a second copy.
    EXPECT_EQ(Load<UI::StringTable>(L"Game/Profession/Texts.rsc"), laborerRead->stringTable.Get());
    EXPECT_TRUE(builderRead->stringTable.IsNull());
    EXPECT_EQ(L"builder", std::wstring(builderRead->name.Get()));

    // In list order; an entry that is not a profession, or none, stays null.
    ASSERT_EQ(4, list->professions.GetCount());
    EXPECT_EQ(laborerRead, list->professions[0].Get());
    EXPECT_EQ(builderRead, list->professions[1].Get());
    // Unusable entries keep their places, so the indices still match the stored list: four entries
    // stored, four read.
    EXPECT_TRUE(list->professions[2].IsNull());
    EXPECT_TRUE(list->professions[3].IsNull());
    EXPECT_EQ(laborerRead, list->laborer.Get());
    EXPECT_EQ(builderRead, list->builder.Get());
    EXPECT_EQ(Load<Profession>(L"Game/Profession/Child.rsc"), list->child.Get());
    // The fourth role was given the string table's path, so it is refused by type just like the
    // third entry.
    EXPECT_TRUE(list->sick.IsNull());
}

TEST_F(ProfessionFiles, AListWhoseCountOverrunsItsBodyDoesNotLoad)
{
    PutProfession(L"Game/Profession/Laborer.rsc", ProfessionBody());
    // Four null roles add just their four false flags to the body.
    const std::vector<const wchar_t*> roles = {nullptr, nullptr, nullptr, nullptr};
    // The control case: the same entry and roles as the overrun file but with a true count, so the
    // refusal there can only come from the count.
    PutList(L"Game/Profession/Whole.rsc", {L"Game\\Profession\\Laborer.rsc:resource"}, roles, 1);
    // The largest int32 with a single entry behind it; the load has to fail instead of trusting
    // the number.
    PutList(L"Game/Profession/Overrun.rsc", {L"Game\\Profession\\Laborer.rsc:resource"}, roles, 0x7FFFFFFF);
    PutList(L"Game/Profession/Negative.rsc", {}, roles, -5);
    EXPECT_NE(nullptr, Load<ProfessionList>(L"Game/Profession/Whole.rsc"));
    EXPECT_EQ(nullptr, Load<ProfessionList>(L"Game/Profession/Overrun.rsc"));
    EXPECT_EQ(nullptr, Load<ProfessionList>(L"Game/Profession/Negative.rsc"));
}
