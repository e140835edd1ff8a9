#pragma once

#include "collection/Array.h"
#include "graphics/Material.h"
#include "math/Vector4.h"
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
    class ImageBuffer;
}

namespace Graphics
{
    class Camera;
    class Renderer;
    class Scene;

    // A material with what it draws with: named textures and named constant values for the names its passes' pixel
    // programs declare. Names are resolved once, by BuildParameters, into per-pass pairs of list position and
    // register; binding then copies without any lookup. Loaded instances are built when read; an instance made in
    // code gets SetMaterial and AddTexture and is usable after BuildParameters. The instance points to its material
    // and images but owns neither.
    //
    // Compiled form (file version 4), one serializer block of version 0:
    //   material (resource reference), i32 texture count T, T {string name, image (resource reference)},
    //   i32 constant count C, C {string name, 4 x f32 value}
    class QUENDLE_API MaterialInstance : public Object::InPlaceResource<MaterialInstance, Object::External>
    {
        REFLECTED_TYPE(MaterialInstance);

    public:
        static constexpr int32_t FileVersion = 4;

        struct Texture
        {
            System::String name;
            Object::ExternalPtr<Video::ImageBuffer> image;

            void Serialize(IO::Serializer& serializer);
        };

        struct Constant
        {
            System::String name;
            Math::Vector4 value;

            void Serialize(IO::Serializer& serializer);
        };

        // A declared name paired with the instance's entry: source is the position in the texture or constant list
        // (-1 when the instance has no entry of that name), destination the sampler or material-constant register.
        struct Binding
        {
            int32_t source;
            int32_t destination;
        };

        // One pass's bindings, in the order of the pixel program's declarations.
        struct PassBindings
        {
            Collection::Array<Binding> textures;
            Collection::Array<Binding> constants;
        };

        // Type 0, no flags, no material, empty lists.
        MaterialInstance();
        MaterialInstance(const MaterialInstance& source);
        MaterialInstance& operator=(const MaterialInstance& source);
        ~MaterialInstance() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading replaces the material and both lists; in both directions the bindings are then rebuilt.
        bool Serialize(IO::Stream& stream) override;

        // Stores the material only; the next BuildParameters rebuilds the bindings.
        void SetMaterial(Object::ExternalPtr<Material> material) { _material = material; }
        Object::ExternalPtr<Material> GetMaterial() const { return _material; }
        int32_t GetType() const { return _type; }
        bool HasGeneratedTextures() const { return _hasGeneratedTextures; }
        bool HasRenderedTextures() const { return _hasRenderedTextures; }

        // Appends an entry, even when the name is already there.
        void AddTexture(const System::String& name, Object::ExternalPtr<Video::ImageBuffer> image);
        // Replaces the image of the first entry of that name; nothing when there is none. Needs no rebuild.
        void SetTexture(const System::String& name, Object::ExternalPtr<Video::ImageBuffer> image);
        // The image of the first entry of that name; null when there is none.
        Object::ExternalPtr<Video::ImageBuffer> GetTexture(const System::String& name) const;

        // The largest effective width (height) among the entries' images; at least 1.
        int32_t GetMaxTextureWidth() const;
        int32_t GetMaxTextureHeight() const;

        // Resolves every name the material's passes declare into bindings, copies the material's type and
        // recomputes the generated and rendered flags from the images. Nothing without a material.
        void BuildParameters();
        // Binds the material's pass, then the instance's textures and constants into the pass's registers. A
        // declared name the instance lacks binds nothing. Nothing without a material or for a pass it does not
        // have.
        void Bind(Video::Context& context, int32_t pass) const;
        // Brings the instance's generated images up to date for the frame (when the first item of the frame that
        // uses them is drawn).
        void GenerateTextures(Video::Context& context, int32_t frameIndex) const;
        // Lets the instance's rendered images add their scene groups to the renderer (while items are collected).
        void RenderTextures(Renderer& renderer, const Scene& scene, const Camera& camera, int32_t frameIndex) const;

    private:
        // The first entry whose name has the same UTF-16 units (case-sensitive); -1 when none.
        int32_t FindTexture(const System::String& name) const;
        int32_t FindConstant(const System::String& name) const;

        int32_t _type;
        bool _hasGeneratedTextures;
        bool _hasRenderedTextures;
        Object::ExternalPtr<Material> _material;
        Collection::Array<PassBindings> _passBindings;
        Collection::Array<Constant> _constants;
        Collection::Array<Texture> _textures;
    };
}
