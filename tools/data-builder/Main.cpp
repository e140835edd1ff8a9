// The data builder program: DataBuilder-<arch>.exe <source folder> <output folder>. Starts the parts of the engine the
// builder uses (the heap, the file system, the type records, COM for the picture decoder), builds, prints every
// failure on standard error and exits with 0 when the output is complete and current, 1 when a source or the output
// failed, 2 on a wrong command line.
#include "data-builder/Builder.h"
#include "io/FileSystem.h"
#include "object/Factory.h"
#include "system/MemoryAllocator.h"

#include <objbase.h>
#include <windows.h>

#include <cstdio>
#include <new>
#include <string>

namespace
{
    // Room for the largest picture with its mip levels.
    constexpr uint32_t BuilderHeapSize = 0x10000000;

    // The heap lives for the whole process: blocks that statics hold are released after wmain returns.
    alignas(System::MemoryAllocator) unsigned char allocatorStorage[sizeof(System::MemoryAllocator)];

    enum ExitCode
    {
        ExitBuilt = 0,
        ExitFailed = 1,
        ExitUsage = 2,
    };

    void Print(const std::wstring& line)
    {
        int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), nullptr, 0, nullptr,
                                       nullptr);
        std::string bytes(static_cast<size_t>(size), '\0');
        WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), bytes.data(), size, nullptr,
                            nullptr);
        bytes += '\n';
        fwrite(bytes.data(), 1, bytes.size(), stderr);
    }

    int Run(const std::wstring& sourceFolder, const std::wstring& outputFolder)
    {
        DataBuilder::Builder builder(sourceFolder, outputFolder);
        bool built = builder.Read() && builder.Build();
        for (const std::wstring& message : builder.GetReport().GetMessages())
            Print(message);
        if (!built)
            return ExitFailed;
        if (builder.GetWrittenCount() > 0 || builder.GetRemovedCount() > 0 || builder.WasPackageWritten())
        {
            Print(L"DataBuilder: " + std::to_wstring(builder.GetWrittenCount()) + L" made, " +
                  std::to_wstring(builder.GetRemovedCount()) + L" removed" +
                  (builder.WasPackageWritten() ? L", package written" : L""));
        }
        return ExitBuilt;
    }
}

int wmain(int argc, wchar_t** argv)
{
    if (argc != 3)
    {
        Print(L"usage: DataBuilder <source folder> <output folder>");
        return ExitUsage;
    }
    System::MemoryAllocator* allocator = new (allocatorStorage) System::MemoryAllocator();
    if (!allocator->Startup(BuilderHeapSize))
    {
        Print(L"DataBuilder: the heap could not be reserved");
        return ExitFailed;
    }
    const bool comStarted = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    // The file system without its package: every compiled file the builder checks is a loose file.
    IO::FileSystem* fileSystem = new IO::FileSystem();
    fileSystem->SetupDirectories();
    Object::Factory* factory = new Object::Factory();
    factory->Startup();

    int result = Run(argv[1], argv[2]);

    delete factory;
    delete fileSystem;
    if (comStarted)
        CoUninitialize();
    return result;
}
