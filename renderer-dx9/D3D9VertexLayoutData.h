#pragma once

#include "video/VideoData.h"

#include <cstdint>
#include <d3d9.h>

namespace Video
{
    // The Direct3D vertex declaration of an engine vertex layout: one entry per element and the end marker.
    class D3D9VertexLayoutData : public VertexLayoutData
    {
    public:
        // A declaration holds at most 64 entries, the end marker included.
        static constexpr int32_t MaxElements = 63;

        explicit D3D9VertexLayoutData(VertexLayout* owner);
        ~D3D9VertexLayoutData() override;
        D3D9VertexLayoutData(const D3D9VertexLayoutData&) = delete;
        D3D9VertexLayoutData& operator=(const D3D9VertexLayoutData&) = delete;

        void Bind() override;
        // Builds the declaration from the owner's elements (replacing one made before). False, without a
        // declaration, for more than 63 elements, a usage or format outside the tables, or a refusal of the device.
        bool Create() override;

        IDirect3DVertexDeclaration9* GetDeclaration() const { return _declaration; }

    private:
        IDirect3DVertexDeclaration9* _declaration;  // owned
    };
}
