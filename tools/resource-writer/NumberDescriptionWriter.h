#pragma once

// Compiled files of the value displays and the slider (number, progress bar, graph and slider descriptions), in the
// form ElementDescriptionWriter.h writes the others: the base block, then the class's block with its fields as they
// stand and references by path.

#include "io/Stream.h"
#include "resource-writer/ElementDescriptionWriter.h"
#include "system/Filename.h"
#include "system/String.h"
#include "ui/GraphDescription.h"
#include "ui/ProgressElement.h"
#include "ui/SliderDescription.h"
#include "ui/SliderElement.h"

#include <cstdint>

namespace ResourceWriter
{
    struct NumberFields
    {
        ElementFields element;
        System::Filename font;
        uint32_t numberType = 0;  // 0 whole, 1 fractional
        int32_t intValue = 0;
        float floatValue = 0.0f;
        bool showSign = false;
    };

    struct ProgressFields
    {
        ElementFields element;
        uint32_t reserved = 0;
        System::Filename sheet;
        System::String names[UI::ProgressElement::PieceCount];  // in piece order
        System::Filename textChild;
    };

    struct GraphFields
    {
        ElementFields element;
        int32_t plotWidth = UI::GraphDescription::DefaultPlotSize;
        int32_t plotHeight = UI::GraphDescription::DefaultPlotSize;
        int32_t tickLength = UI::GraphDescription::DefaultTickLength;
        uint32_t reserved = UI::GraphDescription::DefaultReserved;
        System::Filename sheet;
        System::String lineName;
    };

    struct SliderFields
    {
        ElementFields element;
        System::Filename valueChild;
        System::Filename sheet;
        System::String names[UI::SliderElement::PieceCount];  // in piece order
        int32_t trackOffset = 0;
        int32_t thumbInset = 0;
        float minimum = 0.0f;
        float maximum = 1.0f;
        int32_t steps = UI::SliderDescription::DefaultSteps;
    };

    void WriteNumberDescriptionData(IO::Stream& stream, const NumberFields& number);
    void WriteProgressDescriptionData(IO::Stream& stream, const ProgressFields& progress);
    void WriteGraphDescriptionData(IO::Stream& stream, const GraphFields& graph);
    void WriteSliderDescriptionData(IO::Stream& stream, const SliderFields& slider);

    bool WriteNumberDescription(const System::Filename& file, const NumberFields& number);
    bool WriteProgressDescription(const System::Filename& file, const ProgressFields& progress);
    bool WriteGraphDescription(const System::Filename& file, const GraphFields& graph);
    bool WriteSliderDescription(const System::Filename& file, const SliderFields& slider);
}
