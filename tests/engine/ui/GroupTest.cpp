// Groups: measuring over the children that count, filling the granted rectangle whatever the alignment, drawing,
// and the description's stored form and children made through the dialog.
#include "engine/ui/ElementFixture.h"
#include "engine/ui/SpriteFixture.h"

#include "resource-writer/CompiledFile.h"
#include "resource-writer/ContainerDescriptionWriter.h"
#include "ui/Dialog.h"
#include "ui/GroupDescription.h"
#include "ui/GroupElement.h"
#include "ui/SpriteContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ElementFixture::BoxElement;
using UI::GroupElement;

namespace
{
    // A box that notes its name and the alpha it is drawn with.
    class GroupNoteElement : public BoxElement
    {
        REFLECTED_TYPE(GroupNoteElement);

    public:
        std::vector<std::string>* log = nullptr;

        void Draw(UI::SpriteContext& context, unsigned char alpha) const override
        {
            BoxElement::Draw(context, alpha);
            std::string name;
            for (int32_t i = 0; i < GetName().GetLength(); ++i)
                name += static_cast<char>(GetName().Get()[i]);
            log->push_back(name + ":" + std::to_string(alpha));
        }
    };
    REFLECTED_TYPE_DEFINE(GroupNoteElement, BoxElement);

    GroupNoteElement* GroupChild(std::vector<std::string>& log, const wchar_t* name, int32_t width, int32_t height,
                                 uint32_t alignment = UI::ElementDescription::AlignTopLeft)
    {
        GroupNoteElement* child = new GroupNoteElement();
        child->log = &log;
        child->SetName(System::String(name));
        child->naturalWidth = width;
        child->naturalHeight = height;
        child->SetAlignment(alignment);
        return child;
    }

    struct GroupDrawing : SpriteFixture::SpriteFiles
    {
        void Draw(const UI::Element& element, unsigned char alpha)
        {
            UI::SpriteContext sprites(*context);
            sprites.Begin(1.0f, nullptr, nullptr);
            element.Draw(sprites, alpha);
            sprites.End();
        }
    };
}

// Without children a group measures 0 by 0 and its padded size is its padding raised to its minimum. With
// children it measures the largest padded size of those that count, fills the granted rectangle less its padding
// whatever its alignment, and lets each child place itself inside; hidden and null children take no space and are
// neither placed nor drawn; a dimmed group halves the alpha its children get.
TEST_F(GroupDrawing, ChildrenShareTheGroupsRectangle)
{
    std::vector<std::string> log;
    GroupElement empty;
    empty.SetPadding(5, 5, 3, 3);
    empty.SetMinSize(12, 4);
    int32_t w = -1, h = -1;
    empty.GetPaddedSize(w, h);
    EXPECT_EQ(0, empty.GetLayoutWidth());
    EXPECT_EQ(0, empty.GetLayoutHeight());
    EXPECT_EQ(12, w);
    EXPECT_EQ(6, h);

    for (uint32_t alignment : {UI::ElementDescription::AlignTopLeft, UI::ElementDescription::AlignBottomRight})
    {
        SCOPED_TRACE(alignment);
        log.clear();
        GroupElement group;
        group.SetPadding(5, 5, 5, 5);
        group.SetAlignment(alignment);
        GroupNoteElement* centred = GroupChild(log, L"centred", 100, 50, UI::ElementDescription::AlignMiddleCenter);
        GroupNoteElement* hidden = GroupChild(log, L"hidden", 280, 190);
        hidden->SetFlagsOnOff(UI::Element::FlagHidden, 0);
        GroupNoteElement* corner = GroupChild(log, L"corner", 20, 60, UI::ElementDescription::AlignBottomRight);
        corner->SetPadding(0, 0, 0, 2);
        group.AddChild(centred);
        group.AddChild(nullptr);
        group.AddChild(hidden);
        group.AddChild(corner);

        group.ComputeSize();
        EXPECT_EQ(100, group.GetLayoutWidth());
        EXPECT_EQ(62, group.GetLayoutHeight());
        group.ComputeLayout(0, 0, 300, 200);
        EXPECT_EQ(5, group.GetLayoutLeft());
        EXPECT_EQ(5, group.GetLayoutTop());
        EXPECT_EQ(295, group.GetLayoutRight());
        EXPECT_EQ(195, group.GetLayoutBottom());
        EXPECT_EQ(100, centred->GetLayoutLeft());
        EXPECT_EQ(75, centred->GetLayoutTop());
        EXPECT_EQ(200, centred->GetLayoutRight());
        EXPECT_EQ(125, centred->GetLayoutBottom());
        EXPECT_EQ(275, corner->GetLayoutLeft());
        EXPECT_EQ(133, corner->GetLayoutTop());
        EXPECT_EQ(0, hidden->GetLayoutRight()) << "not placed";

        Draw(group, 200);
        EXPECT_EQ((std::vector<std::string>{"centred:200", "corner:200"}), log);
        log.clear();
        group.SetFlagsOnOff(UI::Element::FlagDimmed, 0);
        Draw(group, 201);
        EXPECT_EQ((std::vector<std::string>{"centred:100", "corner:100"}), log);

        // A rectangle smaller than the group pushes it left and up.
        group.ComputeLayout(0, 0, 60, 40);
        EXPECT_EQ(-35, group.GetLayoutLeft());
        EXPECT_EQ(-17, group.GetLayoutTop());
        EXPECT_EQ(55, group.GetLayoutRight());
    }
}

namespace
{
    struct GroupDescriptions : InterfaceFixture::ResourceFiles
    {
        void WriteBox(const wchar_t* path, int32_t minWidth)
        {
            ResourceWriter::ElementFields fields;
            fields.minWidth = minWidth;
            fields.minHeight = minWidth / 2;
            ResourceWriter::CompiledFile file;
            ASSERT_TRUE(file.Create(FileOf(path), ElementFixture::BoxDescription::TypeId(),
                                    ElementFixture::BoxDescription::FileVersion));
            ResourceWriter::WriteElementDescriptionData(file.GetStream(), fields);
            ASSERT_TRUE(file.Close());
        }

        ResourceWriter::GroupFields Fields()
        {
            WriteBox(L"Boxes\\Wide.rsc", 80);
            WriteBox(L"Boxes\\Narrow.rsc", 30);
            ResourceWriter::GroupFields fields;
            fields.element.paddingLeft = 2;
            fields.children.Add(System::Filename(L"Boxes\\Wide.rsc:resource"));
            fields.children.Add(System::Filename(L"Boxes\\Missing.rsc:resource"));
            fields.children.Add(System::Filename());
            fields.children.Add(System::Filename(L"Boxes\\Narrow.rsc:resource"));
            return fields;
        }
    };
}

// The stored form read back as written; one slot per child, null where the description made nothing (a missing
// resource, an empty reference, a dialog override that removes it); the group measures what it holds.
TEST_F(GroupDescriptions, StoredFormAndTheChildrenMadeThroughTheDialog)
{
    const ResourceWriter::GroupFields fields = Fields();
    ASSERT_TRUE(ResourceWriter::WriteGroupDescription(FileOf(L"Groups\\Group.rsc"), fields));
    const auto* description = Object::ExternalPtr<UI::GroupDescription>(System::Filename(L"Groups\\Group.rsc")).Get();
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(0x104, description->GetFileVersion());
    ResourceWriter::GroupFields read = fields;
    read.children[1] = System::Filename();  // a reference to nothing reads as an empty one
    EXPECT_EQ(InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteGroupDescriptionData(stream, read); }),
              InterfaceFixture::Saved(*const_cast<UI::GroupDescription*>(description)));
    ASSERT_EQ(4, description->GetChildCount());

    UI::Dialog dialog;
    std::unique_ptr<UI::Element> made(description->CreateInstance(&dialog));
    ASSERT_NE(nullptr, made);
    ASSERT_EQ(GroupElement::TypeId(), made->Type());
    ASSERT_EQ(4, made->ChildCount());
    ASSERT_NE(nullptr, made->Child(0));
    EXPECT_EQ(nullptr, made->Child(1));
    EXPECT_EQ(nullptr, made->Child(2));
    ASSERT_NE(nullptr, made->Child(3));
    EXPECT_EQ(made.get(), made->Child(3)->GetParent());
    int32_t w = 0, h = 0;
    made->GetPaddedSize(w, h);
    EXPECT_EQ(82, w);
    EXPECT_EQ(40, h);

    // An override that removes the elements named "resource" leaves both boxes' slots null.
    dialog.AddOverride(UI::Dialog::Override{Object::ExternalPtr<UI::ElementDescription>(), System::String(L"resource")});
    std::unique_ptr<UI::Element> overridden(description->CreateInstance(&dialog));
    ASSERT_EQ(4, overridden->ChildCount());
    EXPECT_EQ(nullptr, overridden->Child(0));
    EXPECT_EQ(nullptr, overridden->Child(3));
    overridden->GetPaddedSize(w, h);
    EXPECT_EQ(2, w);
    EXPECT_EQ(0, h);

    UI::GroupDescription plain;
    std::unique_ptr<UI::Element> none(plain.CreateInstance(nullptr));
    EXPECT_EQ(0, none->ChildCount());
}

// Damaged group files: every truncation fails; mutated ones are refused or make a group that lays out.
TEST_F(GroupDescriptions, DamagedFilesAreRefusedCleanly)
{
    const ResourceWriter::GroupFields fields = Fields();
    const InterfaceFixture::Bytes stored =
        InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WriteGroupDescriptionData(stream, fields); });
    for (size_t length = 0; length < stored.size(); ++length)
    {
        UI::GroupDescription read;
        EXPECT_FALSE(InterfaceFixture::Read(
            read, InterfaceFixture::Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(length))))
            << length;
    }
    ASSERT_TRUE(ResourceWriter::WriteGroupDescription(FileOf(L"Groups\\Damaged.rsc"), fields));
    const UI::Dialog dialog;
    const int32_t loaded = LoadMutations<UI::GroupDescription>(
        FileOf(L"Groups\\Damaged.rsc"), stored.size(), 120, [&](UI::GroupDescription& read) {
            std::unique_ptr<UI::Element> element(read.CreateInstance(&dialog));
            ASSERT_NE(nullptr, element);
            element->ComputeLayout(0, 0, 40, 40);
        });
    EXPECT_LT(loaded, 120);
}
