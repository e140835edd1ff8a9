#pragma once

#include "system/Api.h"
#include "system/HeapAllocated.h"
#include "collection/Array.h"
#include "collection/Map.h"

#include <cstdint>

namespace Input
{
    // The game's actions and their key bindings. Each action is a small id (its low 8 bits count: 0 to 255) with a
    // name and two bindings, primary (slot 0) and alternate (slot 1), each a device type and an input of that device
    // (Input::Device's types and inputs), or unbound. Saved actions keep their bindings in the settings group "Input"
    // under their name and the name followed by "Alt". While the suspend count is above zero (text entry), keyboard
    // bindings read nothing. Main thread only.
    //
    // An id never registered answers false, 0 or -1 and is not changed; a binding outside the device types or their
    // inputs reads nothing.
    class QUENDLE_API KeyMap : public System::HeapAllocated<8>
    {
    public:
        static constexpr const wchar_t* Group = L"Input";
        // Appended to the name for the alternate slot's setting.
        static constexpr const wchar_t* AlternateSuffix = L"Alt";

        // Ids are kept by their low 8 bits: 0 to IdCount - 1.
        static constexpr int32_t IdCount = 256;
        static constexpr int32_t PrimarySlot = 0;
        static constexpr int32_t AlternateSlot = 1;
        static constexpr int32_t SlotCount = 2;
        // The device type of an unbound slot, and its stored value.
        static constexpr int32_t Unbound = -1;
        // A stored binding is the device type x StoredDeviceFactor + the input.
        static constexpr int32_t StoredDeviceFactor = 256;

        KeyMap();
        ~KeyMap();
        KeyMap(const KeyMap& source) = default;
        KeyMap& operator=(const KeyMap& source) = default;

        // Raises the count when on, else lowers it; the new count. Users raise and lower it in pairs.
        int32_t Suspend(bool on);
        bool IsSuspended() const { return _suspendCount > 0; }

        // Adds the id with the primary slot bound to (device, input) and the alternate unbound. An id already
        // present keeps its name, flag and bindings. The name is not copied: it must outlive the key map. Saved ids
        // are stored in the settings and listed by GetIdList.
        void RegisterInput(int32_t id, int32_t device, int32_t input, const wchar_t* name, bool saved);
        void ClearAll();

        void SetInput(int32_t id, int32_t slot, int32_t device, int32_t input);
        // Unbinds the slot.
        void ClearInput(int32_t id, int32_t slot);
        // Unbinds each slot of the id bound to exactly (device, input).
        void ClearInput(int32_t id, int32_t device, int32_t input);

        // The lowest id with a slot bound to exactly (device, input), slot 0 looked at before slot 1; -1 for none.
        int32_t GetIdForDeviceInput(int32_t device, int32_t input) const;
        // The slot's input (0 to 255) and device type (-1 when unbound); -1 for an id not registered.
        int32_t GetInputForId(int32_t id, int32_t slot) const;
        int32_t GetDeviceForId(int32_t id, int32_t slot) const;
        // Appends the saved ids in ascending order.
        void GetIdList(Collection::Array<int32_t>& ids) const;

        // The input device's reading of the first slot that answers: a gamepad binding reads the given gamepad.
        // While suspended, the first keyboard binding met answers false or 0 for both slots.
        bool Pressed(int32_t gamepad, int32_t id) const;
        bool Released(int32_t gamepad, int32_t id) const;
        int16_t GetValue(int32_t gamepad, int32_t id) const;
        float GetNormalizedValue(int32_t gamepad, int32_t id) const;

        // Reads the saved ids' bindings from the settings. A stored -1 unbinds the slot; a stored device type and
        // input that the input device has replaces the slot; anything else (nothing stored included) keeps it.
        void Load();
        // Stores the saved ids' bindings: device type x 256 + input, or -1 for an unbound slot.
        void Save() const;

    private:
        struct Binding
        {
            uint8_t id;
            bool saved;
            const wchar_t* name;
            int8_t devices[SlotCount];
            uint8_t inputs[SlotCount];
        };

        // The binding of an id, or null when it is not registered.
        Binding* Find(int32_t id);
        const Binding* Find(int32_t id) const;
        // The reading of the first slot whose reading is not zero (see Pressed).
        template <typename Result, typename Read>
        Result Query(int32_t gamepad, int32_t id, Read read) const;

        int32_t _suspendCount;
        Collection::Map<uint8_t, Binding> _bindings;
    };
}
