#pragma once

// The way of the tools and the tests to the source form of the video resources: what a resource carries for the
// shader side or from its source description, which the engine keeps private (each class befriends
// Video::VideoSourceAccess). The data builder fills these fields from the game's data sources; the tests set them up
// and check them.

#include "collection/Array.h"
#include "object/ExternalPtr.h"
#include "system/String.h"
#include "video/ImageBuffer.h"
#include "video/PixelProgram.h"
#include "video/ShaderProgram.h"
#include "video/VertexLayout.h"
#include "video/VertexProgram.h"

#include <cstdint>

namespace Video
{
    class VideoSourceAccess
    {
    public:
        static System::String& Text(ImageBuffer& image) { return image._text; }
        static Collection::Array<unsigned char>& ExtraBytes(VertexLayout& layout) { return layout._extra; }
        static Collection::Array<ShaderProgram::Binding>& Constants(ShaderProgram& program)
        {
            return program._constants;
        }
        static Collection::Array<ShaderProgram::Binding>& Textures(ShaderProgram& program)
        {
            return program._textures;
        }
        static Object::ExternalPtr<VertexLayout>& Input(VertexProgram& program) { return program._input; }
        static bool& Instanced(VertexProgram& program) { return program._instanced; }
        static Collection::Array<VertexProgram::Variable>& Variables(VertexProgram& program)
        {
            return program._variables;
        }
        static Collection::Array<VertexProgram::Structure>& Structures(VertexProgram& program)
        {
            return program._structures;
        }
        static Collection::Array<System::String>& StringList(VertexProgram& program, int32_t list)
        {
            return program._stringLists[list];
        }
        static Object::ExternalPtr<VertexProgram>& Input(PixelProgram& program) { return program._input; }
        static Collection::Array<System::String>& StringList(PixelProgram& program, int32_t list)
        {
            return program._stringLists[list];
        }
        static Collection::Array<PixelProgram::Entry>& Entries(PixelProgram& program) { return program._entries; }
    };
}
