#pragma once

#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "ui/ElementDescription.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    // The description of a scrollable container: the configured size (0 or less: as large as the content), whether
    // a smaller content shrinks it, the gap between the clip region and a bar, and the descriptions of the two bars
    // and of the content.
    //
    // Stored form (file version 0x204): the element description's block, then one serializer block of version 0:
    //   i32 width, i32 height, i32 spacing, horizontal bar, vertical bar, content (description references),
    //   bool shrink width, bool shrink height
    class QUENDLE_API ContainerDescription : public ElementDescription
    {
        REFLECTED_TYPE(ContainerDescription);

    public:
        static constexpr int32_t FileVersion = 0x200 + ElementDescription::FileVersion;

        // 100 by 100, no spacing, no shrinking, no bars, no content.
        ContainerDescription();
        ContainerDescription(const ContainerDescription& source) = default;
        ContainerDescription& operator=(const ContainerDescription& source) = default;
        ~ContainerDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from the defaults; false when either block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        // A new ContainerElement with the base fields and its three slots: a clip region holding the content
        // (sized to the configured size, or the content's where that is 0 or less), the vertical bar and the
        // horizontal bar, each made through the dialog (null when it made nothing). Owned by the caller.
        Element* CreateInstance(const Dialog* dialog) const override;
        Object::External* Construct();

        int32_t GetWidth() const { return _width; }
        int32_t GetHeight() const { return _height; }
        int32_t GetSpacing() const { return _spacing; }
        bool ShrinksWidth() const { return _shrinkWidth; }
        bool ShrinksHeight() const { return _shrinkHeight; }
        Object::ExternalPtr<ElementDescription> GetHorizontalBar() const { return _horizontalBar; }
        Object::ExternalPtr<ElementDescription> GetVerticalBar() const { return _verticalBar; }
        Object::ExternalPtr<ElementDescription> GetContent() const { return _content; }

    private:
        int32_t _width;
        int32_t _height;
        int32_t _spacing;
        bool _shrinkWidth;
        bool _shrinkHeight;
        Object::ExternalPtr<ElementDescription> _horizontalBar;
        Object::ExternalPtr<ElementDescription> _verticalBar;
        Object::ExternalPtr<ElementDescription> _content;
    };
}
