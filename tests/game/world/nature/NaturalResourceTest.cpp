// Natural resources: their kinds' stored bodies, placing them on a tile, their animations and their removal with
// the pile they leave; the tile map's test for resources in a rectangle.
#include "NatureFixture.h"

#include "economy/Work.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"

#include "game/economy/ProbeWork.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

using namespace NatureFixture;

namespace
{
    // The payload of a body's one block: after the start mark, size and version; before the end mark.
    Bytes Payload(const Bytes& body) { return Bytes(body.begin() + 12, body.end() - 4); }
}

// The natural resource's body keeps the order the format has, scatterRadius last; every field comes back; a
// reference of another class is dropped.
TEST_F(NatureTest, NaturalResourceBodiesRoundTripInTheirOrder)
{
    ComponentDescription* pile = Kind(L"Pile", {});
    NaturalResourceDescription written;
    written.dropTemplate = pile;
    written.noisePersistence = 2.0f;
    written.noiseOctaves = 3.0f;
    written.noiseScale = 4.0f;
    written.noiseThreshold = 5.0f;
    written.density = 6.0f;
    written.noiseModelSets = true;
    written.modelNoisePersistence = 7.0f;
    written.modelNoiseOctaves = 8.0f;
    written.modelNoiseScale = 9.0f;
    written.modelNoiseThreshold = 10.0f;
    written.randomModelSetChance = 11;
    written.minHeight = 12.0f;
    written.maxHeight = 13.0f;
    written.minFlatness = 14.0f;
    written.animated = true;
    written.gatherTime = System::Time(15.0f);
    written.fellTime = System::Time(16.0f);
    written.gatherKind = 17;
    written.scatterRadius = 18.0f;
    const Bytes body = SaveBody(written);
    const Bytes payload = Payload(body);
    // The version, the reference's path, then the floats in the body's order.
    EXPECT_EQ(18.0f, ReadAt<float>(payload, payload.size() - 4));
    EXPECT_EQ(0, payload[payload.size() - 5]);  // no profession
    EXPECT_EQ(17u, ReadAt<uint32_t>(payload, payload.size() - 9));
    const size_t floats = payload.size() - 4 - 1 - 4 - 16 - 1 - 12 - 4 - 16 - 1 - 20;
    const float expected[5] = {2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ(expected[i], ReadAt<float>(payload, floats + 4 * i)) << i;
    EXPECT_EQ(1, payload[floats + 20]);
    EXPECT_EQ(11, ReadAt<int32_t>(payload, floats + 37));
    EXPECT_EQ(12.0f, ReadAt<float>(payload, floats + 41));

    NaturalResourceDescription read;
    ASSERT_TRUE(LoadBody(read, body));
    EXPECT_EQ(pile, read.dropTemplate.Get());
    EXPECT_EQ(body, SaveBody(read));

    // A drop template whose path names a growth is no entity kind: it is dropped.
    NaturalResourceDescription wrong;
    wrong.dropTemplate = pile;
    Bytes wrongBody = SaveBody(wrong);
    const std::wstring kindPath = pile->GetPath().Get();
    std::wstring growthPath = kindPath;
    growthPath[growthPath.find(L"Pile")] = L'Q';
    Cache(new GrowthDescription(), growthPath);
    const Bytes kindBytes(reinterpret_cast<const uint8_t*>(kindPath.c_str()),
                          reinterpret_cast<const uint8_t*>(kindPath.c_str() + kindPath.size()));
    auto at = std::search(wrongBody.begin(), wrongBody.end(), kindBytes.begin(), kindBytes.end());
    ASSERT_NE(wrongBody.end(), at);
    std::memcpy(&*at, growthPath.c_str(), growthPath.size() * 2);
    NaturalResourceDescription dropped;
    ASSERT_TRUE(LoadBody(dropped, wrongBody));
    EXPECT_EQ(nullptr, dropped.dropTemplate.Get());
}

// PlaceOnTile draws the x offset, the y offset and the yaw from the game's generator, in this order; the footprint
// covers the one tile and the model stands at the offset point turned by the yaw.
TEST_F(NatureTest, PlacingOnATileDrawsOffsetsThenYaw)
{
    ComponentDescription* kind = Plant(DescribeResource(false, 0.4f));
    ComponentEntity* entity = Build(kind);
    System::Random expected = random;
    ASSERT_TRUE(ResourceOf(entity).PlaceOnTile(At(5, 9)));
    const float dx = expected.RandFloatTol() * 0.4f;
    const float dy = expected.RandFloatTol() * 0.4f;
    const float yaw = expected.RandFloatTol() * 180.0f;
    EXPECT_EQ(expected.Rand(), random.Rand());

    const MapComponent& footprint = *entity->GetComponent<MapComponent>();
    EXPECT_EQ(5, footprint.x);
    EXPECT_EQ(9, footprint.y);
    EXPECT_EQ(1, footprint.width);
    EXPECT_EQ(1, footprint.height);
    const ModelComponent& shown = *entity->GetComponent<ModelComponent>();
    const float* at = shown.transform.Offset().AsFloat3();
    EXPECT_FLOAT_EQ(5.0f - 15.5f + dx, at[0]);
    EXPECT_FLOAT_EQ(9.0f - 15.5f + dy, at[1]);
    EXPECT_FLOAT_EQ(0.0f, at[2]);
    EXPECT_EQ(yaw, shown.yaw);
}

// A resource marked for removal that is animated plays the fall with the per-step update on, and goes once the
// animation has ended; one that is not animated goes at once. Only a marked resource goes.
TEST_F(NatureTest, MarkedResourcesFallThenGoAndUnanimatedOnesGoAtOnce)
{
    ComponentEntity* animated = Place(Plant(DescribeResource(true)), 3, 3);
    ComponentEntity* plain = Place(Plant(DescribeResource(false)), 6, 3);
    ComponentEntity* swaying = Place(Plant(DescribeResource(true)), 9, 3);
    ModelComponent& model = *animated->GetComponent<ModelComponent>();
    model.SetModel(0, 0);

    ResourceOf(plain).MarkForRemoval();
    EXPECT_TRUE(plain->IsRemoved());

    ResourceOf(animated).MarkForRemoval();
    EXPECT_TRUE(ResourceOf(animated).IsMarkedForRemoval());
    EXPECT_NE(0u, ResourceOf(animated).GetFlags() & Component::FlagUpdate);
    EXPECT_EQ(NaturalResourceComponent::RemovalAnimation, model.meshInstance.GetCurrentAnimationIndex());
    // An animation of a resource that is not marked leaves it standing when it ends.
    swaying->GetComponent<ModelComponent>()->SetModel(0, 0);
    ResourceOf(swaying).Animate(NaturalResourceComponent::RemovalAnimation);

    const System::Time step(1.0f / 60.0f);
    int32_t steps = 0;
    while (!animated->IsRemoved() && steps < 120)
    {
        entities->Update(step);
        ++steps;
    }
    EXPECT_TRUE(animated->IsRemoved());
    // 0.75 s of fall: it went in the step after the animation ended, not before.
    EXPECT_GE(steps, FallFrames);
    EXPECT_LE(steps, FallFrames + 3);
    EXPECT_FALSE(swaying->IsRemoved());
    EXPECT_EQ(0u, ResourceOf(swaying).GetFlags() & Component::FlagUpdate);
}

namespace
{
    // A removal's case: the resource's state, the remover, and the pile expected.
    struct RemovalCase
    {
        const char* name;
        float amount;
        bool dropsMaterial = true;
        bool secondYield = false;
        bool withTemplate = true;
        bool countProduced = true;
        bool remover = true;
        bool removerPicksUp = true;
        bool workAtTile = false;
        int32_t pile = 0;  // its amount; 0 for none
    };
}

// Remove destroys the entity and drops a pile of int(count x min(amount, 1)) units only with dropsMaterial and a
// template; the pile takes the tile's work priority, a quarter-turn yaw, the template's group and is counted as
// produced; the remover's automatic pickup remembers its work only when the removal counts.
TEST_F(NatureTest, RemovalDropsAPileOfTheYieldTimesTheAmount)
{
    RawMaterialDescription* good = new RawMaterialDescription();
    good->yield = 3;
    good->educatedYield = 5;
    good->flags = RawMaterialDescription::FlagWood;
    Cache(good, UniquePath(L"Nature", L"Good"));
    WorkDescription* pileWork = new WorkDescription();
    Cache(pileWork, UniquePath(L"Nature", L"Work"));
    ComponentDescription* pileKind = Kind(L"Pile", {model, footprint, good, pileWork}, 2);
    AutoPickupDescription* pickup = new AutoPickupDescription();
    Cache(pickup, UniquePath(L"Nature", L"Pickup"));
    ComponentDescription* collectorKind = Kind(L"Collector", {pickup});
    ComponentDescription* plainKind = Kind(L"Plain", {});

    const RemovalCase cases[] = {
        {"a grown tree", 1.0f, true, false, true, true, true, true, false, 3},
        {"an old tree gives no more than a grown one", 2.5f, true, false, true, true, true, true, false, 3},
        {"half grown, truncated", 0.5f, true, false, true, true, true, true, false, 1},
        {"the better yield", 0.5f, true, true, true, true, true, true, false, 2},
        {"nothing at 0", 0.0f, true, false, true, true, true, true, false, 0},
        {"nothing below 0", -0.5f, true, false, true, true, true, true, false, 0},
        {"nothing without dropsMaterial", 1.0f, false, false, true, true, true, true, false, 0},
        {"nothing without a template", 1.0f, true, false, false, true, true, true, false, 0},
        {"a work at the tile", 1.0f, true, false, true, true, true, true, true, 3},
        {"not counted", 1.0f, true, false, true, false, true, true, false, 3},
        {"no remover", 1.0f, true, false, true, true, false, true, false, 3},
        {"a remover without pickup", 1.0f, true, false, true, true, true, false, false, 3},
    };
    for (const RemovalCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        NaturalResourceDescription* resource = DescribeResource();
        resource->dropTemplate = c.withTemplate ? pileKind : nullptr;
        ComponentEntity* tree = Place(Plant(resource), 7, 7);
        ResourceOf(tree).amount = c.amount;
        ResourceOf(tree).dropsMaterial = c.dropsMaterial;
        ResourceOf(tree).useSecondYield = c.secondYield;
        ComponentEntity* remover = c.remover ? Build(c.removerPicksUp ? collectorKind : plainKind) : nullptr;
        int32_t priority = -1;
        if (c.workAtTile)
        {
            works.AddWork(new ProbeWork(At(7, 7)), 1, true, 40);
            priority = works.FindWorkAtTile(At(7, 7))->priority;
        }
        const int32_t producedBefore = town.GetClassProduced(TownManager::ClassWood);
        System::Random expected = random;
        ResourceOf(tree).Remove(remover, c.countProduced);
        EXPECT_TRUE(tree->IsRemoved());

        const std::vector<ComponentEntity*> piles = Live(pileKind);
        ASSERT_EQ(c.pile != 0 ? 1u : 0u, piles.size());
        EXPECT_EQ(producedBefore + c.pile, town.GetClassProduced(TownManager::ClassWood));
        const AutoPickupComponent* collector =
            remover != nullptr ? remover->GetComponent<AutoPickupComponent>() : nullptr;
        const bool remembered = c.pile != 0 && c.countProduced && collector != nullptr;
        if (collector != nullptr)
        {
            EXPECT_EQ(remembered ? 1 : 0, collector->GetWorkCount());
        }
        if (c.pile == 0)
        {
            EXPECT_EQ(expected.Rand(), random.Rand());
            continue;
        }
        ComponentEntity* pile = piles[0];
        const RawMaterialComponent& material = *pile->GetComponent<RawMaterialComponent>();
        EXPECT_EQ(c.pile, material.amount);
        EXPECT_TRUE(material.profession.IsNull());
        EXPECT_EQ(2, pile->group);
        const MapComponent& placed = *pile->GetComponent<MapComponent>();
        EXPECT_EQ(7, placed.x);
        EXPECT_EQ(7, placed.y);
        const float yaw = static_cast<float>(expected.RandTol(2)) * 90.0f;
        EXPECT_EQ(yaw, pile->GetComponent<ModelComponent>()->yaw);
        const WorkComponent& work = *pile->GetComponent<WorkComponent>();
        // The pile's pickup is registered, at the tile's work priority when there is one.
        ASSERT_NE(nullptr, works.GetWork(work.workId));
        EXPECT_EQ(works.GetWork(work.workId)->priority, work.keptPriority);
        if (c.workAtTile)
        {
            EXPECT_EQ(priority - 1, work.keptPriority);
        }
        if (remembered)
        {
            EXPECT_EQ(work.workId, collector->GetWork(0));
        }
        entities->DestroyEntity(pile);
        entities->Update(System::Time());
        works.Clear();
    }
}

// IsRectClearOfResources is false while an occupant of the rectangle has a natural resource (of the kind, when one
// is given) and true once it is gone; other occupants do not count.
TEST_F(NatureTest, RectanglesAreClearOfResourcesOnlyWithoutThem)
{
    ComponentDescription* tree = Plant(DescribeResource());
    ComponentDescription* other = Plant(DescribeResource());
    ComponentDescription* hut = Kind(L"Hut", {model, footprint});
    ComponentEntity* standing = Place(tree, 4, 4);
    ComponentEntity* building = new ComponentEntity(hut);
    building->GetComponent<MapComponent>()->SetRect(10, 10, 2, 2, 0);
    entities->AddEntity(building, ComponentDescription::NoUpdateGroup);

    struct Case
    {
        int32_t x, y, w, h;
        const ComponentDescription* kind;
        bool clear;
    } const cases[] = {
        {3, 3, 3, 3, nullptr, false}, {3, 3, 3, 3, tree, false}, {3, 3, 3, 3, other, true},
        {5, 5, 4, 4, nullptr, true},  {9, 9, 4, 4, nullptr, true}, {-2, -2, 7, 7, nullptr, false},
        {30, 30, 8, 8, nullptr, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.clear, map->IsRectClearOfResources(c.x, c.y, c.w, c.h, c.kind)) << c.x << "," << c.y;
    entities->DestroyEntity(standing);
    EXPECT_TRUE(map->IsRectClearOfResources(3, 3, 3, 3, nullptr));
}
