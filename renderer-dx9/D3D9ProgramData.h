#pragma once

#include "video/VideoData.h"

#include <cstdint>
#include <d3d9.h>

namespace Video
{
    // The shaders of an engine vertex or pixel program: up to four variants, one per shader detail level, made from
    // the program's compiled blocks (Direct3D 9 token streams). Shader is the Direct3D shader interface of the kind,
    // DataBase the companion interface of the engine's program class.
    template <typename DataBase, typename Shader>
    class D3D9ProgramData : public DataBase
    {
    public:
        static constexpr int32_t VariantCount = 4;

        using DataBase::DataBase;
        ~D3D9ProgramData() override;
        D3D9ProgramData(const D3D9ProgramData&) = delete;
        D3D9ProgramData& operator=(const D3D9ProgramData&) = delete;

        // One shader per compiled block (the first four); false at the first that cannot be made, the variants
        // made before it staying.
        bool Create() override;
        // The variant of the detail level, or variant 0 when that one is missing.
        void Bind(int32_t shaderDetail) override;

        Shader* GetVariant(int32_t index) const { return _variants[index]; }

    private:
        Shader* _variants[VariantCount] = {};  // owned
    };

    typedef D3D9ProgramData<VertexProgramData, IDirect3DVertexShader9> D3D9VertexProgramData;
    typedef D3D9ProgramData<PixelProgramData, IDirect3DPixelShader9> D3D9PixelProgramData;
}
