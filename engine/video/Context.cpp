#include "video/Context.h"

#include "system/MemoryAllocator.h"
#include "video/ConstantBuffer.h"
#include "video/Device.h"
#include "video/ImageBuffer.h"
#include "video/IndexBuffer.h"
#include "video/PixelProgram.h"
#include "video/RenderState.h"
#include "video/VertexBuffer.h"
#include "video/VertexLayout.h"
#include "video/VertexProgram.h"

namespace Video
{
    namespace
    {
        constexpr int32_t ContextAlignment = 16;

        // Registers of the pixel block.
        constexpr int32_t PixelTexelSize = 0;
        constexpr int32_t PixelFogColor = 1;
        constexpr int32_t PixelLightColor = 2;
        constexpr int32_t PixelAmbientColor = 3;
        constexpr int32_t PixelUserPosition = 4;

        // Registers of the global block.
        constexpr int32_t GlobalWorldToProjection = 0;
        constexpr int32_t GlobalWorldToCamera = 4;
        constexpr int32_t GlobalCameraPosition = 8;
        constexpr int32_t GlobalUserPosition = 9;
        constexpr int32_t GlobalTime = 10;
        constexpr int32_t GlobalFog = 11;
        constexpr int32_t GlobalFogColor = 12;

        // Registers of the instance block.
        constexpr int32_t InstanceInverseScale = 0;
        constexpr int32_t InstanceColor = 1;

        // Registers of the light block.
        constexpr int32_t LightColor = 0;
        constexpr int32_t LightAmbientColor = 1;
        constexpr int32_t LightPosition = 2;
        constexpr int32_t LightNearPlane = 3;
        constexpr int32_t LightRadius = 4;
        constexpr int32_t LightTexelSize = 5;
        constexpr int32_t LightTextureProjection = 6;
        constexpr int32_t LightShadowProjection0 = 10;

        constexpr int32_t RegisterBytes = ConstantBuffer::RegisterBytes;
        constexpr int32_t MatrixBytes = 4 * RegisterBytes;

        void StoreMatrix(Math::Vector4* registers, const Math::Matrix& matrix)
        {
            registers[0] = matrix.Row0();
            registers[1] = matrix.Row1();
            registers[2] = matrix.Row2();
            registers[3] = matrix.Row3();
        }

        // The row with its fourth component replaced.
        Math::Vector4 WithW(const Math::Vector4& row, float w)
        {
            const float* f = row.AsFloat4();
            return Math::Vector4(f[0], f[1], f[2], w);
        }

        template <typename T>
        bool Changed(T& stored, const T& value)
        {
            if (stored == value)
                return false;
            stored = value;
            return true;
        }
    }

    Context::FrameUpdateTimeFunc Context::_frameUpdateTimeFunc = nullptr;

    void* Context::operator new(std::size_t size) noexcept
    {
        return System::MemoryAllocator::MemAlloc(size, ContextAlignment);
    }

    void* Context::operator new(std::size_t size, std::align_val_t alignment) noexcept
    {
        const int32_t wanted = static_cast<int32_t>(alignment);
        return System::MemoryAllocator::MemAlloc(size, wanted > ContextAlignment ? wanted : ContextAlignment);
    }

    void Context::operator delete(void* pointer) noexcept
    {
        System::MemoryAllocator::MemFree(pointer);
    }

    void Context::operator delete(void* pointer, std::align_val_t) noexcept
    {
        System::MemoryAllocator::MemFree(pointer);
    }

    void Context::SetFrameUpdateTimeFunc(FrameUpdateTimeFunc func)
    {
        _frameUpdateTimeFunc = func;
    }

    Context::FrameUpdateTimeFunc Context::GetFrameUpdateTimeFunc()
    {
        return _frameUpdateTimeFunc;
    }

    Context::Context(Device* device, int32_t dynamicVertexBytes, int32_t dynamicIndexBytes, int32_t instanceVertexBytes,
                     ImageBuffer* defaultColor, ImageBuffer* defaultDepth)
    {
        Construct(device);

        if (dynamicVertexBytes > 0)
        {
            _dynamicVertexBuffer = new VertexBuffer();
            _dynamicVertexBuffer->Create(dynamicVertexBytes, true, nullptr);
        }
        if (dynamicIndexBytes > 0)
        {
            _dynamicIndexBuffer = new IndexBuffer();
            _dynamicIndexBuffer->Create(dynamicIndexBytes, true, nullptr);
        }
        if (instanceVertexBytes > 0)
        {
            _instanceVertexBuffer = new VertexBuffer();
            _instanceVertexBuffer->Create(instanceVertexBytes, true, nullptr);
        }

        _defaultColorBuffer = defaultColor;
        if (_defaultColorBuffer == nullptr)
        {
            _defaultColorBuffer = new ImageBuffer();
            _defaultColorBuffer->AliasDefaultColorBuffer();
        }
        _defaultDepthBuffer = defaultDepth;
        if (_defaultDepthBuffer == nullptr)
        {
            _defaultDepthBuffer = new ImageBuffer();
            _defaultDepthBuffer->AliasDefaultDepthBuffer();
        }
    }

    Context::Context(Device* device)
    {
        Construct(device);
    }

    void Context::Construct(Device* device)
    {
        ClearState();
        _device = device;
        _materialConstantBuffer = new ConstantBuffer(device);
        _pixelConstantBuffer = new ConstantBuffer(device);
        _globalConstantBuffer = new ConstantBuffer(device);
        _instanceConstantBuffer = new ConstantBuffer(device);
        _boneConstantBuffer = new ConstantBuffer(device);
        _transformConstantBuffer = new ConstantBuffer(device);
        _lightConstantBuffer = new ConstantBuffer(device);
        AssignConstants();
        PlatformConstruct();
    }

    Context::~Context()
    {
        PlatformDestruct();
        delete _dynamicVertexBuffer;
        delete _dynamicIndexBuffer;
        delete _defaultColorBuffer;
        delete _defaultDepthBuffer;
        delete _instanceVertexBuffer;
        delete _materialConstantBuffer;
        delete _pixelConstantBuffer;
        delete _globalConstantBuffer;
        delete _instanceConstantBuffer;
        delete _boneConstantBuffer;
        delete _transformConstantBuffer;
        delete _lightConstantBuffer;
    }

    void Context::PlatformConstruct()
    {
        _data = _device != nullptr ? _device->CreateContextData(this) : nullptr;
    }

    void Context::PlatformDestruct()
    {
        delete _data;
        _data = nullptr;
    }

    void Context::ClearState()
    {
        _device = nullptr;
        _frameIndex = 0;
        _shaderDetail = 0;
        _dirtyFlags = 0;
        _unused = 0;
        _textureDirtyMask = 0;
        _streamDirtyMask = 0;
        _transformCount = 0;
        _boneCount = 0;
        _colorTarget = nullptr;
        _depthTarget = nullptr;
        for (int32_t i = 0; i < MaxSamplers; ++i)
            _textures[i] = nullptr;
        _vertexLayout = nullptr;
        for (int32_t i = 0; i < MaxStreams; ++i)
        {
            _vertexBuffers[i] = nullptr;
            _vertexBufferOffsets[i] = 0;
            _vertexBufferStrides[i] = 0;
        }
        _indexBuffer = nullptr;
        _indexBufferOffset = 0;
        _renderState = nullptr;
        _viewport = Viewport();
        _scissor = Viewport();
        _vertexProgram = nullptr;
        _pixelProgram = nullptr;

        ZeroConstants();
        _materialConstantBuffer = nullptr;
        _pixelConstantBuffer = nullptr;
        _globalConstantBuffer = nullptr;
        _instanceConstantBuffer = nullptr;
        _boneConstantBuffer = nullptr;
        _transformConstantBuffer = nullptr;
        _lightConstantBuffer = nullptr;

        _vertexCursor = nullptr;
        _vertexStride = 0;
        _indexCursor = nullptr;
        _dynamicVertexBuffer = nullptr;
        _dynamicVertexOffset = 0;
        _vertexCount = 0;
        _vertexStart = nullptr;
        _instanceCount = 0;
        _dynamicIndexBuffer = nullptr;
        _dynamicIndexOffset = 0;
        _indexCount = 0;
        _indexStart = nullptr;
        _instanceVertexBuffer = nullptr;
        _defaultColorBuffer = nullptr;
        _defaultDepthBuffer = nullptr;
        _trianglesSubmitted = 0;
        _verticesSubmitted = 0;
        _drawsSubmitted = 0;
        _objectsSubmitted = 0;
        _data = nullptr;
    }

    void Context::AssignConstants()
    {
        ConstantBuffer& pixel = *_pixelConstantBuffer;
        pixel.BeginConstants(L"pc_", 0, false, false, 0);
        pixel.AddConstant(L"float2", L"texelSize", 1);
        pixel.AddConstant(L"float4", L"fogColor", 1);
        pixel.AddConstant(L"float3", L"lightColor", 1);
        pixel.AddConstant(L"float3", L"ambientColor", 1);
        pixel.AddConstant(L"float4", L"userPosition", 1);
        pixel.EndConstants(PixelRegisters * RegisterBytes);

        ConstantBuffer& material = *_materialConstantBuffer;
        material.BeginConstants(L"mc_", pixel.GetNextUploadIndex(), false, false, 0);
        material.AddConstant(L"float4", L"materialConstant0", 1);
        material.AddConstant(L"float4", L"materialConstant1", 1);
        material.AddConstant(L"float4", L"materialConstant2", 1);
        material.AddConstant(L"float4", L"materialConstant3", 1);
        material.EndConstants(MaterialRegisters * RegisterBytes);

        ConstantBuffer& global = *_globalConstantBuffer;
        global.BeginConstants(L"gc_", 0, true, false, 0);
        global.AddConstant(L"float4x4", L"worldToProjection", 4);
        global.AddConstant(L"float4x4", L"worldToCamera", 4);
        global.AddConstant(L"float3", L"cameraPosition", 1);
        global.AddConstant(L"float4", L"userPosition", 1);
        global.AddConstant(L"float", L"time", 1);
        global.AddConstant(L"float2", L"fog", 1);
        global.AddConstant(L"float3", L"fogColor", 1);
        global.EndConstants(GlobalRegisters * RegisterBytes);

        ConstantBuffer& instance = *_instanceConstantBuffer;
        instance.BeginConstants(L"ic_", global.GetNextUploadIndex(), true, false, 0);
        instance.AddConstant(L"float4", L"inverseScale", 1);
        instance.AddConstant(L"float4", L"color", 1);
        instance.EndConstants(InstanceRegisters * RegisterBytes);

        ConstantBuffer& light = *_lightConstantBuffer;
        light.BeginConstants(L"lc_", instance.GetNextUploadIndex(), true, false, 0);
        light.AddConstant(L"float3", L"color", 1);
        light.AddConstant(L"float3", L"ambientColor", 1);
        light.AddConstant(L"float3", L"position", 1);
        light.AddConstant(L"float4", L"nearPlane", 1);
        light.AddConstant(L"float4", L"radius", 1);
        light.AddConstant(L"float4", L"texelSize", 1);
        light.AddConstant(L"float4x4", L"textureProjection", 4);
        light.AddConstant(L"float4x4", L"shadowProjection0", 4);
        light.AddConstant(L"float4x4", L"shadowProjection1", 4);
        light.AddConstant(L"float4x4", L"shadowProjection2", 4);
        light.AddConstant(L"float4x4", L"shadowProjection3", 4);
        light.EndConstants(LightRegisters * RegisterBytes);

        ConstantBuffer& transform = *_transformConstantBuffer;
        transform.BeginConstants(L"tc_", light.GetNextUploadIndex(), true, true, MatrixBytes);
        transform.AddConstant(L"float4x4", L"transform[%i]", MaxTransforms * 4);
        transform.EndConstants(MaxTransforms * MatrixBytes);

        ConstantBuffer& bone = *_boneConstantBuffer;
        bone.BeginConstants(L"bc_", transform.GetNextUploadIndex(), true, false, 0);
        bone.AddConstant(L"float4x4", L"bones[51]", MaxBones * 4);
        bone.EndConstants(MaxBones * MatrixBytes);
    }

    // ---- State setters ----

    void Context::SetRenderTarget(const ImageBuffer* color, const ImageBuffer* depth)
    {
        if (color == _colorTarget && depth == _depthTarget)
            return;
        _colorTarget = color;
        _depthTarget = depth;
        _dirtyFlags |= DirtyRenderTarget;
    }

    void Context::SetDefaultRenderTarget(ImageBuffer* color, ImageBuffer* depth)
    {
        _defaultColorBuffer = color;
        _defaultDepthBuffer = depth;
    }

    void Context::SetImageBuffer(const ImageBuffer* image, int32_t sampler)
    {
        if (Changed(_textures[sampler], image))
        {
            _textureDirtyMask |= 1u << sampler;
            _dirtyFlags |= DirtyTextures;
        }
    }

    void Context::SetVertexLayout(const VertexLayout* layout)
    {
        if (Changed(_vertexLayout, layout))
            _dirtyFlags |= DirtyVertexLayout;
    }

    void Context::SetVertexBuffer(const VertexBuffer* buffer, int32_t stream, int32_t byteOffset, int32_t stride)
    {
        if (buffer == _vertexBuffers[stream] && byteOffset == _vertexBufferOffsets[stream] &&
            stride == _vertexBufferStrides[stream])
            return;
        _vertexBuffers[stream] = buffer;
        _vertexBufferOffsets[stream] = byteOffset;
        _vertexBufferStrides[stream] = stride;
        _streamDirtyMask |= 1u << stream;
        _dirtyFlags |= DirtyVertexBuffers;
    }

    void Context::SetIndexBuffer(const IndexBuffer* buffer, int32_t byteOffset)
    {
        if (buffer == _indexBuffer && byteOffset == _indexBufferOffset)
            return;
        _indexBuffer = buffer;
        _indexBufferOffset = byteOffset;
        _dirtyFlags |= DirtyIndexBuffer;
    }

    void Context::SetRenderState(const RenderState* state)
    {
        if (Changed(_renderState, state))
            _dirtyFlags |= DirtyRenderState;
    }

    void Context::SetVertexProgram(const VertexProgram* program)
    {
        if (Changed(_vertexProgram, program))
            _dirtyFlags |= DirtyVertexProgram;
    }

    void Context::SetPixelProgram(const PixelProgram* program)
    {
        if (Changed(_pixelProgram, program))
            _dirtyFlags |= DirtyPixelProgram;
    }

    void Context::SetViewport(const Viewport& viewport)
    {
        if (Changed(_viewport, viewport))
            _dirtyFlags |= DirtyViewport;
    }

    void Context::SetScissor(const Viewport& scissor)
    {
        if (Changed(_scissor, scissor))
            _dirtyFlags |= DirtyScissor;
    }

    void Context::SetShaderDetail(int32_t detail)
    {
        _shaderDetail = detail;
        _dirtyFlags |= DirtyVertexProgram | DirtyPixelProgram;
    }

    // ---- Shader constants ----

    void Context::SetCamera(const Math::Matrix& cameraToWorld, const Math::Matrix& projection)
    {
        const Math::Matrix worldToCamera = cameraToWorld.Inverse();
        StoreMatrix(_globalConstants + GlobalWorldToProjection, worldToCamera * projection);
        StoreMatrix(_globalConstants + GlobalWorldToCamera, worldToCamera);
        _globalConstants[GlobalCameraPosition] = cameraToWorld.Row3();
        _dirtyFlags |= DirtyGlobalConstants;
    }

    void Context::SetUserPosition(const Math::Vector4& position)
    {
        _globalConstants[GlobalUserPosition] = position;
        _pixelConstants[PixelUserPosition] = position;
        _dirtyFlags |= DirtyGlobalConstants | DirtyPixelConstants;
    }

    void Context::SetTime(float time)
    {
        _globalConstants[GlobalTime] = Math::Vector4(time, 0.0f, 0.0f, 0.0f);
        _dirtyFlags |= DirtyGlobalConstants;
    }

    void Context::SetFog(float start, float end, const Math::Vector4& color)
    {
        _globalConstants[GlobalFog] = Math::Vector4(-start, 1.0f / (end - start), 0.0f, 0.0f);
        _globalConstants[GlobalFogColor] = color;
        _pixelConstants[PixelFogColor] = color;
        _dirtyFlags |= DirtyGlobalConstants | DirtyPixelConstants;
    }

    void Context::SetLight(const Math::Vector3& position, const Math::Vector3& direction, const Math::Vector4& color,
                           const Math::Vector4& ambient, float nearDistance, float farDistance, int32_t shadowMapSize)
    {
        const Math::Vector4 texelSize(1.0f / static_cast<float>(shadowMapSize), 0.0f, 0.0f, 0.0f);
        _lightConstants[LightColor] = color;
        _lightConstants[LightAmbientColor] = ambient;
        _lightConstants[LightPosition] = Math::Vector4(position, Math::Scalar(1.0f));
        _lightConstants[LightNearPlane] = Math::Vector4(direction, direction.Dot(position));
        _lightConstants[LightRadius] =
            Math::Vector4(farDistance, -nearDistance, 1.0f / (farDistance - nearDistance), 0.0f);
        _lightConstants[LightTexelSize] = texelSize;
        _pixelConstants[PixelLightColor] = color;
        _pixelConstants[PixelAmbientColor] = ambient;
        _pixelConstants[PixelTexelSize] = texelSize;
        _dirtyFlags |= DirtyLightConstants | DirtyPixelConstants;
    }

    void Context::SetTextureProjection(const Math::Matrix& projection)
    {
        StoreMatrix(_lightConstants + LightTextureProjection, projection);
        _dirtyFlags |= DirtyLightConstants;
    }

    void Context::SetShadowProjection(int32_t index, const Math::Matrix& projection)
    {
        StoreMatrix(_lightConstants + LightShadowProjection0 + 4 * index, projection);
        _dirtyFlags |= DirtyLightConstants;
    }

    void Context::SetMaterialParameter(int32_t index, const Math::Vector4& value)
    {
        if (Changed(_materialConstants[index], value))
            _dirtyFlags |= DirtyMaterialConstants;
    }

    void Context::SetInverseScale(float x, float y, float z, float w)
    {
        if (Changed(_instanceConstants[InstanceInverseScale], Math::Vector4(x, y, z, w)))
            _dirtyFlags |= DirtyInstanceConstants;
    }

    void Context::SetColor(const Math::Vector4& color)
    {
        if (Changed(_instanceConstants[InstanceColor], color))
            _dirtyFlags |= DirtyInstanceConstants;
    }

    void Context::StoreTransform(int32_t index, const Math::Matrix& transform)
    {
        if (Changed(_transforms[index], transform))
            _dirtyFlags |= DirtyTransforms;
        if (_transformCount < index + 1)
            _transformCount = index + 1;
    }

    void Context::SetTransform(int32_t index, const Math::Matrix& transform)
    {
        StoreTransform(index, transform);
    }

    void Context::SetTransformScale(int32_t index, const Math::Matrix& transform, const Math::Vector4& scale)
    {
        const float* s = scale.AsFloat4();
        StoreTransform(index, Math::Matrix(WithW(transform.Row0(), s[0]), WithW(transform.Row1(), s[1]),
                                           WithW(transform.Row2(), s[2]), WithW(transform.Row3(), s[3])));
    }

    void Context::SetBones(int32_t count, const Math::Matrix* bones)
    {
        // The count comes from animation data: more than the registers hold would write past the bone array.
        if (count > MaxBones)
            count = MaxBones;
        _boneCount = count;
        for (int32_t i = 0; i < count; ++i)
            _bones[i] = bones[i];
        if (count > 0)
            _dirtyFlags |= DirtyTransforms;
    }

    // ---- Frame and draws ----

    bool Context::BeginCommands()
    {
        return _data != nullptr && _data->BeginCommands();
    }

    void Context::EndCommands()
    {
        if (_data != nullptr)
            _data->EndCommands();
    }

    void Context::Finish()
    {
        if (_frameUpdateTimeFunc != nullptr)
            _frameUpdateTimeFunc();
        ++_frameIndex;
        if (_data != nullptr)
            _data->Finish();
    }

    void Context::Clear(uint32_t flags, uint32_t color, float depth, int32_t stencil)
    {
        if (_data != nullptr)
            _data->Clear(flags, color, depth, stencil);
    }

    void Context::DrawIndexed(PrimitiveType type, int32_t baseVertex, int32_t vertexCount, int32_t startIndex,
                              int32_t indexCount, int32_t instanceCount)
    {
        if (_data != nullptr)
            _data->DrawIndexed(type, baseVertex, vertexCount, startIndex, indexCount, instanceCount);
    }

    int32_t Context::GetMaxDynamicInstances(int32_t vertexCount, int32_t vertexStride, int32_t indexCount)
    {
        // Without a companion nothing can be drawn; one instance per draw keeps callers' batching loops finite.
        return _data != nullptr ? _data->GetMaxDynamicInstances(vertexCount, vertexStride, indexCount) : 1;
    }

    bool Context::BeginVertices(int32_t vertexCount, int32_t vertexStride)
    {
        return _data != nullptr && _data->BeginVertices(vertexCount, vertexStride);
    }

    void Context::EndVertices(PrimitiveType type)
    {
        if (_data != nullptr)
            _data->EndVertices(type);
    }

    bool Context::BeginIndexedVertices(int32_t vertexCount, int32_t vertexStride, int32_t indexCount)
    {
        if (static_cast<int64_t>(vertexCount) > MaxIndexedVertices)
            return false;
        return _data != nullptr && _data->BeginIndexedVertices(vertexCount, vertexStride, indexCount);
    }

    void Context::EndIndexedVertices(PrimitiveType type)
    {
        if (_data != nullptr)
            _data->EndIndexedVertices(type);
    }

    bool Context::BeginInstancedIndexedVertices(int32_t vertexCount, int32_t vertexStride, int32_t indexCount,
                                                int32_t instanceCount)
    {
        // The copies are numbered on from the first one: the last vertex of the last copy must still have a 16-bit
        // index, or the draw would wrap around to the first vertices.
        if (static_cast<int64_t>(vertexCount) * static_cast<int64_t>(instanceCount) > MaxIndexedVertices)
            return false;
        return _data != nullptr && _data->BeginInstancedIndexedVertices(vertexCount, vertexStride, indexCount,
                                                                         instanceCount);
    }

    void Context::EndInstancedIndexedVertices(PrimitiveType type)
    {
        if (_data != nullptr)
            _data->EndInstancedIndexedVertices(type);
    }

    // ---- Binding ----

    void Context::BindRenderTarget()
    {
        if (_data != nullptr)
            _data->BindRenderTarget();
    }

    void Context::BindViewport()
    {
        if (_data != nullptr)
            _data->BindViewport();
    }

    void Context::BindScissor()
    {
        if (_data != nullptr)
            _data->BindScissor();
    }

    void Context::BindTransforms()
    {
        if (_data != nullptr)
            _data->BindTransforms();
    }

    void Context::BindTextureNone(int32_t sampler)
    {
        if (_data != nullptr)
            _data->BindTextureNone(sampler);
    }

    void Context::BindVertexNone(int32_t stream)
    {
        if (_data != nullptr)
            _data->BindVertexNone(stream);
    }

    void Context::BindIndexNone()
    {
        if (_data != nullptr)
            _data->BindIndexNone();
    }

    void Context::BindTextures()
    {
        for (int32_t sampler = 0; sampler < MaxSamplers; ++sampler)
        {
            if ((_textureDirtyMask & (1u << sampler)) == 0)
                continue;
            // An image without a companion (released for a device reset) has nothing to bind.
            ImageBufferData* image = _textures[sampler] != nullptr ? _textures[sampler]->GetData() : nullptr;
            if (image != nullptr)
                image->Bind(sampler);
            else
                BindTextureNone(sampler);
        }
        _textureDirtyMask = 0;
    }

    void Context::BindResources()
    {
        const uint32_t flags = _dirtyFlags;
        if (flags == 0)
            return;

        if (flags & DirtyRenderTarget)
            BindRenderTarget();
        if (flags & DirtyTextures)
            BindTextures();
        if ((flags & DirtyVertexProgram) && _vertexProgram != nullptr && _vertexProgram->GetData() != nullptr)
            _vertexProgram->GetData()->Bind(_shaderDetail);
        if ((flags & DirtyPixelProgram) && _pixelProgram != nullptr && _pixelProgram->GetData() != nullptr)
            _pixelProgram->GetData()->Bind(_shaderDetail);
        if ((flags & DirtyTransforms) || _transformCount > 0 || _boneCount > 0)
            BindTransforms();
        if ((flags & DirtyVertexLayout) && _vertexLayout != nullptr && _vertexLayout->GetData() != nullptr)
            _vertexLayout->GetData()->Bind();
        if (flags & DirtyVertexBuffers)
        {
            for (int32_t stream = 0; stream < MaxStreams; ++stream)
            {
                if ((_streamDirtyMask & (1u << stream)) == 0)
                    continue;
                VertexBufferData* buffer = _vertexBuffers[stream] != nullptr ? _vertexBuffers[stream]->GetData() : nullptr;
                if (buffer != nullptr)
                    buffer->Bind(stream, static_cast<uint32_t>(_vertexBufferOffsets[stream]),
                                 static_cast<uint32_t>(_vertexBufferStrides[stream]));
                else
                    BindVertexNone(stream);
            }
            _streamDirtyMask = 0;
        }
        if (flags & DirtyIndexBuffer)
        {
            IndexBufferData* buffer = _indexBuffer != nullptr ? _indexBuffer->GetData() : nullptr;
            if (buffer != nullptr)
                buffer->Bind();
            else
                BindIndexNone();
        }
        if ((flags & DirtyRenderState) && _renderState != nullptr && _renderState->GetData() != nullptr)
            _renderState->GetData()->Bind();
        if (flags & DirtyViewport)
            BindViewport();
        if (flags & DirtyScissor)
            BindScissor();
        if (flags & DirtyGlobalConstants)
            _globalConstantBuffer->Bind(_globalConstants, 0, GlobalRegisters * RegisterBytes);
        if (flags & DirtyInstanceConstants)
            _instanceConstantBuffer->Bind(_instanceConstants, 0, InstanceRegisters * RegisterBytes);
        if (flags & DirtyLightConstants)
            _lightConstantBuffer->Bind(_lightConstants, 0, LightRegisters * RegisterBytes);
        if (flags & DirtyMaterialConstants)
            _materialConstantBuffer->Bind(_materialConstants, 0, MaterialRegisters * RegisterBytes);
        if (flags & DirtyPixelConstants)
            _pixelConstantBuffer->Bind(_pixelConstants, 0, PixelRegisters * RegisterBytes);

        _transformCount = 0;
        _boneCount = 0;
        _dirtyFlags = 0;
    }

    // ---- Reset ----

    void Context::Reset()
    {
        _dirtyFlags = 0xFF00;

        ZeroConstants();
        _transformCount = 0;
        _boneCount = 0;

        UnbindTextures();
        for (int32_t i = 0; i < MaxStreams; ++i)
        {
            if (_vertexBuffers[i] != nullptr || _vertexBufferOffsets[i] != 0 || _vertexBufferStrides[i] != 0)
            {
                _vertexBuffers[i] = nullptr;
                _vertexBufferOffsets[i] = 0;
                _vertexBufferStrides[i] = 0;
                _streamDirtyMask |= 1u << i;
                _dirtyFlags |= DirtyVertexBuffers;
            }
        }
        if (_indexBuffer != nullptr || _indexBufferOffset != 0)
        {
            _indexBuffer = nullptr;
            _indexBufferOffset = 0;
            _dirtyFlags |= DirtyIndexBuffer;
        }
        if (_colorTarget != nullptr || _depthTarget != nullptr)
        {
            _colorTarget = nullptr;
            _depthTarget = nullptr;
            _dirtyFlags |= DirtyRenderTarget;
        }
        if (_vertexLayout != nullptr)
        {
            _vertexLayout = nullptr;
            _dirtyFlags |= DirtyVertexLayout;
        }
        if (_vertexProgram != nullptr)
        {
            _vertexProgram = nullptr;
            _dirtyFlags |= DirtyVertexProgram;
        }
        if (_pixelProgram != nullptr)
        {
            _pixelProgram = nullptr;
            _dirtyFlags |= DirtyPixelProgram;
        }

        // A context made without default buffers covers nothing.
        const int32_t width = _defaultColorBuffer != nullptr ? _defaultColorBuffer->Width() : 0;
        const int32_t height = _defaultColorBuffer != nullptr ? _defaultColorBuffer->Height() : 0;
        _viewport = Viewport(0, 0, width, height);
        _scissor = Viewport(0, 0, width, height);

        if (_renderState != nullptr)
        {
            _renderState = nullptr;
            _dirtyFlags |= DirtyRenderState;
        }
    }

    void Context::ZeroConstants()
    {
        for (Math::Vector4& r : _materialConstants)
            r = Math::Vector4();
        for (Math::Vector4& r : _pixelConstants)
            r = Math::Vector4();
        for (Math::Vector4& r : _globalConstants)
            r = Math::Vector4();
        for (Math::Vector4& r : _instanceConstants)
            r = Math::Vector4();
        for (Math::Matrix& m : _bones)
            m = Math::Matrix();
        for (Math::Matrix& m : _transforms)
            m = Math::Matrix();
        for (Math::Vector4& r : _lightConstants)
            r = Math::Vector4();
    }

    void Context::UnbindTextures()
    {
        for (int32_t i = 0; i < MaxSamplers; ++i)
        {
            if (_textures[i] != nullptr)
            {
                _textures[i] = nullptr;
                _textureDirtyMask |= 1u << i;
                _dirtyFlags |= DirtyTextures;
            }
        }
    }

    void Context::ClearResources()
    {
        UnbindTextures();
        for (int32_t i = 0; i < MaxStreams; ++i)
        {
            if (_vertexBuffers[i] != nullptr)
            {
                _vertexBuffers[i] = nullptr;
                _vertexBufferOffsets[i] = 0;
                _vertexBufferStrides[i] = 0;
                _streamDirtyMask |= 1u << i;
                _dirtyFlags |= DirtyVertexBuffers;
            }
        }
    }
}
