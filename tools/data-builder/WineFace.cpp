/*
 * Loads the fonts that Wine ships into this process, selects one face in a GDI memory context and
 * turns its characters into white pictures whose alpha holds the coverage. Open must succeed
 * before the other calls give anything useful: it fills the context, font and list of added files
 * that HasGlyph, Draw and MeasureWidth read and that Close releases. Draw asks GDI for a glyph's
 * outline, ReadOutline feeds its contours to a GlyphCoverage, and the resulting coverage becomes
 * alpha. Open accepts a face only if its bytes equal those of a file it added, so a substitute
 * font is refused.
 */
#include "data-builder/WineFace.h"

#include "data-builder/GlyphCoverage.h"
#include "data-builder/SourceText.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace DataBuilder
{
    namespace
    {
        // Wine names its data folder in the environment of every program it runs, as an NT path.
        constexpr const wchar_t* DataFolderVariable = L"WINEDATADIR";
        constexpr const wchar_t* NtPathPrefix = L"\\??\\";
        constexpr const wchar_t* FontFolder = L"fonts\\";
        constexpr const wchar_t* FontFilePattern = L"*.ttf";
        // Font files larger than this are not Wine's.
        constexpr uint32_t MaxFontFileBytes = 0x2000000;
        constexpr int32_t FullCoverage = GlyphCoverage::Full;

        HDC Context(void* context) { return static_cast<HDC>(context); }

        OutlinePoint PointOf(const POINTFX& point)
        {
            // Gives 16.16 fixed point, with the fraction counting upwards from the signed whole
            // part: value 1 and fract 32768 give 98304, which is 1.5, while value -1 and fract
            // 32768 give -32768, which is -0.5.
            auto fixed = [](const FIXED& value) { return static_cast<int32_t>(value.value) * 65536 + value.fract; };
            return OutlinePoint{fixed(point.x), fixed(point.y)};
        }

        OutlinePoint Midpoint(const OutlinePoint& a, const OutlinePoint& b)
        {
            // The sum is taken in 64 bits because two large 16.16 coordinates can overflow 32
            // bits; half of it fits again.
            return OutlinePoint{static_cast<int32_t>((static_cast<int64_t>(a.x) + b.x) / 2),
                                static_cast<int32_t>((static_cast<int64_t>(a.y) + b.y) / 2)};
        }

        // GDI's native outline: contours, each a header with its size and start, then records of lines, quadratic
        // splines (control points whose midpoints lie on the curve, the last point ending it) or cubic curves.
        // False for records that do not fit their contour.
        bool ReadOutline(const std::vector<uint8_t>& data, GlyphCoverage& shape)
        {
            size_t at = 0;
            while (at < data.size())
            {
                TTPOLYGONHEADER header;
                if (data.size() - at < sizeof(header))
                    return false;
                // Headers and records are copied out because the byte buffer promises no alignment
                // for them at these offsets.
                std::memcpy(&header, data.data() + at, sizeof(header));
                // The size in cb counts the header itself, so a smaller value is malformed, and a
                // larger one than the remaining bytes would let the inner loop read past the
                // buffer.
                if (header.dwType != TT_POLYGON_TYPE || header.cb < sizeof(header) || header.cb > data.size() - at)
                    return false;
                const size_t end = at + header.cb;
                shape.StartContour(PointOf(header.pfxStart));
                at += sizeof(header);
                while (at < end)
                {
                    WORD type;
                    WORD count;
                    if (end - at < 2 * sizeof(WORD))
                        return false;
                    std::memcpy(&type, data.data() + at, sizeof(type));
                    std::memcpy(&count, data.data() + at + sizeof(WORD), sizeof(count));
                    at += 2 * sizeof(WORD);
                    // Dividing the bytes left by the point size checks that all points lie inside
                    // this contour before any is read.
                    if (count == 0 || (end - at) / sizeof(POINTFX) < count)
                        return false;
                    std::vector<OutlinePoint> points(count);
                    for (WORD i = 0; i < count; ++i)
                    {
                        POINTFX point;
                        std::memcpy(&point, data.data() + at + i * sizeof(POINTFX), sizeof(point));
                        points[i] = PointOf(point);
                    }
                    at += count * sizeof(POINTFX);
                    switch (type)
                    {
                    case TT_PRIM_LINE:
                        for (const OutlinePoint& point : points)
                            shape.LineTo(point);
                        break;
                    case TT_PRIM_QSPLINE:
                        if (count < 2)
                            return false;
                        // Each point but the last is a control point. With points p0, p1, p2 the
                        // curves are p0 to the midpoint of p0 and p1, then p1 to p2 itself, since
                        // i + 2 equals count there.
                        for (WORD i = 0; i + 1 < count; ++i)
                            shape.QuadraticTo(points[i], i + 2 == count ? points[i + 1] : Midpoint(points[i], points[i + 1]));
                        break;
                    case TT_PRIM_CSPLINE:
                        // Each cubic curve takes two control points and an end point, so the loop
                        // below reads three at a time and needs a multiple of three.
                        if (count % 3 != 0)
                            return false;
                        for (WORD i = 0; i < count; i += 3)
                            shape.CubicTo(points[i], points[i + 1], points[i + 2]);
                        break;
                    default:
                        return false;
                    }
                }
            }
            return true;
        }

        std::wstring WeightName(int32_t weight)
        {
            return weight == WineFace::Regular ? L"regular" : weight == WineFace::Bold ? L"bold"
                                                                                        : L"weight " + std::to_wstring(weight);
        }
    }

    WineFace::WineFace()
        : _context(nullptr), _font(nullptr), _previousFont(nullptr), _height(0), _descent(0)
    {
    }

    WineFace::~WineFace() { Close(); }

    // Can be called in any state, also on a half-finished Open, as each handle is tested first and
    // all are reset afterwards.
    void WineFace::Close()
    {
        if (_context != nullptr)
        {
            // GDI does not delete a font properly while it is selected in a context, so the
            // earlier font goes back in before the context and then the font are deleted.
            if (_previousFont != nullptr)
                SelectObject(Context(_context), static_cast<HGDIOBJ>(_previousFont));
            DeleteDC(Context(_context));
        }
        if (_font != nullptr)
            DeleteObject(static_cast<HGDIOBJ>(_font));
        // Removal has to use the same path and flag as the adding did.
        for (const std::wstring& file : _added)
            RemoveFontResourceExW(file.c_str(), FR_PRIVATE, nullptr);
        _context = _font = _previousFont = nullptr;
        _added.clear();
        _height = _descent = 0;
    }

    std::wstring WineFace::GetWineFontFolder()
    {
        wchar_t buffer[MAX_PATH];
        DWORD length = GetEnvironmentVariableW(DataFolderVariable, buffer, MAX_PATH);
        // Zero means the variable is unset or empty. When the buffer is too small the call returns
        // the size it needs, so a length of MAX_PATH or more means the buffer holds no usable
        // path.
        if (length == 0 || length >= MAX_PATH)
            return std::wstring();
        std::wstring folder(buffer, length);
        const std::wstring prefix = NtPathPrefix;
        if (folder.compare(0, prefix.size(), prefix) == 0)
            folder.erase(0, prefix.size());
        if (folder.empty())
            return std::wstring();
        if (folder.back() != L'\\')
            folder += L'\\';
        return folder + FontFolder;
    }

    // Drops whatever face was open before, so after a failure the object is closed, with message
    // set, and not still on its old face.
    bool WineFace::Open(const std::wstring& face, int32_t pixelHeight, int32_t weight, std::wstring& message)
    {
        Close();
        const std::wstring folder = GetWineFontFolder();
        if (folder.empty())
        {
            message = L"Wine's font folder is not known: fonts are drawn from the faces Wine ships, under Wine";
            return false;
        }
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((folder + FontFilePattern).c_str(), &found);
        if (search != INVALID_HANDLE_VALUE)
        {
            do
            {
                const std::wstring file = folder + found.cFileName;
                // FR_PRIVATE keeps the fonts to this process. Only files that GDI accepted are
                // recorded, which is the list Close removes and the byte comparison below
                // searches.
                if (AddFontResourceExW(file.c_str(), FR_PRIVATE, nullptr) > 0)
                    _added.push_back(file);
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }

        LOGFONTW description = {};
        // A negative height asks for the character (em) height, a positive one for the cell
        // height, so the tmHeight stored below can differ from pixelHeight.
        description.lfHeight = -pixelHeight;
        description.lfWeight = weight;
        description.lfCharSet = DEFAULT_CHARSET;
        description.lfOutPrecision = OUT_TT_ONLY_PRECIS;
        description.lfQuality = ANTIALIASED_QUALITY;
        const std::wstring refused = L"Wine ships no face \"" + face + L"\" of " + WeightName(weight);
        // lfFaceName has room for LF_FACESIZE characters with the terminator. A shorter name
        // leaves at least one zero from the cleared structure, which ends the string, as copy adds
        // none.
        if (face.empty() || face.size() >= LF_FACESIZE)
        {
            message = refused;
            Close();
            return false;
        }
        face.copy(description.lfFaceName, face.size());
        _context = CreateCompatibleDC(nullptr);
        _font = CreateFontIndirectW(&description);
        if (_context == nullptr || _font == nullptr)
        {
            message = L"GDI cannot make the face \"" + face + L"\"";
            Close();
            return false;
        }
        _previousFont = SelectObject(Context(_context), static_cast<HGDIOBJ>(_font));

        // The face is Wine's when GDI draws it from the bytes of one of Wine's font files.
        bool wines = false;
        wchar_t selected[LF_FACESIZE] = {};
        GetTextFaceW(Context(_context), LF_FACESIZE, selected);
        const DWORD size = GetFontData(Context(_context), 0, 0, nullptr, 0);
        // GDI's font mapper picks another face when the requested one is absent, so the selected
        // name is compared, ignoring case. Table 0 at offset 0 stands for the font's whole data.
        if (_wcsicmp(selected, face.c_str()) == 0 && size != GDI_ERROR && size > 0 && size <= MaxFontFileBytes)
        {
            std::vector<uint8_t> data(size);
            GetFontData(Context(_context), 0, 0, data.data(), size);
            for (const std::wstring& file : _added)
            {
                std::vector<uint8_t> bytes;
                // Once a file has matched, the short circuit keeps the remaining files from being
                // read.
                wines = wines || (ReadFileBytes(file, bytes, MaxFontFileBytes) && bytes == data);
            }
        }
        TEXTMETRICW metrics;
        if (!wines || !GetTextMetricsW(Context(_context), &metrics))
        {
            message = refused;
            Close();
            return false;
        }
        _height = metrics.tmHeight;
        _descent = metrics.tmDescent;
        return true;
    }

    bool WineFace::HasGlyph(wchar_t character) const
    {
        // GGI_MARK_NONEXISTING_GLYPHS makes GDI report 0xFFFF for a character the font lacks;
        // starting from that value makes an unwritten index count as missing too.
        WORD index = 0xFFFF;
        return _context != nullptr &&
               GetGlyphIndicesW(Context(_context), &character, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == 1 &&
               index != 0xFFFF;
    }

    bool WineFace::Draw(wchar_t character, DrawnGlyph& glyph) const
    {
        glyph = DrawnGlyph();
        if (_context == nullptr)
            return false;
        ABC widths;
        if (!GetCharABCWidthsW(Context(_context), character, character, &widths))
            return false;
        // FIXED stores its fraction first, so {0, 1} is 1.0 and the matrix leaves the outline
        // unscaled.
        const MAT2 identity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};
        GLYPHMETRICS metrics;
        // A call without a buffer returns the number of bytes the outline needs; zero is a glyph
        // with no contours, such as a space, which succeeds below with widths and an empty
        // picture.
        const DWORD size = GetGlyphOutlineW(Context(_context), character, GGO_NATIVE, &metrics, 0, nullptr, &identity);
        if (size == GDI_ERROR)
            return false;
        glyph.lead = widths.abcA;
        // This holds the B width, the inked part alone, and is also the picture's width; the pen's
        // full step is lead + advance + trail.
        glyph.advance = static_cast<int32_t>(widths.abcB);
        glyph.trail = widths.abcC;
        if (size == 0)
            return true;

        // The coverage is worked out here from the hinted outline rather than taken from GDI's grey bitmap, which
        // differs between Wine's builds for a few pixels.
        std::vector<uint8_t> outline(size);
        GlyphCoverage shape;
        // When this fails, the glyph keeps the three widths set above but has no picture.
        if (GetGlyphOutlineW(Context(_context), character, GGO_NATIVE, &metrics, size, outline.data(), &identity) ==
                GDI_ERROR ||
            !ReadOutline(outline, shape))
            return false;
        const int32_t boxHeight = static_cast<int32_t>(metrics.gmBlackBoxY);
        // Picture column k lies k pixels after the A width.
        const std::vector<uint8_t> coverage = shape.Cover(widths.abcA, metrics.gmptGlyphOrigin.y, glyph.advance,
                                                          boxHeight);
        Picture& picture = glyph.picture;
        picture.width = glyph.advance;
        picture.height = boxHeight;
        // Every byte starts at 255, so the pixels are opaque white until the loop replaces the
        // fourth byte of each with alpha.
        picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height * 4, 255);
        for (size_t i = 0; i < coverage.size(); ++i)
            picture.pixels[i * 4 + 3] = static_cast<uint8_t>((coverage[i] * 255 + FullCoverage / 2) / FullCoverage);
        // The origin's y is the box's top above the baseline, so this is the height of its bottom
        // edge: a top of 10 and a height of 12 give -2, two pixels below the baseline.
        glyph.offset = metrics.gmptGlyphOrigin.y - boxHeight;
        return true;
    }

    // Gives 0 when no face is open.
    int32_t WineFace::MeasureWidth(const std::wstring& text) const
    {
        SIZE extent = {0, 0};
        if (_context != nullptr)
            GetTextExtentPoint32W(Context(_context), text.c_str(), static_cast<int>(text.size()), &extent);
        return extent.cx;
    }
}
