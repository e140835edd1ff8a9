/*
 * Builds a Direct3D vertex declaration from an engine layout's elements and sets it on the current
 * device. Create translates each element's format and usage through two tables, closes the list
 * with the end marker and lets the device make the object. Bind then passes on whatever
 * declaration is held, which is null until a Create succeeds.
 */
#include "D3D9VertexLayoutData.h"
#include "D3D9DeviceData.h"
#include "D3D9Interface.h"

#include "video/VertexLayout.h"

namespace Video
{
    namespace
    {
        // By VertexLayout::Format.
        constexpr BYTE DeclarationTypes[] = {
            D3DDECLTYPE_FLOAT4, D3DDECLTYPE_FLOAT3,   D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT1,  D3DDECLTYPE_SHORT4,
            D3DDECLTYPE_SHORT2, D3DDECLTYPE_D3DCOLOR, D3DDECLTYPE_UBYTE4, D3DDECLTYPE_UBYTE4N,
        };
        // By VertexLayout::Usage.
        constexpr BYTE DeclarationUsages[] = {
            D3DDECLUSAGE_POSITION, D3DDECLUSAGE_NORMAL, D3DDECLUSAGE_TANGENT,      D3DDECLUSAGE_BINORMAL,
            D3DDECLUSAGE_TEXCOORD, D3DDECLUSAGE_COLOR,  D3DDECLUSAGE_BLENDINDICES, D3DDECLUSAGE_BLENDWEIGHT,
        };
    }

    D3D9VertexLayoutData::D3D9VertexLayoutData(VertexLayout* owner) : VertexLayoutData(owner), _declaration(nullptr)
    {
    }

    D3D9VertexLayoutData::~D3D9VertexLayoutData()
    {
        ReleaseInterface(_declaration);
    }

    void D3D9VertexLayoutData::Bind()
    {
        if (IDirect3DDevice9* device = D3D9DeviceData::GetCurrentDevice())
            device->SetVertexDeclaration(_declaration);
    }

    bool D3D9VertexLayoutData::Create()
    {
        // Dropping the old declaration first means each failure below leaves null and not a
        // declaration of earlier elements.
        ReleaseInterface(_declaration);

        const int32_t count = _owner->_elements.GetCount();
        IDirect3DDevice9* device = D3D9DeviceData::GetCurrentDevice();
        if (device == nullptr || count > MaxElements)
            return false;

        // 63 elements and the marker make 64 entries, so the count test above keeps the writes
        // inside the array.
        D3DVERTEXELEMENT9 entries[MaxElements + 1];
        for (int32_t i = 0; i < count; ++i)
        {
            const VertexLayout::Element& element = _owner->_elements[i];
            // The table entries are single bytes, so sizeof equals the number of entries: formats
            // 0 to 8 and usages 0 to 7 pass. With a wider entry type this test would let bad
            // indices through.
            if (element.format >= sizeof(DeclarationTypes) || element.usage >= sizeof(DeclarationUsages))
                return false;
            entries[i].Stream = static_cast<WORD>(element.stream);
            entries[i].Offset = static_cast<WORD>(element.offset);
            entries[i].Type = DeclarationTypes[element.format];
            entries[i].Method = D3DDECLMETHOD_DEFAULT;
            entries[i].Usage = DeclarationUsages[element.usage];
            entries[i].UsageIndex = static_cast<BYTE>(element.usageIndex);
        }
        // The device finds the end of the list by this entry, as it is given no count. With three
        // elements it sits at index 3, and the rest of the array stays unset.
        entries[count] = D3DVERTEXELEMENT9{0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0};
        if (FAILED(device->CreateVertexDeclaration(entries, &_declaration)))
        {
            _declaration = nullptr;
            return false;
        }
        return true;
    }
}
