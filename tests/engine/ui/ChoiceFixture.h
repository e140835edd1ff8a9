#pragma once

// Lists, radio groups, page sets and tab sets for their tests: box descriptions of a padded size, quads that draw
// sheet A's "quad", and a kept logging dialog on a user interface fed by the scripted input device, whose steps
// move the mouse, run one update and deliver its queued events at once.

#include "engine/input/ScriptedInput.h"
#include "engine/ui/ElementFixture.h"
#include "engine/ui/SpriteFixture.h"
#include "input/Device.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/ElementDescriptionWriter.h"
#include "ui/Dialog.h"
#include "ui/ElementDescription.h"
#include "ui/SpriteContext.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ChoiceFixture
{
    struct ChoiceFiles : SpriteFixture::SpriteFiles
    {
        void TearDown() override
        {
            if (dialog != nullptr)
            {
                ui.CloseDialog(dialog.get());
                ui.Update(System::Time());
            }
            if (device != nullptr)
            {
                device->SetRawInputSource(nullptr);
                device->ResetState();
            }
            SpriteFixture::SpriteFiles::TearDown();
        }

        // A box description of that padded size, top-left; its reference.
        System::Filename Box(int32_t width, int32_t height)
        {
            const std::wstring path = L"Boxes\\Box" + std::to_wstring(width) + L"x" + std::to_wstring(height) + L".rsc";
            ResourceWriter::ElementFields fields;
            fields.minWidth = width;
            fields.minHeight = height;
            fields.alignment = UI::ElementDescription::AlignTopLeft;
            ResourceWriter::CompiledFile file;
            EXPECT_TRUE(file.Create(CompiledFile(path.c_str()), ElementFixture::BoxDescription::TypeId(),
                                    ElementFixture::BoxDescription::FileVersion));
            ResourceWriter::WriteElementDescriptionData(file.GetStream(), fields);
            EXPECT_TRUE(file.Close());
            return System::Filename((path + L":resource").c_str());
        }

        // A border description that draws sheet A's quad as its centre piece over its whole rectangle; its
        // reference.
        System::Filename Quad(const wchar_t* name, uint32_t color)
        {
            const std::wstring path = std::wstring(L"Quads\\") + name + L".rsc";
            ResourceWriter::BorderFields quad;
            quad.sheet = System::Filename(L"Sheets\\A.rsc:resource");
            quad.names[UI::BorderElement::PieceCenter] = System::String(L"quad");
            quad.element.color = color;
            EXPECT_TRUE(ResourceWriter::WriteBorderDescription(CompiledFile(path.c_str()), quad));
            return System::Filename((path + L":resource").c_str());
        }

        // A description loaded from its compiled file, made through a plain dialog.
        template <typename Description>
        std::unique_ptr<UI::Element> Make(const wchar_t* path)
        {
            const auto* description = Object::ExternalPtr<Description>(System::Filename(path)).Get();
            EXPECT_NE(nullptr, description);
            if (description == nullptr)
                return nullptr;
            const UI::Dialog plain;
            return std::unique_ptr<UI::Element>(description->CreateInstance(&plain));
        }

        // Opens a kept logging dialog on the root (the dialog's from then on) with the scripted mouse.
        void Open(UI::Element* root)
        {
            device = Input::Device::Get();
            ASSERT_NE(nullptr, device);
            device->ResetState();
            device->SetRawInputSource(&source);
            dialog = std::make_unique<ElementFixture::LoggingDialog>(&ui, root, nullptr, nullptr, nullptr, 0);
            dialog->SetFlagsOnOff(UI::Dialog::FlagKeep, 0);
            ui.AddDialog(dialog.get());
        }

        // One update with the mouse at (x, y), the left button down or not; the events delivered in it.
        std::vector<std::string> Step(int32_t x, int32_t y, bool left)
        {
            source.mouse.cursorX = x;
            source.mouse.cursorY = y;
            source.mouse.buttons[0] = left ? Input::RawInputSource::DownBit : 0;
            device->Update(ScriptedInput::Step);
            dialog->events.clear();
            ui.Update(ScriptedInput::Step);
            ui.UpdateEvents();
            return dialog->events;
        }

        // A hover, a press and a release at (x, y); the events of the release's update.
        std::vector<std::string> Click(int32_t x, int32_t y)
        {
            Step(x, y, false);
            Step(x, y, true);
            return Step(x, y, false);
        }

        // Draws the element alone; the recorded draws keep their vertices.
        void DrawAlone(const UI::Element& element, unsigned char alpha = 255)
        {
            Recording::Reset();
            Recording::KeepVertices(true);
            UI::SpriteContext sprites(*context);
            sprites.Begin(1.0f, nullptr, nullptr);
            element.Draw(sprites, alpha);
            sprites.End();
        }

        Input::Device* device = nullptr;
        ScriptedInput::Source source;
        std::unique_ptr<ElementFixture::LoggingDialog> dialog;
        UI::UserInterface ui;
    };

    // Only the events whose text starts with the prefix.
    inline std::vector<std::string> EventsOf(const std::vector<std::string>& events, const std::string& prefix)
    {
        std::vector<std::string> kept;
        for (const std::string& event : events)
        {
            if (event.rfind(prefix, 0) == 0)
                kept.push_back(event);
        }
        return kept;
    }
}
