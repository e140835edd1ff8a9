/*
 * Stores the settings for peopling a new map and turns them into entities. Serialize reads or
 * writes the settings; Populate finds a start area and places buildings, natural resources,
 * families, ambient sound and animals, several of these steps working from the start tile or
 * position. A placement builds a ComponentEntity from a linked description, sets up the components
 * it has and hands it to the EntityManager. The random numbers come from the one generator in
 * GameLoop, so adding, removing or reordering a draw changes what follows it.
 */
#include "world/generation/MapGenerator.h"

#include "application/GameLoop.h"
#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "economy/TownManager.h"
#include "entity/AmbientEmitterComponent.h"
#include "entity/AmbientEnvironmentComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/ModelDescription.h"
#include "interface/tools/CreatePlacedDescription.h"
#include "world/animals/AnimalComponent.h"
#include "world/nature/GrowthComponent.h"
#include "world/nature/NaturalResourceComponent.h"
#include "world/nature/SpawnComponent.h"
#include "world/terrain/Terrain.h"
#include "world/tilemap/TileMap.h"

#include "audio/SoundEffect.h"
#include "io/Serializer.h"
#include "math/Scalar.h"
#include "system/Random.h"
#include "utility/PerlinNoise.h"

#include <vector>

REFLECTED_TYPE_DEFINE(MapGenerator, Object::External);

namespace
{
    constexpr int32_t MapGeneratorBlockVersion = 0;
    constexpr int32_t MapGeneratorFirstRingSamples = 4;
    // A full turn, in the degrees the ring samples are placed by.
    constexpr float MapGeneratorFullTurn = 360.0f;
    // Start animals face up to this many degrees either way.
    constexpr float AnimalYawRange = 180.0f;

    // The game that is being peopled, with the members the pass needs; null while any is missing.
    GameLoop* MapGeneratorGame()
    {
        GameLoop* game = GameLoop::Get();
        // The town manager, terrain and professions are not required here: the code that uses them
        // tests them itself, so a game without a town still gets its entities.
        if (game == nullptr || game->random == nullptr || game->tileMap == nullptr || game->entityManager == nullptr ||
            game->tileMap->GetSize() <= 0)
            return nullptr;
        return game;
    }

    // A new noise generator from two draws: the first the row (y) offset, the second the seed (x offset).
    Utility::PerlinNoise MapGeneratorNoise(System::Random& random, float persistence, float octaves)
    {
        // Two statements fix the order of the draws; as arguments of one call they could be
        // evaluated either way round and give another noise.
        const int32_t rowOffset = random.RandTol(MapGenerator::NoiseSeedRange);
        const int32_t seed = random.RandTol(MapGenerator::NoiseSeedRange);
        return Utility::PerlinNoise(persistence, octaves, seed, rowOffset);
    }

    // noise(x / scale, y / scale) x 0.5 + 0.5.
    float MapGeneratorNoiseLevel(const Utility::PerlinNoise& noise, int32_t x, int32_t y, float scale)
    {
        // Brings noise from -1 to 1 onto 0 to 1, the scale the thresholds are compared on: -0.4
        // becomes 0.3. A larger scale stretches the pattern over more tiles.
        return noise.Generate(static_cast<float>(x) / scale, static_cast<float>(y) / scale) * 0.5f + 0.5f;
    }

    uint32_t MapGeneratorCount(int32_t count)
    {
        return static_cast<uint32_t>(count);
    }

    void MapGeneratorLinks(IO::Serializer& serializer, MapGenerator::LinkArray& links)
    {
        serializer.SerializeArray(links);
    }
}

constexpr uint32_t MapGenerator::StartGoodsMasks[MapGenerator::StartGoodsCount];

// ---------------------------------------------------------------------------------------------------------------------
// The resource

void MapGenerator::StartFamily::Serialize(IO::Serializer& serializer)
{
    // The same calls serve reading and writing, so their order is the stored layout and cannot
    // change without the stored data.
    serializer.Serialize(educated);
    serializer.Serialize(maxChildren);
}

void MapGenerator::StartBuilding::Serialize(IO::Serializer& serializer)
{
    templateLink.Serialize(serializer);
    serializer.Serialize(dx);
    serializer.Serialize(dy);
    // The stored width and height count only for a template without a CreatePlacedDescription;
    // PlaceStartBuildings prefers the description's own.
    serializer.Serialize(width);
    serializer.Serialize(height);
    serializer.Serialize(rotation);
}

// The defaults pick nothing and place no animals, since the counts are 0, while area size and
// spacing start above 0 as IsSound demands.
MapGenerator::MapGenerator()
    : listed(true),
      startRadius(8),
      familyScatter(2.0f),
      knownCountA(0),
      knownCountB(0),
      animalKindCount(0),
      animalOffsetX(0.0f),
      animalOffsetY(0.0f),
      animalScatter(0.0f),
      animalsPerKind(0),
      startGoods(),
      riverEmitterSpacing(6.0f),
      ambientAreaSize(16),
      globalEmitterHeight(0.0f)
{
}

MapGenerator::~MapGenerator() {}

bool MapGenerator::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, MapGeneratorBlockVersion);
    nameTable.Serialize(serializer);
    serializer.Serialize(nameKey);
    serializer.Serialize(descriptionKey);
    serializer.Serialize(listed);
    serializer.Serialize(startRadius);
    serializer.Serialize(familyScatter);
    citizenTemplate.Serialize(serializer);
    serializer.SerializeArray(startFamilies);
    MapGeneratorLinks(serializer, naturalResources);
    serializer.SerializeArray(startBuildings);
    for (LinkArray* links : {&globalEntities, &rawMaterialTemplates, &knownTemplatesA, &knownTemplatesB, &animalKinds})
        MapGeneratorLinks(serializer, *links);
    serializer.Serialize(knownCountA);
    serializer.Serialize(knownCountB);
    serializer.Serialize(animalKindCount);
    serializer.Serialize(animalOffsetX);
    serializer.Serialize(animalOffsetY);
    serializer.Serialize(animalScatter);
    serializer.Serialize(animalsPerKind);
    serializer.Serialize(StartGoodsCount, startGoods);
    riverEmitterTemplate.Serialize(serializer);
    ambientAreaTemplate.Serialize(serializer);
    serializer.Serialize(riverEmitterSpacing);
    serializer.Serialize(ambientAreaSize);
    globalEmitterTemplate.Serialize(serializer);
    serializer.Serialize(globalEmitterHeight);
    // Values are checked after a read alone, and only if it went through, so IsSound judges
    // complete settings; unsound ones turn the read into a failure.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && !serializer.HasFailed() && !IsSound())
        serializer.SetFailed();
    return !serializer.HasFailed();
}

bool MapGenerator::IsSound() const
{
    // These counts bound the loops of Populate and PlaceAnimals, so a damaged stream cannot ask
    // for a huge or negative number of picks.
    for (int32_t count : {knownCountA, knownCountB, animalKindCount, animalsPerKind})
    {
        if (count < 0 || count > MaxPicks)
            return false;
    }
    for (int32_t i = 0; i < startFamilies.GetCount(); ++i)
    {
        // PlaceStartFamilies draws with maxChildren + 1 as its bound, which has to stay above 0.
        if (startFamilies[i].maxChildren < 0 || startFamilies[i].maxChildren > MaxChildren)
            return false;
    }
    // ambientAreaSize is the step of the loops in PlaceAmbientSound, which would never end with 0.
    // A NaN spacing fails the comparison too.
    return startRadius >= 0 && startRadius <= MaxStartRadius && ambientAreaSize > 0 && riverEmitterSpacing > 0.0f;
}

ComponentDescription* MapGenerator::Pick(LinkArray& list)
{
    if (list.GetCount() == 0)
        return nullptr;
    System::Random* random = GameLoop::Get() != nullptr ? GameLoop::Get()->random : nullptr;
    if (random == nullptr)
        return nullptr;
    // Picks are made with replacement: successive calls may return the same template, and a link
    // that resolves to nothing gives null.
    return list[static_cast<int32_t>(random->Rand(MapGeneratorCount(list.GetCount())))].Get();
}

// ---------------------------------------------------------------------------------------------------------------------
// Peopling a new map

void MapGenerator::RefreshLinks()
{
    ForEachLink([](ResourceLink<ComponentDescription>& link) {
        link.stamp = ResourceLink<ComponentDescription>::NeverLookedUp;
    });
}

Math::Vector3 MapGenerator::Populate()
{
    GameLoop* game = MapGeneratorGame();
    if (game == nullptr)
        return Math::Vector3();
    // Has to come before the first Get of the pass, which would otherwise work with the old
    // stamps.
    RefreshLinks();
    int32_t x0 = 0;
    int32_t y0 = 0;
    FindStartArea(startRadius, x0, y0);
    // Tiles are numbered row by row: on a map of 256, column 100 in row 120 is 100 + 256 x 120 =
    // 30820.
    const int32_t startTile = x0 + game->tileMap->GetSize() * y0;
    const Math::Vector3 start = game->tileMap->GetTileGroundPosition(startTile, false, nullptr);

    // Buildings go first so that the occupant test in PlaceNaturalResources can pass over their
    // tiles. The radius is handed on squared, as tile distances are compared without a square
    // root: 8 becomes 64.
    PlaceStartBuildings(x0, y0);
    PlaceNaturalResources(x0, y0, startRadius * startRadius);
    PlaceStartFamilies(start);
    for (int32_t i = 0; i < globalEntities.GetCount(); ++i)
    {
        if (ComponentDescription* kind = globalEntities[i].Get())
            game->entityManager->AddEntity(new ComponentEntity(kind), kind->updateGroup);
    }
    PlaceAmbientSound();

    TownManager* town = game->townManager;
    if (town != nullptr)
    {
        for (int32_t i = 0; i < rawMaterialTemplates.GetCount(); ++i)
            town->AddRawMaterialTemplate(rawMaterialTemplates[i].Get());
        // Masks and amounts are parallel arrays: entry i of one belongs to entry i of the other,
        // so neither can be reordered alone.
        for (int32_t i = 0; i < StartGoodsCount; ++i)
            town->DistributeResources(StartGoodsMasks[i], startGoods[i]);
    }
    for (int32_t i = 0; i < knownCountA; ++i)
    {
        // Picked even without a town, so these draws are made either way and do not shift the ones
        // after them.
        ComponentDescription* known = Pick(knownTemplatesA);
        if (town != nullptr)
            town->AddKnownTemplate(known);
    }
    for (int32_t i = 0; i < knownCountB; ++i)
    {
        ComponentDescription* known = Pick(knownTemplatesB);
        if (town != nullptr)
            town->AddKnownTemplate(known);
    }
    for (int32_t i = 0; i < animalKindCount; ++i)
    {
        ComponentDescription* kind = Pick(animalKinds);
        if (kind == nullptr)
            continue;
        PlaceAnimals(start, kind);
        if (town != nullptr)
            town->AddKnownTemplate(kind);
    }
    return start;
}

bool MapGenerator::IsAreaClear(int32_t x, int32_t y, int32_t radius) const
{
    const TileMap* map = GameLoop::Get() != nullptr ? GameLoop::Get()->tileMap : nullptr;
    if (map == nullptr)
        return false;
    const int32_t size = map->GetSize();
    for (int32_t dy = -radius; dy <= radius; ++dy)
    {
        for (int32_t dx = -radius; dx <= radius; ++dx)
        {
            // Keeps the test to a disc: radius 2 covers 13 tiles, and the offset (2, 1) with 5 > 4
            // is left out.
            if (dx * dx + dy * dy > radius * radius)
                continue;
            const int32_t tx = x + dx;
            const int32_t ty = y + dy;
            // A tile off the map makes the area unclear. The bounds are tested first because an x
            // outside them would index a tile of another row.
            if (tx < 0 || ty < 0 || tx >= size || ty >= size || map->GetTileType(tx + size * ty) != TileMap::FlatGround)
                return false;
        }
    }
    return true;
}

void MapGenerator::FindStartArea(int32_t radius, int32_t& x, int32_t& y) const
{
    const TileMap* map = GameLoop::Get() != nullptr ? GameLoop::Get()->tileMap : nullptr;
    const int32_t size = map != nullptr ? map->GetSize() : 0;
    const int32_t centre = size / 2;
    // Set first, so each return without a find leaves the map's centre as the answer.
    x = centre;
    y = centre;
    if (size <= 0)
        return;
    // Three quarters of the radius, so the discs of neighbouring rings overlap: radius 8 steps by
    // 6. Integer division makes it 0 for radius 1.
    const int32_t step = 3 * radius / 4;
    int32_t samples = MapGeneratorFirstRingSamples;
    for (int32_t ring = 0;; ++ring)
    {
        const int32_t distance = ring * step;
        if (ring > 0)
        {
            // A step of 0 would test the centre for ever, so such a radius gets only ring 0.
            if (step <= 0)
                return;
            // A ring's square holds 8 x distance tiles.
            if (static_cast<int64_t>(samples) * 2 <= static_cast<int64_t>(SamplesPerRingTile) * 8 * distance)
                samples *= 2;
        }
        bool onMap = false;
        for (int32_t i = 0; i < samples; ++i)
        {
            const Math::Scalar angle(MapGeneratorFullTurn / static_cast<float>(samples) * static_cast<float>(i));
            Math::Scalar sine;
            Math::Scalar cosine;
            angle.SinCos(sine, cosine);
            // The cast cuts towards zero, so samples lean towards the centre: 6 x 0.707 = 4.24
            // becomes 4.
            const int32_t sx = centre + static_cast<int32_t>(static_cast<float>(distance) * cosine.AsFloat());
            const int32_t sy = centre + static_cast<int32_t>(static_cast<float>(distance) * sine.AsFloat());
            if (sx < 0 || sy < 0 || sx >= size || sy >= size)
                continue;
            onMap = true;
            if (IsAreaClear(sx, sy, radius))
            {
                x = sx;
                y = sy;
                return;
            }
        }
        // The loop has no bound of its own; without a find it ends once a whole ring lies off the
        // map.
        if (!onMap)
            return;
    }
}

void MapGenerator::PlaceStartBuildings(int32_t x0, int32_t y0)
{
    GameLoop* game = MapGeneratorGame();
    if (game == nullptr)
        return;
    const TileMap& map = *game->tileMap;
    // World coordinates have their origin at the map's middle: on a map of 256, tile 100 lies at
    // 100 - 128 = -28.
    const int32_t half = map.GetSize() / 2;
    for (int32_t i = 0; i < startBuildings.GetCount(); ++i)
    {
        StartBuilding& entry = startBuildings[i];
        ComponentDescription* kind = entry.templateLink.Get();
        if (kind == nullptr)
            continue;
        ComponentEntity* entity = new ComponentEntity(kind);
        // Raised for this one entity and lowered again after AddEntity; an exit from the loop body
        // in between would leave it on.
        game->ruleFlags |= GameLoop::RuleZeroCost;

        int32_t w = entry.width;
        int32_t h = entry.height;
        if (const CreatePlacedDescription* placed = kind->GetDescription<CreatePlacedDescription>())
        {
            w = placed->width;
            h = placed->height;
        }
        // A quarter turn swaps the sides: 3 x 2 at 90 covers 2 x 3 tiles. 180 leaves them as they
        // are.
        if (entry.rotation == 90 || entry.rotation == -90 || entry.rotation == 270)
            std::swap(w, h);
        const int32_t x = x0 + entry.dx;
        const int32_t y = y0 + entry.dy;
        const Math::Vector3 low = map.GetGroundPosition(
            Math::Vector3(static_cast<float>(x - half), static_cast<float>(y - half), 0.0f), false, nullptr);
        const Math::Vector3 high = map.GetGroundPosition(
            Math::Vector3(static_cast<float>(x + w - half), static_cast<float>(y + h - half), 0.0f), false, nullptr);
        // The middle of the turned footprint, at the mean height of two opposite corners: x = 100
        // and w = 3 on a map of 256 run from -28 to -25, so the centre is -26.5.
        const Math::Vector3 position = (low + high) * Math::Scalar(0.5f);

        if (MapComponent* footprint = entity->GetComponent<MapComponent>())
            footprint->SetRect(x, y, w, h, entry.rotation);
        if (ModelComponent* model = entity->GetComponent<ModelComponent>())
        {
            model->SetTransform(position, static_cast<float>(entry.rotation));
            const ModelDescription* look = model->GetModelDescription();
            const int32_t sets = look != nullptr ? look->modelSets.GetCount() : 0;
            model->SetModel(static_cast<int32_t>(game->random->Rand(MapGeneratorCount(sets))), 0);
        }
        game->entityManager->AddEntity(entity, kind->updateGroup);
        game->ruleFlags &= ~static_cast<uint32_t>(GameLoop::RuleZeroCost);
    }
}

void MapGenerator::PlaceNaturalResources(int32_t x0, int32_t y0, int32_t radiusSquared)
{
    GameLoop* game = MapGeneratorGame();
    if (game == nullptr)
        return;
    System::Random& random = *game->random;
    TileMap& map = *game->tileMap;
    const int32_t size = map.GetSize();
    // The results are thrown away, but the draws move the generator on; dropping them would change
    // the noise made below.
    for (int32_t i = 0; i < UnusedNoiseDraws; ++i)
        random.RandTol(NoiseSeedRange);

    for (int32_t entry = 0; entry < naturalResources.GetCount(); ++entry)
    {
        ComponentDescription* kind = naturalResources[entry].Get();
        const NaturalResourceDescription* nature =
            kind != nullptr ? kind->GetDescription<NaturalResourceDescription>() : nullptr;
        if (nature == nullptr)
            continue;
        const ModelDescription* look = kind->GetDescription<ModelDescription>();
        const GrowthDescription* growth = kind->GetDescription<GrowthDescription>();
        const int32_t sets = look != nullptr ? look->modelSets.GetCount() : 0;

        // One noise per model set, drawn before the entry's own noise, and only when the sets are
        // chosen by noise.
        std::vector<Utility::PerlinNoise> setNoises;
        if (nature->noiseModelSets)
        {
            for (int32_t s = 0; s < sets; ++s)
                setNoises.push_back(
                    MapGeneratorNoise(random, nature->modelNoisePersistence, nature->modelNoiseOctaves));
        }
        const Utility::PerlinNoise noise = MapGeneratorNoise(random, nature->noisePersistence, nature->noiseOctaves);

        for (int32_t y = 0; y < size; ++y)
        {
            for (int32_t x = 0; x < size; ++x)
            {
                if (MapGeneratorNoiseLevel(noise, x, y, nature->noiseScale) < nature->noiseThreshold)
                    continue;
                // Drawn for each tile that passes the noise, even if a later test rejects it. A
                // density of 0.25 keeps about a quarter of these tiles.
                if (!(random.RandFloat() <= nature->density))
                    continue;
                const int32_t tile = x + size * y;
                // Keeps the start area free, its rim excepted: with 64 as the squared radius, (7,
                // 3) gives 58 and is skipped, while (8, 0) gives 64 and may be used.
                if (map.GetOccupant(tile) != nullptr || (y - y0) * (y - y0) + (x - x0) * (x - x0) < radiusSquared)
                    continue;
                Math::Vector3 normal;
                const Math::Vector3 ground = map.GetTileGroundPosition(tile, false, &normal);
                const float height = ground.AsFloat3()[2];
                // Written as negated ranges, so a NaN height or normal is rejected too. The
                // normal's upward part shrinks as the ground gets steeper.
                if (!(height >= nature->minHeight && height <= nature->maxHeight) ||
                    !(normal.AsFloat3()[2] >= nature->minFlatness))
                    continue;
                if (growth != nullptr && !growth->CanSpreadTo(x, y))
                    continue;

                ComponentEntity* entity = new ComponentEntity(kind);
                if (NaturalResourceComponent* resource = entity->GetComponent<NaturalResourceComponent>())
                    resource->PlaceOnTile(tile);
                if (GrowthComponent* grows = entity->GetComponent<GrowthComponent>())
                    grows->SetGrowth(random.RandFloat());
                game->entityManager->AddEntity(entity, kind->updateGroup);
                if (SpawnComponent* spawn = entity->GetComponent<SpawnComponent>())
                    spawn->SpawnInitial();

                if (!nature->noiseModelSets)
                    continue;
                int32_t set = 0;
                // The first set to reach the threshold wins, so lower sets take precedence: levels
                // 0.3, 0.7 and 0.9 against 0.6 choose set 1. If none does, set 0 stays.
                for (int32_t s = 0; s < sets; ++s)
                {
                    if (MapGeneratorNoiseLevel(setNoises[s], x, y, nature->modelNoiseScale) >=
                        nature->modelNoiseThreshold)
                    {
                        set = s;
                        break;
                    }
                }
                // One tile in randomModelSetChance gets a random set instead, which breaks up the
                // even patches; 10 means about one in ten.
                if (random.Rand(static_cast<uint32_t>(nature->randomModelSetChance)) == 0)
                    set = static_cast<int32_t>(random.Rand(MapGeneratorCount(sets)));
                // The test also covers a kind without a model description, where sets is 0 and
                // look must not be followed.
                const int32_t meshes = set < sets ? look->modelSets[set].meshes.GetCount() : 0;
                const int32_t mesh = static_cast<int32_t>(random.Rand(MapGeneratorCount(meshes)));
                if (ModelComponent* model = entity->GetComponent<ModelComponent>())
                    model->SetModel(set, mesh);
            }
        }
    }
}

ComponentEntity* MapGenerator::CreateCitizen(const Math::Vector3& position, float age, int32_t sexFlag, bool educated)
{
    GameLoop* game = MapGeneratorGame();
    ComponentDescription* kind = citizenTemplate.Get();
    if (game == nullptr || kind == nullptr)
        return nullptr;
    const CitizenDescription defaults;
    const CitizenDescription* values = kind->GetDescription<CitizenDescription>();
    const float adultAge = (values != nullptr ? values : &defaults)->AdultAge;

    ComponentEntity* entity = new ComponentEntity(kind);
    const float v = game->random->RandFloatTol();
    const float u = game->random->RandFloatTol();
    const Math::Vector3 at = position + Math::Vector3(u * familyScatter, v * familyScatter, 0.0f);
    // Exactly AdultAge counts as adult, and only adults can be educated. The laborer profession is
    // passed at any age. An entity without a citizen component gets just its position.
    if (CitizenComponent* citizen = entity->GetComponent<CitizenComponent>())
        citizen->Setup(at, sexFlag == 0, age < adultAge, age, educated && age >= adultAge, nullptr,
                       game->professions.IsNull() ? nullptr : game->professions->laborer.Get());
    else if (ModelComponent* model = entity->GetComponent<ModelComponent>())
        model->SetTransform(at, 0.0f);
    game->entityManager->AddEntity(entity, kind->updateGroup);
    return entity;
}

void MapGenerator::PlaceStartFamilies(const Math::Vector3& start)
{
    GameLoop* game = MapGeneratorGame();
    ComponentDescription* kind = citizenTemplate.Get();
    if (game == nullptr || kind == nullptr)
        return;
    System::Random& random = *game->random;
    const CitizenDescription defaults;
    const CitizenDescription* values = kind->GetDescription<CitizenDescription>();
    const CitizenDescription& ages = values != nullptr ? *values : defaults;
    // Lives outside the family loop, so the sexes alternate across families and not just within
    // one.
    int32_t childSex = 1;
    for (int32_t i = 0; i < startFamilies.GetCount(); ++i)
    {
        const StartFamily& family = startFamilies[i];
        ComponentEntity* adults[2] = {};
        for (int32_t sex = 0; sex < 2; ++sex)
        {
            // Spreads adults from FertileAgeMin to half the life span: with 18 and 80, a draw of
            // 0.5 gives 18 + 0.5 x 22 = 29.
            const float age =
                ages.FertileAgeMin + random.RandFloat() * (ages.LifeSpanBase * 0.5f - ages.FertileAgeMin);
            adults[sex] = CreateCitizen(start, age, sex, family.educated);
        }
        CitizenComponent* first = adults[0] != nullptr ? adults[0]->GetComponent<CitizenComponent>() : nullptr;
        CitizenComponent* second = adults[1] != nullptr ? adults[1]->GetComponent<CitizenComponent>() : nullptr;
        if (first != nullptr && second != nullptr)
            first->SetSpouse(second);

        // The bound is exclusive, hence the + 1: maxChildren 3 gives 0 to 3 children.
        const int32_t children = static_cast<int32_t>(random.Rand(MapGeneratorCount(family.maxChildren + 1)));
        for (int32_t c = 0; c < children; ++c)
        {
            const float age = random.RandFloat() * ages.AdultAge;
            ComponentEntity* child = CreateCitizen(start, age, childSex, false);
            childSex = 1 - childSex;
            CitizenComponent* person = child != nullptr ? child->GetComponent<CitizenComponent>() : nullptr;
            // The child is already on the map at this point; without a second adult it just has no
            // parent or home set here.
            if (person == nullptr || second == nullptr)
                continue;
            person->SetParent(second);
            person->SetHome(second->Home.Get(), second->FamilySlot);
        }
    }
}

void MapGenerator::PlaceAnimals(const Math::Vector3& start, ComponentDescription* kind)
{
    GameLoop* game = MapGeneratorGame();
    if (game == nullptr || kind == nullptr)
        return;
    System::Random& random = *game->random;
    const Math::Vector3 centre = start + Math::Vector3(animalOffsetX, animalOffsetY, 0.0f);
    // Only the first sex is random and the rest alternate, so five animals are three of one and
    // two of the other.
    bool female = random.Rand(2u) == 0;
    for (int32_t i = 0; i < animalsPerKind; ++i)
    {
        ComponentEntity* entity = new ComponentEntity(kind);
        const float v = random.RandFloatTol();
        const float u = random.RandFloatTol();
        const Math::Vector3 position = centre + Math::Vector3(u * animalScatter, v * animalScatter, 0.0f);
        if (AnimalComponent* animal = entity->GetComponent<AnimalComponent>())
        {
            animal->Place(position, random.RandFloatTol() * AnimalYawRange, female);
            animal->age = random.RandFloat();
            // Comes after age is assigned, so the scale is worked out from the new value.
            animal->UpdateScale();
        }
        game->entityManager->AddEntity(entity, kind->updateGroup);
        female = !female;
    }
}

void MapGenerator::PlaceAmbientSound()
{
    GameLoop* game = MapGeneratorGame();
    if (game == nullptr)
        return;
    EntityManager& entities = *game->entityManager;
    if (ComponentDescription* river = riverEmitterTemplate.Get(); river != nullptr && game->terrain != nullptr)
    {
        const auto& lines = game->terrain->GetRiverLines();
        for (int32_t line = 0; line < lines.GetCount(); ++line)
        {
            // Starts anew for each line, so one no longer than the spacing gets no emitter.
            float length = 0.0f;
            for (int32_t p = 0; p + 1 < lines[line].GetCount(); ++p)
            {
                const Math::Vector2& from = lines[line][p];
                const Math::Vector2& to = lines[line][p + 1];
                length += (to - from).Length().AsFloat();
                // Emitters sit on line points, not between them: with spacing 6 and points 4
                // apart, the lengths 4 and 8 put one on the third point. The excess of 2 is
                // dropped by the reset below.
                if (!(length > riverEmitterSpacing))
                    continue;
                ComponentEntity* entity = new ComponentEntity(river);
                if (AmbientEmitterComponent* emitter = entity->GetComponent<AmbientEmitterComponent>())
                    emitter->SetPosition(Math::Vector3(to.X().AsFloat(), to.Y().AsFloat(), 0.0f));
                entities.AddEntity(entity, river->updateGroup);
                length = 0.0f;
            }
        }
    }

    const int32_t size = game->tileMap->GetSize();
    if (ComponentDescription* area = ambientAreaTemplate.Get(); area != nullptr && ambientAreaSize > 0)
    {
        // Areas start at multiples of the size, and the last may reach past the edge: 100 tiles in
        // steps of 16 give 7 starts, 0 to 96, and so 49 areas.
        for (int32_t y = 0; y < size; y += ambientAreaSize)
        {
            for (int32_t x = 0; x < size; x += ambientAreaSize)
            {
                ComponentEntity* entity = new ComponentEntity(area);
                if (AmbientEnvironmentComponent* environment = entity->GetComponent<AmbientEnvironmentComponent>())
                    environment->SetArea(x, y, ambientAreaSize, ambientAreaSize);
                entities.AddEntity(entity, area->updateGroup);
            }
        }
    }

    if (ComponentDescription* global = globalEmitterTemplate.Get())
    {
        ComponentEntity* entity = new ComponentEntity(global);
        if (AmbientEmitterComponent* emitter = entity->GetComponent<AmbientEmitterComponent>())
        {
            const AmbientEmitterDescription* sounds = emitter->GetEmitterDescription();
            const Object::ExternalPtr<Audio::SoundEffect> first =
                sounds != nullptr ? sounds->GetSound(0) : Object::ExternalPtr<Audio::SoundEffect>();
            // Raised by the first sound's radius, so the height setting is measured from the
            // bottom of its sphere: height 20 and radius 50 give 70. Without a sound the height
            // stands alone.
            const float lift = first.IsNull() ? 0.0f : first->GetRadius();
            emitter->SetPosition(Math::Vector3(0.0f, 0.0f, globalEmitterHeight + lift));
        }
        entities.AddEntity(entity, global->updateGroup);
    }
}
