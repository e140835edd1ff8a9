#pragma once

#include "entity/Description.h"

#include <cstdint>

// Marks an entity kind whose citizens decide for themselves: its entities get a CitizenAIComponent. It has no values
// of its own; its body is one empty serializer block of version 0.
class CitizenAIDescription : public Description
{
    REFLECTED_TYPE(CitizenAIDescription);

public:
    static constexpr int32_t FileVersion = 1;

    CitizenAIDescription();
    ~CitizenAIDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    Object::External* Reconstruct() override;
    void Destruct() override;
    Object::External* Construct();
    uint32_t GetComponentType() const override;
};
