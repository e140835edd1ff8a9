#pragma once

// For tests whose child programs write the settings back: holds the named lock that the settings store's tests take
// around the product's key (shared by every test program of a run), and puts every value of the key back as it was
// when the guard was made.

#include "SharedTestLock.h"

#include <map>
#include <string>
#include <vector>
#include <windows.h>

class SettingsKeyGuard
{
public:
    static constexpr const wchar_t* ProductKey = L"Software\\Amberfen Software LLC\\Duskhold";

    SettingsKeyGuard() : _lock(SharedTestLock::SettingsKey) { _values = ReadAll(); }

    ~SettingsKeyGuard()
    {
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, ProductKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
            ERROR_SUCCESS)
        {
            for (const auto& [name, value] : ReadAll())
            {
                if (_values.find(name) == _values.end())
                    RegDeleteValueW(key, name.c_str());
            }
            for (const auto& [name, value] : _values)
                RegSetValueExW(key, name.c_str(), 0, value.type, value.bytes.data(),
                               static_cast<DWORD>(value.bytes.size()));
            RegCloseKey(key);
        }
    }

    SettingsKeyGuard(const SettingsKeyGuard&) = delete;
    SettingsKeyGuard& operator=(const SettingsKeyGuard&) = delete;

    // The value's text, or false when the key does not hold it as text.
    static bool Text(const wchar_t* name, std::wstring& text)
    {
        wchar_t buffer[256];
        DWORD bytes = sizeof(buffer);
        if (RegGetValueW(HKEY_CURRENT_USER, ProductKey, name, RRF_RT_REG_SZ, nullptr, buffer, &bytes) != ERROR_SUCCESS)
            return false;
        text = buffer;
        return true;
    }

    static void Delete(const wchar_t* name) { RegDeleteKeyValueW(HKEY_CURRENT_USER, ProductKey, name); }

    // Stores the value as text, as the settings store writes its values.
    static bool SetText(const wchar_t* name, const std::wstring& text)
    {
        return RegSetKeyValueW(HKEY_CURRENT_USER, ProductKey, name, REG_SZ, text.c_str(),
                               static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }

private:
    struct Value
    {
        DWORD type;
        std::vector<BYTE> bytes;
    };

    static std::map<std::wstring, Value> ReadAll()
    {
        std::map<std::wstring, Value> values;
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, ProductKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return values;
        for (DWORD index = 0;; ++index)
        {
            wchar_t name[1024];
            DWORD nameLength = 1024;
            DWORD type = 0;
            BYTE data[4096];
            DWORD size = sizeof(data);
            if (RegEnumValueW(key, index, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS)
                break;
            values[std::wstring(name, nameLength)] = Value{type, std::vector<BYTE>(data, data + size)};
        }
        RegCloseKey(key);
        return values;
    }

    SharedTestLock _lock;
    std::map<std::wstring, Value> _values;
};
