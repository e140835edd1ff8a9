/*
 * Implements the probe classes, the persistence helpers and the test fixture that the entity tests
 * share. Probe components write to static members, which outlive a test, so the fixture clears the
 * log, the queue and the hook before and after it. Save and Load run one persistence pass each and
 * give the caller's function a serializer, so the same kind of function describes the fields in
 * both directions. The fixture caches the resources it makes under numbered paths, and deletes its
 * entities before it empties the cache.
 */
#include "EntityFixture.h"

#include "entity/RunningGame.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "object/ExternalFactory.h"
#include "object/InternalFactory.h"
#include "object/InternalPtr.h"

#include <cstring>

namespace EntityFixture
{
    REFLECTED_TYPE_DEFINE(ProbeDescription, Description);
    REFLECTED_TYPE_DEFINE(ProbeDerivedDescription, ProbeDescription);
    REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ProbeComponent, Component);
    REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ProbeDerivedComponent, ProbeComponent);
    REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ProbeOtherComponent, ProbeComponent);
    REFLECTED_TYPE_DEFINE_NO_IN_PLACE(ProbeNotComponent, Object::Internal);

    std::deque<uint32_t> ProbeComponent::queuedFlags;
    std::vector<std::string> ProbeComponent::calls;
    std::function<void(ProbeComponent&, const std::string&)> ProbeComponent::onCall;
    int32_t ProbeComponent::live = 0;
    int32_t ProbeNotComponent::live = 0;

    bool ProbeDescription::Serialize(IO::Stream& stream)
    {
        IO::Serializer serializer(stream, 0);
        serializer.Serialize(componentType);
        return true;
    }

    // Destroys the object and constructs a fresh one in the same memory: the address stays the
    // same while componentType and tag start anew.
    Object::External* ProbeDescription::Reconstruct()
    {
        this->~ProbeDescription();
        return new (this) ProbeDescription();
    }

    // Needs its own override: the inherited one would construct a plain ProbeDescription in place
    // of the derived object.
    Object::External* ProbeDerivedDescription::Reconstruct()
    {
        this->~ProbeDerivedDescription();
        return new (this) ProbeDerivedDescription();
    }

    ProbeComponent::ProbeComponent()
    {
        ++live;
        if (!queuedFlags.empty())
        {
            // Setting the word and clearing its complement leaves exactly the queued word: 0x05
            // sets 0x05 and clears 0xFFFFFFFA, which takes away the default 0x80 too.
            ChangeFlags(queuedFlags.front(), ~queuedFlags.front());
            queuedFlags.pop_front();
        }
    }

    ProbeComponent::~ProbeComponent()
    {
        --live;
        // Written straight to the log and not through Log, so the hook does not run on a component
        // that is being destroyed.
        calls.push_back("Delete:" + Tag());
    }

    void ProbeComponent::Update(const System::Time& step)
    {
        // Stored before the logging, so that the hook already sees the new time.
        lastTime = step;
        Log("Update");
    }

    void ProbeComponent::Tick(const System::Time& elapsed)
    {
        lastTime = elapsed;
        Log("Tick");
    }

    void ProbeComponent::Persist(IO::Stream& stream)
    {
        // The base class's fields come first. This one function both writes and reads, so the
        // order agrees in both directions.
        Component::Persist(stream);
        IO::Serializer serializer(stream, 1);
        serializer.Serialize(value);
    }

    std::string ProbeComponent::Tag() const
    {
        const ProbeDescription* probe = Object::ExternalPtr<ProbeDescription>::Cast(description);
        return probe != nullptr ? probe->tag : "?";
    }

    void ProbeComponent::Log(const std::string& operation)
    {
        // The entry precedes the hook, so calls the hook sets off are logged after the one that
        // caused them.
        calls.push_back(operation + ":" + Tag());
        if (onCall)
            onCall(*this, operation);
    }

    Bytes Save(const std::function<void(IO::Serializer&)>& fields)
    {
        Object::InternalFactory& registry = *Object::InternalFactory::Get();
        IO::MemoryStream stream;
        stream.Create(1 << 16);
        // Opens the pass before the first field, so that object pointers among the fields belong
        // to it.
        registry.ResetPersistState(stream);
        {
            IO::Serializer serializer(stream, 0);
            fields(serializer);
            EXPECT_FALSE(serializer.HasFailed());
        }
        registry.ClearPersistState();
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    bool Load(const Bytes& bytes, const std::function<void(IO::Serializer&)>& fields)
    {
        Object::InternalFactory& registry = *Object::InternalFactory::Get();
        IO::MemoryStream stream;
        stream.Open(static_cast<int32_t>(bytes.size()));
        if (!bytes.empty())
            std::memcpy(stream.GetData(), bytes.data(), bytes.size());
        registry.ResetPersistState(stream);
        // Declared outside the block because the serializer is gone by the time the pass is
        // closed, which happens after a failure as well.
        bool failed;
        {
            IO::Serializer serializer(stream, 0);
            fields(serializer);
            failed = serializer.HasFailed();
        }
        registry.ClearPersistState();
        return !failed;
    }

    Bytes SaveEntity(ComponentEntity* entity)
    {
        return Save([entity](IO::Serializer& serializer) {
            Object::InternalPtr<ComponentEntity> pointer(entity);
            serializer.Serialize(pointer);
        });
    }

    bool LoadEntity(const Bytes& bytes, ComponentEntity*& entity)
    {
        return Load(bytes, [&entity](IO::Serializer& serializer) {
            Object::InternalPtr<ComponentEntity> pointer;
            serializer.Serialize(pointer);
            // Set whether or not the read succeeded, so a failed load can still leave the caller
            // an entity to delete.
            entity = pointer.Get();
        });
    }

    void EntityTest::SetUp()
    {
        FileSystemFixture::ScratchFileSystem::SetUp();
        ProbeComponent::calls.clear();
        ProbeComponent::queuedFlags.clear();
        ProbeComponent::onCall = nullptr;
        // Fails a test that would start with resources left in the cache by an earlier one.
        ASSERT_EQ(nullptr, Object::ExternalFactory::Get()->FindNext(Object::External::TypeId(), nullptr));
    }

    void EntityTest::TearDown()
    {
        // Comes first, because the hook may hold references to locals of the test that has ended,
        // and deleting an entity can still log OnDestroy.
        ProbeComponent::onCall = nullptr;
        for (ComponentEntity* entity : entities)
            delete entity;
        entities.clear();
        // Follows the deletions, which add entries of their own.
        ProbeComponent::calls.clear();
        ProbeComponent::queuedFlags.clear();
        RunningGame::SetTownManager(nullptr);
        Object::ExternalFactory* cache = Object::ExternalFactory::Get();
        cache->SetLoadBit(-1);
        cache->Clean();
        cache->SetLoadBit(0);
        cache->EnableReferenceMode(false);
        FileSystemFixture::ScratchFileSystem::TearDown();
    }

    void EntityTest::Cache(Object::External* resource, const std::wstring& path)
    {
        resource->SetPath(System::Filename(path.c_str()));
        Object::ExternalFactory::Get()->Add(resource);
    }

    std::wstring EntityTest::UniquePath(const wchar_t* folder, const std::wstring& name)
    {
        // The counter is shared by all folders and names: "A" described twice at the start of a
        // test gives Probe\A1.rsc:resource and Probe\A2.rsc:resource.
        return std::wstring(folder) + L"\\" + name + std::to_wstring(++madePaths) + L".rsc:resource";
    }

    ProbeDescription* EntityTest::Describe(const std::string& tag, uint32_t componentType)
    {
        ProbeDescription* description = new ProbeDescription();
        description->componentType = componentType;
        description->tag = tag;
        Cache(description, UniquePath(L"Probe", std::wstring(tag.begin(), tag.end())));
        return description;
    }

    ProbeDescription* EntityTest::DescribeDerived(const std::string& tag, uint32_t componentType)
    {
        ProbeDescription* description = new ProbeDerivedDescription();
        description->componentType = componentType;
        description->tag = tag;
        Cache(description, UniquePath(L"Probe", std::wstring(tag.begin(), tag.end())));
        return description;
    }

    ComponentDescription* EntityTest::Kind(const wchar_t* name, std::initializer_list<Description*> descriptions,
                                           int32_t group)
    {
        ComponentDescription* kind = new ComponentDescription();
        kind->updateGroup = group;
        // Keeps the order given, which decides the order of the components; a null entry is added
        // like the others.
        for (Description* description : descriptions)
            kind->descriptions.Add(Object::ExternalPtr<Description>(description));
        Cache(kind, UniquePath(L"Kinds", name));
        return kind;
    }

    ComponentEntity* EntityTest::Build(ComponentDescription* kind)
    {
        ComponentEntity* entity = new ComponentEntity(kind);
        entities.push_back(entity);
        return entity;
    }

    // Only drops the entity from the list; deleting it is then up to the test.
    void EntityTest::Forget(ComponentEntity* entity)
    {
        std::erase(entities, entity);
    }
}
