/*
 * Caches draw state and shader constants for one context and passes on what was marked as changed.
 * Setters store a value and raise a dirty flag, with a bit mask beside it for samplers and vertex
 * streams; BindResources then walks the flags, binds or uploads what they name and clears them.
 * Construction lays out seven constant blocks from two tables, and the setters write into arrays
 * with the same layout. Draws, frame calls and most binds go to the context's companion. Reset
 * clears the bound state and the constants and marks them for the next bind.
 */
#include "video/Context.h"

#include "system/MemoryAllocator.h"
#include "video/Companion.h"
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
        // The least alignment operator new asks for. The aligned overload takes the larger of this
        // and the request: a request for 8 gives 16, one for 64 gives 64.
        constexpr int32_t ContextAlignment = 16;

        // What Reset marks whatever the state was: the viewport, the scissor and every constant block.
        constexpr uint32_t MarkedByReset = Context::DirtyViewport | Context::DirtyScissor |
                                           Context::DirtyGlobalConstants | Context::DirtyInstanceConstants |
                                           Context::DirtyLightConstants | Context::DirtyTransforms |
                                           Context::DirtyMaterialConstants | Context::DirtyPixelConstants;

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

        // Registers of the material block.
        constexpr int32_t MaterialConstant0 = 0;

        // Registers of the light block.
        constexpr int32_t LightColor = 0;
        constexpr int32_t LightAmbientColor = 1;
        constexpr int32_t LightPosition = 2;
        constexpr int32_t LightNearPlane = 3;
        constexpr int32_t LightRadius = 4;
        constexpr int32_t LightTexelSize = 5;
        constexpr int32_t LightTextureProjection = 6;
        // First of four matrices laid end to end: matrix i starts at 10 + 4 * i, so the last
        // covers registers 22 to 25 and the block is 26 registers long.
        constexpr int32_t LightShadowProjection0 = 10;

        constexpr int32_t RegisterBytes = ConstantBuffer::RegisterBytes;
        constexpr int32_t MatrixRegisters = 4;
        // 4 * 16 = 64 bytes, the size of one transform, which the transform block reports as its
        // element size.
        constexpr int32_t MatrixBytes = MatrixRegisters * RegisterBytes;

        // The seven constant blocks, in the order they are described to the shader side; each vertex-shader or
        // pixel-shader block either starts at register 0 or follows the block described before it.
        enum Block : int32_t
        {
            PixelBlock,
            MaterialBlock,
            GlobalBlock,
            InstanceBlock,
            LightBlock,
            TransformBlock,
            BoneBlock,
            // Sizes the table below and ends the loops over the blocks. A new block needs an
            // enumerator before this one and a row at the same place in ConstantBlocks, because
            // that table is indexed by these values.
            BlockCount,
        };

        struct ConstantBlock
        {
            // A getter rather than an object, so the table can be a compile-time constant;
            // AssignConstants calls it on its own context to reach that context's buffer.
            ConstantBuffer* (Context::*buffer)() const;
            const wchar_t* prefix;
            bool vertex;           // vertex-shader registers, else pixel-shader ones
            // Must be false in the first row, where AssignConstants has no previous block to ask.
            bool followsPrevious;  // placed after the block before it, else at register 0
            int32_t elementSize;   // bytes of one element of a per-element constant; 0 for the other blocks
            int32_t registers;     // of the block's data in the context
        };

        // The row order decides the registers. With a companion that adds a block's registers to
        // its upload index, the material block starts at 5, after the five pixel registers; the
        // vertex side starts again at 0, with the instance block at 13, the light block at 15 and
        // the transform block at 41. Moving a row or growing a block therefore shifts the blocks
        // that follow it on the same side.
        constexpr ConstantBlock ConstantBlocks[BlockCount] = {
            {&Context::GetPixelConstantBuffer, L"pc_", false, false, 0, Context::PixelRegisters},
            {&Context::GetMaterialConstantBuffer, L"mc_", false, true, 0, Context::MaterialRegisters},
            {&Context::GetGlobalConstantBuffer, L"gc_", true, false, 0, Context::GlobalRegisters},
            {&Context::GetInstanceConstantBuffer, L"ic_", true, true, 0, Context::InstanceRegisters},
            {&Context::GetLightConstantBuffer, L"lc_", true, true, 0, Context::LightRegisters},
            {&Context::GetTransformConstantBuffer, L"tc_", true, true, MatrixBytes,
             Context::MaxTransforms * MatrixRegisters},
            {&Context::GetBoneConstantBuffer, L"bc_", true, true, 0, Context::MaxBones * MatrixRegisters},
        };

        // Every named constant: its block, shader type, name, first register in the block and register count.
        struct Constant
        {
            Block block;
            const wchar_t* type;
            const wchar_t* name;
            // Serves the compile-time check alone: AddConstant is not given it, and the offset
            // used at run time is worked out by EndConstants.
            int32_t first;
            int32_t registers;
        };

        // Rows of one block must stand in register order, since AssignConstants adds them as they
        // come and their offsets follow from that order. Rows of different blocks could be mixed,
        // as each pass picks out its own block.
        constexpr Constant Constants[] = {
            {PixelBlock, L"float2", L"texelSize", PixelTexelSize, 1},
            {PixelBlock, L"float4", L"fogColor", PixelFogColor, 1},
            {PixelBlock, L"float3", L"lightColor", PixelLightColor, 1},
            {PixelBlock, L"float3", L"ambientColor", PixelAmbientColor, 1},
            {PixelBlock, L"float4", L"userPosition", PixelUserPosition, 1},
            {MaterialBlock, L"float4", L"materialConstant0", MaterialConstant0, 1},
            {MaterialBlock, L"float4", L"materialConstant1", MaterialConstant0 + 1, 1},
            {MaterialBlock, L"float4", L"materialConstant2", MaterialConstant0 + 2, 1},
            {MaterialBlock, L"float4", L"materialConstant3", MaterialConstant0 + 3, 1},
            {GlobalBlock, L"float4x4", L"worldToProjection", GlobalWorldToProjection, MatrixRegisters},
            {GlobalBlock, L"float4x4", L"worldToCamera", GlobalWorldToCamera, MatrixRegisters},
            {GlobalBlock, L"float3", L"cameraPosition", GlobalCameraPosition, 1},
            {GlobalBlock, L"float4", L"userPosition", GlobalUserPosition, 1},
            {GlobalBlock, L"float", L"time", GlobalTime, 1},
            {GlobalBlock, L"float2", L"fog", GlobalFog, 1},
            {GlobalBlock, L"float3", L"fogColor", GlobalFogColor, 1},
            {InstanceBlock, L"float4", L"inverseScale", InstanceInverseScale, 1},
            {InstanceBlock, L"float4", L"color", InstanceColor, 1},
            {LightBlock, L"float3", L"color", LightColor, 1},
            {LightBlock, L"float3", L"ambientColor", LightAmbientColor, 1},
            {LightBlock, L"float3", L"position", LightPosition, 1},
            {LightBlock, L"float4", L"nearPlane", LightNearPlane, 1},
            {LightBlock, L"float4", L"radius", LightRadius, 1},
            {LightBlock, L"float4", L"texelSize", LightTexelSize, 1},
            {LightBlock, L"float4x4", L"textureProjection", LightTextureProjection, MatrixRegisters},
            {LightBlock, L"float4x4", L"shadowProjection0", LightShadowProjection0, MatrixRegisters},
            {LightBlock, L"float4x4", L"shadowProjection1", LightShadowProjection0 + 4, MatrixRegisters},
            {LightBlock, L"float4x4", L"shadowProjection2", LightShadowProjection0 + 8, MatrixRegisters},
            {LightBlock, L"float4x4", L"shadowProjection3", LightShadowProjection0 + 12, MatrixRegisters},
            {TransformBlock, L"float4x4", L"transform[%i]", 0, Context::MaxTransforms * MatrixRegisters},
            {BoneBlock, L"float4x4", L"bones[51]", 0, Context::MaxBones * MatrixRegisters},
        };

        // The setters' registers and the described ones are the same: every block's constants follow one another
        // from register 0 and fill exactly the block's data.
        constexpr bool ConstantsFillTheirBlocks()
        {
            for (int32_t block = 0; block < BlockCount; ++block)
            {
                int32_t next = 0;
                for (const Constant& constant : Constants)
                {
                    if (constant.block != block)
                        continue;
                    // Rejects a gap, an overlap or rows out of order. In the global block the two
                    // matrices take registers 0 to 7, so cameraPosition is accepted at 8 and
                    // nowhere else.
                    if (constant.first != next)
                        return false;
                    next += constant.registers;
                }
                // Rejects rows that stop short of the block's data or run past it. The light
                // block's rows end at 10 + 4 * 4 = 26, which has to equal LightRegisters;
                // otherwise the upload and the described block would differ in size.
                if (next != ConstantBlocks[block].registers)
                    return false;
            }
            return true;
        }
        static_assert(ConstantsFillTheirBlocks(), "a constant's register differs from where the setters write it");

        // Writes one row to each register, so the caller must have room for four registers from
        // the pointer on.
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

        // Stores the value and returns true only when it differs by ==, which lets a setter leave
        // its flag down on a repeated call. For the pointer members this compares addresses: new
        // contents in an object that is already set go unnoticed here.
        template <typename T>
        bool Changed(T& stored, const T& value)
        {
            if (stored == value)
                return false;
            stored = value;
            return true;
        }
    }

    // One hook for all contexts, null until set; Finish calls it on behalf of whichever context is
    // finishing.
    Context::FrameUpdateTimeFunc Context::_frameUpdateTimeFunc = nullptr;

    // Because this is noexcept, a null result makes the new expression yield null without running
    // the constructor, so a caller has to test for null instead of catching an exception.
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

    // A byte count of zero or less leaves the matching buffer null. A null default target is
    // replaced by an alias image made here. Either way the destructor deletes both default
    // targets, so images passed in become the context's own.
    Context::Context(Device* device, int32_t dynamicVertexBytes, int32_t dynamicIndexBytes, int32_t instanceVertexBytes,
                     ImageBuffer* defaultColor, ImageBuffer* defaultDepth)
    {
        // Comes before the buffers because Construct clears the members they are stored in; run
        // afterwards, it would overwrite the new pointers with null.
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

    // The dynamic, instance and default buffers stay null from ClearState, and deleting them in
    // the destructor then does nothing.
    Context::Context(Device* device)
    {
        Construct(device);
    }

    void Context::Construct(Device* device)
    {
        // The order of these steps matters. ClearState nulls the pointers, so it runs ahead of
        // every assignment; AssignConstants needs all seven constant buffers; and the companion is
        // made last, once the constant layout is settled.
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
        // The companion was made with a pointer to this context, so it goes first, while the
        // buffers the context holds still exist.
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
        _data = NewCompanion(_device, this);
    }

    void Context::PlatformDestruct()
    {
        delete _data;
        _data = nullptr;
    }

    // Overwrites pointers without deleting what they held, so it suits only a context that owns
    // nothing yet, as in Construct. The destructor and the comparisons in the setters rely on
    // these starting values.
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
        _flags = 0;
        for (int32_t i = 0; i < PassVectorCount; ++i)
            _passVectors[i] = Math::Vector4(0.0f, 0.0f, 0.0f, 0.0f);
    }

    void Context::AssignConstants()
    {
        const ConstantBuffer* previous = nullptr;
        for (int32_t block = 0; block < BlockCount; ++block)
        {
            const ConstantBlock& description = ConstantBlocks[block];
            ConstantBuffer& buffer = *(this->*description.buffer)();
            // The previous block has been through EndConstants by now, so its register total is
            // complete when the next upload index is taken from it. A block that starts at 0
            // ignores the one before.
            const int32_t upload = description.followsPrevious ? previous->GetNextUploadIndex() : 0;
            buffer.BeginConstants(description.prefix, upload, description.vertex, description.elementSize > 0,
                                  description.elementSize);
            // Scans the whole table for each block; AddConstant keeps the order of the matching
            // rows, and that order gives the offsets.
            for (const Constant& constant : Constants)
            {
                if (constant.block == block)
                    buffer.AddConstant(constant.type, constant.name, constant.registers);
            }
            // The size in bytes of the block's array in the context: 13 * 16 = 208 for the global
            // block.
            buffer.EndConstants(description.registers * RegisterBytes);
            previous = &buffer;
        }
    }

    // ---- State setters ----

    void Context::SetRenderTarget(const ImageBuffer* color, const ImageBuffer* depth)
    {
        // One flag stands for both targets, so a change of either one rebinds the pair.
        if (color == _colorTarget && depth == _depthTarget)
            return;
        _colorTarget = color;
        _depthTarget = depth;
        _dirtyFlags |= DirtyRenderTarget;
    }

    // The destructor deletes whichever pair is held at that time, so the images passed here become
    // the context's own, while the pair they replace is left alone. No flag is raised: the bound
    // target does not change, and Reset reads the color image's size when it next runs.
    void Context::SetDefaultRenderTarget(ImageBuffer* color, ImageBuffer* depth)
    {
        _defaultColorBuffer = color;
        _defaultDepthBuffer = depth;
    }

    // The sampler must lie in 0 to MaxSamplers - 1, as it indexes the array and picks the mask
    // bit: sampler 3 sets bit value 8. The image is not owned, and BindTextures reads through the
    // pointer later, so it has to live until it is replaced or unbound.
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

    // The same buffer at another offset or stride is a different binding, so all three values are
    // compared. The offset and stride must not be negative, because BindResources casts them to
    // unsigned. The stream must lie in 0 to MaxStreams - 1.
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

    // A new offset into the same buffer counts as a change too, which matters when several meshes
    // share one index buffer.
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

    // The detail is an argument of both programs' Bind, so both are marked for binding again even
    // though the program pointers stay the same. There is no comparison: setting the same detail
    // twice still marks them.
    void Context::SetShaderDetail(int32_t detail)
    {
        _shaderDetail = detail;
        _dirtyFlags |= DirtyVertexProgram | DirtyPixelProgram;
    }

    // ---- Shader constants ----

    void Context::SetCamera(const Math::Matrix& cameraToWorld, const Math::Matrix& projection)
    {
        // The camera matrix must be invertible. Vectors are rows here, with the translation in
        // Row3, so worldToCamera * projection applies the camera step first; swapping the factors
        // would give a different matrix. Row3 of cameraToWorld is therefore the camera's position
        // in the world.
        const Math::Matrix worldToCamera = cameraToWorld.Inverse();
        StoreMatrix(_globalConstants + GlobalWorldToProjection, worldToCamera * projection);
        StoreMatrix(_globalConstants + GlobalWorldToCamera, worldToCamera);
        _globalConstants[GlobalCameraPosition] = cameraToWorld.Row3();
        _dirtyFlags |= DirtyGlobalConstants;
    }

    // The vertex and pixel sides have separate registers, so the position is stored in both blocks
    // and both are marked; updating one alone would leave the two shaders with different
    // positions.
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
        // Lets a shader get the fog amount as (distance + x) * y without dividing. With start 10
        // and end 60 the register holds -10 and 0.02: distance 10 gives 0, 35 gives 0.5 and 60
        // gives 1. The two distances must differ, as their difference is the divisor.
        _globalConstants[GlobalFog] = Math::Vector4(-start, 1.0f / (end - start), 0.0f, 0.0f);
        _globalConstants[GlobalFogColor] = color;
        _pixelConstants[PixelFogColor] = color;
        _dirtyFlags |= DirtyGlobalConstants | DirtyPixelConstants;
    }

    void Context::SetLight(const Math::Vector3& position, const Math::Vector3& direction, const Math::Vector4& color,
                           const Math::Vector4& ambient, float nearDistance, float farDistance, int32_t shadowMapSize)
    {
        // One texel's width in texture coordinates: a map of 1024 gives 1 / 1024. The size must
        // not be zero.
        const Math::Vector4 texelSize(1.0f / static_cast<float>(shadowMapSize), 0.0f, 0.0f, 0.0f);
        _lightConstants[LightColor] = color;
        _lightConstants[LightAmbientColor] = ambient;
        _lightConstants[LightPosition] = Math::Vector4(position, Math::Scalar(1.0f));
        // The plane through the light at right angles to its direction: a point p lies on it when
        // direction.Dot(p) equals the fourth component. Subtracting that component from the dot
        // product gives the depth along the light, in units of the direction's length.
        _lightConstants[LightNearPlane] = Math::Vector4(direction, direction.Dot(position));
        // Prepared for (depth + y) * z, which maps the near distance to 0 and the far one to 1.
        // Near 1 and far 21 give 21, -1 and 0.05, so depth 11 becomes (11 - 1) * 0.05 = 0.5. Near
        // and far must differ.
        _lightConstants[LightRadius] =
            Math::Vector4(farDistance, -nearDistance, 1.0f / (farDistance - nearDistance), 0.0f);
        _lightConstants[LightTexelSize] = texelSize;
        // The pixel shader has its own copies of the color, ambient color and texel size, so they
        // are written twice and both blocks are marked below.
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

    // The index runs from 0 to 3: index 2 writes registers 18 to 21, while 4 would start at 26,
    // past the end of the light block.
    void Context::SetShadowProjection(int32_t index, const Math::Matrix& projection)
    {
        StoreMatrix(_lightConstants + LightShadowProjection0 + MatrixRegisters * index, projection);
        _dirtyFlags |= DirtyLightConstants;
    }

    // The index runs from 0 to 3, one for each material register, and is not checked here.
    void Context::SetMaterialParameter(int32_t index, const Math::Vector4& value)
    {
        if (Changed(_materialConstants[MaterialConstant0 + index], value))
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
        // An unchanged matrix raises no flag, but the count below still grows, so the next bind
        // that runs still calls BindTransforms for it.
        if (Changed(_transforms[index], transform))
            _dirtyFlags |= DirtyTransforms;
        // Holds the highest index stored since the last bind, plus one. Storing index 3 alone
        // gives 4, and entries 0 to 2 then count with the values they kept from earlier.
        if (_transformCount < index + 1)
            _transformCount = index + 1;
    }

    void Context::SetTransform(int32_t index, const Math::Matrix& transform)
    {
        StoreTransform(index, transform);
    }

    // Packs a scale into the fourth column so that transform and scale fit in the same four
    // registers. With scale (2, 3, 4, 1) the rows end in 2, 3, 4 and 1. The matrix's own fourth
    // column is lost, so this suits a matrix that carries nothing of use there.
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
        // Bones are copied without a comparison, so each call with at least one bone marks them.
        // They share the transforms' flag because BindResources handles both through
        // BindTransforms. A count of 0 copies nothing and leaves the old matrices in place.
        if (count > 0)
            _dirtyFlags |= DirtyTransforms;
    }

    // ---- Frame and draws ----

    bool Context::BeginCommands() { return ForwardToCompanion(_data, false, &ContextData::BeginCommands); }

    void Context::EndCommands() { ForwardToCompanion(_data, &ContextData::EndCommands); }

    void Context::Finish()
    {
        // The hook runs before the frame index moves on, so during the call the context still
        // shows the index of the frame that is ending. The index advances even when there is no
        // companion.
        if (_frameUpdateTimeFunc != nullptr)
            _frameUpdateTimeFunc();
        ++_frameIndex;
        ForwardToCompanion(_data, &ContextData::Finish);
    }

    void Context::Clear(uint32_t flags, uint32_t color, float depth, int32_t stencil)
    {
        ForwardToCompanion(_data, &ContextData::Clear, flags, color, depth, stencil);
    }

    void Context::DrawIndexed(PrimitiveType type, int32_t baseVertex, int32_t vertexCount, int32_t startIndex,
                              int32_t indexCount, int32_t instanceCount)
    {
        ForwardToCompanion(_data, &ContextData::DrawIndexed, type, baseVertex, vertexCount, startIndex, indexCount,
                           instanceCount);
    }

    int32_t Context::GetMaxDynamicInstances(int32_t vertexCount, int32_t vertexStride, int32_t indexCount)
    {
        // Without a companion nothing can be drawn; one instance per draw keeps callers' batching loops finite.
        return ForwardToCompanion(_data, 1, &ContextData::GetMaxDynamicInstances, vertexCount, vertexStride,
                                  indexCount);
    }

    bool Context::BeginVertices(int32_t vertexCount, int32_t vertexStride)
    {
        return ForwardToCompanion(_data, false, &ContextData::BeginVertices, vertexCount, vertexStride);
    }

    void Context::EndVertices(PrimitiveType type) { ForwardToCompanion(_data, &ContextData::EndVertices, type); }

    // A batch with too many vertices is refused before the companion hears of it, so after false
    // there is nothing for EndIndexedVertices to close. The same answer comes back when there is
    // no companion.
    bool Context::BeginIndexedVertices(int32_t vertexCount, int32_t vertexStride, int32_t indexCount)
    {
        if (static_cast<int64_t>(vertexCount) > MaxIndexedVertices)
            return false;
        return ForwardToCompanion(_data, false, &ContextData::BeginIndexedVertices, vertexCount, vertexStride,
                                  indexCount);
    }

    void Context::EndIndexedVertices(PrimitiveType type)
    {
        ForwardToCompanion(_data, &ContextData::EndIndexedVertices, type);
    }

    // The product is taken in 64 bits because it can outgrow 32: 65536 vertices times 65536
    // instances is 2^32, whose low 32 bits are 0 and would pass the limit. The vertex count is for
    // one copy, not for the whole batch.
    bool Context::BeginInstancedIndexedVertices(int32_t vertexCount, int32_t vertexStride, int32_t indexCount,
                                                int32_t instanceCount)
    {
        // The copies are numbered on from the first one: the last vertex of the last copy must still have a 16-bit
        // index, or the draw would wrap around to the first vertices.
        if (static_cast<int64_t>(vertexCount) * static_cast<int64_t>(instanceCount) > MaxIndexedVertices)
            return false;
        return ForwardToCompanion(_data, false, &ContextData::BeginInstancedIndexedVertices, vertexCount,
                                  vertexStride, indexCount, instanceCount);
    }

    void Context::EndInstancedIndexedVertices(PrimitiveType type)
    {
        ForwardToCompanion(_data, &ContextData::EndInstancedIndexedVertices, type);
    }

    // ---- Binding ----

    void Context::BindRenderTarget() { ForwardToCompanion(_data, &ContextData::BindRenderTarget); }

    void Context::BindViewport() { ForwardToCompanion(_data, &ContextData::BindViewport); }

    void Context::BindScissor() { ForwardToCompanion(_data, &ContextData::BindScissor); }

    void Context::BindTransforms() { ForwardToCompanion(_data, &ContextData::BindTransforms); }

    void Context::BindTextureNone(int32_t sampler) { ForwardToCompanion(_data, &ContextData::BindTextureNone, sampler); }

    void Context::BindVertexNone(int32_t stream) { ForwardToCompanion(_data, &ContextData::BindVertexNone, stream); }

    void Context::BindIndexNone() { ForwardToCompanion(_data, &ContextData::BindIndexNone); }

    // Visits only the samplers marked since the last call: changes to samplers 0 and 2 leave the
    // mask at 5, and the others keep what they have. A null image is bound as none, so that the
    // old texture does not stay on the sampler.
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
        // Cleared only after the loop, which reads it on each pass. The DirtyTextures flag is left
        // to BindResources, which clears all flags together.
        _textureDirtyMask = 0;
    }

    void Context::BindResources()
    {
        // Taken once, so the tests below see the state on entry. All flags are cleared at the end,
        // so one raised by a bind in between would be lost.
        const uint32_t flags = _dirtyFlags;
        // This exit leaves the transform and bone counts as they are; they are reset only by a
        // bind that runs to the end, or by Reset.
        if (flags == 0)
            return;

        // The target goes ahead of the viewport and scissor. Where setting a target resets the
        // viewport, as some graphics APIs do, the opposite order would lose it.
        if (flags & DirtyRenderTarget)
            BindRenderTarget();
        if (flags & DirtyTextures)
            BindTextures();
        // A null program binds nothing, yet its flag is cleared below. The same holds for the
        // pixel program, the vertex layout and the render state, whereas textures, streams and the
        // index buffer have an explicit unbind for null.
        if ((flags & DirtyVertexProgram) && _vertexProgram != nullptr)
            ForwardToCompanion(_vertexProgram->GetData(), &VertexProgramData::Bind, _shaderDetail);
        if ((flags & DirtyPixelProgram) && _pixelProgram != nullptr)
            ForwardToCompanion(_pixelProgram->GetData(), &PixelProgramData::Bind, _shaderDetail);
        // The counts are tested besides the flag because storing a matrix equal to the old one
        // raises no flag but still counts as set for this draw.
        if ((flags & DirtyTransforms) || _transformCount > 0 || _boneCount > 0)
            BindTransforms();
        if ((flags & DirtyVertexLayout) && _vertexLayout != nullptr)
            ForwardToCompanion(_vertexLayout->GetData(), &VertexLayoutData::Bind);
        // As with textures, the flag says that some stream changed and the mask says which, so
        // untouched streams are not bound again.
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
        // A buffer without companion data is treated like a null one and unbinds the index buffer,
        // which keeps the one bound before from being used in its place.
        if (flags & DirtyIndexBuffer)
        {
            IndexBufferData* buffer = _indexBuffer != nullptr ? _indexBuffer->GetData() : nullptr;
            if (buffer != nullptr)
                buffer->Bind();
            else
                BindIndexNone();
        }
        if ((flags & DirtyRenderState) && _renderState != nullptr)
            ForwardToCompanion(_renderState->GetData(), &RenderStateData::Bind);
        if (flags & DirtyViewport)
            BindViewport();
        if (flags & DirtyScissor)
            BindScissor();
        // Each marked constant block is uploaded whole from its first register, even if a single
        // value changed: a new time sends all 208 bytes of the global block. Setting several
        // values before one bind therefore costs one upload.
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

        // Counting starts afresh for the next draw. The matrices themselves stay, as
        // StoreTransform compares new ones with them.
        _transformCount = 0;
        _boneCount = 0;
        _dirtyFlags = 0;
    }

    // ---- Reset ----

    void Context::Reset()
    {
        // An assignment, so it has to come before the steps below, which add their own flags for
        // state that was still set. Made later, it would wipe those flags and the cleared textures
        // and buffers would stay bound.
        _dirtyFlags = MarkedByReset;

        ZeroConstants();
        // ZeroConstants resets the matrices but not these counts, so they are cleared here to keep
        // old entries from counting in the next bind.
        _transformCount = 0;
        _boneCount = 0;

        UnbindTextures();
        for (int32_t i = 0; i < MaxStreams; ++i)
        {
            // Offset and stride are tested as well as the pointer, because a null buffer may have
            // been set with either of them nonzero.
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
        // Both cover the whole default color buffer, whatever target was bound before. They are
        // written directly, without the setters, because MarkedByReset has already raised their
        // flags.
        _viewport = Viewport(0, 0, width, height);
        _scissor = Viewport(0, 0, width, height);

        if (_renderState != nullptr)
        {
            _renderState = nullptr;
            _dirtyFlags |= DirtyRenderState;
        }
    }

    // Puts default-constructed values in every register and raises no flag. Reset marks the blocks
    // itself, and a caller that did not would leave the old values on the shader side until some
    // later change.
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

    // Shared by Reset and ClearResources. Only samplers that hold an image are marked, so calling
    // it twice adds nothing. The textures are really unbound by the next BindResources, which
    // finds null and calls BindTextureNone.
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

    // Drops the context's pointers to images and vertex buffers, for instance before their owner
    // destroys them. Flags are added to those already pending, so other changes are still bound
    // later. The index buffer, render targets, layout, programs and render state keep their
    // pointers; clearing those takes Reset.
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
