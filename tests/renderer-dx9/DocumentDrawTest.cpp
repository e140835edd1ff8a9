/*
 * Builds a text document from resources made in memory and checks the pixels it draws through the
 * video context. The string table, the recorded drawing and the list of drawings are each written
 * to a stream, read back and cached first, because the document's description refers to them only
 * by path. The description goes through the same write and read, makes the element, and the
 * element is laid out. Its items then say where to look in a 256 x 256 target that is drawn off
 * screen and copied back to memory.
 */
#include "Lumivex9Fixture.h"

#include "io/MemoryStream.h"
#include "math/Matrix.h"
#include "math/Vector4.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "resource-writer/ImageDescriptionWriter.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "resource-writer/ObjectResourceWriter.h"
#include "ui/Dialog.h"
#include "ui/DocumentTextDescription.h"
#include "ui/DocumentTextElement.h"
#include "ui/SpriteCapture.h"
#include "ui/SpriteContext.h"
#include "ui/StringTable.h"
#include "video/Context.h"
#include "video/ImageBuffer.h"
#include "video/Viewport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace
{
    // A help page in the built data's fonts and interface sheet, with a recorded drawing, drawn on the plug-in.
    class DocumentDrawTest : public Lumivex9Test::ShownWindowOverCache
    {
    protected:
        // Reads what the writer puts on a stream into the resource, which the cache then holds under the path.
        template <typename T>
        T* Cached(const wchar_t* path, const std::function<void(IO::Stream&)>& write)
        {
            IO::MemoryStream written;
            written.Create(1 << 16);
            write(written);
            // The second stream reads up to the written position, not the whole 65536 bytes of the
            // buffer. It is opened on the first stream's data, so the first must stay alive until
            // Serialize is done.
            IO::MemoryStream reading;
            reading.Open(written.GetData(), written.GetCurrentPos());
            T* resource = new T();
            EXPECT_TRUE(resource->Serialize(reading));
            // The path is set before Add, which gets nothing but the resource and so has no other
            // source for the name.
            resource->SetPath(System::Filename(path));
            Object::ExternalFactory::Get()->Add(resource);
            return resource;
        }
    };

    // Compares the three colour channels with a tolerance of 2 each and ignores alpha, as the
    // shift stops at 16. Against 0xFF203040, 0x00223040 passes, since 0x22 is 2 from 0x20, while
    // 0xFF233040 fails.
    bool DocumentPixelNear(uint32_t actual, uint32_t expected)
    {
        for (int shift = 0; shift < 24; shift += 8)
        {
            if (std::abs(static_cast<int>((actual >> shift) & 0xFF) - static_cast<int>((expected >> shift) & 0xFF)) > 2)
                return false;
        }
        return true;
    }
}

// Every sequence of the markup in one document: the words show glyph pixels, the recorded drawing and the image
// show the white sprite where their items are, and the rest of the target keeps the clear colour.
TEST_F(DocumentDrawTest, EverySequenceDrawsOnThePlugIn)
{
    const System::Filename sheet(L"Dialog\\SpriteSheet.rsc:resource");
    ASSERT_NE(nullptr, Object::ExternalPtr<UI::SpriteSheet>(sheet).Get());
    Cached<UI::StringTable>(L"Help\\Texts.rsc:resource", [](IO::Stream& stream) {
        Collection::Array<UI::StringTable::Entry> entries;
        UI::StringTable::Entry entry;
        entry.name = System::String(L"page");
        // The word count expected further down follows from this text: 9 single words up to
        // "space", 4 in the two columns, "bullet item", "1. numbered" and "a link" with 2 each,
        // and "end" make 20. Names attached to a sequence, such as Topic, Map and White, are not
        // counted, so a change here must be carried over to that number.
        entry.text = System::String(
            L"^f1 Building ^p ^f0 ^jc Centred ^jr right ^jl ^vt top ^vc centre ^vb bottom ^n ^c1 coloured ^c0 ^t tab "
            L"^s space ^mb ^mr100 left column ^mc ^ml120 ^mr200 right column ^me ^ml0 ^mr-1 ^lb ^li bullet item ^n "
            L"^lo 1. numbered ^le ^abTopic a link^ae ^dMap ^i0White ^n end^");
        entries.Add(entry);
        ResourceWriter::WriteStringTableData(stream, entries);
    });
    Cached<UI::SpriteCapture>(L"Help\\Map.rsc:resource", [&](IO::Stream& stream) {
        ResourceWriter::SpriteCaptureDescription capture;
        capture.sheets.Add(sheet);
        capture.width = 12;
        capture.height = 12;
        UI::SpriteCapture::CapturedSprite record;
        // The slot picks from the capture's own sheets, where the only entry is at 0. The record
        // reaches 12 on both axes, the capture's full size, so the middle of the drawing is sure
        // to be covered.
        record.slot = 0;
        record.name = System::String(L"White");
        record.right = 12;
        record.bottom = 12;
        record.color = 0xFFFFFFFF;
        capture.records.Add(record);
        ResourceWriter::WriteSpriteCaptureData(stream, capture);
    });
    Cached<Object::ExternalList>(L"Help\\Drawings.rsc:resource", [](IO::Stream& stream) {
        Collection::Array<System::Filename> drawings;
        drawings.Add(System::Filename(L"Help\\Map.rsc:resource"));
        ResourceWriter::WriteExternalListData(stream, drawings);
    });

    ResourceWriter::DocumentTextFields fields;
    fields.element.alignment = UI::ElementDescription::AlignTopLeft;
    fields.table = System::Filename(L"Help\\Texts.rsc:resource");
    fields.textName = System::String(L"page");
    fields.sheet = sheet;
    fields.bulletNames.Add(System::String(L"CheckMark"));
    fields.bulletNames.Add(System::String(L"CheckMark"));
    fields.underlineName = System::String(L"White");
    fields.width = 240;
    // The text switches between ^f0 and ^f1 and between ^c0 and ^c1, so two fonts and two colours
    // are listed; its image sequence names sheet 0, the single entry of the sheets.
    fields.fonts.Add(System::Filename(L"Font\\Body.rsc:resource"));
    fields.fonts.Add(System::Filename(L"Font\\Heading.rsc:resource"));
    fields.sheets.Add(sheet);
    fields.colors.Add(0xFFFFFFFF);
    fields.colors.Add(0xFFFFCC00);
    fields.drawings = System::Filename(L"Help\\Drawings.rsc:resource");
    IO::MemoryStream written;
    written.Create(1 << 16);
    ResourceWriter::WriteDocumentTextDescriptionData(written, fields);
    IO::MemoryStream reading;
    reading.Open(written.GetData(), written.GetCurrentPos());
    UI::DocumentTextDescription description;
    ASSERT_TRUE(description.Serialize(reading));
    const UI::Dialog dialog;
    std::unique_ptr<UI::Element> made(description.CreateInstance(&dialog));
    ASSERT_NE(nullptr, made);
    auto* document = static_cast<UI::DocumentTextElement*>(made.get());
    document->ComputeLayout(8, 8, 256, 256);
    const Collection::Array<UI::DocumentTextElement::DocumentItem>& items = document->GetItems();
    // Both pointers refer to elements of the document's own item array, so they hold only while
    // the document lives and its items are not rebuilt.
    const UI::DocumentTextElement::DocumentItem* drawing = nullptr;
    const UI::DocumentTextElement::DocumentItem* image = nullptr;
    int32_t words = 0;
    for (int32_t i = 0; i < items.GetCount(); ++i)
    {
        words += items[i].kind == UI::DocumentTextElement::KindWord ? 1 : 0;
        if (items[i].kind == UI::DocumentTextElement::KindDrawing)
            drawing = &items[i];
        // Other sequences may also yield image items, so the wanted one is known by its place:
        // ^i0White comes straight after ^dMap. The test of i > 0 must stand before the access to
        // items[i - 1].
        if (items[i].kind == UI::DocumentTextElement::KindImage && items[i].slot == 0 && items[i].first >= 0 &&
            items[i].sheet.IsValid() && i > 0 && items[i - 1].kind == UI::DocumentTextElement::KindDrawing)
            image = &items[i];
    }
    EXPECT_EQ(20, words);
    ASSERT_NE(nullptr, drawing);
    ASSERT_NE(nullptr, image);
    ASSERT_EQ(1, document->GetLinks().GetCount());
    // The layout has to end inside the target, or the lower part of the document would be cut off
    // and escape the pixel checks.
    ASSERT_LT(document->GetLayoutBottom(), 256);

    const int32_t size = 256;
    const uint32_t background = 0xFF203040;
    Video::ImageBuffer target;
    ASSERT_TRUE(target.Create(Video::ImageBuffer::ImageType2D, Video::ImageBuffer::UsageColorTarget,
                              Video::ImageBuffer::FormatA8R8G8B8, 0, size, size, Video::ImageBuffer::FilterNearest,
                              Video::ImageBuffer::AddressClamp, Video::ImageBuffer::AddressClamp,
                              Video::ImageBuffer::AddressClamp, nullptr));
    ASSERT_TRUE(_context->BeginCommands());
    _context->SetRenderTarget(&target, nullptr);
    _context->SetViewport(Video::Viewport(0, 0, size, size));
    _context->SetScissor(Video::Viewport(0, 0, size, size));
    _context->Clear(Video::ClearColor, background, 1.0f, 0);
    // Maps pixel coordinates to clip space with y pointing down: x = 64 gives 64 * 2 / 256 - 1 =
    // -0.5 and y = 64 gives 1 - 0.5 = 0.5. The last vector holds the shift that puts pixel (0, 0)
    // at (-1, 1).
    const float half = 2.0f / static_cast<float>(size);
    _context->SetCamera(Math::Matrix::Identity(),
                        Math::Matrix(Math::Vector4(half, 0.0f, 0.0f, 0.0f), Math::Vector4(0.0f, -half, 0.0f, 0.0f),
                                     Math::Vector4(0.0f, 0.0f, 1.0f, 0.0f), Math::Vector4(-1.0f, 1.0f, 0.0f, 1.0f)));
    UI::SpriteContext sprites(*_context);
    sprites.Begin(1.0f, nullptr, nullptr);
    document->Draw(sprites, 255);
    sprites.End();
    _context->EndCommands();
    std::vector<uint32_t> pixels(static_cast<size_t>(size * size));
    ASSERT_TRUE(target.CopyFromTexture(pixels.data(), size, size));
    _context->Finish();
    // Rows lie one after another, so (10, 2) is index 522. Coordinates are not checked against the
    // target.
    auto at = [&](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y * size + x)]; };

    const int32_t left = document->GetLayoutLeft();
    const int32_t top = document->GetLayoutTop();
    // Item positions are relative to the element's layout corner. The offset of 6 is the middle of
    // the 12 x 12 drawing.
    EXPECT_TRUE(DocumentPixelNear(at(left + drawing->x + 6, top + drawing->y + 6), 0xFFFFFFFF)) << "the drawing";
    EXPECT_TRUE(DocumentPixelNear(at(left + image->x + image->width / 2, top + image->y + image->height / 2),
                                  0xFFFFFFFF))
        << "the image";
    // Counts every pixel that differs from the clear colour, not just glyphs. The drawing gives at
    // most 12 * 12 = 144 of them, so it cannot reach the limit of 400 by itself.
    int32_t shown = 0;
    for (int32_t y = 0; y < size; ++y)
    {
        for (int32_t x = 0; x < size; ++x)
        {
            // Bullets and numbers hang left of the element.
            const bool inside = x >= left - 32 && x < document->GetLayoutRight() && y >= top &&
                                y < document->GetLayoutBottom() + 4;
            if (!DocumentPixelNear(at(x, y), background))
            {
                ++shown;
                EXPECT_TRUE(inside) << x << ", " << y;
            }
        }
    }
    EXPECT_GT(shown, 400) << "glyph pixels of the words";
}
