// The game's own resources, made with the game's classes and written with their own Save: professions and the
// profession list.
#include "data-builder/Families.h"
#include "data-builder/SavedRecipe.h"

#include "application/Profession.h"

#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"

#include <climits>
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
            int32_t stringTable = -1;
            int32_t spriteSheet = -1;

        protected:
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

            std::unique_ptr<Recipe> Describe(SourceElement& element) const override
            {
                auto recipe = std::make_unique<ProfessionRecipe>();
                Profession& profession = *recipe->resource;
                recipe->stringTable = element.Pointer(L"stringTable", UI::StringTable::TypeId(), *recipe);
                recipe->spriteSheet = element.Pointer(L"spriteSheet", UI::SpriteSheet::TypeId(), *recipe);
                profession.name = GameFamilyString(element.Text(L"name"));
                profession.description = GameFamilyString(element.Text(L"description"));
                profession.thirdText = GameFamilyString(element.Text(L"thirdText"));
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
            std::vector<int32_t> professions;
            int32_t laborer = -1;
            int32_t builder = -1;
            int32_t child = -1;
            int32_t sick = -1;

        protected:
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

    void AddGameFamilies(std::vector<const Family*>& families)
    {
        static const ProfessionFamily professions;
        static const ProfessionListFamily lists;
        families.push_back(&professions);
        families.push_back(&lists);
    }
}
