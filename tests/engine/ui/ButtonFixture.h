#pragma once

// Buttons and check boxes for their tests.
//
// Clicks: a kept logging dialog whose root is the button under test, on a user interface fed by the scripted input
// device, with the interface's press and activation sounds set and the key map's action 5 bound to the A key. Each
// step moves the scripted mouse, runs one interface update and delivers its events at once.
//
// Pictures: compiled descriptions on the sprite fixture's sheet A, each slot a border description that draws one
// quad (its centre piece) in a colour of its own, so that the quads of one draw tell which child drew them.

#include "audio/Scene.h"
#include "audio/SoundEffect.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/ElementFixture.h"
#include "engine/ui/SpriteFixture.h"
#include "input/Configuration.h"
#include "input/InputCodes.h"
#include "input/KeyMap.h"
#include "resource-writer/ButtonDescriptionWriter.h"
#include "resource-writer/ElementDescriptionWriter.h"
#include "ui/ButtonElement.h"
#include "ui/Dialog.h"
#include "ui/SpriteContext.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ButtonFixture
{
    // The action the tests bind, and the key it is bound to.
    constexpr int32_t Action = 5;

    // Visuals: normal 40 x 20, disabled 40 x 20, hover 60 x 30, pressed 40 x 20; a 30 x 10 label.
    constexpr int32_t VisualSizes[UI::ButtonElement::StateCount][2] = {{40, 20}, {40, 20}, {60, 30}, {40, 20}};
    constexpr int32_t LabelWidth = 30;
    constexpr int32_t LabelHeight = 10;
    // The label's colour in each state.
    constexpr uint32_t StateColors[UI::ButtonElement::StateCount] = {0xFF0000A0, 0xFF0000B0, 0xFF0000C0, 0xFF0000D0};

    inline ElementFixture::BoxElement* NewBox(const wchar_t* name, int32_t width, int32_t height)
    {
        auto* box = new ElementFixture::BoxElement();
        box->SetName(System::String(name));
        box->naturalWidth = width;
        box->naturalHeight = height;
        box->SetAlignment(UI::ElementDescription::AlignTopLeft);
        return box;
    }

    // Fills a button made in code as its description would: the five slots of boxes, the label in the normal
    // colour, the four colours; named "button", top-left.
    inline void Fill(UI::ButtonElement& button)
    {
        const wchar_t* const names[UI::ButtonElement::StateCount] = {L"normal", L"disabled", L"hover", L"pressed"};
        for (int32_t state = 0; state < UI::ButtonElement::StateCount; ++state)
            button.AddChild(NewBox(names[state], VisualSizes[state][0], VisualSizes[state][1]));
        button.AddChild(NewBox(L"label", LabelWidth, LabelHeight));
        button.Child(UI::ButtonElement::SlotLabel)->SetColor(StateColors[UI::ButtonElement::StateNormal]);
        for (int32_t state = 0; state < UI::ButtonElement::StateCount; ++state)
            button.SetStateColor(state, StateColors[state]);
        button.SetName(System::String(L"button"));
        button.SetAlignment(UI::ElementDescription::AlignTopLeft);
    }

    struct Clicks : ScriptedInput::Fixture
    {
        void SetUp() override
        {
            ScriptedInput::Fixture::SetUp();
            const Input::Configuration* configuration = Input::Configuration::Get();
            ASSERT_TRUE(configuration != nullptr && configuration->GetKeyMap() != nullptr);
            keyMap = configuration->GetKeyMap();
            savedKeys = *keyMap;
            keyMap->RegisterInput(Action, Input::Device::Keyboard, Input::KeyA, L"ButtonTestAction", false);
            ui.SetAudioScene(&scene);
            ui.SetSound(UI::UserInterface::SoundButtonPressed, Object::ExternalPtr<Audio::SoundEffect>(&pressedSound));
            ui.SetSound(UI::UserInterface::SoundButtonActivated,
                        Object::ExternalPtr<Audio::SoundEffect>(&activatedSound));
        }

        void TearDown() override
        {
            if (dialog != nullptr)
            {
                ui.CloseDialog(dialog.get());
                ui.Update(System::Time());
            }
            if (keyMap != nullptr)
                *keyMap = savedKeys;
            ScriptedInput::Fixture::TearDown();
        }

        // Opens the dialog on the root; the element is the dialog's from then on.
        void Open(UI::Element* root)
        {
            dialog = std::make_unique<ElementFixture::LoggingDialog>(&ui, root, nullptr, nullptr, nullptr, 0);
            dialog->SetFlagsOnOff(UI::Dialog::FlagKeep, 0);
            ui.AddDialog(dialog.get());
        }

        // One step with the mouse at (x, y), the left button held or not, the A key down or not: the events of the
        // element named "button" followed by the interface sounds played ("sound 4", "sound 5").
        std::vector<std::string> Step(int32_t x, int32_t y, bool left, bool key = false)
        {
            SetKey(ScriptedInput::ScanA, key);
            source.mouse.cursorX = x;
            source.mouse.cursorY = y;
            source.mouse.buttons[0] = left ? Input::RawInputSource::DownBit : 0;
            Update();
            dialog->events.clear();
            ui.Update(ScriptedInput::Step);
            ui.UpdateEvents();
            std::vector<std::string> happened;
            for (const std::string& event : dialog->events)
            {
                if (event.rfind("button ", 0) == 0)
                    happened.push_back(event);
            }
            for (int32_t slot = 0; slot < Audio::Scene::EffectCount; ++slot)
            {
                const Audio::SoundEffect* played = scene.GetEffect(slot).effect.Get();
                if (played == &pressedSound)
                    happened.push_back("sound 4");
                else if (played == &activatedSound)
                    happened.push_back("sound 5");
            }
            scene.StopAll();
            return happened;
        }

        Input::KeyMap* keyMap = nullptr;
        Input::KeyMap savedKeys;
        std::unique_ptr<ElementFixture::LoggingDialog> dialog;
        UI::UserInterface ui;
        Audio::Scene scene;
        Audio::SoundEffect pressedSound;
        Audio::SoundEffect activatedSound;
    };

    using Happened = std::vector<std::string>;

    // The colours of the pieces the sprite fixture's sheet A holds; a border description drawing "quad" as its
    // centre piece in the colour given.
    struct Pictures : SpriteFixture::SpriteFiles
    {
        void WriteQuad(const wchar_t* path, uint32_t color)
        {
            ResourceWriter::BorderFields quad;
            quad.sheet = System::Filename(L"Sheets\\A.rsc:resource");
            quad.names[UI::BorderElement::PieceCenter] = System::String(L"quad");
            quad.element.color = color;
            ASSERT_TRUE(ResourceWriter::WriteBorderDescription(CompiledFile(path), quad));
        }

        // Quads "Parts\\<name>.rsc" for the border (colour 0xFF000001), the four visuals (0xFF000010 to
        // 0xFF000040), the label (0xFF000099, which the button replaces) and the check mark (0xFF000050); the
        // button's fields naming them, with the state colours, minimum size 40 x 20, top-left.
        ResourceWriter::ButtonFields WriteParts()
        {
            WriteQuad(L"Parts\\Border.rsc", 0xFF000001);
            const wchar_t* const visuals[UI::ButtonElement::StateCount] = {L"Parts\\Normal.rsc", L"Parts\\Disabled.rsc",
                                                                            L"Parts\\Hover.rsc", L"Parts\\Pressed.rsc"};
            ResourceWriter::ButtonFields fields;
            for (int32_t state = 0; state < UI::ButtonElement::StateCount; ++state)
            {
                WriteQuad(visuals[state], 0xFF000000u | (0x10u * static_cast<uint32_t>(state + 1)));
                fields.slots[state] = System::Filename((std::wstring(visuals[state]) + L":resource").c_str());
                fields.colors[state] = StateColors[state];
            }
            WriteQuad(L"Parts\\Label.rsc", 0xFF000099);
            WriteQuad(L"Parts\\Mark.rsc", 0xFF000050);
            fields.slots[UI::ButtonElement::SlotLabel] = System::Filename(L"Parts\\Label.rsc:resource");
            fields.element.border = System::Filename(L"Parts\\Border.rsc:resource");
            fields.element.minWidth = 40;
            fields.element.minHeight = 20;
            fields.element.alignment = UI::ElementDescription::AlignTopLeft;
            return fields;
        }

        // The colour of each quad of the one draw the element makes, in drawing order.
        std::vector<uint32_t> DrawnColors(const UI::Element& element, unsigned char alpha)
        {
            Recording::Reset();
            Recording::KeepVertices(true);
            UI::SpriteContext sprites(*context);
            sprites.Begin(1.0f, nullptr, nullptr);
            element.Draw(sprites, alpha);
            sprites.End();
            std::vector<uint32_t> colors;
            EXPECT_EQ(1, DrawCount()) << "every quad on one sheet: one batch";
            if (DrawCount() == 0)
                return colors;
            const std::vector<SpriteFixture::Vertex> vertices = SpriteFixture::VerticesOf(DrawAt(0));
            for (size_t i = 0; i + 6 <= vertices.size(); i += 6)
                colors.push_back(vertices[i].color);
            return colors;
        }
    };
}
