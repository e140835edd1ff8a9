#pragma once

#include "collection/Array.h"
#include "entity/Description.h"
#include "object/External.h"
#include "object/ExternalPtr.h"

#include <cstdint>

// An entity kind: the update group of its entities and the ordered list of descriptions they are made of. An entity
// creates its components in this order, and every fan-out of the entity calls them in it.
//
// Body: one serializer block of version 0 holding the group as a u32, then the descriptions as an i32 count and a
// resource reference each. Only sound kinds are accepted, in both directions: a group of 0 to 4 or NoUpdateGroup, and
// descriptions whose component type is 0 or a registered class derived from Component.
class ComponentDescription : public Object::External
{
    REFLECTED_TYPE(ComponentDescription);

public:
    static constexpr int32_t FileVersion = 2;
    // Groups 0 to UpdateGroupCount - 1 are visited in turn by the entity manager; entities of NoUpdateGroup never
    // are.
    static constexpr int32_t UpdateGroupCount = 5;
    static constexpr int32_t NoUpdateGroup = 6;

    ComponentDescription();
    ComponentDescription(const ComponentDescription&) = default;
    ComponentDescription& operator=(const ComponentDescription&) = default;
    ~ComponentDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    // Writes or reads the body. False, with the serializer failed, for a kind that is not sound.
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();

    // True for 0 to 4 and NoUpdateGroup.
    static bool IsValidUpdateGroup(int32_t group);
    // True when the entity may be built: a valid group, and every listed description creates nothing or a
    // registered class derived from Component. Missing descriptions create nothing.
    bool IsSound() const;

    // Writes or reads a reference to an entity kind. A stored resource of another class reads as null and fails the
    // serializer, so that it is told apart from an absent reference.
    static void SerializeReference(IO::Serializer& serializer, Object::ExternalPtr<ComponentDescription>& kind);

    // The first description whose type is the id; null when there is none.
    Description* FindDescription(uint32_t type) const;
    // The first description of exactly the class T (a description of a class derived from T is not found); null when
    // there is none.
    template <typename T>
    T* GetDescription() const
    {
        Description* found = FindDescription(T::TypeId());
        return found != nullptr && found->IsDerivedFrom(T::TypeId()) ? static_cast<T*>(found) : nullptr;
    }

    int32_t updateGroup;
    Collection::Array<Object::ExternalPtr<Description>> descriptions;
};
