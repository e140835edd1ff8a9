#pragma once

#include "object/External.h"

#include <new>

namespace Object
{
    // The in-place life cycle every resource class shares. Reconstruct destroys the object and builds a default one
    // of the class in the same memory, Destruct destroys it and leaves the memory, Construct builds a default one in
    // place (a change of video interface uses them to rebuild resources where they lie). A resource class derives
    // from InPlaceResource<itself, its parent> instead of from its parent and writes none of the three.
    template <typename Resource, typename Parent>
    class InPlaceResource : public Parent
    {
    public:
        External* Reconstruct() override
        {
            Destroy();
            return Build();
        }
        void Destruct() override { Destroy(); }
        virtual External* Construct() { return Build(); }

    private:
        // The destructor is virtual: a subclass that writes none of the three is destroyed whole.
        void Destroy() { static_cast<Resource*>(this)->~Resource(); }
        Resource* Build() { return new (static_cast<void*>(static_cast<Resource*>(this))) Resource(); }
    };
}
