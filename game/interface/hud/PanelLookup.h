#pragma once

#include "object/Base.h"

// The small panels of an entity window take their owner and their configuration as the classes they expect: null
// for something absent or of another class.
template <typename T>
T* PanelAs(Object::Base* object)
{
    return object != nullptr && object->IsDerivedFrom(T::TypeId()) ? static_cast<T*>(object) : nullptr;
}

template <typename T>
const T* PanelAs(const Object::Base* object)
{
    return object != nullptr && object->IsDerivedFrom(T::TypeId()) ? static_cast<const T*>(object) : nullptr;
}
