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
    // The description of a clip region: the window's size and the content's description.
    //
    // Stored form (file version 0x104): the element description's block, then one serializer block of version 0:
    //   i32 width, i32 height, content (description reference)
    class QUENDLE_API ClipRegionDescription : public ElementDescription
    {
        REFLECTED_TYPE(ClipRegionDescription);

    public:
        static constexpr int32_t FileVersion = 0x100 + ElementDescription::FileVersion;

        // 100 by 100, no content.
        ClipRegionDescription();
        ClipRegionDescription(const ClipRegionDescription& source) = default;
        ClipRegionDescription& operator=(const ClipRegionDescription& source) = default;
        ~ClipRegionDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from the defaults; false when either block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        // A new ClipRegionElement with the base fields, the size and the content made through the dialog in slot 0
        // (null when it made nothing). Owned by the caller.
        Element* CreateInstance(const Dialog* dialog) const override;
        Object::External* Construct();

        int32_t GetWidth() const { return _width; }
        int32_t GetHeight() const { return _height; }
        Object::ExternalPtr<ElementDescription> GetContent() const { return _content; }

    private:
        int32_t _width;
        int32_t _height;
        Object::ExternalPtr<ElementDescription> _content;
    };
}
