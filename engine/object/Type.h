#pragma once

#include <cstdint>

namespace Object
{
    // A type id held as a value.
    class Type
    {
    public:
        Type() : _id(0) {}
        Type(uint32_t id) : _id(id) {}
        Type(const Type&) = default;
        Type& operator=(const Type&) = default;

        operator uint32_t() const { return _id; }

    private:
        uint32_t _id;
    };
}
