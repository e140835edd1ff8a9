#pragma once

#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/ElementDescription.h"
#include "ui/SpriteSheet.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    class ImageElement;

    // The description of an image: a sprite named in a sheet and a fixed draw size (0 or less: the sprite's own).
    // The sprite is looked up by name when the element is made; a missing sheet or name gives an invalid sprite,
    // which measures 0 x 0 and draws nothing.
    //
    // Stored form (file version 0x204): the element description's block, then one serializer block of version 0:
    //   sprite sheet (resource reference), string sprite name, i32 width, i32 height
    class QUENDLE_API ImageDescription : public ElementDescription
    {
        REFLECTED_TYPE(ImageDescription);

    public:
        static constexpr int32_t FileVersion = 0x200 + ElementDescription::FileVersion;

        // No sheet or name, width and height -1.
        ImageDescription();
        ImageDescription(const ImageDescription& source) = default;
        ImageDescription& operator=(const ImageDescription& source) = default;
        ~ImageDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from the defaults; false when a block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        // A new ImageElement, owned by the caller; the dialog is not used.
        Element* CreateInstance(const Dialog* dialog) const override;
        Object::External* Construct();

        // Gives an element the base fields, the sprite (the index of the name in the sheet) and the size.
        void CreateInstance(ImageElement* element) const;

        Object::ExternalPtr<SpriteSheet> GetSpriteSheet() const { return _sheet; }
        System::String GetSpriteName() const { return _spriteName; }
        int32_t GetWidth() const { return _width; }
        int32_t GetHeight() const { return _height; }

    protected:
        // The index of a sprite name in the description's sheet; -1 without the sheet or the name.
        int32_t FindSprite(const System::String& name) const;

    private:
        Object::ExternalPtr<SpriteSheet> _sheet;
        System::String _spriteName;
        int32_t _width;
        int32_t _height;
    };
}
