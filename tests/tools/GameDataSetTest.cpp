// The game's part of the data set as the build made it (bin\WinData): what a running game looks up in its resource
// list is there, of the class it is read as, and the professions have their texts and icons.
#include "application/GameLoop.h"
#include "application/Profession.h"
#include "citizen/CitizenDescription.h"
#include "economy/RawMaterialComponent.h"
#include "entity/ComponentDescription.h"
#include "interface/tools/ToolController.h"
#include "world/terrain/TerrainGenerator.h"

#include "graphics/GraphicsMesh.h"
#include "graphics/Material.h"
#include "graphics/MaterialInstance.h"
#include "object/ExternalFactory.h"
#include "object/ExternalList.h"
#include "ui/ButtonElement.h"
#include "ui/Dialog.h"
#include "ui/DialogInstance.h"
#include "ui/Sprite.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"
#include "ui/UserInterface.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
    // The fewest years of a worker's work in which one work accident comes on average.
    constexpr float RarestWorkAccidentYears = 20.0f;
    // A harvest's unit of food is a point of a citizen's hunger: what one reaped tile, picked tree, killed animal,
    // fishing step or pile of milk leaves is at least this share of a citizen's yearly hunger.
    constexpr float LeastYieldOfAYearsHunger = 0.05f;

    struct GameDataSet : testing::Test
    {
        void SetUp() override
        {
            gameResources = Object::ExternalPtr<Object::ExternalList>(System::Filename(GameLoop::GameResourcesPath));
            ASSERT_FALSE(gameResources.IsNull());
        }

        void TearDown() override
        {
            gameResources = Object::ExternalPtr<Object::ExternalList>();
            Object::ExternalFactory* cache = Object::ExternalFactory::Get();
            cache->SetLoadBit(-1);
            cache->Clean();
            cache->SetLoadBit(0);
        }

        // The game list's entry at the path as a T, as the game loop looks it up.
        template <typename T>
        const T* Listed(const wchar_t* path) const
        {
            return Object::ExternalPtr<T>::Cast(gameResources->Find(System::Filename(path), T::TypeId()).Get());
        }

        static std::string Narrow(const System::String& text)
        {
            std::string narrow;
            for (const wchar_t* unit = text.Get(); unit != nullptr && *unit != 0; ++unit)
                narrow += *unit < 0x80 ? static_cast<char>(*unit) : '?';
            return narrow;
        }

        Object::ExternalPtr<Object::ExternalList> gameResources;
    };
}

// The foods the town harvests yield in the units a citizen eats: each harvest is a share of a citizen's year, not a
// meal (a field of one unit a tile fed nobody).
TEST_F(GameDataSet, TheHarvestedFoodsYieldAShareOfACitizensYear)
{
    const Object::ExternalPtr<ComponentDescription> citizen(System::Filename(L"Game/Citizen/Citizen.rsc"));
    const CitizenDescription* values = citizen.IsNull() ? nullptr : citizen->GetDescription<CitizenDescription>();
    ASSERT_NE(nullptr, values);
    for (const wchar_t* food : {L"Game/Goods/Goods.rsc:wheat", L"Game/Goods/Goods.rsc:fruit",
                                L"Game/Goods/Goods.rsc:meat", L"Game/Goods/Goods.rsc:fish",
                                L"Game/Goods/Goods.rsc:milk"})
    {
        const Object::ExternalPtr<ComponentDescription> good{System::Filename(food)};
        const RawMaterialDescription* material = RawMaterialDescription::Of(good.Get());
        ASSERT_NE(nullptr, material) << Narrow(food);
        EXPECT_GE(static_cast<float>(material->yield), values->HungerRate * LeastYieldOfAYearsHunger) << Narrow(food);
        EXPECT_GE(material->educatedYield, material->yield) << Narrow(food);
    }
}

// Every resource the game loop looks up by path in its list is listed, and of the class the loop reads it as.
TEST_F(GameDataSet, TheGameResourcesHoldWhatTheGameLoopLooksUp)
{
    EXPECT_NE(nullptr, Listed<Object::ExternalList>(GameLoop::DiseasesPath));
    EXPECT_NE(nullptr, Listed<Object::ExternalList>(GameLoop::HelpTopicsPath));
    EXPECT_NE(nullptr, Listed<ProfessionList>(GameLoop::ProfessionsPath));
    EXPECT_NE(nullptr, Listed<Graphics::Material>(GameLoop::UIMaterialNoBlendPath));
}

// The laborer, builder, child and sick professions are distinct and listed; each listed profession has its name,
// description and further text in its string table, a 32 x 32 icon under its name in a sheet the interface's
// blended material draws, and a work accident rarer than once in RarestWorkAccidentYears of its work.
TEST_F(GameDataSet, EveryProfessionHasItsRoleTextsAndIcon)
{
    const ProfessionList* list = Listed<ProfessionList>(GameLoop::ProfessionsPath);
    ASSERT_NE(nullptr, list);
    std::set<const Profession*> listed;
    for (int32_t i = 0; i < list->professions.GetCount(); ++i)
    {
        ASSERT_NE(nullptr, list->professions[i].Get()) << i;
        listed.insert(list->professions[i].Get());
    }
    EXPECT_EQ(static_cast<size_t>(list->professions.GetCount()), listed.size()) << "a profession is listed twice";
    const Profession* roles[] = {list->laborer.Get(), list->builder.Get(), list->child.Get(), list->sick.Get()};
    for (const Profession* role : roles)
    {
        ASSERT_NE(nullptr, role);
        EXPECT_EQ(1u, listed.count(role)) << Narrow(role->name) << " is not listed";
    }
    EXPECT_EQ(4u, std::set<const Profession*>(std::begin(roles), std::end(roles)).size());
    EXPECT_EQ(System::String(L"Laborer"), list->laborer->stringTable->GetText(list->laborer->name));

    const Graphics::Material* blended =
        Object::ExternalPtr<Graphics::Material>(System::Filename(L"Material/UI/UIMaterial.rsc")).Get();
    ASSERT_NE(nullptr, blended);
    for (const Profession* profession : listed)
    {
        SCOPED_TRACE(Narrow(profession->name));
        ASSERT_NE(nullptr, profession->stringTable.Get());
        for (const System::String& key : {profession->name, profession->description, profession->thirdText})
        {
            EXPECT_FALSE(key.IsEmpty());
            EXPECT_GE(profession->stringTable->GetIndexFromName(key), 0) << Narrow(key);
            EXPECT_FALSE(profession->stringTable->GetText(key).IsEmpty()) << Narrow(key);
        }
        ASSERT_NE(nullptr, profession->spriteSheet.Get());
        const UI::Sprite icon(profession->spriteSheet.Get(), profession->name);
        EXPECT_TRUE(icon.IsValid());
        EXPECT_EQ(32, icon.Width());
        EXPECT_EQ(32, icon.Height());
        ASSERT_NE(nullptr, profession->spriteSheet->GetMaterialInstance().Get());
        EXPECT_EQ(blended, profession->spriteSheet->GetMaterialInstance()->GetMaterial().Get());
        EXPECT_GT(profession->carryCapacity, 0);
        // The work accident's chance: once in so many years of a worker's work at the most.
        EXPECT_GE(profession->factor1 * profession->factor2, RarestWorkAccidentYears);
    }
}

// The sky dome is listed as a mesh with a skin and a level to draw. Each terrain generator of the terrain list finds
// its ground, river and lake materials: a generator names them by path and finds them only when they are loaded
// already, so the list loads them before the generator.
TEST_F(GameDataSet, TheSkyDomeAndTheTerrainsMaterialsAreThere)
{
    const Graphics::GraphicsMesh* dome = Listed<Graphics::GraphicsMesh>(GameLoop::SkyMeshPath);
    ASSERT_NE(nullptr, dome);
    EXPECT_GE(dome->GetSkinCount(), 1);
    EXPECT_GE(dome->GetDetailLevelCount(), 1);

    const Object::ExternalPtr<Object::ExternalList> terrains(System::Filename(L"Game/Terrain/TerrainList.rsc"));
    ASSERT_FALSE(terrains.IsNull());
    int32_t generators = 0;
    for (int32_t i = 0; i < terrains->GetResourceCount(); ++i)
    {
        TerrainGenerator* generator = terrains->GetResource<TerrainGenerator>(i).Get();
        if (generator == nullptr)
            continue;
        ++generators;
        const Graphics::MaterialInstance* ground = generator->groundMaterial.Get();
        ASSERT_NE(nullptr, ground) << i;
        EXPECT_EQ(0, ground->GetType()) << i;
        for (const Graphics::MaterialInstance* water : {generator->riverMaterial.Get(), generator->lakeMaterial.Get()})
        {
            ASSERT_NE(nullptr, water) << i;
            EXPECT_EQ(1, water->GetType()) << i;
        }
    }
    EXPECT_GE(generators, 1);
}

// The pause menu pauses the game while it is open (else a window without the focus would open one every frame) and
// holds the buttons the menu window looks up.
TEST_F(GameDataSet, ThePauseMenuPausesTheGameAndHoldsItsButtons)
{
    const UI::Dialog* pause = Object::ExternalPtr<UI::Dialog>::Cast(
        Object::ExternalFactory::Get()->FindOrLoad(System::Filename(ToolController::PauseDialogPath)));
    ASSERT_NE(nullptr, pause);
    EXPECT_NE(0u, pause->GetFlags() & UI::Dialog::FlagPausesGame);
    UI::UserInterface ui;
    UI::DialogInstance menu(&ui, pause, nullptr, nullptr, nullptr, 0);
    for (const wchar_t* name : {L"buttonResume", L"buttonQuit"})
    {
        const Object::InternalPtr<UI::Element> button = menu.FindElement(System::String(name));
        ASSERT_NE(nullptr, button.Get()) << Narrow(System::String(name));
        EXPECT_TRUE(button->IsDerivedFrom(UI::ButtonElement::TypeId()));
    }
}
