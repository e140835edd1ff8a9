// The data builder's capture boxes: the line sprite by sheet and name after the base fields, read back by the game's
// class; a missing sprite name builds a box without a sprite.
#include "tools/BuilderFixture.h"

#include "interface/debug/CaptureBox.h"
#include "ui/SpriteSheet.h"

#include <gtest/gtest.h>

#include <memory>

using BuilderFixture::LoadBuilt;

namespace
{
    // Adds nothing to the scratch fixture; TEST_F takes the suite's name from the class, so each
    // family needs its own.
    struct CaptureBoxSources : BuilderFixture::Scratch
    {
    };
}

TEST_F(CaptureBoxSources, ACaptureBoxBuildsWithItsLineSprite)
{
    Put(L"Look.rsc", "<Material/>");
    Put(L"Pieces/Dot.png", BuilderFixture::Png(1, 1, {255, 255, 255, 255}));
    // The two paths start from different places: the picture is relative to the sheet's own
    // folder, Dialog, while the material is found from the source root.
    Put(L"Dialog/Pieces.rsc", "<SpriteSheet id=\"pieces\" material=\"Look.rsc\">\n"
                              "  <Sprite name=\"line\" picture=\"../Pieces/Dot.png\"/>\n"
                              "</SpriteSheet>\n");
    Put(L"Dialog/Boxes.rsc", "<Resources>\n"
                             "<CaptureBoxDescription id=\"box\" sheet=\"Dialog/Pieces.rsc:pieces\" sprite=\"line\"\n"
                             "    color=\"0xFFFFD040\" alignment=\"TopLeft\"/>\n"
                             "<CaptureBoxDescription id=\"bare\"/>\n"
                             "</Resources>\n");
    BuilderFixture::BuildRun run = Build();
    ASSERT_TRUE(run.built) << run.Text();

    BuilderFixture::CacheOnOutput cache(Output(L""));
    const auto* box = LoadBuilt<CaptureBoxDescription>(L"Dialog/Boxes.rsc:box");
    const auto* bare = LoadBuilt<CaptureBoxDescription>(L"Dialog/Boxes.rsc:bare");
    const auto* sheet = LoadBuilt<UI::SpriteSheet>(L"Dialog/Pieces.rsc:pieces");
    ASSERT_TRUE(box != nullptr && bare != nullptr && sheet != nullptr);
    // The same object, not an equal one: the box's reference and the direct load must meet in one
    // sheet.
    EXPECT_EQ(sheet, box->spriteSheet.Get());
    EXPECT_EQ(System::String(L"line"), box->spriteName);
    // No dialog is passed; a capture box can be made without one.
    std::unique_ptr<UI::Element> element(box->CreateInstance(nullptr));
    auto* outline = dynamic_cast<CaptureBoxElement*>(element.get());
    ASSERT_NE(nullptr, outline);
    // "line" is the first sprite of the sheet, so the lookup by name must give the sprite at index
    // 0.
    EXPECT_EQ(UI::Sprite(sheet, 0), outline->GetSprite());
    EXPECT_EQ(0xFFFFD040u, outline->GetColor());
    // With neither sheet nor sprite named, the description must still make an element, whose
    // sprite is merely invalid. The dynamic_cast proves the type that the static_cast below relies
    // on.
    std::unique_ptr<UI::Element> plain(bare->CreateInstance(nullptr));
    ASSERT_NE(nullptr, dynamic_cast<CaptureBoxElement*>(plain.get()));
    EXPECT_FALSE(static_cast<CaptureBoxElement*>(plain.get())->GetSprite().IsValid());
}
