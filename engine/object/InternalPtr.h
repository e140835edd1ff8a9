#pragma once

#include "io/Serializer.h"
#include "object/Internal.h"
#include "system/Api.h"

#include <cstdint>

namespace Object
{
    // A non-owning pointer to a persisted object, or null. Saving it saves the object it points to within the
    // registry's persistence pass: a presence byte (0 or 1); when 1 the i32 registry index, the u32 persistent id and
    // the u32 type id, followed by the object's own contents at its first reference in the pass.
    class QUENDLE_API InternalBasePtr
    {
    public:
        InternalBasePtr() : _object(nullptr) {}
        InternalBasePtr(Internal* object) : _object(object) {}
        InternalBasePtr(const InternalBasePtr&) = default;
        InternalBasePtr& operator=(const InternalBasePtr&) = default;

        bool operator==(const InternalBasePtr& other) const { return _object == other._object; }
        bool operator!=(const InternalBasePtr& other) const { return _object != other._object; }
        bool operator<(const InternalBasePtr& other) const { return _object < other._object; }

        bool IsValid() const { return _object != nullptr; }
        bool IsNull() const { return _object == nullptr; }
        explicit operator bool() const { return _object != nullptr; }

        Internal* Get() const { return _object; }
        Internal* operator->() const { return _object; }
        operator Internal*() const { return _object; }

        // Writes the pointer (and the object at its first reference), or reads it: an absent pointer reads as null.
        // A stored object that the registry cannot resolve (see InternalFactory::PersistObject) reads as null and
        // fails the serializer; a pointer that cannot be written fails the serializer and keeps its object, as does one
        // that names no live object while the registry checks pointers (InternalFactory::SetPointerCheck).
        void Serialize(IO::Serializer& serializer);

    protected:
        Internal* _object;
    };

    // The pointer typed for a subclass T of Internal: it holds a T or null.
    template <typename T>
    class InternalPtr : public InternalBasePtr
    {
    public:
        InternalPtr() = default;
        InternalPtr(T* object) : InternalBasePtr(object) {}
        // The type-testing cast: null unless the object is a T.
        InternalPtr(const InternalBasePtr& other) : InternalBasePtr(Cast(other.Get())) {}
        InternalPtr(const InternalPtr&) = default;
        InternalPtr& operator=(const InternalPtr&) = default;

        T* Get() const { return static_cast<T*>(_object); }
        T* operator->() const { return static_cast<T*>(_object); }

        // As InternalBasePtr::Serialize; a stored object that is not a T also reads as null and fails the
        // serializer.
        void Serialize(IO::Serializer& serializer)
        {
            InternalBasePtr::Serialize(serializer);
            if (serializer.GetDirection() == IO::Stream::DirectionRead && _object != nullptr &&
                !_object->IsDerivedFrom(T::TypeId()))
            {
                _object = nullptr;
                serializer.SetFailed();
            }
        }

        static T* Cast(Internal* object)
        {
            return object != nullptr && object->IsDerivedFrom(T::TypeId()) ? static_cast<T*>(object) : nullptr;
        }
    };
}
