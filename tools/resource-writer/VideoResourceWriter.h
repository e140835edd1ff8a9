#pragma once

// Compiled files of the video resources, written byte for byte in the form the engine reads, including what the
// engine's own saving leaves out: the compiled shader variants of every renderer interface and the image levels.
//
// The ...Data functions write one class level's block (or blocks) on a binary stream, for composing files; the
// others write a whole compiled file (header, then the class's blocks) and return true when every byte was written.

#include "collection/Array.h"
#include "graphics/ReflectionImageBuffer.h"
#include "io/Stream.h"
#include "system/Filename.h"
#include "video/ImageBuffer.h"
#include "video/PixelProgram.h"
#include "video/RenderState.h"
#include "video/ShaderProgram.h"
#include "video/VertexLayout.h"
#include "video/VertexProgram.h"
#include "video/VideoData.h"

namespace ResourceWriter
{
    // The compiled variants of one renderer interface, one per shader-detail level.
    typedef Collection::Array<Collection::Array<unsigned char>> CompiledVariants;

    // One variant list per renderer interface, index 0 first.
    struct CompiledPrograms
    {
        CompiledVariants interfaces[Video::ShaderProgram::InterfaceCount];
    };

    void WriteVertexLayoutData(IO::Stream& stream, const Video::VertexLayout& layout);
    // The shared block with one nested block per renderer interface.
    void WriteShaderProgramData(IO::Stream& stream, const Video::ShaderProgram& program,
                                const CompiledPrograms& compiled);
    // The class's own block, which follows the shared block. Resource pointers go in the path form.
    void WriteVertexProgramData(IO::Stream& stream, const Video::VertexProgram& program);
    void WritePixelProgramData(IO::Stream& stream, const Video::PixelProgram& program);
    void WriteRenderStateData(IO::Stream& stream, const Video::RenderState& state);
    // The description and text and, unless the image is generated or rendered, the level count and the levels
    // (none when levels is null) as given: the writer does not check them against the description.
    void WriteImageBufferData(IO::Stream& stream, const Video::ImageBuffer& image, const Video::ImageLevels* levels);
    // The reflection's plane block, which follows the image buffer's block: normal x, y, z and distance.
    typedef float ReflectionPlane[Graphics::ReflectionImageBuffer::PlaneValueCount];
    void WriteReflectionPlaneData(IO::Stream& stream, const ReflectionPlane& plane);

    bool WriteVertexLayout(const System::Filename& file, const Video::VertexLayout& layout);
    bool WriteVertexProgram(const System::Filename& file, const Video::VertexProgram& program,
                            const CompiledPrograms& compiled);
    bool WritePixelProgram(const System::Filename& file, const Video::PixelProgram& program,
                           const CompiledPrograms& compiled);
    bool WriteRenderState(const System::Filename& file, const Video::RenderState& state);
    bool WriteImageBuffer(const System::Filename& file, const Video::ImageBuffer& image,
                          const Video::ImageLevels* levels);
    // The image buffer's block (no levels: the image is rendered), then the plane block with the plane given.
    bool WriteReflectionImageBuffer(const System::Filename& file, const Graphics::ReflectionImageBuffer& image,
                                    const ReflectionPlane& plane);
}
