#pragma once

// The building windows' panels on a running game of the test's own (the citizens' fixture: a map, a town, a
// calendar, the profession list): each test builds the panel's elements in code under a window of its own, with the
// texts of the build bar's table ("param" is "@0", "total" "@0 / @1", "name" "Hut"), and opens the panel on an entity
// of its test kinds. Besides, the settings bytes a window's controller stores and reads back.

#include "../hud/BuildBarFixture.h"
#include "game/citizen/CitizenFixture.h"
#include "Mutations.h"

#include "application/GameCamera.h"
#include "citizen/CitizenAIDescription.h"
#include "entity/StatusIconComponent.h"
#include "interface/tools/ToolController.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "ui/ButtonElement.h"
#include "ui/DialogController.h"
#include "ui/DialogInstance.h"
#include "ui/GroupElement.h"
#include "ui/ProgressElement.h"
#include "ui/StringTable.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"
#include "volume/Frustum.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace WindowPanelFixture
{
    inline bool IsHidden(const UI::Element* element) { return (element->GetElementFlags() & UI::Element::FlagHidden) != 0; }

    // The settings bytes the controller stores.
    inline Mutations::Bytes SettingsOf(UI::DialogController* controller)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 10);
        controller->OnSerializeSettings(stream);
        return Mutations::Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    // Reads the bytes back through the controller's settings.
    inline void SettingsInto(UI::DialogController* controller, const Mutations::Bytes& bytes)
    {
        IO::MemoryStream in;
        in.Open(static_cast<int32_t>(bytes.size()));
        if (!bytes.empty())
            std::memcpy(in.GetData(), bytes.data(), bytes.size());
        controller->OnSerializeSettings(in);
    }

    // A settings block of the version holding the values.
    inline Mutations::Bytes SettingsBlock(int32_t version, std::vector<int32_t> values)
    {
        IO::MemoryStream stream;
        stream.Create(1 << 10);
        {
            IO::Serializer serializer(stream, version);
            for (int32_t& value : values)
                serializer.Serialize(value);
        }
        return Mutations::Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    struct PanelTest : CitizenFixture::CitizenLife
    {
        void SetUp() override
        {
            CitizenLife::SetUp();
            ASSERT_TRUE(BuildBarFixture::WriteBar());
            texts = Object::ExternalPtr<UI::StringTable>(System::Filename(BuildBarFixture::TextsPath));
            ASSERT_FALSE(texts.IsNull());
        }

        void TearDown() override
        {
            window.reset();
            CitizenLife::TearDown();
        }

        // A description of the class, cached under a path of its own.
        template <typename T>
        T* Made()
        {
            T* description = new T();
            Cache(description, UniquePath(L"Panels", L"Description"));
            return description;
        }

        // An element of the class under the parent, named.
        template <typename T>
        T* Add(UI::Element* parent, const wchar_t* name)
        {
            T* element = new T();
            element->SetName(System::String(name));
            parent->AddChild(element);
            return element;
        }

        // A text element of the table's key under the parent.
        template <typename T = UI::TextElement>
        T* AddText(UI::Element* parent, const wchar_t* name, const wchar_t* key)
        {
            T* text = Add<T>(parent, name);
            text->SetText(UI::String(texts, System::String(key)));
            return text;
        }

        // A progress bar under the parent whose text is the table's key.
        UI::ProgressElement* AddBar(UI::Element* parent, const wchar_t* name, const wchar_t* key = L"param")
        {
            UI::ProgressElement* bar = Add<UI::ProgressElement>(parent, name);
            UI::TextElement* text = new UI::TextElement();
            text->SetText(UI::String(texts, System::String(key)));
            bar->AddChild(text);
            return bar;
        }

        // The bar's text (its child 0).
        static std::wstring BarText(const UI::ProgressElement* bar)
        {
            return static_cast<const UI::TextElement*>(bar->Child(UI::ProgressElement::SlotText))->GetDisplayText().Get();
        }

        // A window over the root (a group made when none is given) for the owner, with the panel on the container
        // (the root when none is given).
        template <typename P>
        P* Open(Object::Base* owner, UI::Element* root, UI::Element* container = nullptr,
                Object::ExternalPtr<UI::DialogControllerConfig> config = {})
        {
            window.reset(new UI::DialogInstance(&ui, root, nullptr, owner, nullptr, 0));
            return static_cast<P*>(window->AddController(P::TypeId(), owner, config, container != nullptr ? container : root));
        }

        Object::ExternalPtr<UI::StringTable> texts;
        UI::UserInterface ui;
        std::unique_ptr<UI::DialogInstance> window;
    };

    // The people's windows: citizens with an AI and status icons, a tool controller and a camera for the windows the
    // panels open (FocusEntity centres the camera), and a string table of the test's own.
    struct PeopleTest : PanelTest
    {
        void SetUp() override
        {
            PanelTest::SetUp();
            mind = new CitizenAIDescription();
            Cache(mind, UniquePath(L"Citizens", L"Mind"));
            icons = new StatusIconDescription();
            Cache(icons, UniquePath(L"Citizens", L"Icons"));
            citizenKind = Kind(L"Citizen", {model, walker, carried, values, mind, icons});
            game->toolController = &tools;
            game->camera = &camera;
        }

        void TearDown() override
        {
            game->camera = nullptr;
            game->toolController = nullptr;
            PanelTest::TearDown();
        }

        // The text shown; empty for none.
        static std::wstring Shown(const UI::TextElement* text)
        {
            const wchar_t* shown = text->GetDisplayText().Get();
            return shown != nullptr ? shown : L"";
        }

        CitizenAIDescription* mind = nullptr;
        StatusIconDescription* icons = nullptr;
        ToolController tools;
        GameCamera camera{Volume::Frustum(Math::Scalar(2.0f), Math::Scalar(70.0f), Math::Scalar(60.0f),
                                          Math::Scalar(45.0f)),
                          GameLoop::CameraYaw, GameLoop::CameraPitch, GameLoop::CameraDistance};
    };
}
