#pragma once

#include "collection/Array.h"
#include "object/External.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/Sprite.h"
#include "ui/SpriteSheet.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace UI
{
    class SpriteContext;

    // A recording of the sprite draws and scissor changes the sprite batcher made inside a rectangle during one
    // pass, replayed at any position. Between BeginAddingSprites and EndAddingSprites (the batcher's Begin and End
    // when it is given the capture) records are appended; EndAddingSprites measures the picture the sprites cover
    // and moves every record so that it starts at (0, 0). A capture is a resource, so a recording is saved and
    // loaded like any other.
    //
    // Compiled form (file version 1), one serializer block of version 0:
    //   i32 sheet count S and S sprite sheets (resource references), i32 width, i32 height,
    //   i32 record count N and N records {i32 slot, string name, i32 left, i32 top, i32 right, i32 bottom,
    //   f32 rotation, u32 color}
    // Loading resolves each record's name in its sheet. A record whose slot names no sheet, or whose sheet or name
    // is missing, replays nothing.
    //
    // Written on a text stream (SaveText), the capture writes its source form for the data builder:
    //   <SpriteCapture id="name" width="W" height="H">
    //     <Sheet path="Dir/Name.ext:id"/>        one per sheet, in order; no path for an absent sheet
    //     <Record slot="S" name="N" left="L" top="T" right="R" bottom="B" rotation="F" color="0xAARRGGBB"/>
    //   </SpriteCapture>
    class QUENDLE_API SpriteCapture : public Object::External
    {
        REFLECTED_TYPE(SpriteCapture);

    public:
        static constexpr int32_t FileVersion = 1;
        // The slots of the scissor records: a scissor rectangle, and a return to the scissor in force when the
        // replay began.
        static constexpr int32_t ScissorSlot = -1;
        static constexpr int32_t FullScissorSlot = -2;

        struct CapturedSprite
        {
            // The fewest bytes a stored record takes: an empty name's count, six 32-bit values and the float.
            static constexpr uint32_t StoredSize = 4 + 4 + 4 * 4 + 4 + 4;

            int32_t slot = ScissorSlot;  // the sheet's position in the sheets, or a scissor slot
            System::String name;         // the sprite's name in its sheet; empty for scissor records
            int32_t left = 0;            // units; after recording, relative to the picture's top-left corner
            int32_t top = 0;
            int32_t right = 0;
            int32_t bottom = 0;
            float rotation = 0.0f;       // degrees
            uint32_t color = 0;

            void Serialize(IO::Serializer& serializer);
        };

        // Nothing recorded, size 0.
        SpriteCapture();
        SpriteCapture(const SpriteCapture& source) = default;
        SpriteCapture& operator=(const SpriteCapture& source) = default;
        ~SpriteCapture() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading replaces every field; false when the block cannot be read whole. On a text stream only writing
        // works: it writes the source form.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        Object::External* Construct();

        // Empties the records and sprites (the sheets stay) and sets the size to 0.
        void BeginAddingSprites();
        // Appends a sprite's record, its sheet taking the next slot when it is new.
        void AddSprite(const Sprite& sprite, int32_t left, int32_t top, int32_t right, int32_t bottom, float rotation,
                       uint32_t color);
        // Appends a scissor record: a rectangle, or with full a return to the whole scissor.
        void AddScissor(int32_t left, int32_t top, int32_t right, int32_t bottom, bool full);
        // Measures the picture over the sprite records and moves every record to it.
        void EndAddingSprites();

        int32_t GetWidth() const { return _width; }
        int32_t GetHeight() const { return _height; }
        int32_t GetSheetCount() const { return _sheets.GetCount(); }
        Object::ExternalPtr<SpriteSheet> GetSheet(int32_t slot) const { return _sheets[slot]; }
        int32_t GetRecordCount() const { return _records.GetCount(); }
        const CapturedSprite& GetRecord(int32_t index) const { return _records[index]; }
        // The record's sprite: its sheet and the index of its name; none for scissor records.
        const Sprite& GetSprite(int32_t index) const { return _sprites[index]; }

        // Replays the records with the picture's top-left corner at (x, y), in units. Recorded scissors are clamped
        // to the context's scissor, which is in force again afterwards.
        void Draw(SpriteContext& context, int32_t x, int32_t y) const;

    private:
        // The source form on a text stream.
        bool WriteText(IO::Stream& stream) const;
        // Whether the record's sheet draws wireframe (its sprite then replays as a line).
        bool IsWireframe(int32_t slot) const;

        Collection::Array<Object::ExternalPtr<SpriteSheet>> _sheets;
        Collection::Array<CapturedSprite> _records;
        Collection::Array<Sprite> _sprites;
        int32_t _width;
        int32_t _height;
    };
}
