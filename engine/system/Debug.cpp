#include "system/Debug.h"

#include "io/FileSystem.h"
#include "system/Error.h"
#include "system/Filename.h"
#include "system/String.h"

#include <windows.h>
#include <dbghelp.h>

namespace System
{
    PVOID Debug::_exceptionHandler = nullptr;
    LPTOP_LEVEL_EXCEPTION_FILTER Debug::_previousFilter = nullptr;
    bool Debug::_started = false;
    HANDLE Debug::_reportThread = nullptr;
    DWORD Debug::_reportThreadId = 0;
    HANDLE Debug::_crashEvent = nullptr;
    HANDLE Debug::_exitEvent = nullptr;
    volatile LONG Debug::_crashing = 0;
    EXCEPTION_POINTERS* Debug::_crashPointers = nullptr;
    DWORD Debug::_crashThreadId = 0;
    wchar_t Debug::_dumpPath[Debug::TextCapacity] = {};
    wchar_t Debug::_crashMessage[Debug::TextCapacity] = {};

    namespace
    {
        const wchar_t CrashHeading[] = L"A fatal error has occurred and the game cannot continue!";

        // The dump writer's questions: threads and modules are included, modules only when memory refers to them.
        BOOL CALLBACK DumpCallback(void*, const PMINIDUMP_CALLBACK_INPUT input, PMINIDUMP_CALLBACK_OUTPUT output)
        {
            if (input == nullptr || output == nullptr)
                return FALSE;
            switch (input->CallbackType)
            {
            case ModuleCallback:
                if ((output->ModuleWriteFlags & ModuleReferencedByMemory) == 0)
                    output->ModuleWriteFlags &= ~static_cast<ULONG>(ModuleWriteModule);
                return TRUE;
            case ThreadCallback:
            case ThreadExCallback:
            case IncludeThreadCallback:
            case IncludeModuleCallback:
            case MemoryCallback:
                return TRUE;
            default:
                return FALSE;
            }
        }

        // Creates every folder along the path, the part after the last separator excepted. Failures (a folder that
        // exists, a drive root) are ignored. Works in place on a copy on the stack: nothing is allocated.
        void CreateFolders(const wchar_t* path)
        {
            wchar_t prefix[Debug::TextCapacity];
            int32_t length = 0;
            for (; path[length] != 0 && length < Debug::TextCapacity - 1; ++length)
            {
                prefix[length] = path[length] == L'/' ? L'\\' : path[length];
                if (prefix[length] == L'\\')
                {
                    prefix[length + 1] = 0;
                    CreateDirectoryW(prefix, nullptr);
                }
            }
        }

        void CopyText(wchar_t* target, const wchar_t* source)
        {
            int32_t length = 0;
            for (; source != nullptr && source[length] != 0 && length < Debug::TextCapacity - 1; ++length)
                target[length] = source[length] == L'/' ? L'\\' : source[length];
            target[length] = 0;
        }
    }

    void Debug::Startup()
    {
        if (_started)
            return;
        _started = true;
        _crashing = 0;

        PrepareTexts();

        _crashEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        _exitEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (_crashEvent != nullptr && _exitEvent != nullptr)
            _reportThread = CreateThread(nullptr, 0, ReportThread, nullptr, 0, &_reportThreadId);

        _exceptionHandler = AddVectoredExceptionHandler(1, StackOverflowHandler);
        _previousFilter = SetUnhandledExceptionFilter(ExceptionHandler);
        PrepareThreadStack();

        SymSetOptions(SYMOPT_UNDNAME | SYMOPT_LOAD_LINES);
        SymInitialize(GetCurrentProcess(), nullptr, TRUE);
    }

    void Debug::PrepareThreadStack()
    {
        ULONG guarantee = StackReserve;
        SetThreadStackGuarantee(&guarantee);

        // The stack's lowest page is never accessible. Where the platform commits the whole stack up front (Wine),
        // only the page above it is a guard page, and an overflow is raised there with whatever that page has left.
        // With the guarantee, a guard page less than the guarantee above the lowest page raises the overflow with
        // the rest below it left for the handler: two are placed at the top of the reserve, so that no frame of
        // less than a page passes over them.
        MEMORY_BASIC_INFORMATION stack = {};
        if (VirtualQuery(&stack, &stack, sizeof(stack)) == 0 || stack.AllocationBase == nullptr)
            return;
        SYSTEM_INFO system = {};
        GetSystemInfo(&system);
        const size_t page = system.dwPageSize;
        uint8_t* const guard = static_cast<uint8_t*>(stack.AllocationBase) + StackReserve - page;
        // Pages that are not committed yet are the platform's to guard as the stack grows into them.
        MEMORY_BASIC_INFORMATION pages = {};
        if (reinterpret_cast<uint8_t*>(&stack) < guard + 3 * page ||
            VirtualQuery(guard, &pages, sizeof(pages)) == 0 || pages.State != MEM_COMMIT ||
            pages.RegionSize < 2 * page || (pages.Protect & PAGE_GUARD) != 0 || (pages.Protect & PAGE_READWRITE) == 0)
            return;
        DWORD previous = 0;
        VirtualProtect(guard, 2 * page, PAGE_READWRITE | PAGE_GUARD, &previous);
    }

    void Debug::Shutdown()
    {
        if (!_started)
            return;
        if (_exceptionHandler != nullptr)
            RemoveVectoredExceptionHandler(_exceptionHandler);
        _exceptionHandler = nullptr;
        SetUnhandledExceptionFilter(_previousFilter);
        _previousFilter = nullptr;

        if (_reportThread != nullptr)
        {
            SetEvent(_exitEvent);
            WaitForSingleObject(_reportThread, INFINITE);
            CloseHandle(_reportThread);
            _reportThread = nullptr;
            _reportThreadId = 0;
        }
        if (_crashEvent != nullptr)
            CloseHandle(_crashEvent);
        if (_exitEvent != nullptr)
            CloseHandle(_exitEvent);
        _crashEvent = nullptr;
        _exitEvent = nullptr;

        SymCleanup(GetCurrentProcess());
        _started = false;
    }

    void Debug::PrepareTexts()
    {
        _dumpPath[0] = 0;
        _crashMessage[0] = 0;
        Filename saveDirectory = IO::FileSystem::GetSaveDirectory();
        if (saveDirectory.IsEmpty())
            return;
        // The directory ends with a separator already; the doubled one before Save is accepted by the platform.
        CopyText(_dumpPath, String::Format(L"%s\\Save\\Crash.dmp", saveDirectory.Get()));
        CopyText(_crashMessage, String::Format(L"%s\n\nA crash dump has been written to %s", CrashHeading, _dumpPath));
    }

    LONG WINAPI Debug::StackOverflowHandler(EXCEPTION_POINTERS* pointers)
    {
        if (pointers->ExceptionRecord->ExceptionCode != StackOverflow)
            return EXCEPTION_CONTINUE_SEARCH;
        return Crash(pointers);
    }

    LONG WINAPI Debug::ExceptionHandler(EXCEPTION_POINTERS* pointers)
    {
        DWORD code = pointers->ExceptionRecord->ExceptionCode;
        if (code != AccessViolation && code != StackOverflow)
            return EXCEPTION_CONTINUE_SEARCH;
        return Crash(pointers);
    }

    LONG Debug::Crash(EXCEPTION_POINTERS* pointers)
    {
        DWORD code = pointers->ExceptionRecord->ExceptionCode;

        // The report itself failed: nothing more can be done.
        if (_reportThread != nullptr && GetCurrentThreadId() == _reportThreadId)
            TerminateProcess(GetCurrentProcess(), code);
        // Another thread is reporting its crash already and ends the process.
        if (InterlockedCompareExchange(&_crashing, 1, 0) != 0)
        {
            for (;;)
                Sleep(INFINITE);
        }

        // This thread's stack may be exhausted: the prepared thread writes the dump and shows the message.
        if (_reportThread != nullptr)
        {
            _crashPointers = pointers;
            _crashThreadId = GetCurrentThreadId();
            SetEvent(_crashEvent);
            WaitForSingleObject(_reportThread, INFINITE);
        }
        else
        {
            Report(pointers, GetCurrentThreadId());
        }
        // At once: no library of the process gets to run its shutdown code in a crashed process.
        TerminateProcess(GetCurrentProcess(), code);
        return EXCEPTION_EXECUTE_HANDLER;
    }

    DWORD WINAPI Debug::ReportThread(void*)
    {
        HANDLE events[2] = {_crashEvent, _exitEvent};
        if (WaitForMultipleObjects(2, events, FALSE, INFINITE) == WAIT_OBJECT_0)
            Report(_crashPointers, _crashThreadId);
        return 0;
    }

    void Debug::Report(EXCEPTION_POINTERS* pointers, DWORD threadId)
    {
        // Without a dump the message does not claim one.
        if (WriteDump(pointers, threadId))
            ShowMessage(_crashMessage);
        else
            ShowMessage(CrashHeading);
    }

    void Debug::ShowMessage(const wchar_t* text)
    {
        Error::ShowMessage(text, true);
    }

    bool Debug::WriteDump(EXCEPTION_POINTERS* pointers)
    {
        if (_dumpPath[0] == 0)
            PrepareTexts();
        return WriteDump(pointers, GetCurrentThreadId());
    }

    bool Debug::WriteDump(EXCEPTION_POINTERS* pointers, DWORD threadId)
    {
        if (_dumpPath[0] == 0)
            return false;
        CreateFolders(_dumpPath);
        HANDLE file = CreateFileW(_dumpPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE || file == nullptr)
            return false;

        MINIDUMP_EXCEPTION_INFORMATION exception = {};
        exception.ThreadId = threadId;
        exception.ExceptionPointers = pointers;
        exception.ClientPointers = FALSE;
        MINIDUMP_CALLBACK_INFORMATION callback = {};
        callback.CallbackRoutine = DumpCallback;
        callback.CallbackParam = nullptr;
        BOOL written = MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), file,
                                         static_cast<MINIDUMP_TYPE>(DumpType),
                                         pointers != nullptr ? &exception : nullptr, nullptr, &callback);
        CloseHandle(file);
        return written != FALSE;
    }
}
