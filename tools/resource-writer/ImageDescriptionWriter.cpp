/*
 * Writes three kinds of interface description as binary blocks and as whole compiled files. Blocks
 * nest from the base outwards: the element block comes first, then the image or document fields,
 * and an animated image puts its own fields after a complete image block. Each block goes straight
 * to the given stream, so the order of the calls is the file layout. The bool functions pass a
 * file name, the fields and the matching block function to CompiledFile::Write.
 */
#include "resource-writer/ImageDescriptionWriter.h"

#include "io/Serializer.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/StoredValues.h"
#include "ui/AnimatedImageDescription.h"
#include "ui/DocumentTextDescription.h"
#include "ui/ImageDescription.h"

namespace ResourceWriter
{
    void WriteImageDescriptionData(IO::Stream& stream, const ImageFields& image)
    {
        // The element block is written directly on the stream before this function makes its own
        // serializer, so the image fields start right behind it.
        WriteElementDescriptionData(stream, image.element);
        IO::Serializer serializer(stream, 0);
        WriteReference(serializer, image.sheet);
        WriteString(serializer, image.spriteName);
        WriteInt(serializer, image.width);
        WriteInt(serializer, image.height);
    }

    void WriteAnimatedImageDescriptionData(IO::Stream& stream, const AnimatedImageFields& animated)
    {
        // This call already writes the element block, so a separate WriteElementDescriptionData
        // call here would store it twice.
        WriteImageDescriptionData(stream, animated.image);
        IO::Serializer serializer(stream, 0);
        // The count goes ahead of the names: three frames give 3 and then three strings, and no
        // frames give just 0. The rate follows directly in both cases.
        WriteInt(serializer, animated.frameNames.GetCount());
        for (int32_t i = 0; i < animated.frameNames.GetCount(); ++i)
            WriteString(serializer, animated.frameNames[i]);
        WriteInt(serializer, animated.rate);
    }

    void WriteDocumentTextDescriptionData(IO::Stream& stream, const DocumentTextFields& document)
    {
        WriteElementDescriptionData(stream, document.element);
        IO::Serializer serializer(stream, 0);
        WriteReference(serializer, document.table);
        WriteString(serializer, document.textName);
        WriteReference(serializer, document.sheet);
        WriteInt(serializer, document.bulletNames.GetCount());
        for (int32_t i = 0; i < document.bulletNames.GetCount(); ++i)
            WriteString(serializer, document.bulletNames[i]);
        WriteString(serializer, document.underlineName);
        WriteUnsigned(serializer, document.linkColor);
        WriteUnsigned(serializer, document.hoverColor);
        WriteUnsigned(serializer, document.pressedColor);
        WriteInt(serializer, document.indent);
        WriteInt(serializer, document.width);
        WriteInt(serializer, document.fonts.GetCount());
        for (int32_t i = 0; i < document.fonts.GetCount(); ++i)
            WriteReference(serializer, document.fonts[i]);
        // This list is separate from the single sheet reference written near the start, which is
        // not counted or repeated here.
        WriteInt(serializer, document.sheets.GetCount());
        for (int32_t i = 0; i < document.sheets.GetCount(); ++i)
            WriteReference(serializer, document.sheets[i]);
        WriteInt(serializer, document.colors.GetCount());
        for (int32_t i = 0; i < document.colors.GetCount(); ++i)
            WriteUnsigned(serializer, document.colors[i]);
        WriteReference(serializer, document.drawings);
    }

    bool WriteImageDescription(const System::Filename& file, const ImageFields& image)
    {
        // The class given as template argument must be the one whose block the function writes,
        // here UI::ImageDescription with WriteImageDescriptionData.
        return CompiledFile::Write<UI::ImageDescription>(file, image, &WriteImageDescriptionData);
    }

    bool WriteAnimatedImageDescription(const System::Filename& file, const AnimatedImageFields& animated)
    {
        return CompiledFile::Write<UI::AnimatedImageDescription>(file, animated, &WriteAnimatedImageDescriptionData);
    }

    bool WriteDocumentTextDescription(const System::Filename& file, const DocumentTextFields& document)
    {
        return CompiledFile::Write<UI::DocumentTextDescription>(file, document, &WriteDocumentTextDescriptionData);
    }
}
