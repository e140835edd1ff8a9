#pragma once

#include <concepts>

namespace IO
{
    class Serializer;

    // The serializer as the parameter of the stored forms of header-only values and containers (math values,
    // volumes, arrays, maps and sets). Their headers cannot include the serializer, which is itself built on the
    // containers, so their Serialize is a member template that accepts the serializer and nothing else; its body
    // is compiled where the serializer is known.
    template <typename T>
    concept SerializerType = std::same_as<T, Serializer>;
}
