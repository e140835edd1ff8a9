/*
 * Saves the frame drawn so far as a numbered picture file. Take settles the folder and a free file
 * name first, so that no frame is copied when there is nowhere to write; then it copies the frame
 * into a texture, reads that into memory and saves it. An empty file name stands for failure at
 * each stage.
 */
#include "application/Screenshot.h"

#include "graphics/FrameCopyImageBuffer.h"
#include "io/FileSystem.h"
#include "system/String.h"
#include "video/Device.h"
#include "video/ImageBuffer.h"

#include <memory>
#include <windows.h>

namespace
{
    // The frame copy is made for one picture, so any frame number other than its initial 0 brings it up to date.
    constexpr int32_t ScreenshotCopyFrame = 1;
}

System::Filename Screenshot::GetFolder()
{
    const System::Filename directory = IO::FileSystem::GetSaveDirectory();
    // Without this test the result would be a path relative to the current directory.
    if (directory.IsEmpty())
        return System::Filename();
    return System::Filename(System::String::Format(L"%s%s\\", directory.Get(), FolderName));
}

System::Filename Screenshot::FindFreeFile(const System::Filename& folder, int32_t limit)
{
    // Gaps are filled: with 0 and 2 present, 1 is returned. The name is not reserved, since no
    // file is created here.
    for (int32_t number = 0; number < limit; ++number)
    {
        const System::Filename file(System::String::Format(L"%s%s%i.%s", folder.Get(), FilePrefix, number,
                                                           FileExtension));
        if (GetFileAttributesW(file) == INVALID_FILE_ATTRIBUTES)
            return file;
    }
    return System::Filename();
}

System::Filename Screenshot::Take(Video::Context& context)
{
    const Video::Device* device = Video::Device::Get();
    if (device == nullptr || device->GetWidth() <= 0 || device->GetHeight() <= 0)
        return System::Filename();
    const int32_t width = device->GetWidth();
    const int32_t height = device->GetHeight();
    const System::Filename folder = GetFolder();
    if (folder.IsEmpty())
        return System::Filename();
    // Has to precede the save, which needs the folder to exist.
    IO::FileSystem::CreatePath(folder);
    const System::Filename file = FindFreeFile(folder);
    if (file.IsEmpty())
        return System::Filename();

    std::unique_ptr<Graphics::FrameCopyImageBuffer> frame(new Graphics::FrameCopyImageBuffer());
    frame->Create(Video::ImageBuffer::ImageType2D, Video::ImageBuffer::UsageGenerated,
                  Video::ImageBuffer::FormatA8R8G8B8, Video::ImageBuffer::FlagScreenSized, width, height,
                  Video::ImageBuffer::FilterLinear, Video::ImageBuffer::AddressClamp,
                  Video::ImageBuffer::AddressClamp, Video::ImageBuffer::AddressClamp, nullptr);
    frame->Generate(context, ScreenshotCopyFrame);

    // Widened before multiplying so the count is not computed in 32-bit int; the trailing
    // parentheses zero the pixels.
    std::unique_ptr<uint32_t[]> pixels(new uint32_t[static_cast<size_t>(width) * static_cast<size_t>(height)]());
    {
        // The lock covers only the copy from the texture, so the slower file writing runs after it
        // is released.
        Video::DeviceLock lock;
        frame->CopyFromTexture(pixels.get(), width, height);
    }
    if (!Video::ImageBuffer::SaveImageToFile(file, width, height, pixels.get()))
        return System::Filename();
    return file;
}
