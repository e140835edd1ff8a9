/*
 * Draws the outline of a rectangle given through SetRect, independent of the place the dialog's
 * layout assigns to the element. The description reads or writes a sprite sheet and a sprite name
 * after the base fields, and CreateInstance turns the two into the element's line sprite. The
 * rectangle stays 0 until SetRect is called, so the caller has to supply it after creation.
 */
#include "interface/debug/CaptureBox.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/SpriteContext.h"

REFLECTED_TYPE_DEFINE(CaptureBoxElement, Element);
REFLECTED_TYPE_DEFINE(CaptureBoxDescription, ElementDescription);

CaptureBoxElement::CaptureBoxElement() : left(0), top(0), right(0), bottom(0) {}

CaptureBoxElement::~CaptureBoxElement() {}

void CaptureBoxElement::ComputeSize()
{
    if (!NeedsSizeCalc())
        return;
    _layoutWidth = 1;
    _layoutHeight = 1;
    // With the flag cleared, further calls return at the top until something sets it again.
    _flags &= ~FlagNeedsSize;
}

void CaptureBoxElement::ComputeLayout(int32_t boundsLeft, int32_t boundsTop, int32_t boundsRight,
                                      int32_t boundsBottom)
{
    Element::ComputeLayout(boundsLeft, boundsTop, boundsRight, boundsBottom);
    PlaceAligned(boundsLeft, boundsTop, boundsRight, boundsBottom);
}

void CaptureBoxElement::Draw(UI::SpriteContext& context, unsigned char alpha) const
{
    Element::Draw(context, alpha);
    const uint32_t color = ComputeColor(_color, alpha);
    context.AddLine(sprite, left, top, right, top, color);
    context.AddLine(sprite, left, bottom, right, bottom, color);
    context.AddLine(sprite, left, top, left, bottom, color);
    context.AddLine(sprite, right, top, right, bottom, color);
}

void CaptureBoxElement::SetRect(int32_t rectLeft, int32_t rectTop, int32_t rectRight, int32_t rectBottom)
{
    left = rectLeft;
    top = rectTop;
    right = rectRight;
    bottom = rectBottom;
}

CaptureBoxDescription::CaptureBoxDescription() {}

CaptureBoxDescription::~CaptureBoxDescription() {}

bool CaptureBoxDescription::Serialize(IO::Stream& stream)
{
    if (!UI::ElementDescription::Serialize(stream))
        return false;
    IO::Serializer serializer(stream, 0);
    if (serializer.GetDirection() == IO::Stream::DirectionRead)
    {
        // Both fields are emptied before reading, so nothing from an earlier load survives a read
        // that fails early.
        spriteSheet = Object::ExternalPtr<UI::SpriteSheet>();
        spriteName = System::String();
    }
    spriteSheet.Serialize(serializer);
    serializer.SerializeString(spriteName);
    return !serializer.HasFailed();
}

UI::Element* CaptureBoxDescription::CreateInstance(const UI::Dialog*) const
{
    CaptureBoxElement* element = new CaptureBoxElement();
    UI::ElementDescription::CreateInstance(element);
    // The sheet is tested first because the name lookup goes through its pointer; -1 stands for no
    // sprite.
    const int32_t index =
        spriteSheet.IsValid() && !spriteName.IsEmpty() ? spriteSheet->GetSpriteIndexFromName(spriteName) : -1;
    element->SetSprite(UI::Sprite(spriteSheet, index));
    return element;
}
