#pragma once

#include "io/Serializer.h"
#include "io/Stream.h"
#include "object/Base.h"
#include "object/External.h"
#include "object/ExternalFactory.h"
#include "system/Filename.h"

#include <cstdint>

namespace Object
{
    // A non-owning pointer to a resource of class T (a subclass of External), or null. The resource cache keeps the
    // resource alive, not the pointer. Passed and returned by value.
    //
    // Stored forms, inside the enclosing serializer block:
    //   path form       u8 present (0 or 1); when 1 the resource's path as a string (i32 length + 1, UTF-16 units
    //                   with the terminator), with backslashes
    //   reference form  (the cache's reference mode: a game's save or load) u32 reference id, 0xFFFFFFFF for none
    // Reading resolves through the cache; a path that cannot be loaded or names a resource of another class gives
    // null. An absent pointer (0 or 0xFFFFFFFF) leaves the pointer as it was.
    template <typename T>
    class ExternalPtr
    {
    public:
        static constexpr uint32_t NoReference = 0xFFFFFFFF;

        ExternalPtr() : _resource(nullptr) {}
        ExternalPtr(const T* resource) : _resource(const_cast<T*>(resource)) {}
        // The cache's resource for the path (loaded when it is not cached), or null when it cannot be loaded or is
        // not a T.
        ExternalPtr(const System::Filename& path) : _resource(nullptr)
        {
            if (ExternalFactory* cache = ExternalFactory::Get())
                _resource = Cast(cache->FindOrLoad(path));
        }
        ExternalPtr(const ExternalPtr&) = default;
        ExternalPtr& operator=(const ExternalPtr&) = default;

        T* Get() const { return _resource; }
        T* operator->() const { return _resource; }
        T& operator*() const { return *_resource; }
        bool IsNull() const { return _resource == nullptr; }
        bool IsValid() const { return _resource != nullptr; }
        explicit operator bool() const { return _resource != nullptr; }
        bool operator==(const ExternalPtr& other) const { return _resource == other._resource; }
        bool operator!=(const ExternalPtr& other) const { return _resource != other._resource; }

        // The type-testing cast: the object when it is a T, else null.
        static T* Cast(const Base* object)
        {
            return object != nullptr && object->IsDerivedFrom(T::TypeId())
                       ? static_cast<T*>(const_cast<Base*>(object))
                       : nullptr;
        }

        // Writes or reads the pointer in the serializer's direction, in the path form or (reference mode) the
        // reference form.
        void Serialize(IO::Serializer& serializer)
        {
            bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
            ExternalFactory* cache = ExternalFactory::Get();
            if (cache != nullptr && cache->IsReferenceModeEnabled())
            {
                uint32_t id = _resource != nullptr ? cache->GetReferenceId(_resource) : NoReference;
                if (reading && _resource != nullptr && id == NoReference)
                {
                    // The pointer keeps the resource it holds; the stored id is passed over.
                    uint32_t ignored = 0;
                    serializer.Serialize(ignored);
                    return;
                }
                serializer.Serialize(id);
                if (!reading || id == NoReference || serializer.HasFailed())
                    return;
                *this = ExternalPtr(System::Filename(cache->GetPathForReferenceId(id)));
                return;
            }

            bool present = _resource != nullptr;
            serializer.Serialize(present);
            if (!present || serializer.HasFailed())
                return;
            System::Filename path;
            if (!reading)
                path = _resource->GetPath();
            serializer.Serialize(path);
            if (reading && !serializer.HasFailed())
                *this = ExternalPtr(path);
        }

    private:
        T* _resource;
    };
}
