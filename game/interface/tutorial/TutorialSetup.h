#pragma once

#include "entity/ComponentDescription.h"
#include "entity/ResourceLink.h"
#include "object/External.h"
#include "object/InPlaceResource.h"
#include "system/Time.h"

#include <cstdint>

// Something a tutorial step changes in the running game while it is the current step: started when the step is
// shown, updated on every update of the step, ended when the step is left. Abstract: its type record makes nothing.
//
// Stored form (file version 1): one empty serializer block of version 0; the setups write their own block instead.
class TutorialSetup : public Object::External
{
    REFLECTED_TYPE(TutorialSetup);

public:
    static constexpr int32_t FileVersion = 1;

    ~TutorialSetup() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    virtual void Start() = 0;
    virtual void Update(const System::Time& elapsed) = 0;
    virtual void End() = 0;
};

// Glides the camera to the middle of two tiles when the step starts.
//
// Stored form (file version 1), one serializer block of version 0: startX, startY, endX, endY (i32).
class TutorialSetupCamera : public Object::InPlaceResource<TutorialSetupCamera, TutorialSetup>
{
    REFLECTED_TYPE(TutorialSetupCamera);

public:
    TutorialSetupCamera();
    ~TutorialSetupCamera() override;

    bool Serialize(IO::Stream& stream) override;
    void Start() override;
    void Update(const System::Time&) override {}
    void End() override {}

    int32_t startX;
    int32_t startY;
    int32_t endX;
    int32_t endY;
};

// Sets the game speed (and lifts the pause with unpause) when the step starts; nothing is restored at its end.
//
// Stored form (file version 1), one serializer block of version 0: speed (i32), unpause (bool).
class TutorialSetupGameSpeed : public Object::InPlaceResource<TutorialSetupGameSpeed, TutorialSetup>
{
    REFLECTED_TYPE(TutorialSetupGameSpeed);

public:
    TutorialSetupGameSpeed();
    ~TutorialSetupGameSpeed() override;

    bool Serialize(IO::Stream& stream) override;
    void Start() override;
    void Update(const System::Time&) override {}
    void End() override {}

    int32_t speed;
    bool unpause;
};

// Restricts the tools while the step runs: one building type, on the rectangle of two tiles, in one rotation, and
// the edit tool to the entities of one type. Starting with a forced type glides the camera to the rectangle; ending
// lifts the restriction and, with a forced type, puts the player back on the default tool.
//
// Stored form (file version 4), one serializer block of version 0: startX, startY, endX, endY, requiredRotation
// (i32), the forced and the selectable building types (paths).
class TutorialSetupRestrictPlayer : public Object::InPlaceResource<TutorialSetupRestrictPlayer, TutorialSetup>
{
    REFLECTED_TYPE(TutorialSetupRestrictPlayer);

public:
    static constexpr int32_t FileVersion = 4;

    TutorialSetupRestrictPlayer();
    ~TutorialSetupRestrictPlayer() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    void Start() override;
    void Update(const System::Time&) override {}
    void End() override;

    int32_t startX;
    int32_t startY;
    int32_t endX;
    int32_t endY;
    int32_t requiredRotation;  // degrees
    ResourceLink<ComponentDescription> forcedDescription;
    ResourceLink<ComponentDescription> selectableDescription;
};

// The link's resource. A link read before its target was loaded found nothing and would trust that until the cache
// next cleans: a link that has nothing is looked up again.
template <typename T>
T* TutorialLinked(ResourceLink<T>& link)
{
    T* found = link.Get();
    if (found == nullptr && !link.path.IsEmpty())
    {
        link.stamp = ResourceLink<T>::NeverLookedUp;
        found = link.Get();
    }
    return found;
}

// The tile index (y x the tile map's size + x) of the running game's map; -1 without a map.
int32_t TutorialTileIndex(int32_t x, int32_t y);
