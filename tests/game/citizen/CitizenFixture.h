#pragma once

// Citizens on a running game of the test's own (the nature fixture's map, town and steady climate): an entity kind of
// a model, a character, carried goods and citizen values; citizens, pantries, houses, and on a walkable picture of the
// map residences, workplaces and attendance buildings with a use point on a chosen tile, professions and the running
// game's profession list.

#include "game/world/nature/NatureFixture.h"

#include "application/EventLog.h"
#include "application/GameLoop.h"
#include "application/Profession.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CharacterDescription.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "citizen/ResidenceComponent.h"
#include "economy/AttendanceComponent.h"
#include "economy/RawMaterialComponent.h"
#include "economy/StorageComponent.h"
#include "economy/StorageLocationComponent.h"
#include "economy/TownManager.h"
#include "economy/WorkComponent.h"
#include "economy/WorkPlaceComponent.h"
#include "entity/ComponentDescription.h"
#include "entity/EntityManager.h"
#include "entity/InteractDescription.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "world/pathing/PathRegions.h"
#include "world/tilemap/TileMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace CitizenFixture
{
    using namespace NatureFixture;

    struct CitizenLife : NatureTest
    {
        void SetUp() override
        {
            NatureTest::SetUp();
            values = new CitizenDescription();
            Cache(values, UniquePath(L"Citizens", L"Values"));
            walker = new CharacterDescription();
            Cache(walker, UniquePath(L"Citizens", L"Walker"));
            carried = new StorageDescription();
            carried->acceptedMask = 0xFFFFFFFFu;
            carried->capacity = 100;
            Cache(carried, UniquePath(L"Citizens", L"Carried"));
            citizenKind = Kind(L"Citizen", {model, walker, carried, values});
            game->eventLog = &log;
            SetTemperature(60.0f);
        }

        void TearDown() override
        {
            entities->Clear();
            RunningGame::SetProfessions(nullptr);
            game->eventLog = nullptr;
            game->ruleFlags = 0;
            NatureTest::TearDown();
        }

        // A citizen in the world at the map's centre: an adult of age 5 with a life span of 20 unless the test
        // changes them.
        CitizenComponent* Citizen(float age = 5.0f, int32_t gender = CitizenComponent::Male)
        {
            ComponentEntity* entity = new ComponentEntity(citizenKind);
            CitizenComponent* citizen = entity->GetComponent<CitizenComponent>();
            citizen->Setup(Math::Vector3(0.5f, 0.5f, 0.0f), gender, age < values->AdultAge, age, false, nullptr,
                           nullptr);
            citizen->LifeSpan = 20.0f;
            entities->AddEntity(entity, ComponentDescription::NoUpdateGroup);
            return citizen;
        }

        // A storage entity of food: the goods in order, each with its amount.
        ComponentEntity* Pantry(std::initializer_list<std::pair<ComponentDescription*, int32_t>> goods)
        {
            StorageDescription* shelves = new StorageDescription();
            shelves->acceptedMask = 0xFFFFFFFFu;
            shelves->capacity = 1000;
            Cache(shelves, UniquePath(L"Citizens", L"Shelves"));
            ComponentEntity* entity = new ComponentEntity(Kind(L"Pantry", {shelves}));
            StorageComponent* storage = entity->GetComponent<StorageComponent>();
            storage->Reset(0xFFFFFFFFu, 1000);
            for (const auto& [good, amount] : goods)
                storage->AddAmount(good, amount);
            entities->AddEntity(entity, ComponentDescription::NoUpdateGroup);
            return entity;
        }

        ComponentDescription* Food(uint32_t flags, bool favourite = false)
        {
            RawMaterialDescription* food = new RawMaterialDescription();
            food->flags = RawMaterialDescription::FlagFood | flags;
            food->favourite = favourite;
            Cache(food, UniquePath(L"Citizens", L"Food"));
            return Kind(L"Food", {food});
        }

        // A house of the slots.
        ComponentEntity* House(int32_t slots = 1)
        {
            ComponentEntity* entity = new ComponentEntity(Kind(L"House", {footprint, Describe("house", ResidenceComponent::TypeId())}));
            entity->GetComponent<ResidenceComponent>()->SetFamilySlots(slots);
            entities->AddEntity(entity, ComponentDescription::NoUpdateGroup);
            return entity;
        }

        void Tick(CitizenComponent* citizen, float seconds) { citizen->Tick(System::Time(seconds)); }


        // Every tile flat ground but those the picture (row y = 0 first) marks: '#' high land, '~' shallow water;
        // the regions and path regions brought up to date.
        void Picture(const std::vector<std::string>& rows)
        {
            for (int32_t tile = 0; tile < NatureMapSize * NatureMapSize; ++tile)
                map->SetTileType(tile, TileMap::FlatGround);
            for (int32_t y = 0; y < static_cast<int32_t>(rows.size()); ++y)
            {
                for (int32_t x = 0; x < static_cast<int32_t>(rows[y].size()); ++x)
                {
                    if (rows[y][x] == '#')
                        map->SetTileType(At(x, y), TileMap::HighLand);
                    else if (rows[y][x] == '~')
                        map->SetTileType(At(x, y), TileMap::ShallowWater);
                }
            }
            map->UpdateRegions();
            map->GetPathRegions()->Update();
        }

        static int32_t At(int32_t x, int32_t y) { return y * NatureMapSize + x; }

        // The centre of the tile on the flat ground.
        static Math::Vector3 TileCentre(int32_t x, int32_t y)
        {
            const float half = static_cast<float>(NatureMapSize / 2);
            return Math::Vector3(static_cast<float>(x) - half + 0.5f, static_cast<float>(y) - half + 0.5f, 0.0f);
        }

        // A citizen standing on the tile.
        CitizenComponent* CitizenAt(int32_t x, int32_t y, float age, int32_t gender = CitizenComponent::Male)
        {
            CitizenComponent* citizen = Citizen(age, gender);
            citizen->entity->GetComponent<ModelComponent>()->SetTransform(TileCentre(x, y), 0.0f);
            return citizen;
        }

        // A building in the world whose one use point stands on the tile, of the descriptions.
        ComponentEntity* Building(const wchar_t* name, int32_t x, int32_t y, std::initializer_list<Description*> parts)
        {
            InteractDescription* door = new InteractDescription();
            door->usePoints.Add(InteractPoint{TileCentre(x, y), Math::Vector3(0.0f, 1.0f, 0.0f)});
            Cache(door, UniquePath(L"Citizens", L"Door"));
            std::vector<Description*> all(parts);
            all.push_back(door);
            ComponentDescription* kind = new ComponentDescription();
            for (Description* part : all)
                kind->descriptions.Add(Object::ExternalPtr<Description>(part));
            Cache(kind, UniquePath(L"Kinds", name));
            ComponentEntity* entity = new ComponentEntity(kind);
            entities->AddEntity(entity, ComponentDescription::NoUpdateGroup);
            return entity;
        }

        // A residence of the slots registered with the town.
        ComponentEntity* Residence(int32_t x, int32_t y, int32_t slots = 1)
        {
            ComponentEntity* house = Building(L"Home", x, y, {Describe("home", ResidenceComponent::TypeId())});
            house->GetComponent<ResidenceComponent>()->SetFamilySlots(slots);
            town.AddResidence(house);
            return house;
        }

        // A workplace of the profession for the workers, open, registered with the town under its profession.
        ComponentEntity* Workplace(int32_t x, int32_t y, Profession* profession, int32_t limit)
        {
            ComponentEntity* place = Building(L"Workshop", x, y,
                                              {Describe("employer", WorkPlaceComponent::TypeId()),
                                               Describe("work", WorkComponent::TypeId())});
            place->GetComponent<WorkPlaceComponent>()->SetProfession(profession);
            place->GetComponent<WorkComponent>()->workerLimit = limit;
            town.AddWorkplace(place, profession);
            return place;
        }

        // An attendance building of the profession and capacity registered with the town, staffed by a worker of
        // its own when asked.
        AttendanceComponent* Attendance(int32_t x, int32_t y, Profession* profession, bool staffed = true,
                                        int32_t capacity = AttendanceComponent::DefaultCapacity)
        {
            ComponentEntity* place = Building(L"School", x, y,
                                              {Describe("employer", WorkPlaceComponent::TypeId()),
                                               Describe("attendance", AttendanceComponent::TypeId())});
            place->GetComponent<WorkPlaceComponent>()->SetProfession(profession);
            if (staffed)
                CitizenAt(x, y, 30.0f)->SetWorkplace(place);
            AttendanceComponent* building = place->GetComponent<AttendanceComponent>();
            building->capacity = capacity;
            town.AddAttendance(building);
            return building;
        }

        // A storage location taking goods of the mask up to the capacity, registered with the town.
        ComponentEntity* StorageAt(int32_t x, int32_t y, uint32_t mask, int32_t capacity = 100)
        {
            StorageDescription* shelves = new StorageDescription();
            Cache(shelves, UniquePath(L"Citizens", L"Store"));
            StorageLocationDescription* location = new StorageLocationDescription();
            Cache(location, UniquePath(L"Citizens", L"Location"));
            ComponentEntity* store = Building(L"Store", x, y, {shelves, location});
            store->GetComponent<StorageComponent>()->Reset(mask, capacity);
            town.AddStorageLocation(store);
            return store;
        }

        // A good of the raw-material flags.
        ComponentDescription* Good(uint32_t flags)
        {
            RawMaterialDescription* material = new RawMaterialDescription();
            material->flags = flags;
            Cache(material, UniquePath(L"Citizens", L"Material"));
            return Kind(L"Good", {material});
        }

        Profession* NewProfession(bool byPriority = false)
        {
            Profession* profession = new Profession();
            profession->worksWithoutWorkplace = byPriority;
            Cache(profession, UniquePath(L"Citizens", L"Profession"));
            return profession;
        }

        // The running game's profession list with a laborer profession of its own.
        Profession* UseLaborers()
        {
            professions = std::make_unique<ProfessionList>();
            professions->laborer = Object::ExternalPtr<Profession>(NewProfession());
            RunningGame::SetProfessions(professions.get());
            return professions->laborer.Get();
        }

        // The ring from the parent's first dependant walked forward, and backward from the same member; both as
        // the members met in order, at most 16 steps.
        static std::vector<CitizenComponent*> Forward(const CitizenComponent* parent)
        {
            return Walk(parent, &CitizenComponent::NextSibling);
        }
        static std::vector<CitizenComponent*> Backward(const CitizenComponent* parent)
        {
            return Walk(parent, &CitizenComponent::PrevSibling);
        }
        static std::vector<CitizenComponent*> Walk(const CitizenComponent* parent,
                                                   Object::InternalPtr<CitizenComponent> CitizenComponent::*link)
        {
            std::vector<CitizenComponent*> met;
            CitizenComponent* member = parent->FirstDependant.Get();
            for (int32_t steps = 0; member != nullptr && steps < 16; ++steps)
            {
                met.push_back(member);
                member = (member->*link).Get();
                if (member == parent->FirstDependant.Get())
                    break;
            }
            return met;
        }

        std::unique_ptr<ProfessionList> professions;

        CitizenDescription* values = nullptr;
        CharacterDescription* walker = nullptr;
        StorageDescription* carried = nullptr;
        ComponentDescription* citizenKind = nullptr;
        EventLog log;
    };

    // The bytes with the first run equal to the value's bytes taken out; npos when there is none.
    template <typename T>
    inline size_t Cut(Bytes& bytes, T value)
    {
        for (size_t at = 0; at + sizeof(T) <= bytes.size(); ++at)
        {
            if (std::memcmp(bytes.data() + at, &value, sizeof(T)) == 0)
            {
                bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + sizeof(T)));
                return at;
            }
        }
        return std::string::npos;
    }

    // The innermost block that holds the position written as the version: its size and the sizes of the blocks
    // around it (a record is written inside the block that first refers to it) shrunk by the bytes cut.
    inline void Reversion(Bytes& bytes, size_t inside, int32_t version, int32_t cut)
    {
        const uint8_t marker[] = {0xAA, 0xAA, 0xAA, 0xAA};
        size_t innermost = 0;
        for (size_t header = 0; header + 12 <= inside; ++header)
        {
            if (std::memcmp(bytes.data() + header, marker, 4) != 0)
                continue;
            const int32_t size = ReadAt<int32_t>(bytes, header + 4);
            // The size counts the version and the payload, which follow it.
            if (header + 8 + static_cast<size_t>(size) + static_cast<size_t>(cut) <= inside)
                continue;
            const int32_t shrunk = size - cut;
            std::memcpy(bytes.data() + header + 4, &shrunk, 4);
            innermost = header;
        }
        std::memcpy(bytes.data() + innermost + 8, &version, 4);
    }
}
