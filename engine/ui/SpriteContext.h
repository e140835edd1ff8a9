#pragma once

#include "collection/Array.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/Font.h"
#include "ui/Sprite.h"
#include "ui/SpriteSheet.h"
#include "video/Viewport.h"

#include <cstdint>

namespace Video
{
    class Context;
}

namespace UI
{
    class SpriteCapture;

    // The sprite batcher: sprites, lines and glyphs are queued per sheet, and each batch becomes one draw of
    // dynamic vertices on the video context, with the sheet's material instance bound for pass 0. A batch is
    // closed by a draw of another sheet or of the other kind (sprite or line), a change of scissor, the end of a
    // deferred span and End. Positions are in interface units; only scissors are kept in device pixels (units
    // divided by the scale).
    //
    // While deferring (BeginDeferredFonts to EndDeferredFonts) glyphs are held back and drawn after the span's
    // other sprites; a scissor change draws them first, so that each glyph is clipped by the scissor in force when
    // it was added. With a capture given to Begin, every draw lying wholly inside the capture's viewport and every
    // scissor change is recorded into it.
    //
    // Lives for one drawing pass on the main thread: construct, Begin, adds, End.
    class QUENDLE_API SpriteContext
    {
    public:
        // One queued draw. A line runs from (left, top) to (right, bottom).
        struct SpriteDraw
        {
            Object::ExternalPtr<SpriteSheet> sheet;
            int32_t index;
            int32_t left;
            int32_t top;
            int32_t right;
            int32_t bottom;
            float rotation;  // degrees, clockwise on screen; 0 for lines and glyphs
            uint32_t color;  // 0xAARRGGBB, written unchanged into every vertex
            bool line;
        };

        // The vertex of every batch; the sheet's material reads it.
        struct SpriteVertex
        {
            float x;
            float y;
            float z;         // 0
            uint32_t color;
            float u;
            float v;
            float s;         // 0 at the quad's left edge, 1 at its right edge
            float t;         // 0 at the top edge, 1 at the bottom edge
        };

        // Vertices a batch of each kind takes per draw.
        static constexpr int32_t SpriteVertexCount = 6;
        static constexpr int32_t LineVertexCount = 2;

        // Alignments of AddFont within its width (only when wrapping).
        enum Alignment : int32_t
        {
            AlignLeft = 0,
            AlignCenter = 1,
            AlignRight = 2,
        };

        // Scale 1, nothing queued, scissor all zero, not deferring, no capture.
        explicit SpriteContext(Video::Context& context);
        SpriteContext(const SpriteContext& source) = default;
        SpriteContext& operator=(const SpriteContext& source) = default;
        ~SpriteContext();

        // Starts a pass over the context's colour target: the scissor covers it, transform 0 becomes the identity,
        // the capture (when given, with its viewport in units) is emptied and fed from now on. The caller has set
        // the projection.
        void Begin(float scale, SpriteCapture* capture, Video::Viewport* captureViewport);
        // Draws what is queued, ends the capture's recording and sets the whole device as the context's scissor.
        // Deferred glyphs are not drawn: a deferring span ends with EndDeferredFonts first.
        void End();

        // Sprites without a sheet or with an index outside it add nothing.
        void AddSprite(const Sprite& sprite, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t color,
                       float rotation);
        void AddSprite(const Sprite& sprite, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t color);
        // At its natural size: the sheet record's width and height.
        void AddSprite(const Sprite& sprite, int32_t x, int32_t y, uint32_t color, float rotation);
        void AddSprite(const Sprite& sprite, int32_t x, int32_t y, uint32_t color);
        // A line primitive textured with the sprite's coordinates.
        void AddLine(const Sprite& sprite, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color);
        // Text from x with the baseline of its first line at y. With wrap, lines break within width as the font's
        // measuring breaks them, and align (Alignment) places each within width; without, the text is one run at x.
        void AddFont(Object::ExternalPtr<Font> font, const System::String& text, bool wrap, int32_t width,
                     int32_t align, int32_t x, int32_t y, uint32_t color);

        // Places the glyphs of count characters from x on the baseline y as one run; align moves the run within
        // areaWidth by what lineWidth leaves free.
        void AddCharacters(const Font& font, const wchar_t* chars, int32_t count, int32_t x, int32_t y, uint32_t color,
                           int32_t align, int32_t lineWidth, int32_t areaWidth);

        // The scissor in units; both return the previous one in units. An unchanged pixel rectangle changes
        // nothing and draws nothing.
        Video::Viewport SetScissor(const Video::Viewport& rect);
        Video::Viewport SetScissor(int32_t x, int32_t y, int32_t width, int32_t height);
        Video::Viewport GetScissor() const;
        // The scissor in device pixels; setting it records nothing into a capture.
        const Video::Viewport& GetScreenScissor() const { return _screenScissor; }
        void SetScreenScissor(const Video::Viewport& pixels);

        void BeginDeferredFonts();
        void EndDeferredFonts();

        Video::Context& GetVideoContext() const { return *_context; }
        float GetScale() const { return _scale; }

        // a + b, ending at the int32 limits instead of wrapping: positions moved by offsets that come from data.
        static int32_t SumUnits(int32_t a, int32_t b);

    private:
        // Draws the open batch, if any, and empties it (its storage stays).
        void Flush();
        // Makes the sheet current for a draw of that kind, drawing the open batch first when it differs in either.
        void SetSpriteSheet(Object::ExternalPtr<SpriteSheet> sheet, bool line);
        // Records the draw into the capture when it lies inside the capture's viewport, then queues it.
        void AddSpriteDraw(const SpriteDraw& draw);
        // Queues a sprite or line draw of a valid sprite.
        void AddDraw(const Sprite& sprite, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t color,
                     float rotation, bool line);
        // Draws the held-back glyphs, each with its own sheet, while deferring.
        void FlushDeferredFonts();
        // Units to device pixels and back, truncated toward zero.
        Video::Viewport ToPixels(const Video::Viewport& units) const;
        Video::Viewport ToUnits(const Video::Viewport& pixels) const;

        float _scale;
        Object::ExternalPtr<SpriteSheet> _currentSheet;
        Collection::Array<SpriteDraw> _batch;
        Video::Viewport _screenScissor;
        Video::Context* _context;
        bool _deferring;
        Collection::Array<SpriteDraw> _deferred;
        Video::Viewport* _captureViewport;
        SpriteCapture* _capture;
        int32_t _targetWidth;
        int32_t _targetHeight;
    };

    static_assert(sizeof(SpriteContext::SpriteVertex) == 32, "the sprite vertex is 32 bytes");
}
