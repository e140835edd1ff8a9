// A frame of the user interface with 20 open dialogs on the Direct3D 9 plug-in at 1024 x 768: the engine's CPU time
// of one Update and one Draw (the sprite batches handed to the plug-in included, the present not) against the main
// loop's fixed step of 1/60 s. The goal: the frame takes at most 0.3 of the step (ratio at least 3.33). Each dialog
// is a panel framed by the nine panel pieces of the built interface sheet holding six buttons (button frames with a
// line of text in the body font), all of the data set the data builder made.
//
// Second figure: the measuring calls that do work in one update of the same unchanged dialogs (goal 0: elements
// measure again only when marked).
#include "BenchComparison.h"
#include "BenchDevice.h"

#include "object/ExternalPtr.h"
#include "system/Time.h"
#include "ui/BorderElement.h"
#include "ui/DialogInstance.h"
#include "ui/Element.h"
#include "ui/ElementDescription.h"
#include "ui/Font.h"
#include "ui/Sprite.h"
#include "ui/SpriteContext.h"
#include "ui/SpriteSheet.h"
#include "ui/UserInterface.h"
#include "video/Configuration.h"
#include "video/Context.h"
#include "video/Device.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
    constexpr int32_t InterfaceBenchDialogs = 20;
    constexpr int32_t InterfaceBenchButtons = 6;
    constexpr int32_t InterfaceBenchPanelWidth = 220;
    constexpr int32_t InterfaceBenchPanelHeight = 200;
    constexpr int32_t InterfaceBenchRowHeight = 28;
    constexpr int32_t InterfaceBenchFramesPerRound = 50;
    constexpr int64_t InterfaceBenchStepTicks = 16666;
    constexpr int32_t InterfaceBenchWidth = 1024;
    constexpr int32_t InterfaceBenchHeight = 768;
    // Measuring calls that did work, over every element of the benchmark.
    int64_t interfaceBenchMeasures = 0;

    // The nine pieces of a frame in piece order, by the name prefix of the sheet's records ("Panel", "Button").
    void InterfaceBenchFrame(UI::BorderElement& frame, Object::ExternalPtr<UI::SpriteSheet> sheet,
                             const wchar_t* prefix)
    {
        static const wchar_t* const pieces[UI::BorderElement::PieceCount] = {
            L"TopLeft", L"Top", L"TopRight", L"Left", L"Center", L"Right", L"BottomLeft", L"Bottom", L"BottomRight"};
        for (int32_t piece = 0; piece < UI::BorderElement::PieceCount; ++piece)
            frame.SetSprite(piece, UI::Sprite(sheet, System::String((std::wstring(prefix) + pieces[piece]).c_str())));
    }

    // A button: its frame with a line of text over it; counts its measuring.
    class InterfaceBenchButton : public UI::BorderElement
    {
    public:
        InterfaceBenchButton(Object::ExternalPtr<UI::SpriteSheet> sheet, Object::ExternalPtr<UI::Font> font,
                             const System::String& text)
            : _font(font), _text(text)
        {
            InterfaceBenchFrame(*this, sheet, L"Button");
        }

        void ComputeSize() override
        {
            if (NeedsSizeCalc())
                ++interfaceBenchMeasures;
            UI::BorderElement::ComputeSize();
        }

        void Draw(UI::SpriteContext& context, unsigned char alpha) const override
        {
            UI::BorderElement::Draw(context, alpha);
            context.AddFont(_font, _text, false, 0, UI::SpriteContext::AlignLeft, GetLayoutLeft() + 8,
                            GetLayoutBottom() - 8, 0xFF202020u);
        }

    private:
        Object::ExternalPtr<UI::Font> _font;
        System::String _text;
    };

    // A panel of a fixed size placed by its alignment: its frame over the whole of it and the buttons in rows.
    class InterfaceBenchPanel : public UI::Element
    {
    public:
        InterfaceBenchPanel(Object::ExternalPtr<UI::SpriteSheet> sheet, Object::ExternalPtr<UI::Font> font,
                            int32_t index)
        {
            auto* frame = new UI::BorderElement();
            InterfaceBenchFrame(*frame, sheet, L"Panel");
            AddChild(frame);
            for (int32_t button = 0; button < InterfaceBenchButtons; ++button)
            {
                const std::wstring text = L"Dialog " + std::to_wstring(index) + L", choice " + std::to_wstring(button);
                AddChild(new InterfaceBenchButton(sheet, font, System::String(text.c_str())));
            }
            SetAlignment(UI::ElementDescription::AlignTopLeft);
        }

        void ComputeSize() override
        {
            if (!NeedsSizeCalc())
                return;
            ++interfaceBenchMeasures;
            for (int32_t i = 0; i < ChildCount(); ++i)
                Child(i)->ComputeSize();
            _layoutWidth = InterfaceBenchPanelWidth;
            _layoutHeight = InterfaceBenchPanelHeight;
            _flags &= ~FlagNeedsSize;
        }

        void ComputeLayout(int32_t left, int32_t top, int32_t right, int32_t bottom) override
        {
            UI::Element::ComputeLayout(left, top, right, bottom);
            int32_t x = 0, y = 0, w = 0, h = 0;
            GetAlignedPosition(left, top, right, bottom, 0, 0, x, y, w, h, false, false);
            _layoutLeft = x;
            _layoutTop = y;
            _layoutRight = x + w;
            _layoutBottom = y + h;
            Child(0)->ComputeLayout(x, y, x + w, y + h);
            for (int32_t i = 1; i < ChildCount(); ++i)
            {
                const int32_t rowTop = y + 12 + (i - 1) * InterfaceBenchRowHeight;
                Child(i)->ComputeLayout(x + 12, rowTop, x + w - 12, rowTop + InterfaceBenchRowHeight - 4);
            }
        }

        void Draw(UI::SpriteContext& context, unsigned char alpha) const override
        {
            UI::Element::Draw(context, alpha);
            for (int32_t i = 0; i < ChildCount(); ++i)
                Child(i)->Draw(context, alpha);
        }
    };
}

int RunBenchmark(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
    Video::Device* device = Video::Device::Get();
    Video::Configuration* configuration = Video::Configuration::Get();
    if (device == nullptr || configuration == nullptr)
    {
        std::fprintf(stderr, "The video device did not start.\n");
        return 1;
    }
    Video::Context context(device, 0x100000, 0x40000, 0, nullptr, nullptr);
    if (!Bench::ResetDeviceWindowed(context, InterfaceBenchWidth, InterfaceBenchHeight))
    {
        std::fprintf(stderr, "The device could not be set to %d x %d.\n", InterfaceBenchWidth, InterfaceBenchHeight);
        return 1;
    }
    std::printf("User interface benchmark: %d dialogs on the Direct3D 9 plug-in at %d x %d, %d-bit build\n",
                InterfaceBenchDialogs, device->GetWidth(), device->GetHeight(), static_cast<int>(sizeof(void*) * 8));

    const Object::ExternalPtr<UI::SpriteSheet> sheet{System::Filename(L"Dialog/SpriteSheet.rsc")};
    const Object::ExternalPtr<UI::Font> font{System::Filename(L"Font/Body.rsc")};
    if (sheet.IsNull() || font.IsNull())
    {
        std::fprintf(stderr, "The built interface sheet or body font did not load.\n");
        return 1;
    }

    UI::UserInterface ui;
    // The interface deletes the dialogs once closed.
    std::vector<UI::DialogInstance*> dialogs;
    for (int32_t i = 0; i < InterfaceBenchDialogs; ++i)
    {
        dialogs.push_back(
            new UI::DialogInstance(&ui, new InterfaceBenchPanel(sheet, font, i), nullptr, nullptr, nullptr, 0));
        ui.AddDialog(dialogs.back());
    }
    const System::Time step(static_cast<int64_t>(InterfaceBenchStepTicks));
    ui.Update(step);
    const int64_t firstMeasures = interfaceBenchMeasures;
    // Spread over the screen in a 5 x 4 grid, overlapping a little.
    for (int32_t i = 0; i < InterfaceBenchDialogs; ++i)
        dialogs[i]->SetUpperLeft((i % 5) * 200, (i / 5) * 190, false);
    ui.Update(step);

    auto frame = [&]() {
        const double start = Bench::Now();
        ui.Update(step);
        if (context.BeginCommands())
        {
            ui.Draw(context);
            const double seconds = Bench::Now() - start;
            context.EndCommands();
            context.Finish();
            return seconds;
        }
        return Bench::Now() - start;
    };
    int32_t draws = 0;
    if (context.BeginCommands())
    {
        ui.Draw(context);
        draws = context.GetDrawsSubmitted();
        context.EndCommands();
        context.Finish();
    }
    std::printf("One frame submits %d draws.\n", draws);

    Bench::Comparison("Update and Draw of 20 dialogs at 1024 x 768 (goal: ratio >= 3.33)",
                      Bench::Unit{"ms/frame", 1.0, 1e3, false})
        .Engine([&] {
            double seconds = 0.0;
            for (int32_t i = 0; i < InterfaceBenchFramesPerRound; ++i)
                seconds += frame();
            return seconds / InterfaceBenchFramesPerRound;
        })
        .Reference("the 1/60 s step", [] { return 1.0 / 60.0; })
        .Run(rounds);

    interfaceBenchMeasures = 0;
    ui.Update(step);
    std::printf("Layout of 20 unchanged dialogs: %lld measuring calls doing work per update (goal 0; the first "
                "layout made %lld)\n",
                static_cast<long long>(interfaceBenchMeasures), static_cast<long long>(firstMeasures));

    for (UI::DialogInstance* dialog : dialogs)
        ui.CloseDialog(dialog);
    ui.Update(step);
    return 0;
}
