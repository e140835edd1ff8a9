/*
 * Queues sprite, line and glyph draws and sends them to the video context in batches of one sheet
 * and one primitive. Draws pass through SetSpriteSheet, which flushes when the sheet or kind
 * changes, and then AddSpriteDraw, which also feeds an optional capture; Flush turns the batch
 * into vertices. A batch is clipped by _screenScissor, so a change to it flushes first. Work
 * belongs between Begin and End, and text added after BeginDeferredFonts waits in its own queue
 * until a scissor change or EndDeferredFonts.
 */
#include "ui/SpriteContext.h"

#include "graphics/MaterialInstance.h"
#include "math/Matrix.h"
#include "math/Scalar.h"
#include "ui/SpriteCapture.h"
#include "video/Context.h"
#include "video/Device.h"
#include "video/ImageBuffer.h"

#include <climits>
#include <new>

namespace UI
{
    namespace
    {
        // A float truncated toward zero into an int32; values beyond its range (and NaN) end at its limits.
        int32_t SpriteContextTruncate(float value)
        {
            // The negated test also catches NaN, which then gives 0. The range checks are needed
            // because casting an out-of-range float to an int is undefined.
            if (!(value > static_cast<float>(INT_MIN)))
                return value != value ? 0 : INT_MIN;
            // INT_MAX as a float rounds up to 2147483648, one past the range, so equality must be
            // caught here too.
            if (value >= static_cast<float>(INT_MAX))
                return INT_MAX;
            return static_cast<int32_t>(value);
        }

        // A run's pen advance over its characters, the last trail included.
        int32_t SpriteContextRunWidth(const Font& font, const wchar_t* chars, int32_t count)
        {
            // A glyph's trail is held back until the next glyph. Two glyphs of lead 1, advance 6
            // and trail 2 give 0 + 1 + 6 = 7, then 7 + 2 + 1 + 6 = 16, and 18 with the last trail.
            int32_t sum = 0;
            int32_t trail = 0;
            for (int32_t i = 0; i < count; ++i)
            {
                const int32_t glyph = font.GetSpriteIndex(chars[i]);
                // A character without a glyph takes no room and leaves the pending trail for the
                // next one, as in AddCharacters, so measured and drawn widths agree.
                if (glyph < 0)
                    continue;
                const Font::Kerning kerning = font.GetKern(glyph);
                sum += trail + kerning.lead + kerning.advance;
                trail = kerning.trail;
            }
            return sum + trail;
        }
    }

    int32_t SpriteContext::SumUnits(int32_t a, int32_t b)
    {
        // Saturates rather than wrapping: INT_MAX + 1 stays INT_MAX, so a far-off sprite does not
        // jump to the opposite side.
        const int64_t sum = static_cast<int64_t>(a) + b;
        return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int32_t>(sum);
    }

    SpriteContext::SpriteContext(Video::Context& context)
        : _scale(1.0f), _context(&context), _deferring(false), _captureViewport(nullptr), _capture(nullptr),
          _targetWidth(0), _targetHeight(0)
    {
    }

    SpriteContext::~SpriteContext() {}

    // The capture and its viewport are borrowed: the pass uses both through these pointers, so
    // they must live until End returns.
    void SpriteContext::Begin(float scale, SpriteCapture* capture, Video::Viewport* captureViewport)
    {
        const Video::ImageBuffer* target = _context->GetColorTarget();
        _targetWidth = target != nullptr ? target->Width() : 0;
        _targetHeight = target != nullptr ? target->Height() : 0;
        _capture = capture;
        _captureViewport = captureViewport;
        if (_capture != nullptr)
            _capture->BeginAddingSprites();
        _screenScissor = Video::Viewport(0, 0, _targetWidth, _targetHeight);
        _currentSheet = Object::ExternalPtr<SpriteSheet>();
        _context->SetTransform(0, Math::Matrix::Identity());
        _scale = scale;
    }

    void SpriteContext::End()
    {
        // The last batch has to go out before the scissor is reset to the whole device. Glyphs
        // still in the deferred queue are not sent here, so EndDeferredFonts belongs before End.
        Flush();
        if (_capture != nullptr)
            _capture->EndAddingSprites();
        const Video::Device* device = _context->GetDevice();
        _context->SetScissor(device != nullptr ? Video::Viewport(0, 0, device->GetWidth(), device->GetHeight())
                                               : Video::Viewport());
    }

    void SpriteContext::AddSprite(const Sprite& sprite, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                  uint32_t color, float rotation)
    {
        AddDraw(sprite, left, top, right, bottom, color, rotation, false);
    }

    void SpriteContext::AddSprite(const Sprite& sprite, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                  uint32_t color)
    {
        AddDraw(sprite, left, top, right, bottom, color, 0.0f, false);
    }

    void SpriteContext::AddSprite(const Sprite& sprite, int32_t x, int32_t y, uint32_t color, float rotation)
    {
        AddDraw(sprite, x, y, SumUnits(x, sprite.Width()), SumUnits(y, sprite.Height()), color, rotation, false);
    }

    void SpriteContext::AddSprite(const Sprite& sprite, int32_t x, int32_t y, uint32_t color)
    {
        AddDraw(sprite, x, y, SumUnits(x, sprite.Width()), SumUnits(y, sprite.Height()), color, 0.0f, false);
    }

    void SpriteContext::AddLine(const Sprite& sprite, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color)
    {
        AddDraw(sprite, x1, y1, x2, y2, color, 0.0f, true);
    }

    void SpriteContext::AddDraw(const Sprite& sprite, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                uint32_t color, float rotation, bool line)
    {
        // Keeps invalid sprites out of the batch, where Flush looks up UVs by index without
        // another check.
        if (!sprite.IsValid())
            return;
        SetSpriteSheet(sprite.GetSpriteSheet(), line);
        AddSpriteDraw(SpriteDraw{sprite.GetSpriteSheet(), sprite.Index(), left, top, right, bottom, rotation, color,
                                 line});
    }

    // A valid _currentSheet means the batch is not empty, which is what allows _batch[0] to be
    // read. To keep this so, a call must be followed at once by AddSpriteDraw.
    void SpriteContext::SetSpriteSheet(Object::ExternalPtr<SpriteSheet> sheet, bool line)
    {
        // One batch holds one kind of draw: its draw call's vertex count and primitive are those of its first.
        if (_currentSheet.IsValid() && (sheet != _currentSheet || _batch[0].line != line))
            Flush();
        _currentSheet = sheet;
    }

    void SpriteContext::AddSpriteDraw(const SpriteDraw& draw)
    {
        if (_capture != nullptr && _captureViewport != nullptr)
        {
            const Video::Viewport& area = *_captureViewport;
            const int64_t areaRight = static_cast<int64_t>(area.x) + area.width;
            const int64_t areaBottom = static_cast<int64_t>(area.y) + area.height;
            // A draw is recorded only when its unrotated rectangle lies within the area, edges
            // included: with x 10 and width 20, a right edge of 30 passes and 31 does not. It is
            // batched either way, so recording does not change what is drawn.
            if (draw.left >= area.x && draw.right <= areaRight && draw.top >= area.y && draw.bottom <= areaBottom)
            {
                _capture->AddSprite(Sprite(draw.sheet, draw.index), draw.left, draw.top, draw.right, draw.bottom,
                                    draw.rotation, draw.color);
            }
        }
        _batch.Add(draw);
    }

    void SpriteContext::Flush()
    {
        if (_currentSheet.IsValid() && _batch.GetCount() > 0)
        {
            const Video::Device* device = _context->GetDevice();
            const float offset = device != nullptr ? device->GetCenterPixelOffset() : 0.5f;
            // The batch is clipped by the rectangle in force when its draws were queued, because
            // SetScissor and SetScreenScissor flush before they replace it.
            _context->SetScissor(_screenScissor);
            const Object::ExternalPtr<Graphics::MaterialInstance> material = _currentSheet->GetMaterialInstance();
            if (material.IsValid())
                material->Bind(*_context, 0);

            const bool lines = _batch[0].line;
            const int32_t perDraw = lines ? LineVertexCount : SpriteVertexCount;
            const int64_t vertexCount = static_cast<int64_t>(_batch.GetCount()) * perDraw;
            // The whole batch is reserved at once, so the count is checked in 64 bits before it is
            // narrowed. Each draw below has to write exactly perDraw vertices to match the
            // reservation.
            if (vertexCount <= INT_MAX &&
                _context->BeginVertices(static_cast<int32_t>(vertexCount), static_cast<int32_t>(sizeof(SpriteVertex))))
            {
                const SpriteSheet& sheet = *_currentSheet;
                for (int32_t i = 0; i < _batch.GetCount(); ++i)
                {
                    const SpriteDraw& draw = _batch[i];
                    float uLeft, vTop, uRight, vBottom;
                    sheet.GetUVs(draw.index, uLeft, vTop, uRight, vBottom);
                    const float left = static_cast<float>(draw.left);
                    const float top = static_cast<float>(draw.top);
                    const float right = static_cast<float>(draw.right);
                    const float bottom = static_cast<float>(draw.bottom);
                    if (draw.line)
                    {
                        const SpriteVertex ends[LineVertexCount] = {
                            {left, top, 0.0f, draw.color, uLeft, vTop, 0.0f, 0.0f},
                            {right, bottom, 0.0f, draw.color, uRight, vBottom, 1.0f, 1.0f},
                        };
                        _context->AddVertices(LineVertexCount, ends);
                        continue;
                    }

                    // The corners top-left, top-right, bottom-right, bottom-left, made straight in the reserved
                    // vertices.
                    float xs[4] = {left, right, right, left};
                    float ys[4] = {top, top, bottom, bottom};
                    // Any rotation but exactly 0 turns the corners about the centre (NaN compares unequal too).
                    if (draw.rotation != 0.0f)
                    {
                        // Summed in double because left + right may overflow an int, and large
                        // values lose bits as floats.
                        const float cx = static_cast<float>(static_cast<double>(draw.left) + draw.right) * 0.5f;
                        const float cy = static_cast<float>(static_cast<double>(draw.top) + draw.bottom) * 0.5f;
                        Math::Scalar sine, cosine;
                        Math::Scalar(draw.rotation).SinCos(sine, cosine);
                        const float sin = sine.AsFloat();
                        const float cos = cosine.AsFloat();
                        // With y growing downward, a positive angle turns clockwise. A quarter
                        // turn (sine 1, cosine 0) of a sprite from (0, 0) to (4, 2) about its
                        // centre (2, 1) takes the top-left corner to x = 2 + 1 = 3, y = 1 - 2 =
                        // -1.
                        for (int32_t k = 0; k < 4; ++k)
                        {
                            const float dx = xs[k] - cx;
                            const float dy = ys[k] - cy;
                            xs[k] = cx + dx * cos - dy * sin;
                            ys[k] = cy + dx * sin + dy * cos;
                        }
                    }
                    // The offset comes off after the turn, so it shifts the sprite the same way at
                    // any angle. The last two values run from 0 to 1 across the sprite,
                    // independent of its place in the sheet.
                    const SpriteVertex tl = {xs[0] - offset, ys[0] - offset, 0.0f, draw.color, uLeft, vTop, 0.0f, 0.0f};
                    const SpriteVertex tr = {xs[1] - offset, ys[1] - offset, 0.0f, draw.color, uRight, vTop, 1.0f, 0.0f};
                    const SpriteVertex br = {xs[2] - offset, ys[2] - offset, 0.0f, draw.color, uRight, vBottom, 1.0f,
                                             1.0f};
                    const SpriteVertex bl = {xs[3] - offset, ys[3] - offset, 0.0f, draw.color, uLeft, vBottom, 0.0f,
                                             1.0f};
                    // Writes two triangles, sharing the edge from top-left to bottom-right,
                    // straight into the reserved memory. The cursor must move on by exactly the
                    // bytes written, or the next draw would overlap this one or leave a gap.
                    void* quad = _context->_vertexCursor;
                    new (quad) SpriteVertex[SpriteVertexCount]{tl, tr, br, tl, br, bl};
                    _context->_vertexCursor += sizeof(SpriteVertex) * SpriteVertexCount;
                }
                _context->EndVertices(lines ? Video::PrimitiveLineList : Video::PrimitiveTriangleList);
            }
        }
        // A batch that does not fit the dynamic vertices is dropped whole.
        _batch.SetCount(0);
        // Cleared together with the batch, so that the next SetSpriteSheet does not read the first
        // entry of an empty one.
        _currentSheet = Object::ExternalPtr<SpriteSheet>();
    }

    void SpriteContext::AddFont(Object::ExternalPtr<Font> font, const System::String& text, bool wrap, int32_t width,
                                int32_t align, int32_t x, int32_t y, uint32_t color)
    {
        if (font.IsNull())
            return;
        const wchar_t* chars = text.Get();
        const int32_t length = text.GetLength();
        if (!wrap)
        {
            // Zero widths make the alignment shift 0, so unwrapped text starts at x whatever align
            // says.
            AddCharacters(*font, chars, length, x, y, color, align, 0, 0);
            return;
        }

        // Each line as the font breaks it, in runs separated by tabs: a run after a tab starts at the tab stop.
        // A run is aligned by the pen's distance from the line's start at its end.
        const int32_t height = font->GetHeight();
        int32_t lineY = y;
        font->BreakLines(chars, length, true, width, -1, [&](const Font::Line& line) {
            int32_t runX = 0;
            int32_t runStart = line.first;
            // Runs one step past the last shown character, so that the end of the line closes the
            // final run the way a tab closes the others.
            for (int32_t at = line.first; at <= line.shownEnd; ++at)
            {
                const bool tab = at < line.shownEnd && chars[at] == Font::Tab;
                if (!tab && at < line.shownEnd)
                    continue;
                const int32_t count = at - runStart;
                // The run's width is needed only to align it or to find the next tab stop.
                const bool measured = tab || align == AlignCenter || align == AlignRight;
                const int32_t pen = measured ? runX + SpriteContextRunWidth(*font, chars + runStart, count) : runX;
                AddCharacters(*font, chars + runStart, count, x + runX, lineY, color, align, pen, width);
                // Goes to the next stop strictly beyond the pen: were TabSpacing 40, a pen at 50
                // would move to 80, and so would one exactly at 40.
                if (tab)
                    runX = (pen + Font::TabSpacing) / Font::TabSpacing * Font::TabSpacing;
                runStart = at + 1;
            }
            lineY += height;
        });
    }

    void SpriteContext::AddCharacters(const Font& font, const wchar_t* chars, int32_t count, int32_t x, int32_t y,
                                      uint32_t color, int32_t align, int32_t lineWidth, int32_t areaWidth)
    {
        if (count <= 0)
            return;
        // For an area of 200 and a pen at 50, centring moves the run by 75 and right alignment by
        // 150. A line wider than the area gives a negative shift and starts left of x.
        if (align == AlignCenter)
            x += (areaWidth - lineWidth) / 2;
        else if (align == AlignRight)
            x += areaWidth - lineWidth;

        const Object::ExternalPtr<SpriteSheet> sheet = font.GetSpriteSheet();
        if (sheet.IsNull())
            return;
        int32_t trail = 0;
        for (int32_t i = 0; i < count; ++i)
        {
            const int32_t glyph = font.GetSpriteIndex(chars[i]);
            if (glyph < 0)
                continue;
            const Font::Kerning kerning = font.GetKern(glyph);
            x += trail + kerning.lead;
            // The glyph's bottom edge is kerning.offset above y and its top a glyph height higher,
            // so text extends upward from y.
            const int32_t bottom = y - kerning.offset;
            const int32_t top = bottom - sheet->Height(glyph);
            // A deferred glyph does not call SetSpriteSheet, so text added between sprites does
            // not break their batch. It reaches the capture only when the queue is flushed.
            if (_deferring)
            {
                if (sheet->IsIndexValid(glyph))
                    _deferred.Add(SpriteDraw{sheet, glyph, x, top, x + sheet->Width(glyph), bottom, 0.0f, color, false});
            }
            else if (sheet->IsIndexValid(glyph))
            {
                // As AddSprite at the glyph's natural size, without going through a Sprite.
                SetSpriteSheet(sheet, false);
                AddSpriteDraw(SpriteDraw{sheet, glyph, x, top, SumUnits(x, sheet->Width(glyph)),
                                         SumUnits(top, sheet->Height(glyph)), 0.0f, color, false});
            }
            // The pen moves even when the glyph's index is outside the sheet, so the characters
            // after it keep their places.
            x += kerning.advance;
            trail = kerning.trail;
        }
    }

    Video::Viewport SpriteContext::ToPixels(const Video::Viewport& units) const
    {
        // Units are pixels times the scale. At scale 1.5, 100 units give 66 pixels after
        // truncation, and ToUnits turns those into 99, so the two are not exact inverses.
        return Video::Viewport(SpriteContextTruncate(static_cast<float>(units.x) / _scale),
                               SpriteContextTruncate(static_cast<float>(units.y) / _scale),
                               SpriteContextTruncate(static_cast<float>(units.width) / _scale),
                               SpriteContextTruncate(static_cast<float>(units.height) / _scale));
    }

    Video::Viewport SpriteContext::ToUnits(const Video::Viewport& pixels) const
    {
        return Video::Viewport(SpriteContextTruncate(static_cast<float>(pixels.x) * _scale),
                               SpriteContextTruncate(static_cast<float>(pixels.y) * _scale),
                               SpriteContextTruncate(static_cast<float>(pixels.width) * _scale),
                               SpriteContextTruncate(static_cast<float>(pixels.height) * _scale));
    }

    Video::Viewport SpriteContext::SetScissor(const Video::Viewport& rect)
    {
        const Video::Viewport pixels = ToPixels(rect);
        const Video::Viewport previous = ToUnits(_screenScissor);
        // Compared in pixels, so a rectangle that truncates to the current one costs no flush and
        // leaves no capture record.
        if (pixels == _screenScissor)
            return previous;
        // Batch first, then deferred glyphs: the text lands over the sprites queued before the
        // change, and both are drawn with the old scissor. The capture entry follows them, so a
        // replay meets draws and scissor in the same order.
        Flush();
        FlushDeferredFonts();
        if (_capture != nullptr)
        {
            const bool full = pixels.width == _targetWidth && pixels.height == _targetHeight;
            _capture->AddScissor(rect.x, rect.y, SumUnits(rect.x, rect.width), SumUnits(rect.y, rect.height),
                                 full);
        }
        _screenScissor = pixels;
        return previous;
    }

    Video::Viewport SpriteContext::SetScissor(int32_t x, int32_t y, int32_t width, int32_t height)
    {
        return SetScissor(Video::Viewport(x, y, width, height));
    }

    Video::Viewport SpriteContext::GetScissor() const { return ToUnits(_screenScissor); }

    void SpriteContext::SetScreenScissor(const Video::Viewport& pixels)
    {
        // Takes pixels directly and, unlike SetScissor, adds no scissor record to the capture.
        if (pixels == _screenScissor)
            return;
        Flush();
        FlushDeferredFonts();
        _screenScissor = pixels;
    }

    void SpriteContext::BeginDeferredFonts() { _deferring = true; }

    void SpriteContext::EndDeferredFonts()
    {
        // Must run while _deferring is still true, since FlushDeferredFonts returns at once when
        // it is false.
        FlushDeferredFonts();
        _deferring = false;
    }

    void SpriteContext::FlushDeferredFonts()
    {
        if (!_deferring)
            return;
        // Sent in the order they were added, through the same two calls as immediate draws, so
        // neighbouring glyphs of one sheet share a batch.
        for (int32_t i = 0; i < _deferred.GetCount(); ++i)
        {
            // Read by value: the draw is queued into the batch, which may grow.
            const SpriteDraw draw = _deferred[i];
            SetSpriteSheet(draw.sheet, false);
            AddSpriteDraw(draw);
        }
        // Draws the glyphs now, because SetScissor and SetScreenScissor replace the scissor right
        // after this returns.
        Flush();
        _deferred.SetCount(0);
    }
}
