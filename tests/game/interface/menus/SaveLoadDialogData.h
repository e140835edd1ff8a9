/*
 * Builds a small tree of interface resources on disk by writing one description per element and
 * linking them by path. Every element lives under the prefix "Dialog/SaveLoad.rsc:", and the
 * caller's FileOf turns such a path into the file to write, while the descriptions themselves
 * store only paths. Write makes the shared string table first, then the leaf elements, then the
 * groups and pages that refer to them, and last the dialogs that name a group as root. The smaller
 * helpers also serve tests that add resources of their own.
 */
#pragma once

// The save window's resources for tests on a scratch data folder: "Dialog/SaveLoad.rsc" with every element the
// window looks up (texts without a font, buttons without visuals) and its cell template, and the five message boxes
// (":confirmSave", ":confirmLoad", ":confirmDelete", ":saveFailed", ":loadFailed"), each a heading text of
// parameter 0 over the buttons Yes and No, or Ok.

#include "interface/menus/SaveLoadDialog.h"

#include "resource-writer/ArrangementDescriptionWriter.h"
#include "resource-writer/ButtonDescriptionWriter.h"
#include "resource-writer/ChoiceDescriptionWriter.h"
#include "resource-writer/ContainerDescriptionWriter.h"
#include "resource-writer/DialogWriter.h"
#include "resource-writer/ElementDescriptionWriter.h"
#include "resource-writer/ImageDescriptionWriter.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "resource-writer/TextDescriptionWriter.h"
#include "system/String.h"
#include "ui/StringTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace SaveLoadDialogData
{
    using FileOf = std::function<System::Filename(const wchar_t*)>;

    // Gives the reference stored inside other descriptions: "heading" becomes
    // "Dialog/SaveLoad.rsc:heading". The writers below join the same prefix for fileOf, so both
    // spellings must stay equal or a reference finds no file.
    inline System::Filename Path(const wchar_t* name)
    {
        return System::Filename((std::wstring(L"Dialog/SaveLoad.rsc:") + name).c_str());
    }

    inline void WriteText(const FileOf& fileOf, const wchar_t* name)
    {
        ResourceWriter::TextFields text;
        text.table = Path(L"texts");
        text.textName = System::String(L"parameter");
        // A failed ASSERT leaves only this helper; Write carries on with the next element, so
        // callers check HasFatalFailure after it.
        ASSERT_TRUE(ResourceWriter::WriteTextDescription(fileOf((std::wstring(L"Dialog/SaveLoad.rsc:") + name).c_str()),
                                                         text));
    }

    // Stores references in the order given and writes none of the children; each needs its own
    // description under the same name.
    inline void WriteGroup(const FileOf& fileOf, const wchar_t* name, std::initializer_list<const wchar_t*> children)
    {
        ResourceWriter::GroupFields group;
        for (const wchar_t* child : children)
            group.children.Add(Path(child));
        ASSERT_TRUE(ResourceWriter::WriteGroupDescription(
            fileOf((std::wstring(L"Dialog/SaveLoad.rsc:") + name).c_str()), group));
    }

    // Here path is the full resource path handed to fileOf, while root is a bare name that Path
    // prefixes.
    inline void WriteDialog(const FileOf& fileOf, const wchar_t* path, const wchar_t* root, bool withCell)
    {
        ResourceWriter::DialogFields dialog;
        dialog.root = Path(root);
        if (withCell)
            dialog.templates.Add(Path(L"saveCell"));
        ASSERT_TRUE(ResourceWriter::WriteDialog(fileOf(path), dialog));
    }

    inline void Write(const FileOf& fileOf)
    {
        Collection::Array<UI::StringTable::Entry> entries;
        // The one entry all texts share. "@0" stands for parameter 0, so a heading given
        // "Brookwell" displays exactly that.
        entries.Add(UI::StringTable::Entry{System::String(L"parameter"), System::String(L"@0")});
        ASSERT_TRUE(ResourceWriter::WriteStringTable(fileOf(L"Dialog/SaveLoad.rsc:texts"), entries));

        for (const wchar_t* name : {L"labelLoad", L"labelSave", L"textLoading", L"textSaving", L"textPleaseWait",
                                    L"labelSaveName", L"labelSaveDate", L"heading"})
            WriteText(fileOf, name);
        for (const wchar_t* name : {L"buttonSave", L"buttonLoad", L"buttonCancel", L"buttonDelete", L"buttonYes",
                                    L"buttonNo", L"buttonOk"})
        {
            ResourceWriter::ButtonFields button;
            ASSERT_TRUE(ResourceWriter::WriteButtonDescription(
                fileOf((std::wstring(L"Dialog/SaveLoad.rsc:") + name).c_str()), button));
        }
        for (const wchar_t* name : {L"loadingImage", L"imageSaveIcon", L"imageCorrupt"})
        {
            ResourceWriter::ImageFields image;
            ASSERT_TRUE(ResourceWriter::WriteImageDescription(
                fileOf((std::wstring(L"Dialog/SaveLoad.rsc:") + name).c_str()), image));
        }
        for (const wchar_t* name : {L"borderSave", L"selectSave"})
        {
            ResourceWriter::BorderFields border;
            ASSERT_TRUE(ResourceWriter::WriteBorderDescription(
                fileOf((std::wstring(L"Dialog/SaveLoad.rsc:") + name).c_str()), border));
        }
        ResourceWriter::TableFields table;
        // The row counts the tests expect rest on this width: seven entries take three rows of
        // three, and the table reports one row more, four.
        table.columns = 3;
        ASSERT_TRUE(ResourceWriter::WriteTableDescription(fileOf(L"Dialog/SaveLoad.rsc:tableSaveList"), table));

        WriteGroup(fileOf, L"waitPage", {L"loadingImage", L"textPleaseWait", L"textLoading", L"textSaving"});
        ResourceWriter::PageFields pages;
        // Keep this order: the tests tell the pages apart by the constants WaitPage and ListPage,
        // not by name.
        pages.group.children.Add(Path(L"waitPage"));
        pages.group.children.Add(Path(L"tableSaveList"));
        ASSERT_TRUE(ResourceWriter::WritePageDescription(fileOf(L"Dialog/SaveLoad.rsc:mainPage"), pages));
        // One root serves both modes, so it holds the labels and buttons of saving and loading;
        // the window hides those of the other mode.
        WriteGroup(fileOf, L"windowRoot",
                   {L"labelLoad", L"labelSave", L"mainPage", L"buttonSave", L"buttonLoad", L"buttonDelete",
                    L"buttonCancel"});
        // No group refers to this one; it is reached only through the template list of the dialog
        // written next.
        WriteGroup(fileOf, L"saveCell",
                   {L"borderSave", L"selectSave", L"imageSaveIcon", L"imageCorrupt", L"labelSaveName",
                    L"labelSaveDate"});
        WriteDialog(fileOf, L"Dialog/SaveLoad.rsc", L"windowRoot", true);

        // The three questions share this root and the two messages the next, so boxes of a kind
        // differ only in their path.
        WriteGroup(fileOf, L"questionRoot", {L"heading", L"buttonYes", L"buttonNo"});
        WriteGroup(fileOf, L"messageRoot", {L"heading", L"buttonOk"});
        for (const wchar_t* question : {L"Dialog/SaveLoad.rsc:confirmSave", L"Dialog/SaveLoad.rsc:confirmLoad",
                                        L"Dialog/SaveLoad.rsc:confirmDelete"})
            WriteDialog(fileOf, question, L"questionRoot", false);
        for (const wchar_t* message : {L"Dialog/SaveLoad.rsc:saveFailed", L"Dialog/SaveLoad.rsc:loadFailed"})
            WriteDialog(fileOf, message, L"messageRoot", false);
    }
}
