#pragma once

#include "citizen/CitizenDescription.h"
#include "collection/Array.h"
#include "economy/AttendanceComponent.h"
#include "entity/Component.h"
#include "graphics/MeshInstance.h"
#include "object/ExternalPtr.h"
#include "object/InternalPtr.h"
#include "system/String.h"
#include "system/Time.h"

#include <cstdint>

class AnimalComponent;
class AnimalDescription;
class CharacterComponent;
class ComponentDescription;
class ComponentEntity;
class Disease;
class HuntComponent;
class NaturalResourceComponent;
class PickupStoredRawMaterial;
class Profession;
class ResidenceComponent;
class StatusIconComponent;
class StorageComponent;

namespace Math
{
    class Vector3;
}

// The person of a citizen's entity and its life: gender, name, age and life span, hunger and cold, health and
// happiness, death and its causes, the family links (parent, spouse, a ring of dependants), home and family slot,
// workplace and profession, schooling, clothing, the tool it uses up, the foods it has eaten, the item in its hand
// and its sickness. Every tick it ages, its needs rise, it dies when a need or its age runs out, its status icons
// follow its state, and health and happiness are updated once per period of the citizen values (CitizenDescription).
// It chooses no tasks: the citizen AI reads its levels and queries, and the actions of its tasks send it messages.
//
// Life stages, derived and never stored: adult (Age >= AdultAge and no School, scale 1.0), student (a School, scale
// 0.83), child (scale 0.66). A month is 300 s and a year 3600 s of game time.
//
// Stored form: the component's record, then one serializer block of version 4: Name, Gender, Age, LifeSpan, Hunger,
// Cold, PregnancyTimer, Health, HealthFactors, HealthTimer, DiseaseTimer, Disease, IllnessTimer, SpreadTimer,
// Happiness, HappinessEvents, HappinessTimer, Diet (count and foods), Profession, ToolUses, HeldItemIndex, ToolGrade
// (from version 1), ClothingLevel, ClothingTimer, ClothingKind (from version 2), Errand, CurrentWorkId, Home,
// FamilySlot, Spouse, Parent, FirstDependant, NextSibling, PrevSibling, Workplace, AccidentProfession, School,
// EducationPoints, SchoolTime (from version 3), WentToSchool, Hospital, SocialPlace, Character, StatusIcon,
// Description, ClothingVariant, AccidentTimer (from version 4; older records start it at 0). A diet count beyond the
// bytes left, a link to an object of another class, a Home without a residence or a FamilySlot outside its
// residence's slots fails the read; timers read beyond one year are cut to one year (the accident timer is taken
// whole), the clothing timer beyond the longer of a year and the clothing's lifetime to that.
class CitizenComponent : public Component
{
    REFLECTED_TYPE(CitizenComponent);

public:
    static constexpr uint32_t Flags = FlagAddToWorld | FlagRemoveFromWorld | FlagTick | FlagCarried | FlagInitialize;
    static constexpr int32_t BlockVersion = 4;
    static constexpr int32_t BlockVersionToolGrade = 1;
    static constexpr int32_t BlockVersionClothingKind = 2;
    static constexpr int32_t BlockVersionSchoolTime = 3;
    static constexpr int32_t BlockVersionAccidentTimer = 4;

    static constexpr int32_t NoWork = -1;
    static constexpr int32_t NoHeldItem = -1;
    static constexpr int32_t NoTool = -1;
    static constexpr int32_t Female = 0;
    static constexpr int32_t Male = 1;
    static constexpr int32_t FemaleModelSet = 1;
    static constexpr int32_t MaleModelSet = 0;
    static constexpr float AdultScale = 1.0f;
    static constexpr float StudentScale = 0.83f;
    static constexpr float ChildScale = 0.66f;
    static constexpr int32_t ClothingVariantMask = 7;
    static constexpr float MonthSeconds = 300.0f;
    static constexpr float YearSeconds = 3600.0f;
    // The longest time a stored timer keeps: one year.
    static constexpr float LongestStoredTimerSeconds = YearSeconds;

    // Clothing kinds and levels; the level indexes CitizenDescription::ColdRate.
    enum Clothing : int32_t
    {
        NoClothing = 0,
        PlainClothing = 1,
        WarmClothing = 2,
        InitialClothingKind = 4,
    };

    // HealthFactors: what happened during one health period.
    enum HealthFactor : uint32_t
    {
        HealthVeryHungry = 0x1,
        HealthVeryCold = 0x2,
        HealthBusy = 0x4,
        HealthAte = 0x8,
        HealthFoodGroup1 = 0x10,
        HealthFoodGroup2 = 0x20,
        HealthFoodGroup3 = 0x40,
        HealthFoodGroup4 = 0x100,
        HealthFoodGroups = HealthFoodGroup1 | HealthFoodGroup2 | HealthFoodGroup3 | HealthFoodGroup4,
        HealthRemedy = 0x200,
    };

    // HappinessEvents: what happened since the last happiness update.
    enum HappinessEvent : uint32_t
    {
        HappinessSuffering = 0x1,
        HappinessMournedUnburiedOld = 0x2,
        HappinessUnsupplied = 0x4,
        HappinessHomeless = 0x20,
        HappinessMournedBuried = 0x40,
        HappinessMournedUnburied = 0x80,
        HappinessChildBorn = 0x100,
        HappinessMarried = 0x200,
        HappinessGraduated = 0x400,
        HappinessClothed = 0x800,
        HappinessMovedOut = 0x2000,
        HappinessAte = 0x10000,
        HappinessWorked = 0x20000,
        HappinessPleasant = 0x40000,
    };

    // The citizen's status icons.
    enum StatusIcon : int32_t
    {
        IconHomeless = 0,
        IconVeryHungry = 1,
        IconVeryCold = 2,
        IconJobless = 3,
        IconNeedsTool = 4,
        IconSick = 5,
    };

    // Causes of death, which are also the event types of the death entries.
    enum DeathCause : int32_t
    {
        DeathStarvation = 0,
        DeathFreezing = 1,
        DeathOldAge = 2,
        DeathDisease = 3,
        DeathNoCarer = 4,
        DeathTornado = 5,
        DeathChildbirth = 6,
        DeathAccident = 7,
    };

    // The further event types of a citizen's entries.
    enum CitizenEvent : int32_t
    {
        EventBirth = 8,
        EventCameOfAge = 9,
        EventBecameStudent = 10,
        EventWorkerReplaced = 15,
        EventWorkerLost = 16,
    };

    // The citizen model's animations that its tasks play.
    enum Animation : int32_t
    {
        IdleAnimation = 0,
        WalkAnimation = 1,
        CarryingWalkAnimation = 4,
        CartAnimation = 5,
        BendDownAnimation = 6,
        StraightenUpAnimation = 7,
        BusyAnimation = 8,
        // The work animation of held item i is FirstToolWorkAnimation + i.
        FirstToolWorkAnimation = 9,
    };

    // The items its tasks show in the hand beside the tools of the citizen values: the cart, empty and loaded.
    enum TaskItem : int32_t
    {
        EmptyCartItem = 9,
        LoadedCartItem = 10,
    };

    // The messages of the actions of its tasks (OnMessage); other ids are ignored.
    enum Message : int32_t
    {
        MessageWarmUp = 0,
        MessageTool = 1,
        MessageEat = 2,
        MessageRemedy = 3,
        MessageLesson = 4,
        MessageTreatment = 5,
        MessagePlainClothing = 6,
        MessageWarmClothing = 7,
        MessagePleasant = 8,
    };

    // Every value at its initial one (see the fields).
    CitizenComponent();
    ~CitizenComponent() override;

    // Finds the entity's character and status icons and takes the citizen values (the component's description when
    // it is a CitizenDescription, else the first one of its entity's kind); Health = StartHealth, Happiness =
    // MaxHappiness.
    void Initialize() override;
    // Registers with the running game's town.
    void AddToWorld() override;
    // Leaves the world: hides the held item, leaves school, hospital and social place, home and parent; the
    // dependants pass to the spouse, or without one those older than AdultAge go their own way and the others die
    // (with deaths refused they go their own way too); the spouse is widowed; a workplace left is given a
    // replacement (event 15 for it) or told lost (event 16); the tools forget the entity and the town the citizen.
    void RemoveFromWorld() override;
    // The life of one tick; a citizen without citizen values does not live.
    void Tick(const System::Time& elapsed) override;
    // A restored citizen finds its character again, takes the size of its life stage and shows its held item.
    void AfterLoad() override;
    void OnMessage(int32_t message, ComponentEntity* sender, int32_t first, int32_t second) override;
    void Persist(IO::Stream& stream) override;

    // A new citizen: the model set by gender (1 female, 0 male) with variant 0 placed at the position with yaw 0;
    // Gender; a name of the gender from the running game's generator; ClothingVariant = two Rand results added & 7;
    // full education when educated or under the game's rule RuleEducated; Age; the parent; the size of a child
    // (child) or an adult; the profession (leaving the workplace when it differs or a workplace is set); LifeSpan =
    // RandFloatTol x LifeSpanTolerance + LifeSpanBase; the character plays animation 0 at speed 0.
    void Setup(const Math::Vector3& position, int32_t gender, bool child, float age, bool educated,
               CitizenComponent* parent, ::Profession* profession);

    // The health update of one period, and the happiness update of one period.
    void UpdateHealth();
    void UpdateHappiness();
    // Eats from the entity's storage until not hungry or no food is left (message 2).
    void EatFrom(ComponentEntity* source);
    // Death of the cause with the text: refused (false, nothing changed) while the game forbids deaths; otherwise
    // buried (a tombstone on a free plot of the nearest cemetery that has one) or mourned, told in the event log and
    // the entity destroyed (true).
    bool Die(int32_t cause, const System::String& text);
    // Whether the work step just finished ends in an accident (the citizen then dies of it at its next tick).
    bool RollWorkAccident();
    // The event-log entry of the type and kind with the name, the title (profession, student or child) and the text.
    void PostEvent(int32_t type, int32_t kind, const System::String& text);
    // The name of the citizen's title: its profession's, or the student's or child's entry of the profession list.
    System::String GetTitle() const;

    // Records the Work the citizen has just been given a task for; the profession is the Work's.
    void SetCurrentWork(int32_t workId, ::Profession* profession);
    void GiveClothing(bool warm);
    void ReceiveTool(int32_t amount);

    // Family, home and work. SetHome leaves the old residence's slot, joins the new one and passes both down the
    // ring of dependants (nothing when both are unchanged); SetWorkplace leaves the old worker list and joins the
    // new one; SetParent leaves the old parent's ring and joins the new one's. AddDependant puts the child before
    // FirstDependant (a lone child links to itself) and gives it this home and slot; RemoveDependant unlinks it
    // (FirstDependant moves on, an emptied ring is null) and leaves it without home and parent.
    void SetHome(ComponentEntity* home, int32_t familySlot);
    void SetWorkplace(ComponentEntity* workplace);
    void SetSpouse(CitizenComponent* spouse);
    void SetParent(CitizenComponent* parent);
    void AddDependant(CitizenComponent* child);
    void RemoveDependant(CitizenComponent* child);
    // When the profession or the workplace differs from the current one: SetWorkplace (workplace), then the
    // profession.
    void SetProfession(::Profession* profession, ComponentEntity* workplace);
    // The workplace the adult step chooses among the town's workplaces of the citizen's profession: by work
    // priority when the profession works without a workplace of its own, else by most vacancies; null for none.
    ComponentEntity* FindWorkplace() const;
    // Among the active, reachable workplaces with a free place, the one with the most free places (the first on
    // ties); null for none.
    ComponentEntity* FindWorkplaceWithMostVacancies() const;
    // Among the same, the one whose Work comes first by priority (CompareWorkplacePriority; registry order on
    // ties); null for none.
    ComponentEntity* FindWorkplaceByPriority() const;
    // By work priority: the workplace cannot be reached or another active one with a free place comes first. By
    // vacancies: over the active, reachable workplaces, the most free places exceed the fewest by more than one.
    bool ShouldChangeWorkplace() const;
    // A home: the spouse's single-slot home when reachable; none while the citizen is housed and another adult is
    // homeless (or lives in a shared house while this one's house has one slot); else the first empty slot of a
    // single-slot residence (of any residence with anyKind) whose first use point can be reached, a single-slot
    // residence at once, else the first multi-slot one found. Null for none, the slot in slot.
    ComponentEntity* FindResidence(bool anyKind, int32_t& slot) const;
    // A child of the mother: its gender by the share of males among the town's singles young enough to marry it
    // later, set up at her position as her dependant and a laborer, added to the world, told in the event log.
    void GiveBirth();

    // Schooling and attendance. FindNearestAttendance: among the town's attendance buildings but the excluded one
    // whose work place employs the profession and that admit the citizen, the one nearest its home by travel
    // distance (without a home the first). EnrolInSchool, JoinSocialPlace and JoinHospital join the nearest of the
    // school, social and hospital professions of the citizen values; EnrolInSchool answers whether it did.
    AttendanceComponent* FindNearestAttendance(const AttendanceComponent* excluded,
                                               const ::Profession* profession) const;
    bool EnrolInSchool(const AttendanceComponent* excluded = nullptr);
    void JoinSocialPlace();
    void JoinHospital();
    // A lesson (message 4): one education point; the student graduates with full points or once its school time
    // passes MaxSchoolYears.
    void AttendLesson();
    // Leaves the school; with enrolAgain enrols in the nearest school that admits it.
    void LeaveSchool(bool enrolAgain);
    // The building lets the citizen go: a student leaves its school and enrols in another, a patient or guest leaves.
    void LeaveAttendance(AttendanceComponent* building);
    // Illness. UpdateDisease is the illness of one tick, false when it has just turned fatal: while sick both
    // timers fall, a due spread tries SpreadDisease and waits the disease's interval again, and the illness resolves
    // once its time is out; while healthy the immunity runs out and the time since the last roll, against the chance
    // the citizen's health and the town's exposure give (none for years or factor of 0 or less), may catch a disease.
    bool UpdateDisease(const System::Time& elapsed);
    // A kind of the game's disease list drawn by weight, unless someone in town is sick already.
    void CatchRandomDisease();
    // Makes the citizen ill unless it is sick, immune, or at work in a profession immune there. The first case of a
    // healthy town is announced in the event log; then the illness and spread timers start and the citizen looks for
    // a hospital.
    void Infect(::Disease* disease);
    // With the disease's spread chance, the first citizen within its radius other than this one and not sick is
    // infected (an immune one ends the attempt).
    void SpreadDisease();
    // The illness ends: false when it kills (survived against 1 / Survival, in a hospital divided by its factor
    // again), else the citizen is immune for ImmunityDuration months. Either way it leaves its hospital.
    bool ResolveDisease();
    // Leaves the hospital it is registered with, if any.
    void LeaveHospital();
    // The adult step of an adult with nothing queued (workplace, home, moving out, marriage) and a woman's
    // pregnancy step of the tick's seconds (losing, giving birth, the pause, conception).
    void AdultStep();
    void PregnancyStep(float seconds);

    // Plans trips that unload everything carried into the town's storages: each good into a storage already chosen
    // that can take it, else the nearest storage with room; the trips to the chosen storages are queued and the
    // first is started at once. Nothing is queued when no storage was found. Whether trips were queued.
    bool StoreCarriedGoods();

    // Task builders (CitizenTasks.cpp). Each lays out one kind of task on the citizen's action stack; the caller has
    // chosen the targets and amounts, and nothing is checked here: a bad target fails its action when it runs, which
    // abandons the whole stack. Unless a builder says otherwise it abandons whatever was queued, makes the stack's
    // completion chain message 0 to the citizen's AI (so that the AI chooses again when the task ends) and pushes
    // each action as a chain of its own, so that they run one after the other in the order described. Walks use
    // the citizen's character, arrival animation 0, path profile 0 and the walkable tile types; work steps keep
    // their tag NoTag. A task for a Work reports to it through a CompleteTask of the Work's id; a personal task
    // passes NoWork.

    // Carries goods from one storage to another: (with a cart, the cart in hand) a walk to the source, bending
    // down, (with completeAtPickup, the CompleteTask), the pickup, the goods (the cart) in hand, straightening up;
    // a walk to the destination, bending down, the drop-off there (findOther set), (without completeAtPickup, the
    // CompleteTask), an empty hand, straightening up; with arrivalMessage, message MessageWarmUp to the citizen
    // with the destination. The walks play WalkAnimation then CarryingWalkAnimation, with a cart CartAnimation
    // both, and a cart's bending down uses tools. good may be null: the caller then adds the entries to the pickup,
    // which is returned (null for a citizen without a character). An amount of -1 takes as much as fits.
    static PickupStoredRawMaterial* BuildCarryTask(CitizenComponent* citizen, int32_t workId,
                                                   ComponentEntity* destination,
                                                   const Math::Vector3& destinationPosition, ComponentEntity* source,
                                                   const Math::Vector3& sourcePosition, ComponentDescription* good,
                                                   int32_t amount, int32_t completionValue, bool partial,
                                                   bool completeAtPickup, bool arrivalMessage, bool cart);
    // Takes a pile on the ground into the citizen's hands: (carrying already, the goods in hand) a walk to the
    // position (the pile tile's type passable too; CarryingWalkAnimation when carrying), bending down, the
    // CompleteTask with the pile, the pickup, (not carrying before, the goods in hand), straightening up, then an
    // empty hand. Only with abortFirst is the stack abandoned; the completion chain is replaced in every case, and
    // the task runs before any chains already queued.
    static void BuildPickupTask(CitizenComponent* citizen, int32_t workId, ComponentEntity* pile,
                                const Math::Vector3& position, int32_t pileTile, bool abortFirst);
    // Queues one unloading trip. With first: the stack is abandoned, the completion chain replaced and a final
    // drop-off of everything still carried queued (findOther: to the nearest storage with room, else the ground).
    // With a storage: the goods in hand, a walk to the drop position (the start tile's type passable too), bending
    // down, a drop-off of everything carried there, the goods in hand, straightening up. Each call queues above the
    // earlier ones, so the trips run in the reverse order of the calls and the final drop-off last.
    static void BuildDropOffTask(CitizenComponent* citizen, ComponentEntity* storage, const Math::Vector3& position,
                                 int32_t startTile, bool findOther, bool first);

    // Construction, roads, clearing and fire fighting (CitizenConstructionTasks.cpp). Walks with a tool in hand play
    // animation 2.
    // One building step: a tool drawn from the game's generator (item 4 with work animation 13, or item 7 with
    // animation 16), a walk to the position, 3 s of work facing the site (tools used), an empty hand, the step
    // message 0 to the site's BuildComponent (dismantling: its DestroyComponent), the CompleteTask.
    static void BuildConstructTask(CitizenComponent* citizen, int32_t workId, ComponentEntity* site,
                                   const Math::Vector3& position, int32_t completionValue, bool dismantle);
    // One road tile: with fetch, a walk to the source (CarryingWalkAnimation when carrying), bending down, up to one
    // unit of the good picked up there (partial), straightening up; then tool 1 in hand, a walk to the position, 4 s
    // of work (animation 10, tools used), with a good one unit of it used up from the citizen's hands, an empty hand,
    // the road completed on the tile with the tile type and road state, the CompleteTask.
    static void BuildRoadTask(CitizenComponent* citizen, int32_t workId, const Math::Vector3& position, int32_t tile,
                              int32_t tileType, uint8_t roadState, int32_t completionValue, ComponentDescription* good,
                              bool fetch, const Math::Vector3& sourcePosition, ComponentEntity* source);
    // Fells, quarries or collects a natural resource: its kind's tool in hand, a walk to the position, the kind's
    // gathering time of work facing it (tools used, the tool as tag); for an animated kind its fall (waited for),
    // its lying animation and the kind's felling time of work; the resource removed (see RemoveNaturalResource), an
    // empty hand, the CompleteTask with the resource's entity and value 0. The resource is claimed
    // (NaturalResourceComponent::HeldFlag) when the task is built.
    static void BuildGatherResourceTask(CitizenComponent* citizen, int32_t workId, NaturalResourceComponent* resource,
                                        const Math::Vector3& position, bool autoPickup);
    // One bucket of water: a walk to the water position, bending down facing the water point, the filled bucket,
    // straightening up, a walk to the fire position (CarryingWalkAnimation), the throw facing the burning entity,
    // message 0 to its FireComponent, the CompleteTask, an empty hand, straightening up. Every step 0.75 s.
    static void BuildFireTask(CitizenComponent* citizen, int32_t workId, const Math::Vector3& waterPosition,
                              const Math::Vector3& waterPoint, const Math::Vector3& firePosition,
                              ComponentEntity* burning);

    // Tending a field or pasture: the hoe (item 3) shown, a walk to the stand position, 10 s of work with tools
    // facing the face position (tag 3), the message with the value to the target's component of the type, the hand
    // emptied, the CompleteTask with value 0.
    static void BuildTendTask(CitizenComponent* citizen, int32_t workId, ComponentEntity* target,
                              const Math::Vector3& standPosition, const Math::Vector3& facePosition,
                              uint32_t componentType, int32_t messageId, int32_t value);
    // Sowing: the hoe shown, a walk, 2.1 s of work with tools; then for each tile from the last to the first the
    // crop planted (owned by the field) and, with a field, message 0 to its component of the type with the tile's
    // element index; the hand emptied, the CompleteTask.
    static void BuildSowTask(CitizenComponent* citizen, int32_t workId, ComponentDescription* cropTemplate,
                             const Math::Vector3& standPosition, int32_t tileCount, const int32_t* tiles,
                             int32_t completionValue, ComponentEntity* field, uint32_t componentType,
                             const int32_t* elements);
    // Planting one tree or bush: the hoe shown, a walk, 2.1 s of work with tools, the plant (owned by the owner),
    // the hand emptied, with an owner message 0 with the value to its component of the type, the CompleteTask.
    static void BuildPlantTask(CitizenComponent* citizen, int32_t workId, ComponentDescription* plantTemplate,
                               const Math::Vector3& standPosition, int32_t tile, int32_t completionValue,
                               ComponentEntity* owner, uint32_t componentType, int32_t value);
    // Fishing: the rod (item 5) shown, a walk, 30 s of work with tools in the heading, the catch laid on the tile as
    // a pile of the citizen's carrying capacity scaled by the yield factor, with a building message 0 with the tile
    // to its FishingComponent, the CompleteTask, the hand emptied.
    static void BuildFishTask(CitizenComponent* citizen, int32_t workId, ComponentEntity* building,
                              const Math::Vector3& standPosition, float heading, ComponentDescription* fishCatch,
                              float yieldFactor, int32_t tile, int32_t completionValue);
    // Reaping: every crop claimed (NaturalResourceComponent::HeldFlag); the first crop's gathering tool shown, a
    // walk with it, its gathering time of work facing the first crop (tagged with the tool), the crops removed from
    // the last to the first with the automatic pickup, the hand emptied, the CompleteTask.
    static void BuildReapTask(CitizenComponent* citizen, int32_t workId, int32_t cropCount,
                              NaturalResourceComponent* const* crops, const Math::Vector3& standPosition,
                              int32_t completionValue);
    // Picking fruit: a walk, 1 s of work with tools, with create the good laid on the tile (searching a free one)
    // scaled by the yield factor, message 1 with the value to the orchard's OrchardComponent, the CompleteTask.
    static void BuildPickFruitTask(CitizenComponent* citizen, int32_t workId, ComponentEntity* orchard,
                                   const Math::Vector3& standPosition, ComponentDescription* good, bool create,
                                   float yieldFactor, int32_t tile, int32_t value);
    // Butchering: the animal held; a walk, 4 s of work with tools (tag 2), the animal removed, one pile of each of
    // its drops from the last to the first on the tile (searching a free one). Fresh, the stack is abandoned first and
    // the task ends with a CompleteTask naming the animal; otherwise the steps go on top of the running task, whose
    // own CompleteTask then follows them.
    static void BuildButcherTask(CitizenComponent* citizen, int32_t workId, const Math::Vector3& position,
                                 int32_t tile, AnimalComponent* animal, const AnimalDescription* animalDescription,
                                 bool fresh);
    // Hunting: with walk, a walk to the position, else the given seconds of work with tools where the hunter stands;
    // beside either a HuntAnimal that watches for game meanwhile; then the completion.
    static void BuildHuntTask(CitizenComponent* citizen, int32_t workId, HuntComponent* huntComponent,
                              const Math::Vector3& position, const System::Time& waitTime, bool walk);
    // One production step at a workshop, with the held item and work animation of the workshop's
    // ConsumeProduceDescription (found in the workshop's entity kind): the tool shown, a walk to the position; when
    // produce is set and the product the workshop chooses (ConsumeProduceComponent::ChooseProduct) has inputs, they
    // are consumed from the workshop; the work for the duration with the heading, the hand emptied; when producing,
    // the message to the workshop's component of the message type (none for type 0) and the product laid as a pile
    // of the citizen's carrying capacity on the tile; the CompleteTask.
    static void BuildProduceTask(CitizenComponent* citizen, int32_t workId, ComponentEntity* workshop,
                                 const Math::Vector3& position, float heading, ComponentDescription* workshopKind,
                                 ComponentDescription* product, bool produce, uint32_t messageType, int32_t messageId,
                                 int32_t tile, const System::Time& duration, int32_t completionValue);
    // A quarter of a second of idling, then the CompleteTask.
    static void BuildWaitTask(CitizenComponent* citizen, int32_t workId, int32_t completionValue);

    // The citizen's own needs. Every walk plays WalkAnimation; the work steps play BusyAnimation without tools; a
    // message n is message n to the citizen's own CitizenComponent (see Message).
    // A walk to the position, 2 s of work facing the source, MessageEat with the source and, when warm,
    // MessageWarmUp with the source.
    void BuildEatTask(ComponentEntity* source, const Math::Vector3& position, bool warm);
    // A walk, 4 s of work, MessageWarmUp with the residence.
    void BuildWarmUpTask(ComponentEntity* residence, const Math::Vector3& position);
    // A walk, MessageWarmUp with the home on arrival, then 5 s of rest.
    void BuildRestTask(ComponentEntity* home, const Math::Vector3& position);
    // A walk, work for the duration, then the message to the citizen with messageCitizen, else the CompleteTask of
    // the Work.
    void BuildStayTask(int32_t workId, const Math::Vector3& position, int32_t message, const System::Time& duration,
                       bool messageCitizen);
    // A walk to the supply, 1 s of work facing it, one unit of the good picked up (not partial), a walk to the
    // healer, 5 s of work facing it, the unit consumed from the citizen's hands, MessageRemedy.
    void BuildRemedyTask(ComponentDescription* good, ComponentEntity* supply, const Math::Vector3& supplyPosition,
                         ComponentEntity* healer, const Math::Vector3& healerPosition);
    // A walk, 1 s of work facing the supply, one unit of the good consumed from the supply (reserved at once, so
    // released when the task is abandoned), MessageWarmClothing for a warm good (RawMaterialDescription::
    // FlagWarmClothing), else MessagePlainClothing.
    void BuildClothingTask(ComponentEntity* supply, const Math::Vector3& position, ComponentDescription* good);
    // As BuildClothingTask, ending with MessageTool of the good's use count.
    void BuildToolsTask(ComponentEntity* supply, const Math::Vector3& position, ComponentDescription* good);
    // A walk and, for an idle time above 0, animation 0 for that time.
    void BuildFollowTask(const Math::Vector3& position, const System::Time& idleTime);
    // A walk, animation 0 for the stay, with a building message 0 to its HappinessComponent, and when visiting
    // MessagePleasant.
    void BuildVisitTask(ComponentEntity* building, const Math::Vector3& position, const System::Time& stay,
                        bool visiting);

    // The heading (degrees) from the position to the entity's model, or without a model to the ground of its
    // footprint's centre tile; PerformWork::KeepHeading for an entity with neither, or none.
    static float HeadingToEntity(const Math::Vector3& from, const ComponentEntity* entity);
    // The walk and work animations of a task whose tool is the held-item index (ShowTool::FirstTool to LastTool;
    // any other index works with empty hands).
    static int32_t HeldItemWalkAnimation(int32_t item);
    static int32_t HeldItemWorkAnimation(int32_t item);

    // The model's size for the life stage, with the clothing variant.
    void ApplyScale();
    // The item in the citizen's hand, at the model's node "tool" in the running game's scene: a held-item index
    // shows that mesh of the citizen values at scale 1, a negative index the first mesh of the good carried in the
    // largest amount at its carry scale. Nothing is shown with empty hands, for an index beyond the meshes or a good
    // without a mesh, the index asked for being kept all the same to be shown again after a load; a removed entity
    // shows nothing and keeps nothing.
    void ShowHeldItem(int32_t item);
    // Takes the item out of the model and the scene; NoHeldItem.
    void HideHeldItem();

    // Queries.
    bool IsAdult() const;
    bool IsStudent() const { return School.Get() != nullptr; }
    bool IsChild() const { return !IsAdult() && !IsStudent(); }
    // Whether the citizen finished school: its education points reach the description's FullEducation
    // (CitizenDescription::DefaultFullEducation without a description).
    bool IsEducated() const;
    bool IsSick() const { return Disease.IsValid(); }
    bool IsBusy() const;
    bool IsHungry() const;
    bool IsPeckish() const;
    bool IsVeryHungry() const;
    bool IsCold() const;
    bool IsChilly() const;
    bool IsVeryCold() const;
    bool NeedsRemedy() const;
    bool IsUnhappy() const;
    bool IsDiscontent() const;
    bool HasEnoughFuel() const;
    // The home's food stock reaches GetFoodWanted.
    bool HasEnoughFood() const;
    // The food stock the home wants: int(FoodPerPerson) x the size of the citizen's family slot x the occupied
    // slots; 0 without a home.
    int32_t GetFoodWanted() const;
    bool IsHomeWarm() const;
    bool IsNearFire() const;
    bool CanReach(const ComponentEntity* target) const;
    int32_t GetHomeTile() const;
    // The tile under the model's position; -1 without a tile map or a model.
    int32_t GetTile() const;
    ResidenceComponent* GetResidence() const;

    // The goods the citizen carries are the entries of its entity's own storage; without one it carries nothing and
    // has no room.
    StorageComponent* GetCarriedGoods() const;
    int32_t GetCarriedAmount() const;
    int32_t GetCarryRoom() const;
    bool IsCarrying() const { return GetCarriedAmount() > 0; }
    int32_t GetCarriedAmountOf(const ComponentDescription* good) const;
    void AddCarried(const ComponentDescription* good, int32_t amount);
    void RemoveCarried(const ComponentDescription* good, int32_t amount);

    // The entity's character: the one kept, else looked up in the entity (a restored game's work manager asks for
    // its workers' stacks before the components hear AfterLoad); null without one.
    CharacterComponent* GetCharacter() const;
    // The citizen values, the defaults when the citizen has none.
    const CitizenDescription& GetValues() const;

    System::String Name;
    int32_t CurrentWorkId;
    int32_t ClothingVariant;  // 0-7, the fourth value of the model's scale
    int32_t Gender;           // Female or Male
    float Age;                // years
    float LifeSpan;           // dies of old age when Age reaches it
    float Hunger;             // 0 up to HungerMax
    float Cold;               // 0 up to ColdMax
    float PregnancyTimer;     // seconds: above 0 the time to a birth, below 0 the pause after one
    float Health;             // 0 up to MaxHealth
    uint32_t HealthFactors;   // HealthFactor bits of this health period
    System::Time HealthTimer;
    System::Time DiseaseTimer;
    Object::ExternalPtr<::Disease> Disease;  // the illness; set means sick
    System::Time IllnessTimer;
    System::Time SpreadTimer;
    float Happiness;             // 0 up to MaxHappiness
    uint32_t HappinessEvents;    // HappinessEvent bits since the last happiness update
    System::Time HappinessTimer;
    Collection::Array<Object::ExternalPtr<ComponentDescription>> Diet;  // the foods eaten, first eaten first
    int32_t ToolGrade;           // the amount of the last tool received, NoTool for none
    int32_t ToolUses;            // work steps the tools last; never below 0
    uint32_t Errand;             // the home-supply errand under way, 0 for none
    Graphics::MeshInstance HeldItem;
    int32_t HeldItemIndex;       // a held-item index, a negative value for carried goods, NoHeldItem for nothing
    int32_t HeldItemHandle;      // the held mesh in the scene, -1 for none
    int32_t ClothingKind;        // the last clothing received
    int32_t ClothingLevel;       // the clothing worn now
    System::Time ClothingTimer;  // until the clothing wears out
    Object::ExternalPtr<::Profession> Profession;
    Object::ExternalPtr<::Profession> AccidentProfession;  // set: the citizen dies of a work accident at its next tick
    System::Time AccidentTimer;
    Object::InternalPtr<AttendanceComponent> School;
    int32_t EducationPoints;
    System::Time SchoolTime;
    bool WentToSchool;
    Object::InternalPtr<AttendanceComponent> Hospital;
    Object::InternalPtr<AttendanceComponent> SocialPlace;
    Object::InternalPtr<ComponentEntity> Home;
    int32_t FamilySlot;
    Object::InternalPtr<ComponentEntity> Workplace;
    Object::InternalPtr<CitizenComponent> Spouse;
    Object::InternalPtr<CitizenComponent> Parent;
    Object::InternalPtr<CitizenComponent> FirstDependant;  // the ring of dependants through the sibling links
    Object::InternalPtr<CitizenComponent> NextSibling;
    Object::InternalPtr<CitizenComponent> PrevSibling;
    Object::InternalPtr<CharacterComponent> Character;
    Object::InternalPtr<StatusIconComponent> StatusIcon;
    Object::ExternalPtr<CitizenDescription> Description;

private:
    // Whether the workplace is one the adult step may choose: active, reachable, with a free place.
    bool IsWorkplaceOpen(ComponentEntity* workplace) const;
    // Whether the citizen is this one's parent, dependant or sibling, whom it never marries.
    bool IsRelative(const CitizenComponent* other) const;
    // The mourning of a death: the bit to every relative.
    void Mourn(uint32_t bit);
    void SetIcon(int32_t icon, bool on);
    // The clothing and tools tasks: a walk, 1 s of work facing the supply, one reserved unit of the good consumed
    // from it, then the message with the value to the citizen.
    void BuildFetchTask(ComponentEntity* supply, const Math::Vector3& position, ComponentDescription* good,
                        int32_t message, int32_t value);
};
