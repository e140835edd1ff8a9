#pragma once

#include "system/Api.h"

#include <cstdint>

namespace Object
{
    class Base;

    // The id of a record before Factory::Startup.
    constexpr uint32_t InvalidTypeId = 0xFFFFFFFF;

    // Builds a new heap object of a class; null for abstract classes.
    using CreateFunction = Base* (*)();
    // Builds an object of a class in the memory given; null for a null memory pointer and for classes that cannot
    // be built in place.
    using CreateInPlaceFunction = Base* (*)(void* memory);

    // The static type record of a reflected class. The records of every module link themselves into one list while
    // static initialisers run; Factory::Startup later gives each its type id and builds the type table from them.
    // The layout is shared with the game program, which fills and links records of its own.
    class QUENDLE_API BaseTypeInfo
    {
    public:
        // Not linked; every field empty and the id invalid.
        BaseTypeInfo();
        // Pushes the record at the head of the global list and strips the parent's namespace.
        BaseTypeInfo(const wchar_t* name, const wchar_t* parentName, const wchar_t* extension, CreateFunction create,
                     CreateInPlaceFunction createInPlace);

        BaseTypeInfo(const BaseTypeInfo&) = default;
        BaseTypeInfo& operator=(const BaseTypeInfo&) = default;

        // Moves the parent name past its last ':' ("Object::External" becomes "External"); a name without ':' and a
        // null parent stay as they are.
        void StripNamespace();

        uint32_t id;                          // InvalidTypeId until the factory starts
        const wchar_t* name;                  // unqualified class name
        const wchar_t* parentName;            // unqualified after StripNamespace; null for the root
        const wchar_t* extension;             // file extension without the dot, or null
        CreateFunction create;
        CreateInPlaceFunction createInPlace;
        BaseTypeInfo* next;                   // the record linked before this one

        // The record linked last; null until the first record links itself.
        static BaseTypeInfo* _firstTypeInfo;
    };
}
