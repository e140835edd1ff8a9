/*
 * Keeps a table of action ids, each with two slots naming a device type and an input, and answers
 * readings for an id by asking the input device about its slots in order. Actions have to be
 * registered first: the setters, Load and Save work only on entries already in the table. Load
 * then replaces registered bindings with stored ones, and Save writes them back in the same form.
 * The suspend count is state that the four reading methods share through Query, where it silences
 * keyboard bindings.
 */
#include "input/KeyMap.h"

#include "input/Device.h"
#include "io/Persistence.h"
#include "system/String.h"

namespace
{
    // What Load reads when a setting is absent.
    constexpr int32_t KeyMapMissingValue = -2;

    bool KeyMapIsSlot(int32_t slot)
    {
        return slot >= 0 && slot < Input::KeyMap::SlotCount;
    }

    // The setting's key of a slot: the name, followed by "Alt" for the alternate slot.
    System::String KeyMapSettingName(const wchar_t* name, int32_t slot)
    {
        // Action names must not collide through the suffix: the alternate slot of "Jump" and the
        // primary slot of "JumpAlt" would share the setting JumpAlt.
        return System::String::Format(L"%s%s", name, slot == Input::KeyMap::PrimarySlot ? L""
                                                                                        : Input::KeyMap::AlternateSuffix);
    }

    // Whether a stored value names a device type and one of its inputs.
    bool KeyMapIsStoredBinding(int32_t value)
    {
        // Negatives have to go first, because division truncates toward zero: -2 / 256 is 0 and -2
        // % 256 is -2, which would pass below as an input of device type 0.
        if (value < 0)
            return false;
        // A stored 286 splits into device type 1 and input 30.
        const int32_t device = value / Input::KeyMap::StoredDeviceFactor;
        const int32_t input = value % Input::KeyMap::StoredDeviceFactor;
        return input < Input::Device::GetInputCount(device);
    }
}

namespace Input
{
    // Exported, so that other modules may bind the constants to references.
    constexpr int32_t KeyMap::IdCount;
    constexpr int32_t KeyMap::PrimarySlot;
    constexpr int32_t KeyMap::AlternateSlot;
    constexpr int32_t KeyMap::SlotCount;
    constexpr int32_t KeyMap::Unbound;
    constexpr int32_t KeyMap::StoredDeviceFactor;

    KeyMap::KeyMap() : _suspendCount(0), _bindings()
    {
    }

    KeyMap::~KeyMap()
    {
        _bindings.Clear();
    }

    int32_t KeyMap::Suspend(bool on)
    {
        // The count isn't clamped: a lone Suspend(false) takes it from 0 to -1, and the next
        // Suspend(true) then reaches only 0, which doesn't suspend.
        _suspendCount += on ? 1 : -1;
        return _suspendCount;
    }

    KeyMap::Binding* KeyMap::Find(int32_t id)
    {
        // The cast folds ids 256 apart together, so 260 finds id 4 and -1 finds 255. The pointer
        // refers to the map's own entry and must not be kept past ClearAll.
        auto found = _bindings.Find(static_cast<uint8_t>(id));
        return found.IsValid() ? &found->value : nullptr;
    }

    const KeyMap::Binding* KeyMap::Find(int32_t id) const
    {
        auto found = _bindings.Find(static_cast<uint8_t>(id));
        return found.IsValid() ? &found->value : nullptr;
    }

    void KeyMap::RegisterInput(int32_t id, int32_t device, int32_t input, const wchar_t* name, bool saved)
    {
        const uint8_t key = static_cast<uint8_t>(id);
        // The alternate slot's input 0 is a filler; the device type alone tells whether a slot is
        // bound.
        const Binding binding = {key,
                                 saved,
                                 name,
                                 {static_cast<int8_t>(device), static_cast<int8_t>(Unbound)},
                                 {static_cast<uint8_t>(input), 0}};
        _bindings.Insert(key, binding);
    }

    void KeyMap::ClearAll()
    {
        _bindings.Clear();
    }

    void KeyMap::SetInput(int32_t id, int32_t slot, int32_t device, int32_t input)
    {
        Binding* binding = Find(id);
        if (binding == nullptr || !KeyMapIsSlot(slot))
            return;
        // Neither number is checked, only narrowed: an input of 300 would be kept as 44.
        binding->devices[slot] = static_cast<int8_t>(device);
        binding->inputs[slot] = static_cast<uint8_t>(input);
    }

    void KeyMap::ClearInput(int32_t id, int32_t slot)
    {
        SetInput(id, slot, Unbound, 0);
    }

    void KeyMap::ClearInput(int32_t id, int32_t device, int32_t input)
    {
        Binding* binding = Find(id);
        if (binding == nullptr)
            return;
        // There is no early exit, since both slots may hold the same input.
        for (int32_t slot = 0; slot < SlotCount; ++slot)
        {
            if (binding->devices[slot] == device && binding->inputs[slot] == input)
                ClearInput(id, slot);
        }
    }

    int32_t KeyMap::GetIdForDeviceInput(int32_t device, int32_t input) const
    {
        for (auto entry = _bindings.GetFirst(); entry.IsValid(); entry.Next())
        {
            const Binding& binding = entry->value;
            for (int32_t slot = 0; slot < SlotCount; ++slot)
            {
                // The device type must match too, as input numbers repeat between devices. An
                // unbound slot holds (-1, 0), so asking for that pair finds the first id with such
                // a slot.
                if (binding.devices[slot] == device && binding.inputs[slot] == input)
                    return binding.id;
            }
        }
        return -1;
    }

    int32_t KeyMap::GetInputForId(int32_t id, int32_t slot) const
    {
        const Binding* binding = Find(id);
        // An unbound slot answers 0 here, like a slot bound to input 0; GetDeviceForId tells them
        // apart.
        return binding != nullptr && KeyMapIsSlot(slot) ? binding->inputs[slot] : -1;
    }

    int32_t KeyMap::GetDeviceForId(int32_t id, int32_t slot) const
    {
        const Binding* binding = Find(id);
        return binding != nullptr && KeyMapIsSlot(slot) ? binding->devices[slot] : -1;
    }

    void KeyMap::GetIdList(Collection::Array<int32_t>& ids) const
    {
        for (auto entry = _bindings.GetFirst(); entry.IsValid(); entry.Next())
        {
            if (entry->value.saved)
                ids.Add(entry->value.id);
        }
    }

    // Shared by the four readings. Result() is the type's false or zero and doubles as "no
    // answer", so a primary slot at rest lets the alternate be tried.
    template <typename Result, typename Read>
    Result KeyMap::Query(int32_t gamepad, int32_t id, Read read) const
    {
        const Binding* binding = Find(id);
        const Device* device = Device::Get();
        if (binding == nullptr || device == nullptr)
            return Result();
        for (int32_t slot = 0; slot < SlotCount; ++slot)
        {
            const int32_t type = binding->devices[slot];
            if (type == Unbound)
                continue;
            // Text entry owns the keyboard: the first keyboard binding ends the query.
            if (type == Device::Keyboard && IsSuspended())
                return Result();
            const Result result = read(*device, type, type == Device::Gamepad ? gamepad : 0, binding->inputs[slot]);
            // The first reading that isn't zero wins, not the larger one: 100 in the primary slot
            // hides 32767 in the alternate.
            if (result != Result())
                return result;
        }
        return Result();
    }

    bool KeyMap::Pressed(int32_t gamepad, int32_t id) const
    {
        return Query<bool>(gamepad, id, [](const Device& device, int32_t type, int32_t index, int32_t input) {
            return device.Pressed(type, index, input);
        });
    }

    bool KeyMap::Released(int32_t gamepad, int32_t id) const
    {
        return Query<bool>(gamepad, id, [](const Device& device, int32_t type, int32_t index, int32_t input) {
            return device.Released(type, index, input);
        });
    }

    int16_t KeyMap::GetValue(int32_t gamepad, int32_t id) const
    {
        return Query<int16_t>(gamepad, id, [](const Device& device, int32_t type, int32_t index, int32_t input) {
            return device.GetValue(type, index, input);
        });
    }

    float KeyMap::GetNormalizedValue(int32_t gamepad, int32_t id) const
    {
        return Query<float>(gamepad, id, [](const Device& device, int32_t type, int32_t index, int32_t input) {
            return device.GetNormalizedValue(type, index, input);
        });
    }

    void KeyMap::Load()
    {
        const IO::Persistence* settings = IO::Persistence::Get();
        if (settings == nullptr)
            return;
        for (auto entry = _bindings.GetFirst(); entry.IsValid(); entry.Next())
        {
            Binding& binding = entry->value;
            if (!binding.saved || binding.name == nullptr || binding.name[0] == 0)
                continue;
            for (int32_t slot = 0; slot < SlotCount; ++slot)
            {
                // The settings are outside input: only a binding the input device can answer replaces the slot.
                int32_t value = KeyMapMissingValue;
                // With nothing stored, value stays -2, which neither branch accepts, so the
                // registered binding survives. It can't start as -1, since that is a stored
                // unbound slot.
                settings->Get(Group, KeyMapSettingName(binding.name, slot).Get(), value);
                if (value == Unbound)
                {
                    binding.devices[slot] = static_cast<int8_t>(Unbound);
                    binding.inputs[slot] = 0;
                }
                else if (KeyMapIsStoredBinding(value))
                {
                    binding.devices[slot] = static_cast<int8_t>(value / StoredDeviceFactor);
                    binding.inputs[slot] = static_cast<uint8_t>(value % StoredDeviceFactor);
                }
            }
        }
    }

    void KeyMap::Save() const
    {
        IO::Persistence* settings = IO::Persistence::Get();
        if (settings == nullptr)
            return;
        for (auto entry = _bindings.GetFirst(); entry.IsValid(); entry.Next())
        {
            const Binding& binding = entry->value;
            if (!binding.saved || binding.name == nullptr || binding.name[0] == 0)
                continue;
            for (int32_t slot = 0; slot < SlotCount; ++slot)
            {
                const int32_t device = binding.devices[slot];
                // Device type 2 with input 5 is stored as 517, which Load splits back. Unbound
                // needs its own case: -1 * 256 + 0 would store -256, which Load ignores, so the
                // slot would keep its registered binding.
                const int32_t value = device == Unbound ? Unbound : device * StoredDeviceFactor + binding.inputs[slot];
                settings->Set(Group, KeyMapSettingName(binding.name, slot).Get(), value);
            }
        }
    }
}
