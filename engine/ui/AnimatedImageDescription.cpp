/*
 * Loads and saves the frame names and rate of an animated image and builds elements from them.
 * Serialize handles the base part first, then its own block. CreateInstance turns the stored names
 * into sprites of the base's sheet, so the element works with indices and needs no name lookup
 * while it plays.
 */
#include "ui/AnimatedImageDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/AnimatedImageElement.h"
#include "ui/Sprite.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(AnimatedImageDescription, ImageDescription);

    AnimatedImageDescription::AnimatedImageDescription() : _rate(AnimatedImageElement::DefaultRate) {}

    AnimatedImageDescription::~AnimatedImageDescription() {}

    bool AnimatedImageDescription::Serialize(IO::Stream& stream)
    {
        if (!ImageDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
            _frameNames.SetCount(0);
        serializer.SerializeArray(_frameNames);
        serializer.Serialize(_rate);
        return !serializer.HasFailed();
    }

    Object::External* AnimatedImageDescription::Reconstruct()
    {
        // Destroys and rebuilds the object in the same memory, so its address stays the same while
        // its fields return to their defaults.
        this->~AnimatedImageDescription();
        return new (this) AnimatedImageDescription();
    }

    void AnimatedImageDescription::Destruct() { this->~AnimatedImageDescription(); }

    Object::External* AnimatedImageDescription::Construct() { return new (this) AnimatedImageDescription(); }

    Element* AnimatedImageDescription::CreateInstance(const Dialog*) const
    {
        AnimatedImageElement* element = new AnimatedImageElement();
        if (element == nullptr)
            return nullptr;
        ImageDescription::CreateInstance(element);
        element->_frames.SetCount(0);
        // A name that isn't found still adds a frame, which keeps the cycle length and the
        // position of the later frames.
        for (int32_t i = 0; i < _frameNames.GetCount(); ++i)
            element->_frames.Add(Sprite(GetSpriteSheet(), FindSprite(_frameNames[i])));
        element->_rate = _rate;
        return element;
    }
}
