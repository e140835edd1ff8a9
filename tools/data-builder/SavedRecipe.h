#pragma once

// A recipe whose resource is an object of its own class, filled by the family from the source and written with the
// class's own Save, so that the compiled file is what the class itself stores. Pointer fields are set on the object
// when it is made, from the stand-ins of their targets.

#include "data-builder/Maker.h"
#include "data-builder/Recipe.h"
#include "system/Filename.h"

#include <memory>
#include <string>

namespace DataBuilder
{
    template <typename Resource>
    class SavedRecipe : public Recipe
    {
    public:
        SavedRecipe() : resource(new Resource()) {}

        bool Make(Maker& maker, const std::wstring& file) override
        {
            SetPointers();
            maker.AddDependencies(*resource);
            if (resource->Save(System::Filename(file.c_str())))
                return true;
            maker.Fail(line, L"the compiled file could not be written");
            return false;
        }

        std::unique_ptr<Resource> resource;

    protected:
        // Gives the resource the targets of its pointer fields, once they are resolved.
        virtual void SetPointers() {}
    };
}
