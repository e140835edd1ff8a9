#pragma once

#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/ElementDescription.h"
#include "ui/SpriteSheet.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    // The description of a line graph: the plot size, the tick length and the line sprite by name in a sheet.
    //
    // Stored form (file version 0x104): the element description's block, then one serializer block of version 0:
    //   i32 plot width, i32 plot height, i32 tick length, u32 reserved, sheet (resource reference), string line
    //   sprite name
    class QUENDLE_API GraphDescription : public ElementDescription
    {
        REFLECTED_TYPE(GraphDescription);

    public:
        static constexpr int32_t FileVersion = 0x100 + ElementDescription::FileVersion;
        static constexpr int32_t DefaultPlotSize = 100;
        static constexpr int32_t DefaultTickLength = 4;
        static constexpr uint32_t DefaultReserved = 0xFFFFFFFF;

        // Plot 100 x 100, ticks 4 long, no sheet or name.
        GraphDescription();
        GraphDescription(const GraphDescription& source) = default;
        GraphDescription& operator=(const GraphDescription& source) = default;
        ~GraphDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from no sheet or name; false when either block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        // A new GraphElement with the base fields, the plot size, tick length and line sprite; owned by the caller.
        Element* CreateInstance(const Dialog* dialog) const override;
        Object::External* Construct();

        int32_t GetPlotWidth() const { return _plotWidth; }
        int32_t GetPlotHeight() const { return _plotHeight; }
        int32_t GetTickLength() const { return _tickLength; }
        Object::ExternalPtr<SpriteSheet> GetSheet() const { return _sheet; }
        System::String GetLineName() const { return _lineName; }

    private:
        int32_t _plotWidth;
        int32_t _plotHeight;
        int32_t _tickLength;
        uint32_t _reserved;
        Object::ExternalPtr<SpriteSheet> _sheet;
        System::String _lineName;
    };
}
