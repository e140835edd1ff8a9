#include "economy/Pickup.h"

#include "application/Profession.h"
#include "citizen/CitizenComponent.h"
#include "economy/WorkManager.h"
#include "entity/RunningGame.h"
#include "io/Serializer.h"
#include "object/InternalPtr.h"

#include <initializer_list>

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(Pickup, Work);

Pickup::Pickup() : state(Open), worker(nullptr) {}

Pickup::Pickup(ComponentEntity* pile, Profession* filed) : Work(pile), state(Open), worker(nullptr), filedProfession(filed)
{
}

Pickup::~Pickup() {}

void Pickup::Persist(IO::Stream& stream)
{
    Work::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(state);
    Object::InternalPtr<CitizenComponent> storedWorker(worker);
    storedWorker.Serialize(serializer);
    worker = storedWorker.Get();
    if (serializer.GetVersion() >= FiledProfessionVersion)
        filedProfession.Serialize(serializer);
    if (serializer.GetDirection() == IO::Stream::DirectionRead && (state < Open || state > Done))
        serializer.SetFailed();
}

int32_t Pickup::AssignTask(CitizenComponent*)
{
    return AssignLater;
}

bool Pickup::TakeOver(CitizenComponent*)
{
    return false;
}

bool Pickup::OnTaskComplete(CitizenComponent*, ComponentEntity*, int32_t)
{
    worker = nullptr;
    state = Done;
    return false;
}

void Pickup::OnTaskAbort(CitizenComponent*, ComponentEntity*, int32_t)
{
    worker = nullptr;
    state = Open;
}

void Pickup::AbortWorkers()
{
    if (state != Taken || worker == nullptr)
        return;
    AbortEach(std::initializer_list<CitizenComponent*>{worker}, [this](CitizenComponent*) {
        worker = nullptr;
        state = Open;
    });
}

bool Pickup::DropLostWorkers()
{
    if (worker == nullptr || HasWorker(worker))
        return false;
    worker = nullptr;
    state = Open;
    return true;
}

Profession* Pickup::GetProfession()
{
    return LaborerProfession();
}

void Pickup::AfterLoad(int32_t)
{
    WorkManager* works = RunningGame::GetWorkManager();
    if (works != nullptr)
        works->ChangeProfession(id, filedProfession.Get(), GetProfession());
}
