#pragma once

// Clicks through a running game on the real plug-in with the scripted input source: the pointer put on a pixel or an
// element's middle and a button pressed and let go over undrawn frames, a key map action's key pressed, a world
// point's pixel, the root toolbar and its entries, a drawn frame read back and an element's rectangle in pixels.

#include "InterfaceDraw.h"
#include "Lumivex9Fixture.h"

#include "game/application/MenuRunScenario.h"

#include "application/GameCamera.h"
#include "interface/hud/ToolbarDialog.h"

#include "input/Configuration.h"
#include "input/InputCodes.h"
#include "input/KeyMap.h"
#include "math/Vector2.h"
#include "ui/Element.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ClickRun
{
    // The scripted mouse's buttons.
    constexpr int32_t Left = 0;
    constexpr int32_t Right = 1;

    class ClickRunDrawTest : public Lumivex9Test::ShownWindowWithScriptedInput
    {
    protected:
        // The pointer on the pixel, a frame, the button down for a frame and up again for two. None is drawn.
        void ClickAt(MenuRun::MenuRunLoop& run, int32_t x, int32_t y, int32_t button = Left)
        {
            source.mouse.cursorX = x;
            source.mouse.cursorY = y;
            run.Frame(false);
            source.mouse.buttons[button] = Input::RawInputSource::DownBit;
            run.Frame(false);
            source.mouse.buttons[button] = 0;
            run.Frame(false);
            run.Frame(false);
        }

        // A click on the middle of the element, at the interface's scale.
        void ClickOn(MenuRun::MenuRunLoop& run, const UI::Element& element, const UI::UserInterface& ui)
        {
            const float scale = ui.UIScaled(1000) / 1000.0f;
            ClickAt(run, static_cast<int32_t>((element.GetLayoutLeft() + element.GetLayoutRight()) / 2 * scale),
                    static_cast<int32_t>((element.GetLayoutTop() + element.GetLayoutBottom()) / 2 * scale));
        }

        // The key of the action's first binding, one frame down and one up.
        void PressAction(MenuRun::MenuRunLoop& run, int32_t action)
        {
            const Input::KeyMap* keys = Input::Configuration::Get()->GetKeyMap();
            ASSERT_EQ(Input::Device::Keyboard, keys->GetDeviceForId(action, 0));
            const int32_t input = keys->GetInputForId(action, 0);
            int32_t scan = 0;
            while (scan < Input::ScanCodeCount && Input::KeyboardInputForScanCode(scan) != input)
                ++scan;
            ASSERT_LT(scan, Input::ScanCodeCount) << "no scan code for the action " << action;
            source.keys[scan] = Input::RawInputSource::DownBit;
            run.Frame(false);
            source.keys[scan] = 0;
            run.Frame(false);
        }

        // The pixel the point shows at; false off the screen.
        bool ScreenOf(const GameLoop& game, const Math::Vector3& point, int32_t& px, int32_t& py) const
        {
            Math::Vector2 screen;
            if (!game.camera->WorldToScreen(point, screen))
                return false;
            px = static_cast<int32_t>(screen.X().AsFloat());
            py = static_cast<int32_t>(screen.Y().AsFloat());
            return px >= 0 && py >= 0 && px < _device->GetWidth() && py < _device->GetHeight();
        }

        // The root bar: the toolbar without a parent.
        static ToolbarDialog* RootBar(const UI::UserInterface& ui)
        {
            for (auto it = ui.GetFirstDialog(); it.IsValid(); it.Next())
            {
                auto* bar = dynamic_cast<ToolbarDialog*>(*it);
                if (bar != nullptr && bar->GetParent() == nullptr)
                    return bar;
            }
            return nullptr;
        }

        // The bar's entry element of the name; null when none.
        static UI::Element* Entry(const ToolbarDialog& bar, const wchar_t* name)
        {
            return bar.FindElement(System::String(name)).Get();
        }

        // A drawn frame, read back.
        InterfaceDraw::Pixels DrawnFrame(MenuRun::MenuRunLoop& run)
        {
            InterfaceDraw::Pixels pixels;
            pixels.width = _device->GetWidth();
            pixels.height = _device->GetHeight();
            pixels.values = CaptureFrame(run.mainLoop->GetContext(), [&]() { run.Frame(true); });
            return pixels;
        }

        // The element's rectangle in pixels.
        static InterfaceDraw::Area PixelsOf(const UI::Element& element, const UI::UserInterface& ui)
        {
            const float scale = ui.UIScaled(1000) / 1000.0f;
            const InterfaceDraw::Area area = InterfaceDraw::AreaOf(element);
            return InterfaceDraw::Area{static_cast<int32_t>(area.left * scale), static_cast<int32_t>(area.top * scale),
                                       static_cast<int32_t>(area.right * scale),
                                       static_cast<int32_t>(area.bottom * scale)};
        }

    };
}
