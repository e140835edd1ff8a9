#pragma once

// Component and description classes of the game's tests, a log of what the entity asked of the components, and a
// fixture that owns the resources a test makes and leaves the engine's caches and registries as it found them.

#include "Mutations.h"
#include "engine/io/FileSystemFixture.h"
#include "entity/Component.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/Description.h"
#include "io/Stream.h"
#include "object/Internal.h"
#include "object/Type.h"
#include "system/Time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace EntityFixture
{
    using Bytes = std::vector<uint8_t>;

    // A description naming the component class to create, stored as a type id in a block of version 0. Its tag
    // names it in the log; it is not stored.
    class ProbeDescription : public Description
    {
        REFLECTED_TYPE(ProbeDescription);

    public:
        int32_t GetFileVersion() const override { return 1; }
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override { this->~ProbeDescription(); }
        uint32_t GetComponentType() const override { return componentType; }

        Object::Type componentType;
        std::string tag;
    };

    // A description of a class derived from ProbeDescription.
    class ProbeDerivedDescription : public ProbeDescription
    {
        REFLECTED_TYPE(ProbeDerivedDescription);

    public:
        Object::External* Reconstruct() override;
        void Destruct() override { this->~ProbeDerivedDescription(); }
    };

    // A component that logs every call the entity makes as "Operation:tag" (the tag of its description, "?" when it
    // has none). Its constructor takes its flag word from queuedFlags when a test queued one, else keeps the
    // component default; then onCall, when set, runs after each logged call. It stores one number of its own.
    class ProbeComponent : public Component
    {
        REFLECTED_TYPE(ProbeComponent);

    public:
        ProbeComponent();
        ~ProbeComponent() override;

        void Initialize() override { Log("Initialize"); }
        void OnDestroy() override { Log("OnDestroy"); }
        void AddToWorld() override { Log("AddToWorld"); }
        void RemoveFromWorld() override { Log("RemoveFromWorld"); }
        void Update(const System::Time& step) override;
        void Tick(const System::Time& elapsed) override;
        void UpdateFrame() override { Log("UpdateFrame"); }
        void AfterLoad() override { Log("AfterLoad"); }
        void OnEntityEvent(int32_t event) override { Log("Event" + std::to_string(event)); }
        void Persist(IO::Stream& stream) override;

        std::string Tag() const;

        int32_t value = 0;
        System::Time lastTime;

        // Words for the next probe components made, in order of construction.
        static std::deque<uint32_t> queuedFlags;
        static std::vector<std::string> calls;
        static std::function<void(ProbeComponent& component, const std::string& operation)> onCall;
        static int32_t live;

    private:
        void Log(const std::string& operation);
    };

    class ProbeDerivedComponent : public ProbeComponent
    {
        REFLECTED_TYPE(ProbeDerivedComponent);
    };

    class ProbeOtherComponent : public ProbeComponent
    {
        REFLECTED_TYPE(ProbeOtherComponent);
    };

    // A persisted object that is not a component.
    class ProbeNotComponent : public Object::Internal
    {
        REFLECTED_TYPE(ProbeNotComponent);

    public:
        ProbeNotComponent() { ++live; }
        ~ProbeNotComponent() override { --live; }
        static int32_t live;
    };

    // One persistence pass writing: the header, then one block of version 0 whose fields the caller writes.
    Bytes Save(const std::function<void(IO::Serializer&)>& fields);
    // One persistence pass reading what Save wrote; true when the block read without failure.
    bool Load(const Bytes& bytes, const std::function<void(IO::Serializer&)>& fields);
    // Save and Load of one entity pointer.
    Bytes SaveEntity(ComponentEntity* entity);
    bool LoadEntity(const Bytes& bytes, ComponentEntity*& entity);
    // Reads the rounds' damaged copies of an entity's saved bytes (Mutations::Damage from the seed). Each copy made is
    // handed to the visitor with whether it read sound and its round; the visitor owns it. Returns how many read sound.
    template <typename Visit>
    int32_t ForEachDamagedEntity(const Bytes& bytes, uint32_t seed, int32_t rounds, Visit visit)
    {
        Mutations::Damage damage(seed);
        int32_t sound = 0;
        for (int32_t round = 0; round < rounds; ++round)
        {
            ComponentEntity* copy = nullptr;
            const bool read = LoadEntity(damage.Copy(bytes, round), copy);
            sound += read ? 1 : 0;
            if (copy != nullptr)
                visit(copy, read, round);
        }
        return sound;
    }

    // Every test starts and ends with an empty log, no queued flags, no hook and no running game, over a scratch
    // data folder, and ends with the resource cache emptied.
    struct EntityTest : FileSystemFixture::ScratchFileSystem
    {
        void SetUp() override;
        void TearDown() override;

        // A description of the component class (0: none) under the tag, cached under a path of its own in the
        // folder "Probe".
        ProbeDescription* Describe(const std::string& tag, uint32_t componentType);
        // The same for a ProbeDerivedDescription.
        ProbeDescription* DescribeDerived(const std::string& tag, uint32_t componentType);
        // An entity kind of the descriptions, cached under a path of its own in the folder "Kinds".
        ComponentDescription* Kind(const wchar_t* name, std::initializer_list<Description*> descriptions,
                                   int32_t group = ComponentDescription::NoUpdateGroup);
        // Caches the resource under the path.
        void Cache(Object::External* resource, const std::wstring& path);

        // The entity of the kind; deleted at the end of the test unless the test deletes it first (Forget).
        ComponentEntity* Build(ComponentDescription* kind);
        void Forget(ComponentEntity* entity);

        // A path no resource of the test has yet: folder\<name><number>.rsc:resource.
        std::wstring UniquePath(const wchar_t* folder, const std::wstring& name);

        std::vector<ComponentEntity*> entities;
        int32_t madePaths = 0;
    };
}
