#include "citizen/CitizenComponent.h"

#include "citizen/CharacterComponent.h"
#include "economy/StorageComponent.h"
#include "entity/ComponentEntity.h"
#include "entity/EntityManager.h"
#include "application/GameLoop.h"
#include "application/NameDatabase.h"
#include "entity/MapComponent.h"
#include "entity/ModelComponent.h"
#include "entity/RunningGame.h"
#include "world/tilemap/TileMap.h"
#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(CitizenComponent, Component);

namespace
{
    constexpr int32_t CitizenBlockVersion = 0;
}

CitizenComponent::CitizenComponent()
    : Age(0.0f),
      Health(0.0f),
      Happiness(0.0f),
      CurrentWorkId(NoWork),
      EducationPoints(0),
      ToolUses(0),
      HeldItemIndex(NoHeldItem),
      Character(nullptr),
      Gender(0),
      WentToSchool(false),
      FamilySlot(0)
{
}

CitizenComponent::~CitizenComponent() {}

void CitizenComponent::Initialize()
{
    CitizenDescription* values = Object::ExternalPtr<CitizenDescription>::Cast(description);
    if (values == nullptr && entity != nullptr && entity->componentDescription.IsValid())
        values = entity->componentDescription->GetDescription<CitizenDescription>();
    Description = Object::ExternalPtr<CitizenDescription>(values);
    Character = entity != nullptr ? entity->GetComponent<CharacterComponent>() : nullptr;
}

void CitizenComponent::AfterLoad()
{
    Character = entity != nullptr ? entity->GetComponent<CharacterComponent>() : nullptr;
}

void CitizenComponent::Persist(IO::Stream& stream)
{
    Component::Persist(stream);
    IO::Serializer serializer(stream, CitizenBlockVersion);
}

void CitizenComponent::Die(int32_t)
{
    const GameLoop* game = GameLoop::Get();
    if (entity == nullptr || entity->IsRemoved() ||
        (game != nullptr && (game->ruleFlags & GameLoop::RuleTutorialCitizens) != 0))
        return;
    if (entity->manager != nullptr)
        entity->manager->DestroyEntity(entity);
}

void CitizenComponent::SetWorkplace(ComponentEntity* workplace)
{
    Workplace = workplace;
}

void CitizenComponent::SetCurrentWork(int32_t workId, ::Profession*)
{
    CurrentWorkId = workId;
}

CharacterComponent* CitizenComponent::GetCharacter() const
{
    if (Character != nullptr)
        return Character;
    return entity != nullptr ? entity->GetComponent<CharacterComponent>() : nullptr;
}

bool CitizenComponent::IsNearFire() const
{
    const TileMap* tiles = RunningGame::GetTileMap();
    if (tiles == nullptr)
        return false;
    for (ComponentEntity* place : {Home.Get(), Workplace.Get()})
    {
        const MapComponent* map = place != nullptr ? place->GetComponent<MapComponent>() : nullptr;
        if (map == nullptr)
            continue;
        const int32_t tile = map->GetCenterTileIndex();
        if (tile >= 0 && tile < tiles->GetSize() * tiles->GetSize() && tiles->IsOnFire(tile))
            return true;
    }
    return false;
}

bool CitizenComponent::RollWorkAccident()
{
    return false;
}

void CitizenComponent::ShowHeldItem(int32_t item)
{
    HeldItemIndex = item;
}

void CitizenComponent::HideHeldItem()
{
    HeldItemIndex = NoHeldItem;
}

// ---------------------------------------------------------------------------------------------------------------------
// Setting up and family links

namespace
{
    constexpr int32_t CitizenFemaleModelSet = 1;
    constexpr int32_t CitizenMaleModelSet = 0;
}

void CitizenComponent::Setup(const Math::Vector3& position, bool gender, bool, float age, bool educated,
                             CitizenComponent* parent, ::Profession* profession)
{
    if (ModelComponent* model = entity != nullptr ? entity->GetComponent<ModelComponent>() : nullptr)
    {
        model->SetModel(gender ? CitizenMaleModelSet : CitizenFemaleModelSet, 0);
        model->SetTransform(position, 0.0f);
    }
    Gender = gender ? 1 : 0;
    if (System::Random* random = RunningGame::GetRandom())
        Name = GenerateCitizenName(*random, !gender);
    const GameLoop* game = GameLoop::Get();
    WentToSchool = educated || (game != nullptr && (game->ruleFlags & GameLoop::RuleEducated) != 0);
    Age = age;
    SetParent(parent);
    if (profession != Profession.Get() || Workplace.Get() != nullptr)
    {
        SetWorkplace(nullptr);
        Profession = Object::ExternalPtr<::Profession>(profession);
    }
}

void CitizenComponent::SetHome(ComponentEntity* home, int32_t familySlot)
{
    Home = home;
    FamilySlot = familySlot;
}

void CitizenComponent::SetSpouse(CitizenComponent* spouse)
{
    Spouse = spouse;
    if (spouse != nullptr)
        spouse->Spouse = this;
}

void CitizenComponent::SetParent(CitizenComponent* parent)
{
    if (CitizenComponent* old = Parent.Get())
    {
        CitizenComponent* next = NextSibling.Get();
        CitizenComponent* previous = PrevSibling.Get();
        if (next == this)
            old->FirstDependant = nullptr;
        else
        {
            next->PrevSibling = previous;
            previous->NextSibling = next;
            if (old->FirstDependant.Get() == this)
                old->FirstDependant = next;
        }
    }
    Parent = parent;
    NextSibling = this;
    PrevSibling = this;
    if (parent == nullptr)
    {
        NextSibling = nullptr;
        PrevSibling = nullptr;
        return;
    }
    CitizenComponent* first = parent->FirstDependant.Get();
    if (first == nullptr)
    {
        parent->FirstDependant = this;
        return;
    }
    CitizenComponent* last = first->PrevSibling.Get();
    last->NextSibling = this;
    PrevSibling = last;
    NextSibling = first;
    first->PrevSibling = this;
}

bool CitizenComponent::IsEducated() const
{
    const int32_t full = Description.IsValid() ? Description->FullEducation : CitizenDescription::DefaultFullEducation;
    return EducationPoints >= full;
}

StorageComponent* CitizenComponent::GetCarriedGoods() const
{
    return entity != nullptr ? entity->GetComponent<StorageComponent>() : nullptr;
}

int32_t CitizenComponent::GetCarriedAmount() const
{
    const StorageComponent* goods = GetCarriedGoods();
    return goods != nullptr ? goods->GetUsedCapacity() : 0;
}

int32_t CitizenComponent::GetCarryRoom() const
{
    const StorageComponent* goods = GetCarriedGoods();
    return goods != nullptr ? goods->GetCapacity() - goods->GetUsedCapacity() : 0;
}

int32_t CitizenComponent::GetCarriedAmountOf(const ComponentDescription* good) const
{
    const StorageComponent* goods = GetCarriedGoods();
    return goods != nullptr ? goods->GetAvailable(good) : 0;
}

void CitizenComponent::AddCarried(const ComponentDescription* good, int32_t amount)
{
    if (StorageComponent* goods = GetCarriedGoods())
        goods->AddAmount(good, amount);
}

void CitizenComponent::RemoveCarried(const ComponentDescription* good, int32_t amount)
{
    if (StorageComponent* goods = GetCarriedGoods())
        goods->RemoveAmount(good, amount);
}
