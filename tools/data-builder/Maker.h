#pragma once

#include "collection/Array.h"
#include "data-builder/Recipe.h"
#include "data-builder/Report.h"
#include "object/External.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace IO
{
    class Stream;
}

namespace DataBuilder
{
    // Pixels of a picture: width x height 32-bit pixels, rows top first, bytes B, G, R, A (A8R8G8B8 in memory).
    struct Picture
    {
        int32_t width = 0;
        int32_t height = 0;
        std::vector<uint8_t> pixels;
    };

    // What recipes make their compiled files with: the dependency records of the resource being made, the shader
    // assembler and the picture reader, and the report their failures go to (at the resource's source, or at the
    // raw input that failed).
    class Maker
    {
    public:
        // A side of a picture may not be longer than this.
        static constexpr int32_t MaxPictureSide = 4096;
        // Raw inputs larger than this are refused.
        static constexpr uint32_t MaxInputBytes = 0x4000000;

        Maker(const std::wstring& sourceFolder, Report& report);

        // The resource about to be made: its source, relative to the source folder.
        void Begin(const std::wstring& source, const Recipe& recipe);
        // A further file (relative to the source folder) that the resource being made is made from: the source
        // of another resource whose fields it reads.
        void AddDependency(const std::wstring& path);

        // The resource's source and raw inputs, each with its last-write time (as the engine's AddDependancy
        // records them).
        Collection::Array<Object::External::Dependancy> GetDependencies() const;
        // The same records, added to a resource that is written with its own Save.
        void AddDependencies(Object::External& resource) const;
        // Writes a compiled file through the resource writer: the header of the class with the dependency records,
        // then what write puts on the stream. False, reported at the line, when the file cannot be written whole.
        bool WriteCompiled(const std::wstring& file, uint32_t type, int32_t fileVersion, int32_t line,
                           const std::function<void(IO::Stream&)>& write);

        // The assembly text of the raw input (vs_x_x text for a vertex program, ps_x_x for a pixel program) as a
        // compiled shader. On failure the assembler's message is reported at the input's file and line.
        bool Assemble(const RawInput& input, bool vertex, Collection::Array<unsigned char>& code);
        // A PNG or BMP file decoded through the Windows Imaging Component. A picture that does not decode, has no
        // pixels or is too large is reported at the line that names it.
        bool ReadPicture(const RawInput& input, Picture& picture);

        // Reports at the resource's source.
        void Fail(int32_t line, const std::wstring& message);
        // Reports at a raw input, without a line (relative to the source folder).
        void FailInput(const std::wstring& path, const std::wstring& message);
        // The absolute path of a file relative to the source folder.
        std::wstring GetSourcePath(const std::wstring& path) const { return _sourceFolder + path; }

    private:
        std::wstring _sourceFolder;
        Report& _report;
        std::wstring _source;
        std::vector<std::wstring> _dependencies;
    };

    // The next mip level of a picture: each side halved (rounding down, never below 1), every pixel the rounded
    // average of the 1, 2 or 4 pixels it covers, channel by channel in integers.
    Picture HalvePicture(const Picture& picture);
}
