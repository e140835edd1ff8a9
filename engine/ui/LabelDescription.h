#pragma once

#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/SpriteSheet.h"
#include "ui/TextDescription.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    // The description of a label: a text description with the text's alignment beside the icon, the icon's
    // placement, the minimum text width, the gap, the icon's size (0 or less: the sprite's own) and the icon, a
    // sprite of a sheet named once when the element is made. The icon starts in the element colour.
    //
    // Stored form (file version 0x2304): the text description's blocks, then one serializer block of version 0:
    //   icon sheet (resource reference), string icon sprite name, u32 text alignment, u32 icon placement,
    //   i32 minimum text width, i32 gap, i32 icon width, i32 icon height
    class QUENDLE_API LabelDescription : public TextDescription
    {
        REFLECTED_TYPE(LabelDescription);

    public:
        static constexpr int32_t FileVersion = 0x2000 + TextDescription::FileVersion;

        // Text middle-left, icon left, no minimum text width, gap 2, icon of the sprite's own size, no sheet.
        LabelDescription();
        LabelDescription(const LabelDescription& source) = default;
        LabelDescription& operator=(const LabelDescription& source) = default;
        ~LabelDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from the defaults; false when a block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        // A new LabelElement with the text's fields and the label's, owned by the caller.
        Element* CreateInstance(const Dialog* dialog) const override;
        Object::External* Construct();

        uint32_t GetTextAlignment() const { return _textAlignment; }
        uint32_t GetIconPlacement() const { return _iconPlacement; }
        int32_t GetMinTextWidth() const { return _minTextWidth; }
        int32_t GetGap() const { return _gap; }
        int32_t GetIconWidth() const { return _iconWidth; }
        int32_t GetIconHeight() const { return _iconHeight; }
        Object::ExternalPtr<SpriteSheet> GetIconSheet() const { return _iconSheet; }
        System::String GetIconName() const { return _iconName; }

    private:
        uint32_t _textAlignment;
        uint32_t _iconPlacement;
        int32_t _minTextWidth;
        int32_t _gap;
        int32_t _iconWidth;
        int32_t _iconHeight;
        Object::ExternalPtr<SpriteSheet> _iconSheet;
        System::String _iconName;
    };
}
