#pragma once

#include "system/Api.h"
#include "system/PlatformHandles.h"

#include <cstdint>

namespace System
{
    // The process-wide crash handler. Once started, an access violation that nothing handles, or a stack overflow,
    // anywhere in the process writes a minidump of the process to Crash.dmp in the Save folder of the save directory,
    // tells the player where it is and ends the process at once with the exception code as its exit code; the
    // engine is not shut down.
    //
    // Access violations are acted on only when nothing handles them (the process's unhandled-exception filter): the
    // system and code running in the process use access violations internally and handle them, and those pass
    // through untouched. A stack overflow is acted on as soon as it is raised (the first vectored handler), before
    // any other handler uses up what is left of the stack. The report is made by a thread prepared at start-up, so
    // that it has a stack of its own; everything it needs (the dump's path, the message) is prepared at start-up too,
    // so that a crash inside the engine heap does not wait for the heap's lock.
    //
    // Raising the overflow and running the handler take stack of the thread that overflowed: each thread that runs
    // engine code keeps StackReserve bytes for it (PrepareThreadStack), or an overflow deep in a large frame would
    // leave too little and the platform would end the thread without any handler running.
    //
    // The message goes to a message box, or to standard error when the fatal-error display does (see
    // Error::ToStandardErrorVariable).
    class QUENDLE_API Debug
    {
    public:
        static constexpr uint32_t AccessViolation = 0xC0000005;
        static constexpr uint32_t StackOverflow = 0xC00000FD;
        // Memory scanned for references, and indirectly referenced memory, included.
        static constexpr uint32_t DumpType = 0x50;

        static constexpr int32_t TextCapacity = 4096;  // units of the prepared texts, terminator included
        // The stack a thread keeps for the handling of its own overflow.
        static constexpr uint32_t StackReserve = 64 * 1024;

        // Installs the handler, prepares the reporting thread, the texts and the calling thread's stack
        // (PrepareThreadStack) and initialises the debug help library for the process. The program calls it first
        // thing at entry.
        static void Startup();
        // Keeps StackReserve bytes of the calling thread's stack for the handling of its overflow: the overflow is
        // raised while that much is left. Where the platform commits a thread's whole stack when it makes the thread
        // (Wine), only the page above its lowest one is guarded; two guard pages are then placed at the reserve's
        // top, where the overflow is to be raised. Every engine thread calls it as it starts (System::Thread).
        static void PrepareThreadStack();
        // Removes the handler, ends the reporting thread and releases the debug help library. The program calls it
        // last.
        static void Shutdown();

        // The process's unhandled-exception filter. Access violations and stack overflows are reported and end the
        // process; any other exception lets the search continue (returns 0) and nothing else happens.
        static long __stdcall ExceptionHandler(EXCEPTION_POINTERS* pointers);

        // Writes the minidump of the process to the crash dump path, with the exception of the calling thread when
        // pointers is not null. True when the dump was written; false when there is no save directory, the file
        // could not be created or the dump failed.
        static bool WriteDump(EXCEPTION_POINTERS* pointers);

        // "<save directory>\Save\Crash.dmp"; empty before Startup or without a save directory.
        static const wchar_t* GetDumpPath() { return _dumpPath; }

        Debug& operator=(const Debug&) { return *this; }

    private:
        // The first vectored handler: a stack overflow is reported at once, before any other handler of the process
        // uses what is left of the stack.
        static long __stdcall StackOverflowHandler(EXCEPTION_POINTERS* pointers);
        // Hands the crash to the reporting thread and ends the process when the report is done.
        static long Crash(EXCEPTION_POINTERS* pointers);
        // Builds the dump path and the crash message from the save directory.
        static void PrepareTexts();
        static bool WriteDump(EXCEPTION_POINTERS* pointers, unsigned long threadId);
        // Writes the dump and shows the message.
        static void Report(EXCEPTION_POINTERS* pointers, unsigned long threadId);
        static void ShowMessage(const wchar_t* text);
        static unsigned long __stdcall ReportThread(void* parameter);

        static void* _exceptionHandler;
        static long(__stdcall* _previousFilter)(EXCEPTION_POINTERS* pointers);
        static bool _started;
        static HANDLE _reportThread;
        static unsigned long _reportThreadId;
        static HANDLE _crashEvent;
        static HANDLE _exitEvent;
        static volatile long _crashing;
        static EXCEPTION_POINTERS* _crashPointers;
        static unsigned long _crashThreadId;
        static wchar_t _dumpPath[TextCapacity];
        static wchar_t _crashMessage[TextCapacity];
    };
}
