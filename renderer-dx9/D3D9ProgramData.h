#pragma once

#include "video/VideoData.h"

#include <cstdint>
#include <d3d9.h>

namespace Video
{
    // The shaders of an engine vertex or pixel program: up to four variants, one per shader detail level, made from
    // the program's compiled blocks (Direct3D 9 token streams).
    class D3D9VertexProgramData : public VertexProgramData
    {
    public:
        static constexpr int32_t VariantCount = 4;

        explicit D3D9VertexProgramData(VertexProgram* owner);
        ~D3D9VertexProgramData() override;
        D3D9VertexProgramData(const D3D9VertexProgramData&) = delete;
        D3D9VertexProgramData& operator=(const D3D9VertexProgramData&) = delete;

        // One shader per compiled block (the first four); false at the first that cannot be made, the variants
        // made before it staying.
        bool Create() override;
        // The variant of the detail level, or variant 0 when that one is missing.
        void Bind(int32_t shaderDetail) override;

        IDirect3DVertexShader9* GetVariant(int32_t index) const { return _variants[index]; }

    private:
        IDirect3DVertexShader9* _variants[VariantCount];  // owned
    };

    class D3D9PixelProgramData : public PixelProgramData
    {
    public:
        static constexpr int32_t VariantCount = 4;

        explicit D3D9PixelProgramData(PixelProgram* owner);
        ~D3D9PixelProgramData() override;
        D3D9PixelProgramData(const D3D9PixelProgramData&) = delete;
        D3D9PixelProgramData& operator=(const D3D9PixelProgramData&) = delete;

        bool Create() override;
        void Bind(int32_t shaderDetail) override;

        IDirect3DPixelShader9* GetVariant(int32_t index) const { return _variants[index]; }

    private:
        IDirect3DPixelShader9* _variants[VariantCount];  // owned
    };
}
