/*
 * Turns a recipe's raw inputs into data for a compiled file: it assembles shader text with D3DX,
 * decodes pictures through WIC, shrinks them by halves, and writes the result with the list of
 * files it depends on. Begin sets the current source and restarts that list, so it comes before
 * the calls that add dependencies, report failures or write for that source. Paths in the list
 * stay relative, and the source folder is put in front only when a file is opened or its time is
 * looked up. Failures go to the shared report, against the source or against the input at fault.
 */
#include "data-builder/Maker.h"

#include "data-builder/SourceText.h"
#include "io/FileSystem.h"
#include "resource-writer/CompiledFile.h"

#include <d3dx9shader.h>
#include <wincodec.h>
#include <windows.h>

#include <cstring>

namespace DataBuilder
{
    namespace
    {
        // Version tokens of compiled shaders: the high half tells the kind.
        constexpr uint32_t VertexShaderKind = 0xFFFE;
        constexpr uint32_t PixelShaderKind = 0xFFFF;

        // The cast through uint8_t keeps bytes above 127 from being sign-extended: 0xE9 becomes
        // 0x00E9, not 0xFFE9.
        std::wstring Widen(const char* text)
        {
            std::wstring wide;
            for (; *text != 0; ++text)
                wide += static_cast<wchar_t>(static_cast<uint8_t>(*text));
            return wide;
        }

        // The first line the assembler's message names ("Line 12: ..." or "(12): ..." or "(12,3): ..."), with the
        // text after it; line 1 and the whole first line of the message when it names none.
        void SplitAssemblerMessage(const std::wstring& text, int32_t& line, std::wstring& message)
        {
            std::wstring first = text.substr(0, text.find(L'\n'));
            while (!first.empty() && (first.back() == L'\r' || first.back() == L' '))
                first.pop_back();
            line = 1;
            message = first;
            size_t at = first.find(L"Line ");
            size_t digits = at != std::wstring::npos ? at + 5 : first.find(L'(');
            if (digits == std::wstring::npos)
                return;
            // find stopped on the parenthesis itself, while the other form has already skipped its
            // five characters.
            if (at == std::wstring::npos)
                ++digits;
            size_t end = digits;
            int32_t number = 0;
            // The bound stops the number at seven digits, so a long run of digits cannot overflow
            // int32_t.
            while (end < first.size() && first[end] >= L'0' && first[end] <= L'9' && number < 1000000)
                number = number * 10 + (first[end++] - L'0');
            if (end == digits || number == 0)
                return;
            line = number;
            // Searching from the end of the number skips a column such as ",3)" and ignores an
            // earlier colon, as in a drive letter. Without a colon the line number still counts
            // and the message stays the whole first line.
            size_t colon = first.find(L':', end);
            if (colon != std::wstring::npos)
            {
                message = first.substr(colon + 1);
                while (!message.empty() && message.front() == L' ')
                    message.erase(0, 1);
            }
        }

        template <typename T>
        void Release(T*& object)
        {
            if (object != nullptr)
                object->Release();
            object = nullptr;
        }

        // Decodes a PNG or BMP file into 32-bit BGRA pixels; false with a message.
        bool DecodePicture(const std::wstring& path, Picture& picture, std::wstring& message)
        {
            // All four start as null so that the releases at the end work whichever step of the
            // chain failed.
            IWICImagingFactory* factory = nullptr;
            IWICBitmapDecoder* decoder = nullptr;
            IWICBitmapFrameDecode* frame = nullptr;
            IWICBitmapSource* converted = nullptr;
            bool decoded = false;
            GUID container = {};
            UINT width = 0;
            UINT height = 0;
            // Stands for every failure below that sets no message of its own, from a missing file
            // to a failed pixel copy.
            message = L"does not decode as a PNG or BMP picture";
            // Each step needs the object made by the one before, and && stops at the first
            // failure. COM must already be started on this thread. WIC can decode other formats
            // too, so the container check is what limits input to PNG and BMP.
            if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                           IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
                SUCCEEDED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ,
                                                             WICDecodeMetadataCacheOnDemand, &decoder)) &&
                SUCCEEDED(decoder->GetContainerFormat(&container)) &&
                (IsEqualGUID(container, GUID_ContainerFormatPng) || IsEqualGUID(container, GUID_ContainerFormatBmp)) &&
                SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetSize(&width, &height)))
            {
                // The size is checked before the pixel buffer is allocated, so an oversized
                // picture costs no memory here.
                if (width == 0 || height == 0)
                    message = L"has no pixels";
                else if (width > static_cast<UINT>(Maker::MaxPictureSide) ||
                         height > static_cast<UINT>(Maker::MaxPictureSide))
                    message = L"is " + std::to_wstring(width) + L" x " + std::to_wstring(height) +
                              L" pixels, larger than " + std::to_wstring(Maker::MaxPictureSide) + L" on a side";
                else if (SUCCEEDED(WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame, &converted)))
                {
                    picture.width = static_cast<int32_t>(width);
                    picture.height = static_cast<int32_t>(height);
                    // Rows are packed without padding: a picture 3 wide and 2 high has a stride of
                    // 12 bytes and takes 24 in all.
                    picture.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
                    decoded = SUCCEEDED(converted->CopyPixels(nullptr, width * 4,
                                                               static_cast<UINT>(picture.pixels.size()),
                                                               picture.pixels.data()));
                }
            }
            Release(converted);
            Release(frame);
            Release(decoder);
            Release(factory);
            return decoded;
        }
    }

    Maker::Maker(const std::wstring& sourceFolder, Report& report) : _sourceFolder(sourceFolder), _report(report) {}

    // The source itself is the first dependency, followed by the raw inputs in recipe order; the
    // previous source's list is dropped.
    void Maker::Begin(const std::wstring& source, const Recipe& recipe)
    {
        _source = source;
        _dependencies.assign(1, source);
        for (const RawInput& input : recipe.rawInputs)
            AddDependency(input.path);
    }

    // Keeps the order of first addition and skips repeats. The comparison is exact, so two
    // spellings of one path give two entries.
    void Maker::AddDependency(const std::wstring& path)
    {
        for (const std::wstring& known : _dependencies)
        {
            if (known == path)
                return;
        }
        _dependencies.push_back(path);
    }

    Collection::Array<Object::External::Dependancy> Maker::GetDependencies() const
    {
        Collection::Array<Object::External::Dependancy> records;
        for (const std::wstring& path : _dependencies)
        {
            // The time is read at this call, not when the file was added. The folder and path are
            // joined without a separator, and the record keeps only the relative path.
            uint64_t time = IO::FileSystem::GetFileTimeStamp(System::Filename((_sourceFolder + path).c_str()));
            records.Add(Object::External::Dependancy{System::Filename(path.c_str()), time});
        }
        return records;
    }

    void Maker::AddDependencies(Object::External& resource) const
    {
        for (const std::wstring& path : _dependencies)
            resource.AddDependancy(System::Filename(path.c_str()));
    }

    // Dependencies are gathered before the file is created, so anything that write adds to the
    // list comes too late for this file. The callback runs only after Create succeeds, and the
    // result is then that of Close.
    bool Maker::WriteCompiled(const std::wstring& file, uint32_t type, int32_t fileVersion, int32_t line,
                              const std::function<void(IO::Stream&)>& write)
    {
        Collection::Array<Object::External::Dependancy> dependencies = GetDependencies();
        ResourceWriter::CompiledFile out;
        bool written = out.Create(System::Filename(file.c_str()), type, fileVersion, &dependencies);
        if (written)
        {
            write(out.GetStream());
            written = out.Close();
        }
        if (!written)
            Fail(line, L"the compiled file could not be written");
        return written;
    }

    void Maker::Fail(int32_t line, const std::wstring& message) { _report.Fail(_source, line, message); }

    void Maker::FailInput(const std::wstring& path, const std::wstring& message) { _report.FailFile(path, message); }

    // An unreadable file is reported against the source, at the line of the input; a fault in the
    // text is reported against the assembly file. The code array is filled before the shader kind
    // is checked, so its content counts only when this returns true.
    bool Maker::Assemble(const RawInput& input, bool vertex, Collection::Array<unsigned char>& code)
    {
        std::vector<uint8_t> text;
        if (!ReadFileBytes(_sourceFolder + input.path, text, MaxInputBytes))
        {
            Fail(input.line, L"the assembly \"" + _report.Show(input.path) + L"\" cannot be read");
            return false;
        }
        ID3DXBuffer* compiled = nullptr;
        ID3DXBuffer* errors = nullptr;
        HRESULT result = D3DXAssembleShader(reinterpret_cast<const char*>(text.data()), static_cast<UINT>(text.size()),
                                            nullptr, nullptr, 0, &compiled, &errors);
        std::wstring errorText;
        if (errors != nullptr && errors->GetBufferSize() > 0)
        {
            // The copy by size guarantees a terminating zero for Widen, which stops at the first
            // one.
            std::string bytes(static_cast<const char*>(errors->GetBufferPointer()), errors->GetBufferSize());
            errorText = Widen(bytes.c_str());
        }
        Release(errors);
        // At least four bytes are required because the version token is read from the front of the
        // code below.
        bool assembled = SUCCEEDED(result) && compiled != nullptr && compiled->GetBufferSize() >= 4;
        if (assembled)
        {
            code.SetCount(static_cast<int32_t>(compiled->GetBufferSize()));
            std::memcpy(code.GetData(), compiled->GetBufferPointer(), compiled->GetBufferSize());
        }
        Release(compiled);
        if (!assembled)
        {
            int32_t line = 1;
            std::wstring message;
            SplitAssemblerMessage(errorText.empty() ? std::wstring(L"the assembler refused the text") : errorText,
                                  line, message);
            _report.Fail(input.path, line, message);
            return false;
        }
        uint32_t version = 0;
        std::memcpy(&version, code.GetData(), 4);
        // A vs_2_0 shader starts with 0xFFFE0200, whose high half is 0xFFFE; the low half, the
        // shader version, is not restricted here.
        if ((version >> 16) != (vertex ? VertexShaderKind : PixelShaderKind))
        {
            _report.Fail(input.path, 1, vertex ? L"not a vertex shader (vs_x_x)" : L"not a pixel shader (ps_x_x)");
            return false;
        }
        return true;
    }

    bool Maker::ReadPicture(const RawInput& input, Picture& picture)
    {
        std::wstring message;
        if (DecodePicture(_sourceFolder + input.path, picture, message))
            return true;
        // The decoder's message is the end of this sentence, which is why those texts start with a
        // verb.
        Fail(input.line, L"the picture \"" + _report.Show(input.path) + L"\" " + message);
        return false;
    }

    // Averages blocks of 2 x 2 pixels. An odd side loses its last column or row: width 5 gives 2
    // and reads columns 0 to 3. A side of 1 stays 1, so repeated calls take 4 x 1 to 2 x 1 and
    // then 1 x 1. The picture must have at least one pixel.
    Picture HalvePicture(const Picture& picture)
    {
        Picture half;
        half.width = picture.width > 1 ? picture.width / 2 : 1;
        half.height = picture.height > 1 ? picture.height / 2 : 1;
        half.pixels.resize(static_cast<size_t>(half.width) * half.height * 4);
        // A side of 1 has no second pixel to average, so the span shrinks to keep the reads inside
        // the picture.
        const int32_t spanX = picture.width > 1 ? 2 : 1;
        const int32_t spanY = picture.height > 1 ? 2 : 1;
        const uint32_t count = static_cast<uint32_t>(spanX * spanY);
        for (int32_t y = 0; y < half.height; ++y)
        {
            for (int32_t x = 0; x < half.width; ++x)
            {
                for (int32_t channel = 0; channel < 4; ++channel)
                {
                    uint32_t sum = 0;
                    for (int32_t dy = 0; dy < spanY; ++dy)
                    {
                        for (int32_t dx = 0; dx < spanX; ++dx)
                        {
                            size_t at = (static_cast<size_t>(y * spanY + dy) * picture.width + x * spanX + dx) * 4;
                            sum += picture.pixels[at + channel];
                        }
                    }
                    // Adding half the count rounds to nearest: 1, 2, 2, 2 sum to 7, and (7 + 2) /
                    // 4 gives 2 where plain division gives 1. Four values of 255 still give 255,
                    // so the cast loses nothing.
                    half.pixels[(static_cast<size_t>(y) * half.width + x) * 4 + channel] =
                        static_cast<uint8_t>((sum + count / 2) / count);
                }
            }
        }
        return half;
    }
}
