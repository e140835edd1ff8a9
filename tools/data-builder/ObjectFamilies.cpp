// Resource lists.
#include "data-builder/Families.h"
#include "data-builder/Maker.h"
#include "data-builder/Report.h"
#include "data-builder/SourcePaths.h"
#include "application/GameLoop.h"
#include "object/ExternalList.h"
#include "resource-writer/ObjectResourceWriter.h"
#include "ui/StringTable.h"

#include <string>

namespace DataBuilder
{
    namespace
    {
        // The game's help topics: the help window takes every entry for a string table.
        std::wstring ListHelpTopicsPath()
        {
            // The text is folded and its separators turned to "\" because CheckLinked compares it
            // with a folded resource path, which has "\" separators and ends in an identifier. A
            // constant of "Help/Topics" would give "help\topics:resource".
            std::wstring path = FoldCase(GameLoop::HelpTopicsPath);
            for (wchar_t& unit : path)
            {
                if (unit == L'/')
                    unit = L'\\';
            }
            return path + L":resource";
        }

        // The list keeps its entries to itself (it is filled only by reading a compiled file), so the resource
        // writer composes its block from the entries' paths.
        class ListRecipe : public Recipe
        {
        public:
            bool Make(Maker& maker, const std::wstring& file) override
            {
                // The paths keep the order of entries. An absent entry (-1) is not dropped:
                // GetTargetPath gives an empty Filename for it, so the positions of later entries
                // do not shift.
                Collection::Array<System::Filename> paths;
                for (int32_t entry : entries)
                    paths.Add(GetTargetPath(entry));
                return maker.WriteCompiled(file, Object::ExternalList::TypeId(), Object::ExternalList::FileVersion, line,
                                           [&](IO::Stream& stream) { ResourceWriter::WriteExternalListData(stream, paths); });
            }

            // The help list holds string tables only.
            void CheckLinked(Report& report, const std::wstring& source) const override
            {
                // The string table rule holds for one list, found by its path. Other lists may
                // point to any class of External, which is all that Describe asks for.
                if (FoldCase(path) != ListHelpTopicsPath())
                    return;
                for (int32_t entry : entries)
                {
                    // An entry of -1 must not index pointers. It counts as a failure here,
                    // reported at the list's own line with an empty name.
                    const Object::External* target = entry >= 0 ? pointers[entry].target : nullptr;
                    if (target == nullptr || !target->IsDerivedFrom(UI::StringTable::TypeId()))
                        report.Fail(source, entry >= 0 ? pointers[entry].line : line,
                                    L"the help topic \"" + (entry >= 0 ? pointers[entry].written : std::wstring()) +
                                        L"\" is not a string table");
                }
            }

            std::vector<int32_t> entries;  // pointers, -1 for an absent entry
        };

        class ExternalListFamily : public Family
        {
        public:
            ExternalListFamily() : Family(L"ExternalList", 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<ListRecipe>();
                for (SourceElement& child : element.Children())
                {
                    // An unknown child is reported and skipped, so it leaves no entry, and reading
                    // goes on to find further failures in the same element.
                    if (std::wstring(child.GetName()) != L"Resource")
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    // What is kept is an index into the recipe's pointers rather than a target,
                    // because targets are filled in once every source has been read.
                    recipe->entries.push_back(child.Pointer(L"path", Object::External::TypeId(), *recipe));
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };
    }

    void AddObjectFamilies(std::vector<const Family*>& families)
    {
        // The family is a static of the function, so the address put in the list stays valid after
        // the call returns.
        static const ExternalListFamily lists;
        families.push_back(&lists);
    }
}
