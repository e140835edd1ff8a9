// The tutorial's pointer drawn by the plug-in over shipped windows: the glow of the built data frames the element it
// points at, reaching 13 units beyond each edge, and the arrow stands at its corner, kept on the screen; nothing else
// of the screen changes. An element at the screen's bottom edge with the arrow below it (as the toolbar's buttons
// are pointed at) keeps its glow in place.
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
    // The arrow's rotation for its lower left corner.
    constexpr int32_t TutorialGlowLowerLeft = 90;

    using TutorialGlowDrawTest = Lumivex9Test::ShownWindowOverCache;

    bool TutorialGlowDiffers(uint32_t a, uint32_t b) { return !InterfaceDraw::Near(a, b, 8); }

    // The part of the area on a screen of the size.
    InterfaceDraw::Area TutorialGlowOnScreen(const InterfaceDraw::Area& area, int32_t width, int32_t height)
    {
        return InterfaceDraw::Area{std::max(0, area.left), std::max(0, area.top), std::min(width, area.right),
                                   std::min(height, area.bottom)};
    }

    struct TutorialGlowCase
    {
        const wchar_t* dialog;
        const wchar_t* element;
        int32_t arrowRotation;
    };

    // The pointer drawn over the element: every side of the glow's frame glows, the arrow stands at the rotation's
    // corner moved onto the screen, and nothing changes beyond the glow and the arrow.
    void CheckPointer(const InterfaceDraw::Pixels& before, const InterfaceDraw::Pixels& after,
                      const InterfaceDraw::Area& element, const TutorialHighlightDialog& pointer, int32_t rotation)
    {
        const int32_t margin = TutorialHighlightDialog::GlowMargin;
        const InterfaceDraw::Area glow{element.left - margin, element.top - margin, element.right + margin,
                                       element.bottom + margin};
        const int32_t arrowSize = pointer.arrow->GetSprite().Width();
        ASSERT_GT(arrowSize, 0);
        const int32_t arrowLeft = std::clamp(element.left - arrowSize, 0, after.width - arrowSize);
        const int32_t cornerTop = rotation == TutorialGlowLowerLeft ? element.bottom : element.top - arrowSize;
        const int32_t arrowTop = std::clamp(cornerTop, 0, after.height - arrowSize);
        const InterfaceDraw::Area arrow{arrowLeft, arrowTop, arrowLeft + arrowSize, arrowTop + arrowSize};
        // The frame's band between the glow's edge and the element's, on each side, as far as the screen shows it.
        const InterfaceDraw::Area bands[] = {
            TutorialGlowOnScreen({glow.left, glow.top, glow.right, element.top}, after.width, after.height),
            TutorialGlowOnScreen({glow.left, element.bottom, glow.right, glow.bottom}, after.width, after.height),
            TutorialGlowOnScreen({glow.left, element.top, element.left, element.bottom}, after.width, after.height),
            TutorialGlowOnScreen({element.right, element.top, glow.right, element.bottom}, after.width, after.height)};
        int32_t changedArrow = 0;
        int32_t changedElsewhere = 0;
        for (int32_t y = 0; y < after.height; ++y)
        {
            for (int32_t x = 0; x < after.width; ++x)
            {
                if (!TutorialGlowDiffers(before.At(x, y), after.At(x, y)))
                    continue;
                if (arrow.Holds(x, y))
                    ++changedArrow;
                else if (!glow.Holds(x, y))
                    ++changedElsewhere;
            }
        }
        for (const InterfaceDraw::Area& band : bands)
        {
            int32_t changed = 0;
            for (int32_t y = band.top; y < band.bottom; ++y)
                for (int32_t x = band.left; x < band.right; ++x)
                    changed += TutorialGlowDiffers(before.At(x, y), after.At(x, y)) ? 1 : 0;
            EXPECT_GT(changed, band.Size() / 4) << "every side of the frame glows";
        }
        EXPECT_GT(changedArrow, arrowSize * arrowSize / 8) << "the arrow at its corner";
        EXPECT_EQ(0, changedElsewhere) << "nothing beyond the glow and the arrow";
    }
}

TEST_F(TutorialGlowDrawTest, TheGlowFramesTheElementAndTheArrowStandsAtItsCorner)
{
    // The main menu's first button, the arrow at its upper left; the version text at the screen's bottom left, the
    // arrow at its lower left, where the screen has less room than the arrow needs.
    const TutorialGlowCase cases[] = {{L"Dialog/MainMenu.rsc", L"buttonNew", 0},
                                      {L"Dialog/BuildId.rsc", L"textBuildId", TutorialGlowLowerLeft}};
    for (const TutorialGlowCase& shown : cases)
    {
        SCOPED_TRACE(testing::Message() << shown.dialog << " " << shown.arrowRotation);
        const Object::ExternalPtr<UI::Dialog> windowDialog{System::Filename(shown.dialog)};
        const Object::ExternalPtr<UI::Dialog> pointerDialog{System::Filename(L"Dialog/TutorialHighlight.rsc")};
        ASSERT_TRUE(windowDialog.IsValid());
        ASSERT_TRUE(pointerDialog.IsValid());
        UI::UserInterface ui;
        auto* window = new UI::DialogInstance(&ui, windowDialog.Get(), nullptr, nullptr, nullptr, 0);
        ui.AddDialog(window);
        ui.Update(TutorialGlowStep);
        UI::Element* target = window->FindElement(System::String(shown.element)).Get();
        ASSERT_NE(nullptr, target);
        const InterfaceDraw::Pixels before = InterfaceDraw::Draw(*_context, ui, TutorialGlowBackground);

        auto* pointer =
            new TutorialHighlightDialog(&ui, pointerDialog.Get(), window, target, shown.arrowRotation, nullptr);
        ui.AddDialog(pointer);
        ui.Update(System::Time());
        ui.Update(System::Time());
        const InterfaceDraw::Pixels after = InterfaceDraw::Draw(*_context, ui, TutorialGlowBackground);
        ASSERT_EQ(before.width, after.width);
        CheckPointer(before, after, InterfaceDraw::AreaOf(*target), *pointer, shown.arrowRotation);

        ui.CloseDialog(pointer);
        ui.CloseDialog(window);
        ui.Update(TutorialGlowStep);
    }
}
