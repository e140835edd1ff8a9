// The interface's drawing pass on the recording plug-in: what each dialog, background, drag image and fade adds,
// in the order the batches reach the context, with the camera and colour the pass sets.
#include "engine/input/ScriptedInput.h"
#include "engine/ui/ElementFixture.h"
#include "engine/ui/SpriteFixture.h"
#include "engine/video/VideoTestAccess.h"

#include "graphics/Camera.h"
#include "math/Matrix.h"
#include "math/Vector4.h"
#include "system/Time.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/Sprite.h"
#include "ui/SpriteContext.h"
#include "ui/UserInterface.h"
#include "video/Device.h"
#include "volume/Frustum.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace UI
{
    class UserInterfaceTestAccess
    {
    public:
        // The image a drag shows; the interface owns it.
        static void SetDragImage(UserInterface& ui, Element* image) { ui._dragImage = image; }
    };
}

namespace UserInterfaceDrawTestTypes
{
    // The colours that tell the drawn quads apart: per dialog k its background, its sprite and its text; the
    // alpha byte is the alpha the element was drawn with.
    constexpr uint32_t Opaque = 0xFF000000u;
    constexpr uint32_t BackgroundShift = 16;
    constexpr uint32_t SpriteShift = 8;
    constexpr uint32_t DragColor = 0x00AA0000u;
    constexpr uint32_t FadeColor = 0xFF445566u;

    // A 10 x 10 top-left box that draws a quad of sheet A in its colour and the text "a" in its text colour.
    class PaintedBox : public ElementFixture::BoxElement
    {
    public:
        PaintedBox(const UI::SpriteSheet* sheet, const UI::Font* font, uint32_t color, uint32_t textColor)
            : _sheet(sheet), _font(font), _rgb(color), _textRgb(textColor)
        {
            naturalWidth = 10;
            naturalHeight = 10;
            SetAlignment(UI::ElementDescription::AlignTopLeft);
        }

        void Draw(UI::SpriteContext& context, unsigned char alpha) const override
        {
            const uint32_t a = static_cast<uint32_t>(alpha) << 24;
            context.AddSprite(UI::Sprite(Object::ExternalPtr<UI::SpriteSheet>(_sheet), 0), GetLayoutLeft(),
                              GetLayoutTop(), GetLayoutRight(), GetLayoutBottom(), a | _rgb);
            if (_textRgb != 0)
                context.AddFont(Object::ExternalPtr<UI::Font>(_font), System::String(L"a"), false, 0, 0,
                                GetLayoutLeft(), GetLayoutBottom(), a | _textRgb);
        }

    private:
        const UI::SpriteSheet* _sheet;
        const UI::Font* _font;
        uint32_t _rgb;
        uint32_t _textRgb;
    };

    // A kept dialog of a resource made in code (its flags, draw level and background) on a painted box.
    class PaintedDialog : public UI::DialogInstance
    {
    public:
        PaintedDialog(UI::UserInterface* ui, const UI::Dialog* resource, UI::Element* root)
            : DialogInstance(ui, root, nullptr, nullptr, nullptr, 0)
        {
            _dialog = resource;
            _background = resource->GetBackgroundSprite();
            SetFlagsOnOff(resource->GetFlags() | UI::Dialog::FlagKeep, 0);
        }
    };

    // The quads drawn since the log was reset, in order, by their colours: "B<k>" the background of dialog k, "S<k>"
    // its sprite, "T<k>" its text, "D<alpha>" the drag image, "F" the fade.
    std::string DrawnQuads()
    {
        std::string drawn;
        const Collection::Array<Recording::VertexDraw>& draws = Recording::VertexDraws();
        for (int32_t d = 0; d < draws.GetCount(); ++d)
        {
            const std::vector<SpriteFixture::Vertex> vertices = SpriteFixture::VerticesOf(draws[d]);
            for (size_t v = 0; v + 6 <= vertices.size(); v += 6)
            {
                const uint32_t color = vertices[v].color;
                std::string quad;
                if (color == FadeColor)
                    quad = "F";
                else if ((color & 0x00FFFFFFu) == DragColor)
                    quad = "D" + std::to_string(color >> 24);
                else if ((color & 0xFF00FFFFu) == 0xFF000000u)
                    quad = "B" + std::to_string((color >> 16) & 0xFF);
                else if ((color & 0xFFFF00FFu) == 0xFF000000u)
                    quad = "S" + std::to_string((color >> 8) & 0xFF);
                else if ((color & 0xFFFFFF00u) == 0xFF000000u)
                    quad = "T" + std::to_string(color & 0xFF);
                else
                    quad = "?";
                drawn += (drawn.empty() ? "" : " ") + quad;
            }
        }
        return drawn;
    }

    // The box of the first quad drawn in the colour (all four -1 when none was).
    SpriteFixture::Box DrawnBoxOf(uint32_t color)
    {
        const Collection::Array<Recording::VertexDraw>& draws = Recording::VertexDraws();
        for (int32_t d = 0; d < draws.GetCount(); ++d)
        {
            const std::vector<SpriteFixture::Vertex> vertices = SpriteFixture::VerticesOf(draws[d]);
            const std::vector<SpriteFixture::Box> boxes = SpriteFixture::BoxesOf(draws[d]);
            for (size_t q = 0; q < boxes.size(); ++q)
                if (vertices[q * 6].color == color)
                    return boxes[q];
        }
        return SpriteFixture::Box{-1.0f, -1.0f, -1.0f, -1.0f};
    }

    // The sprite files with the mouse of the input device read from a scripted source.
    class UserInterfaceDraw : public SpriteFixture::SpriteFiles
    {
    protected:
        void SetUp() override
        {
            SpriteFiles::SetUp();
            input = Input::Device::Get();
            ASSERT_NE(nullptr, input);
            input->ResetState();
            input->SetRawInputSource(&source);
        }

        void TearDown() override
        {
            if (input != nullptr)
            {
                input->SetRawInputSource(nullptr);
                input->ResetState();
            }
            SpriteFiles::TearDown();
        }

        void MouseAt(int32_t x, int32_t y)
        {
            source.mouse.cursorX = x;
            source.mouse.cursorY = y;
            input->Update(ScriptedInput::Step);
        }

        Input::Device* input = nullptr;
        ScriptedInput::Source source;
    };
}

using namespace UserInterfaceDrawTestTypes;

// Backgrounds come in the level-0 pass for every dialog, the skipped ones included; a first-draw dialog hides those
// below it but the drawn-under-first-draw ones; the levels run from 0 up, so level 2 comes after levels 0 and 1 and
// a negative level never draws; each dialog's text lies over its own sprite and under the next dialog. The drag
// image follows at alpha 64, at the mouse less the grab offset, then the fade. The pass draws with the identity
// camera over the interface area in units and the instance colour white.
TEST_F(UserInterfaceDraw, LevelsBackgroundsTextDragAndFade)
{
    // Bottom to front: 1 drawn under first-draw, 2 below first-draw, 3 first-draw at level 2, 4 at level -1,
    // 5 at level 0, 6 at level 1. Dialogs 1 to 4 have backgrounds.
    const struct
    {
        uint32_t flags;
        int32_t level;
        bool background;
    } specs[] = {{UI::Dialog::FlagDrawnUnderFirstDraw, 0, true}, {0, 0, true}, {UI::Dialog::FlagFirstDraw, 2, true},
                 {0, -1, true}, {0, 0, false}, {0, 1, false}};
    constexpr int32_t count = sizeof(specs) / sizeof(specs[0]);
    UI::Dialog resources[count];
    std::vector<PaintedDialog*> dialogs;
    UI::UserInterface ui;
    for (int32_t k = 0; k < count; ++k)
    {
        const uint32_t id = static_cast<uint32_t>(k + 1);
        resources[k].SetFlags(specs[k].flags);
        resources[k].SetDrawLevel(specs[k].level);
        if (specs[k].background)
            resources[k].SetBackground(sheetB, System::String(L"quad"), Opaque | id << BackgroundShift);
        UI::Element* root = new PaintedBox(sheetA, font, id << SpriteShift, id);
        dialogs.push_back(new PaintedDialog(&ui, &resources[k], root));
    }
    // The first added ends up in front.
    for (int32_t k = count - 1; k >= 0; --k)
        ui.AddDialog(dialogs[k]);
    MouseAt(5000, 5000);
    ui.Update(System::Time());
    ASSERT_EQ(count, ui.GetDialogCount());

    // Grabbed 3 across and 4 down from the root's corner (0, 0); the mouse then moves to (100, 50).
    ui.BeginDragDrop(dialogs[4], dialogs[4]->GetRoot(), 3, 4, 1, nullptr);
    MouseAt(100, 50);
    UI::UserInterfaceTestAccess::SetDragImage(ui, new PaintedBox(sheetA, font, DragColor, 0));
    ui.SetFullscreenFadeSprite(UI::Sprite(Object::ExternalPtr<UI::SpriteSheet>(sheetB), 1));
    ui.SetFullscreenFade(true, FadeColor, true);

    const Math::Matrix moved(Math::Vector4(1.0f, 0.0f, 0.0f, 0.0f), Math::Vector4(0.0f, 1.0f, 0.0f, 0.0f),
                             Math::Vector4(0.0f, 0.0f, 1.0f, 0.0f), Math::Vector4(5.0f, 6.0f, 7.0f, 1.0f));
    context->SetCamera(moved, Math::Matrix::Identity());
    context->SetColor(Math::Vector4(0.5f, 0.5f, 0.5f, 0.5f));
    Recording::Reset();
    Recording::KeepVertices(true);
    ui.Draw(*context);
    EXPECT_EQ("B1 S1 T1 B2 B3 B4 S5 T5 S6 T6 S3 T3 D64 F", DrawnQuads());
    EXPECT_EQ((SpriteFixture::Box{97.0f, 46.0f, 107.0f, 56.0f}), DrawnBoxOf(0x40000000u | DragColor));

    const float* color = Video::VideoTestAccess::InstanceConstants(*context)[1].AsFloat4();
    EXPECT_EQ(1.0f, color[0]);
    EXPECT_EQ(1.0f, color[1]);
    EXPECT_EQ(1.0f, color[2]);
    EXPECT_EQ(1.0f, color[3]);
    float drawnCamera[8][4];
    for (int32_t r = 0; r < 8; ++r)
        std::memcpy(drawnCamera[r], Video::VideoTestAccess::GlobalConstants(*context)[r].AsFloat4(), sizeof(float) * 4);
    Graphics::Camera camera;
    camera.SetFrustum(Volume::Frustum(true, 0.0f, 1.0f, 0.0f, static_cast<float>(ui.GetUIWidth()), 0.0f,
                                      static_cast<float>(ui.GetUIHeight())));
    context->SetCamera(Math::Matrix::Identity(), camera.GetProjection());
    for (int32_t r = 0; r < 8; ++r)
        EXPECT_EQ(0, std::memcmp(drawnCamera[r], Video::VideoTestAccess::GlobalConstants(*context)[r].AsFloat4(),
                                 sizeof(float) * 4))
            << "register " << r;

    ui.CancelDragDrop();
    for (PaintedDialog* dialog : dialogs)
        ui.CloseDialog(dialog);
    ui.Update(System::Time());
    for (PaintedDialog* dialog : dialogs)
        delete dialog;
}
