/*
 * Drives a nomad from its arrival at the map's edge until it settles or leaves. Setup must run
 * first, as it stores the two positions the walks lead to. From then on a state machine takes
 * over: entering a state may queue a walk on the character, and the tick handlers poll IsBusy to
 * learn that it has ended. The pointer to the immigration building links the nomad to its group,
 * and clearing it stops all further reports there. Settle only creates the citizen; the nomad
 * itself is removed separately.
 */
#include "citizen/NomadComponent.h"

#include "application/GameLoop.h"
#include "application/Profession.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenComponent.h"
#include "citizen/CitizenDescription.h"
#include "citizen/ImmigrationComponent.h"
#include "citizen/MoveTo.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "entity/StateMachine.h"
#include "entity/StateMachineComponent.h"
#include "entity/StateTable.h"
#include "graphics/MaterialInstance.h"
#include "interface/tools/ToolController.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"
#include "system/Random.h"
#include "world/tilemap/TileMap.h"

REFLECTED_TYPE_DEFINE(NomadDescription, Description);
REFLECTED_TYPE_DEFINE_NO_IN_PLACE(NomadComponent, ControllerComponent);
STATE_TABLE_DEFINE(NomadComponent);

namespace
{
    // Gives null when no game loop exists, so callers can treat a missing game and a missing
    // manager alike.
    EntityManager* NomadEntities()
    {
        const GameLoop* game = GameLoop::Get();
        return game != nullptr ? game->entityManager : nullptr;
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// NomadDescription

NomadDescription::NomadDescription() {}

NomadDescription::~NomadDescription() {}

uint32_t NomadDescription::GetComponentType() const
{
    return NomadComponent::TypeId();
}

bool NomadDescription::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, BlockVersion);
    CitizenTemplate.Serialize(serializer);
    Material0.Serialize(serializer);
    Material1.Serialize(serializer);
    return !serializer.HasFailed();
}

// ---------------------------------------------------------------------------------------------------------------------
// NomadComponent

NomadComponent::NomadComponent() : building(nullptr), variant(0), node(this)
{
    ChangeFlags(Flags, 0);
}

NomadComponent::~NomadComponent() {}

// Transitions and message handlers belong to the state added just before them, so the order of
// these calls matters. There is no direct way from arriving to leaving, which Leave has to work
// around. An arriving nomad does not answer the removal message, and a leaving one answers no
// message at all.
int32_t NomadComponent::RegisterStates()
{
    using Table = StateTable<NomadComponent>;
    Table::AddState(StateArriving, &NomadComponent::OnEnterArriving, nullptr, &NomadComponent::OnTickArriving);
    Table::AddTransition(StateWaiting);
    Table::AddMessageHandler(MessageLeave, &NomadComponent::OnMessage);
    Table::AddState(StateWaiting, &NomadComponent::OnEnterWaiting, nullptr, &NomadComponent::OnTickWaiting);
    Table::AddTransition(StateLeaving);
    Table::AddMessageHandler(MessageRemove, &NomadComponent::OnMessage);
    Table::AddMessageHandler(MessageLeave, &NomadComponent::OnMessage);
    Table::AddState(StateLeaving, &NomadComponent::OnEnterLeaving, nullptr, &NomadComponent::OnTickLeaving);
    return 1;
}

NomadDescription* NomadComponent::GetNomadDescription() const
{
    return Object::ExternalPtr<NomadDescription>::Cast(description);
}

CharacterComponent* NomadComponent::GetCharacter() const
{
    return entity != nullptr ? entity->GetComponent<CharacterComponent>() : nullptr;
}

// The loaded reference is trusted only if the building's group names this nomad in return.
// Otherwise the pointer is dropped, and the nomad neither reports its arrival nor its removal to a
// group that does not count it.
void NomadComponent::AfterLoad()
{
    const ImmigrationComponent* group = building != nullptr ? building->GetComponent<ImmigrationComponent>() : nullptr;
    bool listed = false;
    for (int32_t i = 0; group != nullptr && i < group->GetNomadCount() && !listed; ++i)
        listed = group->GetNomad(i) == entity;
    if (!listed)
        building = nullptr;
}

// The positions are stored before the model is looked up, so a nomad without a model still knows
// where to walk. Without a random generator the variant and the yaw are both 0.
void NomadComponent::Setup(ComponentEntity* immigration, const Math::Vector3& spawn, const Math::Vector3& gathering)
{
    building = immigration;
    spawnPosition = spawn;
    gatheringPoint = gathering;
    System::Random* random = RunningGame::GetRandom();
    variant = random != nullptr ? static_cast<int32_t>(random->Rand(static_cast<uint32_t>(VariantCount))) : 0;
    ModelComponent* model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr;
    if (model == nullptr)
        return;
    // RandFloatTol spans -1 to 1, so the yaw covers the full circle from -180 to 180 degrees.
    const float yaw = random != nullptr ? random->RandFloatTol() * 180.0f : 0.0f;
    model->SetTransform(spawn, yaw);
    model->SetModel(variant, 0);
    const NomadDescription* nomad = GetNomadDescription();
    // Done after SetModel, so that the material goes onto the mesh of the chosen variant. Slot 0
    // is written only if the mesh has one.
    if (nomad != nullptr && model->meshInstance.GetMaterialInstanceCount() > 0)
        model->meshInstance.SetMaterialInstance(0, variant == 1 ? nomad->Material1 : nomad->Material0);
}

CitizenComponent* NomadComponent::Settle(CitizenComponent* parent, int32_t gender, bool child)
{
    const NomadDescription* nomad = GetNomadDescription();
    ComponentDescription* kind = nomad != nullptr ? nomad->CitizenTemplate.Get() : nullptr;
    System::Random* random = RunningGame::GetRandom();
    EntityManager* entities = NomadEntities();
    // All sources are checked before anything is allocated or drawn, so a failure here leaves the
    // random sequence untouched.
    if (kind == nullptr || random == nullptr || entities == nullptr)
        return nullptr;
    // Stands in when the citizen kind has no description of its own. It must live as long as the
    // reference below, which may be bound to it.
    const CitizenDescription defaults;
    const CitizenDescription* found = kind->GetDescription<CitizenDescription>();
    const CitizenDescription& values = found != nullptr ? *found : defaults;
    // One draw in either case. If the fertile ages ran from 10 to 30, a draw of 0.5 would give a
    // child the age 5 and an adult 20.
    const float age = child ? random->RandFloat() * values.FertileAgeMin
                            : values.FertileAgeMin + random->RandFloat() * (values.FertileAgeMax - values.FertileAgeMin);
    // The draw stands left of the &&, so it is made for children too. Swapping the operands would
    // make the number of draws depend on the child flag and shift every later random result.
    const bool educated = random->Rand(2u) == 0 && !child;
    ComponentEntity* settler = new ComponentEntity(kind);
    CitizenComponent* citizen = settler->GetComponent<CitizenComponent>();
    if (citizen == nullptr)
    {
        // The settler has not been added to the manager yet, so it is deleted directly here.
        delete settler;
        return nullptr;
    }
    const ModelComponent* model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr;
    // The citizen appears where the nomad stands now; the spawn position serves only when there is
    // no model to ask.
    const Math::Vector3 position = model != nullptr ? model->transform.Offset() : spawnPosition;
    const ProfessionList* professions = RunningGame::GetProfessions();
    // The citizen is fully set up before AddEntity brings it into the world.
    citizen->Setup(position, gender, child, age, educated, parent,
                   professions != nullptr ? professions->laborer.Get() : nullptr);
    entities->AddEntity(settler, kind->updateGroup);
    return citizen;
}

void NomadComponent::WalkTo(const Math::Vector3& position)
{
    CharacterComponent* character = GetCharacter();
    if (character == nullptr)
        return;
    // Clearing the queue first makes the new walk replace the old one. Otherwise a nomad told to
    // leave would first finish its current walk.
    character->actions.AbortAll();
    character->actions.Push(
        new MoveTo(character, WalkAnimation, ArrivalAnimation, position, WalkableTileTypes, PathProfile));
}

bool NomadComponent::IsBusy() const
{
    const CharacterComponent* character = GetCharacter();
    // Without a character the nomad counts as idle, so the states move on instead of waiting for a
    // walk that can never start.
    return character != nullptr && !character->actions.IsEmpty();
}

void NomadComponent::Leave()
{
    // Forgotten first, and even without a state machine, so that neither the later removal nor an
    // arrival reaches the building any more.
    building = nullptr;
    StateMachine* machine = StateMachineComponent::MachineOf(entity);
    if (machine == nullptr)
        return;
    const int32_t state = machine->GetState();
    if (state == StateLeaving)
        return;
    // The way out leads through waiting: a nomad still arriving (or not yet under way) enters it first.
    if (state != StateWaiting)
    {
        machine->RequestState(StateWaiting);
        // Makes waiting the current state at once. Without it the next request would be made from
        // arriving, which has no transition to leaving.
        machine->ApplyPending();
    }
    machine->RequestState(StateLeaving);
}

void NomadComponent::Remove()
{
    EntityManager* entities = NomadEntities();
    if (entities != nullptr && entity != nullptr)
        entities->DestroyEntity(entity);
}

void NomadComponent::RemoveFromWorld()
{
    if (ToolController* tools = ToolController::GetCurrent())
        tools->ForgetEntity(entity);
    ComponentEntity* immigration = building;
    // Cleared before the group is called, so a repeated call finds no building and cannot take the
    // nomad off the group twice.
    building = nullptr;
    ImmigrationComponent* group = immigration != nullptr ? immigration->GetComponent<ImmigrationComponent>() : nullptr;
    if (group == nullptr)
        return;
    const StateMachine* machine = StateMachineComponent::MachineOf(entity);
    // The flag tells the group whether the nomad was waiting, that is, had already arrived.
    // Without a state machine it is false.
    group->ForgetNomad(entity, machine != nullptr && machine->GetState() == StateWaiting);
}

void NomadComponent::Wander()
{
    const TileMap* map = RunningGame::GetTileMap();
    System::Random* random = RunningGame::GetRandom();
    if (map == nullptr || random == nullptr)
        return;
    // Gives a pause of 15 to 45 seconds. It is set before the search, so if no suitable tile is
    // found, the next attempt waits a full pause too instead of scanning on every tick.
    wanderTimer = System::Time(WanderPauseSeconds + WanderPauseSpread * random->RandFloatTol());
    const int32_t centre = map->GetTileIndex(gatheringPoint);
    const int32_t tx = map->GetTileX(centre);
    const int32_t ty = map->GetTileY(centre);
    Collection::Array<int32_t> tiles;
    // The upper bounds are exclusive: with ty at 20 the rows run from 12 to 27, which makes 16
    // rows and at most 256 candidate tiles.
    for (int32_t y = ty - WanderReach; y < ty + WanderReach; ++y)
    {
        for (int32_t x = tx - WanderReach; x < tx + WanderReach; ++x)
        {
            // Near the map's edge part of the square lies outside. Those coordinates must be
            // skipped before they are turned into an index, since an x beyond the edge would land
            // in a neighbouring row.
            if (!map->IsInside(x, y))
                continue;
            // Tiles are numbered row by row: on a map of size 100, x 12 and y 3 give tile 312.
            const int32_t tile = y * map->GetSize() + x;
            if ((TileMap::TypeBit(map->GetTileType(tile)) & WanderTileTypes) != 0)
                tiles.Add(tile);
        }
    }
    if (tiles.GetCount() == 0)
        return;
    const int32_t chosen = tiles[static_cast<int32_t>(random->Rand(static_cast<uint32_t>(tiles.GetCount())))];
    const Math::Vector3 ground = map->GetGroundPosition(map->GetTileCentre(chosen), false, nullptr);
    // Shifts the target by up to 0.33 on both ground axes, so nomads choosing the same tile do not
    // all stop on its centre. The height stays that of the centre.
    const float dx = WanderScatter * random->RandFloatTol();
    const float dy = WanderScatter * random->RandFloatTol();
    WalkTo(ground + Math::Vector3(dx, dy, 0.0f));
}

// ---------------------------------------------------------------------------------------------------------------------
// States

bool NomadComponent::OnEnterArriving(StateMachine&)
{
    WalkTo(gatheringPoint);
    return true;
}

// The message goes out before the change to waiting is requested, and since waiting never leads
// back here, the building hears of the arrival once.
bool NomadComponent::OnTickArriving(StateMachine& machine, const System::Time&)
{
    if (IsBusy())
        return true;
    // A walk that failed ends here too: the nomad reports from where it stopped.
    if (StateMachine* immigration = StateMachineComponent::MachineOf(building))
        immigration->SendMessage(ImmigrationComponent::MessageArrived);
    machine.RequestState(StateWaiting);
    return true;
}

bool NomadComponent::OnEnterWaiting(StateMachine&)
{
    return true;
}

// The timer runs only while the nomad stands still, so the pause is counted from the end of a
// walk. It starts at 0, so the first wandering walk begins almost at once after the arrival.
bool NomadComponent::OnTickWaiting(StateMachine&, const System::Time& elapsed)
{
    if (IsBusy())
        return true;
    wanderTimer -= elapsed;
    if (wanderTimer < System::Time())
        Wander();
    return true;
}

bool NomadComponent::OnEnterLeaving(StateMachine&)
{
    // This walk also replaces whatever the nomad was still doing, such as the walk to the
    // gathering point if it was dismissed on its way.
    WalkTo(spawnPosition);
    return true;
}

bool NomadComponent::OnTickLeaving(StateMachine&, const System::Time&)
{
    // A walk back that fails ends here too, in which case the nomad vanishes where it stopped.
    if (!IsBusy())
        Remove();
    return true;
}

// Serves both messages. Only removal and leaving are registered for it, so anything that is not a
// removal means leave.
bool NomadComponent::OnMessage(StateMachine&, int32_t, int32_t message)
{
    if (message == MessageRemove)
        Remove();
    else
        Leave();
    return true;
}

// ---------------------------------------------------------------------------------------------------------------------
// Stored form

void NomadComponent::Persist(IO::Stream& stream)
{
    ControllerComponent::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    Object::InternalPtr<ComponentEntity> stored(building);
    stored.Serialize(serializer);
    building = stored.Get();
    serializer.Serialize(spawnPosition);
    serializer.Serialize(gatheringPoint);
    serializer.Serialize(variant);
    wanderTimer.Serialize(serializer);
    // The range is checked only for loaded data, and only when the block was read without error.
    // With a count of 2, the values 0 and 1 pass. Whether the building really lists the nomad is
    // left to AfterLoad.
    if (serializer.GetDirection() == IO::Stream::DirectionRead && !serializer.HasFailed() &&
        (variant < 0 || variant >= VariantCount))
        serializer.SetFailed();
}
