#pragma once

#include "collection/Array.h"
#include "object/External.h"
#include "object/InPlaceResource.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace Video
{
    class Context;
    class PixelProgram;
    class RenderState;
    class VertexLayout;
    class VertexProgram;
}

namespace Graphics
{
    // How something is drawn in each pass of the renderer: per pass a vertex layout, a vertex program, a pixel
    // program and a render state. The pass index is the shader index of the draw group being drawn (0 main view,
    // 1 shadow maps, 2 reflections, 3 the spot light's lit group); a material answers only the passes it has. Its
    // type (0 to 31) picks the renderer's draw-item list and is the bit geometries set in their material-type mask.
    //
    // Compiled form (file version 4), one serializer block of version 0:
    //   u32 type, i32 pass count P, P passes {vertex layout, vertex program, pixel program, render state, each a
    //   resource reference}
    class QUENDLE_API Material : public Object::InPlaceResource<Material, Object::External>
    {
        REFLECTED_TYPE(Material);

    public:
        static constexpr int32_t FileVersion = 4;

        // One pass. A pass without a vertex layout is not valid.
        struct Pass
        {
            Object::ExternalPtr<Video::VertexLayout> vertexLayout;
            Object::ExternalPtr<Video::VertexProgram> vertexProgram;
            Object::ExternalPtr<Video::PixelProgram> pixelProgram;
            Object::ExternalPtr<Video::RenderState> renderState;

            void Serialize(IO::Serializer& serializer);
        };

        // Type 0, no passes.
        Material();
        Material(const Material& source);
        Material& operator=(const Material& source);
        ~Material() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading replaces the type and every pass.
        bool Serialize(IO::Stream& stream) override;

        // Sets the pass's layout, programs and render state on the context (which marks only what changed).
        // Nothing for a pass the material does not have.
        void Bind(Video::Context& context, int32_t pass) const;

        uint32_t GetType() const { return _type; }
        int32_t GetPassCount() const { return _passes.GetCount(); }
        Object::ExternalPtr<Video::RenderState> GetRenderState(int32_t pass) const { return _passes[pass].renderState; }
        // The pass exists and has a vertex layout.
        bool IsPassValid(int32_t pass) const
        {
            return pass >= 0 && pass < _passes.GetCount() && _passes[pass].vertexLayout.IsValid();
        }

        // The pass's pixel program's declared textures and constants; 0 when the pass has no pixel program.
        int32_t GetTextureCount(int32_t pass) const;
        int32_t GetConstantCount(int32_t pass) const;
        // The i-th declaration of the pass's pixel program (the pass must have one).
        System::String GetTextureName(int32_t pass, int32_t i) const;
        int32_t GetTextureDest(int32_t pass, int32_t i) const;
        System::String GetConstantName(int32_t pass, int32_t i) const;
        int32_t GetConstantDest(int32_t pass, int32_t i) const;

    private:
        uint32_t _type;
        Collection::Array<Pass> _passes;
    };
}
