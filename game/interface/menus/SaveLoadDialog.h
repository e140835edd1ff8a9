#pragma once

#include "collection/Array.h"
#include "system/String.h"
#include "ui/DialogInstance.h"

#include <cstdint>

class GameLoop;
class MenuLoop;

namespace Graphics
{
    class MaterialInstance;
}

namespace UI
{
    class BorderElement;
    class ButtonElement;
    class Dialog;
    class Element;
    class ImageElement;
    class PageElement;
    class SpriteSheet;
    class TableElement;
    class TextElement;
    class UserInterface;
}

// The save window and the load window: a grid of the saves the save manager lists, each with its thumbnail, name
// and date, three to a row. The window only starts the manager's operations (list, save, load, delete) and watches
// them each frame; while one runs, or a finished one still waits for its step, it shows the wait page and every
// button is disabled. Overwriting a save, loading over a running game and deleting are asked first
// ("Dialog/SaveLoad.rsc:confirmSave", ":confirmLoad", ":confirmDelete"). A finished save closes the window; a finished
// load closes it and hands the loaded game, behind its loading screen, to the menu loop or the running game (whose
// resources the loaded game then finds cached, UpdateLoop::ShareResources). A
// save or load that fails says so (":saveFailed", ":loadFailed") and the window stays with the list.
//
// Saves whose information this game cannot read (an info version other than InfoVersion) show a grey picture with
// the "imageCorrupt" mark and the date "Corrupt": they cannot be loaded, but can be deleted or overwritten.
class SaveLoadDialog : public UI::DialogInstance
{
    REFLECTED_TYPE(SaveLoadDialog);

public:
    // Element ids: the buttons, and the thumbnails from FirstEntryId on (entry j has FirstEntryId + j).
    enum ElementId : int32_t
    {
        ButtonCancel = 0,
        ButtonSave = 1,
        ButtonLoad = 2,
        ButtonDelete = 3,
        FirstEntryId = 4,
    };

    // The list operation's argument of the load window (the save window's is Save::SaveLoad::ListForSaving).
    static constexpr int32_t ListForLoading = -3;
    // The pages of "mainPage".
    static constexpr int32_t WaitPage = 0;
    static constexpr int32_t ListPage = 1;
    // The info version every save of this game carries.
    static constexpr int32_t InfoVersion = 2;
    // The least operation time while listing, and before a save or load.
    static constexpr float ListSeconds = 0.75f;
    static constexpr float ConfirmSeconds = 1.5f;
    static constexpr float TurnDegreesPerSecond = 180.0f;
    // The grid: rows of Columns cells, at least MinimumCells of them, and one empty row more.
    static constexpr int32_t Columns = 3;
    static constexpr int32_t MinimumCells = 6;
    // Tints: the picture of an unreadable save, and the frame and icon of an empty cell.
    static constexpr uint32_t UnreadableTint = 0xFF808080;
    static constexpr uint32_t EmptyBorderTint = 0x80FFFFFF;
    static constexpr uint32_t EmptyIconTint = 0x20FFFFFF;

    static constexpr const wchar_t* DialogPath = L"Dialog/SaveLoad.rsc";
    static constexpr const wchar_t* ConfirmSavePath = L"Dialog/SaveLoad.rsc:confirmSave";
    static constexpr const wchar_t* ConfirmLoadPath = L"Dialog/SaveLoad.rsc:confirmLoad";
    static constexpr const wchar_t* ConfirmDeletePath = L"Dialog/SaveLoad.rsc:confirmDelete";
    static constexpr const wchar_t* SaveFailedPath = L"Dialog/SaveLoad.rsc:saveFailed";
    static constexpr const wchar_t* LoadFailedPath = L"Dialog/SaveLoad.rsc:loadFailed";
    static constexpr const wchar_t* ThumbnailMaterialPath = L"Material/UI/UIMaterialNoBlend.rsc";

    // A failure message of the dialog resource at the path (SaveFailedPath, LoadFailedPath), naming the save
    // unreadable, beside the windows of the interface (not modal: the window behind stays usable).
    static void ShowFailure(UI::UserInterface* ui, const wchar_t* path);

    // The elements of one grid cell, and the thumbnail's material instance and sprite sheet, which the window owns
    // (null for an entry that shows a ready sprite).
    struct Row
    {
        UI::TextElement* name = nullptr;
        UI::TextElement* date = nullptr;
        UI::ImageElement* icon = nullptr;
        UI::BorderElement* border = nullptr;
        UI::BorderElement* select = nullptr;
        UI::ImageElement* corrupt = nullptr;
        Graphics::MaterialInstance* material = nullptr;
        UI::SpriteSheet* sheet = nullptr;
    };

    // Empty, for the type record: the save window without links.
    SaveLoadDialog();
    // The window over the dialog (no parent, owner or settings), linked to the menu that opened it: the main menu's
    // loop or the running game.
    SaveLoadDialog(UI::UserInterface* ui, const UI::Dialog* dialog, bool loadMode, MenuLoop* menuLoop,
                   GameLoop* game);
    // The rows' thumbnails go first, then the window.
    ~SaveLoadDialog() override;

    // Finds the elements, gives the buttons their ids (Cancel also the Cancel key) and starts listing.
    void OnOpened() override;
    // Shows the page, the buttons and the selection the state calls for.
    void OnUpdateLayout() override;
    // Turns the busy image while the manager works; once it is idle, takes the next pending step.
    void OnUpdate(const System::Time& time) override;
    // A press on a thumbnail selects it; the buttons close, save, load or delete.
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // The grid anew from the manager's list.
    void RebuildList();
    // Selects the entry; the press sound plays when the selection changes.
    void Select(int32_t index);
    // Saves into the selected entry (asking first over a file).
    void ConfirmSave();
    // Loads the selected entry (asking first over a running game).
    void ConfirmLoad();
    // Deletes the selected entry once the player agrees.
    void ConfirmDelete();

    bool IsLoadMode() const { return loadMode; }
    int32_t GetSelected() const { return selected; }
    int32_t GetCount() const { return count; }
    float GetAngle() const { return angle; }
    bool IsBusy() const;
    const Collection::Array<Row>& GetRows() const { return rows; }
    UI::TableElement* GetTable() const { return table; }

private:
    // Deletes every row's thumbnail and empties the rows.
    void ReleaseRows();
    // The list operation of this window's kind.
    void StartList();
    // The finished load: the loaded game behind its loading screen, or the failure message.
    void FinishLoad();
    // The finished save: the window closes, or the failure message shows and the list is read again.
    void FinishSave();
    // The selected entry's info version and list index; -1 for both without a selected entry.
    int32_t SelectedVersion() const;
    int32_t SelectedIndex() const;
    int32_t ListArgument() const;

    bool loadMode;
    bool savePending;
    bool loadPending;
    bool listPending;
    bool deletePending;
    int32_t selected;
    int32_t count;
    float angle;
    MenuLoop* menuLoop;
    GameLoop* game;

    UI::PageElement* mainPage;
    UI::Element* labelLoad;
    UI::Element* labelSave;
    UI::TableElement* table;
    UI::Element* textLoading;
    UI::Element* textSaving;
    UI::Element* textPleaseWait;
    UI::ImageElement* loadingImage;
    UI::Element* buttonSave;
    UI::Element* buttonLoad;
    UI::Element* buttonCancel;
    UI::Element* buttonDelete;

    Collection::Array<Row> rows;
};
