#include "engine/input/ScriptedInput.h"
#include "engine/ui/ElementFixture.h"
#include "engine/ui/TextFixture.h"

#include "resource-writer/CompiledFile.h"
#include "resource-writer/DialogWriter.h"
#include "ui/Dialog.h"
#include "ui/ToolTipDialog.h"
#include "ui/UserInterface.h"
#include "video/Device.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <string>
#include <vector>

using ElementFixture::BoxElement;

namespace
{
    // Tool-tip resources: "Tips\Tip.rsc" shows the entry "tip" ("[@0]") in a top-left text element named
    // "textToolTip"; "Tips\Fixed.rsc" names its element so but shows "ab", without a parameter; "Tips\Unnamed.rsc"
    // shows "[@0]" in an element of another name. A kept dialog on a 100 x 50 top-left box whose tool tip is the
    // entry "plain" ("ab") in the given resource; the scripted mouse.
    struct ToolTips : TextFixture::Files
    {
        void SetUp() override
        {
            TextFixture::Files::SetUp();
            input = Input::Device::Get();
            ASSERT_NE(nullptr, input);
            input->ResetState();
            input->SetRawInputSource(&source);
            WriteTip(L"Tips\\Tip.rsc", L"textToolTip", L"tip");
            WriteTip(L"Tips\\Fixed.rsc", L"textToolTip", L"plain");
            WriteTip(L"Tips\\Unnamed.rsc", L"other", L"tip");
        }

        void TearDown() override
        {
            if (owner != nullptr)
            {
                ui.CloseDialog(owner.get());
                ui.Update(System::Time());
            }
            input->SetRawInputSource(nullptr);
            input->ResetState();
            TextFixture::Files::TearDown();
        }

        void WriteTip(const wchar_t* dialog, const wchar_t* name, const wchar_t* entry)
        {
            const std::wstring text = std::wstring(dialog) + L"Text";
            ResourceWriter::TextFields fields = Shown(entry);
            ASSERT_TRUE(ResourceWriter::WriteTextDescription(CompiledFile((text + L":" + name).c_str()), fields));
            ResourceWriter::DialogFields tip;
            tip.root = System::Filename((text + L":" + name).c_str());
            ASSERT_TRUE(ResourceWriter::WriteDialog(CompiledFile(dialog), tip));
        }

        // Opens the dialog on a box with the tool tip of that resource, and lets it join.
        BoxElement* Open(const wchar_t* tipDialog)
        {
            ResourceWriter::ElementFields fields;
            fields.alignment = 0;
            fields.toolTipDialog = System::Filename(tipDialog);
            fields.toolTipTable = System::Filename(L"Texts\\Table.rsc");
            fields.toolTipName = System::String(L"plain");
            const std::wstring path = L"Tips\\Box" + std::to_wstring(++boxes) + L".rsc";
            ResourceWriter::CompiledFile file;
            EXPECT_TRUE(file.Create(CompiledFile(path.c_str()), ElementFixture::BoxDescription::TypeId(),
                                    ElementFixture::BoxDescription::FileVersion));
            ResourceWriter::WriteElementDescriptionData(file.GetStream(), fields);
            EXPECT_TRUE(file.Close());
            const auto* description = Load<ElementFixture::BoxDescription>(path.c_str());
            EXPECT_NE(nullptr, description);
            const UI::Dialog none;
            auto* box = static_cast<BoxElement*>(description->CreateInstance(&none));
            box->SetName(System::String(L"box"));
            box->naturalWidth = 100;
            box->naturalHeight = 50;
            EXPECT_TRUE(box->IsToolTipValid());
            owner = std::make_unique<ElementFixture::LoggingDialog>(&ui, box, nullptr, nullptr, nullptr, 0);
            owner->SetFlagsOnOff(UI::Dialog::FlagKeep, 0);
            ui.AddDialog(owner.get());
            ui.Update(System::Time());
            return box;
        }

        // One step with the mouse at (x, y), the left button held or not.
        void Step(int32_t x, int32_t y, bool left = false)
        {
            source.mouse.cursorX = x;
            source.mouse.cursorY = y;
            source.mouse.buttons[0] = left ? Input::RawInputSource::DownBit : 0;
            input->Update(ScriptedInput::Step);
            ui.Update(ScriptedInput::Step);
        }

        UI::TextElement* TipText() const
        {
            UI::DialogInstance* tip = ui.GetToolTip();
            return tip != nullptr ? static_cast<UI::TextElement*>(tip->GetRoot()) : nullptr;
        }

        std::wstring TipShown() const
        {
            const UI::TextElement* text = TipText();
            return text != nullptr ? std::wstring(text->GetDisplayText().Get(), text->GetDisplayText().GetLength())
                                   : L"(none)";
        }

        Input::Device* input = nullptr;
        ScriptedInput::Source source;
        int32_t boxes = 0;
        UI::UserInterface ui;
        std::unique_ptr<ElementFixture::LoggingDialog> owner;
    };
}

// The text goes into parameter 0 of "textToolTip"; a resource without that element or whose text has no parameter
// opens unchanged. A literal tool-tip string wins over the table's text.
TEST_F(ToolTips, TheTextFillsTheResourcesParameter)
{
    const struct
    {
        const wchar_t* resource;
        const wchar_t* literal;
        const wchar_t* shown;
    } cases[] = {
        {L"Tips\\Tip.rsc", L"", L"[ab]"},
        {L"Tips\\Tip.rsc", L"abba", L"[abba]"},
        {L"Tips\\Fixed.rsc", L"", L"ab"},
        {L"Tips\\Unnamed.rsc", L"", L"[]"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.resource, c.resource + wcslen(c.resource)) + " " +
                     std::string(c.literal, c.literal + wcslen(c.literal)));
        BoxElement* box = Open(c.resource);
        box->SetToolTipString(System::String(c.literal));
        ui.BeginToolTip(owner.get(), box, 40, 30);
        UI::DialogInstance* tip = ui.GetToolTip();
        ASSERT_NE(nullptr, tip);
        EXPECT_EQ(UI::ToolTipDialog::TypeId(), tip->Type());
        EXPECT_EQ(owner.get(), ui.GetToolTipOwner());
        EXPECT_EQ(owner.get(), tip->GetParent());
        EXPECT_EQ(box, tip->GetUserObject());
        EXPECT_EQ(1, ui.GetAddDialogCount()) << "queued";
        EXPECT_EQ(c.shown, TipShown());
        ui.CloseDialog(owner.get());
        EXPECT_EQ(nullptr, ui.GetToolTip()) << "closed with its dialog";
        EXPECT_EQ(0, ui.GetAddDialogCount());
        ui.Update(System::Time());
        owner.reset();
    }

    // An element without a valid tool tip opens nothing.
    BoxElement* box = Open(L"Tips\\Tip.rsc");
    box->Enable(false);
    ui.BeginToolTip(owner.get(), box, 40, 30);
    EXPECT_EQ(nullptr, ui.GetToolTip());
}

// The lower left corner at the point, kept on the screen: above the mouse at the bottom, pushed left at the right
// edge, pushed down to 0 at the top (covering the point).
TEST_F(ToolTips, ThePlacementKeepsTheTipOnScreen)
{
    const Video::Device* device = Video::Device::Get();
    ASSERT_NE(nullptr, device);
    const int32_t screenWidth = device->GetWidth();
    const int32_t screenHeight = device->GetHeight();
    BoxElement* box = Open(L"Tips\\Tip.rsc");
    box->SetToolTipString(System::String(L"abab"));
    int32_t w = 0, h = 0;
    font->ComputeStringWidthHeight(System::String(L"[abab]"), false, 0, w, h);
    ASSERT_GT(w, 0);
    const struct
    {
        const char* what;
        int32_t x, y;
        int32_t left, top;
    } cases[] = {
        {"at the mouse", 100, 200, 100, 200 - h},
        {"at the bottom", 100, screenHeight, 100, screenHeight - h},
        {"at the right edge", screenWidth - 5, 200, screenWidth - w, 200 - h},
        {"near the top", 100, 5, 100, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ui.BeginToolTip(owner.get(), box, c.x, c.y);
        ui.Update(System::Time());
        ASSERT_NE(nullptr, TipText());
        EXPECT_TRUE(ui.IsDialogOpen(ui.GetToolTip()));
        EXPECT_EQ(2, ui.GetDialogCount()) << "the tool tip opened before is gone";
        EXPECT_EQ(c.left, TipText()->GetLayoutLeft());
        EXPECT_EQ(c.top, TipText()->GetLayoutTop());
        EXPECT_EQ(c.top + h, TipText()->GetLayoutBottom());
        ui.UpdateToolTip(c.x, c.y);
        EXPECT_EQ(c.left, TipText()->GetLayoutLeft()) << "moving to the same point keeps it";
        EXPECT_EQ(c.top, TipText()->GetLayoutTop());
    }
    ui.EndToolTip(nullptr);
    EXPECT_TRUE(ui.GetToolTip() != nullptr) << "shown for another element";
    ui.EndToolTip(box);
    EXPECT_EQ(nullptr, ui.GetToolTip());
    ui.Update(System::Time());
    EXPECT_EQ(1, ui.GetDialogCount());
}

// Still over the element for more than 0.25 s the tip opens, joins in the next update, follows the mouse, and
// closes when a button is held or the mouse leaves the element.
TEST_F(ToolTips, OpensAfterStillTimeFollowsAndCloses)
{
    Open(L"Tips\\Tip.rsc");
    int32_t updates = 0;
    while (ui.GetToolTip() == nullptr && updates < 30)
    {
        Step(40, 30);
        ++updates;
    }
    EXPECT_EQ(17, updates) << "the first update only sets the still point; 16 steps of 1/60 s pass 0.25 s";
    UI::DialogInstance* tip = ui.GetToolTip();
    ASSERT_NE(nullptr, tip);
    EXPECT_FALSE(ui.IsDialogOpen(tip));
    Step(40, 30);
    EXPECT_TRUE(ui.IsDialogOpen(tip));
    EXPECT_EQ(L"[ab]", TipShown());
    EXPECT_EQ(40, TipText()->GetLayoutLeft());
    EXPECT_EQ(30, TipText()->GetLayoutBottom());

    Step(60, 35);
    EXPECT_EQ(tip, ui.GetToolTip());
    EXPECT_EQ(60, TipText()->GetLayoutLeft());
    EXPECT_EQ(35, TipText()->GetLayoutBottom());

    Step(60, 35, true);
    EXPECT_EQ(nullptr, ui.GetToolTip()) << "a held button ends the hover";
    Step(60, 35);
    EXPECT_EQ(1, ui.GetDialogCount());

    // Again, until the mouse leaves the element.
    for (int32_t i = 0; i < 20 && ui.GetDialogCount() < 2; ++i)
        Step(50, 20);
    ASSERT_EQ(2, ui.GetDialogCount());
    Step(150, 20);
    EXPECT_EQ(nullptr, ui.GetToolTip());
    Step(150, 20);
    EXPECT_EQ(1, ui.GetDialogCount());
    EXPECT_EQ(0, owner->GetChildren().GetCount());
}

// A first-draw dialog joining in the update the tool tip would join closes it: the tip leaves its dialog's children.
TEST_F(ToolTips, AFirstDrawDialogClosesAQueuedTip)
{
    BoxElement* box = Open(L"Tips\\Tip.rsc");
    ui.BeginToolTip(owner.get(), box, 40, 30);
    ASSERT_NE(nullptr, ui.GetToolTip());
    auto* cover = new BoxElement();
    cover->naturalWidth = 10;
    cover->naturalHeight = 10;
    ElementFixture::LoggingDialog front(&ui, cover, nullptr, nullptr, nullptr, 0);
    front.SetFlagsOnOff(UI::Dialog::FlagKeep | UI::Dialog::FlagFirstDraw, 0);
    ui.AddDialog(&front);
    ui.Update(System::Time());
    EXPECT_EQ(nullptr, ui.GetToolTip());
    EXPECT_EQ(2, ui.GetDialogCount());
    EXPECT_EQ(0, owner->GetChildren().GetCount());
    ui.CloseDialog(&front);
    ui.Update(System::Time());
}
