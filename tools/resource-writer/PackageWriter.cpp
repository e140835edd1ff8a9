/*
 * Builds the package in one forward pass and fills in its head last. Four zero bytes hold the
 * place of the directory offset, CopyInto appends each file and records where it landed, and those
 * records then go into a directory packed in memory and written behind the file bytes. The written
 * flag links the steps: once it turns false, the later writes are skipped. The real offset
 * replaces the placeholder after the directory is written, so a run that fails earlier leaves no
 * directory offset in the head.
 */
#include "resource-writer/PackageWriter.h"

#include "io/CompressedMemoryStream.h"
#include "io/FileStream.h"

namespace ResourceWriter
{
    namespace
    {
        // Bytes copied from a file to the package at a time.
        constexpr uint32_t CopyChunk = 0x10000;

        // Where one file landed in the package; WritePackage keeps one per input file, at the same
        // index, for the directory.
        struct Placed
        {
            uint32_t offset;
            uint32_t size;
        };

        // Appends the file's bytes to the package; false when it cannot be read whole or would pass 4 GB.
        bool CopyInto(IO::BinaryFileStream& package, const System::Filename& path, uint64_t& position, Placed& placed)
        {
            IO::BinaryFileStream file;
            if (!file.Open(path))
                return false;
            uint32_t size = file.GetSize();
            // The sum is 64-bit, so it cannot wrap. The limit stops one chunk short of 4 GB, and
            // passing it means both values fit the 32-bit fields below.
            if (position + size > 0xFFFFFFFFull - CopyChunk)
                return false;
            placed = Placed{static_cast<uint32_t>(position), size};
            Collection::Array<unsigned char> chunk;
            chunk.SetCount(static_cast<int32_t>(CopyChunk));
            bool copied = true;
            for (uint32_t done = 0; copied && done < size;)
            {
                // A file of 150000 bytes goes over as 65536, 65536 and 18928. An empty file skips
                // the loop and still gets an entry, with size 0.
                int32_t count = static_cast<int32_t>(size - done < CopyChunk ? size - done : CopyChunk);
                copied = file.Read(count, chunk.GetData()) && package.Write(count, chunk.GetData());
                done += static_cast<uint32_t>(count);
            }
            position += size;
            return copied;
        }
    }

    bool WritePackage(const System::Filename& file, const Collection::Array<PackageFile>& files)
    {
        IO::BinaryFileStream package;
        if (!package.Create(file))
            return false;
        uint32_t placeholder = 0;
        bool written = package.Write(4, &placeholder);
        uint64_t position = 4;
        Collection::Array<Placed> placed;
        placed.SetCount(files.GetCount());
        for (int32_t i = 0; written && i < files.GetCount(); ++i)
            written = CopyInto(package, files[i].path, position, placed[i]);

        // The directory, packed.
        IO::CompressedMemoryStream directory;
        written = written && directory.Create();
        int32_t count = files.GetCount();
        written = written && directory.Write(4, &count);
        for (int32_t i = 0; written && i < count; ++i)
        {
            const System::Filename& name = files[i].name;
            // The terminator is counted: a name of 5 characters is stored as 12 bytes.
            int32_t bytes = (name.GetLength() + 1) * 2;
            wchar_t terminator = 0;
            written = directory.Write(4, &bytes) && directory.Write(name.GetLength() * 2, name.Get()) &&
                      directory.Write(2, &terminator) && directory.Write(4, &placed[i].offset) &&
                      directory.Write(4, &placed[i].size);
        }
        written = written && directory.Close();
        if (written)
        {
            IO::MemoryStream& packed = directory.GetMemoryStream();
            uint32_t directoryOffset = static_cast<uint32_t>(position);
            uint32_t directorySize = packed.GetSize();
            // The 4 is the size field in front of the packed bytes. Only after both are written
            // does the position go back to 0 for the offset.
            written = position + 4 + directorySize <= 0xFFFFFFFFull && package.Write(4, &directorySize) &&
                      package.Write(static_cast<int32_t>(directorySize), packed.GetData()) &&
                      package.SetCurrentPos(0) && package.Write(4, &directoryOffset);
        }
        package.Close();
        return written;
    }
}
