#pragma once

#include "system/Filename.h"

#include <cstdint>

namespace Video
{
    class Context;
}

// Pictures of the game's window, written as numbered BMP files into the Screenshots folder of the save directory.
// Main thread only, inside a frame (the picture is the frame drawn so far).
class Screenshot
{
public:
    // A file name is the prefix, the lowest number whose file does not exist yet, and the extension; once every
    // number below MaxNumber is taken, nothing more is written.
    static constexpr const wchar_t* FolderName = L"Screenshots";
    static constexpr const wchar_t* FilePrefix = L"Screenshot";
    static constexpr const wchar_t* FileExtension = L"bmp";
    static constexpr int32_t MaxNumber = 10000;

    // The save directory's Screenshots folder, ending with a separator; empty when there is no save directory.
    static System::Filename GetFolder();
    // The first free file of the folder (which ends with a separator) numbered below the limit; empty when every
    // one is taken.
    static System::Filename FindFreeFile(const System::Filename& folder, int32_t limit = MaxNumber);
    // Copies the frame drawn so far in the device's size and writes it as a 24-bit BMP to the first free file of the
    // Screenshots folder, which is created when missing. The file written; empty when nothing was (no device, no
    // save directory, every number taken, or the file could not be written).
    static System::Filename Take(Video::Context& context);
};
