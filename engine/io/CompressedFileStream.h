#pragma once

#include "io/CompressedStream.h"
#include "io/FileStream.h"
#include "system/Api.h"
#include "system/Filename.h"

namespace IO
{
    // A compressed block stream whose container lives in a file: compiled resource files are written and read
    // through it. A reader has one window, a writer two.
    class QUENDLE_API CompressedFileStream : public CompressedStream
    {
    public:
        CompressedFileStream() {}
        // Closes (a writer commits its container to the file), then releases everything.
        ~CompressedFileStream() override;

        // Opens the file through the file system (it may be a data-package entry) and reads the container's block
        // table from its start. False when the file does not open or its table is damaged; the file is then closed.
        bool Open(const System::Filename& name);
        // Creates the file (every folder along it too, an existing file replaced) and writes into it. False when
        // the file cannot be created.
        bool Create(const System::Filename& name);
        // Commits a writer that holds at least one block (one that wrote nothing leaves the empty file), then closes
        // the file. False when the commit failed.
        bool Close() override;

    private:
        BinaryFileStream _file;
    };
}
