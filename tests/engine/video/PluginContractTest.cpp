// The binary contract between the engine and a renderer plug-in built against an older engine: the order of every
// companion interface's operations, and the places of the engine fields a plug-in reads and writes directly (the
// list in video/VideoData.h). The expected places are those of the engine the plug-ins were built against; a change
// here breaks every plug-in already built.
#include "collection/Array.h"
#include "math/Matrix.h"
#include "system/String.h"
#include "video/Configuration.h"
#include "video/ConstantBuffer.h"
#include "video/Context.h"
#include "video/Device.h"
#include "video/ImageBuffer.h"
#include "video/IndexBuffer.h"
#include "video/PixelProgram.h"
#include "video/RenderState.h"
#include "video/VertexBuffer.h"
#include "video/VertexLayout.h"
#include "video/VertexProgram.h"
#include "video/VideoData.h"
#include "video/Viewport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// The engine's video classes are not standard-layout (virtual functions, private fields); this compiler places their
// fields as declared, which is what the places below describe.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace
{
    // Chooses which of the two expected columns applies. A build checks only its own pointer
    // width, so a change to a listed class needs both columns worked out.
    constexpr bool Is64 = sizeof(void*) == 8;

    // The virtual-table slot of a virtual member function. This compiler's member-function pointers are two words,
    // the first holding 1 + the slot's byte offset for a virtual function; -1 for a function that is not virtual.
    template <typename Function>
    int32_t SlotOf(Function function)
    {
        // If the pointer had another size, the copy below would read the wrong bytes, so such a
        // compiler is stopped at build time.
        static_assert(sizeof(Function) == 2 * sizeof(intptr_t), "a member-function pointer is two words");
        intptr_t words[2] = {};
        // The language has no cast from a member-function pointer to integers, so its bytes are
        // copied out. Only the first word matters here; the second is an adjustment of the object
        // pointer.
        std::memcpy(words, &function, sizeof(words));
        // A non-virtual function's word is its address, which is even under this scheme, so the
        // low bit tells the two kinds apart.
        if ((words[0] & 1) == 0)
            return -1;
        // Removing the marker leaves a byte offset, and dividing by the pointer size gives the
        // slot. In a 64-bit build the word 17 gives (17 - 1) / 8 = 2; in a 32-bit build the same
        // slot is stored as 9, and (9 - 1) / 4 is 2 again.
        return static_cast<int32_t>((words[0] - 1) / static_cast<intptr_t>(sizeof(void*)));
    }

    // Every argument has a type of its own, hence the parameter pack. Results keep the order of
    // the arguments, which lets a test compare them with a run of numbers. A member passed here
    // must not be overloaded, because deduction could not choose among the overloads.
    template <typename... Functions>
    std::vector<int32_t> Slots(Functions... functions)
    {
        return {SlotOf(functions)...};
    }

    // first, first + 1, ... for count slots.
    std::vector<int32_t> Following(int32_t first, size_t count)
    {
        // Following(2, 3) gives 2, 3, 4; a count of zero gives an empty list.
        std::vector<int32_t> slots(count);
        for (size_t i = 0; i < count; ++i)
            slots[i] = first + static_cast<int32_t>(i);
        return slots;
    }

    // The two slots of the virtual destructor come first (this compiler keeps a complete and a deleting one).
    constexpr int32_t FirstOperationSlot = 2;

    // One measured place beside its two expected ones. The offset comes from the compiler through
    // PLUGIN_FIELD, while x64 and x32 are written by hand.
    struct Field
    {
        const char* name;
        size_t offset;
        size_t x64;
        size_t x32;
    };

    void ExpectPlaces(const std::vector<Field>& fields)
    {
        // EXPECT lets the loop go on after a mismatch, so one run names every field that moved.
        // Usually the first one reported is where the layout changed, and the rest have merely
        // shifted behind it.
        for (const Field& field : fields)
            EXPECT_EQ(Is64 ? field.x64 : field.x32, field.offset) << field.name;
    }
}

// A field's name and place with its expected places in the 64-bit and the 32-bit build.
#define PLUGIN_FIELD(Class, field, x64, x32) Field{#Class "::" #field, offsetof(Class, field), x64, x32}

TEST(PluginContractTest, CompanionOperationsKeepTheirOrder)
{
    using namespace Video;
    struct Interface
    {
        const char* name;
        std::vector<int32_t> slots;
    };
    // The position in each list is the contract: the first function must sit in slot 2, the next
    // in slot 3 and so on. DeviceData's fourteen operations therefore take slots 2 to 15, and
    // ImageBufferData::Bind, fourth in its list, takes slot 5. VertexLayoutData has Bind before
    // Create, the reverse of the program and render state interfaces, and that order must stay.
    const Interface interfaces[] = {
        {"DeviceData",
         Slots(&DeviceData::Startup, &DeviceData::Shutdown, &DeviceData::GetCenterPixelOffset,
               &DeviceData::RequiresColorTarget, &DeviceData::SetCursor, &DeviceData::CreateContextData,
               &DeviceData::CreateImageBufferData, &DeviceData::CreateConstantBufferData,
               &DeviceData::CreateIndexBufferData, &DeviceData::CreateVertexBufferData,
               &DeviceData::CreateVertexLayoutData, &DeviceData::CreateVertexProgramData,
               &DeviceData::CreatePixelProgramData, &DeviceData::CreateRenderStateData)},
        {"ContextData",
         Slots(&ContextData::BeginCommands, &ContextData::EndCommands, &ContextData::Finish, &ContextData::Clear,
               &ContextData::BindRenderTarget, &ContextData::BindViewport, &ContextData::BindScissor,
               &ContextData::BindTransforms, &ContextData::BindTextureNone, &ContextData::BindIndexNone,
               &ContextData::BindVertexNone, &ContextData::DrawIndexed, &ContextData::GetMaxDynamicInstances,
               &ContextData::BeginVertices, &ContextData::EndVertices, &ContextData::BeginIndexedVertices,
               &ContextData::EndIndexedVertices, &ContextData::BeginInstancedIndexedVertices,
               &ContextData::EndInstancedIndexedVertices)},
        {"ImageBufferData",
         Slots(&ImageBufferData::AliasDefaultColorBuffer, &ImageBufferData::AliasDefaultDepthBuffer,
               &ImageBufferData::Create, &ImageBufferData::Bind, &ImageBufferData::Resolve,
               &ImageBufferData::CopyToTexture, &ImageBufferData::CopyFromTexture)},
        {"ConstantBufferData",
         Slots(&ConstantBufferData::Create, &ConstantBufferData::Bind, &ConstantBufferData::GetNextUploadIndex)},
        {"IndexBufferData",
         Slots(&IndexBufferData::Create, &IndexBufferData::Set, &IndexBufferData::Lock, &IndexBufferData::Unlock,
               &IndexBufferData::Bind, &IndexBufferData::Serialize)},
        {"VertexBufferData",
         Slots(&VertexBufferData::Create, &VertexBufferData::Set, &VertexBufferData::Lock, &VertexBufferData::Unlock,
               &VertexBufferData::Bind, &VertexBufferData::Serialize)},
        {"VertexLayoutData", Slots(&VertexLayoutData::Bind, &VertexLayoutData::Create)},
        {"VertexProgramData", Slots(&VertexProgramData::Create, &VertexProgramData::Bind)},
        {"PixelProgramData", Slots(&PixelProgramData::Create, &PixelProgramData::Bind)},
        {"RenderStateData", Slots(&RenderStateData::Create, &RenderStateData::Bind)},
    };
    // The whole run is compared at once. An operation inserted in the middle shows as a jump from
    // that point on, two exchanged ones as swapped numbers, and one that is no longer virtual as
    // -1. An operation added after the last listed one moves none of these slots.
    for (const Interface& companion : interfaces)
        EXPECT_EQ(Following(FirstOperationSlot, companion.slots.size()), companion.slots) << companion.name;
}

// Each interface holds its owner and nothing else, behind the virtual-table pointer.
TEST(PluginContractTest, CompanionsHoldOnlyTheirOwner)
{
    using namespace Video;
    // One pointer for the virtual table and one for the owner make 16 bytes in a 64-bit build and
    // 8 in a 32-bit one. A class derived from an interface places its own fields after these, so a
    // field added to the interface would shift them.
    const size_t pointers = 2 * sizeof(void*);
    EXPECT_EQ(pointers, sizeof(DeviceData));
    EXPECT_EQ(pointers, sizeof(ContextData));
    EXPECT_EQ(pointers, sizeof(ImageBufferData));
    EXPECT_EQ(pointers, sizeof(ConstantBufferData));
    EXPECT_EQ(pointers, sizeof(IndexBufferData));
    EXPECT_EQ(pointers, sizeof(VertexBufferData));
    EXPECT_EQ(pointers, sizeof(VertexLayoutData));
    EXPECT_EQ(pointers, sizeof(VertexProgramData));
    EXPECT_EQ(pointers, sizeof(PixelProgramData));
    EXPECT_EQ(pointers, sizeof(RenderStateData));
}

// The resources' own virtual operations follow the object model's order: destructor, TypeName, Type,
// GetFileVersion, Compile, Serialize, Reconstruct, Destruct, Construct.
TEST(PluginContractTest, ResourceOperationsKeepTheObjectModelsOrder)
{
    using namespace Video;
    // Eight operations from slot 2 on: TypeName is 2 and Construct is 9. The same list serves all
    // five resource classes, since the slots come from a common object model and an override keeps
    // the slot of what it overrides.
    const std::vector<int32_t> expected = Following(FirstOperationSlot, 8);
    EXPECT_EQ(expected, Slots(&VertexLayout::TypeName, &VertexLayout::Type, &VertexLayout::GetFileVersion,
                              &VertexLayout::Compile, &VertexLayout::Serialize, &VertexLayout::Reconstruct,
                              &VertexLayout::Destruct, &VertexLayout::Construct));
    EXPECT_EQ(expected, Slots(&VertexProgram::TypeName, &VertexProgram::Type, &VertexProgram::GetFileVersion,
                              &VertexProgram::Compile, &VertexProgram::Serialize, &VertexProgram::Reconstruct,
                              &VertexProgram::Destruct, &VertexProgram::Construct));
    EXPECT_EQ(expected, Slots(&PixelProgram::TypeName, &PixelProgram::Type, &PixelProgram::GetFileVersion,
                              &PixelProgram::Compile, &PixelProgram::Serialize, &PixelProgram::Reconstruct,
                              &PixelProgram::Destruct, &PixelProgram::Construct));
    EXPECT_EQ(expected, Slots(&RenderState::TypeName, &RenderState::Type, &RenderState::GetFileVersion,
                              &RenderState::Compile, &RenderState::Serialize, &RenderState::Reconstruct,
                              &RenderState::Destruct, &RenderState::Construct));
    // A class need not override every operation. The pointer to an inherited one has the base
    // class in its type but still carries the same slot, and SlotOf accepts either.
    EXPECT_EQ(expected, Slots(&ImageBuffer::TypeName, &ImageBuffer::Type, &ImageBuffer::GetFileVersion,
                              &ImageBuffer::Compile, &ImageBuffer::Serialize, &ImageBuffer::Reconstruct,
                              &ImageBuffer::Destruct, &ImageBuffer::Construct));
}

// The values a plug-in walks in arrays or copies whole.
TEST(PluginContractTest, SharedValuesKeepTheirSizes)
{
    // This size is also the step between neighbouring arrays inside a class: Device::_displayModes
    // and _multisampleSupport below lie 16 bytes apart in the 64-bit build and 12 in the 32-bit
    // one.
    EXPECT_EQ(Is64 ? 16u : 12u, sizeof(Collection::Array<int32_t>));
    // A string is one pointer wide, so a structure that holds one, such as VertexLayout::Element,
    // has different places in the two builds.
    EXPECT_EQ(sizeof(void*), sizeof(System::String));
    EXPECT_EQ(64u, sizeof(Math::Matrix));
    // Four 4-byte fields at 0, 4, 8 and 12 with no padding, so the size is the same in both
    // builds. Viewport has the same shape.
    EXPECT_EQ(16u, sizeof(Video::Device::DisplayMode));
    EXPECT_EQ(16u, sizeof(Video::Viewport));
    // The last field listed for Element, format, starts at 24 in the 64-bit build and ends at 28;
    // pointer alignment rounds the size up to 32. In the 32-bit build it starts at 20 and ends at
    // 24, with nothing to round. The size matters apart from the field places because it is the
    // step from one array entry to the next.
    EXPECT_EQ(Is64 ? 32u : 24u, sizeof(Video::VertexLayout::Element));
    // The same sum for ConstantInfo: registerOffset at 20 ends at 24, and in the 32-bit build at
    // 12 it ends at 16.
    EXPECT_EQ(Is64 ? 24u : 16u, sizeof(Video::ConstantBuffer::ConstantInfo));
}

// Device begins with _width at 0, so it has no virtual-table pointer; giving it a first virtual
// function would move every field listed here.
TEST(PluginContractTest, DeviceAndConfigurationFieldsKeepTheirPlaces)
{
    using Video::Configuration;
    using Video::Device;
    // In the 64-bit build _displayModes starts at 16 rather than 12, because the array must be
    // aligned to 8 after the single 4-byte _currentDisplayMode. Configuration's places are equal
    // in both builds, and a pointer placed before them would break that. Its last three listed
    // fields take one byte each, at 32, 33 and 34, so widening one of them moves those after it.
    ExpectPlaces({
        PLUGIN_FIELD(Device, _width, 0, 0),
        PLUGIN_FIELD(Device, _height, 4, 4),
        PLUGIN_FIELD(Device, _currentDisplayMode, 8, 8),
        PLUGIN_FIELD(Device, _displayModes, 16, 12),
        PLUGIN_FIELD(Device, _multisampleSupport, 32, 24),
        PLUGIN_FIELD(Device, _window, 112, 76),
        PLUGIN_FIELD(Device, _maxAnisotropy, 120, 80),
        PLUGIN_FIELD(Device, _needsRestart, 124, 84),
        PLUGIN_FIELD(Device::DisplayMode, width, 0, 0),
        PLUGIN_FIELD(Device::DisplayMode, height, 4, 4),
        PLUGIN_FIELD(Device::DisplayMode, refreshRate, 8, 8),
        PLUGIN_FIELD(Device::DisplayMode, format, 12, 12),
        PLUGIN_FIELD(Configuration, _width, 4, 4),
        PLUGIN_FIELD(Configuration, _height, 8, 8),
        PLUGIN_FIELD(Configuration, _multisample, 12, 12),
        PLUGIN_FIELD(Configuration, _textureFilter, 16, 16),
        PLUGIN_FIELD(Configuration, _fullscreen, 32, 32),
        PLUGIN_FIELD(Configuration, _vsync, 33, 33),
        PLUGIN_FIELD(Configuration, _hideWindow, 34, 34),
    });
}

// Context is the largest of the checked classes, and its fields are mostly places a plug-in
// reaches through a fixed distance, so even a small field added near the top would shift nearly
// everything below.
TEST(PluginContractTest, ContextFieldsKeepTheirPlaces)
{
    using Video::Context;
    using Video::Viewport;
    // The gap between the builds grows with each pointer passed on the way: _dirtyFlags differs by
    // 4 bytes (16 and 12), _objectsSubmitted by 224 (8092 and 7868). From _bones to _transforms it
    // is 3264 bytes in both, as that stretch holds no pointers. _viewport and _scissor lie 16
    // apart, the size of a Viewport. Fields that are not listed still count, because they take up
    // the room between those that are.
    ExpectPlaces({
        PLUGIN_FIELD(Context, _dirtyFlags, 16, 12),
        PLUGIN_FIELD(Context, _transformCount, 32, 28),
        PLUGIN_FIELD(Context, _boneCount, 36, 32),
        PLUGIN_FIELD(Context, _colorTarget, 40, 36),
        PLUGIN_FIELD(Context, _depthTarget, 48, 40),
        PLUGIN_FIELD(Context, _indexBuffer, 448, 304),
        PLUGIN_FIELD(Context, _indexBufferOffset, 456, 308),
        PLUGIN_FIELD(Context, _viewport, 472, 316),
        PLUGIN_FIELD(Context, _scissor, 488, 332),
        PLUGIN_FIELD(Context, _bones, 928, 768),
        PLUGIN_FIELD(Context, _transforms, 4192, 4032),
        PLUGIN_FIELD(Context, _vertexCursor, 7976, 7796),
        PLUGIN_FIELD(Context, _vertexStride, 7984, 7800),
        PLUGIN_FIELD(Context, _indexCursor, 7992, 7804),
        PLUGIN_FIELD(Context, _dynamicVertexBuffer, 8000, 7808),
        PLUGIN_FIELD(Context, _dynamicVertexOffset, 8008, 7812),
        PLUGIN_FIELD(Context, _vertexCount, 8012, 7816),
        PLUGIN_FIELD(Context, _vertexStart, 8016, 7820),
        PLUGIN_FIELD(Context, _instanceCount, 8024, 7824),
        PLUGIN_FIELD(Context, _dynamicIndexBuffer, 8032, 7828),
        PLUGIN_FIELD(Context, _dynamicIndexOffset, 8040, 7832),
        PLUGIN_FIELD(Context, _indexCount, 8044, 7836),
        PLUGIN_FIELD(Context, _indexStart, 8048, 7840),
        PLUGIN_FIELD(Context, _instanceVertexBuffer, 8056, 7844),
        PLUGIN_FIELD(Context, _defaultColorBuffer, 8064, 7848),
        PLUGIN_FIELD(Context, _defaultDepthBuffer, 8072, 7852),
        PLUGIN_FIELD(Context, _trianglesSubmitted, 8080, 7856),
        PLUGIN_FIELD(Context, _verticesSubmitted, 8084, 7860),
        PLUGIN_FIELD(Context, _drawsSubmitted, 8088, 7864),
        PLUGIN_FIELD(Context, _objectsSubmitted, 8092, 7868),
        PLUGIN_FIELD(Viewport, x, 0, 0),
        PLUGIN_FIELD(Viewport, y, 4, 4),
        PLUGIN_FIELD(Viewport, width, 8, 8),
        PLUGIN_FIELD(Viewport, height, 12, 12),
    });
}

// These classes fall into two groups: resources, whose own fields begin behind a common base, and
// buffers, which have no such base in front of their first field.
TEST(PluginContractTest, ResourceAndBufferFieldsKeepTheirPlaces)
{
    using namespace Video;
    // The first own field of ImageBuffer and of VertexLayout is at 32 in the 64-bit build and at
    // 20 in the 32-bit one, so growth of the base shifts them all together. ImageBuffer's ten
    // fields then follow in steps of 4. VertexBuffer and IndexBuffer start at 0 and have no
    // virtual-table pointer. In ConstantInfo the 4-byte type is followed by 4 bytes of padding in
    // the 64-bit build, which puts name at 8 instead of 4.
    ExpectPlaces({
        PLUGIN_FIELD(ImageBuffer, _width, 32, 20),
        PLUGIN_FIELD(ImageBuffer, _height, 36, 24),
        PLUGIN_FIELD(ImageBuffer, _imageType, 40, 28),
        PLUGIN_FIELD(ImageBuffer, _usage, 44, 32),
        PLUGIN_FIELD(ImageBuffer, _format, 48, 36),
        PLUGIN_FIELD(ImageBuffer, _flags, 52, 40),
        PLUGIN_FIELD(ImageBuffer, _addressU, 56, 44),
        PLUGIN_FIELD(ImageBuffer, _addressV, 60, 48),
        PLUGIN_FIELD(ImageBuffer, _addressW, 64, 52),
        PLUGIN_FIELD(ImageBuffer, _filter, 68, 56),
        PLUGIN_FIELD(VertexBuffer, _size, 0, 0),
        PLUGIN_FIELD(VertexBuffer, _dynamic, 4, 4),
        PLUGIN_FIELD(IndexBuffer, _size, 0, 0),
        PLUGIN_FIELD(IndexBuffer, _dynamic, 4, 4),
        PLUGIN_FIELD(VertexLayout, _elements, 32, 20),
        PLUGIN_FIELD(VertexLayout::Element, name, 0, 0),
        PLUGIN_FIELD(VertexLayout::Element, stream, 8, 4),
        PLUGIN_FIELD(VertexLayout::Element, offset, 12, 8),
        PLUGIN_FIELD(VertexLayout::Element, usage, 16, 12),
        PLUGIN_FIELD(VertexLayout::Element, usageIndex, 20, 16),
        PLUGIN_FIELD(VertexLayout::Element, format, 24, 20),
        PLUGIN_FIELD(VertexProgram, _compiledBlocks, 64, 44),
        PLUGIN_FIELD(PixelProgram, _compiledBlocks, 64, 44),
        PLUGIN_FIELD(ConstantBuffer, _uploadIndex, 8, 4),
        PLUGIN_FIELD(ConstantBuffer, _vertex, 12, 8),
        PLUGIN_FIELD(ConstantBuffer, _totalRegisterCount, 20, 16),
        PLUGIN_FIELD(ConstantBuffer, _constants, 24, 20),
        PLUGIN_FIELD(ConstantBuffer::ConstantInfo, type, 0, 0),
        PLUGIN_FIELD(ConstantBuffer::ConstantInfo, name, 8, 4),
        PLUGIN_FIELD(ConstantBuffer::ConstantInfo, registerCount, 16, 8),
        PLUGIN_FIELD(ConstantBuffer::ConstantInfo, registerOffset, 20, 12),
    });
}

TEST(PluginContractTest, RenderStateFieldsKeepTheirPlaces)
{
    using Video::RenderState;
    // Every 32-bit place is exactly 12 less than its 64-bit one, from _blendEnabled (32 and 20) to
    // _scissorTest (112 and 100). The difference stems from the base alone, so a pointer-sized
    // field among these would upset it. _depthTest and _depthWrite are single bytes at 52 and 53,
    // and two bytes of padding bring _depthCompare to 56; the stencil switches at 68 and 69 work
    // the same way.
    ExpectPlaces({
        PLUGIN_FIELD(RenderState, _blendEnabled, 32, 20),
        PLUGIN_FIELD(RenderState, _blendSource, 36, 24),
        PLUGIN_FIELD(RenderState, _blendDestination, 40, 28),
        PLUGIN_FIELD(RenderState, _blendOperation, 44, 32),
        PLUGIN_FIELD(RenderState, _colorWriteMask, 48, 36),
        PLUGIN_FIELD(RenderState, _depthTest, 52, 40),
        PLUGIN_FIELD(RenderState, _depthWrite, 53, 41),
        PLUGIN_FIELD(RenderState, _depthCompare, 56, 44),
        PLUGIN_FIELD(RenderState, _depthBias, 60, 48),
        PLUGIN_FIELD(RenderState, _slopeScaledDepthBias, 64, 52),
        PLUGIN_FIELD(RenderState, _stencilEnabled, 68, 56),
        PLUGIN_FIELD(RenderState, _stencilTwoSided, 69, 57),
        PLUGIN_FIELD(RenderState, _stencilCompare, 72, 60),
        PLUGIN_FIELD(RenderState, _stencilReference, 76, 64),
        PLUGIN_FIELD(RenderState, _stencilFrontFail, 80, 68),
        PLUGIN_FIELD(RenderState, _stencilFrontDepthFail, 84, 72),
        PLUGIN_FIELD(RenderState, _stencilFrontPass, 88, 76),
        PLUGIN_FIELD(RenderState, _stencilBackFail, 92, 80),
        PLUGIN_FIELD(RenderState, _stencilBackDepthFail, 96, 84),
        PLUGIN_FIELD(RenderState, _stencilBackPass, 100, 88),
        PLUGIN_FIELD(RenderState, _cullMode, 104, 92),
        PLUGIN_FIELD(RenderState, _fillMode, 108, 96),
        PLUGIN_FIELD(RenderState, _scissorTest, 112, 100),
    });
    // The enumerations are stored and read as their 32-bit values.
    EXPECT_EQ(4u, sizeof(RenderState::BlendFactor));
    // Giving one of these enumerations a smaller underlying type would leave a plug-in reading
    // four bytes where fewer are stored, and could pull the fields behind it forward.
    EXPECT_EQ(4u, sizeof(RenderState::CompareFunction));
    EXPECT_EQ(4u, sizeof(RenderState::StencilOperation));
    EXPECT_EQ(4u, sizeof(RenderState::CullMode));
}
