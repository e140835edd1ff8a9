#pragma once

// Animals in a running game of the test's own: the nature fixture's game (flat terrain of grass, tile map, town,
// work manager, entity manager, generator) with kinds of a wild and a kept animal (a model set of a male and a female
// mesh whose group has the walk and three idles, a character, the animal's values), a herd and a population of the
// wild one, a pasture and a trade post.

#include "game/world/nature/NatureFixture.h"

#include "citizen/CharacterComponent.h"
#include "economy/PastureComponent.h"
#include "economy/TradeComponent.h"
#include "entity/EntityManager.h"
#include "world/animals/AnimalComponent.h"
#include "world/animals/HerdComponent.h"
#include "world/animals/LivestockComponent.h"
#include "world/animals/PopulationComponent.h"
#include "world/animals/WildAnimalComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace AnimalFixture
{
    constexpr int32_t AnimalGroup = 1;
    constexpr int32_t HerdGroup = 3;
    constexpr int32_t PopulationGroup = 4;
    // The test's animations: 0 walk, 1 to 3 idle.
    constexpr int32_t AnimalAnimations = 4;

    struct AnimalTest : NatureFixture::NatureTest
    {
        void SetUp() override
        {
            NatureTest::SetUp();
            random = System::Random(8209u);
            WriteMotions();
            animalModel = new ModelDescription();
            animalModel->modelSets.SetCount(1);
            animalModel->modelSets[0].animationGroup = motions;
            animalModel->modelSets[0].meshes.Add(mesh);
            animalModel->modelSets[0].meshes.Add(mesh);
            Cache(animalModel, UniquePath(L"Animals", L"Model"));

            animal = new AnimalDescription();
            animal->roamSize = 5;
            animal->lifespan = 10.0f;
            animal->adultAge = 2.0f;
            animal->breedInterval = 1.0f;
            Cache(animal, UniquePath(L"Animals", L"Animal"));
            wild = new WildAnimalDescription();
            Cache(wild, UniquePath(L"Animals", L"Wild"));
            livestock = new LivestockDescription();
            livestock->productTemplate = Kind(L"Milk", {});
            Cache(livestock, UniquePath(L"Animals", L"Livestock"));
            character = Describe("Character", CharacterComponent::TypeId());
            wildKind = Kind(L"Deer", {animalModel, character, animal, wild}, AnimalGroup);
            keptKind = Kind(L"Cow", {animalModel, character, animal, livestock}, AnimalGroup);

            herd = new HerdDescription();
            herd->animalTemplate = wildKind;
            herd->maxCount = 8;
            herd->minCount = 3;
            herd->moveInterval = 2.0f;
            herd->moveIntervalVariation = 1.0f;
            herd->areaSize = 6;
            herd->breedInterval = 6.0f;
            Cache(herd, UniquePath(L"Animals", L"Herd"));
            herdKind = Kind(L"Herd", {herd}, HerdGroup);
            population = new PopulationDescription();
            population->blockSize = 8;
            population->herdRegionSize = 16;
            population->herdTemplate = herdKind;
            Cache(population, UniquePath(L"Animals", L"Population"));
            populationKind = Kind(L"Population", {population}, PopulationGroup);

            pastureDescription = new PastureDescription();
            Cache(pastureDescription, UniquePath(L"Animals", L"Pasture"));
            tradeKind = Kind(L"TradePost", {Describe("Trade", TradeComponent::TypeId())});
        }

        void WriteMotions()
        {
            ResourceWriter::AnimationGroupDescription group;
            group.animations.SetCount(AnimalAnimations);
            for (int32_t a = 0; a < AnimalAnimations; ++a)
            {
                ResourceWriter::AnimationDescription& animation = group.animations[a];
                animation.name = System::String(a == 0 ? L"Walk" : a == 1 ? L"Stand" : a == 2 ? L"Graze" : L"Look");
                animation.endFrame = 30;
                animation.rate = 4.0f;
                animation.looping = true;
                animation.nodeCount = 2;
                for (int32_t k = 0; k < 3; ++k)
                {
                    animation.keys.Add(NatureFixture::NatureOffset(static_cast<float>(k)));
                    animation.keys.Add(NatureFixture::NatureOffset(1.0f + static_cast<float>(k)));
                }
            }
            group.blendTable = ResourceWriter::MakeBlendTable(group);
            const System::Filename file = Object::ExternalFactory::GetCompiledPath(
                cache->ExpandRelativePath(System::Filename(L"Animals\\Motions.ag"), true));
            ASSERT_TRUE(ResourceWriter::WriteAnimationGroup(file, group));
            motions = Object::ExternalPtr<Graphics::AnimationGroup>(System::Filename(L"Animals\\Motions.ag"));
            ASSERT_TRUE(motions.IsValid());
        }

        // A flat map of the size in place of the fixture's (no entity may stand on the old one).
        void UseMap(int32_t size)
        {
            RunningGame::SetTileMap(nullptr);
            game->tileMap = nullptr;
            map.reset();
            terrain = std::make_unique<Terrain>();
            ASSERT_TRUE(TerrainFixture::Read(*terrain, TerrainFixture::TerrainBlock::Flat(size).Write()));
            RunningGame::SetTerrain(terrain.get());
            map = std::make_unique<TileMap>();
            map->Init(size);
            RunningGame::SetTileMap(map.get());
            game->tileMap = map.get();
        }

        // A population of the test's description, in the world (its herds made, each in the world).
        PopulationComponent* AddPopulation()
        {
            ComponentEntity* entity = new ComponentEntity(populationKind);
            entities->AddEntity(entity, populationKind->updateGroup);
            return entity->GetComponent<PopulationComponent>();
        }

        // The herds in the world.
        std::vector<HerdComponent*> Herds() const
        {
            std::vector<HerdComponent*> found;
            for (int32_t i = 0; i < entities->GetEntityCount(); ++i)
            {
                ComponentEntity* entity = entities->GetEntity(i);
                if (HerdComponent* herdOf = entity->IsRemoved() ? nullptr : entity->GetComponent<HerdComponent>())
                    found.push_back(herdOf);
            }
            return found;
        }

        // The ground point of the tile's centre.
        Math::Vector3 Ground(int32_t x, int32_t y) const
        {
            return map->GetTileGroundPosition(At(x, y), false, nullptr);
        }

        // An animal of the kind placed on the tile (x, y) with yaw 0, not yet in the world.
        ComponentEntity* MakeAnimal(ComponentDescription* kind, int32_t x, int32_t y, bool female = false)
        {
            ComponentEntity* entity = new ComponentEntity(kind);
            entity->GetComponent<AnimalComponent>()->Place(Ground(x, y), 0.0f, female);
            return entity;
        }

        // The same, in the world in the kind's group.
        ComponentEntity* AddAnimal(ComponentDescription* kind, int32_t x, int32_t y, bool female = false)
        {
            ComponentEntity* entity = MakeAnimal(kind, x, y, female);
            entities->AddEntity(entity, kind->updateGroup);
            return entity;
        }

        // A pasture over the rectangle, in the world.
        PastureComponent* AddPasture(int32_t x, int32_t y, int32_t width, int32_t height)
        {
            MapDescription* fence = new MapDescription();
            fence->footprint = System::String(L"");
            Cache(fence, UniquePath(L"Animals", L"Fence"));
            ComponentEntity* entity = new ComponentEntity(Kind(L"Pasture", {fence, pastureDescription}));
            entity->GetComponent<MapComponent>()->SetRect(x, y, width, height, 0);
            entities->AddEntity(entity, ComponentDescription::NoUpdateGroup);
            return entity->GetComponent<PastureComponent>();
        }

        // A herd of the test's population component (which need not be in the world) for the region.
        HerdComponent* MakeHerd(PopulationComponent* owner, int32_t region)
        {
            ComponentEntity* entity = new ComponentEntity(herdKind);
            HerdComponent* made = entity->GetComponent<HerdComponent>();
            made->population = owner;
            made->region = region;
            return made;
        }

        // The animal's roaming rectangle as (x, y, width, height).
        static std::vector<int32_t> RectOf(const AnimalComponent& roaming)
        {
            return {roaming.roamX, roaming.roamY, roaming.roamWidth, roaming.roamHeight};
        }
        static AnimalComponent& AnimalOf(ComponentEntity* entity) { return *entity->GetComponent<AnimalComponent>(); }
        static int32_t AnimationOf(ComponentEntity* entity)
        {
            return entity->GetComponent<ModelComponent>()->meshInstance.GetCurrentAnimationIndex();
        }

        Object::ExternalPtr<Graphics::AnimationGroup> motions;
        ModelDescription* animalModel = nullptr;
        AnimalDescription* animal = nullptr;
        WildAnimalDescription* wild = nullptr;
        LivestockDescription* livestock = nullptr;
        EntityFixture::ProbeDescription* character = nullptr;
        ComponentDescription* wildKind = nullptr;
        ComponentDescription* keptKind = nullptr;
        HerdDescription* herd = nullptr;
        ComponentDescription* herdKind = nullptr;
        PopulationDescription* population = nullptr;
        ComponentDescription* populationKind = nullptr;
        PastureDescription* pastureDescription = nullptr;
        ComponentDescription* tradeKind = nullptr;
    };
}
