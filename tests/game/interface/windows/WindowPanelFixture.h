#pragma once

// The building windows' panels on a running game of the test's own (the citizens' fixture: a map, a town, a
// calendar, the profession list): each test builds the panel's elements in code under a window of its own, with the
// texts of the build bar's table ("param" is "@0", "total" "@0 / @1", "name" "Hut"), and opens the panel on an entity
// of its test kinds.

#include "../hud/BuildBarFixture.h"
#include "game/citizen/CitizenFixture.h"

#include "ui/ButtonElement.h"
#include "ui/DialogInstance.h"
#include "ui/GroupElement.h"
#include "ui/ProgressElement.h"
#include "ui/StringTable.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace WindowPanelFixture
{
    inline bool IsHidden(const UI::Element* element) { return (element->GetElementFlags() & UI::Element::FlagHidden) != 0; }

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
}
