/*
 * Builds the one list of resource families and looks families up in it by element name. The first
 * call of GetFamilies lets each area's Add function append its own families; later calls return
 * the same list. FindFamily walks that list in order, so where two families share an element name
 * the one added earlier wins.
 */
#include "data-builder/Families.h"

#include "object/Factory.h"

#include <string>

namespace DataBuilder
{
    // The name's pointer is kept rather than its text, so the text must outlive the family.
    Family::Family(const wchar_t* typeName, int32_t converterVersion)
        : _typeName(typeName), _type(Object::Factory::GetTypeIdFromName(typeName)), _converterVersion(converterVersion)
    {
    }

    Family::Family(const wchar_t* elementName, const wchar_t* className, int32_t converterVersion)
        : _typeName(elementName), _type(Object::Factory::GetTypeIdFromName(className)),
          _converterVersion(converterVersion)
    {
    }

    const std::vector<const Family*>& GetFamilies()
    {
        static const std::vector<const Family*> families = [] {
            std::vector<const Family*> all;
            AddObjectFamilies(all);
            AddVideoFamilies(all);
            AddGraphicsFamilies(all);
            AddInterfaceFamilies(all);
            AddDescriptionFamilies(all);
            AddDialogFamilies(all);
            AddWorldFamilies(all);
            AddSoundFamilies(all);
            AddGameFamilies(all);
            AddEntityFamilies(all);
            AddToolFamilies(all);
            AddWindowFamilies(all);
            AddMusicFamilies(all);
            AddModelFamilies(all);
            AddInteractionFamilies(all);
            AddNatureFamilies(all);
            AddEconomyFamilies(all);
            AddAnimalFamilies(all);
            AddCitizenFamilies(all);
            AddDisasterFamilies(all);
            AddTownServiceFamilies(all);
            AddToolbarFamilies(all);
            AddTutorialFamilies(all);
            AddGoalFamilies(all);
            return all;
        }();
        return families;
    }

    const Family* FindFamily(const wchar_t* typeName)
    {
        for (const Family* family : GetFamilies())
        {
            // Going through std::wstring compares the characters; comparing the two pointers would
            // compare addresses. The match is exact, including case.
            if (std::wstring(family->GetTypeName()) == typeName)
                return family;
        }
        return nullptr;
    }
}
