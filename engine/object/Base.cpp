/*
 * Gives reflected objects their root type record, derivation test and heap operators. The test
 * settles an exact match by itself and asks the factory about ancestors; both forms of new here
 * end in MemAlloc and both forms of delete in MemFree.
 */
#include "object/Base.h"
#include "object/Factory.h"
#include "system/MemoryAllocator.h"

namespace Object
{
    namespace
    {
        constexpr int32_t ObjectAlignment = 8;
    }

    // The root: no parent and no way to make one.
    BaseTypeInfo Base::_typeInfo(L"Base", nullptr, nullptr, nullptr, nullptr);

    Base::~Base() = default;

    bool Base::IsDerivedFrom(uint32_t id) const
    {
        uint32_t own = Type();
        if (own == id)
            return true;
        // Without a factory only an exact match succeeds, so a parent's id gives false.
        Factory* factory = Factory::Get();
        return factory != nullptr && factory->IsDerivedFrom(own, id);
    }

    void* Base::operator new(std::size_t size) noexcept
    {
        return System::MemoryAllocator::MemAlloc(size, ObjectAlignment);
    }

    void* Base::operator new(std::size_t size, std::align_val_t alignment) noexcept
    {
        // A wanted alignment of 16 is kept, while 4 is raised to 8.
        int32_t wanted = static_cast<int32_t>(alignment);
        return System::MemoryAllocator::MemAlloc(size, wanted > ObjectAlignment ? wanted : ObjectAlignment);
    }

    void Base::operator delete(void* pointer) noexcept
    {
        System::MemoryAllocator::MemFree(pointer);
    }

    void Base::operator delete(void* pointer, std::align_val_t) noexcept
    {
        System::MemoryAllocator::MemFree(pointer);
    }
}
