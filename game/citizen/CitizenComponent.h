#pragma once

#include "citizen/CitizenDescription.h"
#include "entity/Component.h"
#include "object/ExternalPtr.h"
#include "object/InternalPtr.h"
#include "system/String.h"

#include <cstdint>

class CharacterComponent;
class ComponentDescription;
class ComponentEntity;
class Disease;
class Profession;
class StorageComponent;

namespace Math
{
    class Vector3;
}

// The person of a citizen's entity: age, health, happiness, sickness, profession, home, workplace and current work,
// with the citizen values of its entity kind, and the entity's character, whose action stack carries its tasks.
class CitizenComponent : public Component
{
    REFLECTED_TYPE(CitizenComponent);

public:
    static constexpr int32_t NoWork = -1;
    static constexpr int32_t NoHeldItem = -1;

    // A newborn: age, health and happiness 0, not sick, no profession, no workplace, no tools, nothing in hand.
    CitizenComponent();
    ~CitizenComponent() override;

    // Takes its citizen values: the component's description when it is a CitizenDescription, else the first one of
    // its entity's kind (null when there is none).
    void Initialize() override;
    // A restored citizen finds its character again.
    void AfterLoad() override;
    // The component's record, then one serializer block of version 0, empty: nothing of the person is saved yet.
    void Persist(IO::Stream& stream) override;

    // The citizen works at the entity from now on; null: nowhere.
    void SetWorkplace(ComponentEntity* workplace);
    // Records the Work the citizen has just been given a task for. The profession is the Work's.
    void SetCurrentWork(int32_t workId, ::Profession* profession);
    // Whether the centre tile of the home's or the workplace's footprint has fire on it.
    bool IsNearFire() const;
    // Whether the work just finished ends in an accident. Never so far.
    bool RollWorkAccident();
    // The item in the citizen's hand: a tool index or the carried goods (see ShowTool). Only the index is kept so far.
    void ShowHeldItem(int32_t item);
    // The hand empties: HeldItemIndex becomes NoHeldItem.
    void HideHeldItem();
    // The citizen dies of the cause: its entity is destroyed. Refused without change while the game keeps its
    // citizens (the tutorial's rule RuleTutorialCitizens). The cause is not used yet.
    void Die(int32_t cause);
    // Whether the citizen finished school: its education points reach the description's FullEducation
    // (CitizenDescription::DefaultFullEducation without a description).
    bool IsEducated() const;

    // The goods the citizen carries are the entries of its entity's own storage; without one it carries nothing and
    // has no room.
    StorageComponent* GetCarriedGoods() const;
    // The storage units carried.
    int32_t GetCarriedAmount() const;
    // The storage units free: capacity minus those carried.
    int32_t GetCarryRoom() const;
    bool IsCarrying() const { return GetCarriedAmount() > 0; }
    // The units of the good carried and not promised (amount minus reserved); 0 when it carries none.
    int32_t GetCarriedAmountOf(const ComponentDescription* good) const;
    void AddCarried(const ComponentDescription* good, int32_t amount);
    void RemoveCarried(const ComponentDescription* good, int32_t amount);

    // The entity's character: the one kept, else looked up in the entity (a restored game's work manager asks for
    // its workers' stacks before the components hear AfterLoad); null without one.
    CharacterComponent* GetCharacter() const;

    // A new citizen (the map generator's start families): the model set by gender (1 female, 0 male) with variant 0,
    // placed at the position with yaw 0; Gender (true: male); a name from the female or male list drawn from the
    // running game's generator; WentToSchool when educated or the game makes every citizen educated; Age; the parent
    // (SetParent); the profession, leaving the workplace when it differs or a workplace is set. The child flag
    // selects the child's size, which the citizen's model does not show yet.
    void Setup(const Math::Vector3& position, bool gender, bool child, float age, bool educated,
               CitizenComponent* parent, ::Profession* profession);
    // The citizen lives in the home's family slot from now on (null: homeless).
    void SetHome(ComponentEntity* home, int32_t familySlot);
    // Partners: each the other's spouse (null: this one's partner link cleared).
    void SetSpouse(CitizenComponent* spouse);
    // Leaves its parent's ring of dependants and joins the parent's ring at its end (null: no parent).
    void SetParent(CitizenComponent* parent);

    float Age;                                   // in years
    float Health;                                // 0 up to the description's MaxHealth
    float Happiness;                             // 0 up to the description's MaxHappiness
    Object::ExternalPtr<::Disease> Disease;      // the illness; set means sick
    Object::ExternalPtr<::Profession> Profession;
    Object::InternalPtr<ComponentEntity> Workplace;
    Object::InternalPtr<ComponentEntity> Home;
    int32_t CurrentWorkId;          // the Work of the last task given, NoWork for none
    int32_t EducationPoints;        // lessons attended; FullEducation and more: educated
    int32_t ToolUses;               // the work steps the citizen's tools last; work without tools takes longer
    int32_t HeldItemIndex;          // what the hand holds; NoHeldItem for nothing
    CharacterComponent* Character;  // the entity's, null without one
    Object::ExternalPtr<CitizenDescription> Description;
    // The person's family as the map generator sets it up; kept in memory only until the citizen's save holds it.
    System::String Name;
    int32_t Gender;        // 0 female, 1 male
    bool WentToSchool;
    int32_t FamilySlot;
    Object::InternalPtr<CitizenComponent> Spouse;
    Object::InternalPtr<CitizenComponent> Parent;
    Object::InternalPtr<CitizenComponent> FirstDependant;  // the ring of dependants through the sibling links
    Object::InternalPtr<CitizenComponent> NextSibling;
    Object::InternalPtr<CitizenComponent> PrevSibling;
};
