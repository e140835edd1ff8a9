#pragma once

// Windows and elements of the running interface named by text paths, so that tutorial data can point at any window
// of the game. A path is split at every ':' (a ':' at the very end adds no part, two in a row give an empty part):
//   window                          a window of exactly that class (its registered short type name)
//   window:controller               ... which also has a controller of that class
//   window:element                  an element of that name anywhere in such a window
//   window:controller:element       the element looked up in the controller's container first, then in the window
//   window:controller:element:kind  ... in a window whose entity owner, if any, is of the building type whose file
//                                   name (no folder, no extension) is kind; further parts are ignored
// When the controller part of an element path names no registered class, it is the element's name, as with two
// parts. Windows are tried bottom to front in the interface's list; a window of the class that lacks the controller
// or the element is passed over. Nothing is found without a running game.

#include "collection/Array.h"
#include "system/String.h"

#include <cstdint>

namespace UI
{
    class DialogInstance;
    class Element;
    class UserInterface;
}

// The parts of the path, as described above.
Collection::Array<System::String> SplitTutorialPath(const System::String& path);
// The first window the path names; null for none.
UI::DialogInstance* FindTutorialDialog(const System::String& path);
// The first element the path names, and the window it was found in; null (and a null window) for none.
UI::Element* FindTutorialElement(const System::String& path, UI::DialogInstance** window = nullptr);
// The same on the given interface.
UI::DialogInstance* FindTutorialDialog(const UI::UserInterface* ui, const System::String& path);
UI::Element* FindTutorialElement(const UI::UserInterface* ui, const System::String& path,
                                 UI::DialogInstance** window = nullptr);
// Sets (on) or clears the element flag; nothing for a null element.
void SetTutorialElementFlag(UI::Element* element, uint32_t flag, bool on);
// The running game's interface; null without a game.
UI::UserInterface* TutorialUserInterface();
