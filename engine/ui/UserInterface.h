#pragma once

#include "collection/Array.h"
#include "collection/LinkedList.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/HeapAllocated.h"
#include "ui/Element.h"
#include "ui/Sprite.h"
#include "video/Viewport.h"

#include <cstdint>

namespace System
{
    class Time;
}

namespace Video
{
    class Context;
    class ImageBuffer;
}

namespace Audio
{
    class Scene;
    class SoundEffect;
}

namespace UI
{
    class DialogInstance;
    class Element;
    class SpriteCapture;
    class SpriteContext;

    // The object through which a loop shows dialogs. So far: the queue of element events with their delivery to
    // the dialogs, drag and drop, the interface sounds, the scale and the interface area in units, the full-screen
    // fade, the cursor switches, the sprite-capture hook, the clip region of hit tests and the tool tips
    // the elements open.
    //
    // Main thread only.
    class QUENDLE_API UserInterface : public System::HeapAllocated<8>
    {
    public:
        // One queued event: delivered to the dialog's OnElementEvent with the other fields.
        struct Event
        {
            DialogInstance* dialog = nullptr;
            Element* element = nullptr;
            int32_t code = -1;
            int32_t id = -1;
            int32_t a = -1;
            int32_t b = -1;
            int32_t c = -1;
            void* data = nullptr;
        };

        // A rectangle with all four edges included.
        struct ClipRegion
        {
            int32_t left;
            int32_t top;
            int32_t right;
            int32_t bottom;
        };

        // The sound slots (SetSound, Play).
        enum Sound : int32_t
        {
            SoundDialogOpened = 0,
            SoundDialogClosed = 1,
            SoundDragBegun = 2,
            SoundDropped = 3,
            SoundButtonPressed = 4,
            SoundButtonActivated = 5,
            SoundSpare = 6,
        };
        static constexpr int32_t SoundCount = 7;

        // No events, no drag, no audio scene or sounds, scale 1, clip region all 0, no tool tip.
        UserInterface();
        UserInterface(const UserInterface&) = delete;
        UserInterface& operator=(const UserInterface&) = delete;
        // Takes the closed dialogs off the stack and deletes them unless kept, then every dialog left on the stack
        // unless kept; the drag image. Queued dialogs are not deleted, but for the tool tip it made itself.
        ~UserInterface();

        // Calls the dialog's OnOpened and queues it; it joins the stack at the next update.
        void AddDialog(DialogInstance* dialog);
        // Closes the dialog's children first, then the tool tip it shows. A dialog on the stack gets OnClosed, ends
        // a drag it is the source of, leaves its parent, has the queued events delivered, and is taken off and
        // deleted (unless kept) at the next cleaning; sound 1 plays. A queued dialog gets OnClosed, leaves its
        // parent and the queue, and is deleted (unless kept) at the next cleaning too; a queued tool tip is deleted
        // at once when the interface made it itself.
        void CloseDialog(DialogInstance* dialog);
        // Moves a dialog of the stack to the front; nothing for a dialog not on it.
        void BringDialogToFront(DialogInstance* dialog);
        // Runs the dialog modally on a temporary interface with this one's audio scene and sounds: main-loop frames
        // in which the current loop draws but is not updated, until the dialog has closed or the program quits.
        // The dialog is kept (the caller deletes it); returns its result.
        int32_t ShowDialog(DialogInstance* dialog);
        bool IsDialogOpen(const DialogInstance* dialog) const;
        // Added and waiting to join the stack at the next update.
        bool IsDialogQueued(const DialogInstance* dialog) const { return FindQueued(dialog) >= 0; }
        // Some open dialog pauses the game.
        bool PausesGame() const;
        // Every open dialog, bottom to front, writes its settings blob.
        void SaveAllSettings();
        // The stack from the bottom to the front.
        Collection::LinkedList<DialogInstance*>::ConstIterator GetFirstDialog() const { return _dialogs.GetFirst(); }
        int32_t GetDialogCount() const { return _dialogs.GetCount(); }
        int32_t GetAddDialogCount() const { return _addQueue.GetCount(); }

        // One update: queued dialogs join, the fade moves (by the real time the step stands for,
        // Engine::MainLoop::RealTimeOf), the previous update's events are delivered, every dialog is laid out, and
        // unless fading the input is fed to the dialogs from the front backwards. Returns the cursor index of the
        // element under the mouse (0 while fading or over no dialog).
        int32_t Update(const System::Time& time);

        // Draws the stack in interface units over the whole device: every background first, from the front-most
        // first-draw dialog on (and those below it drawn under first-draw), level by level from 0 up, each dialog's
        // text over its own sprites; then the drag image and the fade. The viewport is put back to the device.
        void Draw(Video::Context& context);
        // The drag image at the mouse less the grab offset, laid out with its padded size, at alpha 64.
        void DrawDragDrop(SpriteContext& context) const;

        // From the front backwards, the first dialog that takes the mouse and holds the point (units); null when
        // none does.
        DialogInstance* GetFirstContainedDialog(int32_t x, int32_t y) const;
        // True during a drag, else whether some dialog holds the point.
        bool DialogContains(int32_t x, int32_t y) const;
        // The cursor index of the front dialog holding the point; 0 when none.
        int32_t GetMouseCursorIndex(int32_t x, int32_t y) const;

        // Appends a record to the queue.
        void PostEvent(DialogInstance* dialog, Element* element, int32_t code, int32_t id, int32_t a, int32_t b,
                       int32_t c, void* data);
        // Delivers every queued record in order, those the handlers post meanwhile included, then empties the queue
        // (its storage stays). Nothing while already delivering.
        void UpdateEvents();

        // Starts a drag from the source dialog: id and data are kept, the grab offset is the point less the
        // element's layout corner, and sound 2 plays.
        void BeginDragDrop(DialogInstance* source, Element* element, int32_t x, int32_t y, uint32_t id, void* data);
        // Posts DragEnded to the source (element null, id -1, a and b 0, c the drag id, data the drag data) and
        // forgets the drag. Nothing when no drag is under way.
        void EndDragDrop();
        // Posts DragCancelled to the source in the same form, then ends the drag.
        void CancelDragDrop();
        bool IsDragging() const { return _dragSource != nullptr; }
        uint32_t DragDropId() const { return _dragId; }
        void* DragDropData() const { return _dragData; }

        // Plays the slot's sound as a 2-D effect of the interface's sound type; nothing without the sound, an
        // audio scene or a free effect slot.
        void Play(int32_t index);
        void SetSound(int32_t index, Object::ExternalPtr<Audio::SoundEffect> sound);
        void SetAudioScene(Audio::Scene* scene) { _audioScene = scene; }

        // The scale is percent / 100.
        void SetUIScale(int32_t percent);
        float GetUIScale() const { return _scale; }
        // (int)(v x scale) and (int)(v / scale), truncated.
        int32_t UIScaled(int32_t value) const;
        int32_t UIUnscaled(int32_t value) const;

        // The interface area in units: (int)(device width x scale) by (int)(device height x scale); 0 without a
        // video device.
        int32_t GetUIWidth() const;
        int32_t GetUIHeight() const;

        // Fade of the whole interface area towards opaque or clear in the fade colour (its alpha byte is unused).
        // Immediate sets the level at once and leaves the direction as it was; otherwise the direction is set and
        // UpdateFade moves the level by 4 per second, so a whole fade takes 0.25 s.
        void SetFullscreenFade(bool opaque, uint32_t color, bool immediate);
        void SetFullscreenFadeSprite(const Sprite& sprite) { _fadeSprite = sprite; }
        void UpdateFade(const System::Time& elapsed);
        bool IsFading() const { return _fadeDirection != 0.0f; }
        float GetFadeLevel() const { return _fadeLevel; }
        // The fade sprite stretched over the rectangle in the fade colour with alpha (int)(level x 255); nothing at
        // level 0 or without a fade sprite.
        void DrawFade(SpriteContext& context, int32_t x, int32_t y, int32_t width, int32_t height) const;

        // Stores the switch and sets the application's cursor switch, which calls the cursor message's callback
        // when it changes.
        void EnableCursor(bool enable);
        bool IsCursorEnabled() const { return _cursorEnabled; }
        // Hands the image and hot spot to the video device's plug-in; a null image is ignored.
        void SetCursorImage(Object::ExternalPtr<Video::ImageBuffer> image, int32_t hotX, int32_t hotY);

        // The capture that the next Draw records into, with its viewport; End clears it.
        void BeginSpriteCapture(SpriteCapture* capture, const Video::Viewport& viewport);
        void EndSpriteCapture();
        SpriteCapture* GetSpriteCapture() const { return _spriteCapture; }

        // Whether a dialog took the mouse in the last update.
        bool WasMouseCaptured() const { return _mouseCaptured; }
        // Hands this update's press of a key-map action to its first taker: true for the first call with the id in
        // an update, false afterwards. The dialogs are fed from the front backwards, so a key that several open
        // windows listen to does one thing, the front-most window's.
        bool TakeKey(int32_t id);
        bool IsKeyTaken(int32_t id) const;

        ClipRegion GetClipRegion() const { return _clipRegion; }
        // Both return the region they replace.
        ClipRegion SetClipRegion(const ClipRegion& region);
        ClipRegion SetClipRegion(int32_t left, int32_t top, int32_t right, int32_t bottom);
        // left <= x <= right and top <= y <= bottom.
        bool IsInsideClipRegion(int32_t x, int32_t y) const;

        // The open tool tip: its dialog (null when none is open) and the dialog whose element shows it.
        DialogInstance* GetToolTip() const { return _toolTip; }
        DialogInstance* GetToolTipOwner() const { return _toolTipOwner; }
        // Opens the element's tool tip for the dialog: nothing unless the element's tool tip is valid. An open tool
        // tip is closed first. A ToolTipDialog of the element's tool-tip resource, a child of the dialog, gets the
        // element's literal tool-tip string (or, when that is empty, its table text), is placed with its lower left
        // corner at (x, y) and queued; it joins the stack at the next update. The interface deletes it when it is
        // closed (unless its resource keeps it).
        void BeginToolTip(DialogInstance* dialog, Element* element, int32_t x, int32_t y);
        // When a tool tip is open and shown for another element, nothing; otherwise the open tool tip is closed and
        // it and its owner are forgotten.
        void EndToolTip(Element* element);
        // Moves the open tool tip's lower left corner to (x, y).
        void UpdateToolTip(int32_t x, int32_t y);

    private:
        // Sets up what no public operation reaches (the drag image) for the tests.
        friend class UserInterfaceTestAccess;

        // The main loop's callbacks of a modal run, with the temporary interface as data: its update (and its
        // audio scene's), and its drawing.
        static void UpdateStandAloneUI(const System::Time& time, void* ui);
        static void DrawStandAloneUI(Video::Context& context, void* ui);

        // Takes every closed dialog off the stack, drops its queued events and deletes it unless kept.
        void CleanRemovedDialogs();
        // Puts the queued dialogs on the front of the stack, the first queued front-most.
        void JoinAddedDialogs();
        void ResetClipRegion();
        Element::UpdateState BuildUpdateState();
        void UpdateDialogs(const System::Time& time, Element::UpdateState& state);
        // The queue and stack entry of a dialog; -1 / null when it has none.
        int32_t FindQueued(const DialogInstance* dialog) const;
        // Closed and waiting in the removed list.
        bool IsRemoved(const DialogInstance* dialog) const;
        Collection::LinkedList<DialogInstance*>::Node* FindOpen(const DialogInstance* dialog) const;

        Collection::LinkedList<DialogInstance*> _dialogs;
        Collection::Array<DialogInstance*> _removed;
        Collection::Array<DialogInstance*> _addQueue;
        bool _ownsToolTip;
        int32_t _anchorX;
        int32_t _anchorY;
        Collection::Array<Event> _events;
        bool _delivering;
        DialogInstance* _toolTipOwner;
        DialogInstance* _toolTip;
        DialogInstance* _dragSource;
        Element* _dragImage;
        uint32_t _dragId;
        void* _dragData;
        int32_t _grabOffsetX;
        int32_t _grabOffsetY;
        Audio::Scene* _audioScene;
        Object::ExternalPtr<Audio::SoundEffect> _sounds[SoundCount];
        bool _cursorEnabled;
        bool _mouseCaptured;
        // The key-map actions taken in this update (TakeKey).
        Collection::Array<int32_t> _takenKeys;
        float _scale;
        Sprite _fadeSprite;
        float _fadeDirection;
        float _fadeLevel;
        uint32_t _fadeColor;
        ClipRegion _clipRegion;
        SpriteCapture* _spriteCapture;
        Video::Viewport _captureViewport;
    };
}
