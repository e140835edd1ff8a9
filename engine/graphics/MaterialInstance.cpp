/*
 * Turns a material's named texture and constant declarations into list positions and registers,
 * then uses them to bind a pass. Serialize or the setters fill in the material and lists,
 * BuildParameters matches names against the material's passes, and Bind walks the result without
 * comparing strings. BuildParameters must run again after the material changes or an entry is
 * added, because the bindings and the two image flags are worked out there. GenerateTextures and
 * RenderTextures use those flags to return early.
 */
#include "graphics/MaterialInstance.h"

#include "graphics/GeneratedImageBuffer.h"
#include "io/Serializer.h"
#include "io/Stream.h"
#include "video/Context.h"
#include "video/ImageBuffer.h"
#include "video/StoredList.h"

#include <cwchar>

namespace Graphics
{
    REFLECTED_TYPE_DEFINE(MaterialInstance, Object::External);

    namespace
    {
        // Fewest stored bytes: a texture (an empty name's count and an absent reference), a constant (an empty
        // name's count and four floats).
        constexpr uint32_t TextureStoredSize = 4 + 1;
        constexpr uint32_t ConstantStoredSize = 4 + 16;

        // The first entry whose name has the same length and the same UTF-16 units; -1 when none.
        template <typename Entry>
        int32_t FindByName(const Collection::Array<Entry>& entries, const System::String& name)
        {
            const int32_t length = name.GetLength();
            for (int32_t i = 0; i < entries.GetCount(); ++i)
            {
                const System::String& candidate = entries[i].name;
                // Lengths are compared first because wmemcmp reads that many units from both
                // strings and would run past a shorter candidate.
                if (candidate.GetLength() != length)
                    continue;
                // Two empty names match here without their character pointers being read.
                if (length == 0 || std::wmemcmp(candidate.Get(), name.Get(), static_cast<size_t>(length)) == 0)
                    return i;
            }
            return -1;
        }
    }

    void MaterialInstance::Texture::Serialize(IO::Serializer& serializer)
    {
        serializer.Serialize(name);
        image.Serialize(serializer);
    }

    void MaterialInstance::Constant::Serialize(IO::Serializer& serializer)
    {
        serializer.Serialize(name);
        serializer.Serialize(value);
    }

    MaterialInstance::MaterialInstance() : _type(0), _hasGeneratedTextures(false), _hasRenderedTextures(false) {}

    // Bindings are positions, not pointers, so they stay right against the copied lists and the
    // copy can bind without another BuildParameters.
    MaterialInstance::MaterialInstance(const MaterialInstance& source)
        : InPlaceResource(source),
          _type(source._type),
          _hasGeneratedTextures(source._hasGeneratedTextures),
          _hasRenderedTextures(source._hasRenderedTextures),
          _material(source._material),
          _passBindings(source._passBindings),
          _constants(source._constants),
          _textures(source._textures)
    {
    }

    MaterialInstance& MaterialInstance::operator=(const MaterialInstance& source)
    {
        Object::External::operator=(source);
        _type = source._type;
        _hasGeneratedTextures = source._hasGeneratedTextures;
        _hasRenderedTextures = source._hasRenderedTextures;
        _material = source._material;
        _passBindings = source._passBindings;
        _constants = source._constants;
        _textures = source._textures;
        return *this;
    }

    MaterialInstance::~MaterialInstance() {}

    bool MaterialInstance::Serialize(IO::Stream& stream)
    {
        // Declared outside the inner scope because the serializer is gone by the time the bindings
        // are rebuilt, while its result is still needed for the return value.
        bool failed = false;
        {
            IO::Serializer serializer(stream, 0);
            // A stored absent reference leaves a pointer as it was: reading starts from none.
            if (serializer.GetDirection() == IO::Stream::DirectionRead)
                _material = Object::ExternalPtr<Material>();
            _material.Serialize(serializer);
            Video::SerializeList(serializer, _textures, TextureStoredSize);
            Video::SerializeList(serializer, _constants, ConstantStoredSize);
            failed = serializer.HasFailed();
        }
        // Runs after a failed read too, since the lists may have shrunk: an old binding to
        // position 5 would point outside a list that now holds 2 entries.
        BuildParameters();
        return !failed;
    }

    void MaterialInstance::AddTexture(const System::String& name, Object::ExternalPtr<Video::ImageBuffer> image)
    {
        // Adding at the end keeps the positions in existing bindings valid. The new entry is bound
        // only after BuildParameters, and a second entry of the same name is not found by name,
        // since the search stops at the first.
        _textures.Add(Texture{name, image});
    }

    void MaterialInstance::SetTexture(const System::String& name, Object::ExternalPtr<Video::ImageBuffer> image)
    {
        int32_t index = FindTexture(name);
        // Bindings store the entry's position, so the next Bind reads the new image from the same
        // place.
        if (index >= 0)
            _textures[index].image = image;
    }

    Object::ExternalPtr<Video::ImageBuffer> MaterialInstance::GetTexture(const System::String& name) const
    {
        int32_t index = FindTexture(name);
        return index >= 0 ? _textures[index].image : Object::ExternalPtr<Video::ImageBuffer>();
    }

    int32_t MaterialInstance::GetMaxTextureWidth() const
    {
        // Starting at 1 covers an empty list and entries without an image. Width and height are
        // searched separately and may come from different images: 512 x 64 and 128 x 256 give 512
        // and 256.
        int32_t width = 1;
        for (int32_t i = 0; i < _textures.GetCount(); ++i)
        {
            if (const Video::ImageBuffer* image = _textures[i].image.Get())
            {
                int32_t imageWidth = image->Width();
                if (imageWidth > width)
                    width = imageWidth;
            }
        }
        return width;
    }

    int32_t MaterialInstance::GetMaxTextureHeight() const
    {
        int32_t height = 1;
        for (int32_t i = 0; i < _textures.GetCount(); ++i)
        {
            if (const Video::ImageBuffer* image = _textures[i].image.Get())
            {
                int32_t imageHeight = image->Height();
                if (imageHeight > height)
                    height = imageHeight;
            }
        }
        return height;
    }

    // Each pass gets one binding per name its pixel program declares. With instance textures A and
    // B, a declaration of B for sampler 3 becomes source 1, destination 3; a declaration of C
    // becomes source -1, which Bind skips. Constants work the same way with material registers.
    void MaterialInstance::BuildParameters()
    {
        const Material* material = _material.Get();
        if (material == nullptr)
            return;
        _type = static_cast<int32_t>(material->GetType());

        const int32_t passCount = material->GetPassCount();
        _passBindings.SetCount(passCount);
        for (int32_t pass = 0; pass < passCount; ++pass)
        {
            PassBindings& bindings = _passBindings[pass];
            // Both counts are 0 for a pass without a pixel program, so the loops below do not ask
            // it for names.
            const int32_t textureCount = material->GetTextureCount(pass);
            bindings.textures.SetCount(textureCount);
            for (int32_t i = 0; i < textureCount; ++i)
            {
                bindings.textures[i].source = FindTexture(material->GetTextureName(pass, i));
                bindings.textures[i].destination = material->GetTextureDest(pass, i);
                // The destination comes from the program's file: one the context has no sampler for binds nothing.
                if (bindings.textures[i].destination < 0 ||
                    bindings.textures[i].destination >= Video::Context::MaxSamplers)
                    bindings.textures[i].source = -1;
            }
            const int32_t constantCount = material->GetConstantCount(pass);
            bindings.constants.SetCount(constantCount);
            for (int32_t i = 0; i < constantCount; ++i)
            {
                bindings.constants[i].source = FindConstant(material->GetConstantName(pass, i));
                bindings.constants[i].destination = material->GetConstantDest(pass, i);
                // A register outside 0 to MaterialRegisters - 1 gets source -1 even when the name
                // was found, so Bind does not pass it on.
                if (bindings.constants[i].destination < 0 ||
                    bindings.constants[i].destination >= Video::Context::MaterialRegisters)
                    bindings.constants[i].source = -1;
            }
        }

        // An entry without an image counts as neither.
        _hasGeneratedTextures = false;
        // Cleared before the scan so that a rebuild drops flags set by images that have since been
        // replaced.
        _hasRenderedTextures = false;
        for (int32_t i = 0; i < _textures.GetCount(); ++i)
        {
            const Video::ImageBuffer* image = _textures[i].image.Get();
            if (image == nullptr)
                continue;
            if (image->IsGenerated())
                _hasGeneratedTextures = true;
            if (image->IsRendered())
                _hasRenderedTextures = true;
        }
    }

    void MaterialInstance::Bind(Video::Context& context, int32_t pass) const
    {
        const Material* material = _material.Get();
        // The pass is checked against the bindings, not the material, so an instance that has not
        // been built binds nothing, not even the material's programs.
        if (material == nullptr || pass < 0 || pass >= _passBindings.GetCount())
            return;
        material->Bind(context, pass);
        const PassBindings& bindings = _passBindings[pass];
        for (int32_t i = 0; i < bindings.textures.GetCount(); ++i)
        {
            const Binding& binding = bindings.textures[i];
            // A matched entry may still hold no image, and the sampler is then given null; an
            // unmatched name leaves the sampler as it was.
            if (binding.source >= 0)
                context.SetImageBuffer(_textures[binding.source].image.Get(), binding.destination);
        }
        for (int32_t i = 0; i < bindings.constants.GetCount(); ++i)
        {
            const Binding& binding = bindings.constants[i];
            if (binding.source >= 0)
                context.SetMaterialParameter(binding.destination, _constants[binding.source].value);
        }
    }

    void MaterialInstance::GenerateTextures(Video::Context& context, int32_t frameIndex) const
    {
        if (!_hasGeneratedTextures)
            return;
        for (int32_t i = 0; i < _textures.GetCount(); ++i)
        {
            const Video::ImageBuffer* image = _textures[i].image.Get();
            // The flag speaks for the whole list, so each image is tested again. The type test is
            // what makes the static_cast valid.
            if (image != nullptr && image->IsGenerated() && image->IsDerivedFrom(GeneratedImageBuffer::TypeId()))
                static_cast<const GeneratedImageBuffer*>(image)->Generate(context, frameIndex);
        }
    }

    void MaterialInstance::RenderTextures(Renderer& renderer, const Scene& scene, const Camera& camera,
                                          int32_t frameIndex) const
    {
        if (!_hasRenderedTextures)
            return;
        for (int32_t i = 0; i < _textures.GetCount(); ++i)
        {
            const Video::ImageBuffer* image = _textures[i].image.Get();
            if (image != nullptr && image->IsRendered() && image->IsDerivedFrom(GeneratedImageBuffer::TypeId()))
                static_cast<const GeneratedImageBuffer*>(image)->Render(renderer, scene, camera, frameIndex);
        }
    }

    int32_t MaterialInstance::FindTexture(const System::String& name) const { return FindByName(_textures, name); }

    int32_t MaterialInstance::FindConstant(const System::String& name) const { return FindByName(_constants, name); }
}
