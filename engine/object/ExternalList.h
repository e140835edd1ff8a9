#pragma once

#include "collection/Array.h"
#include "object/External.h"
#include "object/InPlaceResource.h"
#include "object/ExternalPtr.h"
#include "object/Type.h"
#include "system/Api.h"
#include "system/Filename.h"

#include <cstdint>

namespace Object
{
    // A resource listing other resources, in file order: the game's global lists (achievements, scenarios, string
    // tables...) are such lists. Its data is one serializer block of version 0: an i32 count, then each listed
    // resource as a resource pointer.
    class QUENDLE_API ExternalList : public InPlaceResource<ExternalList, External>
    {
        REFLECTED_TYPE(ExternalList);

    public:
        static constexpr int32_t FileVersion = 3;

        ExternalList() = default;
        ExternalList(const ExternalList&) = default;
        ExternalList& operator=(const ExternalList&) = default;
        ~ExternalList() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        bool Serialize(IO::Stream& stream) override;

        int32_t GetResourceCount() const { return _resources.GetCount(); }
        // The listed resource at the index (below GetResourceCount) as a T; null when the entry is null or of
        // another class.
        template <typename T>
        ExternalPtr<T> GetResource(int32_t index) const
        {
            return ExternalPtr<T>(ExternalPtr<T>::Cast(_resources[index].Get()));
        }

        // The first listed resource whose path equals the name, unit for unit (letter case counts); ":resource" is
        // appended to a name without an identifier. Null when none matches. The type takes no part in the search.
        ExternalPtr<External> Find(const System::Filename& name, Object::Type type) const;

    private:
        Collection::Array<ExternalPtr<External>> _resources;
    };
}
