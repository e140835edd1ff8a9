#pragma once

// Shared by the tests of the arranging elements (tables, ribbons, relative layouts): boxes of a fixed padded size
// written as description files, boxes that note their draws and their deletion, a drawing context on the
// recording plug-in and a dialog to build with.

#include "engine/ui/ElementFixture.h"
#include "engine/ui/InterfaceFixture.h"
#include "engine/ui/SpriteFixture.h"
#include "resource-writer/CompiledFile.h"
#include "resource-writer/ElementDescriptionWriter.h"
#include "ui/Dialog.h"
#include "ui/ElementDescription.h"
#include "ui/SpriteContext.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ArrangementFixture
{
    // A box of a natural size that appends "<name> <alpha>" to the log when drawn and "<name> deleted" when
    // deleted.
    class NotedBox : public ElementFixture::BoxElement
    {
    public:
        NotedBox(std::vector<std::string>& log, const char* name, int32_t width, int32_t height)
            : _log(log), _note(name)
        {
            naturalWidth = width;
            naturalHeight = height;
            SetAlignment(UI::ElementDescription::AlignTopLeft);
        }
        ~NotedBox() override { _log.push_back(_note + " deleted"); }

        void Draw(UI::SpriteContext&, unsigned char alpha) const override
        {
            _log.push_back(_note + " " + std::to_string(alpha));
        }

    private:
        std::vector<std::string>& _log;
        std::string _note;
    };

    // A box description made in code whose elements are noted boxes of that size named after the description's
    // identifier; handed to the resource cache under its path (Files::AddNoted).
    class NotedBoxDescription : public ElementFixture::BoxDescription
    {
    public:
        NotedBoxDescription(std::vector<std::string>& log, int32_t width, int32_t height)
            : _log(log), _width(width), _height(height)
        {
        }

        UI::Element* CreateInstance(const UI::Dialog*) const override
        {
            const System::String identifier = GetPath().GetPathIdentifer();
            std::string name;
            for (int32_t i = 0; i < identifier.GetLength(); ++i)
                name += static_cast<char>(identifier.Get()[i]);
            NotedBox* box = new NotedBox(_log, name.c_str(), _width, _height);
            UI::ElementDescription::CreateInstance(box);
            box->SetAlignment(UI::ElementDescription::AlignTopLeft);
            return box;
        }

    private:
        std::vector<std::string>& _log;
        int32_t _width;
        int32_t _height;
    };

    // (left, top, right, bottom) of an element's layout rectangle.
    inline std::vector<int32_t> Rect(const UI::Element* element)
    {
        if (element == nullptr)
            return {};
        return {element->GetLayoutLeft(), element->GetLayoutTop(), element->GetLayoutRight(),
                element->GetLayoutBottom()};
    }

    struct Files : SpriteFixture::SpriteFiles
    {
        // A box description whose elements have the padded size width x height (as their minimum size) and
        // place themselves top-left; written at the path and loaded.
        const ElementFixture::BoxDescription* WriteBox(const wchar_t* path, int32_t width, int32_t height,
                                                       uint32_t flags = 0)
        {
            ResourceWriter::ElementFields fields;
            fields.minWidth = width;
            fields.minHeight = height;
            fields.flags = flags;
            fields.alignment = UI::ElementDescription::AlignTopLeft;
            ResourceWriter::CompiledFile file;
            EXPECT_TRUE(file.Create(CompiledFile(path), ElementFixture::BoxDescription::TypeId(),
                                    ElementFixture::BoxDescription::FileVersion));
            ResourceWriter::WriteElementDescriptionData(file.GetStream(), fields);
            EXPECT_TRUE(file.Close());
            return Load<ElementFixture::BoxDescription>(path);
        }

        // A noted box description of that size at the path ("Dir\\File.rsc:name"), in the cache.
        void AddNoted(const wchar_t* path, int32_t width, int32_t height)
        {
            NotedBoxDescription* description = new NotedBoxDescription(log, width, height);
            description->SetPath(System::Filename(path));
            cache->Add(description);
        }

        // The log of what the element draws with that alpha.
        std::vector<std::string> DrawnBy(const UI::Element& element, unsigned char alpha)
        {
            log.clear();
            UI::SpriteContext sprites(*context);
            element.Draw(sprites, alpha);
            return log;
        }

        std::vector<std::string> log;  // of the noted boxes
        const UI::Dialog dialog;
    };
}
