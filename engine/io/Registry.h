#pragma once

#include "system/Api.h"
#include "system/PlatformHandles.h"
#include "system/String.h"

#include <cstdint>

namespace IO
{
    // The product's key in the current user's registry, "Software\<company>\<product>", optionally followed by a
    // sub-key: typed reads and writes of its values, enumeration of its value and sub-key names, removal of values.
    // The key is opened (or created) by the constructor and closed by the destructor. When it can be neither opened
    // nor created every operation fails and enumeration ends at once.
    class QUENDLE_API Registry
    {
    public:
        static constexpr const wchar_t* CompanyName = L"Amberfen Software LLC";
        static constexpr const wchar_t* ProductName = L"Duskhold";
        // The longest value name the registry holds, in units without the terminator.
        static constexpr int32_t MaxValueNameLength = 16383;

        // A null or empty sub-key opens the product's key itself.
        explicit Registry(const wchar_t* subKey);
        ~Registry();
        Registry(const Registry&) = delete;
        Registry& operator=(const Registry&) = delete;

        // Text as REG_SZ with its terminator (a null text writes the empty text); the others as a REG_DWORD holding
        // the value's 4 bytes (a float's bits, a bool as 1 or 0). True when the platform reports success.
        bool Write(const wchar_t* name, const wchar_t* text);
        bool Write(const wchar_t* name, uint32_t value);
        bool Write(const wchar_t* name, int32_t value);
        bool Write(const wchar_t* name, float value);
        bool Write(const wchar_t* name, bool value);

        // A REG_SZ value into the buffer (size in bytes). True when the value is text and fits with a terminator;
        // text stored without its terminator is terminated here when there is room.
        bool Read(const wchar_t* name, wchar_t* buffer, uint32_t size);
        // A REG_DWORD value of exactly 4 bytes; on failure the variable is left as it was.
        bool Read(const wchar_t* name, uint32_t& value);
        bool Read(const wchar_t* name, int32_t& value);
        bool Read(const wchar_t* name, float& value);
        // True when the 4 bytes are not all 0.
        bool Read(const wchar_t* name, bool& value);

        // One value name (NextKey) or sub-key name (NextGroup) per call, capacity in units with the terminator.
        // The call that fails (no more names, a name that does not fit, no key) returns false and starts the
        // enumeration over. Both share one index: enumerate one kind at a time.
        bool NextKey(wchar_t* name, int32_t capacity);
        bool NextGroup(wchar_t* name, int32_t capacity);

        // Deletes the value of that name; sub-keys are never deleted. False when there is no such value.
        bool Remove(const wchar_t* name);

        const System::String& GetKeyPath() const { return _keyPath; }

    private:
        bool WriteDword(const wchar_t* name, uint32_t bits);
        bool ReadDword(const wchar_t* name, uint32_t& bits);

        System::String _keyPath;
        void* _key;  // the open key's handle, null when none
        int32_t _enumerationIndex;
    };
}
