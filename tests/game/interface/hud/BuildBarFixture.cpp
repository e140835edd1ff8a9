/*
 * Writes the build requirement bar's dialog to disk in compiled form, so that tests can load it
 * like any other resource. WriteBar puts out the string table first, then the elements, the group
 * that holds them and last the dialog, with small helpers for texts and labels and FileOf turning
 * each resource path into its file. The resources refer to one another by path, so the names given
 * here have to match those the loading side looks up.
 */
#include "BuildBarFixture.h"

#include "interface/hud/BuildRequirementUI.h"
#include "interface/tools/ToolController.h"
#include "object/ExternalFactory.h"
#include "resource-writer/ContainerDescriptionWriter.h"
#include "resource-writer/DialogWriter.h"
#include "resource-writer/ImageDescriptionWriter.h"
#include "resource-writer/InterfaceResourceWriter.h"
#include "resource-writer/TextDescriptionWriter.h"

namespace BuildBarFixture
{
    System::Filename FileOf(const wchar_t* path)
    {
        // The shared factory expands the path, so the result depends on how that factory is set up
        // at the time of the call.
        Object::ExternalFactory* cache = Object::ExternalFactory::Get();
        return Object::ExternalFactory::GetCompiledPath(cache->ExpandRelativePath(System::Filename(path), true));
    }

    namespace
    {
        bool BuildBarText(const wchar_t* path, const wchar_t* textName)
        {
            ResourceWriter::TextFields text;
            text.table = System::Filename(TextsPath);
            text.textName = System::String(textName);
            return ResourceWriter::WriteTextDescription(FileOf(path), text);
        }

        bool BuildBarLabel(const wchar_t* path)
        {
            ResourceWriter::LabelFields label;
            label.text.table = System::Filename(TextsPath);
            // This entry is "@0", so a label shows just what it is given as its parameter, such as
            // a cost.
            label.text.textName = System::String(L"param");
            return ResourceWriter::WriteLabelDescription(FileOf(path), label);
        }
    }

    bool WriteBar(bool withThirdLabel)
    {
        // The order counts, because a test compares entries by position: "param" is entry 0 and
        // "name" is entry 4. An entry put in before them would shift those numbers.
        Collection::Array<UI::StringTable::Entry> entries;
        entries.Add({System::String(L"param"), System::String(L"@0")});
        entries.Add({System::String(L"title"), System::String(L"Title")});
        entries.Add({System::String(L"fits"), System::String(L"@0 fits here")});
        entries.Add({System::String(L"empty"), System::String()});
        entries.Add({System::String(L"name"), System::String(L"Hut")});
        entries.Add({System::String(L"total"), System::String(L"@0 / @1")});
        if (!ResourceWriter::WriteStringTable(FileOf(TextsPath), entries))
            return false;

        ResourceWriter::ImageFields icon;
        ResourceWriter::GroupFields multi;
        ResourceWriter::GroupFields root;
        root.element.minWidth = BarWidth;
        root.element.minHeight = BarHeight;
        const wchar_t* children[] = {L"Bar\\Parts.rsc:imageIcon",   L"Bar\\Parts.rsc:textTitle",
                                     L"Bar\\Parts.rsc:textSize",    L"Bar\\Parts.rsc:textStatus",
                                     L"Bar\\Parts.rsc:labelBuildMulti", L"Bar\\Parts.rsc:labelBuild0",
                                     L"Bar\\Parts.rsc:labelBuild1", L"Bar\\Parts.rsc:labelBuild2"};
        for (const wchar_t* child : children)
        {
            // Only the root's list of children gets shorter; the resource of the third label is
            // still written below.
            if (withThirdLabel || std::wstring(child).find(L"labelBuild2") == std::wstring::npos)
                root.children.Add(System::Filename(child));
        }
        ResourceWriter::DialogFields dialog;
        // Each variant has a root and a dialog path of its own, so writing the short bar leaves
        // the full one as it is.
        const wchar_t* rootPath = withThirdLabel ? L"Bar\\Parts.rsc:root" : L"Bar\\Parts.rsc:shortRoot";
        dialog.root = System::Filename(rootPath);
        ResourceWriter::DialogControllerFields controller;
        // The dialog names its controller by type, so a window opened from it has a
        // BuildRequirementUI without any call to AddController.
        controller.typeId = BuildRequirementUI::TypeId();
        dialog.controllers.Add(controller);
        // The chain stops at the first write that fails and returns false; what was written before
        // stays on disk. The dialog comes last, after everything it refers to.
        return ResourceWriter::WriteImageDescription(FileOf(L"Bar\\Parts.rsc:imageIcon"), icon) &&
               BuildBarText(L"Bar\\Parts.rsc:textTitle", L"param") &&
               BuildBarText(L"Bar\\Parts.rsc:textSize", L"param") &&
               BuildBarText(L"Bar\\Parts.rsc:textStatus", L"param") &&
               ResourceWriter::WriteGroupDescription(FileOf(L"Bar\\Parts.rsc:labelBuildMulti"), multi) &&
               BuildBarLabel(L"Bar\\Parts.rsc:labelBuild0") && BuildBarLabel(L"Bar\\Parts.rsc:labelBuild1") &&
               BuildBarLabel(L"Bar\\Parts.rsc:labelBuild2") &&
               ResourceWriter::WriteGroupDescription(FileOf(rootPath), root) &&
               ResourceWriter::WriteDialog(FileOf(withThirdLabel ? ToolController::CreateBarPath : ShortBarPath), dialog);
    }
}
