// Page sets: exactly one child shown (or none), the size of the shown page, bad indices ignored; the stored form.
#include "engine/ui/ChoiceFixture.h"

#include "resource-writer/ChoiceDescriptionWriter.h"
#include "ui/PageDescription.h"
#include "ui/PageElement.h"

#include <gtest/gtest.h>

using UI::PageElement;

namespace
{
    struct PageSets : ChoiceFixture::ChoiceFiles
    {
        // Three pages of 40 x 10, 60 x 30 and 20 x 50, initial page given.
        ResourceWriter::PageFields PageFields(int32_t initialPage)
        {
            ResourceWriter::PageFields fields;
            fields.group.element.alignment = UI::ElementDescription::AlignTopLeft;
            fields.group.children.Add(Box(40, 10));
            fields.group.children.Add(Box(60, 30));
            fields.group.children.Add(Box(20, 50));
            fields.initialPage = initialPage;
            return fields;
        }

        static std::string Shown(const UI::Element& pages)
        {
            std::string shown;
            for (int32_t i = 0; i < pages.ChildCount(); ++i)
                shown += pages.Child(i)->IsVisible() ? "1" : "0";
            return shown;
        }
    };
}

// Made with initial page 1 of three, only child 1 is shown and sizes the set; 3 and -2 change nothing, -1 hides
// all, and each change marks the set for measuring.
TEST_F(PageSets, ShowsOnePageAndIgnoresBadIndices)
{
    ASSERT_TRUE(ResourceWriter::WritePageDescription(CompiledFile(L"Pages\\Pages.rsc"), PageFields(1)));
    std::unique_ptr<UI::Element> made = Make<UI::PageDescription>(L"Pages\\Pages.rsc");
    ASSERT_NE(nullptr, made);
    ASSERT_EQ(PageElement::TypeId(), made->Type());
    auto& pages = static_cast<PageElement&>(*made);
    EXPECT_EQ(1, pages.GetActivePage());
    EXPECT_EQ("010", Shown(pages));
    pages.ComputeLayout(0, 0, 300, 300);
    EXPECT_EQ(60, pages.GetLayoutWidth());
    EXPECT_EQ(30, pages.GetLayoutHeight());

    for (int32_t ignored : {3, -2, 1})
    {
        SCOPED_TRACE(ignored);
        pages.SetActivePage(ignored);
        EXPECT_EQ(1, pages.GetActivePage());
        EXPECT_EQ("010", Shown(pages));
        EXPECT_FALSE(pages.NeedsSizeCalc());
    }

    pages.SetActivePage(2);
    EXPECT_EQ("001", Shown(pages));
    EXPECT_TRUE(pages.NeedsSizeCalc());
    pages.ComputeLayout(0, 0, 300, 300);
    EXPECT_EQ(20, pages.GetLayoutWidth());
    EXPECT_EQ(50, pages.GetLayoutHeight());

    pages.SetActivePage(PageElement::NoPage);
    EXPECT_EQ(PageElement::NoPage, pages.GetActivePage());
    EXPECT_EQ("000", Shown(pages));
    pages.ComputeLayout(0, 0, 300, 300);
    EXPECT_EQ(0, pages.GetLayoutWidth());

    // The default initial page is the first; one outside the children leaves every page hidden.
    ASSERT_TRUE(ResourceWriter::WritePageDescription(CompiledFile(L"Pages\\First.rsc"), PageFields(0)));
    EXPECT_EQ("100", Shown(*Make<UI::PageDescription>(L"Pages\\First.rsc")));
    ASSERT_TRUE(ResourceWriter::WritePageDescription(CompiledFile(L"Pages\\Outside.rsc"), PageFields(7)));
    std::unique_ptr<UI::Element> outside = Make<UI::PageDescription>(L"Pages\\Outside.rsc");
    EXPECT_EQ("000", Shown(*outside));
    EXPECT_EQ(PageElement::NoPage, static_cast<PageElement&>(*outside).GetActivePage());
}

// The stored form reads back as written; every truncation fails; damaged files are refused or make a page set.
TEST_F(PageSets, StoredFormAndDamagedFiles)
{
    const ResourceWriter::PageFields fields = PageFields(2);
    ASSERT_TRUE(ResourceWriter::WritePageDescription(CompiledFile(L"Pages\\Stored.rsc"), fields));
    const auto* description = Object::ExternalPtr<UI::PageDescription>(System::Filename(L"Pages\\Stored.rsc")).Get();
    ASSERT_NE(nullptr, description);
    EXPECT_EQ(0x1104, description->GetFileVersion());
    EXPECT_EQ(2, description->GetInitialActivePage());
    const InterfaceFixture::Bytes stored =
        InterfaceFixture::Data([&](IO::Stream& stream) { ResourceWriter::WritePageDescriptionData(stream, fields); });
    EXPECT_EQ(stored, InterfaceFixture::Saved(*const_cast<UI::PageDescription*>(description)));
    for (size_t length = 0; length < stored.size(); ++length)
    {
        UI::PageDescription read;
        EXPECT_FALSE(InterfaceFixture::Read(
            read, InterfaceFixture::Bytes(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(length))))
            << length;
    }
    const UI::Dialog dialog;
    const int32_t loaded = InterfaceFixture::ResourceFiles::LoadMutations<UI::PageDescription>(
        CompiledFile(L"Pages\\Stored.rsc"), stored.size(), 120, [&](UI::PageDescription& read) {
            std::unique_ptr<UI::Element> element(read.CreateInstance(&dialog));
            ASSERT_NE(nullptr, element);
            element->ComputeLayout(0, 0, 100, 100);
        });
    EXPECT_LT(loaded, 120);
}
