// The toolbar's tree: each node a Toolbar resource naming its entries, written by the game's own class.
#include "data-builder/Families.h"
#include "data-builder/SavedRecipe.h"

#include "entity/ComponentDescription.h"
#include "interface/hud/Toolbar.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"

#include <climits>
#include <string>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        // These are the spellings accepted for entryKind, each with its value, so the rows may
        // stand in any order.
        const NamedValue ToolbarKindNames[] = {
            {L"SubToolbar", ToolbarSubToolbar},       {L"BuildTool", ToolbarBuildTool},
            {L"DescriptionWindow", ToolbarDescriptionWindow}, {L"PauseMenu", ToolbarPauseMenu},
            {L"OpenBuilding", ToolbarOpenBuilding},   {L"CameraBookmark", ToolbarCameraBookmark},
            {L"SpeedDown", ToolbarSpeedDown},         {L"Pause", ToolbarPause},
            {L"Resume", ToolbarResume},               {L"SpeedUp", ToolbarSpeedUp},
            {L"SpeedLabel", ToolbarSpeedLabel},
        };
        // The camera's bookmark slots.
        constexpr int32_t ToolbarLastBookmarkSlot = 4;

        // Has its own SetPointers instead of using the tools' recipe, because its array holds
        // other Toolbar nodes and not entity kinds.
        class ToolbarRecipe : public SavedRecipe<Toolbar>
        {
        public:
            int32_t textTable = -1;
            int32_t iconSheet = -1;
            // Stays negative when no target is given, which Describe tests against the entry's
            // kind.
            int32_t target = -1;
            std::vector<int32_t> children;

        protected:
            void SetPointers() override
            {
                Toolbar& node = *resource;
                node.textTable = GetTargetAs<UI::StringTable>(textTable);
                node.iconSheet = GetTargetAs<UI::SpriteSheet>(iconSheet);
                node.targetDescription = GetTargetAs<ComponentDescription>(target);
                // Cleared before filling, so repeating the call gives the same entries; their
                // order is that of the <Entry> children.
                node.childEntries.Clear();
                for (int32_t pointer : children)
                    node.childEntries.Add(GetTargetAs<Toolbar>(pointer));
            }
        };

        class ToolbarFamily : public Family
        {
        public:
            ToolbarFamily() : Family(Toolbar::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<ToolbarRecipe>();
                Toolbar& node = *recipe->resource;
                recipe->textTable = element.Pointer(L"textTable", UI::StringTable::TypeId(), *recipe);
                recipe->iconSheet = element.Pointer(L"iconSheet", UI::SpriteSheet::TypeId(), *recipe);
                recipe->target = element.Pointer(L"targetDescription", ComponentDescription::TypeId(), *recipe);
                node.textKey = System::String(element.Text(L"textKey").c_str());
                node.iconName = System::String(element.Text(L"iconName").c_str());
                node.keyId = element.Unsigned(L"keyId", node.keyId);
                // Falls back to ToolbarSubToolbar by name, where the neighbouring fields fall back
                // to the node's own value.
                node.entryKind =
                    static_cast<uint32_t>(element.Choice(L"entryKind", ToolbarKindNames, ToolbarSubToolbar));
                // The range starts at NoBookmarkSlot, so a source may state outright that there is
                // none; the check for CameraBookmark below then decides whether that is
                // acceptable.
                node.bookmarkSlot = element.Int(L"bookmarkSlot", node.bookmarkSlot, Toolbar::NoBookmarkSlot,
                                                ToolbarLastBookmarkSlot);
                // Lists the kinds that can't do without a target. A new kind of that sort must be
                // added here, or its missing target goes unreported.
                const bool needsTarget = node.entryKind == ToolbarBuildTool ||
                                         node.entryKind == ToolbarDescriptionWindow ||
                                         node.entryKind == ToolbarOpenBuilding;
                // One-sided: a target given to another kind, such as Pause, is kept without
                // complaint.
                if (needsTarget && recipe->target < 0)
                    element.Fail(element.GetLine(), L"the entry's kind needs a \"targetDescription\"");
                // Must follow the reading of both fields. A CameraBookmark with slot 0 passes, one
                // without a slot is reported, and other kinds are not tested.
                if (node.entryKind == ToolbarCameraBookmark && node.bookmarkSlot < 0)
                    element.Fail(element.GetLine(), L"a CameraBookmark entry needs a \"bookmarkSlot\" from 0 to 4");
                for (SourceElement& child : element.Children())
                {
                    // The children are read for entries of any kind, not just for a SubToolbar.
                    if (std::wstring(child.GetName()) != L"Entry")
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    if (!child.Has(L"path"))
                        child.Fail(child.GetLine(), L"an <Entry> without its \"path\"");
                    // An entry names another Toolbar resource by path instead of holding it
                    // inline, so each node of the tree is described by its own element and joined
                    // to its parent in SetPointers.
                    recipe->children.push_back(child.Pointer(L"path", Toolbar::TypeId(), *recipe));
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };
    }

    void AddToolbarFamilies(std::vector<const Family*>& families)
    {
        // Static, since the list keeps its address beyond this call.
        static const ToolbarFamily toolbar;
        families.push_back(&toolbar);
    }
}
