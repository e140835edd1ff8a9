#include "economy/FireWork.h"

#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE_NO_IN_PLACE(FireWork, Work);

FireWork::FireWork() : workerLimit(0) {}

FireWork::FireWork(ComponentEntity* building, int32_t limit) : Work(building), workerLimit(limit) {}

FireWork::~FireWork() {}

void FireWork::Persist(IO::Stream& stream)
{
    Work::Persist(stream);
    IO::Serializer serializer(stream, BlockVersion);
    serializer.Serialize(workerLimit);
}

int32_t FireWork::AssignTask(CitizenComponent*) { return AssignNone; }

bool FireWork::OnTaskComplete(CitizenComponent*, ComponentEntity*, int32_t) { return false; }

void FireWork::OnTaskAbort(CitizenComponent*, ComponentEntity*, int32_t) {}

Profession* FireWork::GetProfession()
{
    return LaborerProfession();
}
