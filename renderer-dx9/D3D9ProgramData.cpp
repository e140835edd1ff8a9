/*
 * Turns a program's compiled blocks into Direct3D shaders and puts one of them on the current
 * device. Create tests each block and hands it to the MakeShader overload for the shader type, and
 * Bind later chooses among the results by detail level. One template serves vertex and pixel
 * programs, with the overloads holding the only differences. Both steps ask for the current device
 * at each call and change nothing when there is none.
 */
#include "D3D9ProgramData.h"
#include "D3D9DeviceData.h"
#include "D3D9Interface.h"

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
            // Eight bytes are two tokens, room for a version token and the end token. A block of
            // 10 bytes fails the second test, since it stops inside a token.
            const int32_t bytes = block.GetCount();
            if (bytes < 8 || bytes % 4 != 0)
                return false;
            DWORD last = 0;
            std::memcpy(&last, block.GetData() + bytes - 4, 4);
            return last == EndToken;
        }

        // How the device makes and sets a shader of each kind.
        HRESULT MakeShader(IDirect3DDevice9& device, const DWORD* tokens, IDirect3DVertexShader9** shader)
        {
            return device.CreateVertexShader(tokens, shader);
        }
        HRESULT MakeShader(IDirect3DDevice9& device, const DWORD* tokens, IDirect3DPixelShader9** shader)
        {
            return device.CreatePixelShader(tokens, shader);
        }
        void SetShader(IDirect3DDevice9& device, IDirect3DVertexShader9* shader) { device.SetVertexShader(shader); }
        void SetShader(IDirect3DDevice9& device, IDirect3DPixelShader9* shader) { device.SetPixelShader(shader); }
    }

    template <typename DataBase, typename Shader>
    D3D9ProgramData<DataBase, Shader>::~D3D9ProgramData()
    {
        for (Shader*& variant : _variants)
            ReleaseInterface(variant);
    }

    template <typename DataBase, typename Shader>
    bool D3D9ProgramData<DataBase, Shader>::Create()
    {
        IDirect3DDevice9* device = D3D9DeviceData::GetCurrentDevice();
        if (device == nullptr)
            return false;
        // Comes after the device test, so a call without a device fails but keeps the earlier
        // variants.
        for (Shader*& variant : _variants)
            ReleaseInterface(variant);
        const Collection::Array<Collection::Array<unsigned char>>& blocks = this->_owner->_compiledBlocks;
        for (int32_t i = 0; i < VariantCount && i < blocks.GetCount(); ++i)
        {
            // The device receives a pointer and no length, so the token test must come first; a
            // rejected block never reaches it.
            if (!IsTokenStream(blocks[i]) ||
                FAILED(MakeShader(*device, reinterpret_cast<const DWORD*>(blocks[i].GetData()), &_variants[i])))
            {
                _variants[i] = nullptr;
                return false;
            }
        }
        return true;
    }

    template <typename DataBase, typename Shader>
    void D3D9ProgramData<DataBase, Shader>::Bind(int32_t shaderDetail)
    {
        IDirect3DDevice9* device = D3D9DeviceData::GetCurrentDevice();
        if (device == nullptr)
            return;
        // The range test guards the index. With two blocks, detail 1 gives variant 1, while -1, 2
        // and 7 give variant 0.
        const bool present = shaderDetail >= 0 && shaderDetail < VariantCount && _variants[shaderDetail] != nullptr;
        SetShader(*device, present ? _variants[shaderDetail] : _variants[0]);
    }

    // The member bodies are in this source file, so other sources can link only to the kinds
    // instantiated here.
    template class D3D9ProgramData<VertexProgramData, IDirect3DVertexShader9>;
    template class D3D9ProgramData<PixelProgramData, IDirect3DPixelShader9>;
}
