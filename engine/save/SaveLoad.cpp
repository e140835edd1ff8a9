/*
 * Lists, loads, saves and deletes saved games in small steps, so that the game keeps running while
 * a store does the file work. SetOperation chooses the work and sets the step to 0; each Update
 * then does one step, and none while a request is pending. A save also needs Draw: its first step
 * asks for a picture, Draw takes it from the screen, and the next step writes picture and game
 * state as two blocks. Loading or deleting by index, and saving over an entry, use the list from
 * an earlier list operation. A loaded state waits until GetSaveState hands it over.
 */
#include "save/SaveLoad.h"

#include "engine/MainLoop.h"
#include "engine/UpdateLoop.h"
#include "graphics/FrameCopyImageBuffer.h"
#include "graphics/MaterialInstance.h"
#include "io/CompressedMemoryStream.h"
#include "io/DeferredCompressedStream.h"
#include "io/Persistence.h"
#include "io/PersistenceThread.h"
#include "io/Serializer.h"
#include "math/Matrix.h"
#include "system/MemoryAllocator.h"
#include "ui/SpriteContext.h"
#include "ui/SpriteSheet.h"
#include "video/Context.h"
#include "video/Device.h"
#include "video/ImageBuffer.h"
#include "volume/Frustum.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace Save
{
    SaveLoad* SaveLoad::_singleton = nullptr;

    namespace
    {
        constexpr int32_t SaveLoadBytesPerPixel = 4;
        constexpr uint32_t SaveLoadWhite = 0xFFFFFFFF;
        // The frame copy is generated once per frame index; a new one has generated frame 0.
        constexpr int32_t SaveLoadCaptureFrame = 1;

        // Pixels of a picture of that size from the engine heap, zeroed; null for none.
        uint8_t* SaveLoadNewPixels(int32_t width, int32_t height)
        {
            // Null also stands for a failed allocation. A caller that has to tell the two apart
            // checks the size, as ReadThumbnail does.
            if (width <= 0 || height <= 0)
                return nullptr;
            // Widened before multiplying: 40000 x 40000 pixels need 6400000000 bytes, which does
            // not fit in 32 bits.
            const uint64_t bytes = static_cast<uint64_t>(width) * static_cast<uint64_t>(height) * SaveLoadBytesPerPixel;
            uint8_t* pixels = static_cast<uint8_t*>(System::MemoryAllocator::MemAlloc(bytes, 8));
            if (pixels != nullptr)
                std::memset(pixels, 0, static_cast<size_t>(bytes));
            return pixels;
        }

        // Takes the pointer by reference and clears it, so freeing the same member twice does
        // nothing the second time.
        void SaveLoadFreePixels(uint8_t*& pixels)
        {
            if (pixels != nullptr)
                System::MemoryAllocator::MemFree(pixels);
            pixels = nullptr;
        }

        // A name that stays inside the save folder: no separator, no drive, no way up.
        bool SaveLoadIsPlainName(const System::String& name)
        {
            const wchar_t* text = name.Get();
            const int32_t length = name.GetLength();
            for (int32_t i = 0; i < length; ++i)
            {
                // "Save3" and "a.b" pass; "a/b", "c:x" and anything with two dots in a row are
                // refused.
                if (text[i] == L'\\' || text[i] == L'/' || text[i] == L':')
                    return false;
                if (text[i] == L'.' && i + 1 < length && text[i + 1] == L'.')
                    return false;
            }
            return true;
        }
    }

    SaveLoad::SaveLoad()
        : _operation(OperationNone), _clock(), _minOperationTime(), _step(0), _thumbnailState(ThumbnailBlockId),
          _gameState(nullptr), _argument(-1), _listThumbnailBytes(0), _version(0),
          _capturePending(false), _thumbnailWidth(0), _thumbnailHeight(0), _capturedPixels(nullptr),
          _lastStatus(IO::PersistenceThread::Finished)
    {
        // The newest manager takes the place of an earlier one, which is why the destructor clears
        // the pointer just when it still names the manager being destroyed.
        _singleton = this;
        // A setting of the stream class, not of this object. The destructor switches it off again.
        IO::DeferredCompressedStream::KeepFreedBlocks(true);
    }

    SaveLoad::~SaveLoad()
    {
        if (_singleton == this)
            _singleton = nullptr;
        // An operation under way may have handed the worker this manager's blocks (a save's thumbnail and game
        // state, a load's buffers): the worker finishes with them before they go.
        IO::Persistence* store = IO::Persistence::Get();
        if (_operation != OperationNone && store != nullptr)
            store->WaitForRequest();
        ClearList();
        ReleaseGameState();
        SaveLoadFreePixels(_capturedPixels);
        IO::DeferredCompressedStream::KeepFreedBlocks(false);
    }

    // May be called while a request is under way: nothing is cancelled, and Update holds back step
    // 0 of the new operation until the store is idle.
    void SaveLoad::SetOperation(Operation operation, int32_t argument)
    {
        _operation = operation;
        _argument = argument;
        _step = 0;
        _clock = System::Time();
        // These operations report a result, so the old one is replaced at once and cannot be taken
        // for theirs. A list operation leaves the last result readable.
        if (operation == OperationLoad || operation == OperationLoadFromFile || operation == OperationSave ||
            operation == OperationDelete)
            _lastStatus = IO::PersistenceThread::Pending;
    }

    void SaveLoad::Update(const System::Time& elapsed)
    {
        // The clock runs on even while a request is pending, so time spent waiting for the file
        // counts towards the minimum duration.
        _clock += Engine::MainLoop::RealTimeOf(elapsed);
        const IO::Persistence* store = IO::Persistence::Get();
        // The one place that waits for the store. The step functions rely on it: on entry the
        // store exists and the request of their previous step is over.
        if (store == nullptr || store->GetStatus() == IO::PersistenceThread::Pending)
            return;
        switch (_operation)
        {
        case OperationList:
            UpdateList();
            break;
        case OperationLoad:
        case OperationLoadFromFile:
            UpdateLoad();
            break;
        case OperationSave:
            UpdateSave();
            break;
        case OperationDelete:
            UpdateDelete();
            break;
        default:
            break;
        }
    }

    // Resets what drives the steps but keeps the status, the list and any loaded state, which are
    // read after the operation has ended.
    void SaveLoad::Finish()
    {
        _operation = OperationNone;
        _clock = System::Time();
        _step = 0;
        _argument = -1;
    }

    // For requests turned down before the store was asked. There is no store status for them, so
    // the failure is set by hand.
    void SaveLoad::Refuse()
    {
        _lastStatus = IO::PersistenceThread::Failed;
        Finish();
    }

    void SaveLoad::NoteStatus()
    {
        // Once a failure is noted it stays. If the info request of a load fails and the block read
        // after it finishes, the status still says that the load failed.
        if (_lastStatus == IO::PersistenceThread::Pending || _lastStatus == IO::PersistenceThread::Finished)
            _lastStatus = IO::Persistence::Get()->GetStatus();
    }

    void SaveLoad::UpdateList()
    {
        IO::Persistence* store = IO::Persistence::Get();
        switch (_step)
        {
        case 0:
            // One request lists the files and reads their picture blocks, so that the list takes two frames
            // whatever the number of saves.
            ClearList();
            store->BeginGetSaveGameList(ThumbnailBlockId, static_cast<uint32_t>(MaxListThumbnailBytes));
            _step = 1;
            break;
        case 1:
        {
            const bool forSaving = _argument == ListForSaving;
            if (forSaving)
                _saveList.Add(SaveInfo());
            // The entry added for a new save stays out of the sort and so remains on top: first is
            // 1 when listing for saving, otherwise 0.
            const int32_t first = _saveList.GetCount();
            const System::String autoName = GetAutoSaveName();
            for (int32_t i = 0; i < store->GetSaveCount(); ++i)
            {
                const IO::Persistence::SaveGameInfo found = store->GetSaveInfo(i);
                // When the player picks a place to save, the automatic save is not offered as one.
                if (forSaving && found.name == autoName)
                    continue;
                SaveInfo entry;
                // Keeps the store's own position, because the sort below reorders the list and the
                // picture block is fetched by this index.
                entry.index = i;
                entry.time = found.time;
                entry.name = found.name;
                _saveList.Add(entry);
            }
            // Newest first. Saves with equal times may come out in either order, since std::sort
            // is not stable.
            std::sort(_saveList.GetData() + first, _saveList.GetData() + _saveList.GetCount(),
                      [](const SaveInfo& a, const SaveInfo& b) { return a.time > b.time; });
            // Pictures are read after sorting, so the newest saves use the shared byte budget
            // first and older ones go without a picture when it runs out.
            for (int32_t i = 0; i < _saveList.GetCount(); ++i)
            {
                SaveInfo& entry = _saveList[i];
                if (entry.index == PlaceholderIndex)
                {
                    entry.sprite = _saveSprite;
                    continue;
                }
                uint32_t size = 0;
                const uint8_t* block = store->GetSaveBlock(entry.index, size);
                entry.pixels = ReadThumbnail(block, size, entry.description, entry.width, entry.height, entry.version,
                                             MaxListThumbnailBytes - _listThumbnailBytes);
                // A 64 x 64 picture adds 16384. ReadThumbnail answers 0 x 0 for a picture above
                // the remaining budget, so the sum stays within the limit and the subtraction
                // above cannot wrap.
                _listThumbnailBytes += static_cast<uint64_t>(entry.width) * entry.height * SaveLoadBytesPerPixel;
                CreateThumbnail(entry);
            }
            // The blocks were read in place, so they can be given back once every entry has its
            // own copy of the pixels.
            store->ReleaseSaveBlocks();
            // All that is left is the minimum duration. If it has passed the operation ends in
            // this same step, otherwise the default case ends it later.
            _step = 2;
            if (MinimumTimePassed())
                Finish();
            break;
        }
        default:
            if (MinimumTimePassed())
                Finish();
            break;
        }
    }

    void SaveLoad::UpdateLoad()
    {
        IO::Persistence* store = IO::Persistence::Get();
        switch (_step)
        {
        case 0:
            if (_operation == OperationLoadFromFile)
            {
                // This name was set from outside and not found by listing the folder, so it is
                // checked before it reaches the store.
                if (!SaveLoadIsPlainName(_saveName))
                {
                    Refuse();
                    return;
                }
                _targetName = _saveName;
            }
            else
            {
                if (!IsListEntry(_argument))
                {
                    Refuse();
                    return;
                }
                _targetName = _saveList[_argument].name;
            }
            store->BeginGetSaveGameInfo(_targetName);
            _step = 1;
            break;
        case 1:
        {
            NoteStatus();
            // Drops a state from an earlier load that nobody collected.
            ReleaseGameState();
            _gameState = new SavedState(GameBlockId);
            // The store fills this block while later frames run, so the state object has to live
            // until the request is over.
            const IO::Persistence::SaveBlock block = _gameState->SetupLoad();
            store->BeginLoad(_targetName, 1, &block);
            _step = 2;
            break;
        }
        case 2:
            NoteStatus();
            // A file without a game block gives nothing to load.
            if (_lastStatus == IO::PersistenceThread::Finished && _gameState->GetSize() == 0)
                _lastStatus = IO::PersistenceThread::Failed;
            // Loading by file name ends as soon as the data is in. Loading from the list goes on
            // to a last step that holds until the minimum duration has passed.
            if (_operation == OperationLoadFromFile)
                Finish();
            else
                _step = 3;
            break;
        default:
            if (MinimumTimePassed())
                Finish();
            break;
        }
    }

    void SaveLoad::UpdateSave()
    {
        switch (_step)
        {
        case 0:
            // AutoSave is a special argument and not a position in the list, so it skips the range
            // check.
            if (_argument != AutoSave && !IsListEntry(_argument))
            {
                Refuse();
                return;
            }
            _thumbnailWidth = _saveSprite.Index() >= 0 ? _saveSprite.Width() : 0;
            _thumbnailHeight = _saveSprite.Index() >= 0 ? _saveSprite.Height() : 0;
            // Without a picture to take the save goes on with a 0 x 0 thumbnail.
            if (_thumbnailWidth <= 0 || _thumbnailHeight <= 0)
                _thumbnailWidth = _thumbnailHeight = 0;
            // Asks Draw for a picture. With a 0 x 0 thumbnail the flag stays false and the next
            // step does not wait.
            _capturePending = _thumbnailWidth > 0;
            _step = 1;
            break;
        case 1:
        {
            // The save rests at this step until Draw has been called and has cleared the flag.
            if (_capturePending)
                return;
            // For a save the stored name serves as the description inside the thumbnail; the
            // file's own name is chosen further down.
            SaveThumbnail(_capturedPixels, _thumbnailWidth, _thumbnailHeight, _saveName, _version);
            SaveLoadFreePixels(_capturedPixels);

            ReleaseGameState();
            _gameState = new SavedState(GameBlockId);
            const Engine::MainLoop* mainLoop = Engine::MainLoop::Get();
            // Without a main loop or a current loop nobody is asked to write, and the state goes
            // into the file as it was made.
            if (mainLoop != nullptr && mainLoop->GetCurrentLoop() != nullptr)
                mainLoop->GetCurrentLoop()->SaveRestore(true, _gameState);

            if (_argument == AutoSave)
                _targetName = GetAutoSaveName();
            else if (_saveList[_argument].index == PlaceholderIndex)
                _targetName = GenerateSaveName();
            else
                _targetName = _saveList[_argument].name;
            // Both blocks still belong to this object while the worker reads them, so they are let
            // go in the last step, once the store is no longer pending.
            const IO::Persistence::SaveBlock blocks[2] = {_thumbnailState.GetSaveBlock(), _gameState->GetSaveBlock()};
            IO::Persistence::Get()->BeginSave(_targetName, 2, blocks);
            _step = 2;
            break;
        }
        default:
            if (!MinimumTimePassed())
                return;
            NoteStatus();
            ReleaseGameState();
            _thumbnailState.Discard();
            Finish();
            break;
        }
    }

    void SaveLoad::UpdateDelete()
    {
        if (_step == 0)
        {
            // The index has to be valid when the request starts. The name is copied then, and the
            // later step does not look at the list.
            if (!IsListEntry(_argument))
            {
                Refuse();
                return;
            }
            _targetName = _saveList[_argument].name;
            IO::Persistence::Get()->BeginDelete(_targetName);
            _step = 1;
            return;
        }
        // The list in memory still holds the deleted save; it goes when a list operation builds
        // the list anew.
        NoteStatus();
        Finish();
    }

    void SaveLoad::Draw(Video::Context& context, Object::ExternalPtr<Graphics::Material> material)
    {
        if (!_capturePending)
            return;
        const int32_t width = _thumbnailWidth;
        const int32_t height = _thumbnailHeight;
        SaveLoadFreePixels(_capturedPixels);
        // Comes zeroed, so if the screen turns out to have no size the save still gets a picture
        // of the right dimensions.
        _capturedPixels = SaveLoadNewPixels(width, height);
        const Video::Device* device = Video::Device::Get();
        const int32_t screenWidth = device != nullptr ? device->GetWidth() : 0;
        const int32_t screenHeight = device != nullptr ? device->GetHeight() : 0;
        if (screenWidth <= 0 || screenHeight <= 0 || _capturedPixels == nullptr)
        {
            // Nothing to take a picture of: the thumbnail stays black.
            _capturePending = false;
            return;
        }

        Graphics::FrameCopyImageBuffer* frameCopy = new Graphics::FrameCopyImageBuffer();
        frameCopy->Create(Video::ImageBuffer::ImageType2D, Video::ImageBuffer::UsageGenerated,
                          Video::ImageBuffer::FormatA8R8G8B8, Video::ImageBuffer::FlagScreenSized, screenWidth,
                          screenHeight, Video::ImageBuffer::FilterLinear, Video::ImageBuffer::AddressClamp,
                          Video::ImageBuffer::AddressClamp, Video::ImageBuffer::AddressClamp, nullptr);
        frameCopy->Generate(context, SaveLoadCaptureFrame);

        Video::ImageBuffer* target = new Video::ImageBuffer();
        target->Create(Video::ImageBuffer::ImageType2D, Video::ImageBuffer::UsageColorTarget,
                       Video::ImageBuffer::FormatA8R8G8B8, 0, width, height, Video::ImageBuffer::FilterLinear,
                       Video::ImageBuffer::AddressClamp, Video::ImageBuffer::AddressClamp,
                       Video::ImageBuffer::AddressClamp, nullptr);

        // The part of the screen with the thumbnail's proportions, so that the picture is cropped
        // and not stretched.
        const Video::Viewport region = GetCaptureRegion(screenWidth, screenHeight, width, height);
        Graphics::MaterialInstance* instance = new Graphics::MaterialInstance();
        instance->SetMaterial(material);
        instance->AddTexture(System::String(L"diffuse"), frameCopy);
        instance->BuildParameters();
        UI::SpriteSheet* sheet = new UI::SpriteSheet();
        sheet->Set(screenWidth, screenHeight, System::String(), System::String(), false);
        sheet->SetMaterial(instance);
        sheet->AddSpriteInfo(System::String(), System::String(), region.x, region.y, region.width, region.height);
        const float w = static_cast<float>(screenWidth);
        const float h = static_cast<float>(screenHeight);
        // Texture coordinates are fractions of the screen. A 1920 x 1080 screen and a square
        // thumbnail give a region from x = 420 to 1500, hence 0.21875 to 0.78125 across and 0 to 1
        // down.
        sheet->SetSpriteInfo(0, region.width, region.height, static_cast<float>(region.x) / w,
                             static_cast<float>(region.y) / h, static_cast<float>(region.x + region.width) / w,
                             static_cast<float>(region.y + region.height) / h);

        // Draw runs in the middle of someone else's rendering, so the targets and the viewport are
        // remembered here and set back after the sprite is drawn.
        const Video::ImageBuffer* oldColor = context.GetColorTarget();
        const Video::ImageBuffer* oldDepth = context.GetDepthTarget();
        const Video::Viewport oldViewport = context.GetViewport();
        context.SetRenderTarget(target, nullptr);
        context.SetViewport(Video::Viewport(0, 0, width, height));
        // The target has no depth buffer to clear.
        context.Clear(Video::ClearColor, CaptureClearColor, 1.0f, 0);
        // The view spans 0 to width and 0 to height, the same as the sprite's rectangle below, so
        // the sprite fills the target exactly.
        const Volume::Frustum frustum(true, 0.0f, 1.0f, 0.0f, static_cast<float>(width), 0.0f,
                                      static_cast<float>(height));
        context.SetCamera(Math::Matrix::Identity(), frustum.Projection());

        {
            UI::SpriteContext sprites(context);
            sprites.Begin(1.0f, nullptr, nullptr);
            sprites.AddSprite(UI::Sprite(sheet, 0), 0, 0, width, height, SaveLoadWhite);
            // Draws the sprite and sets the scissor back to the whole screen.
            sprites.End();
        }
        context.SetRenderTarget(oldColor, oldDepth);
        context.SetViewport(oldViewport);
        // Nothing made here stays bound once it is deleted.
        context.ClearResources();

        {
            // The device is locked just for the read back, and the scope ends before the objects
            // are deleted.
            Video::DeviceLock lock;
            target->CopyFromTexture(_capturedPixels, width, height);
        }
        // Deleted from user to used: the sheet refers to the material instance, and the instance
        // to the frame copy.
        delete sheet;
        delete instance;
        delete target;
        delete frameCopy;
        // Lets the waiting save go on, so it comes after the pixels have been read back. The early
        // way out above clears the flag too; otherwise the save would wait forever.
        _capturePending = false;
    }

    Video::Viewport SaveLoad::GetCaptureRegion(int32_t screenWidth, int32_t screenHeight, int32_t width,
                                               int32_t height)
    {
        if (screenWidth <= 0 || screenHeight <= 0 || width <= 0 || height <= 0)
            return Video::Viewport(0, 0, screenWidth > 0 ? screenWidth : 0, screenHeight > 0 ? screenHeight : 0);
        const float aspect = static_cast<float>(width) / static_cast<float>(height);
        int32_t regionWidth = screenWidth;
        int32_t regionHeight = screenHeight;
        // A 1920 x 1080 screen is wider than a square thumbnail, so the width is cut to 1080 and
        // the height kept. On a 1080 x 1920 screen the height is cut to 1080 instead.
        if (static_cast<float>(screenWidth) / static_cast<float>(screenHeight) > aspect)
            regionWidth = static_cast<int32_t>(static_cast<float>(screenHeight) * aspect);
        else
            regionHeight = static_cast<int32_t>(static_cast<float>(screenWidth) / aspect);
        // Rounding down can reach 0: a screen 5 high with an aspect of 0.1 gives a width of 0.5,
        // which becomes 0 and is raised to 1. The upper limit guards against rounding past the
        // screen.
        regionWidth = std::min(std::max(regionWidth, 1), screenWidth);
        regionHeight = std::min(std::max(regionHeight, 1), screenHeight);
        // Centred. When the leftover is odd, the spare pixel falls to the right or the bottom: 841
        // left over puts 420 before the region and 421 after it.
        return Video::Viewport((screenWidth - regionWidth) / 2, (screenHeight - regionHeight) / 2, regionWidth,
                               regionHeight);
    }

    void SaveLoad::SetSaveName(const System::String& name, int32_t version)
    {
        // Has two uses: the file to read for a load by file name, and the description written into
        // the thumbnail for a save.
        _saveName = name;
        _version = version;
    }

    SavedState* SaveLoad::GetSaveState()
    {
        // A save's block is the worker's until the save is over.
        if (_operation == OperationSave)
            return nullptr;
        // Ownership passes to the caller: the member is cleared, so the manager no longer deletes
        // the state and a second call answers null.
        SavedState* state = _gameState;
        _gameState = nullptr;
        return state;
    }

    void SaveLoad::ReleaseGameState()
    {
        // Deleting null does nothing, so this can be called whether or not there is a state.
        delete _gameState;
        _gameState = nullptr;
    }

    System::String SaveLoad::GenerateSaveName() const
    {
        // Finds the lowest free number: with Save0 and Save2 in the list it answers Save1. It ends
        // because the list is finite, but it knows just the names in the list, which has to be up
        // to date.
        for (int32_t number = 0;; ++number)
        {
            const System::String name = System::String::Format(L"Save%i", number);
            bool taken = false;
            for (int32_t i = 0; i < _saveList.GetCount() && !taken; ++i)
                taken = _saveList[i].name == name;
            if (!taken)
                return name;
        }
    }

    // Saving writes under this name and listing filters by it, so both take it from here.
    System::String SaveLoad::GetAutoSaveName() { return System::String(L"Auto"); }

    void SaveLoad::SaveThumbnail(const uint8_t* pixels, int32_t width, int32_t height,
                                 const System::String& description, int32_t version)
    {
        // Written plain into kept blocks, as the game's block is: the save worker makes its container.
        IO::DeferredCompressedStream* stream = new IO::DeferredCompressedStream();
        {
            IO::Serializer serializer(*stream, version);
            System::String text = description;
            // Description, width, height and pixels are written in the order in which
            // ReadThumbnail reads them; change both together. The text is copied first because the
            // serializer takes a string it could also write to.
            serializer.SerializeString(text);
            serializer.Serialize(width);
            serializer.Serialize(height);
            if (pixels != nullptr && width > 0 && height > 0)
                serializer.SerializeBytes(width * height * SaveLoadBytesPerPixel, const_cast<uint8_t*>(pixels));
        }
        // A good stream is handed on and not deleted here. After a failure the state is emptied,
        // so that an older thumbnail is not saved beside the new game.
        if (stream->IsSound())
            _thumbnailState.StoreDeferred(stream);
        else
        {
            delete stream;
            _thumbnailState.Discard();
        }
    }

    uint8_t* SaveLoad::LoadThumbnail(System::String& description, int32_t& width, int32_t& height, int32_t& version)
    {
        // This picture does not belong to the list, so it is offered the whole budget. The pixels
        // become the caller's to free.
        uint8_t* pixels = ReadThumbnail(_thumbnailState.GetData(), _thumbnailState.GetSize(), description, width,
                                        height, version, MaxListThumbnailBytes);
        _thumbnailState.Discard();
        return pixels;
    }

    void SaveLoad::GetThumbnailLimit(int32_t& width, int32_t& height) const
    {
        width = MaxThumbnailSide;
        height = MaxThumbnailSide;
        if (_saveSprite.Index() < 0)
            return;
        // Pictures are taken at the size of the save sprite, so its size is also the limit for
        // reading them back, held between 0 and the fixed maximum.
        width = std::clamp(_saveSprite.Width(), 0, MaxThumbnailSide);
        height = std::clamp(_saveSprite.Height(), 0, MaxThumbnailSide);
    }

    uint8_t* SaveLoad::ReadThumbnail(const uint8_t* block, uint32_t size, System::String& description, int32_t& width,
                                     int32_t& height, int32_t& version, uint64_t bytesLeft)
    {
        // Cleared first, so every failing return leaves an empty description, a 0 x 0 size and
        // version -1.
        description = System::String();
        width = 0;
        height = 0;
        version = -1;
        // The stream reads the block in place; nothing writes to it.
        IO::CompressedMemoryStream stream;
        // The stream takes a signed size, so a block above INT32_MAX is refused before the cast
        // could turn it negative.
        if (block == nullptr || size == 0 || size > static_cast<uint32_t>(INT32_MAX) ||
            !stream.Open(const_cast<uint8_t*>(block), static_cast<int32_t>(size)))
            return nullptr;

        IO::Serializer serializer(stream, 0);
        System::String text;
        int32_t w = 0;
        int32_t h = 0;
        serializer.SerializeString(text);
        // The picture's sides are checked before anything is allocated: each within the game's own size, and the
        // rows no more than the block holds.
        int32_t maxWidth = 0;
        int32_t maxHeight = 0;
        GetThumbnailLimit(maxWidth, maxHeight);
        if (serializer.SerializeCount(w, 0, 0) && w > maxWidth)
            serializer.SetFailed();
        // A width of 64 makes rows of 256 bytes, so a height of 64 is accepted just when the block
        // can hold 16384 bytes of pixels.
        const uint32_t rowBytes = static_cast<uint32_t>(w) * SaveLoadBytesPerPixel;
        if (serializer.SerializeCount(h, rowBytes, rowBytes) && h > maxHeight)
            serializer.SetFailed();
        // A picture the list has no room for is left out; the rest of the block stands.
        if (!serializer.HasFailed() && static_cast<uint64_t>(w) * h * SaveLoadBytesPerPixel > bytesLeft)
        {
            w = 0;
            h = 0;
        }
        uint8_t* pixels = nullptr;
        if (!serializer.HasFailed())
        {
            pixels = SaveLoadNewPixels(w, h);
            // Null pixels are an error just when the picture has a size. A 0 x 0 picture is valid
            // and still yields its description and version.
            if (pixels != nullptr)
                serializer.SerializeBytes(w * h * SaveLoadBytesPerPixel, pixels);
            else if (w > 0 && h > 0)
                serializer.SetFailed();
        }
        if (serializer.HasFailed())
        {
            // Reading the pixels may have failed halfway, so the partly filled buffer is dropped.
            // The outputs are still in their cleared state.
            SaveLoadFreePixels(pixels);
            return nullptr;
        }
        description = text;
        width = w;
        height = h;
        version = serializer.GetVersion();
        return pixels;
    }

    void SaveLoad::CreateThumbnail(SaveInfo& entry)
    {
        if (entry.pixels == nullptr)
            return;
        entry.thumbnail = new Video::ImageBuffer();
        entry.thumbnail->Create(Video::ImageBuffer::ImageType2D, Video::ImageBuffer::UsageStatic,
                                Video::ImageBuffer::FormatA8R8G8B8, 0, entry.width, entry.height,
                                Video::ImageBuffer::FilterNearest, Video::ImageBuffer::AddressClamp,
                                Video::ImageBuffer::AddressClamp, Video::ImageBuffer::AddressClamp, nullptr);
        // The entry keeps its pixels after the upload, because OnVideoRestart needs them to fill
        // the texture again.
        UploadThumbnail(entry);
    }

    void SaveLoad::UploadThumbnail(SaveInfo& entry)
    {
        Video::DeviceLock lock;
        entry.thumbnail->CopyToTexture(entry.pixels, entry.width, entry.height);
    }

    void SaveLoad::ClearList()
    {
        for (int32_t i = 0; i < _saveList.GetCount(); ++i)
        {
            // The list owns the textures and pixels of its entries. The placeholder has neither,
            // and its sprite is shared with the manager and not deleted.
            delete _saveList[i].thumbnail;
            SaveLoadFreePixels(_saveList[i].pixels);
        }
        _saveList.Clear();
        _listThumbnailBytes = 0;
    }

    void SaveLoad::OnVideoError()
    {
        for (int32_t i = 0; i < _saveList.GetCount(); ++i)
        {
            // Lets go of the video memory but keeps the object and the pixels, from which
            // OnVideoRestart rebuilds the picture.
            if (_saveList[i].thumbnail != nullptr && _saveList[i].index >= 0)
                _saveList[i].thumbnail->Release();
        }
    }

    void SaveLoad::OnVideoRestart()
    {
        for (int32_t i = 0; i < _saveList.GetCount(); ++i)
        {
            SaveInfo& entry = _saveList[i];
            if (entry.thumbnail == nullptr || entry.index < 0)
                continue;
            // The recreated texture does not have the old picture, so the upload has to follow it.
            entry.thumbnail->Recreate();
            UploadThumbnail(entry);
        }
    }
}
