#pragma once

#include "video/ImageBuffer.h"
#include "video/VideoData.h"

#include <cstdint>
#include <d3d9.h>

namespace Video
{
    // The texture or render target behind an engine image buffer, or an alias of the device's back buffer or
    // depth-stencil buffer. Colour, depth, dynamic, generated and rendered images live in the default pool and are
    // dropped and made again around a device reset; static textures are managed and survive it.
    class D3D9ImageBufferData : public ImageBufferData
    {
    public:
        static constexpr int32_t SamplerPairCount = 7;

        struct SamplerPair
        {
            uint32_t state;
            uint32_t value;
        };

        explicit D3D9ImageBufferData(ImageBuffer* owner);
        // Releases the surface and the textures that exist.
        ~D3D9ImageBufferData() override;
        D3D9ImageBufferData(const D3D9ImageBufferData&) = delete;
        D3D9ImageBufferData& operator=(const D3D9ImageBufferData&) = delete;

        // Describe the owner as the device's back buffer (colour target, A8R8G8B8) or depth-stencil buffer (depth
        // target, D24S8) of the device's size and take that surface.
        void AliasDefaultColorBuffer() override;
        void AliasDefaultDepthBuffer() override;
        // Makes the texture the owner describes (with the sampler pairs) and copies the levels in when given:
        // faces outermost, each level copied row by row into the locked level. An image that is neither generated
        // nor rendered and has no area makes nothing and succeeds.
        bool Create(ImageLevels* levels) override;
        // The texture on the sampler, then the seven sampler states.
        void Bind(int32_t sampler) override;
        // Stretches the source's surface over this image's with linear filtering.
        bool Resolve(const ImageBuffer* source) override;
        // width x height 32-bit pixels into / out of the top level; false when it cannot be reached.
        bool CopyToTexture(void* pixels, int32_t width, int32_t height) override;
        bool CopyFromTexture(void* pixels, int32_t width, int32_t height) override;

        const SamplerPair& GetSamplerPair(int32_t index) const { return _samplerPairs[index]; }
        IDirect3DTexture9* GetTexture() const { return _texture; }
        IDirect3DCubeTexture9* GetCubeTexture() const { return _cubeTexture; }
        IDirect3DSurface9* GetSurface() const { return _surface; }

    private:
        void ReleaseAll();
        // Writes the description of an alias of one of the device's own buffers (its size, clamped, nearest).
        void DescribeAlias(Video::ImageBuffer::Usage usage, Video::ImageBuffer::Format format, uint32_t flags);
        void ComputeSamplerPairs();
        bool UploadLevels(const ImageLevels& levels);

        SamplerPair _samplerPairs[SamplerPairCount];
        IDirect3DTexture9* _texture;          // owned
        IDirect3DCubeTexture9* _cubeTexture;  // owned
        IDirect3DSurface9* _surface;          // owned: level 0 of a render target, or a default buffer
    };
}
