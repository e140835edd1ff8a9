#pragma once

#include "collection/Array.h"
#include "entity/ComponentDescription.h"
#include "object/External.h"
#include "object/ExternalPtr.h"
#include "object/InPlaceResource.h"
#include "system/String.h"
#include "ui/SpriteSheet.h"
#include "ui/StringTable.h"

#include <cstdint>

// What a toolbar entry is and what its button does.
enum ToolbarEntryKind : uint32_t
{
    ToolbarSubToolbar = 0,         // opens (or closes) a nested bar of the node's children
    ToolbarBuildTool = 1,          // checked: the building type's tool; unchecked: the default tool
    ToolbarDescriptionWindow = 2,  // toggles the building type's window
    ToolbarPauseMenu = 3,          // opens the pause menu; always on the "Cancel" key
    ToolbarOpenBuilding = 4,       // focuses the first building of the type and opens its window
    ToolbarCameraBookmark = 5,     // stores the view in the bookmark slot and closes the bar holding it
    ToolbarSpeedDown = 6,
    ToolbarPause = 7,
    ToolbarResume = 8,
    ToolbarSpeedUp = 9,
    ToolbarSpeedLabel = 10,        // no button: the game speed as text
};

// One node of the toolbar tree: an entry of the bar that shows its parent's children, and the bar its own children
// make when it is a nested-bar entry. Read only once loaded.
//
// Stored form (file version 3), one serializer block of version 0, in this order (not the order of the members):
// the string table and the sprite sheet (resource pointers), textKey, iconName (strings), entryKind (u32), the
// children as an i32 count and resource pointers, the building type (resource pointer), keyId (u32), bookmarkSlot
// (i32). A count the block cannot hold fails it; a pointer to a resource of another class reads as none.
class Toolbar : public Object::InPlaceResource<Toolbar, Object::External>
{
    REFLECTED_TYPE(Toolbar);

public:
    static constexpr int32_t FileVersion = 3;
    // The key map's "Cancel" key id.
    static constexpr uint32_t CancelKeyId = 8;
    static constexpr int32_t NoBookmarkSlot = -1;

    // No table, sheet or building type, empty texts, kind SubToolbar, key "Cancel", no bookmark slot, no children.
    Toolbar();
    ~Toolbar() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;

    Object::ExternalPtr<UI::StringTable> textTable;  // the table of the entry's text
    Object::ExternalPtr<UI::SpriteSheet> iconSheet;  // the sheet of the entry's icon
    System::String textKey;                          // the entry's text, its button's tool tip
    System::String iconName;
    uint32_t keyId;       // the key map id that also presses the button
    uint32_t entryKind;   // a ToolbarEntryKind
    int32_t bookmarkSlot;  // a CameraBookmark entry's slot, 0 to 4
    Object::ExternalPtr<ComponentDescription> targetDescription;  // the building type of kinds 1, 2 and 4
    Collection::Array<Object::ExternalPtr<Toolbar>> childEntries;  // the nested bar's entries, in order
};
