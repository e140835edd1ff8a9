// The dialog family. A dialog's source is a <Dialog> element:
//
//   flags              pausesGame, modal, noMouseCapture, perElementCapture, firstDraw, keep, drawnUnderFirstDraw
//                      or numbers, OR-ed, 0
//   drawLevel          whole number, 0
//   root               the path of the root description; or a child <Root> holding one description inline
//   backgroundSheet    the path of a sprite sheet; backgroundSprite the sprite's name; backgroundColor 0xAARRGGBB
//   <Override name="..." description="..."/>   the description replacing elements of that identifier (none
//                      removes them); the description may be written inline inside <Override> instead
//   <Template description="..."/>              or one description inline
//   <Controller class="..." group="..." description="..." configuration="..."/>   the controller class by its
//                      type name (none: only the element is added), the group element receiving the element made
//                      from the description (which may be written inline)
//                      EntityUI only after a ToolUI
//   <Reference path="..."/>                    a resource of any class loaded and held with the dialog
//
// Descriptions written inline are resources of their own in the same source, under their "id" or the dialog's
// identifier followed by "_" and the child's name with its position among its kind ("resource_Template0").

#include "data-builder/DescriptionFamilies.h"
#include "data-builder/Families.h"
#include "data-builder/Maker.h"
#include "data-builder/Report.h"
#include "data-builder/SourcePaths.h"
#include "application/LoadingLoop.h"
#include "interface/hud/EntityUI.h"
#include "interface/hud/ToolUI.h"
#include "object/Factory.h"
#include "resource-writer/DialogWriter.h"
#include "ui/Dialog.h"
#include "ui/DialogControllerConfig.h"
#include "ui/ElementDescription.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"

#include <climits>
#include <set>
#include <string>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        const NamedValue DialogFlagNames[] = {
            {L"pausesGame", UI::Dialog::FlagPausesGame},
            {L"modal", UI::Dialog::FlagModal},
            {L"noMouseCapture", UI::Dialog::FlagNoMouseCapture},
            {L"perElementCapture", UI::Dialog::FlagPerElementCapture},
            {L"firstDraw", UI::Dialog::FlagFirstDraw},
            {L"keep", UI::Dialog::FlagKeep},
            {L"drawnUnderFirstDraw", UI::Dialog::FlagDrawnUnderFirstDraw},
        };

        // The attribute's text; the null string (stored as a count of 0) when it is absent or empty.
        System::String DialogSourceText(SourceElement& element, const wchar_t* name)
        {
            const std::wstring text = element.Text(name);
            return text.empty() ? System::String() : System::String(text.c_str());
        }

        // The dialogs a game's loading screen is picked from ("Dialog/Loading.rsc:gameLoad0" and on): their hint text
        // shows the table's first line, then the others in turn, so its table needs a first line and a hint.
        constexpr const wchar_t* DialogGameLoadingPrefix = L"dialog\\loading.rsc:gameload";
        constexpr int32_t DialogLeastHintEntries = 2;

        // Whether the resource path's identifier (after ":") is the name.
        bool DialogIdentifierIs(const std::wstring& path, const wchar_t* name)
        {
            const size_t colon = path.rfind(L':');
            return colon != std::wstring::npos && path.compare(colon + 1, std::wstring::npos, name) == 0;
        }

        // The pointer to the description named so among the descriptions the pointer leads to (itself, or its
        // children and theirs); null when none is.
        const PointerField* DialogFindDescription(const PointerField& from, const wchar_t* name,
                                                  std::set<const Recipe*>& visited)
        {
            if (from.recipe == nullptr || !visited.insert(from.recipe).second)
                return nullptr;
            if (DialogIdentifierIs(from.path, name))
                return &from;
            for (const PointerField& pointer : from.recipe->pointers)
            {
                if (pointer.type != UI::ElementDescription::TypeId())
                    continue;
                if (const PointerField* found = DialogFindDescription(pointer, name, visited))
                    return found;
            }
            return nullptr;
        }

        class DialogRecipe : public Recipe
        {
        public:
            struct Entry
            {
                int32_t description = -1;  // pointers
                int32_t configuration = -1;
                uint32_t typeId = 0;
                System::String name;  // override name or group name
            };

            bool Make(Maker& maker, const std::wstring& file) override
            {
                fields.root = GetTargetPath(root);
                fields.backgroundSheet = GetTargetPath(sheet);
                for (const Entry& entry : overrides)
                    fields.overrides.Add(ResourceWriter::DialogOverrideFields{GetTargetPath(entry.description), entry.name});
                for (int32_t pointer : templates)
                    fields.templates.Add(GetTargetPath(pointer));
                for (const Entry& entry : controllers)
                    fields.controllers.Add(ResourceWriter::DialogControllerFields{
                        entry.typeId, GetTargetPath(entry.description), GetTargetPath(entry.configuration), entry.name});
                for (int32_t pointer : references)
                    fields.references.Add(GetTargetPath(pointer));
                return maker.WriteCompiled(file, UI::Dialog::TypeId(), UI::Dialog::FileVersion, line,
                                           [&](IO::Stream& stream) { ResourceWriter::WriteDialogData(stream, fields); });
            }

            // A game's loading screen: the string table of its hint text holds a first line and at least one hint.
            void CheckLinked(Report& report, const std::wstring& source) const override
            {
                if (FoldCase(path).rfind(DialogGameLoadingPrefix, 0) != 0)
                    return;
                const PointerField* hint = nullptr;
                for (const Entry& entry : overrides)
                {
                    if (entry.description >= 0 && entry.name == System::String(LoadingLoop::HintElementName))
                        hint = &pointers[entry.description];
                }
                if (hint == nullptr && root >= 0)
                {
                    std::set<const Recipe*> visited;
                    hint = DialogFindDescription(pointers[root], LoadingLoop::HintElementName, visited);
                }
                if (hint == nullptr || hint->recipe == nullptr)
                {
                    report.Fail(source, line, L"the loading screen has no text \"" +
                                                  std::wstring(LoadingLoop::HintElementName) + L"\" for its hints");
                    return;
                }
                const PointerField* table = hint->recipe->GetTextTable();
                if (table == nullptr || table->recipe == nullptr)
                {
                    report.Fail(hint->source, hint->recipe->line, L"the hint text of the loading screen \"" + path +
                                                                      L"\" has no string table");
                    return;
                }
                const int32_t entries = table->recipe->GetEntryCount();
                if (entries >= 0 && entries < DialogLeastHintEntries)
                    report.Fail(table->source, table->recipe->line,
                                L"the string table of the loading screen \"" + path + L"\" holds " +
                                    std::to_wstring(entries) +
                                    L" entries: a loading screen needs a first line and at least one hint");
            }

            ResourceWriter::DialogFields fields;  // its lists and paths are filled from the pointers when made
            int32_t root = -1;
            int32_t sheet = -1;
            std::vector<Entry> overrides;
            std::vector<int32_t> templates;
            std::vector<Entry> controllers;
            std::vector<int32_t> references;
        };

        class DialogFamily : public Family
        {
        public:
            DialogFamily() : Family(L"Dialog", 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<DialogRecipe>();
                ResourceWriter::DialogFields& fields = recipe->fields;
                fields.flags = element.Flags(L"flags", DialogFlagNames, 0);
                fields.drawLevel = element.Int(L"drawLevel", 0, INT_MIN, INT_MAX);
                recipe->sheet = element.Pointer(L"backgroundSheet", UI::SpriteSheet::TypeId(), *recipe);
                fields.backgroundSprite = DialogSourceText(element, L"backgroundSprite");
                fields.backgroundColor = element.Unsigned(L"backgroundColor", 0xFFFFFFFF);

                std::vector<SourceElement> children = element.Children();
                SourceElement* rootChild = nullptr;
                int32_t templateCount = 0;
                int32_t overrideCount = 0;
                int32_t controllerCount = 0;
                for (SourceElement& child : children)
                {
                    const std::wstring name = child.GetName();
                    if (name == L"Root" && rootChild == nullptr)
                        rootChild = &child;
                    else if (name == L"Override")
                    {
                        DialogRecipe::Entry entry;
                        entry.name = DialogSourceText(child, L"name");
                        entry.description = Inline(element, child, L"Override", overrideCount++, *recipe);
                        recipe->overrides.push_back(entry);
                    }
                    else if (name == L"Template")
                        recipe->templates.push_back(Inline(element, child, L"Template", templateCount++, *recipe));
                    else if (name == L"Controller")
                    {
                        DialogRecipe::Entry entry;
                        const std::wstring className = child.Text(L"class");
                        if (!className.empty() && !IsIdentifier(className))
                            child.FailAttribute(L"class", L"\"" + className + L"\" is not a class name");
                        entry.typeId = Object::Factory::GetTypeIdFromName(className.c_str());
                        // A controller is set up as it is added: the entity host takes over the frame listed before.
                        if (className == EntityUI::_TypeName())
                        {
                            bool framed = false;
                            for (const DialogRecipe::Entry& listed : recipe->controllers)
                                framed = framed || listed.typeId == ToolUI::TypeId();
                            if (!framed)
                                child.FailAttribute(L"class", L"EntityUI needs a ToolUI listed before it");
                        }
                        entry.name = DialogSourceText(child, L"group");
                        entry.configuration =
                            child.Pointer(L"configuration", UI::DialogControllerConfig::TypeId(), *recipe);
                        entry.description = Inline(element, child, L"Controller", controllerCount++, *recipe);
                        recipe->controllers.push_back(entry);
                    }
                    else if (name == L"Reference")
                    {
                        recipe->references.push_back(child.Pointer(L"path", Object::External::TypeId(), *recipe));
                        child.Finish();
                    }
                    else
                        element.FailUnknownChild(child);
                }
                recipe->root = DescriptionFamily::DescriptionField(element, L"root", rootChild, L"Root", *recipe);
                element.Finish();
                return recipe;
            }

        private:
            // The description of a child holding its "description" attribute or one description inline; the
            // inline one is named after the dialog, the child's kind and its position among its kind.
            static int32_t Inline(SourceElement& dialog, SourceElement& child, const wchar_t* kind, int32_t index,
                                  Recipe& recipe)
            {
                if (!child.HasChildren())
                {
                    const int32_t pointer = child.Pointer(L"description", UI::ElementDescription::TypeId(), recipe);
                    child.Finish();
                    return pointer;
                }
                const std::wstring outer = dialog.Has(L"id") ? dialog.Text(L"id") : DefaultIdentifier;
                return NamedInline(child, outer + L"_" + kind + std::to_wstring(index), recipe);
            }

            static int32_t NamedInline(SourceElement& child, const std::wstring& identifier, Recipe& recipe)
            {
                std::vector<SourceElement> inner = child.Children();
                if (inner.size() != 1)
                {
                    child.Fail(child.GetLine(), L"<" + std::wstring(child.GetName()) + L"> holds one description");
                    return -1;
                }
                SourceElement& written = inner[0];
                if (child.Has(L"description"))
                    child.FailAttribute(L"description", L"the description is also written inline");
                child.Finish();
                const DescriptionFamily* family = dynamic_cast<const DescriptionFamily*>(FindFamily(written.GetName()));
                if (family == nullptr)
                {
                    child.FailUnknownChild(written);
                    return -1;
                }
                std::wstring name = identifier;
                if (written.Has(L"id"))
                {
                    name = written.Text(L"id");
                    if (!IsIdentifier(name))
                    {
                        written.FailAttribute(L"id", L"\"" + name + L"\" is not an identifier (letters, digits, \"_\")");
                        return -1;
                    }
                }
                NestedResource nested;
                nested.identifier = name;
                nested.line = written.GetLine();
                nested.family = family;
                nested.recipe = std::shared_ptr<Recipe>(family->Describe(written));
                recipe.nested.push_back(nested);

                PointerField pointer;
                pointer.written = L":" + name;
                pointer.field = L"description";
                pointer.path = ResourcePathOf(pointer.written, child.GetFile().path);
                pointer.line = written.GetLine();
                pointer.type = UI::ElementDescription::TypeId();
                recipe.pointers.push_back(pointer);
                return static_cast<int32_t>(recipe.pointers.size()) - 1;
            }
        };
    }

    void AddDialogFamilies(std::vector<const Family*>& families)
    {
        static const DialogFamily dialogs;
        families.push_back(&dialogs);
    }
}
