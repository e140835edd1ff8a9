/*
 * Shows a fixed test picture, one triangle and three squares, from shader text and vertex data
 * held here. Create builds the layouts, programs and render state, Draw uses them every frame, and
 * Release deletes them. Startup runs Create on the main loop's context; a failure reaches the
 * outside through the caller's flag and through Update, which then returns false. The vertex
 * structs, the offsets given to the layouts and the shaders' input declarations describe the same
 * bytes, so they have to change together.
 */
#include "application/PlaceholderFrame.h"

#include "engine/MainLoop.h"
#include "math/Matrix.h"
#include "math/Vector4.h"
#include "system/Error.h"
#include "video/ConstantBuffer.h"
#include "video/Context.h"
#include "video/ImageBuffer.h"
#include "video/PixelProgram.h"
#include "video/RenderState.h"
#include "video/VertexLayout.h"
#include "video/VertexProgram.h"
#include "video/Viewport.h"

#include <d3dx9shader.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

namespace
{
    // 16 bytes without padding: the color starts at byte 12, the offset the triangle's layout
    // gives it.
    struct TriangleVertex
    {
        float x, y, z;
        uint32_t color;
    };

    // The float at byte 12 numbers the copy: the instanced draw writes 1, 2, ... into the copies it makes.
    struct SquareVertex
    {
        float x, y, z;
        float copy;
        uint32_t color;
    };
    // The square's layout states its offsets as plain numbers, so a reordered or padded struct
    // would still compile and feed the shader wrong values; this stops the build instead.
    static_assert(sizeof(SquareVertex) == 20 && offsetof(SquareVertex, copy) == 12);

    // Clip space is 2 units across, so a square of 0.2 by 0.2 covers a tenth of the target's width
    // and a tenth of its height, and takes on the target's proportions.
    constexpr float SquareHalfSize = 0.1f;

    const char TriangleVertexShader[] =
        "vs_2_0\n"
        "dcl_position v0\n"
        "dcl_color v1\n"
        "mov oPos, v0\n"
        "mov oD0, v1\n";

    // Each copy is moved by its transform (4 registers from the transform block's first, %d): the position is
    // a row vector multiplied by the matrix, as the engine stores it.
    const char SquareVertexShaderFormat[] =
        "vs_2_0\n"
        "def c255, 4, 0, 0, 0\n"
        "dcl_position v0\n"
        "dcl_texcoord v1\n"
        "dcl_color v2\n"
        "mul r0.x, v1.x, c255.x\n"
        "mova a0.x, r0.x\n"
        "mul r1, v0.x, c[a0.x + %d]\n"
        "mad r1, v0.y, c[a0.x + %d], r1\n"
        "mad r1, v0.z, c[a0.x + %d], r1\n"
        "add oPos, r1, c[a0.x + %d]\n"
        "mov oD0, v2\n";

    // Serves both shapes, because both vertex shaders leave their color in oD0.
    const char PixelShader[] =
        "ps_2_0\n"
        "dcl v0\n"
        "mov oC0, v0\n";

    // A point of the target as a position in clip space.
    float ClipX(const PlaceholderFrame::Point& point) { return point.x * 2.0f - 1.0f; }
    // Flipped, since points count down from the top edge while clip space counts up: y 0.3 gives
    // 0.4, and y 0.7 gives -0.4.
    float ClipY(const PlaceholderFrame::Point& point) { return 1.0f - point.y * 2.0f; }

    // The shader text as a program's only compiled block.
    bool Assemble(const char* text, Collection::Array<Collection::Array<unsigned char>>& blocks)
    {
        ID3DXBuffer* code = nullptr;
        ID3DXBuffer* errors = nullptr;
        const HRESULT result =
            D3DXAssembleShader(text, static_cast<UINT>(std::strlen(text)), nullptr, nullptr, 0, &code, &errors);
        // The messages are dropped, but their buffer has to be released on success as well,
        // because it can also carry warnings.
        if (errors != nullptr)
            errors->Release();
        if (FAILED(result) || code == nullptr)
            return false;
        blocks.SetCount(1);
        // The bytes are copied because the assembler's buffer is released before returning.
        blocks[0].SetCount(static_cast<int32_t>(code->GetBufferSize()));
        std::memcpy(blocks[0].GetData(), code->GetBufferPointer(), code->GetBufferSize());
        code->Release();
        return true;
    }
}

// Every pointer starts null so that Release, which the destructor always runs, works even when
// Startup was never called.
PlaceholderFrame::PlaceholderFrame(bool* failed)
    : _failed(failed), _made(false), _triangleLayout(nullptr), _squareLayout(nullptr), _triangleProgram(nullptr),
      _squareProgram(nullptr), _pixelProgram(nullptr), _renderState(nullptr)
{
}

PlaceholderFrame::~PlaceholderFrame()
{
    Release();
}

// The flag is written only on failure, so its owner has to set it to false beforehand.
void PlaceholderFrame::Startup()
{
    if (!Create(Engine::MainLoop::Get()->GetContext()) && _failed != nullptr)
        *_failed = true;
}

void PlaceholderFrame::Shutdown()
{
    Release();
}

bool PlaceholderFrame::Update(const System::Time&)
{
    return _made;
}

void PlaceholderFrame::Draw(float)
{
    Draw(Engine::MainLoop::Get()->GetContext());
}

// Works on a full, partial or empty set: deleting null does nothing, and the nulls stored
// afterwards make a second call harmless, as when the destructor follows Shutdown.
void PlaceholderFrame::Release()
{
    _made = false;
    delete _triangleLayout;
    delete _squareLayout;
    delete _triangleProgram;
    delete _squareProgram;
    delete _pixelProgram;
    delete _renderState;
    _triangleLayout = nullptr;
    _squareLayout = nullptr;
    _triangleProgram = nullptr;
    _squareProgram = nullptr;
    _pixelProgram = nullptr;
    _renderState = nullptr;
}

bool PlaceholderFrame::Create(const Video::Context& context)
{
    // Lets Create be called again without leaking the earlier set.
    Release();
    _triangleLayout = new Video::VertexLayout();
    _triangleLayout->BeginAdd();
    _triangleLayout->Add(0, 0, Video::VertexLayout::UsagePosition, 0, Video::VertexLayout::FormatFloat3);
    _triangleLayout->Add(0, 12, Video::VertexLayout::UsageColor, 0, Video::VertexLayout::FormatColor);
    _triangleLayout->EndAdd();

    _squareLayout = new Video::VertexLayout();
    _squareLayout->BeginAdd();
    _squareLayout->Add(0, 0, Video::VertexLayout::UsagePosition, 0, Video::VertexLayout::FormatFloat3);
    // The copy number travels as a one-float texture coordinate, which the shader declares as v1.
    _squareLayout->Add(0, 12, Video::VertexLayout::UsageTextureCoordinate, 0, Video::VertexLayout::FormatFloat1);
    _squareLayout->Add(0, 16, Video::VertexLayout::UsageColor, 0, Video::VertexLayout::FormatColor);
    _squareLayout->EndAdd();

    const int32_t transforms = context.GetTransformConstantBuffer()->GetUploadIndex();
    // The four %d give up 8 characters and 16 are added, which leaves room for four register
    // numbers of up to six digits.
    char squareShader[sizeof(SquareVertexShaderFormat) + 16];
    // The four numbers are the registers of copy 0's matrix rows; the shader adds 4 x copy to
    // them. With a block starting at register 10, copy 2 has a0.x = 8 and reads c18 to c21.
    std::snprintf(squareShader, sizeof(squareShader), SquareVertexShaderFormat, transforms, transforms + 1,
                  transforms + 2, transforms + 3);

    _triangleProgram = new Video::VertexProgram();
    _squareProgram = new Video::VertexProgram();
    _pixelProgram = new Video::PixelProgram();
    _renderState = new Video::RenderState();
    _renderState->_cullMode = Video::RenderState::CullNone;  // the squares' copies keep the winding of the first

    // Assembly fills the blocks the programs are created from, so it comes first. A failure skips
    // the remaining steps but keeps the objects allocated; _made stays false, and the next Release
    // frees them.
    bool made = Assemble(TriangleVertexShader, _triangleProgram->_compiledBlocks) &&
                Assemble(squareShader, _squareProgram->_compiledBlocks) &&
                Assemble(PixelShader, _pixelProgram->_compiledBlocks);
    made = made && _triangleProgram->PlatformCreate() && _squareProgram->PlatformCreate() &&
           _pixelProgram->PlatformCreate() && _renderState->PlatformCreate();
    if (!made)
    {
        System::Error::SetText(L"Velmora: The placeholder frame's shaders could not be made.", false);
        return false;
    }
    _made = true;
    return true;
}

void PlaceholderFrame::Draw(Video::Context& context) const
{
    if (!_made)
        return;
    const Video::ImageBuffer* target = context.GetDefaultColorBuffer();
    // Direct3D 9 clears only inside the current viewport, so the full-size one is set before the
    // clear.
    context.SetViewport(Video::Viewport(0, 0, target->Width(), target->Height()));
    context.Clear(Video::ClearColor | Video::ClearDepth | Video::ClearStencil, BackgroundColor, 1.0f, 0);
    context.SetRenderState(_renderState);
    context.SetPixelProgram(_pixelProgram);

    // Already in clip space, in the left half of the target. The header's TrianglePoint must stay
    // inside: (0.25, 0.6) becomes (-0.5, -0.2).
    const TriangleVertex triangle[3] = {
        {-0.9f, -0.8f, 0.5f, TriangleColor},
        {-0.5f, 0.8f, 0.5f, TriangleColor},
        {-0.1f, -0.8f, 0.5f, TriangleColor},
    };
    context.SetVertexLayout(_triangleLayout);
    context.SetVertexProgram(_triangleProgram);
    if (context.BeginVertices(3, sizeof(TriangleVertex)))
    {
        context.AddVertices(3, triangle);
        context.EndVertices(Video::PrimitiveTriangleList);
    }

    // Centred on the origin, so that a copy's translation is also its centre. Only copy 0 is
    // supplied.
    const SquareVertex square[4] = {
        {-SquareHalfSize, -SquareHalfSize, 0.5f, 0.0f, SquareColor},
        {-SquareHalfSize, SquareHalfSize, 0.5f, 0.0f, SquareColor},
        {SquareHalfSize, SquareHalfSize, 0.5f, 0.0f, SquareColor},
        {SquareHalfSize, -SquareHalfSize, 0.5f, 0.0f, SquareColor},
    };
    // Two triangles sharing the diagonal from corner 0 to corner 2, both wound the same way.
    const uint16_t corners[6] = {0, 1, 2, 0, 2, 3};
    // The transform's index has to equal the copy number the shader multiplies by 4.
    for (int32_t i = 0; i < SquareCount; ++i)
    {
        // The translation sits in the last row, which the shader adds unscaled; its final 1
        // becomes the position's w. The first centre, (0.6, 0.3), moves its copy to (0.2, 0.4).
        const Math::Matrix move(Math::Vector4(1.0f, 0.0f, 0.0f, 0.0f), Math::Vector4(0.0f, 1.0f, 0.0f, 0.0f),
                                Math::Vector4(0.0f, 0.0f, 1.0f, 0.0f),
                                Math::Vector4(ClipX(SquareCenters[i]), ClipY(SquareCenters[i]), 0.0f, 1.0f));
        context.SetTransform(i, move);
    }
    context.SetVertexLayout(_squareLayout);
    context.SetVertexProgram(_squareProgram);
    if (context.BeginInstancedIndexedVertices(4, sizeof(SquareVertex), 6, SquareCount))
    {
        context.AddVertices(4, square);
        context.AddIndices(6, corners);
        context.EndInstancedIndexedVertices(Video::PrimitiveTriangleList);
    }
}
