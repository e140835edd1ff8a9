/*
 * Saves, loads and checks compiled resource files in a scratch folder, using small probe classes
 * whose fields and live counts can be inspected. A test makes its file through Save or, for
 * content that Save does not write, through WriteCompiled with a Header and a data callback, then
 * hands it to External::Load or External::IsCurrent. Load either creates an object of the type
 * named in the file or refills one passed in, and the two forms answer failures differently.
 * ProbeRecipe's version and text fields are static, so a changed value outlives the object.
 */
#include "ResourceFixture.h"

#include "io/FileSystem.h"
#include "io/Serializer.h"
#include "object/External.h"
#include "object/Factory.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace ResourceFixture;
using FileSystemFixture::Bytes;
using Object::External;

namespace
{
    // Copies the bytes out instead of casting the pointer, since an offset in the file need not be
    // aligned. The caller makes sure that at + 4 does not pass the end.
    uint32_t U32At(const Bytes& bytes, size_t at)
    {
        uint32_t value = 0;
        memcpy(&value, bytes.data() + at, 4);
        return value;
    }

    uint64_t U64At(const Bytes& bytes, size_t at)
    {
        uint64_t value = 0;
        memcpy(&value, bytes.data() + at, 8);
        return value;
    }

    // Joins two bytes per character, low byte first, so 0x42 0x00 gives L'B'. The length counts
    // 16-bit units: 5 units take 10 bytes.
    std::wstring StringAt(const Bytes& bytes, size_t at, size_t units)
    {
        std::wstring text;
        for (size_t i = 0; i < units; ++i)
            text += static_cast<wchar_t>(bytes[at + 2 * i] | (bytes[at + 2 * i + 1] << 8));
        return text;
    }

    // The recipe's data, written as its own Serialize does.
    std::function<void(IO::Stream&)> RecipeData(int32_t yield, const wchar_t* name, std::vector<int32_t> steps)
    {
        // The capture is by value because the callback runs after RecipeData has returned. Of name
        // only the pointer is copied, so the text must outlive the callback, as string literals
        // do.
        return [=](IO::Stream& stream) {
            ProbeRecipe* recipe = MakeRecipe(yield, name, steps);
            recipe->Serialize(stream);
            delete recipe;
        };
    }

    struct ResourceFiles : FileSystemFixture::ScratchFileSystem
    {
        void TearDown() override
        {
            // The version is static and some tests raise it. Resetting it here, which also happens
            // after a failed ASSERT, keeps later tests from having their recipe files refused.
            ProbeRecipe::fileVersion = DefaultRecipeVersion;
            FileSystemFixture::ScratchFileSystem::TearDown();
        }
    };
}

TEST_F(ResourceFiles, SaveWritesOneBlockAroundHeaderAndDataAndLoadReadsItBack)
{
    const std::wstring source = root + L"source\\Bread.txt";
    std::filesystem::create_directories(root + L"source");
    FileSystemFixture::WriteBytes(source, FileSystemFixture::Text("flour"));
    const uint64_t stamp = 0x01D2000012345670ull;
    ASSERT_TRUE(IO::FileSystem::SetFileTimeStamp(stamp, System::Filename(source.c_str())));

    ProbeRecipe* recipe = MakeRecipe(12, L"Bread", {3, 1, 4});
    // The source folder is empty here, so the recorded paths are the full ones.
    recipe->AddDependancy(System::Filename(source.c_str()));
    // This file does not exist, yet Save must succeed and keep the record. The path must also
    // compare equal to its backslash form when read back.
    recipe->AddDependancy(System::Filename((root + L"source/Missing.txt").c_str()));
    const System::Filename file = InData(L"Food\\Bread_resource.crs");
    ASSERT_TRUE(recipe->Save(file));
    delete recipe;

    const Bytes plain = ReadPlain(file);
    ASSERT_GE(plain.size(), 40u);
    EXPECT_EQ(0xAAAAAAAAu, U32At(plain, 0));
    // The size runs from the version to the end marker: the resource's data lies inside the header block.
    EXPECT_EQ(plain.size() - 12, U32At(plain, 4));
    EXPECT_EQ(0u, U32At(plain, 8));
    EXPECT_EQ(0x5412A91Fu, U32At(plain, 12));
    EXPECT_EQ(ProbeRecipe::TypeId(), U32At(plain, 16));
    EXPECT_EQ(static_cast<uint32_t>(DefaultRecipeVersion), U32At(plain, 20));
    EXPECT_EQ(2u, U32At(plain, 24));
    // The stored count is one more than the characters of the path, and the time stamp follows all
    // the units. A path of 10 characters stores 11, fills offsets 32 to 53 and puts the stamp at
    // 54.
    const size_t units = source.size() + 1;
    EXPECT_EQ(units, U32At(plain, 28));
    EXPECT_EQ(source, StringAt(plain, 32, source.size()));
    EXPECT_EQ(stamp, U64At(plain, 32 + 2 * units));
    EXPECT_EQ(0xBBBBBBBBu, U32At(plain, plain.size() - 4));

    const int32_t liveBefore = ProbeRecipe::live;
    External* loaded = External::Load(file);
    ASSERT_NE(nullptr, loaded);
    ASSERT_TRUE(loaded->IsA(ProbeRecipe::TypeId()));
    ProbeRecipe* back = static_cast<ProbeRecipe*>(loaded);
    EXPECT_EQ(12, back->yield);
    EXPECT_EQ(System::String(L"Bread"), back->name);
    ASSERT_EQ(3, back->steps.GetCount());
    EXPECT_EQ(4, back->steps[2]);
    EXPECT_TRUE(back->GetPath().IsEmpty());
    ASSERT_EQ(2, back->GetDependancyCount());
    EXPECT_EQ(System::Filename(source.c_str()), back->GetDependancyPath(0));
    EXPECT_EQ(System::Filename((root + L"source\\Missing.txt").c_str()), back->GetDependancyPath(1));

    // Saved again, the loaded resource gives the same bytes: the records' times came back too.
    const System::Filename again = InData(L"Food\\Again_resource.crs");
    ASSERT_TRUE(back->Save(again));
    EXPECT_EQ(plain, ReadPlain(again));
    delete back;
    EXPECT_EQ(liveBefore, ProbeRecipe::live);
}

TEST_F(ResourceFiles, RefusedFilesGiveNullAndReleaseTheObjectMadeForThem)
{
    struct Case
    {
        const char* what;
        Header header;
    };
    // The last header field is -1 where the count is to follow the dependency list. The other
    // values are false counts for an empty list: 0x7FFFFFFF claims 2147483647 records, and
    // 0xFFFFFFFB, a positive number in the wider field, becomes -5 when read as a signed 32-bit
    // value.
    const Case cases[] = {
        {"wrong magic number", {0x5412A91E, ProbeRecipe::TypeId(), DefaultRecipeVersion, {}, -1}},
        {"unregistered type", {External::MagicNumber, 0x0BADF00Du, DefaultRecipeVersion, {}, -1}},
        {"type that is not a resource", {External::MagicNumber, ProbeNote::TypeId(), DefaultRecipeVersion, {}, -1}},
        {"abstract resource type", {External::MagicNumber, ProbeAbstractResource::TypeId(), 2, {}, -1}},
        {"older file version", {External::MagicNumber, ProbeRecipe::TypeId(), DefaultRecipeVersion - 1, {}, -1}},
        {"newer file version", {External::MagicNumber, ProbeRecipe::TypeId(), DefaultRecipeVersion + 1, {}, -1}},
        {"derived class's version for the base", {External::MagicNumber, ProbeRecipe::TypeId(), 0x102, {}, -1}},
        {"huge dependency count", {External::MagicNumber, ProbeRecipe::TypeId(), DefaultRecipeVersion, {}, 0x7FFFFFFF}},
        {"negative dependency count",
         {External::MagicNumber, ProbeRecipe::TypeId(), DefaultRecipeVersion, {}, 0xFFFFFFFBll}},
    };
    const System::Filename file = InData(L"Refused_resource.crs");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteCompiled(file, c.header, RecipeData(1, L"x", {1}));
        // Taken after the file is written, because RecipeData makes and deletes a recipe of its
        // own; a difference below can then only come from Load.
        const int32_t liveBefore = ProbeRecipe::live;
        EXPECT_EQ(nullptr, External::Load(file));
        EXPECT_EQ(liveBefore, ProbeRecipe::live);
        // IsCurrent has to refuse the same headers as Load, or a file that cannot be loaded would
        // pass as up to date.
        EXPECT_FALSE(External::IsCurrent(file));
    }
    EXPECT_EQ(nullptr, External::Load(InData(L"NoSuch_resource.crs")));

    // A byte stream that is not a container at all.
    FileSystemFixture::WriteBytes(data + L"Plain_resource.crs", FileSystemFixture::Text("not a container"));
    EXPECT_EQ(nullptr, External::Load(InData(L"Plain_resource.crs")));
}

TEST_F(ResourceFiles, AFileVersionChangeRefusesOnlyThatClassesFiles)
{
    ProbeRecipe* recipe = MakeRecipe(5, L"Soup", {});
    ASSERT_TRUE(recipe->Save(InData(L"Soup_resource.crs")));
    delete recipe;
    ProbeSketch sketch;
    sketch.strokes = 77;
    ASSERT_TRUE(sketch.Save(InData(L"Sketch_resource.crs")));

    // The saved file still holds DefaultRecipeVersion, so raising the class's version after the
    // save makes the two differ by one.
    ProbeRecipe::fileVersion = DefaultRecipeVersion + 1;
    EXPECT_EQ(nullptr, External::Load(InData(L"Soup_resource.crs")));
    EXPECT_FALSE(External::IsCurrent(InData(L"Soup_resource.crs")));
    External* other = External::Load(InData(L"Sketch_resource.crs"));
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(77u, static_cast<ProbeSketch*>(other)->strokes);
    EXPECT_TRUE(External::IsCurrent(InData(L"Sketch_resource.crs")));
    delete other;
}

// The resource's own data is outside input like the header: a Serialize that reads past its block or meets a count
// the block cannot hold fails the load instead of handing out a half-read object.
TEST_F(ResourceFiles, DamagedResourceDataFailsTheLoad)
{
    // Wraps the given writes in a data block of version 1. fields is captured by value because the
    // returned callback outlives this call, and it runs while the serializer exists, so its output
    // lands inside the block.
    auto block = [](std::function<void(IO::Serializer&)> fields) {
        return [fields](IO::Stream& stream) {
            IO::Serializer serializer(stream, 1);
            fields(serializer);
        };
    };
    struct Case
    {
        const char* what;
        std::function<void(IO::Stream&)> data;
    };
    const Case cases[] = {
        {"no data block", nullptr},
        {"block ends before the name", block([](IO::Serializer& s) {
             int32_t yield = 3;
             s.Serialize(yield);
         })},
        {"name longer than the block", block([](IO::Serializer& s) {
             // A string is stored as a unit count followed by its units. The 40 here calls for 80
             // bytes, but only the 4 bytes of two units follow.
             int32_t yield = 3, count = 40;
             wchar_t units[2] = {L'a', L'b'};
             s.Serialize(yield);
             s.Serialize(count);
             s.Serialize(2, units);
         })},
        {"huge step count", block([](IO::Serializer& s) {
             // The count claims 2147483647 steps, yet the block ends right behind it, so the load
             // must fail instead of making room for them.
             int32_t yield = 3, count = 0x7FFFFFFF;
             System::String name(L"a");
             s.Serialize(yield);
             s.Serialize(name);
             s.Serialize(count);
         })},
        {"negative step count", block([](IO::Serializer& s) {
             int32_t yield = 3, count = -2;
             System::String name(L"a");
             s.Serialize(yield);
             s.Serialize(name);
             s.Serialize(count);
         })},
        {"data block larger than the header block", [](IO::Stream& stream) {
             // Written by hand because a serializer records the size it really wrote. This block
             // claims 4000 bytes but stops after its version, without an end marker.
             uint32_t marker = 0xAAAAAAAAu;
             int32_t size = 4000, version = 1;
             stream.Write(4, &marker);
             stream.Write(4, &size);
             stream.Write(4, &version);
         }},
    };
    const System::Filename file = InData(L"Damaged_resource.crs");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteCompiled(file, Header{External::MagicNumber, ProbeRecipe::TypeId(), DefaultRecipeVersion, {}, -1}, c.data);
        const int32_t liveBefore = ProbeRecipe::live;
        EXPECT_EQ(nullptr, External::Load(file));
        EXPECT_EQ(liveBefore, ProbeRecipe::live);

        // Refilling an existing object: null, and the object is a default one under its old path.
        ProbeRecipe* object = MakeRecipe(9, L"kept", {1, 2});
        object->SetPath(L"Food/Kept.rsc:resource");
        // Null means here that the refill failed, not that the object is gone: the caller still
        // owns it and deletes it below. The old yield, name and steps must not survive beside
        // partly read data.
        EXPECT_EQ(nullptr, External::Load(file, object));
        EXPECT_EQ(0, object->yield);
        EXPECT_TRUE(object->name.IsEmpty());
        EXPECT_EQ(0, object->steps.GetCount());
        EXPECT_EQ(System::Filename(L"Food\\Kept.rsc:resource"), object->GetPath());
        delete object;
    }
}

TEST_F(ResourceFiles, LoadIntoAnObjectRefillsItWhateverClassWroteTheFile)
{
    const System::Filename file = InData(L"Video\\Sky_resource.crs");
    // Written by another class with the same file version and a recipe's data.
    const Header header{External::MagicNumber, ProbeSketch::TypeId(), DefaultRecipeVersion, {{L"a\\b.txt", 5}}, -1};
    WriteCompiled(file, header, RecipeData(8, L"Sky", {6}));

    ProbeRecipe* object = MakeRecipe(1, L"old", {});
    object->SetPath(L"Video/Sky.rsc:resource");
    // Getting the object back does not prove that a file was read, since a file that cannot be
    // opened gives the same result below; the fields are therefore checked too.
    EXPECT_EQ(object, External::Load(file, object));
    EXPECT_EQ(8, object->yield);
    EXPECT_EQ(System::String(L"Sky"), object->name);
    ASSERT_EQ(1, object->GetDependancyCount());
    EXPECT_EQ(System::Filename(L"a\\b.txt"), object->GetDependancyPath(0));
    EXPECT_EQ(System::Filename(L"Video\\Sky.rsc:resource"), object->GetPath());

    // A file that cannot be opened gives the object back unchanged; another version gives null, also unchanged.
    EXPECT_EQ(object, External::Load(InData(L"Video\\None_resource.crs"), object));
    // The header names ProbeSketch, yet raising the recipe's version is enough for a refusal,
    // because the version is compared with that of the passed object's class. Unlike damaged data,
    // this is noticed before the object is cleared, so the values loaded above remain.
    ProbeRecipe::fileVersion = DefaultRecipeVersion + 1;
    EXPECT_EQ(nullptr, External::Load(file, object));
    EXPECT_EQ(8, object->yield);
    ASSERT_EQ(1, object->GetDependancyCount());
    delete object;
}

// The video restart's sequence: destroy in place, build a default object of the type in the same memory, refill.
TEST_F(ResourceFiles, AResourceIsRebuiltInItsOwnMemory)
{
    ProbeRecipe* recipe = MakeRecipe(4, L"Stew", {7});
    ASSERT_TRUE(recipe->Save(InData(L"Stew_resource.crs")));
    recipe->SetPath(L"Stew.rsc:resource");
    // Differs from the saved 4, so a value left over in the reused memory cannot pass for a loaded
    // one.
    recipe->yield = 99;

    void* memory = recipe;
    recipe->Destruct();
    Object::Base* rebuilt = Object::Factory::Get()->CreateObject(ProbeRecipe::TypeId(), memory);
    ASSERT_EQ(memory, static_cast<void*>(rebuilt));
    External* resource = static_cast<ProbeRecipe*>(rebuilt);
    // The rebuilt object is a default one and the file does not hold the path, so it has to be set
    // again.
    resource->SetPath(L"Stew.rsc:resource");
    EXPECT_EQ(resource, External::Load(InData(L"Stew_resource.crs"), resource));
    EXPECT_EQ(4, static_cast<ProbeRecipe*>(resource)->yield);
    EXPECT_EQ(static_cast<ProbeRecipe*>(resource), static_cast<ProbeRecipe*>(resource)->Construct());
    delete resource;
}

TEST_F(ResourceFiles, IsCurrentComparesVersionAndEverySourcesTime)
{
    std::filesystem::create_directories(root + L"source");
    const std::wstring first = root + L"source\\A.txt";
    const std::wstring second = root + L"source\\B.txt";
    FileSystemFixture::WriteBytes(first, FileSystemFixture::Text("a"));
    FileSystemFixture::WriteBytes(second, FileSystemFixture::Text("b"));

    ProbeRecipe* recipe = MakeRecipe(1, L"Pie", {});
    ASSERT_TRUE(recipe->Save(InData(L"Bare_resource.crs")));
    EXPECT_TRUE(External::IsCurrent(InData(L"Bare_resource.crs")));

    recipe->AddDependancy(System::Filename(first.c_str()));
    recipe->AddDependancy(System::Filename(second.c_str()));
    ASSERT_TRUE(recipe->Save(InData(L"Pie_resource.crs")));
    delete recipe;
    const System::Filename file = InData(L"Pie_resource.crs");
    EXPECT_TRUE(External::IsCurrent(file));

    // The second source is the one changed, so a check that stopped after the first record would
    // miss it.
    const uint64_t stamp = IO::FileSystem::GetFileTimeStamp(System::Filename(second.c_str()));
    ASSERT_TRUE(IO::FileSystem::SetFileTimeStamp(stamp + 10000000, System::Filename(second.c_str())));
    EXPECT_FALSE(External::IsCurrent(file));
    ASSERT_TRUE(IO::FileSystem::SetFileTimeStamp(stamp, System::Filename(second.c_str())));
    EXPECT_TRUE(External::IsCurrent(file));
    // Comes last because the source is not created again. One missing source is enough, even
    // though the other still matches its record.
    ASSERT_TRUE(DeleteFileW(first.c_str()));
    EXPECT_FALSE(External::IsCurrent(file));
    EXPECT_FALSE(External::IsCurrent(InData(L"NoSuch_resource.crs")));
}

TEST_F(ResourceFiles, SaveTextHandsTheResourceAnEightBitTextFile)
{
    ProbeRecipe recipe;
    // The probe notes the type name it is given in this static string; clearing it ties the value
    // seen below to this call.
    ProbeRecipe::textType = System::String();
    const System::Filename file = InRoot(L"source\\Game\\Bread.rsc");
    // The recipe writes no text form: the file stays empty and the result is the resource's.
    EXPECT_FALSE(recipe.SaveText(file, L"resource"));
    EXPECT_EQ(System::String(L"ProbeRecipe"), ProbeRecipe::textType);
    EXPECT_EQ(System::String(L"resource"), ProbeRecipe::textName);
    EXPECT_TRUE(FileSystemFixture::IsPresent(root + L"source\\Game\\Bread.rsc"));
    EXPECT_TRUE(FileSystemFixture::ReadBytes(root + L"source\\Game\\Bread.rsc").empty());

    // A file that cannot be created: the resource is not asked.
    ProbeRecipe::textType = System::String();
    // An ordinary file now stands where the folder would have to be, so nothing can be created
    // below it.
    FileSystemFixture::WriteBytes(root + L"blocker", FileSystemFixture::Text("x"));
    EXPECT_FALSE(recipe.SaveText(InRoot(L"blocker\\Bread.rsc"), L"resource"));
    EXPECT_TRUE(ProbeRecipe::textType.IsEmpty());
    EXPECT_FALSE(recipe.Save(InRoot(L"blocker\\Bread_resource.crs")));
}
