#pragma once

#include <cstdint>

// The ticket of an asynchronous path request: a result slot of the path thread and the serial the slot was given
// for this request. The ticket stays live while the slot keeps that serial. A default handle, {-1, 0}, is none.
struct PathHandle
{
    int32_t slot = -1;
    int32_t serial = 0;

    bool operator==(const PathHandle& other) const = default;
};
