/*
 * Writes lists, radio groups, page groups and tabs as compiled files. Lists and tabs build on the
 * element block, radio and page groups on the group block; in each case the base comes first and
 * the class's own fields follow on the same stream. The whole-file functions hand
 * CompiledFile::Write the type, the version and a lambda that writes the block.
 */
#include "resource-writer/ChoiceDescriptionWriter.h"

#include "io/Serializer.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/StoredValues.h"
#include "ui/ListDescription.h"
#include "ui/PageDescription.h"
#include "ui/RadioDescription.h"
#include "ui/TabDescription.h"

#include <functional>

namespace ResourceWriter
{
    void WriteListDescriptionData(IO::Stream& stream, const ListFields& list)
    {
        WriteElementDescriptionData(stream, list.element);
        IO::Serializer serializer(stream, 0);
        WriteReference(serializer, list.background);
        WriteReference(serializer, list.content);
        WriteReference(serializer, list.highlightSheet);
        WriteString(serializer, list.highlightName);
        WriteUnsigned(serializer, list.hoverColor);
        WriteUnsigned(serializer, list.selectionColor);
    }

    // The radios themselves belong to the group's fields; only the initial choice is added here,
    // written as given without a check against the group.
    void WriteRadioDescriptionData(IO::Stream& stream, const RadioFields& radio)
    {
        WriteGroupDescriptionData(stream, radio.group);
        IO::Serializer serializer(stream, 0);
        WriteInt(serializer, radio.initialRadio);
    }

    // The block has the same shape as a radio group's, a group and one integer, so it is the type
    // id in the file that tells the two apart.
    void WritePageDescriptionData(IO::Stream& stream, const PageFields& pages)
    {
        WriteGroupDescriptionData(stream, pages.group);
        IO::Serializer serializer(stream, 0);
        WriteInt(serializer, pages.initialPage);
    }

    void WriteTabDescriptionData(IO::Stream& stream, const TabFields& tabs)
    {
        WriteElementDescriptionData(stream, tabs.element);
        IO::Serializer serializer(stream, 0);
        WriteReference(serializer, tabs.strip);
        WriteReference(serializer, tabs.body);
        WriteReference(serializer, tabs.frame);
        WriteReference(serializer, tabs.connectorSheet);
        // The connector names are stored without a count, unlike the tabs below, so a reader has
        // to know their number beforehand.
        for (const System::String& name : tabs.connectorNames)
            WriteString(serializer, name);
        WriteInt(serializer, tabs.margin);
        WriteInt(serializer, tabs.tabs.GetCount());
        for (int32_t i = 0; i < tabs.tabs.GetCount(); ++i)
        {
            // Each tab is a pair, its button and then the container, so a count of 3 is followed
            // by 6 references.
            WriteReference(serializer, tabs.tabs[i].button);
            WriteReference(serializer, tabs.tabs[i].container);
        }
    }

    bool WriteListDescription(const System::Filename& file, const ListFields& list)
    {
        // CompiledFile::Write supplies only a stream, so the lambda brings in the fields. It
        // captures them by reference, which avoids copying them.
        return CompiledFile::Write(file, UI::ListDescription::TypeId(), UI::ListDescription::FileVersion,
                                     [&](IO::Stream& stream) { WriteListDescriptionData(stream, list); });
    }

    bool WriteRadioDescription(const System::Filename& file, const RadioFields& radio)
    {
        return CompiledFile::Write(file, UI::RadioDescription::TypeId(), UI::RadioDescription::FileVersion,
                                     [&](IO::Stream& stream) { WriteRadioDescriptionData(stream, radio); });
    }

    bool WritePageDescription(const System::Filename& file, const PageFields& pages)
    {
        return CompiledFile::Write(file, UI::PageDescription::TypeId(), UI::PageDescription::FileVersion,
                                     [&](IO::Stream& stream) { WritePageDescriptionData(stream, pages); });
    }

    bool WriteTabDescription(const System::Filename& file, const TabFields& tabs)
    {
        return CompiledFile::Write(file, UI::TabDescription::TypeId(), UI::TabDescription::FileVersion,
                                     [&](IO::Stream& stream) { WriteTabDescriptionData(stream, tabs); });
    }
}
