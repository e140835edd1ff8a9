/*
 * Holds a material's type and per-pass resources, reads and writes them, and puts one pass on the
 * video context. Bind hands over a pass's four resources, while the count, name and destination
 * getters answer from that pass's pixel program; MaterialInstance reads those to build its
 * bindings. The getters index the pass list directly, so callers must keep the pass between 0 and
 * GetPassCount() - 1.
 */
#include "graphics/Material.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "video/Context.h"
#include "video/PixelProgram.h"
#include "video/RenderState.h"
#include "video/StoredList.h"
#include "video/VertexLayout.h"
#include "video/VertexProgram.h"

namespace Graphics
{
    REFLECTED_TYPE_DEFINE(Material, Object::External);

    namespace
    {
        // Fewest stored bytes of a pass: four absent resource references.
        constexpr uint32_t PassStoredSize = 4;
    }

    void Material::Pass::Serialize(IO::Serializer& serializer)
    {
        // This order is the stored format for reading and writing alike; swapping two members
        // would misread existing files.
        vertexLayout.Serialize(serializer);
        vertexProgram.Serialize(serializer);
        pixelProgram.Serialize(serializer);
        renderState.Serialize(serializer);
    }

    Material::Material() : _type(0) {}

    Material::Material(const Material& source) : InPlaceResource(source), _type(source._type), _passes(source._passes)
    {
    }

    Material& Material::operator=(const Material& source)
    {
        Object::External::operator=(source);
        _type = source._type;
        _passes = source._passes;
        return *this;
    }

    Material::~Material() {}

    bool Material::Serialize(IO::Stream& stream)
    {
        IO::Serializer serializer(stream, 0);
        serializer.Serialize(_type);
        Video::SerializeList(serializer, _passes, PassStoredSize);
        // Reading goes straight into the members, so after a failure the type and passes may be
        // partly replaced.
        return !serializer.HasFailed();
    }

    void Material::Bind(Video::Context& context, int32_t pass) const
    {
        // A pass outside the list leaves the context untouched, with whatever was bound before.
        if (pass < 0 || pass >= _passes.GetCount())
            return;
        const Pass& bound = _passes[pass];
        context.SetVertexLayout(bound.vertexLayout.Get());
        context.SetVertexProgram(bound.vertexProgram.Get());
        context.SetPixelProgram(bound.pixelProgram.Get());
        context.SetRenderState(bound.renderState.Get());
    }

    int32_t Material::GetTextureCount(int32_t pass) const
    {
        // Returning 0 without a pixel program keeps the loops in BuildParameters from calling the
        // name and destination getters, which dereference the program.
        const Video::PixelProgram* program = _passes[pass].pixelProgram.Get();
        return program != nullptr ? program->GetTextureCount() : 0;
    }

    int32_t Material::GetConstantCount(int32_t pass) const
    {
        const Video::PixelProgram* program = _passes[pass].pixelProgram.Get();
        return program != nullptr ? program->GetConstantCount() : 0;
    }

    System::String Material::GetTextureName(int32_t pass, int32_t i) const
    {
        return _passes[pass].pixelProgram->GetTextureName(i);
    }

    int32_t Material::GetTextureDest(int32_t pass, int32_t i) const
    {
        return _passes[pass].pixelProgram->GetTextureDest(i);
    }

    System::String Material::GetConstantName(int32_t pass, int32_t i) const
    {
        return _passes[pass].pixelProgram->GetConstantName(i);
    }

    int32_t Material::GetConstantDest(int32_t pass, int32_t i) const
    {
        return _passes[pass].pixelProgram->GetConstantDest(i);
    }
}
