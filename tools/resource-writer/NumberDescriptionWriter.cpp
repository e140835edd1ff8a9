/*
 * Writes number, progress, graph and slider descriptions, each as an element block followed by the
 * fields of its own class. Both parts go to the same stream, so the element block has to be
 * finished before the first field is written. The file functions pair each fields struct with its
 * UI class and its block function through CompiledFile::Write.
 */
#include "resource-writer/NumberDescriptionWriter.h"

#include "io/Serializer.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/StoredValues.h"
#include "ui/NumberDescription.h"
#include "ui/ProgressDescription.h"

namespace ResourceWriter
{
    void WriteNumberDescriptionData(IO::Stream& stream, const NumberFields& number)
    {
        WriteElementDescriptionData(stream, number.element);
        IO::Serializer serializer(stream, 0);
        WriteReference(serializer, number.font);
        WriteUnsigned(serializer, number.numberType);
        // Both values are stored whatever the number type says, so the block has the same fields
        // for whole and fractional numbers.
        WriteInt(serializer, number.intValue);
        WriteFloat(serializer, number.floatValue);
        WriteBool(serializer, number.showSign);
    }

    void WriteProgressDescriptionData(IO::Stream& stream, const ProgressFields& progress)
    {
        WriteElementDescriptionData(stream, progress.element);
        IO::Serializer serializer(stream, 0);
        WriteUnsigned(serializer, progress.reserved);
        WriteReference(serializer, progress.sheet);
        // No count is written for the names: the array has UI::ProgressElement::PieceCount
        // entries, and each is stored, even an empty one. Changing that constant therefore changes
        // the file layout.
        for (const System::String& name : progress.names)
            WriteString(serializer, name);
        WriteReference(serializer, progress.textChild);
    }

    void WriteGraphDescriptionData(IO::Stream& stream, const GraphFields& graph)
    {
        WriteElementDescriptionData(stream, graph.element);
        IO::Serializer serializer(stream, 0);
        WriteInt(serializer, graph.plotWidth);
        WriteInt(serializer, graph.plotHeight);
        WriteInt(serializer, graph.tickLength);
        // The reserved value sits between the tick length and the sheet, whereas in the progress
        // block it comes first. It must be written to keep the later fields in place.
        WriteUnsigned(serializer, graph.reserved);
        WriteReference(serializer, graph.sheet);
        WriteString(serializer, graph.lineName);
    }

    void WriteSliderDescriptionData(IO::Stream& stream, const SliderFields& slider)
    {
        WriteElementDescriptionData(stream, slider.element);
        IO::Serializer serializer(stream, 0);
        // The child reference comes ahead of the sheet here, while the progress block stores its
        // child last.
        WriteReference(serializer, slider.valueChild);
        WriteReference(serializer, slider.sheet);
        // As with the progress names, the number stored is fixed by the array size,
        // UI::SliderElement::PieceCount, and no count precedes them.
        for (const System::String& name : slider.names)
            WriteString(serializer, name);
        WriteInt(serializer, slider.trackOffset);
        WriteInt(serializer, slider.thumbInset);
        // The limits are stored as given, so a minimum above the maximum is written unchanged.
        WriteFloat(serializer, slider.minimum);
        WriteFloat(serializer, slider.maximum);
        WriteInt(serializer, slider.steps);
    }

    bool WriteNumberDescription(const System::Filename& file, const NumberFields& number)
    {
        return CompiledFile::Write<UI::NumberDescription>(file, number, &WriteNumberDescriptionData);
    }

    bool WriteProgressDescription(const System::Filename& file, const ProgressFields& progress)
    {
        return CompiledFile::Write<UI::ProgressDescription>(file, progress, &WriteProgressDescriptionData);
    }

    bool WriteGraphDescription(const System::Filename& file, const GraphFields& graph)
    {
        return CompiledFile::Write<UI::GraphDescription>(file, graph, &WriteGraphDescriptionData);
    }

    bool WriteSliderDescription(const System::Filename& file, const SliderFields& slider)
    {
        return CompiledFile::Write<UI::SliderDescription>(file, slider, &WriteSliderDescriptionData);
    }
}
