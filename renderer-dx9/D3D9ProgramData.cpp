#include "D3D9ProgramData.h"
#include "D3D9DeviceData.h"

#include "video/PixelProgram.h"
#include "video/VertexProgram.h"

#include <cstring>

namespace Video
{
    namespace
    {
        constexpr DWORD EndToken = 0x0000FFFF;

        // A compiled block the device may read: whole tokens, closed by the end token, so that reading the token
        // stream cannot run past the block.
        bool IsTokenStream(const Collection::Array<unsigned char>& block)
        {
            const int32_t bytes = block.GetCount();
            if (bytes < 8 || bytes % 4 != 0)
                return false;
            DWORD last = 0;
            std::memcpy(&last, block.GetData() + bytes - 4, 4);
            return last == EndToken;
        }

        template <typename Shader>
        void ReleaseVariants(Shader** variants, int32_t count)
        {
            for (int32_t i = 0; i < count; ++i)
            {
                if (variants[i] != nullptr)
                    variants[i]->Release();
                variants[i] = nullptr;
            }
        }

        template <typename Shader>
        Shader* SelectVariant(Shader* const* variants, int32_t count, int32_t detail)
        {
            if (detail >= 0 && detail < count && variants[detail] != nullptr)
                return variants[detail];
            return variants[0];
        }
    }

    D3D9VertexProgramData::D3D9VertexProgramData(VertexProgram* owner) : VertexProgramData(owner), _variants{}
    {
    }

    D3D9VertexProgramData::~D3D9VertexProgramData()
    {
        ReleaseVariants(_variants, VariantCount);
    }

    bool D3D9VertexProgramData::Create()
    {
        IDirect3DDevice9* device = D3D9DeviceData::GetCurrentDevice();
        if (device == nullptr)
            return false;
        ReleaseVariants(_variants, VariantCount);
        const Collection::Array<Collection::Array<unsigned char>>& blocks = _owner->_compiledBlocks;
        for (int32_t i = 0; i < VariantCount && i < blocks.GetCount(); ++i)
        {
            if (!IsTokenStream(blocks[i]) ||
                FAILED(device->CreateVertexShader(reinterpret_cast<const DWORD*>(blocks[i].GetData()),
                                                  &_variants[i])))
            {
                _variants[i] = nullptr;
                return false;
            }
        }
        return true;
    }

    void D3D9VertexProgramData::Bind(int32_t shaderDetail)
    {
        if (IDirect3DDevice9* device = D3D9DeviceData::GetCurrentDevice())
            device->SetVertexShader(SelectVariant(_variants, VariantCount, shaderDetail));
    }

    D3D9PixelProgramData::D3D9PixelProgramData(PixelProgram* owner) : PixelProgramData(owner), _variants{}
    {
    }

    D3D9PixelProgramData::~D3D9PixelProgramData()
    {
        ReleaseVariants(_variants, VariantCount);
    }

    bool D3D9PixelProgramData::Create()
    {
        IDirect3DDevice9* device = D3D9DeviceData::GetCurrentDevice();
        if (device == nullptr)
            return false;
        ReleaseVariants(_variants, VariantCount);
        const Collection::Array<Collection::Array<unsigned char>>& blocks = _owner->_compiledBlocks;
        for (int32_t i = 0; i < VariantCount && i < blocks.GetCount(); ++i)
        {
            if (!IsTokenStream(blocks[i]) ||
                FAILED(device->CreatePixelShader(reinterpret_cast<const DWORD*>(blocks[i].GetData()), &_variants[i])))
            {
                _variants[i] = nullptr;
                return false;
            }
        }
        return true;
    }

    void D3D9PixelProgramData::Bind(int32_t shaderDetail)
    {
        if (IDirect3DDevice9* device = D3D9DeviceData::GetCurrentDevice())
            device->SetPixelShader(SelectVariant(_variants, VariantCount, shaderDetail));
    }
}
