#pragma once

// The engine's settings store as the game's options and key bindings use it: the named values a test works with
// are taken out of the product's registry key (and so out of the store) for the test, and put back afterwards.
// The key is shared by every test program of a run: a named lock keeps the tests that touch it from overlapping.

#include "SharedTestLock.h"
#include "io/Persistence.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>
#include <windows.h>

namespace SettingsFixture
{
    inline const wchar_t* const ProductKey = L"Software\\Amberfen Software LLC\\Duskhold";

    // Holds the lock for its lifetime; puts back what it took out and rereads the store when it ends.
    class ScopedSettings
    {
    public:
        ScopedSettings() : _lock(SharedTestLock::SettingsKey), store(IO::Persistence::Get())
        {
            EXPECT_NE(nullptr, store);
        }

        ~ScopedSettings()
        {
            for (const auto& [name, text] : _saved)
            {
                if (text)
                    SetRegistryText(name.c_str(), text->c_str());
                else
                    RegDeleteKeyValueW(HKEY_CURRENT_USER, ProductKey, name.c_str());
            }
            if (store != nullptr)
                store->ReadSettings();
        }

        ScopedSettings(const ScopedSettings&) = delete;
        ScopedSettings& operator=(const ScopedSettings&) = delete;

        // Takes the values (group and key joined) out of the key and rereads the store.
        void Clear(const std::vector<std::wstring>& names)
        {
            for (const std::wstring& name : names)
            {
                wchar_t buffer[IO::Persistence::ValueCapacity];
                DWORD bytes = sizeof(buffer);
                std::optional<std::wstring> text;
                if (RegGetValueW(HKEY_CURRENT_USER, ProductKey, name.c_str(), RRF_RT_REG_SZ, nullptr, buffer,
                                 &bytes) == ERROR_SUCCESS)
                    text = buffer;
                _saved.emplace_back(name, text);
                RegDeleteKeyValueW(HKEY_CURRENT_USER, ProductKey, name.c_str());
            }
            store->ReadSettings();
        }

        // Stores texts as another program would write them (each name taken out by Clear first), then rereads.
        void StoreTexts(const std::vector<std::pair<std::wstring, std::wstring>>& values)
        {
            for (const auto& [name, text] : values)
                SetRegistryText(name.c_str(), text.c_str());
            store->ReadSettings();
        }

    private:
        static void SetRegistryText(const wchar_t* name, const wchar_t* text)
        {
            EXPECT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_CURRENT_USER, ProductKey, name, REG_SZ, text,
                                                     static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t))));
        }

        SharedTestLock _lock;
        std::vector<std::pair<std::wstring, std::optional<std::wstring>>> _saved;

    public:
        IO::Persistence* store;
    };
}
