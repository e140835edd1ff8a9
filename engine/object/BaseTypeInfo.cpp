/*
 * Links type records into one list during static initialisation. The linking constructor saves the
 * old head in next, becomes the head itself and then trims its parent name, so a walk from the
 * head meets the newest record first.
 */
#include "object/BaseTypeInfo.h"

namespace Object
{
    // Constant-initialised: records of every module may link themselves before this library's own initialisers run.
    constinit BaseTypeInfo* BaseTypeInfo::_firstTypeInfo = nullptr;

    BaseTypeInfo::BaseTypeInfo()
        : id(InvalidTypeId), name(nullptr), parentName(nullptr), extension(nullptr), create(nullptr),
          createInPlace(nullptr), next(nullptr)
    {
    }

    BaseTypeInfo::BaseTypeInfo(const wchar_t* name, const wchar_t* parentName, const wchar_t* extension,
                               CreateFunction create, CreateInPlaceFunction createInPlace)
        : id(InvalidTypeId), name(name), parentName(parentName), extension(extension), create(create),
          createInPlace(createInPlace), next(_firstTypeInfo)
    {
        _firstTypeInfo = this;
        StripNamespace();
    }

    void BaseTypeInfo::StripNamespace()
    {
        if (parentName == nullptr)
            return;
        const wchar_t* start = parentName;
        for (const wchar_t* p = parentName; *p != 0; ++p)
        {
            // Each colon moves the start, so "A::B::C" ends at "C". The result points into the
            // original text, which must outlive the record.
            if (*p == L':')
                start = p + 1;
        }
        parentName = start;
    }
}
