#pragma once

#include "collection/Array.h"
#include "graphics/Material.h"
#include "object/ExternalPtr.h"
#include "save/SavedState.h"
#include "system/Api.h"
#include "system/HeapAllocated.h"
#include "system/String.h"
#include "system/Time.h"
#include "ui/Sprite.h"
#include "video/Viewport.h"

#include <cstdint>

namespace Video
{
    class Context;
    class ImageBuffer;
}

namespace Save
{
    // The save-game manager: the save and load dialogs start an operation (list, load, load a named file, save,
    // delete) and poll until it is over. Each operation is a short run of requests to the persistence store's
    // save-file worker, at most one request per Update and only while the worker is idle, so that the screen keeps
    // animating. A list is one request: the worker reads the files' picture blocks with the list.
    //
    // A save file holds two blocks: block 0, the thumbnail block, and block 1, the game's own bytes, which the main
    // loop's current update loop writes and reads (UpdateLoop::SaveRestore); the manager only carries them. The
    // thumbnail block is the container of a compressed memory stream whose content is one serializer block, with the
    // save's version as its block version:
    //   string description, i32 width, i32 height, width x height x 4 bytes of pixels (bytes blue, green, red,
    //   alpha; rows from the top).
    // Thumbnails are bounded by what the game writes: a block whose width or height lies outside 0 to the game's own
    // thumbnail size (the save sprite's; MaxThumbnailSide while there is none), or whose pixels the block cannot
    // hold, is unreadable, as is a file without block 0: its entry lists with an empty description, no picture and
    // version -1, and nothing is allocated for its pixels. The list keeps at most MaxListThumbnailBytes of pictures
    // in all: an entry whose picture would pass that lists its description and version without a picture.
    //
    // The game makes one manager in its main-menu loop and one in its game loop; the newest is the singleton. Main
    // thread only. While a manager lives, the blocks of the game's deferred bodies are kept from save to save
    // (IO::DeferredCompressedStream::KeepFreedBlocks).
    class QUENDLE_API SaveLoad : public System::HeapAllocated<8>
    {
    public:
        enum Operation : int32_t
        {
            OperationNone = 0,
            OperationList = 1,          // argument ListForSaving, or anything else to list for loading
            OperationLoad = 2,          // argument: an entry of the list
            OperationLoadFromFile = 3,  // the file named by SetSaveName; argument ignored
            OperationSave = 4,          // argument: an entry of the list (the placeholder: a new name), or AutoSave
            OperationDelete = 5,        // argument: an entry of the list
        };

        // The list operation's argument for the save dialog: the placeholder entry of a new save first, the
        // autosave left out.
        static constexpr int32_t ListForSaving = -2;
        // The save operation's argument for the autosave.
        static constexpr int32_t AutoSave = -4;
        // The list index of the placeholder entry.
        static constexpr int32_t PlaceholderIndex = -1;
        static constexpr uint32_t ThumbnailBlockId = 0;
        static constexpr uint32_t GameBlockId = 1;
        // The largest width and height a thumbnail block may give.
        static constexpr int32_t MaxThumbnailSide = 4096;
        // The most pixel bytes the pictures of one list keep together: many times a game's whole save folder at
        // the game's thumbnail size, an eighth of the engine heap.
        static constexpr uint64_t MaxListThumbnailBytes = 32ull * 1024 * 1024;
        // What the thumbnail target is cleared to before the frame is drawn into it.
        static constexpr uint32_t CaptureClearColor = 0xFFFF6000;

        // One entry of the save list.
        struct SaveInfo
        {
            UI::Sprite sprite;                      // the save sprite on the placeholder; empty otherwise
            System::String description;             // from the thumbnail block
            Video::ImageBuffer* thumbnail = nullptr;  // the picture; null without one
            int32_t width = 0;                      // of the picture, in pixels
            int32_t height = 0;
            uint8_t* pixels = nullptr;              // width x height x 4 bytes, kept for a device restart
            uint64_t time = 0;                      // the file's last write (platform file time)
            System::String name;                    // the file name without folder and extension
            int32_t index = PlaceholderIndex;       // position in the worker's list
            int32_t version = -1;                   // from the thumbnail block
        };

        // No operation, no list, no save sprite, clock and minimum time 0. Becomes the singleton.
        SaveLoad();
        // Waits for the save-file worker while an operation is under way (it may hold the manager's blocks), then
        // frees the list's pictures, the thumbnail block and a game state the caller has not taken. Stops being the
        // singleton when it is the one.
        ~SaveLoad();
        SaveLoad(const SaveLoad&) = delete;
        SaveLoad& operator=(const SaveLoad&) = delete;

        static SaveLoad* Get() { return _singleton; }

        // Starts an operation at its first step with the clock at 0. Callers start one only while none is active.
        void SetOperation(Operation operation, int32_t argument);
        // The active operation; OperationNone once the last one has finished.
        Operation GetOperation() const { return _operation; }
        // Adds the real time the step stands for (Engine::MainLoop::RealTimeOf: a frame too long to count in full
        // counts whole) to the clock, then, when the worker is idle (its status not pending), runs one step of the
        // active operation. List, load and save stay active until the clock reaches the minimum operation time;
        // load from file and delete finish as soon as their work is done. An entry index outside the list, or a
        // file name for load from file that holds a separator, a drive or "..", finishes the operation at once
        // without doing anything (status failed).
        void Update(const System::Time& elapsed);
        // While a save waits for its picture: draws the frame drawn so far, cropped to the thumbnail's proportions,
        // into a target of the thumbnail's size through the material (which takes the frame as "diffuse") and
        // reads the pixels back. Otherwise nothing. The owner calls it every frame after the scene and before the
        // user interface.
        void Draw(Video::Context& context, Object::ExternalPtr<Graphics::Material> material);

        // The description and version of the next save, or the file to load by name.
        void SetSaveName(const System::String& name, int32_t version);
        // Its size is the thumbnail's size (0 x 0 for an invalid sprite); the placeholder entry shows it.
        void SetSaveSprite(const UI::Sprite& sprite) { _saveSprite = sprite; }
        void SetMinOperationTime(const System::Time& time) { _minOperationTime = time; }

        // The list as the last list operation left it.
        int32_t GetSaveCount() const { return _saveList.GetCount(); }
        const SaveInfo& GetSaveInfo(int32_t index) const { return _saveList[index]; }

        // The game block of the last load, handed over to the caller, who deletes it: a second call gives null, and
        // so does a call while a save runs or after one. A block the worker could not read whole comes with a
        // failed status (GetLastStatus) and must be rejected.
        SavedState* GetSaveState();
        // The worker's final status of the last save, load or delete (IO::PersistenceThread::Status): pending while
        // one runs, finished, failed (also for an operation refused at once), or the file's version was wrong.
        uint32_t GetLastStatus() const { return _lastStatus; }

        // "Save" followed by the smallest number from 0 up that no list entry is named.
        System::String GenerateSaveName() const;
        static System::String GetAutoSaveName();

        // Writes the thumbnail block into the thumbnail state.
        void SaveThumbnail(const uint8_t* pixels, int32_t width, int32_t height, const System::String& description,
                           int32_t version);
        // Reads the thumbnail state back and empties it; returns a new block of width x height x 4 bytes (null for
        // none). An unreadable block gives an empty description, 0 x 0, null and version -1; a picture larger than
        // MaxListThumbnailBytes is left out (0 x 0, null).
        uint8_t* LoadThumbnail(System::String& description, int32_t& width, int32_t& height, int32_t& version);

        // Before the renderer is torn down: the pictures' device images go. After it is rebuilt: they are made again
        // from the kept pixels.
        void OnVideoError();
        void OnVideoRestart();

        // The part of a screen of that size that a thumbnail of that size shows: as wide or as high as the screen,
        // with the thumbnail's proportions, centred.
        static Video::Viewport GetCaptureRegion(int32_t screenWidth, int32_t screenHeight, int32_t width,
                                                int32_t height);

    private:
        friend class SaveLoadTestAccess;

        void UpdateList();
        void UpdateLoad();
        void UpdateSave();
        void UpdateDelete();
        // Operation none, clock and step 0, argument -1.
        void Finish();
        // Finishes with the status failed: an operation that cannot be carried out.
        void Refuse();
        // True once the clock has reached the minimum operation time.
        bool MinimumTimePassed() const { return _clock >= _minOperationTime; }
        bool IsListEntry(int32_t index) const { return index >= 0 && index < _saveList.GetCount(); }
        // Notes the worker's status for GetLastStatus, keeping an earlier failure of the same operation.
        void NoteStatus();
        // Frees every entry's picture and empties the list.
        void ClearList();
        // LoadThumbnail of the block's bytes (none: unreadable) with a picture of at most bytesLeft bytes.
        uint8_t* ReadThumbnail(const uint8_t* block, uint32_t size, System::String& description, int32_t& width,
                               int32_t& height, int32_t& version, uint64_t bytesLeft);
        // The largest sides of a thumbnail the game writes: the save sprite's size, MaxThumbnailSide without one.
        void GetThumbnailLimit(int32_t& width, int32_t& height) const;
        // Gives the entry a picture of its pixels.
        static void CreateThumbnail(SaveInfo& entry);
        static void UploadThumbnail(SaveInfo& entry);
        // Deletes the game state the caller has not taken.
        void ReleaseGameState();

        Operation _operation;
        System::Time _clock;
        System::Time _minOperationTime;
        int32_t _step;
        System::String _targetName;
        SavedState _thumbnailState;
        SavedState* _gameState;
        int32_t _argument;
        Collection::Array<SaveInfo> _saveList;
        uint64_t _listThumbnailBytes;  // the pixel bytes the list's pictures keep
        UI::Sprite _saveSprite;
        System::String _saveName;
        int32_t _version;
        bool _capturePending;
        int32_t _thumbnailWidth;
        int32_t _thumbnailHeight;
        uint8_t* _capturedPixels;
        uint32_t _lastStatus;

        static SaveLoad* _singleton;
    };
}
