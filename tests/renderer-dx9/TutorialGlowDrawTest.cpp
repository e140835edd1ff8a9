// The tutorial's pointer drawn by the plug-in over a shipped menu: the glow of the built data frames the element it
// points at, reaching 13 units beyond each edge, and the arrow stands at its corner; nothing else of the screen
// changes.
#include "InterfaceDraw.h"
#include "Lumivex9Fixture.h"

#include "interface/tutorial/TutorialHighlightDialog.h"

#include "object/ExternalPtr.h"
#include "system/Time.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace
{
    constexpr uint32_t TutorialGlowBackground = 0xFF203040;
    const System::Time TutorialGlowStep(static_cast<int64_t>(16666));

    using TutorialGlowDrawTest = Lumivex9Test::ShownWindowOverCache;

    bool TutorialGlowDiffers(uint32_t a, uint32_t b) { return !InterfaceDraw::Near(a, b, 8); }
}

TEST_F(TutorialGlowDrawTest, TheGlowFramesTheElementAndTheArrowStandsAtItsCorner)
{
    const Object::ExternalPtr<UI::Dialog> menuDialog{System::Filename(L"Dialog/MainMenu.rsc")};
    const Object::ExternalPtr<UI::Dialog> pointerDialog{System::Filename(L"Dialog/TutorialHighlight.rsc")};
    ASSERT_TRUE(menuDialog.IsValid());
    ASSERT_TRUE(pointerDialog.IsValid());
    UI::UserInterface ui;
    auto* menu = new UI::DialogInstance(&ui, menuDialog.Get(), nullptr, nullptr, nullptr, 0);
    ui.AddDialog(menu);
    ui.Update(TutorialGlowStep);
    UI::Element* target = menu->FindElement(System::String(L"buttonNew")).Get();
    ASSERT_NE(nullptr, target);
    const InterfaceDraw::Pixels before = InterfaceDraw::Draw(*_context, ui, TutorialGlowBackground);

    auto* pointer = new TutorialHighlightDialog(&ui, pointerDialog.Get(), menu, target, 0, nullptr);
    ui.AddDialog(pointer);
    ui.Update(System::Time());
    ui.Update(System::Time());
    const InterfaceDraw::Pixels after = InterfaceDraw::Draw(*_context, ui, TutorialGlowBackground);
    ASSERT_EQ(before.width, after.width);

    const InterfaceDraw::Area element = InterfaceDraw::AreaOf(*target);
    const int32_t margin = TutorialHighlightDialog::GlowMargin;
    const InterfaceDraw::Area glow{element.left - margin, element.top - margin, element.right + margin,
                                   element.bottom + margin};
    const int32_t arrowSize = pointer->arrow->GetSprite().Width();
    ASSERT_GT(arrowSize, 0);
    const InterfaceDraw::Area arrow{element.left - arrowSize, element.top - arrowSize, element.left, element.top};
    // The frame's band between the glow's edge and the element's, on each side.
    const InterfaceDraw::Area bands[] = {{glow.left, glow.top, glow.right, element.top},
                                         {glow.left, element.bottom, glow.right, glow.bottom},
                                         {glow.left, element.top, element.left, element.bottom},
                                         {element.right, element.top, glow.right, element.bottom}};
    int32_t changedInBands = 0;
    int32_t changedArrow = 0;
    int32_t changedElsewhere = 0;
    for (int32_t y = 0; y < after.height; ++y)
    {
        for (int32_t x = 0; x < after.width; ++x)
        {
            if (!TutorialGlowDiffers(before.At(x, y), after.At(x, y)))
                continue;
            const bool inBand = std::any_of(std::begin(bands), std::end(bands),
                                            [x, y](const InterfaceDraw::Area& band) { return band.Holds(x, y); });
            if (inBand)
                ++changedInBands;
            else if (arrow.Holds(x, y))
                ++changedArrow;
            else if (!glow.Holds(x, y))
                ++changedElsewhere;
        }
    }
    for (const InterfaceDraw::Area& band : bands)
    {
        int32_t changed = 0;
        for (int32_t y = std::max(0, band.top); y < std::min(after.height, band.bottom); ++y)
            for (int32_t x = std::max(0, band.left); x < std::min(after.width, band.right); ++x)
                changed += TutorialGlowDiffers(before.At(x, y), after.At(x, y)) ? 1 : 0;
        EXPECT_GT(changed, band.Size() / 4) << "every side of the frame glows";
    }
    EXPECT_GT(changedInBands, 0);
    EXPECT_GT(changedArrow, arrowSize * arrowSize / 8) << "the arrow at the upper left corner";
    EXPECT_EQ(0, changedElsewhere) << "nothing beyond the glow and the arrow";

    ui.CloseDialog(pointer);
    ui.CloseDialog(menu);
    ui.Update(TutorialGlowStep);
}
