#pragma once

// Compiled files of the image, animated-image and document-text descriptions, written as they stand in the form
// the engine reads (see ElementDescriptionWriter.h): resource references by path, an empty path for none.

#include "collection/Array.h"
#include "io/Stream.h"
#include "resource-writer/ElementDescriptionWriter.h"
#include "system/Filename.h"
#include "system/String.h"

#include <cstdint>

namespace ResourceWriter
{
    struct ImageFields
    {
        ElementFields element;
        System::Filename sheet;
        System::String spriteName;
        int32_t width = -1;
        int32_t height = -1;
    };

    struct AnimatedImageFields
    {
        ImageFields image;
        Collection::Array<System::String> frameNames;
        int32_t rate = 30;
    };

    struct DocumentTextFields
    {
        ElementFields element;
        System::Filename table;
        System::String textName;
        System::Filename sheet;
        Collection::Array<System::String> bulletNames;
        System::String underlineName;
        uint32_t linkColor = 0xFFEEEE00;
        uint32_t hoverColor = 0xFFFFFF00;
        uint32_t pressedColor = 0xFFCCCC00;
        int32_t indent = 4;
        int32_t width = 300;
        Collection::Array<System::Filename> fonts;
        Collection::Array<System::Filename> sheets;
        Collection::Array<uint32_t> colors;
        System::Filename drawings;  // a resource list of sprite captures
    };

    void WriteImageDescriptionData(IO::Stream& stream, const ImageFields& image);
    void WriteAnimatedImageDescriptionData(IO::Stream& stream, const AnimatedImageFields& animated);
    void WriteDocumentTextDescriptionData(IO::Stream& stream, const DocumentTextFields& document);

    bool WriteImageDescription(const System::Filename& file, const ImageFields& image);
    bool WriteAnimatedImageDescription(const System::Filename& file, const AnimatedImageFields& animated);
    bool WriteDocumentTextDescription(const System::Filename& file, const DocumentTextFields& document);
}
