#pragma once

#include "citizen/Action.h"
#include "citizen/CharacterDescription.h"
#include "math/Vector3.h"
#include "object/ExternalPtr.h"
#include "world/pathing/PathHandle.h"

#include <cstdint>

class CharacterComponent;

// Walks a character to a point along a path the world's path thread finds. Start asks for the path from the
// character's tile to the target's (no request when both are one tile); while the answer is out the walk waits.
// Then it steers from cell to cell, playing the walk animation, at a speed by the tile's type (or the crowded speed)
// times a factor of its own (up to a tenth faster or slower, drawn at construction), and in the target's tile
// straight at the target; it ends within ArrivalDistance of it. A path longer than MaxPathCells is walked in legs:
// at the end of a leg the arrival animation plays once and the next leg is asked for at once from where the character
// stands. Stopping or abandoning the walk plays the arrival animation and gives up a request still out (its path
// thread slot is used again), as does a start again while one is out.
//
// A request the path thread refuses (land tiles of different regions) or an empty answer fails the walk.
//
// Its tick looks for the nearest other character within CrowdRadius: when that one comes later in the order of
// characters (their persistent ids, the same on both architectures and kept by a save; the registry index, which a
// read game gives in the order it reads its objects, only between equal ids) and walks the same way (a positive dot
// product of the directions), this walk is crowded and goes at the crowded speed.
//
// Stored form: the Action block, then one serializer block of version 1: a reference to the character, the
// description, i32 path length, i32 path index, the path (i32 x length), the target, u32 passable mask, i32 walk
// animation, i32 arrival animation, i32 path profile, bool crowded, f32 speed factor. A version 0 block holds a
// reference in the profile's place (read and dropped; the profile stays 0). The request is not stored: a walk read
// back while it waited asks again, and takes an answer that is there at once in the same step (the walk that was
// saved takes it in the step after its request). A length outside 0 to MaxPathCells, an index outside -1 to the
// length, a cell outside the map or a character reference of another class fails the read.
class MoveTo : public Action
{
    REFLECTED_TYPE(MoveTo);

public:
    static constexpr int32_t BlockVersion = 1;
    static constexpr int32_t MaxPathCells = 256;
    static constexpr int32_t NotFollowing = -1;
    // A walk ends this close to the target (flat distance).
    static constexpr float ArrivalDistance = 0.05f;
    // The half extent of the crowding search around the character.
    static constexpr float CrowdRadius = 0.5f;
    // The walk's own speed factor is 1 plus this share of a random value in [-1, 1].
    static constexpr float SpeedVariation = 0.1f;

    // No character, no request, not following, animations and profile 0, not crowded, speed factor 1.
    MoveTo();
    // The description is the character's; the speed factor is drawn from the running game's generator.
    MoveTo(CharacterComponent* character, int32_t walkAnimation, int32_t arrivalAnimation,
           const Math::Vector3& target, uint32_t passableMask, int32_t pathProfile);
    ~MoveTo() override;

    void Persist(IO::Stream& stream) override;
    ActionResult Start(ActionStack& stack) override;
    ActionResult Update(ActionStack& stack, const System::Time& step) override;
    void Tick(ActionStack& stack, const System::Time& elapsed) override;
    // Both give up a request still out and play the arrival animation.
    void Stop(ActionStack& stack) override;
    void Abort() override;
    // The character's entity.
    bool References(const ComponentEntity* entity) const override;

    bool HasPendingRequest() const { return request.serial != 0 && request.slot >= 0; }

    PathHandle request;
    CharacterComponent* character;
    Object::ExternalPtr<CharacterDescription> description;  // the character's; null for another class
    Math::Vector3 target;
    uint32_t passableMask;
    int32_t pathIndex;   // the cell walked to; NotFollowing while no path is followed
    int32_t pathLength;
    int32_t path[MaxPathCells];
    int32_t walkAnimation;
    int32_t arrivalAnimation;
    int32_t pathProfile;
    bool crowded;
    float speedFactor;

private:
    // The speed of the walk on the tile: crowded, or by the tile's type, times the walk's own factor.
    float SpeedOn(int32_t tile) const;
    // The character faces the ground at the cell's centre.
    void SteerTo(int32_t cell);
    void PlayArrival();
    // Gives a pending request back to the path thread.
    void ReleaseRequest();
};
