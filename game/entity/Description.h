#pragma once

#include "object/External.h"

#include <cstdint>

// The data of one aspect of an entity kind: a resource listed in a ComponentDescription, naming the Component class
// that an entity of the kind creates for it, or none when it carries data only. Each concrete description has a file
// version and a body of its own.
class Description : public Object::External
{
    REFLECTED_TYPE(Description);

public:
    Description() = default;
    ~Description() override;

    // The type id of the Component class made for this description, exactly that class; 0 for none.
    virtual uint32_t GetComponentType() const { return 0; }
};
