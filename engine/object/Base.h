#pragma once

#include "system/Api.h"
#include "object/BaseTypeInfo.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace Object
{
    // The root of every reflected class. It holds no data; the type tests walk the factory's type table rather than
    // the language's own type information.
    //
    // Objects of reflected classes live on the engine heap: 8-byte alignment, or the class's own when it asks for
    // more (16 for classes holding 128-bit vectors). The operators return null instead of failing, so that a new
    // expression gives null when the heap cannot serve it.
    class QUENDLE_API Base
    {
    public:
        static BaseTypeInfo _typeInfo;
        static const wchar_t* _TypeName() { return L"Base"; }
        static const wchar_t* _ParentTypeName() { return nullptr; }
        static uint32_t TypeId() { return _typeInfo.id; }

        Base() = default;
        Base(const Base&) = default;
        Base& operator=(const Base&) = default;
        virtual ~Base();

        virtual const wchar_t* TypeName() const = 0;
        // No object is only a Base: every reflected class answers its own id.
        virtual uint32_t Type() const { return 0; }

        bool IsA(uint32_t id) const { return Type() == id; }
        bool IsA(const Base* other) const { return Type() == other->Type(); }
        // True when the object's type is the id or derives from it. The object's type must be in the type table.
        bool IsDerivedFrom(uint32_t id) const;
        bool IsDerivedFrom(const Base* other) const { return IsDerivedFrom(other->Type()); }

        static void* operator new(std::size_t size) noexcept;
        static void* operator new(std::size_t size, std::align_val_t alignment) noexcept;
        static void* operator new(std::size_t, void* memory) noexcept { return memory; }
        static void operator delete(void* pointer) noexcept;
        static void operator delete(void* pointer, std::align_val_t) noexcept;
        static void operator delete(void*, void*) noexcept {}
    };
}

// Reflection of a class derived from Object::Base, in two lines: REFLECTED_TYPE in the class body declares the
// members, one of the REFLECTED_TYPE_DEFINE forms in the class's source file defines them and its type record.
//
//   class Fence : public Object::Base          // header
//   {
//       REFLECTED_TYPE(Fence);
//       ...
//   };
//   REFLECTED_TYPE_DEFINE(Fence, Object::Base);   // source, in the class's namespace
//
// The class name given to REFLECTED_TYPE is the unqualified one; the parent may be written qualified. Members that
// follow REFLECTED_TYPE in the class body are public unless another access specifier follows.
#define REFLECTED_TYPE_WIDE_TEXT(token) L## #token

#define REFLECTED_TYPE(Class)                                                                                  \
public:                                                                                                        \
    static ::Object::BaseTypeInfo _typeInfo;                                                                   \
    static const wchar_t* _TypeName() { return REFLECTED_TYPE_WIDE_TEXT(Class); }                              \
    static const wchar_t* _ParentTypeName();                                                                   \
    static uint32_t TypeId() { return _typeInfo.id; }                                                          \
    uint32_t Type() const override { return _typeInfo.id; }                                                    \
    const wchar_t* TypeName() const override { return _typeInfo.name; }                                        \
    static ::Object::Base* CreateNewObject();                                                                  \
    static ::Object::Base* CreateInPlaceObject(void* memory)

// The record itself; used by the forms below. Records are linked before every other static initialiser of their
// module runs (the lower the priority, the earlier), so that a type id read during static initialisation, in any
// source of any module, is the invalid id of a linked record.
#define REFLECTED_TYPE_RECORD_PRIORITY 1000
#define REFLECTED_TYPE_RECORD(Class, Parent, Extension)                                                        \
    const wchar_t* Class::_ParentTypeName() { return REFLECTED_TYPE_WIDE_TEXT(Parent); }                       \
    ::Object::BaseTypeInfo Class::_typeInfo __attribute__((init_priority(REFLECTED_TYPE_RECORD_PRIORITY)))(    \
        Class::_TypeName(), Class::_ParentTypeName(), Extension, &Class::CreateNewObject,                      \
        &Class::CreateInPlaceObject)

// A class made on the heap and in place with its default constructor.
#define REFLECTED_TYPE_DEFINE_EXTENSION(Class, Parent, Extension)                                              \
    ::Object::Base* Class::CreateNewObject() { return new Class(); }                                           \
    ::Object::Base* Class::CreateInPlaceObject(void* memory)                                                   \
    {                                                                                                          \
        return memory != nullptr ? new (memory) Class() : nullptr;                                             \
    }                                                                                                          \
    REFLECTED_TYPE_RECORD(Class, Parent, Extension)

#define REFLECTED_TYPE_DEFINE(Class, Parent) REFLECTED_TYPE_DEFINE_EXTENSION(Class, Parent, nullptr)

// A class made on the heap only; building it in place always gives null.
#define REFLECTED_TYPE_DEFINE_NO_IN_PLACE(Class, Parent)                                                       \
    ::Object::Base* Class::CreateNewObject() { return new Class(); }                                           \
    ::Object::Base* Class::CreateInPlaceObject(void*) { return nullptr; }                                      \
    REFLECTED_TYPE_RECORD(Class, Parent, nullptr)

// An abstract class: both ways of making it give null.
#define REFLECTED_TYPE_DEFINE_ABSTRACT(Class, Parent)                                                          \
    ::Object::Base* Class::CreateNewObject() { return nullptr; }                                               \
    ::Object::Base* Class::CreateInPlaceObject(void*) { return nullptr; }                                      \
    REFLECTED_TYPE_RECORD(Class, Parent, nullptr)
