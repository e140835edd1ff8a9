/*
 * Turns the text paths used by tutorial data into live windows and elements. A path is split into
 * parts, the first part is resolved to a registered class, and the interface's windows of that
 * class are visited until one satisfies the remaining parts. The overloads without an interface
 * argument use the running game's interface. Nothing is cached, so a result reflects the windows
 * present at the moment of the call and has to be looked up again later.
 */
#include "interface/tutorial/TutorialPaths.h"

#include "application/GameLoop.h"
#include "entity/ComponentEntity.h"
#include "object/Factory.h"
#include "ui/DialogController.h"
#include "ui/DialogInstance.h"
#include "ui/Element.h"
#include "ui/UserInterface.h"

namespace
{
    constexpr wchar_t TutorialPathSeparator = L':';

    // The registered class of the name; 0 for a name no class is registered under.
    uint32_t TutorialPathClass(const System::String& name)
    {
        const Object::Factory* factory = Object::Factory::Get();
        const uint32_t id = Object::Factory::GetTypeIdFromName(name.Get());
        // Zero doubles as the answer for an unknown name, and ForEachTutorialPathWindow visits
        // nothing for type 0, so a misspelt window class simply finds no window.
        return factory != nullptr && id != 0 && factory->IsTypeValid(id) ? id : 0;
    }

    // Whether the window shows an entity of another building type than the kind names (a window without an entity
    // owner is never filtered).
    bool TutorialPathOwnerDiffers(const UI::DialogInstance* window, const System::String& kind)
    {
        const Object::Base* owner = static_cast<const Object::Base*>(window->GetUserObject());
        // The user object is read as an Object::Base, and its type is tested before the cast to an
        // entity. Owners of other kinds count as matching.
        if (owner == nullptr || !owner->IsA(ComponentEntity::TypeId()))
            return false;
        const ComponentEntity* entity = static_cast<const ComponentEntity*>(owner);
        // An entity without a description has no file name to compare, so it cannot match the
        // requested kind.
        if (entity->componentDescription.IsNull())
            return true;
        const System::Filename name = entity->componentDescription->GetPath().GetPathFilename();
        return !(name == kind.Get());
    }

    // Calls visit on every window of the class in list order until it returns true.
    template <typename Visit>
    void ForEachTutorialPathWindow(const UI::UserInterface* ui, uint32_t type, Visit visit)
    {
        if (ui == nullptr || type == 0)
            return;
        for (auto it = ui->GetFirstDialog(); it.IsValid(); it.Next())
        {
            UI::DialogInstance* window = *it;
            if (window != nullptr && window->IsA(type) && visit(window))
                return;
        }
    }
}

Collection::Array<System::String> SplitTutorialPath(const System::String& path)
{
    Collection::Array<System::String> parts;
    const wchar_t* text = path.Get();
    const int32_t length = path.GetLength();
    int32_t start = 0;
    // The loop runs one past the last character so that the end of the text closes the final part.
    for (int32_t i = 0; i <= length; ++i)
    {
        if (i < length && text[i] != TutorialPathSeparator)
            continue;
        if (i == length && start == length && length > 0 && text[length - 1] == TutorialPathSeparator)
            break;  // a separator at the very end adds no part
        // The end index is inclusive. For "a:b" the separator at 1 gives characters 0 to 0, start
        // becomes 2, and the end at 3 gives characters 2 to 2. An empty path still yields one
        // empty part.
        parts.Add(System::String::SubString(text, start, i - 1));
        start = i + 1;
    }
    return parts;
}

void SetTutorialElementFlag(UI::Element* element, uint32_t flag, bool on)
{
    // The first argument holds the bits to set and the second the bits to clear; the unused side
    // is 0, which leaves the element's other flags alone.
    if (element != nullptr)
        element->SetFlagsOnOff(on ? flag : 0u, on ? 0u : flag);
}

UI::UserInterface* TutorialUserInterface()
{
    const GameLoop* game = GameLoop::Get();
    return game != nullptr ? game->userInterface : nullptr;
}

UI::DialogInstance* FindTutorialDialog(const System::String& path)
{
    return FindTutorialDialog(TutorialUserInterface(), path);
}

UI::Element* FindTutorialElement(const System::String& path, UI::DialogInstance** window)
{
    return FindTutorialElement(TutorialUserInterface(), path, window);
}

UI::DialogInstance* FindTutorialDialog(const UI::UserInterface* ui, const System::String& path)
{
    const Collection::Array<System::String> parts = SplitTutorialPath(path);
    if (parts.GetCount() < 1)
        return nullptr;
    const uint32_t controllerType = parts.GetCount() == 2 ? TutorialPathClass(parts[1]) : 0;
    UI::DialogInstance* found = nullptr;
    ForEachTutorialPathWindow(ui, TutorialPathClass(parts[0]), [&](UI::DialogInstance* window) {
        // An unregistered controller name rejects each window here, unlike in an element path,
        // where such a name is taken as the element's. With three or more parts the controller is
        // not looked at and the window class alone decides.
        if (parts.GetCount() == 2 && (controllerType == 0 || window->GetController(controllerType) == nullptr))
            return false;
        found = window;
        return true;
    });
    return found;
}

UI::Element* FindTutorialElement(const UI::UserInterface* ui, const System::String& path,
                                 UI::DialogInstance** window)
{
    // Cleared before any early return, so the caller never keeps a stale window when nothing is
    // found.
    if (window != nullptr)
        *window = nullptr;
    const Collection::Array<System::String> parts = SplitTutorialPath(path);
    if (parts.GetCount() < 2)
        return nullptr;
    const uint32_t controllerType = parts.GetCount() >= 3 ? TutorialPathClass(parts[1]) : 0;
    // For "W:C:E" the element is E if C is a registered class; otherwise it is C, and E is
    // ignored.
    const System::String& name = controllerType != 0 ? parts[2] : parts[1];
    UI::Element* found = nullptr;
    ForEachTutorialPathWindow(ui, TutorialPathClass(parts[0]), [&](UI::DialogInstance* candidate) {
        UI::Element* element = nullptr;
        if (controllerType != 0)
        {
            const UI::DialogController* controller = candidate->GetController(controllerType);
            if (controller == nullptr)
                return false;
            // The kind is tested only when a controller class was resolved, because without one
            // the parts have shifted and the fourth has no meaning.
            if (parts.GetCount() >= 4 && TutorialPathOwnerDiffers(candidate, parts[3]))
                return false;
            if (UI::Element* container = controller->GetContainer())
                element = container->FindElement(name);
        }
        // Reached without a controller part, without a container, or when the container lacks the
        // element; the whole window is then searched.
        if (element == nullptr)
            element = candidate->FindElement(name).Get();
        if (element == nullptr)
            return false;
        found = element;
        if (window != nullptr)
            *window = candidate;
        return true;
    });
    return found;
}
