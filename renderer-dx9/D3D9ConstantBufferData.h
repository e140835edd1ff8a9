#pragma once

#include "video/VideoData.h"

#include <cstdint>

namespace Video
{
    // Maps an engine constant buffer onto float4 shader constant registers from its upload index on: vertex-shader
    // registers for buffers of vertex programs, pixel-shader registers otherwise. No state of its own.
    class D3D9ConstantBufferData : public ConstantBufferData
    {
    public:
        explicit D3D9ConstantBufferData(ConstantBuffer* owner);
        ~D3D9ConstantBufferData() override;

        // Gives each constant its absolute register: the upload index plus the registers of those before it.
        bool Create() override;
        // byteCount / 16 registers from data, starting at register upload index + byteOffset / 16.
        void Bind(const void* data, int32_t byteOffset, int32_t byteCount) override;
        // The upload index + the buffer's register count.
        int32_t GetNextUploadIndex() override;
    };
}
