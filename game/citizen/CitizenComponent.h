#pragma once

#include "citizen/CitizenDescription.h"
#include "entity/Component.h"
#include "object/ExternalPtr.h"
#include "object/InternalPtr.h"

#include <cstdint>

class ComponentEntity;
class Disease;
class Profession;

// The person of a citizen's entity: age, health, happiness, sickness, profession and workplace, with the citizen
// values of its entity kind.
class CitizenComponent : public Component
{
    REFLECTED_TYPE(CitizenComponent);

public:
    // A newborn: age, health and happiness 0, not sick, no profession, no workplace.
    CitizenComponent();
    ~CitizenComponent() override;

    // Takes its citizen values: the component's description when it is a CitizenDescription, else the first one of
    // its entity's kind (null when there is none).
    void Initialize() override;
    // The component's record, then one serializer block of version 0, empty: nothing of the person is saved yet.
    void Persist(IO::Stream& stream) override;

    // The citizen works at the entity from now on; null: nowhere.
    void SetWorkplace(ComponentEntity* workplace);

    float Age;                                   // in years
    float Health;                                // 0 up to the description's MaxHealth
    float Happiness;                             // 0 up to the description's MaxHappiness
    Object::ExternalPtr<::Disease> Disease;      // the illness; set means sick
    Object::ExternalPtr<::Profession> Profession;
    Object::InternalPtr<ComponentEntity> Workplace;
    Object::ExternalPtr<CitizenDescription> Description;
};
