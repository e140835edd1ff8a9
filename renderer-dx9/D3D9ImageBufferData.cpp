/*
 * Backs an engine image with a Direct3D 9 texture, a cube texture or a borrowed screen buffer, and
 * moves pixels in and out of it. Create chooses usage and memory pool from the image's
 * description, computes the sampler settings and uploads the levels; Bind later only replays those
 * settings. _surface is the render-target view that Resolve works on: level 0 of the texture, or
 * the device's own color or depth buffer for an alias. Copies run row by row, since a locked
 * level's pitch can exceed its row length. Default-pool resources and aliases have to be released
 * before a device reset.
 */
#include "D3D9ImageBufferData.h"
#include "D3D9DeviceData.h"
#include "D3D9Interface.h"

#include "video/Configuration.h"
#include "video/Device.h"
#include "video/ImageBuffer.h"

#include <algorithm>
#include <cstring>

namespace Video
{
    namespace
    {
        // By ImageBuffer::Format.
        constexpr D3DFORMAT Formats[] = {
            D3DFMT_DXT1, D3DFMT_DXT5, D3DFMT_DXT5, D3DFMT_A8, D3DFMT_L8, D3DFMT_A8R8G8B8, D3DFMT_R32F, D3DFMT_D24S8,
        };
        // Taken from the table, so the range check in TranslateFormat follows when an entry is
        // added. The entries must keep the order of ImageBuffer::Format.
        constexpr int32_t FormatCount = static_cast<int32_t>(sizeof(Formats) / sizeof(Formats[0]));

        D3DFORMAT TranslateFormat(int32_t format)
        {
            // Create treats the unknown format as a failure.
            return format >= 0 && format < FormatCount ? Formats[format] : D3DFMT_UNKNOWN;
        }

        DWORD TranslateAddress(int32_t mode)
        {
            // Any mode other than clamp wraps.
            return mode == ImageBuffer::AddressClamp ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP;
        }

        // The bytes of one row of pixel data of a level and the number of rows, by Direct3D format: block rows for
        // the block-compressed formats.
        void GetRowLayout(D3DFORMAT format, UINT width, UINT height, uint32_t& rowBytes, uint32_t& rows)
        {
            switch (format)
            {
            case D3DFMT_DXT1:
                // Sizes round up to whole 4x4 blocks of 8 bytes: a 10x6 level has 3 blocks per
                // row, 24 bytes, in 2 rows, and a 1x1 level still takes one full block.
                rowBytes = (width + 3) / 4 * 8;
                rows = (height + 3) / 4;
                break;
            case D3DFMT_DXT5:
                // The same blocks at 16 bytes each: a 10 pixel wide level has rows of 48 bytes.
                rowBytes = (width + 3) / 4 * 16;
                rows = (height + 3) / 4;
                break;
            case D3DFMT_A8:
            case D3DFMT_L8:
                rowBytes = width;
                rows = height;
                break;
            // The remaining formats in the table all take 4 bytes per pixel. A new format of
            // another size needs its own case.
            default:
                rowBytes = width * 4;
                rows = height;
                break;
            }
        }

        // Copies rows of packed data (sourceRowBytes each, sourceRows of them) into or out of a locked level, as
        // far as both reach.
        void CopyIntoLevel(const D3DLOCKED_RECT& locked, const D3DSURFACE_DESC& desc, const uint8_t* source,
                           uint64_t sourceRowBytes, uint64_t sourceRows)
        {
            uint32_t rowBytes = 0;
            uint32_t rows = 0;
            GetRowLayout(desc.Format, desc.Width, desc.Height, rowBytes, rows);
            // The smaller of both sizes wins in each direction. For a 64x64 level at 4 bytes per
            // pixel and a source of 128x32, 256 of the 512 source bytes are copied in each of 32
            // rows, and the lower half of the level is left untouched.
            const size_t copyBytes = static_cast<size_t>(std::min<uint64_t>(rowBytes, sourceRowBytes));
            const uint64_t copyRows = std::min<uint64_t>(rows, sourceRows);
            uint8_t* target = static_cast<uint8_t*>(locked.pBits);
            // Source and target advance by different steps: the packed row length on one side, the
            // pitch Direct3D reported on the other.
            for (uint64_t row = 0; row < copyRows; ++row)
                std::memcpy(target + row * static_cast<uint64_t>(locked.Pitch), source + row * sourceRowBytes,
                            copyBytes);
        }

        void CopyOutOfLevel(const D3DLOCKED_RECT& locked, const D3DSURFACE_DESC& desc, uint8_t* target,
                            uint64_t targetRowBytes, uint64_t targetRows)
        {
            uint32_t rowBytes = 0;
            uint32_t rows = 0;
            GetRowLayout(desc.Format, desc.Width, desc.Height, rowBytes, rows);
            // The same clipping in the other direction: target bytes beyond the level's rows or
            // row length keep what they held.
            const size_t copyBytes = static_cast<size_t>(std::min<uint64_t>(rowBytes, targetRowBytes));
            const uint64_t copyRows = std::min<uint64_t>(rows, targetRows);
            const uint8_t* source = static_cast<const uint8_t*>(locked.pBits);
            for (uint64_t row = 0; row < copyRows; ++row)
                std::memcpy(target + row * targetRowBytes, source + row * static_cast<uint64_t>(locked.Pitch),
                            copyBytes);
        }
    }

    D3D9ImageBufferData::D3D9ImageBufferData(ImageBuffer* owner)
        : ImageBufferData(owner), _samplerPairs{}, _texture(nullptr), _cubeTexture(nullptr), _surface(nullptr)
    {
    }

    D3D9ImageBufferData::~D3D9ImageBufferData()
    {
        // There may be no device object any more when the last images go.
        if (D3D9DeviceData* device = D3D9DeviceData::Get())
            device->ForgetCursorImage(_owner);
        ReleaseAll();
    }

    void D3D9ImageBufferData::ReleaseAll()
    {
        // Each of the three pointers holds its own reference, so _surface is released separately
        // even where it is level 0 of _texture.
        ReleaseInterface(_surface);
        ReleaseInterface(_texture);
        ReleaseInterface(_cubeTexture);
    }

    void D3D9ImageBufferData::DescribeAlias(ImageBuffer::Usage usage, ImageBuffer::Format format, uint32_t flags)
    {
        ImageBuffer& image = *_owner;
        Device* device = Device::Get();
        // Gives up whatever the image held before, so aliasing again after a reset does not keep
        // the old buffer alive.
        ReleaseAll();
        // An alias is as large as the screen. Without an engine device the size is zero.
        image._width = device != nullptr ? device->_width : 0;
        image._height = device != nullptr ? device->_height : 0;
        image._imageType = ImageBuffer::ImageType2D;
        image._usage = usage;
        image._format = format;
        image._addressU = ImageBuffer::AddressClamp;
        image._addressV = ImageBuffer::AddressClamp;
        image._addressW = ImageBuffer::AddressClamp;
        image._filter = ImageBuffer::FilterNearest;
        image._flags = flags;
    }

    void D3D9ImageBufferData::AliasDefaultColorBuffer()
    {
        // The description is written even when there is no Direct3D device; _surface then stays
        // null and Resolve returns false.
        DescribeAlias(ImageBuffer::UsageColorTarget, ImageBuffer::FormatA8R8G8B8, ImageBuffer::FlagAliasedColor);
        if (IDirect3DDevice9* d3dDevice = D3D9DeviceData::GetCurrentDevice())
        {
            // The call adds a reference to the back buffer. Direct3D refuses to reset while one is
            // held, so ReleaseAll has to run before that.
            if (FAILED(d3dDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &_surface)))
                _surface = nullptr;
        }
    }

    void D3D9ImageBufferData::AliasDefaultDepthBuffer()
    {
        DescribeAlias(ImageBuffer::UsageDepthTarget, ImageBuffer::FormatD24S8, ImageBuffer::FlagAliasedDepth);
        if (IDirect3DDevice9* d3dDevice = D3D9DeviceData::GetCurrentDevice())
        {
            // This returns the depth surface bound at the moment, so the device's own depth buffer
            // must be bound when the alias is made. The reference has to be dropped before a
            // reset, as for the back buffer.
            if (FAILED(d3dDevice->GetDepthStencilSurface(&_surface)))
                _surface = nullptr;
        }
    }

    // Takes a snapshot of the filter setting: a change in the configuration reaches this image
    // only when Create runs again.
    void D3D9ImageBufferData::ComputeSamplerPairs()
    {
        const ImageBuffer& image = *_owner;
        Configuration* configuration = Configuration::Get();
        Device* device = Device::Get();
        const int32_t filter = configuration != nullptr ? configuration->GetTextureFilter() : 0;
        const int32_t maxAnisotropy = device != nullptr ? device->GetMaxAnisotropy() : 1;

        // Point filtering throughout is the result for the nearest filter and for any filter value
        // not handled below.
        DWORD magnify = D3DTEXF_POINT;
        DWORD minify = D3DTEXF_POINT;
        DWORD mip = D3DTEXF_POINT;
        if (image._filter == ImageBuffer::FilterLinear)
        {
            magnify = minify = mip = D3DTEXF_LINEAR;
        }
        else if (image._filter == ImageBuffer::FilterConfigured)
        {
            magnify = D3DTEXF_LINEAR;
            // The configured value works on three levels: negative gives linear filtering with a
            // hard switch between mip levels, zero blends the levels as well, and positive adds
            // anisotropic minification.
            minify = filter > 0 ? D3DTEXF_ANISOTROPIC : D3DTEXF_LINEAR;
            mip = filter < 0 ? D3DTEXF_POINT : D3DTEXF_LINEAR;
        }
        // The setting is capped by the hardware: 16 on a device that allows 4 gives 4. Zero and
        // negative settings end as 1, the lowest valid value.
        int32_t anisotropy = std::min(filter, maxAnisotropy);
        if (anisotropy <= 0)
            anisotropy = 1;

        _samplerPairs[0] = {D3DSAMP_ADDRESSU, TranslateAddress(image._addressU)};
        _samplerPairs[1] = {D3DSAMP_ADDRESSV, TranslateAddress(image._addressV)};
        _samplerPairs[2] = {D3DSAMP_ADDRESSW, TranslateAddress(image._addressW)};
        _samplerPairs[3] = {D3DSAMP_MAGFILTER, magnify};
        _samplerPairs[4] = {D3DSAMP_MINFILTER, minify};
        _samplerPairs[5] = {D3DSAMP_MIPFILTER, mip};
        _samplerPairs[6] = {D3DSAMP_MAXANISOTROPY, static_cast<uint32_t>(anisotropy)};
    }

    bool D3D9ImageBufferData::Create(ImageLevels* levels)
    {
        ImageBuffer& image = *_owner;
        const int32_t width = image.Width();
        const int32_t height = image.Height();
        const bool screenDerived = image.IsGenerated() || image.IsRendered();
        // An image without a size needs no texture, so this counts as success. It returns before
        // ReleaseAll, so anything held from earlier stays.
        if (!screenDerived && (width == 0 || height == 0))
            return true;

        // Runs before the checks below, so a Create that fails there has already given up the old
        // texture.
        ReleaseAll();
        ComputeSamplerPairs();

        IDirect3DDevice9* device = D3D9DeviceData::GetCurrentDevice();
        const D3DFORMAT format = TranslateFormat(image._format);
        if (device == nullptr || width < 0 || height < 0 || format == D3DFMT_UNKNOWN)
            return false;
        const UINT w = static_cast<UINT>(width);
        const UINT h = static_cast<UINT>(height);
        const bool cube = image._imageType == ImageBuffer::ImageTypeCube;

        HRESULT result = E_FAIL;
        if (screenDerived)
        {
            // A target that follows the screen has a single level and lives in the default pool,
            // so it has to be made again after a reset.
            result = device->CreateTexture(w, h, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT, &_texture, nullptr);
            // Stores the size the texture was really made with, so the image's fields agree with
            // it.
            image._width = width;
            image._height = height;
        }
        else
        {
            DWORD usage = 0;
            D3DPOOL pool = D3DPOOL_DEFAULT;
            UINT levelCount = 1;
            switch (image._usage)
            {
            case ImageBuffer::UsageColorTarget:
                usage = D3DUSAGE_RENDERTARGET;
                break;
            case ImageBuffer::UsageDepthTarget:
                usage = D3DUSAGE_DEPTHSTENCIL;
                break;
            case ImageBuffer::UsageDynamic:
                // Direct3D 9 does not allow dynamic textures in the managed pool, so this one
                // stays in the default pool and is lost at a reset.
                usage = D3DUSAGE_DYNAMIC;
                break;
            default:
                // Direct3D keeps a system-memory copy of managed textures and restores them
                // itself, so they survive a reset.
                pool = D3DPOOL_MANAGED;
                // Zero asks Direct3D for the full chain down to 1x1.
                levelCount = image.HasMipMaps() ? 0 : 1;
                break;
            }
            // Cube faces are square: the width is the edge length and the height is not used.
            if (cube)
                result = device->CreateCubeTexture(w, levelCount, usage, format, pool, &_cubeTexture, nullptr);
            else
                result = device->CreateTexture(w, h, levelCount, usage, format, pool, &_texture, nullptr);
        }
        if (FAILED(result) || (_texture == nullptr && _cubeTexture == nullptr))
        {
            _texture = nullptr;
            _cubeTexture = nullptr;
            return false;
        }

        // Only a 2D texture gets a surface here. A cube leaves _surface null, so Resolve refuses
        // it.
        if (_texture != nullptr && image.IsRenderTarget())
        {
            if (FAILED(_texture->GetSurfaceLevel(0, &_surface)) || _surface == nullptr)
            {
                _surface = nullptr;
                return false;
            }
        }
        // The upload's result is not passed on: true from Create means that the texture exists,
        // not that every level was filled.
        if (levels != nullptr)
            UploadLevels(*levels);
        return true;
    }

    // Element face x levels + level of the data goes into that face's level.
    bool D3D9ImageBufferData::UploadLevels(const ImageLevels& levels)
    {
        const ImageBuffer& image = *_owner;
        const int32_t faceCount = _cubeTexture != nullptr ? 6 : 1;
        const int32_t levelCount = image.GetLevelCount();
        bool complete = true;
        for (int32_t face = 0; face < faceCount; ++face)
        {
            for (int32_t level = 0; level < levelCount; ++level)
            {
                // With 5 levels per face, level 3 of face 2 is element 13.
                const int32_t index = face * levelCount + level;
                // Checked before the lock, so leaving here does not keep a level locked. Levels
                // already copied stay.
                if (index >= levels.GetCount())
                    return false;
                const Collection::Array<unsigned char>& data = levels[index];

                D3DSURFACE_DESC desc = {};
                D3DLOCKED_RECT locked = {};
                HRESULT result;
                if (_cubeTexture != nullptr)
                {
                    // The level's real size and format come from Direct3D, so the row layout fits
                    // what was created.
                    result = _cubeTexture->GetLevelDesc(static_cast<UINT>(level), &desc);
                    if (SUCCEEDED(result))
                        result = _cubeTexture->LockRect(static_cast<D3DCUBEMAP_FACES>(face), static_cast<UINT>(level),
                                                        &locked, nullptr, 0);
                }
                else
                {
                    result = _texture->GetLevelDesc(static_cast<UINT>(level), &desc);
                    if (SUCCEEDED(result))
                        result = _texture->LockRect(static_cast<UINT>(level), &locked, nullptr, 0);
                }
                if (FAILED(result) || locked.pBits == nullptr)
                {
                    // One level that can't be locked does not stop the others; it only makes the
                    // result false.
                    complete = false;
                    continue;
                }
                uint32_t rowBytes = 0;
                uint32_t rows = 0;
                GetRowLayout(desc.Format, desc.Width, desc.Height, rowBytes, rows);
                // Counts whole rows only: 100 bytes of data with 24-byte rows give 4 rows, and the
                // last 4 bytes are ignored. Short data therefore never causes a read past its end.
                const uint64_t available = rowBytes != 0 ? static_cast<uint64_t>(data.GetCount()) / rowBytes : 0;
                CopyIntoLevel(locked, desc, data.GetData(), rowBytes, available);
                if (_cubeTexture != nullptr)
                    _cubeTexture->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), static_cast<UINT>(level));
                else
                    _texture->UnlockRect(static_cast<UINT>(level));
            }
        }
        return complete;
    }

    void D3D9ImageBufferData::Bind(int32_t sampler)
    {
        IDirect3DDevice9* device = D3D9DeviceData::GetCurrentDevice();
        if (device == nullptr)
            return;
        const DWORD stage = static_cast<DWORD>(sampler);
        // With neither kind of texture the stage keeps the one it had.
        if (_texture != nullptr)
            device->SetTexture(stage, _texture);
        else if (_cubeTexture != nullptr)
            device->SetTexture(stage, _cubeTexture);
        // Sampler states belong to the stage and not to the texture, so they are set again at each
        // bind; otherwise the previous image's filter and addressing would apply.
        for (int32_t i = 0; i < SamplerPairCount; ++i)
            device->SetSamplerState(stage, static_cast<D3DSAMPLERSTATETYPE>(_samplerPairs[i].state),
                                    _samplerPairs[i].value);
    }

    bool D3D9ImageBufferData::Resolve(const ImageBuffer* source)
    {
        IDirect3DDevice9* device = D3D9DeviceData::GetCurrentDevice();
        const D3D9ImageBufferData* sourceData =
            source != nullptr ? static_cast<const D3D9ImageBufferData*>(source->GetData()) : nullptr;
        // Both sides need a render-target surface, so a plain managed or dynamic texture can be
        // neither source nor target.
        if (device == nullptr || sourceData == nullptr || sourceData->_surface == nullptr || _surface == nullptr)
            return false;
        // Copies the whole source onto the whole target, scaling if the sizes differ. A
        // multisampled source is resolved to single samples on the way.
        return SUCCEEDED(device->StretchRect(sourceData->_surface, nullptr, _surface, nullptr, D3DTEXF_LINEAR));
    }

    bool D3D9ImageBufferData::CopyToTexture(void* pixels, int32_t width, int32_t height)
    {
        // Cube textures are refused too, since they leave _texture null.
        if (_texture == nullptr || pixels == nullptr || width < 0 || height < 0)
            return false;
        D3DSURFACE_DESC desc = {};
        D3DLOCKED_RECT locked = {};
        // Discarding gives the caller fresh memory instead of waiting for draws that still use the
        // old contents. Direct3D allows it only on dynamic textures, and whatever the copy does
        // not cover is undefined afterwards.
        const DWORD flags = _owner->IsDynamic() ? D3DLOCK_DISCARD : 0;
        if (FAILED(_texture->GetLevelDesc(0, &desc)) || FAILED(_texture->LockRect(0, &locked, nullptr, flags)) ||
            locked.pBits == nullptr)
            return false;
        // The source is taken as tightly packed rows of 4 bytes per pixel. Rows are clipped to the
        // level's own layout.
        CopyIntoLevel(locked, desc, static_cast<const uint8_t*>(pixels), static_cast<uint64_t>(width) * 4,
                      static_cast<uint64_t>(height));
        _texture->UnlockRect(0);
        return true;
    }

    bool D3D9ImageBufferData::CopyFromTexture(void* pixels, int32_t width, int32_t height)
    {
        if (pixels == nullptr || width < 0 || height < 0)
            return false;
        const uint64_t rowBytes = static_cast<uint64_t>(width) * 4;
        const ImageBuffer& image = *_owner;
        // Textures that are not render targets can be locked and read directly, without a copy.
        if (!image.IsColorTarget() && !image.IsGenerated() && !image.IsRendered())
        {
            D3DSURFACE_DESC desc = {};
            D3DLOCKED_RECT locked = {};
            if (_texture == nullptr || FAILED(_texture->GetLevelDesc(0, &desc)) ||
                FAILED(_texture->LockRect(0, &locked, nullptr, 0)) || locked.pBits == nullptr)
                return false;
            // Rows land in the caller's buffer width x 4 bytes apart, so it must hold width x 4 x
            // height bytes.
            CopyOutOfLevel(locked, desc, static_cast<uint8_t*>(pixels), rowBytes, static_cast<uint64_t>(height));
            _texture->UnlockRect(0);
            return true;
        }

        // Render targets are read through a system-memory copy. An alias of the back buffer has no texture: its
        // surface is read.
        IDirect3DDevice9* device = D3D9DeviceData::GetCurrentDevice();
        if (device == nullptr || (_texture == nullptr && _surface == nullptr) || width == 0 || height == 0)
            return false;
        IDirect3DTexture9* copy = nullptr;
        // GetRenderTargetData wants the same size and format on both sides, so the call succeeds
        // only if width and height equal the target's and its format is A8R8G8B8.
        if (FAILED(device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height), 1, 0, D3DFMT_A8R8G8B8,
                                         D3DPOOL_SYSTEMMEM, &copy, nullptr)) ||
            copy == nullptr)
            return false;
        IDirect3DSurface9* sourceSurface = nullptr;
        IDirect3DSurface9* copySurface = nullptr;
        HRESULT result = E_FAIL;
        if (_texture != nullptr)
            result = _texture->GetSurfaceLevel(0, &sourceSurface);
        else
        {
            sourceSurface = _surface;
            // The extra reference balances the release below, so both branches clean up alike and
            // _surface keeps its own.
            sourceSurface->AddRef();
            result = S_OK;
        }
        if (SUCCEEDED(result))
            result = copy->GetSurfaceLevel(0, &copySurface);
        // Waits until the graphics hardware has finished drawing into the target, so this is
        // costly within a frame. A multisampled source makes it fail.
        if (SUCCEEDED(result))
            result = device->GetRenderTargetData(sourceSurface, copySurface);
        // Released on success and failure alike; a step that was not reached leaves its pointer
        // null.
        ReleaseInterface(sourceSurface);
        ReleaseInterface(copySurface);

        D3DSURFACE_DESC desc = {};
        D3DLOCKED_RECT locked = {};
        if (FAILED(result) || FAILED(copy->GetLevelDesc(0, &desc)) ||
            FAILED(copy->LockRect(0, &locked, nullptr, 0)) || locked.pBits == nullptr)
        {
            // The system-memory copy is local to this call, so each way out after its creation has
            // to release it.
            copy->Release();
            return false;
        }
        CopyOutOfLevel(locked, desc, static_cast<uint8_t*>(pixels), rowBytes, static_cast<uint64_t>(height));
        copy->UnlockRect(0);
        copy->Release();
        return true;
    }
}
