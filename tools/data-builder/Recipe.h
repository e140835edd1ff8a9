#pragma once

// What a source says about one resource, read and checked before anything is made: the recipe keeps the resource's
// fields, the raw inputs it is made from and the resource pointers it holds, and makes its compiled file on demand.

#include "object/External.h"
#include "object/ExternalPtr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace DataBuilder
{
    class Family;
    class Maker;
    class Recipe;
    class Report;

    // A resource pointer as a source writes it. Once every source has been read, target is the stand-in of the
    // resource it names: an object of that resource's class that carries the resource's path, which is all that a
    // compiled file stores of a pointer. Null for an absent pointer.
    struct PointerField
    {
        std::wstring written;
        std::wstring field;  // the attribute (or the element of an inline description) that writes it
        std::wstring path;  // the resource path it names: "\" separators, with its identifier
        int32_t line = 0;
        uint32_t type = 0;  // the class the target must be or derive from
        Object::External* target = nullptr;
        // The recipe that makes the target and the target's source, for recipes made from what another resource's
        // source says.
        const Recipe* recipe = nullptr;
        std::wstring source;
    };

    // A file a resource is made from (assembly, a picture), relative to the source folder with "\" separators, and
    // the line of the source that names it.
    struct RawInput
    {
        std::wstring path;
        int32_t line = 0;
    };

    // A further resource that a recipe makes from its element, beside its own (the picture and the material
    // instance of a sprite sheet): its identifier is the element's with the suffix appended, its class the
    // family's.
    struct Companion
    {
        std::wstring suffix;
        const Family* family = nullptr;
    };

    // A resource described inside another's element (an element description written inline where a description
    // is expected): made from a recipe of its own under its own identifier in the same source.
    struct NestedResource
    {
        std::wstring identifier;
        int32_t line = 0;
        const Family* family = nullptr;
        std::shared_ptr<Recipe> recipe;
    };

    class Recipe
    {
    public:
        virtual ~Recipe() = default;

        // Writes the compiled file at the path (its folder exists). False after reporting why.
        virtual bool Make(Maker& maker, const std::wstring& file) = 0;
        // Writes the compiled file of the companion at that index in companions. False after reporting why.
        virtual bool MakeCompanion(Maker& maker, size_t companion, const std::wstring& file) { return false; }

        // Checks that need the recipes of the resources it points to, run once every pointer is resolved; failures
        // go to the report. The resource's own source is given for its messages.
        virtual void CheckLinked(Report& report, const std::wstring& source) const {}
        // The number of points of the name in a resource that holds named points (a point list written out in a
        // source, or an interaction description through its point list): 0 for one that names no point list;
        // UnknownCount for any other resource and for points this build cannot see before making them (a model's).
        virtual int32_t CountNamedPoints(const std::wstring& name) const { return UnknownCount; }
        static constexpr int32_t UnknownCount = -1;
        // The number of entries of a resource that is a list of texts (a string table); -1 for any other.
        virtual int32_t GetEntryCount() const { return -1; }
        // The string table pointer of a resource that shows a text of one (a text description); null for any other
        // or when it names none.
        virtual const PointerField* GetTextTable() const { return nullptr; }

        // Index in pointers, or -1 for an absent pointer.
        Object::External* GetTarget(int32_t pointer) const
        {
            return pointer >= 0 ? pointers[pointer].target : nullptr;
        }
        // The target as a T: null for an absent pointer and for a target of another class.
        template <typename T>
        Object::ExternalPtr<T> GetTargetAs(int32_t pointer) const
        {
            return Object::ExternalPtr<T>(Object::ExternalPtr<T>::Cast(GetTarget(pointer)));
        }
        // The target's path, empty for an absent pointer.
        System::Filename GetTargetPath(int32_t pointer) const
        {
            Object::External* target = GetTarget(pointer);
            return target != nullptr ? target->GetPath() : System::Filename();
        }

        // Whether the pointer names an entity kind made by a recipe of this build whose descriptions include one of
        // the class (or a class derived from it); true for an absent pointer and for a kind made elsewhere, which
        // this build cannot look into.
        bool KindHasDescription(int32_t pointer, uint32_t type) const
        {
            if (pointer < 0 || pointers[pointer].recipe == nullptr)
                return true;
            for (const PointerField& description : pointers[pointer].recipe->pointers)
            {
                if (description.target != nullptr && description.target->IsDerivedFrom(type))
                    return true;
            }
            return false;
        }

        std::wstring path;  // the resource path of the element's own resource
        int32_t line = 0;   // of the resource's element in its source
        std::vector<RawInput> rawInputs;
        std::vector<PointerField> pointers;
        std::vector<Companion> companions;
        std::vector<NestedResource> nested;
    };
}
