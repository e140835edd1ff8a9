/*
 * Stores the part common to all goals, the string table and text, and names GoalInstance as the
 * instance class unless a derived goal overrides it.
 */
#include "achievement/Goal.h"

#include "achievement/GoalInstance.h"
#include "io/Serializer.h"
#include "io/Stream.h"

namespace Achievement
{
    REFLECTED_TYPE_DEFINE_ABSTRACT(Goal, Object::External);

    Goal::~Goal() {}

    bool Goal::Serialize(IO::Stream& stream)
    {
        IO::Serializer serializer(stream, 0);
        serializer.Serialize(_stringTable);
        serializer.Serialize(_text);
        return !serializer.HasFailed();
    }

    Object::Type Goal::GetInstanceType() const { return GoalInstance::TypeId(); }
}
