// The object model and the resource cache as the game uses them: the cache's weak id, resource lists searched by
// name, resource pointers in a save game's reference form, and the engine data the game reads through its imports.
#include "achievement/Achievement.h"
#include "audio/SoundEffect.h"
#include "engine/Engine.h"
#include "game/entity/EntityFixture.h"
#include "graphics/AnimationGroup.h"
#include "graphics/EdgeMesh.h"
#include "graphics/GraphicsMesh.h"
#include "graphics/Material.h"
#include "graphics/MaterialInstance.h"
#include "graphics/Particle.h"
#include "graphics/ParticleSystem.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/BaseTypeInfo.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "object/Factory.h"
#include "object/InternalFactory.h"
#include "pathfinding/PointList.h"
#include "picking/PickingMesh.h"
#include "system/MemoryAllocator.h"
#include "ui/BorderElement.h"
#include "ui/ButtonElement.h"
#include "ui/ComboElement.h"
#include "ui/CheckElement.h"
#include "ui/ContainerElement.h"
#include "ui/Dialog.h"
#include "ui/DialogControllerConfig.h"
#include "ui/DocumentTextElement.h"
#include "ui/EditElement.h"
#include "ui/Element.h"
#include "ui/ElementDescription.h"
#include "ui/GraphElement.h"
#include "ui/GroupElement.h"
#include "ui/ImageElement.h"
#include "ui/LabelElement.h"
#include "ui/NumberEditElement.h"
#include "ui/NumberElement.h"
#include "ui/ProgressElement.h"
#include "ui/RibbonElement.h"
#include "ui/ScrollElement.h"
#include "ui/SliderElement.h"
#include "ui/SpinnerElement.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"
#include "ui/TabElement.h"
#include "ui/TableElement.h"
#include "ui/TextElement.h"
#include "video/ImageBuffer.h"

#include <gtest/gtest.h>

#include <cwctype>
#include <iostream>
#include <string>
#include <vector>
#include <windows.h>

using namespace EntityFixture;
using Object::ExternalFactory;

// These two symbols are supplied by the MinGW linker and mark the start and end of the list of
// references the runtime has to patch at start-up. Only their addresses mean anything, so their
// type is a placeholder and their contents are not read.
extern "C" char __RUNTIME_PSEUDO_RELOC_LIST__;
extern "C" char __RUNTIME_PSEUDO_RELOC_LIST_END__;

namespace
{
    // Adds a round trip through the serializer to the entity fixture: Write turns a set of fields
    // into one complete block, Read runs fields over such a block, and Payload cuts out the bytes
    // between the 12-byte head and the 4-byte tail.
    struct ObjectServices : EntityTest
    {
        ExternalFactory& Cache() { return *ExternalFactory::Get(); }

        // One block of version 0 on a stream of its own: the bytes written.
        Bytes Write(const std::function<void(IO::Serializer&)>& fields)
        {
            IO::MemoryStream stream;
            stream.Create(4096);
            {
                // The inner scope ends the serializer before the bytes are copied, so whatever it
                // still does to the stream when it closes is part of the result. Failure has to be
                // checked inside, while the serializer exists.
                IO::Serializer serializer(stream, 0);
                fields(serializer);
                EXPECT_FALSE(serializer.HasFailed());
            }
            // Copies up to the current position only, not the 4096 bytes the stream was created
            // with; the copy also outlives the local stream.
            return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
        }

        // The bytes come by value so that the stream gets a writable buffer of its own that lives
        // until the return, and the caller's block stays unchanged. The result is false as soon as
        // the serializer reports a failure; the fields' values are for the caller to check.
        bool Read(Bytes bytes, const std::function<void(IO::Serializer&)>& fields)
        {
            IO::MemoryStream stream;
            stream.Open(bytes.data(), static_cast<int32_t>(bytes.size()));
            IO::Serializer serializer(stream, 0);
            fields(serializer);
            return !serializer.HasFailed();
        }

        // The payload of a block of version 0 (frame, size and version stripped).
        static Bytes Payload(const Bytes& block) { return Bytes(block.begin() + 12, block.end() - 4); }
    };

    // The name under which the engine library exports a class's type record.
    std::string ExportedRecordName(const std::string& qualified)
    {
        // Builds the Itanium C++ mangling of a static member: each part of the qualified name
        // preceded by its length, between _ZN and E. "UI::Element" becomes
        // _ZN2UI7Element9_typeInfoE.
        std::string name = "_ZN";
        size_t start = 0;
        while (true)
        {
            // Without a further "::" this is the last part: it runs to the end of the string and
            // the loop stops after adding it. A name without a namespace therefore passes through
            // the loop once.
            size_t end = qualified.find("::", start);
            std::string part = qualified.substr(start, end == std::string::npos ? std::string::npos : end - start);
            name += std::to_string(part.size()) + part;
            if (end == std::string::npos)
                break;
            // Steps over both colons, so the next part starts at its first letter.
            start = end + 2;
        }
        return name + "9_typeInfoE";
    }

    // Picks the library by the pointer size of the running program. GetModuleHandleW only looks up
    // a module already loaded and takes no reference to it, so the handle must not be freed, and
    // it is null if the library is not loaded.
    HMODULE EngineLibrary()
    {
        return GetModuleHandleW(sizeof(void*) == 8 ? L"Quendle-x64.dll" : L"Quendle-x32.dll");
    }
}

TEST_F(ObjectServices, TheWeakCacheIdCountsCleaningsAndNothingElse)
{
    // A cache as the engine makes one at start-up. Making it takes over the singleton: the engine's cache, empty
    // between tests, is made the singleton again afterwards by building it anew in its own storage.
    ExternalFactory* engineCache = ExternalFactory::Get();
    ExternalFactory* fresh = new ExternalFactory();
    EXPECT_EQ(0, fresh->GetWeakCacheId());

    // The description is saved to its compiled path and then deleted, so the cache can only get it
    // by loading the file.
    ProbeDescription* stored = new ProbeDescription();
    stored->SetPath(System::Filename(L"Probe\\Stored.rsc:resource"));
    ASSERT_TRUE(stored->Save(ExternalFactory::GetCompiledPath(stored->GetPath())));
    delete stored;
    // The lookups use a slash and leave out ":resource", while the path was set with a backslash
    // and the identifier; both forms must lead to the same resource.
    ASSERT_NE(nullptr, fresh->FindOrLoad(System::Filename(L"Probe/Stored.rsc")));
    EXPECT_NE(nullptr, fresh->Find(System::Filename(L"Probe/Stored.rsc")));
    // A load that fails gives null and must leave the count at 0 as well.
    EXPECT_EQ(nullptr, fresh->FindOrLoad(System::Filename(L"Probe/Missing.rsc")));
    ProbeDescription* added = new ProbeDescription();
    added->SetPath(System::Filename(L"Probe\\Added.rsc:resource"));
    fresh->Add(added);
    EXPECT_EQ(0, fresh->GetWeakCacheId());

    // Each cleaning counts, also one that releases nothing; loading the next resource does not.
    fresh->SetLoadBit(5);
    fresh->Clean();
    EXPECT_EQ(1, fresh->GetWeakCacheId());
    // The added resource outlives this cleaning under load bit 5, yet the id has already gone from
    // 0 to 1: the count follows the call, not what was released.
    EXPECT_NE(nullptr, fresh->Find(System::Filename(L"Probe/Added.rsc")));
    fresh->SetLoadBit(-1);
    fresh->Clean();
    EXPECT_EQ(2, fresh->GetWeakCacheId());
    EXPECT_EQ(nullptr, fresh->Find(System::Filename(L"Probe/Added.rsc")));
    // The added resource went with the cleaning before, and the id still rises, from 2 to 3.
    fresh->Clean();
    EXPECT_EQ(3, fresh->GetWeakCacheId());
    ASSERT_NE(nullptr, fresh->FindOrLoad(System::Filename(L"Probe/Stored.rsc")));
    EXPECT_EQ(3, fresh->GetWeakCacheId());
    // Cleans once more with the load bit still at -1, the setting under which the added resource
    // was dropped, before the cache is destroyed with a freshly loaded resource in it.
    fresh->Clean();

    // The temporary cache has to go first: the constructor that runs last decides the singleton,
    // and that must be the engine's.
    delete fresh;
    engineCache->~ExternalFactory();
    // Building in the same storage keeps the address, so pointers to the engine's cache held
    // elsewhere still lead to it.
    new (engineCache) ExternalFactory();
    ASSERT_EQ(engineCache, ExternalFactory::Get());
}

TEST_F(ObjectServices, AResourceListFindsByNameWhateverTheType)
{
    ProbeDescription* description = Describe("Scenario", 0);
    ComponentDescription* kind = Kind(L"Farm", {description});
    const std::wstring descriptionPath = static_cast<const wchar_t*>(description->GetPath());
    const std::wstring kindPath = static_cast<const wchar_t*>(kind->GetPath());

    // The list's stored form: a count and the resources by path.
    Object::ExternalList list;
    // Both resources are listed through pointers to the common base, which lets one array hold two
    // types. The whole block is kept, not just its payload, because the list reads from a bare
    // stream and needs the head and tail too.
    const Bytes body = Write([&](IO::Serializer& serializer) {
        Collection::Array<Object::ExternalPtr<Object::External>> listed;
        listed.Add(Object::ExternalPtr<Object::External>(description));
        listed.Add(Object::ExternalPtr<Object::External>(kind));
        serializer.Serialize(listed);
    });
    IO::MemoryStream stream;
    stream.Open(const_cast<uint8_t*>(body.data()), static_cast<int32_t>(body.size()));
    ASSERT_TRUE(list.Serialize(stream));
    ASSERT_EQ(2, list.GetResourceCount());

    // Found by name, as written with slashes and without the identifier; the type takes no part, so the game casts.
    const std::wstring kindName = kindPath.substr(0, kindPath.find(L':'));
    // The name is the path up to the colon; were there no colon, find would give npos and substr
    // would keep the whole path.
    std::wstring slashed = kindName;
    for (wchar_t& unit : slashed)
        unit = unit == L'\\' ? L'/' : unit;
    // Asks for a Description although the resource is a ComponentDescription, and must still get
    // it.
    Object::ExternalPtr<Object::External> found =
        list.Find(System::Filename(slashed.c_str()), Object::Type(Description::TypeId()));
    EXPECT_EQ(kind, found.Get());
    // The checked cast is what tells the types apart: null for the wrong one, the same object for
    // the right one.
    EXPECT_EQ(nullptr, Object::ExternalPtr<Description>::Cast(found.Get()));
    EXPECT_EQ(kind, Object::ExternalPtr<ComponentDescription>::Cast(found.Get()));
    // The full path with its identifier works as well, here with type 0.
    EXPECT_EQ(description, list.Find(System::Filename(descriptionPath.c_str()), Object::Type(0)).Get());

    // Lookup in the list is case-sensitive, so the upper-case spelling finds nothing and gives a
    // null pointer, just like an unknown name.
    std::wstring otherCase = kindName;
    for (wchar_t& unit : otherCase)
        unit = static_cast<wchar_t>(towupper(unit));
    EXPECT_EQ(nullptr, list.Find(System::Filename(otherCase.c_str()), Object::Type(0)).Get());
    EXPECT_EQ(nullptr, list.Find(System::Filename(L"Kinds/None.rsc"), Object::Type(0)).Get());
}

TEST_F(ObjectServices, ResourcePointersOfASaveGoByReferenceId)
{
    ProbeDescription* description = Describe("Made", 0);
    ComponentDescription* kind = Kind(L"Farm", {description});
    Cache().EnableReferenceMode(true);
    // Writing the table comes before asking for ids: a resource cached later has none, as the late
    // description shows. The table goes straight to the serializer's stream, inside the block.
    const Bytes table = Write([this](IO::Serializer& serializer) {
        Cache().SerializeReferenceTable(serializer.GetStream());
    });
    const uint32_t kindId = Cache().GetReferenceId(kind);
    // 0xFFFFFFFF stands for "no id", so a real id must differ from it.
    ASSERT_NE(0xFFFFFFFFu, kindId);
    ProbeDescription* late = Describe("Late", 0);  // cached after the table: no id
    EXPECT_EQ(0xFFFFFFFFu, Cache().GetReferenceId(late));

    // A null pointer and a resource without an id are both written as 0xFFFFFFFF, so the stored
    // bytes cannot tell them apart.
    const Bytes block = Write([&](IO::Serializer& serializer) {
        Object::ExternalPtr<ComponentDescription> set(kind);
        Object::ExternalPtr<ComponentDescription> none;
        Object::ExternalPtr<Description> unnumbered(late);
        serializer.Serialize(set);
        serializer.Serialize(none);
        serializer.Serialize(unnumbered);
    });
    Bytes expected;
    // Each id takes four bytes, lowest first: an id of 5 would be 05 00 00 00. The three pointers
    // make a payload of 12 bytes.
    for (uint32_t id : {kindId, 0xFFFFFFFFu, 0xFFFFFFFFu})
        for (int shift = 0; shift < 32; shift += 8)
            expected.push_back(static_cast<uint8_t>(id >> shift));
    EXPECT_EQ(expected, Payload(block));

    // Read back through the table read again; a pointer that already holds a resource without an id keeps it and
    // passes over its four bytes.
    ASSERT_TRUE(Read(table, [this](IO::Serializer& serializer) {
        Cache().SerializeReferenceTable(serializer.GetStream());
    }));
    Object::ExternalPtr<ComponentDescription> set;
    Object::ExternalPtr<ComponentDescription> none;
    Object::ExternalPtr<Description> kept(late);
    Object::ExternalPtr<Description> after;
    Bytes extended = block;
    // Puts the kind's id in front of the 4-byte tail as a fourth pointer, so that something
    // follows the kept one. The block grows from 28 to 32 bytes.
    extended.insert(extended.end() - 4, expected.begin(), expected.begin() + 4);
    // The size field at offset 4 must grow with the block. It holds the payload plus four, here 32
    // - 12 = 20 for 16 bytes of pointers, and is written lowest byte first.
    const uint32_t size = static_cast<uint32_t>(extended.size() - 12);
    for (int k = 0; k < 4; ++k)
        extended[4 + k] = static_cast<uint8_t>(size >> (8 * k));
    // The pointers carry no names in the block, so they must be read in the order they were
    // written.
    ASSERT_TRUE(Read(extended, [&](IO::Serializer& serializer) {
        serializer.Serialize(set);
        serializer.Serialize(none);
        serializer.Serialize(kept);
        serializer.Serialize(after);
    }));
    EXPECT_EQ(kind, set.Get());
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(late, kept.Get());
    EXPECT_TRUE(after.IsNull());  // the kind's id names no Description
}

TEST(EngineStatics, TheGameReadsTheEngineOwnDataThroughItsImports)
{
    // The records of the engine classes whose type ids the game reads, as far as the engine has them.
    struct Record
    {
        const char* name;
        // The address of the record as the program sees it through its import; the loop below
        // accepts null here and only reports the name.
        const Object::BaseTypeInfo* imported;
    };
    const Record records[] = {
        {"Achievement::Achievement", &Achievement::Achievement::_typeInfo},
        {"Audio::SoundEffect", &Audio::SoundEffect::_typeInfo},
        {"Graphics::AnimationGroup", &Graphics::AnimationGroup::_typeInfo},
        {"Graphics::EdgeMesh", &Graphics::EdgeMesh::_typeInfo},
        {"Graphics::GraphicsMesh", &Graphics::GraphicsMesh::_typeInfo},
        {"Graphics::Material", &Graphics::Material::_typeInfo},
        {"Graphics::MaterialInstance", &Graphics::MaterialInstance::_typeInfo},
        {"Graphics::Particle", &Graphics::Particle::_typeInfo},
        {"Graphics::ParticleSystem", &Graphics::ParticleSystem::_typeInfo},
        {"Object::External", &Object::External::_typeInfo},
        {"Object::ExternalList", &Object::ExternalList::_typeInfo},
        {"Pathfinding::PointList", &Pathfinding::PointList::_typeInfo},
        {"Picking::PickingMesh", &Picking::PickingMesh::_typeInfo},
        {"UI::BorderElement", &UI::BorderElement::_typeInfo},
        {"UI::ButtonElement", &UI::ButtonElement::_typeInfo},
        {"UI::CheckElement", &UI::CheckElement::_typeInfo},
        {"UI::ComboElement", &UI::ComboElement::_typeInfo},
        {"UI::ContainerElement", &UI::ContainerElement::_typeInfo},
        {"UI::Dialog", &UI::Dialog::_typeInfo},
        {"UI::DialogControllerConfig", &UI::DialogControllerConfig::_typeInfo},
        {"UI::DocumentTextElement", &UI::DocumentTextElement::_typeInfo},
        {"UI::EditElement", &UI::EditElement::_typeInfo},
        {"UI::Element", &UI::Element::_typeInfo},
        {"UI::ElementDescription", &UI::ElementDescription::_typeInfo},
        {"UI::GraphElement", &UI::GraphElement::_typeInfo},
        {"UI::GroupElement", &UI::GroupElement::_typeInfo},
        {"UI::ImageElement", &UI::ImageElement::_typeInfo},
        {"UI::LabelElement", &UI::LabelElement::_typeInfo},
        {"UI::NumberEditElement", &UI::NumberEditElement::_typeInfo},
        {"UI::NumberElement", &UI::NumberElement::_typeInfo},
        {"UI::ProgressElement", &UI::ProgressElement::_typeInfo},
        {"UI::RibbonElement", &UI::RibbonElement::_typeInfo},
        {"UI::ScrollElement", &UI::ScrollElement::_typeInfo},
        {"UI::SliderElement", &UI::SliderElement::_typeInfo},
        {"UI::SpinnerElement", &UI::SpinnerElement::_typeInfo},
        {"UI::SpriteSheet", &UI::SpriteSheet::_typeInfo},
        {"UI::StringTable", &UI::StringTable::_typeInfo},
        {"UI::TabElement", &UI::TabElement::_typeInfo},
        {"UI::TableElement", &UI::TableElement::_typeInfo},
        {"UI::TextElement", &UI::TextElement::_typeInfo},
        {"Video::ImageBuffer", &Video::ImageBuffer::_typeInfo},
    };
    // Guards the table against a row lost or added by accident; a deliberate change to the rows
    // has to change this number too.
    ASSERT_EQ(41u, std::size(records));
    const HMODULE engine = EngineLibrary();
    ASSERT_NE(nullptr, engine);
    std::string missing;
    for (const Record& record : records)
    {
        // An absent record is collected for the message at the end instead of failing the test,
        // and is skipped because its id could not be read.
        if (record.imported == nullptr)
        {
            missing += std::string(" ") + record.name;
            continue;
        }
        const std::string exported = ExportedRecordName(record.name);
        // Equal addresses show that the program uses the library's own record and not a copy. A
        // name the library does not export gives null here, which cannot equal the import checked
        // above.
        EXPECT_EQ(reinterpret_cast<const void*>(GetProcAddress(engine, exported.c_str())),
                  static_cast<const void*>(record.imported))
            << record.name;
        // The factory knows types by their bare name, so everything up to the last colon is
        // dropped: "UI::Element" gives "Element". Widening letter by letter works because the
        // names are plain ASCII.
        const std::string shortName = std::string(record.name).substr(std::string(record.name).rfind(':') + 1);
        EXPECT_EQ(Object::Factory::GetTypeIdFromName(std::wstring(shortName.begin(), shortName.end()).c_str()),
                  record.imported->id)
            << record.name;
    }
    // Compares where the variable itself lives, not the record it currently points to.
    EXPECT_EQ(reinterpret_cast<const void*>(GetProcAddress(engine, "_ZN6Object12BaseTypeInfo14_firstTypeInfoE")),
              static_cast<const void*>(&Object::BaseTypeInfo::_firstTypeInfo));
    std::cout << "engine records not built yet:" << missing << "\n";

    // The engine object the program started, and the facilities it made, reached through exported statics.
    Engine::Engine* started = Engine::Engine::Get();
    ASSERT_NE(nullptr, started);
    // Each facility can be reached in two ways, through the engine object and through its own
    // static Get, and both must give the same instance.
    EXPECT_EQ(started->GetFactory(), Object::Factory::Get());
    EXPECT_EQ(started->GetInternalFactory(), Object::InternalFactory::Get());
    EXPECT_EQ(started->GetMemoryAllocator(), System::MemoryAllocator::Get());

    // Nothing of the program needs the loader to patch a reference to the engine's data.
    EXPECT_EQ(&__RUNTIME_PSEUDO_RELOC_LIST__, &__RUNTIME_PSEUDO_RELOC_LIST_END__);
}
