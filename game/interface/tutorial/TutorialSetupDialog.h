#pragma once

#include "collection/Array.h"
#include "interface/tutorial/TutorialSetup.h"
#include "object/ExternalPtr.h"
#include "system/String.h"
#include "ui/Dialog.h"

#include <cstdint>

class TutorialHighlightDialog;

namespace UI
{
    class Element;
}

// The interface of a tutorial step: every element of every open window is locked (system-disabled) except the
// allowed elements and what lies below them, again on every update so that windows opened meanwhile are locked too;
// the windows of closeWindows are closed when the step starts, and so is every nested toolbar whose button the lock
// leaves unusable (it could not be closed again and would cover what the step points at); and a highlight points
// at the target building (entry
// targetIndex of the town's buildings of the target type, while the town has that many) or else at the target
// element. The highlight opens only once the interface has added every queued window, and only with its dialog
// resource. Ending the step unlocks everything and closes the highlight.
//
// Stored form (file version 6), one serializer block of version 0: allowedElements and closeWindows (each an i32
// count and strings), targetElement (string), the highlight's dialog (resource pointer), arrowRotation (i32), the
// target building type (path), targetIndex (i32).
class TutorialSetupDialog : public Object::InPlaceResource<TutorialSetupDialog, TutorialSetup>
{
    REFLECTED_TYPE(TutorialSetupDialog);

public:
    static constexpr int32_t FileVersion = 6;

    TutorialSetupDialog();
    ~TutorialSetupDialog() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    bool Serialize(IO::Stream& stream) override;
    void Start() override;
    void Update(const System::Time& elapsed) override;
    void End() override;

    void LockInterface();
    static void UnlockInterface();
    // fromUpdate: an open highlight is kept rather than a second one opened.
    void ShowHighlight(bool fromUpdate);
    // The first open highlight window; null for none, and for a setup that shows none.
    TutorialHighlightDialog* FindHighlight();

    Collection::Array<System::String> allowedElements;
    Collection::Array<System::String> closeWindows;
    System::String targetElement;
    int32_t arrowRotation;
    Object::ExternalPtr<UI::Dialog> highlightDialog;
    ResourceLink<ComponentDescription> targetDescription;
    int32_t targetIndex;

private:
    bool ShowsHighlight();
    void CloseWindows();
    static void CloseLockedToolbars();
};
