#pragma once

// Walking characters on a tile map of the tests: entities of a model (one node; animation 0 stands still, 1 walks
// and 2 runs by root motion) and a character, in a running game whose tile map, spatial index and generator are the
// test's, stepped by hand.

#include "game/world/tilemap/TileMapFixture.h"

#include "citizen/CharacterComponent.h"
#include "citizen/CharacterDescription.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "entity/ComponentDescription.h"
#include "entity/ComponentEntity.h"
#include "entity/ModelDescription.h"
#include "entity/SpatialIndex.h"
#include "graphics/AnimationGroup.h"
#include "graphics/GraphicsMesh.h"
#include "system/Random.h"
#include "system/Time.h"

#include <cstdint>
#include <string>
#include <vector>

namespace CharacterFixture
{
    // The test model's animations.
    constexpr int32_t IdleAnimation = 0;
    constexpr int32_t WalkAnimation = 1;
    constexpr int32_t RunAnimation = 2;
    // Their root speeds, units a second.
    constexpr float WalkSpeed = 1.0f;
    constexpr float RunSpeed = 4.0f;

    struct CharacterTest : TileMapFixture::TileMapTest
    {
        void SetUp() override;
        void TearDown() override;

        // A character description cached under a path of its own; the test may change it before building.
        CharacterDescription* Tuning();
        // An entity kind of the model, the description (the default one when null) and, when asked, a citizen.
        ComponentDescription* Kind(Description* character = nullptr, bool citizen = false);
        // A character of the kind standing at the point with the yaw, added to the world.
        CharacterComponent* Place(ComponentDescription* kind, const Math::Vector3& at, float yaw = 0.0f);
        // The centre of the tile on the ground.
        Math::Vector3 Centre(int32_t x, int32_t y) const;
        // One simulation step of every placed entity, the path thread settled first so that walks repeat exactly.
        void Step(const System::Time& step);
        // Steps until the character's stack is empty or the count is reached; the steps taken.
        int32_t StepUntilIdle(CharacterComponent* character, int32_t maxSteps, const System::Time& step);
        // Caches the resource under a path of its own in the folder.
        void Cache(Object::External* resource, const wchar_t* folder);

        std::vector<ComponentEntity*> entities;
        Object::ExternalPtr<Graphics::GraphicsMesh> mesh;
        Object::ExternalPtr<Graphics::AnimationGroup> animations;
        ModelDescription* model = nullptr;
        CitizenDescription* citizenValues = nullptr;
        CharacterDescription* defaultTuning = nullptr;
        SpatialIndex index{SpatialIndex::GameWorldSize};
        System::Random random{20261215u};
        int32_t cached = 0;
        // 60 steps a second.
        const System::Time step{static_cast<int64_t>(16667)};
    };
}
