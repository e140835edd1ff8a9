#pragma once

#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"
#include "system/String.h"
#include "ui/Element.h"
#include "ui/ElementDescription.h"
#include "ui/Sprite.h"
#include "ui/SpriteSheet.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

// An outline drawn at screen coordinates: the rectangle the sprite-capture panel is about to record. It measures
// 1 x 1 so that it takes no room in its dialog, and draws its four edges as lines of its sprite in the element's
// colour, whatever its own place is.
class CaptureBoxElement : public UI::Element
{
    REFLECTED_TYPE(CaptureBoxElement);

public:
    // No sprite, the rectangle 0.
    CaptureBoxElement();
    ~CaptureBoxElement() override;

    // 1 x 1, only while needs-size is set.
    void ComputeSize() override;
    // The base layout, then the element placed in the bounds by its alignment and padding.
    void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    // The border, then the top, bottom, left and right edges of the rectangle in the element's colour with the
    // alpha applied (halved when dimmed).
    void Draw(UI::SpriteContext& context, unsigned char alpha) const override;

    void SetRect(int32_t rectLeft, int32_t rectTop, int32_t rectRight, int32_t rectBottom);
    void SetSprite(const UI::Sprite& lineSprite) { sprite = lineSprite; }
    const UI::Sprite& GetSprite() const { return sprite; }

    UI::Sprite sprite;
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// The description of a capture box: the base fields and the line sprite, named in its sheet.
//
// Stored form (file version 0x104): the element description's block, then one serializer block of version 0: the
// sprite sheet (resource pointer) and the sprite's name (string).
class CaptureBoxDescription : public Object::InPlaceResource<CaptureBoxDescription, UI::ElementDescription>
{
    REFLECTED_TYPE(CaptureBoxDescription);

public:
    static constexpr int32_t FileVersion = UI::ElementDescription::FileVersion | 0x100;

    // No sheet, an empty name.
    CaptureBoxDescription();
    ~CaptureBoxDescription() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    // Reading starts from the defaults; false when a block cannot be read whole.
    bool Serialize(IO::Stream& stream) override;
    // A new CaptureBoxElement with the base fields and the sprite of the name in the sheet (invalid when either is
    // missing), owned by the caller.
    UI::Element* CreateInstance(const UI::Dialog* dialog) const override;

    Object::ExternalPtr<UI::SpriteSheet> spriteSheet;
    System::String spriteName;
};
