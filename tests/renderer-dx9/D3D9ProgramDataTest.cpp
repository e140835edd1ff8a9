/*
 * Checks how the Direct3D 9 renderer turns the engine's programs and render states into device
 * calls, always against a real device. Each test fills in an engine object, calls PlatformCreate
 * to build its Direct3D side, reads that side through GetData, and after a Bind asks the device
 * what it now holds. The small helpers assemble tiny shaders and read back the bound shader or a
 * render state. The device outlives a single object, so values sent by one bind influence what the
 * next one sends.
 */
#include "Lumivex9Fixture.h"

#include "D3D9ProgramData.h"
#include "D3D9RenderStateData.h"

#include "video/PixelProgram.h"
#include "video/RenderState.h"
#include "video/VertexProgram.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using Lumivex9Test::Assemble;
using Lumivex9Test::GetDirect3DDevice;
using Video::RenderState;

namespace
{
    // Adds nothing to ShownWindow; the reset test needs the inherited _device and Frame, while the
    // other tests get by with the bare device.
    class D3D9RenderStateReset : public Lumivex9Test::ShownWindow
    {
    };

    // Distinct vertex shaders: variant n writes n into the colour.
    Collection::Array<unsigned char> VertexVariant(int32_t n)
    {
        // Only the red component of c0 changes, so n = 2 gives "def c0, 2, 0, 0, 1" and byte code
        // unlike that of any other n.
        const std::string text = "vs_2_0\ndef c0, " + std::to_string(n) +
                                  ", 0, 0, 1\ndcl_position v0\nmov oPos, v0\nmov oD0, c0\n";
        return Assemble(text.c_str());
    }

    // The pixel counterpart, with n in c0 again. Its byte code also serves as the block that a
    // vertex program cannot create.
    Collection::Array<unsigned char> PixelVariant(int32_t n)
    {
        const std::string text = "ps_2_0\ndef c0, " + std::to_string(n) + ", 0, 0, 1\nmov oC0, c0\n";
        return Assemble(text.c_str());
    }

    // GetVertexShader adds a reference, which is dropped at once, so the result is borrowed:
    // compare it with a variant, but do not keep or release it. Null means no shader is bound.
    IDirect3DVertexShader9* BoundVertexShader()
    {
        IDirect3DVertexShader9* shader = nullptr;
        GetDirect3DDevice()->GetVertexShader(&shader);
        if (shader != nullptr)
            shader->Release();
        return shader;
    }

    IDirect3DPixelShader9* BoundPixelShader()
    {
        IDirect3DPixelShader9* shader = nullptr;
        GetDirect3DDevice()->GetPixelShader(&shader);
        if (shader != nullptr)
            shader->Release();
        return shader;
    }

    DWORD RenderStateOf(D3DRENDERSTATETYPE state)
    {
        // The starting pattern matches no value the tests expect, so a read that fails and writes
        // nothing cannot pass for a real state such as 0.
        DWORD value = 0xDEADBEEF;
        GetDirect3DDevice()->GetRenderState(state, &value);
        return value;
    }

    // Direct3D 9 takes float render states as a DWORD with the same bits, not as a converted
    // number: 2.0f travels as 0x40000000 and -0.25f as 0xBE800000. Copying the bytes avoids
    // reading a float through an integer pointer.
    uint32_t Bits(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        return bits;
    }
}

// Up to four variants, one per compiled block; Bind takes the asked detail's variant or variant 0 when it is
// missing.
TEST(D3D9ProgramDataTest, ProgramsBindTheAskedVariantOrVariantZero)
{
    Video::VertexProgram vertex;
    // One block more than the four variants a program holds; creation must still succeed with the
    // surplus block.
    for (int32_t n = 0; n < 5; ++n)
        vertex._compiledBlocks.Add(VertexVariant(n));
    ASSERT_TRUE(vertex.PlatformCreate());
    const auto* vertexData = static_cast<const Video::D3D9VertexProgramData*>(vertex.GetData());
    // Fatal, because with a null variant the comparison after Bind could pass merely by finding no
    // shader bound.
    for (int32_t i = 0; i < 4; ++i)
        ASSERT_NE(vertexData->GetVariant(i), nullptr) << "variant " << i;
    for (int32_t detail = 0; detail < 4; ++detail)
    {
        vertex.Bind(detail);
        EXPECT_EQ(BoundVertexShader(), vertexData->GetVariant(detail)) << "detail " << detail;
    }

    Video::PixelProgram pixel;
    pixel._compiledBlocks.Add(PixelVariant(0));
    pixel._compiledBlocks.Add(PixelVariant(1));
    ASSERT_TRUE(pixel.PlatformCreate());
    const auto* pixelData = static_cast<const Video::D3D9PixelProgramData*>(pixel.GetData());
    EXPECT_EQ(pixelData->GetVariant(2), nullptr);
    // The variant expected for each detail. Two blocks make variants 0 and 1, so details 2 and 3
    // fall back to 0.
    const int32_t bound[] = {0, 1, 0, 0};
    for (int32_t detail = 0; detail < 4; ++detail)
    {
        pixel.Bind(detail);
        EXPECT_EQ(BoundPixelShader(), pixelData->GetVariant(bound[detail])) << "detail " << detail;
    }

    // A block the device refuses ends the creation; the variants made before it stay.
    Video::VertexProgram broken;
    broken._compiledBlocks.Add(VertexVariant(0));
    // Pixel shader code handed to a vertex program is the refused block. The block after it is
    // valid, so a null variant 2 shows that creation stopped there instead of skipping one block.
    broken._compiledBlocks.Add(PixelVariant(1));
    broken._compiledBlocks.Add(VertexVariant(2));
    EXPECT_FALSE(broken.PlatformCreate());
    const auto* brokenData = static_cast<const Video::D3D9VertexProgramData*>(broken.GetData());
    ASSERT_NE(brokenData->GetVariant(0), nullptr);
    EXPECT_EQ(brokenData->GetVariant(1), nullptr);
    EXPECT_EQ(brokenData->GetVariant(2), nullptr);
    // Detail 2 has no variant here, so even a program whose creation failed half way binds its
    // variant 0.
    broken.Bind(2);
    EXPECT_EQ(BoundVertexShader(), brokenData->GetVariant(0));

    // The device keeps its own reference to a bound shader, so both are unbound before the
    // programs go away and later users of the device start without them.
    GetDirect3DDevice()->SetVertexShader(nullptr);
    GetDirect3DDevice()->SetPixelShader(nullptr);
}

// The 24 pairs in their order, through the translation tables; one compare function serves both stencil faces.
TEST(D3D9ProgramDataTest, RenderStatesTranslateWithTheirTables)
{
    Video::RenderState state;
    state._blendEnabled = true;
    state._blendSource = RenderState::BlendSourceAlpha;
    state._blendDestination = RenderState::BlendInverseDestinationAlpha;
    state._blendOperation = RenderState::BlendReverseSubtract;
    state._colorWriteMask = RenderState::ColorWriteRed | RenderState::ColorWriteGreen | RenderState::ColorWriteAlpha |
                            0x10;  // a bit beyond the four is dropped
    state._depthTest = false;
    state._depthWrite = false;
    state._depthCompare = RenderState::CompareNever;
    state._depthBias = -0.25f;
    state._slopeScaledDepthBias = 2.0f;
    state._cullMode = RenderState::CullClockwise;
    state._fillMode = RenderState::FillWireframe;
    state._stencilEnabled = true;
    state._stencilTwoSided = true;
    state._stencilCompare = RenderState::CompareAlways;
    state._stencilReference = 200;
    // The six stencil operations all differ, so a swap between front and back, or between fail,
    // depth fail and pass, shows up in the comparison.
    state._stencilFrontFail = RenderState::StencilZero;
    state._stencilFrontDepthFail = RenderState::StencilIncrementWrap;
    state._stencilFrontPass = RenderState::StencilDecrementWrap;
    state._stencilBackFail = RenderState::StencilDecrementClamp;
    state._stencilBackDepthFail = RenderState::StencilReplace;
    state._stencilBackPass = RenderState::StencilInvert;
    state._scissorTest = true;
    ASSERT_TRUE(state.PlatformCreate());

    // The position in this list is part of what is tested; the checks further down address the
    // colour mask as pair 4, the depth compare as 7 and the cull mode as 10. The mask comes out as
    // 1 | 2 | 8 = 11.
    const Video::D3D9RenderStateData::Pair expected[Video::D3D9RenderStateData::PairCount] = {
        {D3DRS_ALPHABLENDENABLE, 1},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_INVDESTALPHA},
        {D3DRS_BLENDOP, D3DBLENDOP_REVSUBTRACT},
        {D3DRS_COLORWRITEENABLE, D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN | D3DCOLORWRITEENABLE_ALPHA},
        {D3DRS_ZENABLE, 0},
        {D3DRS_ZWRITEENABLE, 0},
        {D3DRS_ZFUNC, D3DCMP_NEVER},
        {D3DRS_DEPTHBIAS, Bits(-0.25f)},
        {D3DRS_SLOPESCALEDEPTHBIAS, Bits(2.0f)},
        {D3DRS_CULLMODE, D3DCULL_CW},
        {D3DRS_FILLMODE, D3DFILL_WIREFRAME},
        {D3DRS_STENCILENABLE, 1},
        {D3DRS_TWOSIDEDSTENCILMODE, 1},
        {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
        {D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS},
        {D3DRS_STENCILFAIL, D3DSTENCILOP_ZERO},
        {D3DRS_STENCILZFAIL, D3DSTENCILOP_INCR},
        {D3DRS_STENCILPASS, D3DSTENCILOP_DECR},
        {D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_DECRSAT},
        {D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_REPLACE},
        {D3DRS_CCW_STENCILPASS, D3DSTENCILOP_INVERT},
        {D3DRS_STENCILREF, 200},
        {D3DRS_SCISSORTESTENABLE, 1},
    };
    const auto* data = static_cast<const Video::D3D9RenderStateData*>(state.GetData());
    for (int32_t i = 0; i < Video::D3D9RenderStateData::PairCount; ++i)
    {
        EXPECT_EQ(data->GetPair(i).state, expected[i].state) << "pair " << i;
        EXPECT_EQ(data->GetPair(i).value, expected[i].value) << "pair " << i;
    }

    // The engine's defaults: less-or-equal depth test, counter-clockwise faces culled; no culling culls nothing.
    Video::RenderState defaults;
    ASSERT_TRUE(defaults.PlatformCreate());
    const auto* defaultData = static_cast<const Video::D3D9RenderStateData*>(defaults.GetData());
    EXPECT_EQ(defaultData->GetPair(7).value, static_cast<uint32_t>(D3DCMP_LESSEQUAL));
    EXPECT_EQ(defaultData->GetPair(10).value, static_cast<uint32_t>(D3DCULL_CCW));
    EXPECT_EQ(defaultData->GetPair(4).value, static_cast<uint32_t>(D3DCOLORWRITEENABLE_RED | D3DCOLORWRITEENABLE_GREEN |
                                                                   D3DCOLORWRITEENABLE_BLUE | D3DCOLORWRITEENABLE_ALPHA));
    defaults._cullMode = RenderState::CullNone;
    // Creating again refills the same data object: defaultData was fetched before this call and is
    // read after it.
    ASSERT_TRUE(defaults.PlatformCreate());
    EXPECT_EQ(defaultData->GetPair(10).value, static_cast<uint32_t>(D3DCULL_NONE));

    // A value outside its table is reported; its pair takes the table's first entry.
    defaults._depthCompare = static_cast<RenderState::CompareFunction>(8);
    // A failed creation still writes its pairs: pair 7 goes from less-or-equal to never, so the
    // return value is the only sign that the state was wrong.
    EXPECT_FALSE(defaults.PlatformCreate());
    EXPECT_EQ(defaultData->GetPair(7).value, static_cast<uint32_t>(D3DCMP_NEVER));
}

// A bind sends what differs from the values last sent by any render state, and the reset device starts from its
// defaults, so the first bind after a reset sends everything again.
TEST_F(D3D9RenderStateReset, BindSendsOnlyChangedValuesAndEverythingAfterAReset)
{
    Video::RenderState first;
    // The two states differ in both watched values, 57 against 0 and clockwise against none, so
    // each switch between them has to send both.
    first._stencilReference = 57;
    first._cullMode = RenderState::CullClockwise;
    ASSERT_TRUE(first.PlatformCreate());
    Video::RenderState second;
    second._stencilReference = 0;
    second._cullMode = RenderState::CullNone;
    ASSERT_TRUE(second.PlatformCreate());

    first.Bind();
    EXPECT_EQ(RenderStateOf(D3DRS_STENCILREF), 57u);
    EXPECT_EQ(RenderStateOf(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW));

    // Changed behind the cache: the same state binds nothing.
    IDirect3DDevice9* direct3D = GetDirect3DDevice();
    // Written straight to the device, so the cache still believes 57 and clockwise were sent last.
    // If the next bind sent them again, the 3 would be lost.
    direct3D->SetRenderState(D3DRS_STENCILREF, 3);
    direct3D->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    first.Bind();
    EXPECT_EQ(RenderStateOf(D3DRS_STENCILREF), 3u);
    EXPECT_EQ(RenderStateOf(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW));

    second.Bind();
    EXPECT_EQ(RenderStateOf(D3DRS_STENCILREF), 0u);
    EXPECT_EQ(RenderStateOf(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_NONE));
    // The cache now holds the values of second, so first is sent again although it was bound
    // before: the comparison is with the last values sent, not with the state's own last bind.
    first.Bind();
    EXPECT_EQ(RenderStateOf(D3DRS_STENCILREF), 57u);
    EXPECT_EQ(RenderStateOf(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW));

    // The next frame finds the flag, resets the device and returns false; the cleared flag then
    // tells that the restart went through.
    _device->_needsRestart = true;
    ASSERT_FALSE(Frame());
    ASSERT_FALSE(_device->NeedsRestart());
    direct3D = GetDirect3DDevice();
    EXPECT_EQ(RenderStateOf(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CCW)) << "the reset restored the default";
    // These are the very values sent last before the reset. They reach the device only if the
    // reset also made the cache forget them.
    first.Bind();
    EXPECT_EQ(RenderStateOf(D3DRS_STENCILREF), 57u);
    EXPECT_EQ(RenderStateOf(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_CW));
    EXPECT_EQ(RenderStateOf(D3DRS_ZFUNC), static_cast<DWORD>(D3DCMP_LESSEQUAL));
}
