/*
 * Records sprite draws and scissor changes, then replays, saves or loads them. Records and sprites
 * are parallel arrays: entry i of one belongs to entry i of the other, and a record reaches its
 * sheet through a slot in the sheet array. BeginAddingSprites must come first, then the Add calls,
 * then EndAddingSprites, which turns absolute coordinates into relative ones that Draw offsets by
 * its position. Sprite indexes are not stored, only names, so a binary load looks each sprite up
 * again; text encodings can be written but not read.
 */
#include "ui/SpriteCapture.h"

#include "graphics/Material.h"
#include "graphics/MaterialInstance.h"
#include "io/FileStream.h"
#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/SpriteContext.h"
#include "video/RenderState.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

namespace UI
{
    REFLECTED_TYPE_DEFINE(SpriteCapture, Object::External);

    namespace
    {
        // The bounds the picture's measuring starts from: an empty capture keeps them.
        constexpr int32_t CaptureBoundsStart = 32768;
        // The fewest bytes a stored sheet takes: an absent reference's flag.
        constexpr uint32_t CaptureSheetStoredSize = 1;

        // Takes 64-bit input because the difference of two int32 values may not fit one:
        // 2000000000 - (-2000000000) = 4000000000 ends at INT_MAX instead of wrapping to a
        // negative number.
        int32_t CaptureClampUnits(int64_t value)
        {
            return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int32_t>(value);
        }

        // Text of a value in the source form.
        void CaptureAppendText(std::string& out, const wchar_t* text, int32_t length)
        {
            for (int32_t i = 0; i < length; ++i)
            {
                const wchar_t unit = text[i];
                switch (unit)
                {
                case L'&':
                    out += "&amp;";
                    break;
                case L'<':
                    out += "&lt;";
                    break;
                case L'>':
                    out += "&gt;";
                    break;
                case L'"':
                    out += "&quot;";
                    break;
                default:
                    // Only printable ASCII passes unchanged; any other unit becomes a decimal
                    // reference, so 0xE9 is written with the number 233. The output is therefore
                    // pure ASCII, which WriteText relies on when it widens the text byte by byte.
                    if (unit >= 0x20 && unit < 0x7F)
                    {
                        out += static_cast<char>(unit);
                    }
                    else
                    {
                        char reference[16];
                        std::snprintf(reference, sizeof(reference), "&#%u;", static_cast<unsigned>(unit));
                        out += reference;
                    }
                    break;
                }
            }
        }

        void CaptureAppendInt(std::string& out, const char* name, int64_t value)
        {
            char text[64];
            std::snprintf(text, sizeof(text), " %s=\"%lld\"", name, static_cast<long long>(value));
            out += text;
        }
    }

    void SpriteCapture::CapturedSprite::Serialize(IO::Serializer& serializer)
    {
        // One body serves reading and writing, so this order is the stored order. Moving, adding
        // or dropping a field makes existing files unreadable, and StoredSize has to be kept in
        // step.
        serializer.Serialize(slot);
        serializer.Serialize(name);
        serializer.Serialize(left);
        serializer.Serialize(top);
        serializer.Serialize(right);
        serializer.Serialize(bottom);
        serializer.Serialize(rotation);
        serializer.Serialize(color);
    }

    SpriteCapture::SpriteCapture() : _width(0), _height(0) {}

    SpriteCapture::~SpriteCapture() {}

    bool SpriteCapture::Serialize(IO::Stream& stream)
    {
        const IO::Stream::Encoding encoding = stream.GetEncoding();
        if (encoding == IO::Stream::EncodingText8 || encoding == IO::Stream::EncodingText16)
            return stream.GetDirection() != IO::Stream::DirectionRead && WriteText(stream);

        IO::Serializer serializer(stream, 0);
        const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
        if (reading)
        {
            // Emptied before anything is read, so a load that fails leaves no record or sprite of
            // the previous content.
            _sheets.Clear();
            _records.Clear();
            _sprites.Clear();
        }
        int32_t sheetCount = _sheets.GetCount();
        if (serializer.SerializeCount(sheetCount, CaptureSheetStoredSize, sizeof(Object::ExternalPtr<SpriteSheet>)))
        {
            if (reading)
                _sheets.SetCount(sheetCount);
            for (int32_t i = 0; i < sheetCount && !serializer.HasFailed(); ++i)
            {
                if (reading)
                    _sheets[i] = Object::ExternalPtr<SpriteSheet>();
                _sheets[i].Serialize(serializer);
            }
        }
        serializer.Serialize(_width);
        serializer.Serialize(_height);
        if (!serializer.HasFailed())
            serializer.SerializeArray(_records);
        if (!reading)
            return !serializer.HasFailed();
        if (serializer.HasFailed())
        {
            _sheets.Clear();
            _records.Clear();
            return false;
        }

        // Each record's sprite: its name in its sheet; none for scissors and for slots that name no sheet.
        _sprites.SetCount(_records.GetCount());
        // Looking the name up again, rather than storing an index, lets a capture find its sprites
        // when the sheet's records have changed order. A name the sheet lacks gives index -1,
        // which makes the sprite invalid.
        for (int32_t i = 0; i < _records.GetCount(); ++i)
        {
            const CapturedSprite& record = _records[i];
            _sprites[i] = record.slot >= 0 && record.slot < _sheets.GetCount()
                              ? Sprite(_sheets[record.slot], record.name)
                              : Sprite();
        }
        return true;
    }

    Object::External* SpriteCapture::Reconstruct()
    {
        // Destroys the object and builds an empty one in the same storage, so its address stays
        // valid while the recorded content is gone. The object's own memory is neither freed nor
        // allocated.
        this->~SpriteCapture();
        return new (this) SpriteCapture();
    }

    void SpriteCapture::Destruct() { this->~SpriteCapture(); }

    // Expects storage with no live capture in it: an existing one would be overwritten without its
    // arrays being released.
    Object::External* SpriteCapture::Construct() { return new (this) SpriteCapture(); }

    // Sheets keep their slots from one recording to the next, so AddSprite finds them again. A
    // sheet that no current record uses therefore stays in the array and is written by Serialize.
    void SpriteCapture::BeginAddingSprites()
    {
        _width = 0;
        _height = 0;
        _records.SetCount(0);
        _sprites.SetCount(0);
    }

    void SpriteCapture::AddSprite(const Sprite& sprite, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                  float rotation, uint32_t color)
    {
        const Object::ExternalPtr<SpriteSheet> sheet = sprite.GetSpriteSheet();
        int32_t slot = 0;
        // A linear search, so a sheet already listed is reused: starting empty, draws from sheets
        // A, B, A get slots 0, 1, 0.
        while (slot < _sheets.GetCount() && _sheets[slot] != sheet)
            ++slot;
        if (slot == _sheets.GetCount())
            _sheets.Add(sheet);

        CapturedSprite record;
        record.slot = slot;
        // A text of the record's own: the capture may outlive the sheet it names.
        const System::String name = sheet.IsValid() ? sheet->GetSpriteNameFromIndex(sprite.Index()) : System::String();
        record.name = name.IsEmpty() ? System::String() : System::String(name.Get());
        record.left = left;
        record.top = top;
        record.right = right;
        record.bottom = bottom;
        record.rotation = rotation;
        record.color = color;
        _records.Add(record);
        // Added in the same step as the record, because Draw and GetSprite use the record's index
        // here. AddScissor adds an empty sprite for the same reason.
        _sprites.Add(sprite);
    }

    void SpriteCapture::AddScissor(int32_t left, int32_t top, int32_t right, int32_t bottom, bool full)
    {
        CapturedSprite record;
        // The negative slot is what marks a scissor record. Draw ignores the rectangle of a full
        // one and goes back to the scissor it began with.
        record.slot = full ? FullScissorSlot : ScissorSlot;
        record.left = left;
        record.top = top;
        record.right = right;
        record.bottom = bottom;
        _records.Add(record);
        _sprites.Add(Sprite());
    }

    void SpriteCapture::EndAddingSprites()
    {
        // With no sprite records these starts survive, and width and height both come out as
        // -32768 - 32768 + 1 = -65535.
        int32_t minLeft = CaptureBoundsStart;
        int32_t minTop = CaptureBoundsStart;
        int32_t maxRight = -CaptureBoundsStart;
        int32_t maxBottom = -CaptureBoundsStart;
        for (int32_t i = 0; i < _records.GetCount(); ++i)
        {
            const CapturedSprite& record = _records[i];
            // Scissors do not count toward the picture's size, but the second loop moves them too,
            // so they stay in place relative to the sprites.
            if (record.slot < 0)
                continue;
            minLeft = std::min(minLeft, record.left);
            minTop = std::min(minTop, record.top);
            maxRight = std::max(maxRight, record.right);
            maxBottom = std::max(maxBottom, record.bottom);
        }
        // For sprites spanning 10 to 30 and 25 to 60 across, minLeft is 10 and maxRight 60, so the
        // width is 51; the sprites then move to 0 to 20 and 15 to 50.
        _width = CaptureClampUnits(static_cast<int64_t>(maxRight) - minLeft + 1);
        _height = CaptureClampUnits(static_cast<int64_t>(maxBottom) - minTop + 1);
        for (int32_t i = 0; i < _records.GetCount(); ++i)
        {
            CapturedSprite& record = _records[i];
            record.left = CaptureClampUnits(static_cast<int64_t>(record.left) - minLeft);
            record.top = CaptureClampUnits(static_cast<int64_t>(record.top) - minTop);
            record.right = CaptureClampUnits(static_cast<int64_t>(record.right) - minLeft);
            record.bottom = CaptureClampUnits(static_cast<int64_t>(record.bottom) - minTop);
        }
    }

    bool SpriteCapture::IsWireframe(int32_t slot) const
    {
        // The slot must be in range, which Draw checks first. A missing sheet, instance, material
        // or pass counts as not wireframe, and only the first pass's render state is asked.
        const SpriteSheet* sheet = _sheets[slot].Get();
        const Graphics::MaterialInstance* instance = sheet != nullptr ? sheet->GetMaterialInstance().Get() : nullptr;
        const Graphics::Material* material = instance != nullptr ? instance->GetMaterial().Get() : nullptr;
        if (material == nullptr || material->GetPassCount() == 0)
            return false;
        const Video::RenderState* state = material->GetRenderState(0).Get();
        return state != nullptr && state->IsWireframe();
    }

    void SpriteCapture::Draw(SpriteContext& context, int32_t x, int32_t y) const
    {
        // Put back through SetScreenScissor, which takes pixels, since a trip through units may
        // lose a pixel to truncation.
        const Video::Viewport saved = context.GetScreenScissor();
        const Video::Viewport bounds = context.GetScissor();
        const int32_t boundsRight = SpriteContext::SumUnits(bounds.x, bounds.width);
        const int32_t boundsBottom = SpriteContext::SumUnits(bounds.y, bounds.height);
        // Recorded edges are moved by x or y, then held between the current scissor's edges: with
        // bounds from 90 to 200, a moved edge at 80 becomes 90 and one at 250 becomes 200.
        auto clampX = [&](int32_t value) { return std::min(std::max(SpriteContext::SumUnits(x, value), bounds.x), boundsRight); };
        auto clampY = [&](int32_t value) { return std::min(std::max(SpriteContext::SumUnits(y, value), bounds.y), boundsBottom); };

        for (int32_t i = 0; i < _records.GetCount(); ++i)
        {
            const CapturedSprite& record = _records[i];
            if (record.slot == ScissorSlot)
            {
                const int32_t left = clampX(record.left);
                const int32_t top = clampY(record.top);
                const int32_t right = clampX(record.right);
                const int32_t bottom = clampY(record.bottom);
                context.SetScissor(left, top, CaptureClampUnits(static_cast<int64_t>(right) - left + 1),
                                   CaptureClampUnits(static_cast<int64_t>(bottom) - top + 1));
                continue;
            }
            if (record.slot == FullScissorSlot)
            {
                context.SetScreenScissor(saved);
                continue;
            }
            // Loaded data may name a slot past the sheets, or a sheet that did not load: nothing to replay.
            if (record.slot < 0 || record.slot >= _sheets.GetCount() || _sheets[record.slot].IsNull())
                continue;
            const int32_t left = SpriteContext::SumUnits(x, record.left);
            const int32_t top = SpriteContext::SumUnits(y, record.top);
            const int32_t right = SpriteContext::SumUnits(x, record.right);
            const int32_t bottom = SpriteContext::SumUnits(y, record.bottom);
            // A record has no line flag, so the sheet's material decides, and a line takes no
            // rotation. A sprite whose name was not found is still passed on;
            // SpriteContext::AddDraw drops it as invalid.
            if (IsWireframe(record.slot))
                context.AddLine(_sprites[i], left, top, right, bottom, record.color);
            else
                context.AddSprite(_sprites[i], left, top, right, bottom, record.color, record.rotation);
        }
        // Needed when the last scissor record was not a full one; otherwise its rectangle would go
        // on clipping the caller's later draws.
        context.SetScreenScissor(saved);
    }

    bool SpriteCapture::WriteText(IO::Stream& stream) const
    {
        const IO::TextFileStream* file = dynamic_cast<const IO::TextFileStream*>(&stream);
        System::String id = file != nullptr ? file->GetObjectName() : System::String();
        if (id.IsEmpty())
            id = System::String(L"resource");

        std::string text = "<SpriteCapture id=\"";
        CaptureAppendText(text, id.Get(), id.GetLength());
        text += "\"";
        CaptureAppendInt(text, "width", _width);
        CaptureAppendInt(text, "height", _height);
        text += ">\n";
        // Absent sheets get an element without a path, because a record's slot counts elements by
        // position and leaving one out would shift those after it.
        for (int32_t i = 0; i < _sheets.GetCount(); ++i)
        {
            text += "  <Sheet";
            if (_sheets[i].IsValid())
            {
                System::String path = _sheets[i]->GetPath();
                text += " path=\"";
                std::string written;
                CaptureAppendText(written, path.Get(), path.GetLength());
                std::replace(written.begin(), written.end(), '\\', '/');
                text += written;
                text += "\"";
            }
            text += "/>\n";
        }
        for (int32_t i = 0; i < _records.GetCount(); ++i)
        {
            const CapturedSprite& record = _records[i];
            text += "  <Record";
            CaptureAppendInt(text, "slot", record.slot);
            text += " name=\"";
            CaptureAppendText(text, record.name.Get(), record.name.GetLength());
            text += "\"";
            CaptureAppendInt(text, "left", record.left);
            CaptureAppendInt(text, "top", record.top);
            CaptureAppendInt(text, "right", record.right);
            CaptureAppendInt(text, "bottom", record.bottom);
            char values[96];
            // Nine significant digits are enough to read the same float back.
            std::snprintf(values, sizeof(values), " rotation=\"%.9g\" color=\"0x%08X\"/>\n",
                          static_cast<double>(record.rotation), static_cast<unsigned>(record.color));
            text += values;
        }
        text += "</SpriteCapture>\n";

        if (stream.GetEncoding() == IO::Stream::EncodingText8)
            return stream.Write(static_cast<int32_t>(text.size()), text.data());
        // One char becomes one char16_t, which is right only because the text is ASCII throughout.
        // The length passed on is in bytes, so 1000 characters count as 2000.
        std::u16string wide(text.begin(), text.end());
        return stream.Write(static_cast<int32_t>(wide.size() * sizeof(char16_t)), wide.data());
    }
}
