#pragma once

// Glyphs drawn with GDI from the faces Wine ships: the font files in Wine's own font folder are added for the
// process alone, and a face is used only when GDI draws it from one of them.

#include "data-builder/Maker.h"

#include <cstdint>
#include <string>
#include <vector>

namespace DataBuilder
{
    // A glyph of a GDI face: the grey coverage of its hinted outline as the alpha of white pixels (8 x 8 samples a
    // pixel), and its spacing from its ABC widths.
    struct DrawnGlyph
    {
        // As wide as the glyph's B width, as high as its box; no pixels for a glyph that draws nothing (a space).
        // Column 0 is the pixel after the glyph's A width.
        Picture picture;
        int32_t lead = 0;     // A
        int32_t advance = 0;  // B
        int32_t trail = 0;    // C
        int32_t offset = 0;   // height of the picture's bottom above the baseline
    };

    class WineFace
    {
    public:
        // The weights a source names.
        static constexpr int32_t Regular = 400;
        static constexpr int32_t Bold = 700;

        WineFace();
        ~WineFace();
        WineFace(const WineFace&) = delete;
        WineFace& operator=(const WineFace&) = delete;

        // Selects the face at the pixel height (of its characters, without the internal leading) and weight.
        // False with a message when Wine's font folder is not known (the program does not run under Wine) or
        // GDI's choice for the face is not drawn from one of Wine's font files.
        bool Open(const std::wstring& face, int32_t pixelHeight, int32_t weight, std::wstring& message);

        // The line height and the descent below the baseline, from the text metrics.
        int32_t GetHeight() const { return _height; }
        int32_t GetDescent() const { return _descent; }
        bool HasGlyph(wchar_t character) const;
        // False when GDI does not draw it.
        bool Draw(wchar_t character, DrawnGlyph& glyph) const;
        // The width GDI gives the text as one line.
        int32_t MeasureWidth(const std::wstring& text) const;

        // Wine's font folder, ending with "\"; empty when the program does not run under Wine.
        static std::wstring GetWineFontFolder();

    private:
        void Close();

        void* _context;  // the memory device context
        void* _font;
        void* _previousFont;
        std::vector<std::wstring> _added;  // the font files added for the process
        int32_t _height;
        int32_t _descent;
    };
}
