#pragma once

#include "collection/Array.h"
#include "graphics/MaterialInstance.h"
#include "object/External.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace UI
{
    // Named rectangles cut from one picture, drawn through one material instance: every 2-D picture of the
    // interface is a sprite of a sheet. Sheets are resources; the game also builds sheets at run time around an
    // image of its own (Set, SetMaterial, AddSpriteInfo, SetSpriteInfo), which are its own to delete.
    //
    // Indexes are checked: a record index below 0 or at or past the count has size 0 and texture coordinates 0,
    // no name, and is not written to.
    //
    // Compiled form (file version 6), one serializer block of version 0:
    //   string second text, string first text, i32 texture width, i32 texture height, bool flag,
    //   i32 sprite count N, N records {string name, string source, i32 x, i32 y, i32 width, i32 height,
    //   i32 extra, f32 uLeft, f32 vTop, f32 uRight, f32 vBottom}, material (resource reference)
    // The texts, the flag and each record's source and extra value are carried for the sheet's builder; nothing in
    // the engine reads them.
    class QUENDLE_API SpriteSheet : public Object::External
    {
        REFLECTED_TYPE(SpriteSheet);

    public:
        static constexpr int32_t FileVersion = 6;

        struct SpriteInfo
        {
            System::String name;    // lookups find the first record of a name
            System::String source;  // what the builder cut the sprite from
            int32_t x = 0;          // position in the sheet's picture, pixels
            int32_t y = 0;
            int32_t extra = 0;
            int32_t width = 0;      // the sprite's size in pixels: its natural draw size
            int32_t height = 0;
            float uLeft = 0.0f;     // texture coordinates of the top-left and bottom-right corners
            float vTop = 0.0f;
            float uRight = 0.0f;
            float vBottom = 0.0f;

            // Width and height are stored before the extra value.
            void Serialize(IO::Serializer& serializer);
        };

        // No sprites, no material, empty texts, size 0, the flag false.
        SpriteSheet();
        SpriteSheet(const SpriteSheet& source) = default;
        SpriteSheet& operator=(const SpriteSheet& source) = default;
        ~SpriteSheet() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading replaces every field; false when the block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        Object::External* Construct();

        int32_t GetSpriteCount() const { return _sprites.GetCount(); }
        bool IsIndexValid(int32_t index) const { return index >= 0 && index < _sprites.GetCount(); }
        int32_t Width(int32_t index) const { return IsIndexValid(index) ? _sprites[index].width : 0; }
        int32_t Height(int32_t index) const { return IsIndexValid(index) ? _sprites[index].height : 0; }
        // The first record of that name (same length, same UTF-16 units, letter case counts); -1 when none.
        int32_t GetSpriteIndexFromName(const System::String& name) const;
        // The record's name, sharing its text; empty for an index outside the sheet.
        System::String GetSpriteNameFromIndex(int32_t index) const;
        void GetUVs(int32_t index, float& uLeft, float& vTop, float& uRight, float& vBottom) const;

        Object::ExternalPtr<Graphics::MaterialInstance> GetMaterialInstance() const { return _material; }
        void SetMaterial(Object::ExternalPtr<Graphics::MaterialInstance> material) { _material = material; }

        // Appends a record with these values, extra 0 and texture coordinates 0.
        void AddSpriteInfo(const System::String& name, const System::String& source, int32_t x, int32_t y,
                           int32_t width, int32_t height);
        // Overwrites a record's size and texture coordinates.
        void SetSpriteInfo(int32_t index, int32_t width, int32_t height, float uLeft, float vTop, float uRight,
                           float vBottom);
        // The header: the picture's size, the two texts and the flag.
        void Set(int32_t textureWidth, int32_t textureHeight, const System::String& firstText,
                 const System::String& secondText, bool flag);

    private:
        Collection::Array<SpriteInfo> _sprites;
        Object::ExternalPtr<Graphics::MaterialInstance> _material;
        System::String _firstText;
        System::String _secondText;
        int32_t _textureWidth;
        int32_t _textureHeight;
        bool _flag;
    };
}
