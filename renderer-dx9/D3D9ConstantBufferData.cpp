/*
 * Turns the byte ranges of an engine constant buffer into runs of 16-byte float4 registers, all
 * counted from the owner's upload index.
 */
#include "D3D9ConstantBufferData.h"
#include "D3D9DeviceData.h"

#include "video/ConstantBuffer.h"

namespace Video
{
    D3D9ConstantBufferData::D3D9ConstantBufferData(ConstantBuffer* owner) : ConstantBufferData(owner)
    {
    }

    D3D9ConstantBufferData::~D3D9ConstantBufferData()
    {
    }

    bool D3D9ConstantBufferData::Create()
    {
        int32_t reg = _owner->_uploadIndex;
        // With an upload index of 4 and constants of 4, 1 and 2 registers, the offsets become 4, 8
        // and 9.
        for (int32_t i = 0; i < _owner->_constants.GetCount(); ++i)
        {
            ConstantBuffer::ConstantInfo& constant = _owner->_constants[i];
            constant.registerOffset = reg;
            reg += constant.registerCount;
        }
        return true;
    }

    void D3D9ConstantBufferData::Bind(const void* data, int32_t byteOffset, int32_t byteCount)
    {
        IDirect3DDevice9* device = D3D9DeviceData::GetCurrentDevice();
        // Only whole registers are uploaded: 40 bytes give 2, and fewer than 16 give none.
        const int32_t registers = byteCount / 16;
        if (device == nullptr || registers <= 0)
            return;
        // Byte offset 32 with upload index 4 starts at register 6.
        const UINT start = static_cast<UINT>(_owner->_uploadIndex + (byteOffset >> 4));
        const float* values = static_cast<const float*>(data);
        if (_owner->_vertex)
            device->SetVertexShaderConstantF(start, values, static_cast<UINT>(registers));
        else
            device->SetPixelShaderConstantF(start, values, static_cast<UINT>(registers));
    }

    int32_t D3D9ConstantBufferData::GetNextUploadIndex()
    {
        return _owner->_uploadIndex + _owner->_totalRegisterCount;
    }
}
