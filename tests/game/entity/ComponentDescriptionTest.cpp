/*
 * Checks how a kind, a ComponentDescription with its update group and list of descriptions, is
 * written, read back, searched and refused. The helpers put files where the resource cache looks
 * for them, either through the checked Save or around it, and the tests then ask the cache for the
 * resource path. A file therefore has to be written and closed before FindOrLoad is called for its
 * path. Reading, IsSound and Save are held to the same rule on which groups and component types
 * are sound.
 */
#include "EntityFixture.h"

#include "io/CompressedFileStream.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/ExternalFactory.h"
#include "object/Factory.h"
#include "resource-writer/CompiledFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace EntityFixture;
using Object::ExternalFactory;

namespace
{
    ExternalFactory& TheCache() { return *ExternalFactory::Get(); }

    // The compiled file of a resource path in the scratch data folder.
    System::Filename CompiledPathOf(const std::wstring& path)
    {
        // Tests write to this path and then load by the resource path, so both sides have to map a
        // name to the same file.
        return ExternalFactory::GetCompiledPath(System::Filename(path.c_str()));
    }

    // A kind's compiled file written as a kind whatever its contents: the group as a u32 and the descriptions, as
    // the data builder of an older day might have left it.
    void WriteKindUnchecked(const std::wstring& path, uint32_t group, const std::vector<Description*>& listed)
    {
        // Save refuses an unsound kind, so it cannot produce the bad files that the reading side
        // must be tested with. The fields go out here in the order that reading expects, group
        // first and then the list.
        ResourceWriter::CompiledFile file;
        ASSERT_TRUE(
            file.Create(CompiledPathOf(path), ComponentDescription::TypeId(), ComponentDescription::FileVersion));
        {
            // The inner scope ends the serializer before Close, so that its block is complete when
            // the file is closed.
            IO::Serializer serializer(file.GetStream(), 0);
            Collection::Array<Object::ExternalPtr<Description>> descriptions;
            for (Description* description : listed)
                descriptions.Add(Object::ExternalPtr<Description>(description));
            serializer.Serialize(group);
            serializer.Serialize(descriptions);
        }
        ASSERT_TRUE(file.Close());
    }

    // Gives the content as it is before compression. A file that cannot be opened or read gives an
    // empty array, so callers have to check the size.
    Bytes ReadPlain(const System::Filename& file)
    {
        IO::CompressedFileStream stream;
        Bytes bytes;
        if (!stream.Open(file))
            return bytes;
        bytes.resize(stream.GetSize());
        if (!bytes.empty() && !stream.Read(static_cast<int32_t>(bytes.size()), bytes.data()))
            bytes.clear();
        return bytes;
    }

    // Writing through the compressing stream keeps the container intact, so damage in the bytes
    // reaches the code that reads the kind and not merely the decompression. An empty array still
    // creates a file, one without content.
    void WritePlain(const System::Filename& file, const Bytes& bytes)
    {
        IO::CompressedFileStream stream;
        ASSERT_TRUE(stream.Create(file));
        if (!bytes.empty())
        {
            ASSERT_TRUE(stream.Write(static_cast<int32_t>(bytes.size()), bytes.data()));
        }
        ASSERT_TRUE(stream.Close());
    }
}

TEST_F(EntityTest, AFreshKindHasNoGroupAndAnEmptyBody)
{
    ComponentDescription kind;
    EXPECT_EQ(2, kind.GetFileVersion());
    // The constant and its number are both pinned because the number goes into files: the 6 in the
    // bytes below is this group.
    EXPECT_EQ(ComponentDescription::NoUpdateGroup, kind.updateGroup);
    EXPECT_EQ(6, kind.updateGroup);
    EXPECT_EQ(0, kind.descriptions.GetCount());

    // The group as a u32 and a count of 0, in one block of version 0.
    IO::MemoryStream stream;
    stream.Create(64);
    EXPECT_TRUE(kind.Serialize(stream));
    const Bytes expected = {0xAA, 0xAA, 0xAA, 0xAA, 12, 0, 0, 0, 0, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0,
                            0xBB, 0xBB, 0xBB, 0xBB};
    // The current position is the end of what was written, so the comparison also fails on surplus
    // bytes, not just on wrong ones.
    EXPECT_EQ(expected, Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos()));
}

TEST_F(EntityTest, AKindRoundTripsThroughTheResourceCache)
{
    ProbeDescription* farm = Describe("Farm", ProbeComponent::TypeId());
    ProbeDescription* data = Describe("Data", 0);
    ProbeDescription* derived = DescribeDerived("Derived", ProbeOtherComponent::TypeId());
    const std::wstring path = L"Kinds\\Farm.rsc:resource";
    {
        // The written kind is gone at the end of this scope, before the load, so what is checked
        // below comes from the file.
        ComponentDescription written;
        written.SetPath(System::Filename(path.c_str()));
        written.updateGroup = 3;
        for (Description* description : {static_cast<Description*>(farm), static_cast<Description*>(data),
                                         static_cast<Description*>(derived)})
            written.descriptions.Add(Object::ExternalPtr<Description>(description));
        ASSERT_TRUE(written.Save(CompiledPathOf(path)));
    }

    const Object::External* loaded = TheCache().FindOrLoad(System::Filename(path.c_str()));
    ASSERT_NE(nullptr, loaded);
    // The exact type is asserted first because the static_cast after it checks nothing.
    ASSERT_EQ(ComponentDescription::TypeId(), loaded->Type());
    const ComponentDescription* kind = static_cast<const ComponentDescription*>(loaded);
    EXPECT_EQ(3, kind->updateGroup);
    ASSERT_EQ(3, kind->descriptions.GetCount());
    // Pointers are compared, not contents: a loaded kind has to refer to the very descriptions
    // that already exist, in their saved order.
    EXPECT_EQ(farm, kind->descriptions[0].Get());
    EXPECT_EQ(data, kind->descriptions[1].Get());
    EXPECT_EQ(derived, kind->descriptions[2].Get());
}

TEST_F(EntityTest, DescriptionsAreFoundByExactType)
{
    ProbeDescription* derived = DescribeDerived("D", 0);
    ProbeDescription* first = Describe("P1", 0);
    ProbeDescription* second = Describe("P2", 0);
    // The order matters: a search for the base type has to pass over the null entry and the
    // derived description, then stop at the first of two matches.
    ComponentDescription* kind = Kind(L"Mixed", {nullptr, derived, first, second});

    EXPECT_EQ(first, kind->GetDescription<ProbeDescription>());
    EXPECT_EQ(derived, kind->GetDescription<ProbeDerivedDescription>());
    EXPECT_EQ(first, kind->FindDescription(ProbeDescription::TypeId()));
    EXPECT_EQ(derived, kind->FindDescription(ProbeDerivedDescription::TypeId()));
    EXPECT_EQ(nullptr, kind->FindDescription(ComponentDescription::TypeId()));
    // Type 0 finds nothing, not even the null entry. The 0 given to the descriptions above is the
    // type of component they make, not their own type.
    EXPECT_EQ(nullptr, kind->FindDescription(0));

    // A subclass alone does not stand for its base class.
    ComponentDescription* derivedOnly = Kind(L"DerivedOnly", {DescribeDerived("D2", 0)});
    EXPECT_EQ(nullptr, derivedOnly->GetDescription<ProbeDescription>());
    EXPECT_EQ(nullptr, Kind(L"Empty", {})->GetDescription<ProbeDescription>());
}

TEST_F(EntityTest, OnlySoundKindsAreReadOrWritten)
{
    struct Case
    {
        const char* name;
        uint32_t group;
        uint32_t componentType;
        bool sound;
    };
    // The group cases sit at the edges: 0 and 4 pass, 5 and 7 do not, and 6 passes as the value
    // for no group. A component type has to be 0 or a registered type that is Component or derives
    // from it; being registered is not enough, as the last three cases show.
    const Case cases[] = {
        {"group 0", 0, ProbeComponent::TypeId(), true},
        {"group 4", 4, ProbeComponent::TypeId(), true},
        {"no group", 6, 0, true},
        {"abstract component", 2, Component::TypeId(), true},
        {"group 5", 5, ProbeComponent::TypeId(), false},
        {"group 7", 7, 0, false},
        {"negative group", 0xFFFFFFFF, 0, false},
        {"unregistered type", 1, Object::Factory::GetTypeIdFromName(L"NoSuchComponent"), false},
        {"persisted object", 1, ProbeNotComponent::TypeId(), false},
        {"entity", 1, ComponentEntity::TypeId(), false},
        {"resource", 1, ComponentDescription::TypeId(), false},
    };
    int32_t serial = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The sound description comes first, so a check that looked at the first entry alone would
        // miss the bad one.
        std::vector<Description*> listed = {Describe("Data", 0), Describe("Made", c.componentType)};
        // A new number for each case gives it a path of its own, so no case can be answered with a
        // kind loaded for an earlier one.
        const std::wstring path = L"Kinds\\Checked" + std::to_wstring(++serial) + L".rsc:resource";
        WriteKindUnchecked(path, c.group, listed);
        const Object::External* loaded = TheCache().FindOrLoad(System::Filename(path.c_str()));
        EXPECT_EQ(c.sound, loaded != nullptr);

        ComponentDescription kind;
        // The group 0xFFFFFFFF becomes -1 here, which tests the lower bound as well as the upper
        // one.
        kind.updateGroup = static_cast<int32_t>(c.group);
        for (Description* description : listed)
            kind.descriptions.Add(Object::ExternalPtr<Description>(description));
        EXPECT_EQ(c.sound, kind.IsSound());
        EXPECT_EQ(c.sound, kind.Save(CompiledPathOf(L"Kinds\\Saved" + std::to_wstring(serial) + L".rsc")));
    }
}

TEST_F(EntityTest, DamagedKindFilesLoadSoundOrNotAtAll)
{
    ComponentDescription* original = Kind(L"Source", {Describe("A", ProbeComponent::TypeId()), Describe("B", 0),
                                                       DescribeDerived("C", ProbeOtherComponent::TypeId())}, 2);
    const System::Filename source = CompiledPathOf(L"Kinds\\Original.rsc:resource");
    ASSERT_TRUE(original->Save(source));
    const Bytes plain = ReadPlain(source);
    // ReadPlain returns nothing on failure, and the loop below would then damage nothing. The
    // bound also keeps the subtractions of 5 and 1 further down from wrapping round.
    ASSERT_GT(plain.size(), 100u);

    // Every byte inverted, and every fourth byte one higher (which reaches counts, lengths and the group).
    std::vector<Bytes> damaged;
    for (size_t at = 0; at < plain.size(); ++at)
    {
        // With the saved group 2, inverting its low byte gives 253, which is out of range, while
        // raising it by one gives 3, which is still sound.
        Bytes flipped = plain;
        flipped[at] ^= 0xFF;
        damaged.push_back(flipped);
        if (at % 4 == 0)
        {
            Bytes raised = plain;
            raised[at] += 1;
            damaged.push_back(raised);
        }
    }
    for (size_t length : {size_t(0), size_t(7), plain.size() / 2, plain.size() - 5, plain.size() - 1})
        damaged.push_back(Bytes(plain.begin(), plain.begin() + static_cast<ptrdiff_t>(length)));

    int32_t loadedCount = 0;
    for (size_t i = 0; i < damaged.size(); ++i)
    {
        const std::wstring path = L"Kinds\\Damaged" + std::to_wstring(i) + L".rsc:resource";
        WritePlain(CompiledPathOf(path), damaged[i]);
        const Object::External* loaded = TheCache().FindOrLoad(System::Filename(path.c_str()));
        // Being refused is a correct outcome for a damaged file; the checks below concern those
        // that load all the same.
        if (loaded == nullptr)
            continue;
        ++loadedCount;
        const ComponentDescription* kind = Object::ExternalPtr<ComponentDescription>::Cast(loaded);
        ASSERT_NE(nullptr, kind) << i;
        EXPECT_TRUE(kind->IsSound()) << i;
        // Whatever it lists, an entity of it is made of components only.
        ComponentEntity* entity = Build(const_cast<ComponentDescription*>(kind));
        for (int32_t k = 0; k < entity->GetComponents().GetCount(); ++k)
            EXPECT_TRUE(entity->GetComponents()[k]->IsDerivedFrom(Component::TypeId())) << i;
    }
    // Some damage leaves a sound kind (a byte of the group within range, a path that still names a description).
    EXPECT_GT(loadedCount, 0);
}
