#pragma once

// The save-game manager's private state, for its tests (the engine's and the plug-in's).

#include "io/MemoryStream.h"
#include "save/SaveLoad.h"
#include "system/MemoryAllocator.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace Save
{
    class SaveLoadTestAccess
    {
    public:
        // The thumbnail state as a file's block 0 would leave it.
        static void StoreThumbnailBlock(SaveLoad& saves, const std::vector<uint8_t>& bytes)
        {
            IO::MemoryStream stream;
            stream.Create(static_cast<int32_t>(bytes.size()));
            stream.Write(static_cast<int32_t>(bytes.size()), bytes.data());
            saves._thumbnailState.Store(stream);
        }
        static std::vector<uint8_t> ThumbnailBlock(const SaveLoad& saves)
        {
            const uint8_t* data = saves._thumbnailState.GetData();
            return std::vector<uint8_t>(data, data + saves._thumbnailState.GetSize());
        }
        // A save waiting for its picture of that size.
        static void RequestCapture(SaveLoad& saves, int32_t width, int32_t height)
        {
            saves._thumbnailWidth = width;
            saves._thumbnailHeight = height;
            saves._capturePending = true;
        }
        static bool IsCapturePending(const SaveLoad& saves) { return saves._capturePending; }
        // The captured pixels as 0xAARRGGBB values; the manager's block is freed.
        static std::vector<uint32_t> TakeCapturedPixels(SaveLoad& saves)
        {
            std::vector<uint32_t> pixels;
            if (saves._capturedPixels != nullptr)
            {
                pixels.resize(static_cast<size_t>(saves._thumbnailWidth) * saves._thumbnailHeight);
                std::memcpy(pixels.data(), saves._capturedPixels, pixels.size() * 4);
                System::MemoryAllocator::MemFree(saves._capturedPixels);
                saves._capturedPixels = nullptr;
            }
            return pixels;
        }
    };
}
