#include "io/Persistence.h"

#include "io/Registry.h"
#include "collection/Array.h"

#include <windows.h>

namespace IO
{
    Persistence* Persistence::_singleton = nullptr;

    Persistence::Persistence() : _settings()
    {
        _singleton = this;
    }

    Persistence::~Persistence()
    {
        _settings.Clear();
        if (_singleton == this)
            _singleton = nullptr;
    }

    bool Persistence::Startup()
    {
        ReadSettings();
        return true;
    }

    void Persistence::Shutdown(bool writeSettings)
    {
        if (writeSettings)
            WriteSettings();
    }

    System::String Persistence::FullName(const wchar_t* group, const wchar_t* key)
    {
        return System::String(group) + key;
    }

    bool Persistence::Get(const wchar_t* group, const wchar_t* key, bool& value) const
    {
        auto found = _settings.Find(FullName(group, key));
        if (!found.IsValid())
            return false;
        value = found->value == L"true";
        return true;
    }

    bool Persistence::Get(const wchar_t* group, const wchar_t* key, int32_t& value) const
    {
        auto found = _settings.Find(FullName(group, key));
        if (!found.IsValid())
            return false;
        value = System::String::ToInteger(found->value);
        return true;
    }

    void Persistence::Set(const wchar_t* group, const wchar_t* key, bool value)
    {
        Store(group, key, System::String(value ? L"true" : L"false"));
    }

    void Persistence::Set(const wchar_t* group, const wchar_t* key, int32_t value)
    {
        Store(group, key, System::String::Format(L"%i", value));
    }

    void Persistence::Store(const wchar_t* group, const wchar_t* key, const System::String& text)
    {
        const System::String name = FullName(group, key);
        auto entry = _settings.Insert(name, text);
        entry->value = text;
    }

    void Persistence::ReadSettings()
    {
        _settings.Clear();

        Registry registry(nullptr);
        wchar_t name[NameCapacity];
        wchar_t text[ValueCapacity];
        while (registry.NextKey(name, NameCapacity))
        {
            if (registry.Read(name, text, sizeof(text)))
                _settings.Insert(System::String(name), System::String(text));
        }
    }

    void Persistence::WriteSettings() const
    {
        {
            Registry registry(nullptr);
            for (auto entry = _settings.GetFirst(); entry.IsValid(); entry.Next())
                registry.Write(entry->key, entry->value.Get());
        }

        Registry registry(nullptr);
        Collection::Array<System::String> stale;
        wchar_t name[NameCapacity];
        while (registry.NextKey(name, NameCapacity))
        {
            if (!HoldsRegistryName(name))
                stale.Add(System::String(name));
        }
        for (int32_t i = 0; i < stale.GetCount(); ++i)
            registry.Remove(stale[i]);
    }

    bool Persistence::HoldsRegistryName(const wchar_t* name) const
    {
        if (_settings.Find(System::String(name)).IsValid())
            return true;
        for (auto entry = _settings.GetFirst(); entry.IsValid(); entry.Next())
        {
            if (CompareStringOrdinal(entry->key.Get(), entry->key.GetLength(), name, -1, TRUE) == CSTR_EQUAL)
                return true;
        }
        return false;
    }
}
