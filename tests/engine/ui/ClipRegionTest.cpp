// Clip regions: the content laid out at its whole size and shifted by the offsets, drawing cut by the scissor on the
// recording plug-in, mouse input cut by the user interface's clip region, and the description.
#include "engine/ui/ElementFixture.h"
#include "engine/ui/SpriteFixture.h"

#include "resource-writer/CompiledFile.h"
#include "resource-writer/ContainerDescriptionWriter.h"
#include "ui/ClipRegionDescription.h"
#include "ui/ClipRegionElement.h"
#include "ui/Dialog.h"
#include "ui/SpriteContext.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using ElementFixture::BoxElement;
using UI::ClipRegionElement;

namespace
{
    // A box that draws one sprite over its rectangle and notes the clip region in force while it updates.
    class ClipProbeElement : public BoxElement
    {
        REFLECTED_TYPE(ClipProbeElement);

    public:
        UI::Sprite sprite;
        std::vector<UI::UserInterface::ClipRegion> seen;

        void Draw(UI::SpriteContext& context, unsigned char) const override
        {
            context.AddSprite(sprite, _layoutLeft, _layoutTop, _layoutRight, _layoutBottom, 0xFFFFFFFF);
        }

        void Update(const System::Time& time, UI::UserInterface* ui, UI::DialogInstance* dialog,
                    const UpdateState& state) override
        {
            if (ui != nullptr)
                seen.push_back(ui->GetClipRegion());
            BoxElement::Update(time, ui, dialog, state);
        }
    };
    REFLECTED_TYPE_DEFINE(ClipProbeElement, BoxElement);

    ClipProbeElement* ClipContent(int32_t width, int32_t height)
    {
        ClipProbeElement* content = new ClipProbeElement();
        content->naturalWidth = width;
        content->naturalHeight = height;
        content->SetAlignment(UI::ElementDescription::AlignTopLeft);
        return content;
    }

    bool ClipSame(const UI::UserInterface::ClipRegion& a, const UI::UserInterface::ClipRegion& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }

    struct ClipRegions : SpriteFixture::SpriteFiles
    {
        // A 100 x 100 window at (10, 20) onto a 100 x 400 content scrolled down by 150.
        ClipRegionElement clip;
        ClipProbeElement* content = nullptr;

        void SetUp() override
        {
            SpriteFixture::SpriteFiles::SetUp();
            content = ClipContent(100, 400);
            content->sprite = UI::Sprite(sheetA, System::String(L"quad"));
            clip.SetAlignment(UI::ElementDescription::AlignTopLeft);
            clip.AddChild(content);
            clip.SetOffset(0, 150);
            clip.ComputeLayout(10, 20, 300, 300);
        }
    };
}

// The content takes its whole padded size from the window's corner less the offsets; only the window's part is
// drawn: the scissor covers the window (right - left + 1 wide) while the content draws and is put back after.
TEST_F(ClipRegions, TheContentIsShiftedAndDrawnInsideTheWindow)
{
    EXPECT_EQ(10, clip.GetLayoutLeft());
    EXPECT_EQ(20, clip.GetLayoutTop());
    EXPECT_EQ(110, clip.GetLayoutRight());
    EXPECT_EQ(120, clip.GetLayoutBottom());
    int32_t w = 0, h = 0;
    clip.GetContentSize(w, h);
    EXPECT_EQ(100, w);
    EXPECT_EQ(400, h);
    EXPECT_EQ(10, content->GetLayoutLeft());
    EXPECT_EQ(-130, content->GetLayoutTop());
    EXPECT_EQ(110, content->GetLayoutRight());
    EXPECT_EQ(270, content->GetLayoutBottom());

    UI::SpriteContext sprites(*context);
    sprites.Begin(1.0f, nullptr, nullptr);
    const Video::Viewport before = sprites.GetScissor();
    sprites.AddSprite(UI::Sprite(sheetA, System::String(L"quad")), 400, 400, 0xFFFFFFFF);
    clip.Draw(sprites, 255);
    EXPECT_EQ(before, sprites.GetScissor());
    sprites.AddSprite(UI::Sprite(sheetA, System::String(L"quad")), 400, 400, 0xFFFFFFFF);
    sprites.End();
    ASSERT_EQ(3, DrawCount());
    EXPECT_EQ(before, DrawAt(0).scissor);
    EXPECT_EQ(Video::Viewport(10, 20, 101, 101), DrawAt(1).scissor);
    EXPECT_EQ((std::vector<SpriteFixture::Box>{{10, -130, 110, 270}}), SpriteFixture::BoxesOf(DrawAt(1)));
    EXPECT_EQ(before, DrawAt(2).scissor);

    // Offsets move the content at the next layout, without measuring.
    clip.SetOffset(-5, 0);
    EXPECT_FALSE(clip.NeedsSizeCalc());
    clip.ComputeLayout(10, 20, 300, 300);
    EXPECT_EQ(15, content->GetLayoutLeft());
    EXPECT_EQ(20, content->GetLayoutTop());
    clip.SetSize(100, 100);
    EXPECT_FALSE(clip.NeedsSizeCalc()) << "the same size marks nothing";
    clip.SetSize(100, 60);
    EXPECT_TRUE(clip.NeedsSizeCalc());
    clip.ComputeLayout(10, 20, 300, 300);
    EXPECT_EQ(80, clip.GetLayoutBottom());
}

// Presses outside the window do not reach the content: its updates and hit tests run with the window as the
// interface's clip region, which replaces the one in force (regions nest as their callers' stack) and is put back.
TEST_F(ClipRegions, MouseInputIsCutToTheWindow)
{
    UI::UserInterface ui;
    ui.SetClipRegion(0, 0, 999, 999);
    const UI::UserInterface::ClipRegion screen = ui.GetClipRegion();

    EXPECT_TRUE(clip.Contains(50, 50, &ui));
    EXPECT_FALSE(clip.Contains(50, 200, &ui)) << "on the content, outside the window";
    EXPECT_TRUE(ClipSame(ui.GetClipRegion(), screen));

    clip.Update(System::Time(), &ui, nullptr, ElementFixture::State(50, 200, "L"));
    EXPECT_EQ(0u, content->GetElementFlags() & UI::Element::FlagMouseOver);
    clip.Update(System::Time(), &ui, nullptr, ElementFixture::State(50, 50, "L"));
    EXPECT_NE(0u, content->GetElementFlags() & UI::Element::FlagMouseOver);
    ASSERT_EQ(2u, content->seen.size());
    EXPECT_TRUE(ClipSame(content->seen[0], UI::UserInterface::ClipRegion{10, 20, 110, 120}));
    EXPECT_TRUE(ClipSame(ui.GetClipRegion(), screen));

    // A larger window inside this one sets its own region, not the intersection.
    ClipRegionElement outer;
    outer.SetAlignment(UI::ElementDescription::AlignTopLeft);
    ClipRegionElement* inner = new ClipRegionElement();
    inner->SetAlignment(UI::ElementDescription::AlignTopLeft);
    inner->SetSize(200, 150);
    ClipProbeElement* deep = ClipContent(300, 300);
    inner->AddChild(deep);
    outer.AddChild(inner);
    outer.ComputeLayout(0, 0, 500, 500);
    outer.Update(System::Time(), &ui, nullptr, ElementFixture::State(150, 120));
    ASSERT_EQ(1u, deep->seen.size());
    EXPECT_TRUE(ClipSame(deep->seen[0], UI::UserInterface::ClipRegion{0, 0, 200, 150}));
    EXPECT_TRUE(ClipSame(ui.GetClipRegion(), screen));
    EXPECT_NE(0u, deep->GetElementFlags() & UI::Element::FlagMouseOver) << "outside the outer window, inside the inner";
}

// A window without content (made bare, or whose content made nothing) measures a content of 0 by 0 and lays out,
// updates and draws only itself.
TEST_F(ClipRegions, AWindowWithoutContentIsSound)
{
    UI::UserInterface ui;
    ui.SetClipRegion(0, 0, 999, 999);
    ClipRegionElement bare;
    ClipRegionElement empty;
    empty.AddChild(nullptr);
    for (ClipRegionElement* window : {&bare, &empty})
    {
        int32_t w = -1, h = -1;
        window->GetContentSize(w, h);
        EXPECT_EQ(0, w);
        EXPECT_EQ(0, h);
        window->ComputeLayout(0, 0, 300, 300);
        EXPECT_EQ(100, window->GetLayoutRight());
        window->Update(System::Time(), &ui, nullptr, ElementFixture::State(50, 50, "L"));
        UI::SpriteContext sprites(*context);
        sprites.Begin(1.0f, nullptr, nullptr);
        window->Draw(sprites, 255);
        sprites.End();
        EXPECT_EQ(0, DrawCount());
    }
}

namespace
{
    struct ClipRegionDescriptions : InterfaceFixture::ResourceFiles
    {
        ResourceWriter::ClipRegionFields Fields()
        {
            ResourceWriter::ElementFields box;
            box.minWidth = 50;
            box.minHeight = 300;
            ResourceWriter::CompiledFile file;
            EXPECT_TRUE(file.Create(FileOf(L"Boxes\\Tall.rsc"), ElementFixture::BoxDescription::TypeId(),
                                    ElementFixture::BoxDescription::FileVersion));
            ResourceWriter::WriteElementDescriptionData(file.GetStream(), box);
            EXPECT_TRUE(file.Close());
            ResourceWriter::ClipRegionFields fields;
            fields.width = 120;
            fields.height = 80;
            fields.content = System::Filename(L"Boxes\\Tall.rsc:resource");
            return fields;
        }
    };
}

// The stored form read back as written; the element takes the size and the content in slot 0 (null when it made
// nothing, measuring 0 by 0).
TEST_F(ClipRegionDescriptions, StoredFormAndTheElementItMakes)
{
    ResourceWriter::ClipRegionFields fields = Fields();
    ASSERT_TRUE(ResourceWriter::WriteClipRegionDescription(FileOf(L"Clips\\Clip.rsc"), fields));
    const auto* description =
        Object::ExternalPtr<UI::ClipRegionDescription>(System::Filename(L"Clips\\Clip.rsc")).Get();
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(0x104, description->GetFileVersion());
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteClipRegionDescriptionData(stream, fields); }),
              InterfaceFixture::Saved(*const_cast<UI::ClipRegionDescription*>(description)));

    const UI::Dialog dialog;
    std::unique_ptr<UI::Element> made(description->CreateInstance(&dialog));
    ASSERT_NE(nullptr, made);
    ASSERT_EQ(ClipRegionElement::TypeId(), made->Type());
    auto* clip = static_cast<ClipRegionElement*>(made.get());
    EXPECT_EQ(120, clip->GetWidth());
    EXPECT_EQ(80, clip->GetHeight());
    ASSERT_EQ(1, clip->ChildCount());
    ASSERT_NE(nullptr, clip->GetContent());
    EXPECT_EQ(clip, clip->GetContent()->GetParent());
    int32_t w = 0, h = 0;
    clip->GetContentSize(w, h);
    EXPECT_EQ(50, w);
    EXPECT_EQ(300, h);

    UI::ClipRegionDescription plain;
    EXPECT_EQ(100, plain.GetWidth());
    std::unique_ptr<UI::Element> empty(plain.CreateInstance(&dialog));
    ASSERT_EQ(1, empty->ChildCount());
    EXPECT_EQ(nullptr, empty->Child(0));
}

// Damaged clip region files: every truncation fails; mutated ones are refused or make a window that lays out.
TEST_F(ClipRegionDescriptions, DamagedFilesAreRefusedCleanly)
{
    const ResourceWriter::ClipRegionFields fields = Fields();
    const InterfaceFixture::Bytes stored = InterfaceFixture::Data(
        [&](IO::Stream& stream) { ResourceWriter::WriteClipRegionDescriptionData(stream, fields); });
    for (size_t length = 0; length < stored.size(); ++length)
    {
        UI::ClipRegionDescription read;
        EXPECT_FALSE(InterfaceFixture::Read(
            read, InterfaceFixture::Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(length))))
            << length;
    }
    ASSERT_TRUE(ResourceWriter::WriteClipRegionDescription(FileOf(L"Clips\\Damaged.rsc"), fields));
    const UI::Dialog dialog;
    UI::UserInterface ui;
    const int32_t loaded = LoadMutations<UI::ClipRegionDescription>(
        FileOf(L"Clips\\Damaged.rsc"), stored.size(), 120, [&](UI::ClipRegionDescription& read) {
            std::unique_ptr<UI::Element> element(read.CreateInstance(&dialog));
            ASSERT_NE(nullptr, element);
            element->ComputeLayout(0, 0, 40, 40);
            element->Update(System::Time(), &ui, nullptr, ElementFixture::State(5, 5, "L"));
        });
    EXPECT_LT(loaded, 120);
}
