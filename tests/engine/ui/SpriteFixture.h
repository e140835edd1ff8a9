#pragma once

// Sprite sheets, a small font and a drawing context on the recording plug-in, for the sprite batcher's and the sprite
// capture's tests: every resource is a compiled file in a scratch data folder, loaded through the engine's cache.
//
// Sheets "Sheets\A.rsc" and "Sheets\B.rsc" draw with solid materials whose texture is image A or B, "Sheets\W.rsc"
// with a wireframe material (image W); each holds the records "quad" (20 x 10) and "bar" (8 x 4). The font
// "Fonts\Small.fnt" has the glyphs a, b, c, d, space and W on the sheet "Sheets\Glyphs.rsc" (image G).

#include "engine/graphics/MaterialFixture.h"
#include "engine/MainLoop.h"
#include "plugin/RecordingPlugin.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "ui/Font.h"
#include "ui/SpriteContext.h"
#include "ui/SpriteSheet.h"
#include "video/Context.h"
#include "video/Device.h"
#include "video/RenderState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace SpriteFixture
{
    using Vertex = UI::SpriteContext::SpriteVertex;

    // The dynamic vertices of the fixture's context (the main loop's context has Engine::MainLoop::DynamicVertexBytes).
    constexpr int32_t FixtureVertexBytes = 0x10000;
    constexpr int32_t TargetWidth = 640;
    constexpr int32_t TargetHeight = 480;
    constexpr int32_t LineHeight = 16;
    constexpr int32_t Baseline = 4;

    // The texture coordinates of the two records of every sheet.
    constexpr float QuadUvs[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    constexpr float BarUvs[4] = {0.0f, 0.0f, 0.5f, 0.25f};

    struct Glyph
    {
        wchar_t character;
        UI::Font::Kerning kerning;  // lead, trail, advance, offset
        int32_t width;              // of its sprite
        int32_t height;
    };

    // Each glyph takes lead + advance + trail: a 8, b 7, c 4, d 4, space 4, W 31.
    inline const std::vector<Glyph>& Glyphs()
    {
        static const std::vector<Glyph> glyphs = {
            {L'a', {1, 2, 5, 0}, 5, 7},  {L'b', {0, 1, 6, 0}, 6, 9},    {L'c', {1, 0, 3, -2}, 3, 5},
            {L'd', {0, 0, 4, 3}, 4, 8},  {L' ', {0, 4, 0, 0}, 0, 0},    {L'W', {2, 3, 26, 0}, 26, 10},
        };
        return glyphs;
    }

    // One kept draw's vertices.
    inline std::vector<Vertex> VerticesOf(const Recording::VertexDraw& draw)
    {
        std::vector<Vertex> vertices(static_cast<size_t>(draw.vertices.GetCount()) / sizeof(Vertex));
        if (!vertices.empty())
            std::memcpy(vertices.data(), draw.vertices.GetData(), vertices.size() * sizeof(Vertex));
        return vertices;
    }

    // A quad's corners as drawn, the centre-pixel offset taken back: left, top, right, bottom.
    struct Box
    {
        float left, top, right, bottom;
        bool operator==(const Box& other) const
        {
            return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
        }
    };

    inline std::ostream& operator<<(std::ostream& out, const Box& box)
    {
        return out << "(" << box.left << ", " << box.top << ")-(" << box.right << ", " << box.bottom << ")";
    }

    // The boxes of an unrotated sprite batch, six vertices each (top-left first, bottom-right third).
    inline std::vector<Box> BoxesOf(const Recording::VertexDraw& draw, float offset = 0.5f)
    {
        std::vector<Box> boxes;
        const std::vector<Vertex> vertices = VerticesOf(draw);
        for (size_t i = 0; i + 6 <= vertices.size(); i += 6)
        {
            boxes.push_back(Box{vertices[i].x + offset, vertices[i].y + offset, vertices[i + 2].x + offset,
                                vertices[i + 2].y + offset});
        }
        return boxes;
    }

    struct SpriteFiles : MaterialFixture::Resources
    {
        Video::Context* context = nullptr;
        Video::ImageBuffer* target = nullptr;
        const Video::ImageBuffer* images[4] = {};  // A, B, W, G
        const UI::SpriteSheet* sheetA = nullptr;
        const UI::SpriteSheet* sheetB = nullptr;
        const UI::SpriteSheet* wire = nullptr;
        const UI::SpriteSheet* glyphs = nullptr;
        const UI::Font* font = nullptr;

        void SetUp() override
        {
            MaterialFixture::Resources::SetUp();
            WriteLayout(L"Shaders\\SpriteLayout.vl");
            WritePixelProgram(L"Shaders\\SpritePixels.pp", {{L"diffuse", 0}}, {});
            Video::RenderState wireframe;
            wireframe._fillMode = Video::RenderState::FillWireframe;
            ASSERT_TRUE(ResourceWriter::WriteRenderState(CompiledFile(L"Looks\\WireState.rs"), wireframe));
            LoadMaterial(L"Looks\\Sprite.mat",
                         MaterialFixture::MaterialOf(0, {MaterialFixture::Pass(L"Shaders\\SpriteLayout.vl",
                                                                               L"Shaders\\SpritePixels.pp")}));
            ResourceWriter::MaterialPassDescription wirePass =
                MaterialFixture::Pass(L"Shaders\\SpriteLayout.vl", L"Shaders\\SpritePixels.pp");
            wirePass.renderState = System::Filename(L"Looks\\WireState.rs");
            LoadMaterial(L"Looks\\Wire.mat", MaterialFixture::MaterialOf(0, {wirePass}));

            const wchar_t* names[4] = {L"A", L"B", L"W", L"G"};
            for (int32_t i = 0; i < 4; ++i)
            {
                const std::wstring image = std::wstring(L"Pictures\\") + names[i] + L".img";
                images[i] = AddImage(image.c_str(), Video::ImageBuffer::UsageStatic);
                ResourceWriter::MaterialInstanceDescription instance;
                instance.material = System::Filename(i == 2 ? L"Looks\\Wire.mat" : L"Looks\\Sprite.mat");
                instance.textures.Add(
                    ResourceWriter::MaterialTextureDescription{System::String(L"diffuse"),
                                                               System::Filename(image.c_str())});
                const std::wstring look = std::wstring(L"Looks\\") + names[i] + L".mi";
                ASSERT_NE(nullptr, LoadInstance(look.c_str(), instance));
                if (i < 3)
                    WriteSheet((std::wstring(L"Sheets\\") + names[i] + L".rsc").c_str(), look.c_str());
            }
            WriteGlyphs();
            sheetA = Load<UI::SpriteSheet>(L"Sheets\\A.rsc");
            sheetB = Load<UI::SpriteSheet>(L"Sheets\\B.rsc");
            wire = Load<UI::SpriteSheet>(L"Sheets\\W.rsc");
            font = Load<UI::Font>(L"Fonts\\Small.fnt");
            ASSERT_TRUE(sheetA != nullptr && sheetB != nullptr && wire != nullptr && font != nullptr);
            const Graphics::Material* wireMaterial = wire->GetMaterialInstance()->GetMaterial().Get();
            ASSERT_NE(nullptr, wireMaterial);
            ASSERT_EQ(1, wireMaterial->GetPassCount());
            ASSERT_NE(nullptr, wireMaterial->GetRenderState(0).Get());
            ASSERT_TRUE(wireMaterial->GetRenderState(0)->IsWireframe());
            glyphs = font->GetSpriteSheet().Get();
            ASSERT_NE(nullptr, glyphs);

            target = AddImage(L"Pictures\\Screen.img", Video::ImageBuffer::UsageColorTarget, TargetWidth, TargetHeight);
            context = new Video::Context(Video::Device::Get(), FixtureVertexBytes, 0, 0, nullptr, nullptr);
            context->SetRenderTarget(target, nullptr);
            Recording::Reset();
            Recording::KeepVertices(true);
        }

        void TearDown() override
        {
            delete context;
            Recording::Reset();
            MaterialFixture::Resources::TearDown();
        }

        template <typename T>
        const T* Load(const wchar_t* path)
        {
            return Object::ExternalPtr<T>(System::Filename(path)).Get();
        }

        static UI::SpriteSheet::SpriteInfo Record(const wchar_t* name, int32_t width, int32_t height, const float* uvs)
        {
            UI::SpriteSheet::SpriteInfo info;
            info.name = System::String(name);
            info.width = width;
            info.height = height;
            info.uLeft = uvs[0];
            info.vTop = uvs[1];
            info.uRight = uvs[2];
            info.vBottom = uvs[3];
            return info;
        }

        void WriteSheet(const wchar_t* path, const wchar_t* look)
        {
            ResourceWriter::SpriteSheetDescription sheet;
            sheet.material = System::Filename(look);
            sheet.sprites.Add(Record(L"quad", 20, 10, QuadUvs));
            sheet.sprites.Add(Record(L"bar", 8, 4, BarUvs));
            ASSERT_TRUE(ResourceWriter::WriteSpriteSheet(CompiledFile(path), sheet));
        }

        // The glyph sheet (glyph i's left texture coordinate is i / 16) and the font over it.
        void WriteGlyphs()
        {
            ResourceWriter::SpriteSheetDescription sheet;
            sheet.material = System::Filename(L"Looks\\G.mi");
            ResourceWriter::FontDescription description;
            description.height = LineHeight;
            description.baseline = Baseline;
            description.sheet = System::Filename(L"Sheets\\Glyphs.rsc");
            description.glyphs.SetCount(L'z' + 1, UI::Font::NoGlyph);
            for (size_t i = 0; i < Glyphs().size(); ++i)
            {
                const Glyph& glyph = Glyphs()[i];
                const float u = static_cast<float>(i) / 16.0f;
                const float uvs[4] = {u, 0.0f, u + 1.0f / 32.0f, 1.0f};
                sheet.sprites.Add(Record(std::wstring(1, glyph.character).c_str(), glyph.width, glyph.height, uvs));
                description.glyphs[glyph.character] = static_cast<uint16_t>(i);
                description.kerning.Add(glyph.kerning);
            }
            ASSERT_TRUE(ResourceWriter::WriteSpriteSheet(CompiledFile(L"Sheets\\Glyphs.rsc"), sheet));
            ASSERT_TRUE(ResourceWriter::WriteFont(CompiledFile(L"Fonts\\Small.fnt"), description));
        }

        // The character a glyph quad shows, from its left texture coordinate.
        static const Glyph& GlyphOf(const Vertex& topLeft)
        {
            return Glyphs()[static_cast<size_t>(topLeft.u * 16.0f + 0.5f)];
        }

        // The texture each draw bound, one letter ("A", "B", "W" or "G"; none when the texture stayed), each draw
        // ended by "|". A draw binds its state after the plug-in records it.
        std::string BoundImages() const
        {
            std::vector<std::string> draws;
            const Recording::State& state = Recording::GetState();
            const char* letters = "ABWG";
            for (int32_t i = 0; i < state.calls.GetCount(); ++i)
            {
                const Recording::Call& call = state.calls[i];
                const std::wstring text = static_cast<const wchar_t*>(call.text);
                if (text.rfind(L"ContextData::EndVertices", 0) == 0)
                    draws.emplace_back();
                for (int32_t k = 0; k < 4; ++k)
                {
                    if (!draws.empty() && call.owner == images[k] && text == L"ImageBufferData::Bind(0)")
                        draws.back() += letters[k];
                }
            }
            std::string bound;
            for (const std::string& draw : draws)
                bound += draw + "|";
            return bound;
        }

        int32_t DrawCount() const { return Recording::VertexDraws().GetCount(); }
        const Recording::VertexDraw& DrawAt(int32_t index) const { return Recording::VertexDraws()[index]; }
    };
}
