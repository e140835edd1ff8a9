/*
 * Keeps a stack of dialogs, the last one front-most: Update changes the stack and feeds it input,
 * Draw paints it. AddDialog and CloseDialog leave the stack itself alone and fill _addQueue and
 * _removed, which Update works off at fixed points, so handlers can open and close dialogs while
 * the stack is walked. Element events wait in a queue of their own for UpdateEvents. Tool tip,
 * drag and fade are single states beside the stack, and ShowDialog runs a second interface nested
 * in the main loop. Layout positions are in units, device pixels times _scale.
 */
#include "ui/UserInterface.h"

#include "audio/Scene.h"
#include "audio/SoundEffect.h"
#include "engine/MainLoop.h"
#include "math/Vector3.h"
#include "system/Random.h"
#include "ui/DialogInstance.h"
#include "input/Configuration.h"
#include "input/Device.h"
#include "input/InputCodes.h"
#include "ui/Dialog.h"
#include "ui/EditElement.h"
#include "ui/Element.h"
#include "ui/SpriteContext.h"
#include "ui/ToolTipDialog.h"
#include "system/Application.h"
#include "system/Time.h"
#include "graphics/Camera.h"
#include "math/Matrix.h"
#include "math/Vector4.h"
#include "video/Context.h"
#include "video/Device.h"
#include "volume/Frustum.h"
#include "video/ImageBuffer.h"

#include <ctime>

namespace UI
{
    UserInterface::UserInterface()
        : _ownsToolTip(false), _anchorX(0), _anchorY(0), _delivering(false), _toolTipOwner(nullptr), _toolTip(nullptr), _dragSource(nullptr), _dragImage(nullptr),
          _dragId(0), _dragData(nullptr), _grabOffsetX(0), _grabOffsetY(0), _audioScene(nullptr), _cursorEnabled(false),
          _mouseCaptured(false), _scale(1.0f), _fadeDirection(0.0f), _fadeLevel(0.0f), _fadeColor(0xFFFFFFFFu),
          _clipRegion{0, 0, 0, 0}, _spriteCapture(nullptr)
    {
    }

    UserInterface::~UserInterface()
    {
        // Closed dialogs stay in _dialogs until they are cleaned, so they go first; the loop then
        // takes the rest from the front down.
        CleanRemovedDialogs();
        while (!_dialogs.IsEmpty())
        {
            DialogInstance* dialog = _dialogs.RemoveLast();
            if (dialog->DeleteOnClose())
                delete dialog;
        }
        // A tool tip that has joined the stack went with the loop above, so only one still queued
        // is deleted here. FindQueued compares addresses alone and can therefore take a pointer
        // whose dialog is already gone.
        if (_ownsToolTip && _toolTip != nullptr && FindQueued(_toolTip) >= 0)
            delete _toolTip;
        delete _dragImage;
    }

    int32_t UserInterface::FindQueued(const DialogInstance* dialog) const
    {
        for (int32_t i = 0; i < _addQueue.GetCount(); ++i)
            if (_addQueue[i] == dialog)
                return i;
        return -1;
    }

    bool UserInterface::IsRemoved(const DialogInstance* dialog) const
    {
        for (int32_t i = 0; i < _removed.GetCount(); ++i)
            if (_removed[i] == dialog)
                return true;
        return false;
    }

    // The const iterator yields a const node, hence the cast: callers need one they can unlink. A
    // closed dialog is still found until CleanRemovedDialogs unlinks it, so IsDialogOpen stays
    // true for it that long.
    Collection::LinkedList<DialogInstance*>::Node* UserInterface::FindOpen(const DialogInstance* dialog) const
    {
        for (auto it = _dialogs.GetFirst(); it.IsValid(); it.Next())
            if (*it == dialog)
                return const_cast<Collection::LinkedList<DialogInstance*>::Node*>(it.GetNode());
        return nullptr;
    }

    void UserInterface::AddDialog(DialogInstance* dialog)
    {
        if (dialog == nullptr)
            return;
        // OnOpened runs at once, but the dialog takes its place in the stack only when Update
        // calls JoinAddedDialogs.
        dialog->OnOpened();
        _addQueue.Add(dialog);
    }

    // An open dialog is listed in _removed and keeps its place in the stack until
    // CleanRemovedDialogs; a queued one leaves _addQueue here. Children and the dialog's own tool
    // tip are closed first in both cases. For a dialog already listed, or found in neither place,
    // nothing more happens.
    void UserInterface::CloseDialog(DialogInstance* dialog)
    {
        if (dialog == nullptr)
            return;
        dialog->CloseChildren(this);
        if (_toolTip != nullptr && _toolTipOwner == dialog)
            EndToolTip(static_cast<Element*>(_toolTip->GetUserObject()));
        if (IsRemoved(dialog))
            return;
        if (FindOpen(dialog) != nullptr)
        {
            dialog->OnClosed();
            // Cancelling posts the drag's last events to this dialog, so it comes before
            // UpdateEvents, which delivers them. When the close itself comes from an event
            // handler, the delivery loop already running picks them up instead.
            if (_dragSource == dialog)
                CancelDragDrop();
            dialog->Detach();
            UpdateEvents();
            // A handler of the events just delivered may have closed it already: it is listed (and heard) once.
            if (IsRemoved(dialog))
                return;
            _removed.Add(dialog);
            Play(SoundDialogClosed);
            return;
        }
        if (FindQueued(dialog) < 0)
            return;
        dialog->OnClosed();
        dialog->Detach();
        UpdateEvents();
        // Likewise a handler may have taken it out of the queue already.
        const int32_t queued = FindQueued(dialog);
        if (queued < 0)
            return;
        _addQueue.RemoveAt(queued);
        // A queued tool tip is deleted here and does not pass through _removed, so _toolTip has to
        // be cleared as well or it would go on pointing at the deleted dialog.
        if (dialog == _toolTip)
        {
            _toolTip = nullptr;
            _toolTipOwner = nullptr;
            if (_ownsToolTip)
                delete dialog;
            _ownsToolTip = false;
        }
        // Handed to the interface and never joined: deleted at the next cleaning like a closed open one (events
        // still queued for it are dropped then), unless kept.
        else if (dialog->DeleteOnClose())
            _removed.Add(dialog);
    }

    // Blocks the caller by running main-loop frames itself until the dialog has left the nested
    // stack or Frame returns true. The nested interface gets the same audio scene and sounds, so
    // opening and closing are heard there too. Without a main loop it returns after the first
    // update.
    int32_t UserInterface::ShowDialog(DialogInstance* dialog)
    {
        UserInterface* modal = new UserInterface;
        modal->_audioScene = _audioScene;
        for (int32_t i = 0; i < SoundCount; ++i)
            modal->_sounds[i] = _sounds[i];
        dialog->SetUserInterface(modal);
        // The result is read after modal is deleted, while cleaning and the destructor delete any
        // dialog whose DeleteOnClose is true. The dialog is therefore marked as kept before it is
        // added, and is not deleted here.
        dialog->SetFlagsOnOff(Dialog::FlagKeep, 0);
        modal->AddDialog(dialog);
        // AddDialog only queues. This update moves the dialog into the stack; without it
        // IsDialogOpen would be false at the first test and the loop would end before a frame had
        // run.
        modal->Update(System::Time());

        if (Engine::MainLoop* mainLoop = Engine::MainLoop::Get())
        {
            mainLoop->AddPostDraw(DrawStandAloneUI, modal);
            mainLoop->AddPostUpdate(UpdateStandAloneUI, modal);
            while (modal->IsDialogOpen(dialog))
            {
                if (mainLoop->Frame(true))
                    break;
            }
            // Both callbacks hold the raw modal pointer, so they are taken off before it is
            // deleted.
            mainLoop->RemovePostDraw(DrawStandAloneUI, modal);
            mainLoop->RemovePostUpdate(UpdateStandAloneUI, modal);
        }
        delete modal;
        return dialog->GetResult();
    }

    void UserInterface::UpdateStandAloneUI(const System::Time& time, void* ui)
    {
        UserInterface* modal = static_cast<UserInterface*>(ui);
        modal->Update(time);
        if (modal->_audioScene != nullptr)
        {
            System::Random random(static_cast<uint32_t>(std::time(nullptr)));
            modal->_audioScene->Update(time, System::Time(), random, Math::Vector3(0.0f, 0.0f, 0.0f), 0.0f);
        }
    }

    void UserInterface::DrawStandAloneUI(Video::Context& context, void* ui)
    {
        static_cast<UserInterface*>(ui)->Draw(context);
    }

    void UserInterface::BringDialogToFront(DialogInstance* dialog)
    {
        auto* node = FindOpen(dialog);
        // A node without a next one is front-most already. Otherwise the dialog is unlinked and
        // appended, and the rest keep their order: raising A in A, B, C gives B, C, A.
        if (node == nullptr || node->next == nullptr)
            return;
        _dialogs.RemoveNode(node);
        _dialogs.AddLast(dialog);
    }

    bool UserInterface::IsDialogOpen(const DialogInstance* dialog) const { return FindOpen(dialog) != nullptr; }

    bool UserInterface::PausesGame() const
    {
        for (auto it = _dialogs.GetFirst(); it.IsValid(); it.Next())
            if ((*it)->PausesGame())
                return true;
        return false;
    }

    void UserInterface::SaveAllSettings()
    {
        for (auto it = _dialogs.GetFirst(); it.IsValid(); it.Next())
            (*it)->SaveSettings();
    }

    // The last step of closing, and the place where closed dialogs are deleted. It must not run
    // while the stack is walked or events are delivered, since it unlinks nodes and shrinks the
    // event queue.
    void UserInterface::CleanRemovedDialogs()
    {
        for (int32_t i = 0; i < _removed.GetCount(); ++i)
        {
            DialogInstance* dialog = _removed[i];
            if (auto* node = FindOpen(dialog))
                _dialogs.RemoveNode(node);
            int32_t kept = 0;
            // Compacts the queue in place; kept never passes e, so no unread event is overwritten.
            // With events for A, B, A, C and A being cleaned, B and C move to 0 and 1 and the
            // count becomes 2. An event left behind would call into a deleted dialog.
            for (int32_t e = 0; e < _events.GetCount(); ++e)
                if (_events[e].dialog != dialog)
                    _events[kept++] = _events[e];
            _events.SetCount(kept);
            if (dialog == _toolTip)
            {
                _toolTip = nullptr;
                _toolTipOwner = nullptr;
                _ownsToolTip = false;
            }
            if (dialog->DeleteOnClose())
                delete dialog;
        }
        _removed.SetCount(0);
    }

    void UserInterface::JoinAddedDialogs()
    {
        // Moved aside first: a joining dialog may close a queued tool tip, which changes the queue.
        Collection::Array<DialogInstance*> joining;
        for (int32_t i = 0; i < _addQueue.GetCount(); ++i)
            joining.Add(_addQueue[i]);
        _addQueue.SetCount(0);
        bool joined = false;
        // Walked from the end, so the dialog added first ends up in front: A, B, C in the queue
        // become C, B, A from bottom to front.
        for (int32_t i = joining.GetCount() - 1; i >= 0; --i)
        {
            DialogInstance* dialog = joining[i];
            if (dialog == nullptr)
                continue;
            if (_toolTip != nullptr && dialog->IsFirstDraw())
            {
                // A tool tip still waiting in the moved-aside queue does not join: it goes back to the queue so
                // that it is closed as a queued dialog is.
                for (int32_t j = 0; j < i; ++j)
                {
                    // Only entries below i are still waiting. A tool tip from above i is in the
                    // stack by now, and CloseDialog finds it there. The entry set to null is
                    // skipped when the outer loop reaches it.
                    if (joining[j] == _toolTip)
                    {
                        joining[j] = nullptr;
                        _addQueue.Add(_toolTip);
                    }
                }
                EndToolTip(static_cast<Element*>(_toolTip->GetUserObject()));
            }
            _dialogs.AddLast(dialog);
            joined = true;
        }
        // One sound for the whole batch, however many dialogs joined.
        if (joined)
            Play(SoundDialogOpened);
    }

    // The edges are inclusive, hence the minus one: 800 by 600 units give 0, 0, 799, 599. Without
    // a video device right and bottom become -1 and no point lies inside.
    void UserInterface::ResetClipRegion() { _clipRegion = ClipRegion{0, 0, GetUIWidth() - 1, GetUIHeight() - 1}; }

    Element::UpdateState UserInterface::BuildUpdateState()
    {
        Element::UpdateState state;
        state.dragging = _dragSource != nullptr;
        const Input::Device* input = Input::Device::Get();
        if (input != nullptr)
        {
            const int32_t mouse = Input::Device::Mouse;
            state.leftPressed = input->Pressed(mouse, 0, Input::MouseLeftButton);
            state.middlePressed = input->Pressed(mouse, 0, Input::MouseMiddleButton);
            state.rightPressed = input->Pressed(mouse, 0, Input::MouseRightButton);
            state.leftReleased = input->Released(mouse, 0, Input::MouseLeftButton);
            state.middleReleased = input->Released(mouse, 0, Input::MouseMiddleButton);
            state.rightReleased = input->Released(mouse, 0, Input::MouseRightButton);
            state.leftHeld = input->GetValue(mouse, 0, Input::MouseLeftButton) != 0;
            state.middleHeld = input->GetValue(mouse, 0, Input::MouseMiddleButton) != 0;
            state.rightHeld = input->GetValue(mouse, 0, Input::MouseRightButton) != 0;
            state.wheel = input->GetValue(mouse, 0, Input::MouseWheel);
            // Scaled like UIScaled, so the mouse can be compared directly with layout coordinates.
            state.mouseX = static_cast<int32_t>(static_cast<float>(input->GetValue(mouse, 0, Input::MouseCursorX)) *
                                                _scale);
            state.mouseY = static_cast<int32_t>(static_cast<float>(input->GetValue(mouse, 0, Input::MouseCursorY)) *
                                                _scale);
        }
        if (const Input::Configuration* configuration = Input::Configuration::Get())
            state.keyMap = configuration->GetKeyMap();
        // The state travels through the dialogs by reference, and Update copies what they leave
        // here into _mouseCaptured.
        state.captured = false;
        // A press sets the anchor and a hold measures from it, as anchor minus mouse: pressed at x
        // 100 and now at 130 gives -30, so moving right or down is negative.
        if (state.leftPressed)
        {
            _anchorX = state.mouseX;
            _anchorY = state.mouseY;
            state.dragOffsetX = 0;
            state.dragOffsetY = 0;
        }
        else if (state.leftHeld)
        {
            state.dragOffsetX = _anchorX - state.mouseX;
            state.dragOffsetY = _anchorY - state.mouseY;
        }
        else
        {
            state.dragOffsetX = 0;
            state.dragOffsetY = 0;
        }
        return state;
    }

    // Goes from front to back and ends at the first modal dialog: with A, modal M and B from
    // bottom to front, none with a parent, B and M are updated and A is not. A child that is not
    // modal is passed over here, as only parentless dialogs are updated directly. The state is
    // shared, so what a front dialog changes in it is seen by those behind.
    void UserInterface::UpdateDialogs(const System::Time& time, Element::UpdateState& state)
    {
        // A snapshot of the stack, front first: handlers may open, close or reorder dialogs meanwhile.
        Collection::Array<DialogInstance*> order;
        // The pointers outlive a close made by a handler, because CloseDialog only lists an open
        // dialog and Update cleans after this walk.
        for (auto it = _dialogs.GetFirst(); it.IsValid(); it.Next())
            order.Add(*it);
        for (int32_t i = order.GetCount() - 1; i >= 0; --i)
        {
            DialogInstance* dialog = order[i];
            if (dialog->IsModal() && dialog->GetParent() != nullptr)
            {
                // A modal child takes the input through its top-level ancestor, which updates only its children.
                DialogInstance* top = dialog;
                while (top->GetParent() != nullptr)
                    top = top->GetParent();
                // When the ancestor is not in the stack nothing is updated, but the walk still
                // ends, so the modal child goes on blocking the dialogs behind it.
                if (FindOpen(top) != nullptr)
                    top->Update(time, this, state);
                break;
            }
            if (dialog->GetParent() == nullptr)
                dialog->Update(time, this, state);
            if (dialog->IsModal())
                break;
        }
    }

    // The order of steps matters: closed dialogs leave before new ones join, events are delivered
    // before layout, and layout comes before input so that the mouse is tested against current
    // rectangles. Returns the cursor index of the front-most dialog under the mouse, or 0 when
    // there is none or a fade is running.
    int32_t UserInterface::Update(const System::Time& time)
    {
        _mouseCaptured = false;
        // Keys are claimed for one update: TakeKey refuses a claimed key until the list is emptied
        // here.
        _takenKeys.SetCount(0);
        CleanRemovedDialogs();
        JoinAddedDialogs();
        ResetClipRegion();
        UpdateFade(Engine::MainLoop::RealTimeOf(time));
        UpdateEvents();
        // Handlers may just have closed dialogs, which are taken out before layout. Those they
        // opened stay in _addQueue until the next update.
        CleanRemovedDialogs();
        const int32_t width = GetUIWidth();
        const int32_t height = GetUIHeight();
        for (auto it = _dialogs.GetFirst(); it.IsValid(); it.Next())
            (*it)->ComputeLayout(0, 0, width, height);
        // During a fade the dialogs have been laid out but get no input, and an unfinished drag is
        // left as it is.
        if (IsFading())
            return 0;

        Element::UpdateState state = BuildUpdateState();
        // Events posted during this walk wait for the next update, unless a CloseDialog delivers
        // them sooner.
        UpdateDialogs(time, state);
        EditElement::EndUnreachableEditing(this, state);
        // This follows the dialogs' update so that they see the release first. One that accepts
        // the drop calls EndDragDrop, which clears _dragSource; a drag still set here was taken by
        // nobody.
        if (_dragSource != nullptr && !state.leftHeld)
            CancelDragDrop();
        CleanRemovedDialogs();
        _mouseCaptured = state.captured;
        return GetMouseCursorIndex(state.mouseX, state.mouseY);
    }

    void UserInterface::Draw(Video::Context& context)
    {
        ResetClipRegion();
        const int32_t width = GetUIWidth();
        const int32_t height = GetUIHeight();
        context.SetColor(Math::Vector4(1.0f, 1.0f, 1.0f, 1.0f));
        Graphics::Camera camera;
        // The view spans the interface's size in units and not the device's pixels, to match the
        // coordinates the dialogs are laid out in.
        camera.SetFrustum(Volume::Frustum(true, 0.0f, 1.0f, 0.0f, static_cast<float>(width), 0.0f,
                                          static_cast<float>(height)));
        context.SetCamera(Math::Matrix::Identity(), camera.GetProjection());

        SpriteContext sprites(context);
        Video::Viewport captureViewport = _captureViewport;
        sprites.Begin(_scale, _spriteCapture, _spriteCapture != nullptr ? &captureViewport : nullptr);

        // Ends as the front-most dialog with IsFirstDraw, or the bottom one when there is none.
        // Dialogs beneath it are skipped unless IsDrawnUnderFirstDraw, which spares drawing what
        // it covers.
        const DialogInstance* start = _dialogs.IsEmpty() ? nullptr : *_dialogs.GetFirst();
        int32_t topLevel = 0;
        for (auto it = _dialogs.GetFirst(); it.IsValid(); it.Next())
        {
            if ((*it)->IsFirstDraw())
                start = *it;
            if ((*it)->GetDrawLevel() > topLevel)
                topLevel = (*it)->GetDrawLevel();
        }
        // One pass per draw level, each from bottom to front, so a dialog of level 1 covers one of
        // level 0 even when it is lower in the stack. Backgrounds belong to the level 0 pass and
        // are drawn for skipped dialogs too, because the call comes before the test.
        for (int32_t level = 0; level <= topLevel; ++level)
        {
            bool reachedStart = false;
            for (auto it = _dialogs.GetFirst(); it.IsValid(); it.Next())
            {
                DialogInstance* dialog = *it;
                if (level == 0)
                    dialog->DrawBackground(sprites, 0, 0, width, height);
                reachedStart = reachedStart || dialog == start;
                if (!reachedStart && !dialog->IsDrawnUnderFirstDraw())
                    continue;
                if (dialog->GetDrawLevel() == level)
                    dialog->Draw(sprites);
            }
        }
        // Added after the dialogs, so the drag image lies over them and the fade over both.
        DrawDragDrop(sprites);
        DrawFade(sprites, 0, 0, width, height);
        sprites.End();

        const Video::Device* device = Video::Device::Get();
        if (device != nullptr)
        {
            const Video::Viewport whole(0, 0, device->GetWidth(), device->GetHeight());
            // Leaves the context with the whole device as its viewport, whatever the sprite
            // drawing set, and spares the call when it already is.
            if (context.GetViewport() != whole)
                context.SetViewport(whole);
        }
    }

    void UserInterface::DrawDragDrop(SpriteContext& context) const
    {
        // The drag image is drawn see-through.
        constexpr unsigned char dragImageAlpha = 64;
        if (_dragSource == nullptr || _dragImage == nullptr)
            return;
        int32_t mouseX = 0;
        int32_t mouseY = 0;
        if (const Input::Device* input = Input::Device::Get())
        {
            mouseX = UIScaled(input->GetValue(Input::Device::Mouse, 0, Input::MouseCursorX));
            mouseY = UIScaled(input->GetValue(Input::Device::Mouse, 0, Input::MouseCursorY));
        }
        int32_t w = 0;
        int32_t h = 0;
        _dragImage->GetPaddedSize(w, h);
        // Keeps the grabbed point under the mouse: an element at x 40 grabbed at 52 has an offset
        // of 12, so with the mouse at 200 the image starts at 188.
        const int32_t left = mouseX - _grabOffsetX;
        const int32_t top = mouseY - _grabOffsetY;
        _dragImage->ComputeLayout(left, top, left + w, top + h);
        _dragImage->Draw(context, dragImageAlpha);
    }

    DialogInstance* UserInterface::GetFirstContainedDialog(int32_t x, int32_t y) const
    {
        DialogInstance* found = nullptr;
        // The last one found walking from the bottom is the front-most.
        for (auto it = _dialogs.GetFirst(); it.IsValid(); it.Next())
            if ((*it)->Contains(x, y))
                found = *it;
        return found;
    }

    bool UserInterface::DialogContains(int32_t x, int32_t y) const
    {
        // While something is dragged, the whole screen counts as covered by the interface.
        return _dragSource != nullptr || GetFirstContainedDialog(x, y) != nullptr;
    }

    int32_t UserInterface::GetMouseCursorIndex(int32_t x, int32_t y) const
    {
        const DialogInstance* dialog = GetFirstContainedDialog(x, y);
        return dialog != nullptr ? dialog->GetMouseCursorIndex(x, y) : 0;
    }

    // The event holds plain pointers until it is delivered. CleanRemovedDialogs drops those of a
    // deleted dialog, but the element and the data have to stay valid by the poster's care.
    void UserInterface::PostEvent(DialogInstance* dialog, Element* element, int32_t code, int32_t id, int32_t a,
                                  int32_t b, int32_t c, void* data)
    {
        _events.Add(Event{dialog, element, code, id, a, b, c, data});
    }

    void UserInterface::UpdateEvents()
    {
        // A handler can get back here, for instance through CloseDialog. A nested run would start
        // at event 0 again and deliver events twice, so it returns, and the outer loop, which
        // reads the count anew at each turn, reaches what was added.
        if (_delivering)
            return;
        _delivering = true;
        // Handlers may post further events, which grows (and may move) the queue: each record is copied first.
        for (int32_t i = 0; i < _events.GetCount(); ++i)
        {
            const Event event = _events[i];
            if (event.dialog != nullptr)
                event.dialog->OnElementEvent(event.element, event.code, event.id, event.a, event.b, event.c,
                                             event.data);
        }
        _events.SetCount(0);
        _delivering = false;
    }

    void UserInterface::BeginDragDrop(DialogInstance* source, Element* element, int32_t x, int32_t y, uint32_t id,
                                      void* data)
    {
        _dragSource = source;
        _dragId = id;
        _dragData = data;
        // The grab point relative to the element's upper left corner, used by DrawDragDrop to
        // place the image.
        _grabOffsetX = element != nullptr ? x - element->GetLayoutLeft() : 0;
        _grabOffsetY = element != nullptr ? y - element->GetLayoutTop() : 0;
        Play(SoundDragBegun);
    }

    void UserInterface::EndDragDrop()
    {
        if (_dragSource == nullptr)
            return;
        // Posted before the fields are reset, since the event carries the id and data. The id
        // travels as a signed value in the c argument; the data pointer is passed on and not
        // freed.
        PostEvent(_dragSource, nullptr, ElementEvent::DragEnded, -1, 0, 0, static_cast<int32_t>(_dragId), _dragData);
        delete _dragImage;
        _dragImage = nullptr;
        _dragSource = nullptr;
        _dragId = 0;
        _dragData = nullptr;
        _grabOffsetX = 0;
        _grabOffsetY = 0;
    }

    void UserInterface::CancelDragDrop()
    {
        if (_dragSource == nullptr)
            return;
        // EndDragDrop posts its own event as well, so after a cancelled drag the source hears
        // DragCancelled and then DragEnded.
        PostEvent(_dragSource, nullptr, ElementEvent::DragCancelled, -1, 0, 0, static_cast<int32_t>(_dragId),
                  _dragData);
        EndDragDrop();
    }

    void UserInterface::Play(int32_t index)
    {
        // A sound that was not set, or an interface without an audio scene, is simply silent, so
        // callers need no test of their own.
        if (index < 0 || index >= SoundCount || _audioScene == nullptr || _sounds[index].IsNull())
            return;
        _audioScene->PlayEffect(_sounds[index], Audio::Scene::TypeUI, System::Time());
    }

    void UserInterface::SetSound(int32_t index, Object::ExternalPtr<Audio::SoundEffect> sound)
    {
        if (index >= 0 && index < SoundCount)
            _sounds[index] = sound;
    }

    // The first caller to ask for a key in an update gets true and the later ones false, so a key
    // press is acted on once.
    bool UserInterface::TakeKey(int32_t id)
    {
        if (IsKeyTaken(id))
            return false;
        _takenKeys.Add(id);
        return true;
    }

    bool UserInterface::IsKeyTaken(int32_t id) const
    {
        for (int32_t i = 0; i < _takenKeys.GetCount(); ++i)
        {
            if (_takenKeys[i] == id)
                return true;
        }
        return false;
    }

    // Units are pixels times the scale, so a smaller percentage enlarges what is shown: at 50 a
    // device 1920 pixels wide has 960 units. The percentage must not be 0, because UIUnscaled
    // divides by the scale.
    void UserInterface::SetUIScale(int32_t percent) { _scale = static_cast<float>(percent) / 100.0f; }

    int32_t UserInterface::UIScaled(int32_t value) const
    {
        return static_cast<int32_t>(static_cast<float>(value) * _scale);
    }

    int32_t UserInterface::UIUnscaled(int32_t value) const
    {
        // Both conversions drop the fraction, so a round trip can lose a pixel: at 75 percent 1001
        // becomes 750, and 750 goes back to 1000.
        return static_cast<int32_t>(static_cast<float>(value) / _scale);
    }

    int32_t UserInterface::GetUIWidth() const
    {
        const Video::Device* device = Video::Device::Get();
        return device != nullptr ? UIScaled(device->GetWidth()) : 0;
    }

    int32_t UserInterface::GetUIHeight() const
    {
        const Video::Device* device = Video::Device::Get();
        return device != nullptr ? UIScaled(device->GetHeight()) : 0;
    }

    void UserInterface::SetFullscreenFade(bool opaque, uint32_t color, bool immediate)
    {
        _fadeColor = color;
        if (immediate)
            _fadeLevel = opaque ? 1.0f : 0.0f;
        else
            _fadeDirection = opaque ? 1.0f : -1.0f;
    }

    void UserInterface::UpdateFade(const System::Time& elapsed)
    {
        // Four levels a second: a fade takes 0.25 s from one end to the other.
        constexpr float fadeLevelsPerSecond = 4.0f;
        if (_fadeDirection == 0.0f)
            return;
        // Steps of 0.1 s move the level by 0.4, from 0 to 0.4, 0.8 and then 1.2, which is clamped
        // to 1. Reaching an end also clears the direction, so later calls return early.
        _fadeLevel += elapsed.AsSeconds() * _fadeDirection * fadeLevelsPerSecond;
        if (_fadeLevel >= 1.0f)
        {
            _fadeLevel = 1.0f;
            _fadeDirection = 0.0f;
        }
        else if (_fadeLevel <= 0.0f)
        {
            _fadeLevel = 0.0f;
            _fadeDirection = 0.0f;
        }
    }

    void UserInterface::DrawFade(SpriteContext& context, int32_t x, int32_t y, int32_t width, int32_t height) const
    {
        if (_fadeLevel == 0.0f || !_fadeSprite.IsValid())
            return;
        // The level replaces the colour's own alpha byte: 0.5 gives 127, so 0xFFFFFFFF is drawn as
        // 0x7FFFFFFF.
        const uint32_t alpha = static_cast<uint32_t>(static_cast<int32_t>(_fadeLevel * 255.0f)) << 24;
        context.AddSprite(_fadeSprite, x, y, x + width, y + height, alpha | (_fadeColor & 0x00FFFFFFu));
    }

    void UserInterface::EnableCursor(bool enable)
    {
        // Remembered even when there is no application to pass it to.
        _cursorEnabled = enable;
        System::Application* application = System::Application::Get();
        if (application != nullptr)
            application->EnableCursor(enable);
    }

    void UserInterface::SetCursorImage(Object::ExternalPtr<Video::ImageBuffer> image, int32_t hotX, int32_t hotY)
    {
        Video::Device* device = Video::Device::Get();
        if (image.IsNull() || device == nullptr)
            return;
        device->SetCursor(image, hotX, hotY);
    }

    // The capture is not owned: Draw uses the pointer until EndSpriteCapture clears it, so it has
    // to live that long.
    void UserInterface::BeginSpriteCapture(SpriteCapture* capture, const Video::Viewport& viewport)
    {
        _spriteCapture = capture;
        _captureViewport = viewport;
    }

    void UserInterface::EndSpriteCapture()
    {
        _spriteCapture = nullptr;
        _captureViewport = Video::Viewport();
    }

    // Returns the region it replaces, so that a caller can narrow the clipping for a while and put
    // the old region back.
    UserInterface::ClipRegion UserInterface::SetClipRegion(const ClipRegion& region)
    {
        const ClipRegion previous = _clipRegion;
        _clipRegion = region;
        return previous;
    }

    UserInterface::ClipRegion UserInterface::SetClipRegion(int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        return SetClipRegion(ClipRegion{left, top, right, bottom});
    }

    bool UserInterface::IsInsideClipRegion(int32_t x, int32_t y) const
    {
        // All four edges belong to the region: 0, 0, 799, 599 contains (799, 599) but not (800,
        // 599).
        return x >= _clipRegion.left && x <= _clipRegion.right && y >= _clipRegion.top && y <= _clipRegion.bottom;
    }

    void UserInterface::BeginToolTip(DialogInstance* dialog, Element* element, int32_t x, int32_t y)
    {
        if (element == nullptr || !element->IsToolTipValid())
            return;
        // There is one tool tip at a time, so the one shown before is ended first, through its own
        // element because EndToolTip ignores others.
        if (_toolTip != nullptr)
            EndToolTip(static_cast<Element*>(_toolTip->GetUserObject()));
        // The element becomes the tip's user object, by which EndToolTip recognises it, and the
        // dialog its parent.
        ToolTipDialog* toolTip = new ToolTipDialog(this, element->GetToolTipDialog().Get(), dialog, element);
        if (toolTip == nullptr)
            return;
        _toolTip = toolTip;
        _toolTipOwner = dialog;
        _ownsToolTip = true;
        // A literal string takes precedence; the localized text is used only when it is empty.
        const System::String literal = element->GetToolTipString();
        toolTip->SetText(!literal.IsEmpty() ? literal : static_cast<System::String>(element->GetToolTip()));
        // Placed after the text is set, because the height that puts the tip above the point is
        // measured from it.
        toolTip->SetPosition(x, y);
        AddDialog(toolTip);
    }

    void UserInterface::EndToolTip(Element* element)
    {
        // A call for an element other than the tip's own is ignored, so an element left late
        // cannot close the tip of the next one.
        if (_toolTip != nullptr && _toolTip->GetUserObject() != element)
            return;
        if (_toolTip != nullptr)
            CloseDialog(_toolTip);
        // A tip in the stack is only listed for removal by CloseDialog, which leaves these fields
        // set. Clearing them lets a new tip begin before the old one is cleaned.
        _toolTip = nullptr;
        _toolTipOwner = nullptr;
        _ownsToolTip = false;
    }

    void UserInterface::UpdateToolTip(int32_t x, int32_t y)
    {
        if (_toolTip != nullptr)
            static_cast<ToolTipDialog*>(_toolTip)->SetPosition(x, y);
    }
}
