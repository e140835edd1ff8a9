/*
 * Sets a toolbar node's starting values and passes its fields, in their stored order, through one
 * versioned serializer block.
 */
#include "interface/hud/Toolbar.h"

#include "io/Serializer.h"

REFLECTED_TYPE_DEFINE(Toolbar, Object::External);

namespace
{
    constexpr int32_t ToolbarBlockVersion = 0;
}

Toolbar::Toolbar() : keyId(CancelKeyId), entryKind(ToolbarSubToolbar), bookmarkSlot(NoBookmarkSlot) {}

Toolbar::~Toolbar() {}

bool Toolbar::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, ToolbarBlockVersion);
    textTable.Serialize(serializer);
    iconSheet.Serialize(serializer);
    serializer.Serialize(textKey);
    serializer.Serialize(iconName);
    serializer.Serialize(entryKind);
    serializer.Serialize(childEntries);
    targetDescription.Serialize(serializer);
    serializer.Serialize(keyId);
    serializer.Serialize(bookmarkSlot);
    // A field that fails does not stop the ones after it; the whole block's outcome is reported
    // once, here.
    return !serializer.HasFailed();
}
