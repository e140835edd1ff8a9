/*
 * Stores four kinds of widget description, each as the common element block followed by a version
 * 0 block with the widget's own fields. The data functions only append to a stream, so they also
 * serve to compose larger files. The file functions pass one of them, wrapped in a lambda, to
 * CompiledFile::Write, which adds the header and returns whether the writing succeeded.
 */
#include "resource-writer/ContainerDescriptionWriter.h"

#include "io/Serializer.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/StoredValues.h"
#include "ui/ClipRegionDescription.h"
#include "ui/ContainerDescription.h"
#include "ui/GroupDescription.h"
#include "ui/ScrollDescription.h"

#include <functional>

namespace ResourceWriter
{
    // The fields carry no tags, so their order here is the format; moving a line changes what a
    // reader gets for every field after it.
    void WriteScrollDescriptionData(IO::Stream& stream, const ScrollFields& scroll)
    {
        WriteElementDescriptionData(stream, scroll.element);
        IO::Serializer serializer(stream, 0);
        WriteReference(serializer, scroll.sheet);
        // The array's size is fixed by UI::ScrollElement::PieceCount, so no count is stored;
        // changing that constant changes the layout of the file.
        for (const System::String& name : scroll.names)
            WriteString(serializer, name);
        WriteBool(serializer, scroll.vertical);
        WriteInt(serializer, scroll.endInset);
        WriteUnsigned(serializer, scroll.barColor);
        WriteUnsigned(serializer, scroll.reserved);
    }

    // Stores the children by path alone, in array order; their own descriptions are not written
    // here.
    void WriteGroupDescriptionData(IO::Stream& stream, const GroupFields& group)
    {
        WriteElementDescriptionData(stream, group.element);
        IO::Serializer serializer(stream, 0);
        // The count goes first because the list has no end mark: three children give 3 and then
        // three references, and an empty group gives just 0.
        WriteInt(serializer, group.children.GetCount());
        for (int32_t i = 0; i < group.children.GetCount(); ++i)
            WriteReference(serializer, group.children[i]);
    }

    void WriteClipRegionDescriptionData(IO::Stream& stream, const ClipRegionFields& clip)
    {
        // This call opens and ends the base block itself, so the serializer below starts a second
        // block beside it, not inside it.
        WriteElementDescriptionData(stream, clip.element);
        IO::Serializer serializer(stream, 0);
        WriteInt(serializer, clip.width);
        WriteInt(serializer, clip.height);
        WriteReference(serializer, clip.content);
    }

    void WriteContainerDescriptionData(IO::Stream& stream, const ContainerFields& container)
    {
        WriteElementDescriptionData(stream, container.element);
        IO::Serializer serializer(stream, 0);
        WriteInt(serializer, container.width);
        WriteInt(serializer, container.height);
        WriteInt(serializer, container.spacing);
        // The horizontal bar comes before the vertical one; both are plain references, so swapping
        // them would still give a file of the same shape.
        WriteReference(serializer, container.horizontalBar);
        WriteReference(serializer, container.verticalBar);
        WriteReference(serializer, container.content);
        WriteBool(serializer, container.shrinkWidth);
        WriteBool(serializer, container.shrinkHeight);
    }

    bool WriteScrollDescription(const System::Filename& file, const ScrollFields& scroll)
    {
        // The lambda holds the fields by reference, which is enough because CompiledFile::Write
        // calls it before returning. If the file cannot be created it is not called at all.
        return CompiledFile::Write(file, UI::ScrollDescription::TypeId(), UI::ScrollDescription::FileVersion,
                                        [&](IO::Stream& stream) { WriteScrollDescriptionData(stream, scroll); });
    }

    bool WriteGroupDescription(const System::Filename& file, const GroupFields& group)
    {
        return CompiledFile::Write(file, UI::GroupDescription::TypeId(), UI::GroupDescription::FileVersion,
                                        [&](IO::Stream& stream) { WriteGroupDescriptionData(stream, group); });
    }

    bool WriteClipRegionDescription(const System::Filename& file, const ClipRegionFields& clip)
    {
        return CompiledFile::Write(file, UI::ClipRegionDescription::TypeId(),
                                        UI::ClipRegionDescription::FileVersion,
                                        [&](IO::Stream& stream) { WriteClipRegionDescriptionData(stream, clip); });
    }

    bool WriteContainerDescription(const System::Filename& file, const ContainerFields& container)
    {
        return CompiledFile::Write(file, UI::ContainerDescription::TypeId(),
                                        UI::ContainerDescription::FileVersion, [&](IO::Stream& stream) {
                                            WriteContainerDescriptionData(stream, container);
                                        });
    }
}
