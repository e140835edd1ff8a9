#include "engine/io/FileSystemFixture.h"
#include "engine/save/SaveLoadFixture.h"
#include "game/interface/menus/SaveLoadDialogData.h"

#include "application/GameOptions.h"
#include "application/GlobalResources.h"
#include "application/MenuLoop.h"
#include "interface/menus/AutoSaveDialog.h"
#include "interface/menus/MessageDialog.h"
#include "interface/menus/SaveLoadDialog.h"

#include "io/PersistenceThread.h"
#include "resource-writer/DialogWriter.h"
#include "save/SaveLoad.h"
#include "system/Time.h"
#include "ui/BorderElement.h"
#include "ui/ButtonElement.h"
#include "ui/Dialog.h"
#include "ui/ImageElement.h"
#include "ui/PageElement.h"
#include "ui/SpriteSheet.h"
#include "ui/TableElement.h"
#include "ui/TextElement.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using SaveLoadFixture::Bytes;

    const System::Time SaveLoadFrame(1.0f / 60.0f);

    // The player's save folder, held for the test.
    struct SaveLoadWindowFolder : SaveLoadFixture::SaveFolder
    {
        using SaveFolder::folder;
        using SaveFolder::store;
        using SaveFolder::PathOf;
        using SaveFolder::SetUp;
        using SaveFolder::SetWriteTime;
        using SaveFolder::TearDown;
        void TestBody() override {}
    };

    // The save window's resources on a scratch data folder, the save folder, a main-menu loop (whose save manager
    // the windows drive), the global labels ("Corrupt", "Autosave"), an interface sheet with the new save's picture
    // of 8 x 6 and the options.
    class SaveLoadWindowTest : public FileSystemFixture::ScratchResourceFiles
    {
    protected:
        void SetUp() override
        {
            ScratchResourceFiles::SetUp();
            SaveLoadDialogData::Write([this](const wchar_t* path) { return FileOf(path); });
            if (HasFatalFailure())
                return;
            folder.SetUp();
            if (HasFatalFailure())
                return;
            menu = new MenuLoop(System::String(L"Dialog/MainMenu.rsc"));
            saves = menu->GetSaveLoad();

            Collection::Array<UI::StringTable::Entry> labels;
            labels.Add(UI::StringTable::Entry{System::String(L"Corrupt"), System::String(L"Unreadable")});
            labels.Add(UI::StringTable::Entry{System::String(L"Autosave"), System::String(L"Autosave")});
            ASSERT_TRUE(ResourceWriter::WriteStringTable(FileOf(L"Dialog/StringTable.rsc:globalNames"), labels));
            global.generalLabels = Object::ExternalPtr<UI::StringTable>(System::Filename(L"Dialog/StringTable.rsc:globalNames"));
            sheet.AddSpriteInfo(System::String(L"SaveLoadEmpty"), System::String(), 0, 0, 8, 6);
            global.emptySaveSprite = UI::Sprite(&sheet, 0);
        }

        void TearDown() override
        {
            ui.reset();
            delete menu;
            folder.TearDown();
            ScratchResourceFiles::TearDown();
        }

        // A save file of the test: a picture of 8 x 6 under the info version, and a game block.
        void WriteSave(const wchar_t* name, const wchar_t* description, int32_t version, uint64_t stamp)
        {
            const Bytes thumbnail = SaveLoadFixture::PlainContainer(
                SaveLoadFixture::ThumbnailContent(version, description, 8, 6, SaveLoadFixture::PixelPattern(8, 6, 9)));
            SaveLoadFixture::WriteFileBytes(folder.PathOf(name),
                                            SaveLoadFixture::SaveFileOf({{0, thumbnail}, {1, Bytes(12, 0x42)}}));
            folder.SetWriteTime(folder.PathOf(name), stamp);
        }

        // The window opened over the written resource and run until it is idle.
        SaveLoadDialog& Open(bool loadMode)
        {
            const UI::Dialog* dialog = Load<UI::Dialog>(SaveLoadDialog::DialogPath);
            window = new SaveLoadDialog(ui.get(), dialog, loadMode, menu, nullptr);
            ui->AddDialog(window);
            ui->Update(SaveLoadFrame);
            RunUntilIdle();
            return *window;
        }

        // Frames of the menu: the manager, then the interface, until the window has nothing left to do.
        void RunUntilIdle()
        {
            for (int32_t frame = 0; frame < 30000 && ui->IsDialogOpen(window) && window->IsBusy(); ++frame)
            {
                saves->Update(SaveLoadFrame);
                ui->Update(SaveLoadFrame);
                if (folder.store->GetStatus() == IO::PersistenceThread::Pending)
                    Sleep(1);
            }
            if (ui->IsDialogOpen(window))
                ui->Update(SaveLoadFrame);
        }

        template <typename T>
        T* Find(UI::Element* root, const wchar_t* name) const
        {
            UI::Element* element = root != nullptr ? root->FindElement(System::String(name)) : nullptr;
            return dynamic_cast<T*>(element);
        }

        UI::Element* Cell(int32_t index) const { return window->GetTable()->Child(index); }

        // The message boxes the interface holds or queues.
        int32_t MessageCount() const
        {
            int32_t messages = 0;
            for (auto it = ui->GetFirstDialog(); it.IsValid(); it.Next())
                messages += dynamic_cast<MessageDialog*>(*it) != nullptr ? 1 : 0;
            return messages + ui->GetAddDialogCount();
        }

        SaveLoadWindowFolder folder;
        GlobalResources global;
        GameOptions options;
        UI::SpriteSheet sheet;
        MenuLoop* menu = nullptr;
        Save::SaveLoad* saves = nullptr;
        std::unique_ptr<UI::UserInterface> ui{new UI::UserInterface()};
        SaveLoadDialog* window = nullptr;
    };
}

// The answer is the pressed button's: Cancel 0, Ok 1, Yes 2, No 3; other events and ids leave it and the window open.
TEST_F(SaveLoadWindowTest, AMessageBoxAnswersByItsButtonAndShowsItsParameter)
{
    const UI::Dialog* dialog = Load<UI::Dialog>(L"Dialog/SaveLoad.rsc:confirmSave");
    ASSERT_NE(nullptr, dialog);
    const struct
    {
        const wchar_t* button;
        int32_t answer;
    } cases[] = {{L"buttonYes", MessageDialog::AnswerYes}, {L"buttonNo", MessageDialog::AnswerNo}};
    for (const auto& c : cases)
    {
        MessageDialog* box = new MessageDialog(ui.get(), dialog);
        ui->AddDialog(box);
        ui->Update(SaveLoadFrame);
        UI::Element* button = box->FindElement(System::String(c.button)).Get();
        ASSERT_NE(nullptr, button);
        EXPECT_EQ(c.answer, button->GetElementId());
        box->SetDialogResult(-1);
        box->OnElementEvent(button, UI::ElementEvent::LeftPressed, c.answer, 0, 0, 0, nullptr);
        box->OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, 7, 0, 0, 0, nullptr);
        EXPECT_TRUE(ui->IsDialogOpen(box));
        EXPECT_EQ(-1, box->GetResult());
        box->OnElementEvent(button, UI::ElementEvent::ButtonActivated, c.answer, 0, 0, 0, nullptr);
        EXPECT_EQ(c.answer, box->GetResult());
        ui->Update(SaveLoadFrame);
        EXPECT_FALSE(ui->IsDialogOpen(box)) << "closed and deleted";
    }
    MessageDialog* box = new MessageDialog(ui.get(), dialog);
    box->OnCancel();
    EXPECT_EQ(MessageDialog::AnswerCancel, box->GetResult());
    box->OnOk();
    EXPECT_EQ(MessageDialog::AnswerOk, box->GetResult());
    box->SetParameter(0, System::String(L"Brookwell"));
    auto* heading = dynamic_cast<UI::TextElement*>(box->FindElement(System::String(L"heading")).Get());
    ASSERT_NE(nullptr, heading);
    EXPECT_EQ(System::String(L"Brookwell"), heading->GetDisplayText());
    delete box;
}

// The save window lists the new save first with its picture and the template's texts; Delete stays off for it and
// saving into it asks nothing: the first free name is written with this game's info version and the window closes.
TEST_F(SaveLoadWindowTest, TheSaveWindowSavesIntoTheNewSaveCellWithoutAsking)
{
    WriteSave(L"Save0", L"Ashby", SaveLoadDialog::InfoVersion, 0x01D9000012345670ull);
    WriteSave(L"Auto", L"Autosave", SaveLoadDialog::InfoVersion, 0x01D9000022345670ull);
    SaveLoadDialog& saving = Open(false);
    ASSERT_TRUE(ui->IsDialogOpen(&saving));
    ASSERT_EQ(2, saving.GetCount()) << "the new save and Save0, not the autosave";
    EXPECT_EQ(0, saving.GetSelected());
    EXPECT_EQ(+Save::SaveLoad::PlaceholderIndex, saves->GetSaveInfo(0).index);

    // Six cells in three rows, the last row empty; the new save shows its picture, unmarked, without texts.
    ASSERT_NE(nullptr, saving.GetTable());
    EXPECT_EQ(3, saving.GetTable()->GetRowCount());
    EXPECT_EQ(3, saving.GetTable()->GetColumnCount());
    ASSERT_EQ(2, saving.GetRows().GetCount());
    const SaveLoadDialog::Row& fresh = saving.GetRows()[0];
    ASSERT_NE(nullptr, fresh.icon);
    EXPECT_EQ(global.emptySaveSprite, fresh.icon->GetSprite());
    EXPECT_FALSE(fresh.corrupt->IsVisible());
    EXPECT_EQ(nullptr, fresh.sheet);
    EXPECT_EQ(System::String(), fresh.name->GetDisplayText());
    EXPECT_EQ(System::String(L"Ashby"), saving.GetRows()[1].name->GetDisplayText());
    EXPECT_NE(nullptr, saving.GetRows()[1].sheet) << "a save's own picture";
    auto* empty = Find<UI::ImageElement>(Cell(2), L"imageSaveIcon");
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(SaveLoadDialog::EmptyIconTint, empty->GetColor());
    EXPECT_EQ(-1, empty->GetElementId());

    auto* page = Find<UI::PageElement>(saving.GetRoot(), L"mainPage");
    EXPECT_EQ(SaveLoadDialog::ListPage, page->GetActivePage());
    EXPECT_FALSE(Find<UI::Element>(saving.GetRoot(), L"buttonLoad")->IsVisible());
    EXPECT_FALSE(Find<UI::Element>(saving.GetRoot(), L"labelLoad")->IsVisible());
    EXPECT_TRUE(Find<UI::Element>(saving.GetRoot(), L"buttonSave")->IsEnabled());
    EXPECT_FALSE(Find<UI::Element>(saving.GetRoot(), L"buttonDelete")->IsEnabled());
    EXPECT_TRUE(fresh.select->IsVisible());
    EXPECT_FALSE(fresh.border->IsVisible());
    EXPECT_EQ(GlobalResources::ActionCancel,
              Find<UI::ButtonElement>(saving.GetRoot(), L"buttonCancel")->GetKeyId());

    // No frame is drawn here to take a picture from: the save goes without one.
    saves->SetSaveSprite(UI::Sprite());
    saving.OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, SaveLoadDialog::ButtonSave, 0, 0, 0, nullptr);
    EXPECT_EQ(Save::SaveLoad::OperationSave, saves->GetOperation());
    EXPECT_TRUE(saving.IsBusy());
    ui->Update(SaveLoadFrame);
    EXPECT_EQ(SaveLoadDialog::WaitPage, page->GetActivePage());
    EXPECT_FALSE(Find<UI::Element>(saving.GetRoot(), L"buttonCancel")->IsEnabled());
    EXPECT_TRUE(Find<UI::Element>(saving.GetRoot(), L"textSaving")->IsVisible());
    EXPECT_FALSE(Find<UI::Element>(saving.GetRoot(), L"textPleaseWait")->IsVisible());
    RunUntilIdle();
    EXPECT_EQ(IO::PersistenceThread::Finished, saves->GetLastStatus());
    EXPECT_FALSE(ui->IsDialogOpen(&saving)) << "a finished save closes the window";
    EXPECT_FALSE(SaveLoadFixture::ReadFileBytes(folder.PathOf(L"Save1")).empty());
}

// The load window lists every save, the autosave too, newest first: seven entries fill nine cells in four rows. A save
// whose information is unreadable is grey, marked, dated "Corrupt"; it cannot be loaded but can be deleted.
TEST_F(SaveLoadWindowTest, TheLoadWindowMarksUnreadableSavesAndKeepsThemFromLoading)
{
    const wchar_t* names[] = {L"Save0", L"Save1", L"Save2", L"Save3", L"Auto", L"Auto0", L"Broken"};
    for (int32_t k = 0; k < 7; ++k)
        WriteSave(names[k], names[k], k == 6 ? 3 : SaveLoadDialog::InfoVersion,
                  0x01D9000012345670ull + static_cast<uint64_t>(k) * 50000000ull);
    SaveLoadDialog& loading = Open(true);
    ASSERT_EQ(7, loading.GetCount());
    EXPECT_EQ(4, loading.GetTable()->GetRowCount());
    EXPECT_EQ(7, loading.GetRows().GetCount());
    EXPECT_FALSE(Find<UI::Element>(loading.GetRoot(), L"buttonSave")->IsVisible());
    EXPECT_TRUE(Find<UI::Element>(loading.GetRoot(), L"labelLoad")->IsVisible());
    EXPECT_EQ(SaveLoadDialog::FirstEntryId + 6, loading.GetRows()[6].icon->GetElementId());

    // Newest first: "Broken" is entry 0.
    const SaveLoadDialog::Row& broken = loading.GetRows()[0];
    EXPECT_EQ(System::String(L"Broken"), saves->GetSaveInfo(0).name);
    EXPECT_TRUE(broken.corrupt->IsVisible());
    EXPECT_EQ(SaveLoadDialog::UnreadableTint, broken.icon->GetColor());
    EXPECT_EQ(System::String(L"Unreadable"), broken.date->GetDisplayText());
    EXPECT_FALSE(Find<UI::Element>(loading.GetRoot(), L"buttonLoad")->IsEnabled());
    EXPECT_TRUE(Find<UI::Element>(loading.GetRoot(), L"buttonDelete")->IsEnabled());
    loading.OnElementEvent(nullptr, UI::ElementEvent::ButtonActivated, SaveLoadDialog::ButtonLoad, 0, 0, 0, nullptr);
    EXPECT_EQ(Save::SaveLoad::OperationNone, saves->GetOperation());

    // A press on another thumbnail selects it; a readable save can be loaded and shows its date.
    loading.OnElementEvent(loading.GetRows()[1].icon, UI::ElementEvent::LeftPressed, SaveLoadDialog::FirstEntryId + 1,
                           0, 0, 0, nullptr);
    EXPECT_EQ(1, loading.GetSelected());
    loading.OnElementEvent(nullptr, UI::ElementEvent::LeftPressed, SaveLoadDialog::FirstEntryId + 7, 0, 0, 0, nullptr);
    EXPECT_EQ(1, loading.GetSelected()) << "no entry behind that id";
    ui->Update(SaveLoadFrame);
    EXPECT_TRUE(Find<UI::Element>(loading.GetRoot(), L"buttonLoad")->IsEnabled());
    EXPECT_FALSE(loading.GetRows()[1].corrupt->IsVisible());
    EXPECT_TRUE(loading.GetRows()[1].select->IsVisible());
    EXPECT_TRUE(broken.border->IsVisible());
    EXPECT_NE(System::String(L"Unreadable"), loading.GetRows()[1].date->GetDisplayText());
}

// Declined questions change nothing (here no frame runs the modal box, which answers Cancel): an overwrite and a
// delete are asked and nothing starts.
TEST_F(SaveLoadWindowTest, OverwritingAndDeletingAreAskedFirst)
{
    WriteSave(L"Save0", L"Ashby", SaveLoadDialog::InfoVersion, 0x01D9000012345670ull);
    SaveLoadDialog& saving = Open(false);
    ASSERT_EQ(2, saving.GetCount());
    saving.Select(1);
    saving.ConfirmSave();
    EXPECT_EQ(Save::SaveLoad::OperationNone, saves->GetOperation());
    EXPECT_FALSE(saving.IsBusy());
    saving.ConfirmDelete();
    EXPECT_EQ(Save::SaveLoad::OperationNone, saves->GetOperation());
    EXPECT_FALSE(SaveLoadFixture::ReadFileBytes(folder.PathOf(L"Save0")).empty());
}

// A load whose file gives no game, or a game block the worker cannot read whole, says so and keeps the window with
// its list; nothing leaves the menu.
TEST_F(SaveLoadWindowTest, AFailedLoadShowsTheMessageAndKeepsTheList)
{
    const Bytes thumbnail = SaveLoadFixture::PlainContainer(SaveLoadFixture::ThumbnailContent(
        SaveLoadDialog::InfoVersion, L"Ashby", 8, 6, SaveLoadFixture::PixelPattern(8, 6, 9)));
    SaveLoadFixture::WriteFileBytes(folder.PathOf(L"Save0"), SaveLoadFixture::SaveFileOf({{0, thumbnail}}));
    SaveLoadDialog& loading = Open(true);
    ASSERT_EQ(1, loading.GetCount());
    loading.ConfirmLoad();
    EXPECT_EQ(Save::SaveLoad::OperationLoad, saves->GetOperation()) << "the menu asks nothing";
    RunUntilIdle();
    EXPECT_TRUE(ui->IsDialogOpen(&loading));
    EXPECT_EQ(1, MessageCount());
    EXPECT_EQ(nullptr, menu->GetNextLoop());
    EXPECT_FALSE(loading.IsBusy());
}

// The autosave's period follows the option; values outside the offered ones mean none.
TEST_F(SaveLoadWindowTest, TheAutosaveTimerFollowsTheIntervalOption)
{
    const UI::Dialog* dialog = Load<UI::Dialog>(SaveLoadDialog::DialogPath);
    const int32_t minutes[] = {1, 5, 10, 15, 20, 30, 45, 60};
    AutoSaveDialog autosave(ui.get(), dialog);
    for (int32_t value = -1; value <= GameOptions::AutosaveIntervalCount; ++value)
    {
        options.autosaveInterval = value;
        autosave.RestartTimer();
        if (value < 0 || value >= GameOptions::AutosaveIntervalCount)
        {
            EXPECT_EQ(0, autosave.GetTimerCount()) << value;
            continue;
        }
        ASSERT_EQ(1, autosave.GetTimerCount()) << value;
        EXPECT_EQ(AutoSaveDialog::TimerKey, autosave.GetTimer(0).key);
        EXPECT_FLOAT_EQ(static_cast<float>(minutes[value]) * 60.0f, autosave.GetTimer(0).interval.AsSeconds());
    }
}

// An autosave waits while a window pauses the game or the manager is busy; otherwise it writes "Auto" with the
// autosave text, and the indicator shows exactly while it runs.
TEST_F(SaveLoadWindowTest, AnAutosaveIsSkippedWhileTheGameIsPausedOrTheManagerBusy)
{
    // No frame is drawn here to take a picture from: the autosave goes without one.
    global.emptySaveSprite = UI::Sprite();
    ResourceWriter::DialogFields pausing;
    pausing.flags = UI::Dialog::FlagPausesGame;
    pausing.root = SaveLoadDialogData::Path(L"heading");
    ASSERT_TRUE(ResourceWriter::WriteDialog(FileOf(L"Dialog/Pausing.rsc"), pausing));
    ResourceWriter::DialogFields indicator;
    indicator.flags = UI::Dialog::FlagNoMouseCapture;
    indicator.root = SaveLoadDialogData::Path(L"indicator");
    ASSERT_TRUE(ResourceWriter::WriteDialog(FileOf(L"Dialog/AutoSave.rsc"), indicator));
    ResourceWriter::ImageFields image;
    ASSERT_TRUE(ResourceWriter::WriteImageDescription(FileOf(L"Dialog/SaveLoad.rsc:savingImage"), image));
    const SaveLoadDialogData::FileOf fileOf = [this](const wchar_t* path) { return FileOf(path); };
    SaveLoadDialogData::WriteText(fileOf, L"animatedImage");
    SaveLoadDialogData::WriteGroup(fileOf, L"indicator", {L"savingImage", L"animatedImage"});

    ASSERT_NE(nullptr, Load<UI::Dialog>(AutoSaveDialog::DialogPath));
    ASSERT_NE(nullptr, Load<UI::Dialog>(L"Dialog/Pausing.rsc"));
    AutoSaveDialog* autosave = new AutoSaveDialog(ui.get(), Load<UI::Dialog>(AutoSaveDialog::DialogPath));
    ASSERT_NE(nullptr, autosave->GetSavingImage());
    ASSERT_NE(nullptr, autosave->GetAnimatedImage());
    ui->AddDialog(autosave);
    UI::DialogInstance* pause = new UI::DialogInstance(ui.get(), Load<UI::Dialog>(L"Dialog/Pausing.rsc"), nullptr,
                                                       nullptr, nullptr, 0);
    ui->AddDialog(pause);
    ui->Update(SaveLoadFrame);
    EXPECT_FALSE(autosave->GetSavingImage()->IsVisible());
    EXPECT_FALSE(autosave->Autosave()) << "a window pauses the game";
    ui->CloseDialog(pause);
    ui->Update(SaveLoadFrame);
    saves->SetOperation(Save::SaveLoad::OperationList, -3);
    EXPECT_FALSE(autosave->Autosave()) << "the manager lists";
    for (int32_t frame = 0; frame < 30000 && saves->GetOperation() != Save::SaveLoad::OperationNone; ++frame)
    {
        saves->Update(SaveLoadFrame);
        Sleep(0);
    }

    // The timer's expiry saves.
    autosave->OnElementEvent(nullptr, UI::ElementEvent::TimerExpired, AutoSaveDialog::TimerKey, 0, 0, 0, nullptr);
    EXPECT_EQ(Save::SaveLoad::OperationSave, saves->GetOperation());
    ui->Update(SaveLoadFrame);
    EXPECT_TRUE(autosave->GetSavingImage()->IsVisible());
    EXPECT_TRUE(autosave->GetAnimatedImage()->IsVisible());
    const float turned = autosave->GetAngle();
    ui->Update(SaveLoadFrame);
    EXPECT_FLOAT_EQ(turned, autosave->GetSavingImage()->GetRotation()) << "laid out with the angle of the last frame";
    for (int32_t frame = 0; frame < 30000 && saves->GetOperation() != Save::SaveLoad::OperationNone; ++frame)
    {
        saves->Update(SaveLoadFrame);
        ui->Update(SaveLoadFrame);
        Sleep(0);
    }
    ui->Update(SaveLoadFrame);
    EXPECT_FALSE(autosave->GetSavingImage()->IsVisible());
    EXPECT_EQ(IO::PersistenceThread::Finished, saves->GetLastStatus());
    EXPECT_LT(autosave->GetAngle(), 360.0f);
    saves->SetOperation(Save::SaveLoad::OperationList, -3);
    for (int32_t frame = 0; frame < 30000 && saves->GetOperation() != Save::SaveLoad::OperationNone; ++frame)
    {
        saves->Update(SaveLoadFrame);
        Sleep(0);
    }
    ASSERT_EQ(1, saves->GetSaveCount());
    EXPECT_EQ(Save::SaveLoad::GetAutoSaveName(), saves->GetSaveInfo(0).name);
    EXPECT_EQ(System::String(L"Autosave"), saves->GetSaveInfo(0).description);
    EXPECT_EQ(AutoSaveDialog::InfoVersion, saves->GetSaveInfo(0).version);
}
