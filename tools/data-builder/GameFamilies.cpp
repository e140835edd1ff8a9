// The game's own resources, made with the game's classes and written with their own Save: professions and the
// profession list, name databases and map generators.
#include "data-builder/Families.h"
#include "data-builder/SavedRecipe.h"

#include "application/NameDatabase.h"
#include "application/Profession.h"
#include "entity/ComponentDescription.h"
#include "world/generation/MapGenerator.h"

#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"

#include <climits>
#include <sstream>
#include <string>
#include <vector>

namespace DataBuilder
{
    namespace
    {
        System::String GameFamilyString(const std::wstring& text) { return System::String(text.c_str()); }

        // ------------------------------------------------------------------------------------------------------------
        // Professions

        class ProfessionRecipe : public SavedRecipe<Profession>
        {
        public:
            // Numbers returned by element.Pointer during Describe. They stand in for the objects
            // until SetPointers looks them up, since the resource itself needs real pointers.
            int32_t stringTable = -1;
            int32_t spriteSheet = -1;

        protected:
            // Turns the kept numbers into the resource's own pointers. A pointer field added to
            // Profession needs a number above, a read in Describe and a line here; leaving out the
            // last keeps the field at whatever the Profession started with.
            void SetPointers() override
            {
                resource->stringTable = GetTargetAs<UI::StringTable>(stringTable);
                resource->spriteSheet = GetTargetAs<UI::SpriteSheet>(spriteSheet);
            }
        };

        class ProfessionFamily : public Family
        {
        public:
            ProfessionFamily() : Family(L"Profession", 1) {}

            // The recipe is made first because element.Pointer needs it as an argument, and the
            // recipe already holds the Profession that the other fields are written to. Plain
            // values go straight into that object; the two pointers only leave numbers in the
            // recipe for SetPointers.
            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<ProfessionRecipe>();
                Profession& profession = *recipe->resource;
                recipe->stringTable = element.Pointer(L"stringTable", UI::StringTable::TypeId(), *recipe);
                recipe->spriteSheet = element.Pointer(L"spriteSheet", UI::SpriteSheet::TypeId(), *recipe);
                profession.name = GameFamilyString(element.Text(L"name"));
                profession.description = GameFamilyString(element.Text(L"description"));
                profession.thirdText = GameFamilyString(element.Text(L"thirdText"));
                // The current value is passed in as the default, so a source that leaves the
                // attribute out keeps what a new Profession holds. The whole int range is accepted
                // here.
                profession.value = element.Int(L"value", profession.value, INT_MIN, INT_MAX);
                profession.worksWithoutWorkplace =
                    element.Bool(L"worksWithoutWorkplace", profession.worksWithoutWorkplace);
                profession.secondFlag = element.Bool(L"secondFlag", profession.secondFlag);
                // A citizen's own storage is sized to what it carries.
                profession.carryCapacity = element.Int(L"carryCapacity", profession.carryCapacity, 0, INT_MAX);
                profession.factor1 = element.Float(L"factor1", profession.factor1);
                profession.factor2 = element.Float(L"factor2", profession.factor2);
                for (SourceElement& child : element.Children())
                    element.FailUnknownChild(child);
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Profession lists

        class ProfessionListRecipe : public SavedRecipe<ProfessionList>
        {
        public:
            // One number for each Profession child, in the order of the source.
            std::vector<int32_t> professions;
            int32_t laborer = -1;
            int32_t builder = -1;
            int32_t child = -1;
            int32_t sick = -1;

        protected:
            // Refills the list from the kept numbers, in the same order. Clearing it first means
            // that a second call gives the same list instead of one with every entry doubled. The
            // four roles are looked up on their own, so nothing here requires them to be among the
            // list's entries.
            void SetPointers() override
            {
                ProfessionList& list = *resource;
                list.professions.Clear();
                for (int32_t pointer : professions)
                    list.professions.Add(GetTargetAs<Profession>(pointer));
                list.laborer = GetTargetAs<Profession>(laborer);
                list.builder = GetTargetAs<Profession>(builder);
                list.child = GetTargetAs<Profession>(child);
                list.sick = GetTargetAs<Profession>(sick);
            }
        };

        class ProfessionListFamily : public Family
        {
        public:
            ProfessionListFamily() : Family(L"ProfessionList", 1) {}

            // The four roles come from attributes of the element and the list itself from its
            // children. A wrong child does not end the loop: each failure is reported and the
            // reading goes on, so one run can report several of them.
            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<ProfessionListRecipe>();
                const uint32_t type = Profession::TypeId();
                recipe->laborer = element.Pointer(L"laborer", type, *recipe);
                recipe->builder = element.Pointer(L"builder", type, *recipe);
                recipe->child = element.Pointer(L"child", type, *recipe);
                recipe->sick = element.Pointer(L"sick", type, *recipe);
                for (SourceElement& child : element.Children())
                {
                    if (std::wstring(child.GetName()) != L"Profession")
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    // Readers take every entry as a profession: the list holds no empty one.
                    if (!child.Has(L"path"))
                        child.Fail(child.GetLine(), L"a <Profession> without its \"path\"");
                    recipe->professions.push_back(child.Pointer(L"path", type, *recipe));
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };
    }

    namespace
    {
        // ------------------------------------------------------------------------------------------------------------
        // Name databases

        class NameDatabaseFamily : public Family
        {
        public:
            NameDatabaseFamily() : Family(NameDatabase::_TypeName(), 1) {}

            // Takes the names from the element's text, where blanks, tabs and line breaks all
            // separate them. A name can therefore not contain a space: "Mary Ann" gives the two
            // names "Mary" and "Ann".
            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<SavedRecipe<NameDatabase>>();
                std::wistringstream text(element.Value());
                std::vector<std::string> names;
                std::wstring word;
                while (text >> word)
                {
                    std::string name;
                    // The database takes narrow strings, so each character outside ASCII becomes a
                    // question mark: "Zoë" is passed on as "Zo?". The replacement is silent, with
                    // no failure reported.
                    for (wchar_t unit : word)
                        name += unit < 0x80 ? static_cast<char>(unit) : '?';
                    names.push_back(name);
                }
                std::string error;
                // BuildFromNames has the last word on the list, an empty one included. Its message
                // is widened byte by byte, which keeps the text right as long as it is plain
                // ASCII.
                if (!recipe->resource->BuildFromNames(names, &error))
                    element.Fail(element.GetLine(), std::wstring(error.begin(), error.end()));
                for (SourceElement& child : element.Children())
                    element.FailUnknownChild(child);
                element.Finish();
                return recipe;
            }
        };

        // ------------------------------------------------------------------------------------------------------------
        // Map generators

        // Links are stored as the paths of their targets.
        class MapGeneratorRecipe : public SavedRecipe<MapGenerator>
        {
        public:
            int32_t nameTable = -1;
            struct LinkField
            {
                // Points into the recipe's own MapGenerator, either at one of its fields or at an
                // entry of one of its arrays. An array that grows after the link was noted can
                // move its entries and leave this pointer dangling.
                ResourceLink<ComponentDescription>* link;
                int32_t pointer;
            };
            std::vector<LinkField> links;

        protected:
            void SetPointers() override
            {
                resource->nameTable = GetTargetAs<UI::StringTable>(nameTable);
                for (const LinkField& field : links)
                {
                    // A target that is null gives an empty path. Links whose attribute was absent
                    // have no entry in the list and are not touched here.
                    const Object::External* target = GetTarget(field.pointer);
                    field.link->path = target != nullptr ? System::String(target->GetPath().Get()) : System::String();
                }
            }
        };

        class MapGeneratorFamily : public Family
        {
        public:
            MapGeneratorFamily() : Family(MapGenerator::_TypeName(), 1) {}

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<MapGeneratorRecipe>();
                MapGenerator& generator = *recipe->resource;
                const uint32_t kind = ComponentDescription::TypeId();
                // Notes a link for SetPointers when the attribute is there and does nothing
                // otherwise. The target is taken by reference because its address is kept, so it
                // must be a field or array entry that lives as long as the recipe.
                auto link = [&](SourceElement& source, const wchar_t* name, ResourceLink<ComponentDescription>& target) {
                    if (source.Has(name))
                        recipe->links.push_back({&target, source.Pointer(name, kind, *recipe)});
                };
                recipe->nameTable = element.Pointer(L"nameTable", UI::StringTable::TypeId(), *recipe);
                generator.nameKey = GameFamilyString(element.Text(L"nameKey"));
                generator.descriptionKey = GameFamilyString(element.Text(L"descriptionKey"));
                generator.listed = element.Bool(L"listed", generator.listed);
                generator.startRadius =
                    element.Int(L"startRadius", generator.startRadius, 0, MapGenerator::MaxStartRadius);
                generator.familyScatter = element.Float(L"familyScatter", generator.familyScatter);
                link(element, L"citizenTemplate", generator.citizenTemplate);
                generator.knownCountA = element.Int(L"knownCountA", 0, 0, MapGenerator::MaxPicks);
                generator.knownCountB = element.Int(L"knownCountB", 0, 0, MapGenerator::MaxPicks);
                generator.animalKindCount = element.Int(L"animalKindCount", 0, 0, MapGenerator::MaxPicks);
                generator.animalOffsetX = element.Float(L"animalOffsetX", generator.animalOffsetX);
                generator.animalOffsetY = element.Float(L"animalOffsetY", generator.animalOffsetY);
                generator.animalScatter = element.Float(L"animalScatter", generator.animalScatter);
                generator.animalsPerKind = element.Int(L"animalsPerKind", 0, 0, MapGenerator::MaxPicks);
                // The position in this table picks the slot of startGoods, so the order matters
                // and is not ascending: goods1024 fills slot 0 and goods512 slot 3. A larger
                // StartGoodsCount needs more names here, as the array would otherwise end in null
                // pointers.
                static const wchar_t* const GoodsNames[MapGenerator::StartGoodsCount] = {
                    L"goods1024", L"goods2048", L"goods4096", L"goods512", L"goods32", L"goods64", L"goods16384"};
                for (int32_t i = 0; i < MapGenerator::StartGoodsCount; ++i)
                    generator.startGoods[i] = element.Int(GoodsNames[i], 0, 0, INT_MAX);
                link(element, L"riverEmitterTemplate", generator.riverEmitterTemplate);
                link(element, L"ambientAreaTemplate", generator.ambientAreaTemplate);
                generator.riverEmitterSpacing = element.Float(L"riverEmitterSpacing", generator.riverEmitterSpacing);
                // Written as a negated comparison so that a NaN fails too, along with 0 and
                // negative numbers.
                if (!(generator.riverEmitterSpacing > 0.0f))
                    element.FailAttribute(L"riverEmitterSpacing", L"must be above 0");
                generator.ambientAreaSize = element.Int(L"ambientAreaSize", generator.ambientAreaSize, 1, INT_MAX);
                link(element, L"globalEmitterTemplate", generator.globalEmitterTemplate);
                generator.globalEmitterHeight = element.Float(L"globalEmitterHeight", generator.globalEmitterHeight);

                // Children in any order; each list keeps the order of its own entries.
                const struct
                {
                    // Element name of a child and the array its links go to. Both passes below
                    // work from this table, so a new kind of plain link child needs only a new
                    // row.
                    const wchar_t* name;
                    MapGenerator::LinkArray* list;
                } lists[] = {{L"NaturalResource", &generator.naturalResources},
                             {L"GlobalEntity", &generator.globalEntities},
                             {L"RawMaterial", &generator.rawMaterialTemplates},
                             {L"KnownA", &generator.knownTemplatesA},
                             {L"KnownB", &generator.knownTemplatesB},
                             {L"AnimalKind", &generator.animalKinds}};
                std::vector<SourceElement> children = element.Children();
                // Links point into the arrays: every array is sized before any link is taken.
                for (SourceElement& child : children)
                {
                    const std::wstring name = child.GetName();
                    for (const auto& list : lists)
                    {
                        if (name == list.name)
                            list.list->Add(ResourceLink<ComponentDescription>());
                    }
                    if (name == L"StartBuilding")
                        generator.startBuildings.Add(MapGenerator::StartBuilding());
                }
                // Next free slot of each array. With the children NaturalResource, KnownA,
                // NaturalResource the first pass makes two slots and one; this pass then hands out
                // naturalResources[0], knownTemplatesA[0] and naturalResources[1]. Counting from 0
                // relies on the arrays being empty when Describe begins.
                int32_t counts[std::size(lists)] = {};
                int32_t buildings = 0;
                for (SourceElement& child : children)
                {
                    const std::wstring name = child.GetName();
                    bool known = false;
                    for (size_t l = 0; l < std::size(lists); ++l)
                    {
                        if (name != lists[l].name)
                            continue;
                        known = true;
                        if (!child.Has(L"path"))
                            child.Fail(child.GetLine(), L"a <" + name + L"> without its \"path\"");
                        // The index stays within the array because the first pass added a slot for
                        // each child of this name. The slot is used up even when the path is
                        // missing, which keeps the two passes in step.
                        link(child, L"path", (*lists[l].list)[counts[l]++]);
                    }
                    if (name == L"Family")
                    {
                        known = true;
                        MapGenerator::StartFamily family;
                        family.educated = child.Bool(L"educated", family.educated);
                        family.maxChildren = child.Int(L"maxChildren", 0, 0, MapGenerator::MaxChildren);
                        // Families are added in this pass, as no link points into their array and
                        // it may grow freely.
                        generator.startFamilies.Add(family);
                    }
                    else if (name == L"StartBuilding")
                    {
                        known = true;
                        // A reference into the sized array: the address of its templateLink is
                        // kept in the recipe, so a copy of the building would not do.
                        MapGenerator::StartBuilding& building = generator.startBuildings[buildings++];
                        if (!child.Has(L"template"))
                            child.Fail(child.GetLine(), L"a <StartBuilding> without its \"template\"");
                        link(child, L"template", building.templateLink);
                        building.dx = child.Int(L"dx", building.dx, INT_MIN, INT_MAX);
                        building.dy = child.Int(L"dy", building.dy, INT_MIN, INT_MAX);
                        building.width = child.Int(L"width", building.width, INT_MIN, INT_MAX);
                        building.height = child.Int(L"height", building.height, INT_MIN, INT_MAX);
                        building.rotation = child.Int(L"rotation", building.rotation, INT_MIN, INT_MAX);
                    }
                    if (!known)
                    {
                        element.FailUnknownChild(child);
                        continue;
                    }
                    child.Finish();
                }
                element.Finish();
                return recipe;
            }
        };
    }

    // The vector receives addresses only, so the families are function statics that live until the
    // program ends. They are made at the first call, which is also when their type ids are looked
    // up in the factory. A new family of this area needs its own static and push_back here.
    void AddGameFamilies(std::vector<const Family*>& families)
    {
        static const ProfessionFamily professions;
        static const ProfessionListFamily lists;
        static const NameDatabaseFamily names;
        static const MapGeneratorFamily generators;
        families.push_back(&professions);
        families.push_back(&lists);
        families.push_back(&names);
        families.push_back(&generators);
    }
}
