/*
 * Stores small typed settings as values of one key under HKEY_CURRENT_USER, which the constructor
 * opens and every other operation uses through _key. Numbers and bools are turned into 32 bits and
 * pass through WriteDword and ReadDword, so the null-key check and the type check for them sit in
 * one place; text has its own path. The two enumerations keep their position in _enumerationIndex
 * between calls, and a failed call puts it back to 0.
 */
#include "io/Registry.h"

#include <cstring>
#include <windows.h>

namespace IO
{
    namespace
    {
        HKEY AsKey(void* handle) { return static_cast<HKEY>(handle); }
    }

    Registry::Registry(const wchar_t* subKey) : _keyPath(), _key(nullptr), _enumerationIndex(0)
    {
        // The first literal is wrapped in a String so that + joins text instead of adding
        // pointers. A sub-key of "Video" ends the path with "\Video".
        _keyPath = System::String(L"Software\\") + CompanyName + L"\\" + ProductName;
        if (subKey != nullptr && subKey[0] != 0)
            _keyPath = _keyPath + L"\\" + subKey;

        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, _keyPath, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        {
            // The output handle is not relied on after a failed call, so it is cleared before the
            // second attempt. RegCreateKeyExW also makes the missing keys along the path, and the
            // non-volatile option keeps them after the user's hive is unloaded.
            key = nullptr;
            if (RegCreateKeyExW(HKEY_CURRENT_USER, _keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                nullptr, &key, nullptr) != ERROR_SUCCESS)
                key = nullptr;
        }
        _key = key;
    }

    Registry::~Registry()
    {
        if (_key != nullptr)
            RegCloseKey(AsKey(_key));
    }

    bool Registry::Write(const wchar_t* name, const wchar_t* text)
    {
        if (_key == nullptr)
            return false;
        if (text == nullptr)
            text = L"";
        // The registry takes a size in bytes with the terminator counted: "abc" gives (3 + 1) * 2
        // = 8. The check below keeps the cast to DWORD from cutting a larger size short.
        const size_t bytes = (wcslen(text) + 1) * sizeof(wchar_t);
        if (bytes > 0xFFFFFFFFu)
            return false;
        return RegSetValueExW(AsKey(_key), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                              static_cast<DWORD>(bytes)) == ERROR_SUCCESS;
    }

    bool Registry::Write(const wchar_t* name, uint32_t value) { return WriteDword(name, value); }

    bool Registry::Write(const wchar_t* name, int32_t value) { return WriteDword(name, static_cast<uint32_t>(value)); }

    bool Registry::Write(const wchar_t* name, float value)
    {
        // The bits are copied, not converted, so 1.0f is stored as 0x3F800000 and reads back
        // exactly.
        uint32_t bits;
        memcpy(&bits, &value, sizeof(bits));
        return WriteDword(name, bits);
    }

    bool Registry::Write(const wchar_t* name, bool value) { return WriteDword(name, value ? 1u : 0u); }

    bool Registry::WriteDword(const wchar_t* name, uint32_t bits)
    {
        if (_key == nullptr)
            return false;
        return RegSetValueExW(AsKey(_key), name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&bits), sizeof(bits)) ==
               ERROR_SUCCESS;
    }

    bool Registry::Read(const wchar_t* name, wchar_t* buffer, uint32_t size)
    {
        // Rounding down to whole units makes an odd size harmless: 9 bytes give a capacity of 4
        // units, and 8 bytes are offered to the registry.
        const uint32_t capacity = size / sizeof(wchar_t);
        if (_key == nullptr || buffer == nullptr || capacity == 0)
            return false;
        DWORD type = 0;
        DWORD bytes = capacity * sizeof(wchar_t);
        // The type is known only after the query has filled the buffer, so a false result can
        // leave the buffer changed.
        if (RegQueryValueExW(AsKey(_key), name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes) !=
                ERROR_SUCCESS ||
            type != REG_SZ)
            return false;

        // Another program may have stored the text without its terminator (or with an odd byte count).
        const uint32_t units = bytes / sizeof(wchar_t);
        // With a capacity of 4, "abc" stored bare gives 3 units and gets its terminator at index
        // 3, while a bare "abcd" fills all 4 and is refused. A value of 0 bytes becomes the empty
        // text.
        if (units > 0 && buffer[units - 1] == 0)
            return true;
        if (units >= capacity)
            return false;
        buffer[units] = 0;
        return true;
    }

    bool Registry::Read(const wchar_t* name, uint32_t& value) { return ReadDword(name, value); }

    bool Registry::Read(const wchar_t* name, int32_t& value)
    {
        uint32_t bits;
        if (!ReadDword(name, bits))
            return false;
        // The same 32 bits seen as signed: 0xFFFFFFFF gives -1, matching what Write stored.
        value = static_cast<int32_t>(bits);
        return true;
    }

    bool Registry::Read(const wchar_t* name, float& value)
    {
        uint32_t bits;
        if (!ReadDword(name, bits))
            return false;
        memcpy(&value, &bits, sizeof(value));
        return true;
    }

    bool Registry::Read(const wchar_t* name, bool& value)
    {
        uint32_t bits;
        if (!ReadDword(name, bits))
            return false;
        value = bits != 0;
        return true;
    }

    bool Registry::ReadDword(const wchar_t* name, uint32_t& bits)
    {
        if (_key == nullptr)
            return false;
        DWORD type = 0;
        // Reading into a local keeps the caller's variable untouched when the query fails or the
        // type or size is wrong.
        uint32_t data = 0;
        DWORD bytes = sizeof(data);
        if (RegQueryValueExW(AsKey(_key), name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &bytes) !=
                ERROR_SUCCESS ||
            type != REG_DWORD || bytes != sizeof(data))
            return false;
        bits = data;
        return true;
    }

    bool Registry::NextKey(wchar_t* name, int32_t capacity)
    {
        // The call takes the capacity in length and overwrites it with the name's length, so it is
        // set afresh each time. A capacity of 0 or less becomes 0 and ends the enumeration.
        DWORD length = capacity > 0 ? static_cast<DWORD>(capacity) : 0;
        if (_key != nullptr && name != nullptr && length > 0 &&
            RegEnumValueW(AsKey(_key), static_cast<DWORD>(_enumerationIndex), name, &length, nullptr, nullptr, nullptr,
                          nullptr) == ERROR_SUCCESS)
        {
            ++_enumerationIndex;
            return true;
        }
        _enumerationIndex = 0;
        return false;
    }

    bool Registry::NextGroup(wchar_t* name, int32_t capacity)
    {
        DWORD length = capacity > 0 ? static_cast<DWORD>(capacity) : 0;
        if (_key != nullptr && name != nullptr && length > 0 &&
            RegEnumKeyExW(AsKey(_key), static_cast<DWORD>(_enumerationIndex), name, &length, nullptr, nullptr, nullptr,
                          nullptr) == ERROR_SUCCESS)
        {
            // Only a success moves the index on, so a loop that stops early leaves the next call,
            // of either kind, to continue from there.
            ++_enumerationIndex;
            return true;
        }
        _enumerationIndex = 0;
        return false;
    }

    bool Registry::Remove(const wchar_t* name)
    {
        if (_key == nullptr)
            return false;
        return RegDeleteValueW(AsKey(_key), name) == ERROR_SUCCESS;
    }
}
