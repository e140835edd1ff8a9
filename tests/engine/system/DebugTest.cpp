#include "system/Debug.h"

#include "SharedTestLock.h"
#include "io/FileSystem.h"
#include "system/String.h"
#include "system/Thread.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <windows.h>

// The crash handler's reports go to standard error in the test program (see TestMain.cpp). Crashes run in child
// processes (death tests); the dump lands in the Save folder of the test prefix's save directory.

using System::Debug;

namespace
{
    std::wstring ExpectedDumpPath()
    {
        System::String path = System::String::Format(L"%s\\Save\\Crash.dmp", IO::FileSystem::GetSaveDirectory().Get());
        return std::wstring(path.Get());
    }

    // The path as a pattern of the test framework's regular expressions, in UTF-8.
    std::string Pattern(const std::wstring& text)
    {
        std::string pattern;
        for (wchar_t unit : text)
        {
            if (unit >= 128)
            {
                pattern += '.';
                continue;
            }
            if (std::string("\\^$.*+?()[]{}|").find(static_cast<char>(unit)) != std::string::npos)
                pattern += '\\';
            pattern += static_cast<char>(unit);
        }
        return pattern;
    }

    // The first bytes of the file, empty when it cannot be read.
    std::string Signature(const std::wstring& path)
    {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return std::string();
        char bytes[4] = {};
        DWORD read = 0;
        ReadFile(file, bytes, 4, &read, nullptr);
        CloseHandle(file);
        return std::string(bytes, read);
    }

    // Every test of a run writes the one dump path in the save folder, and the shards of a run are processes side by
    // side: a test holds the save folder's lock across the processes of the run for its length, so that neither
    // another dump nor a save test's emptying of the folder comes between. Its death-test child runs inside it and
    // takes no lock.
    struct CrashDumpTest : testing::Test
    {
        static constexpr const wchar_t* HeldVariable = L"DUSKHOLD_TEST_HOLDS_CRASH_DUMP";

        void SetUp() override
        {
            if (GetEnvironmentVariableW(HeldVariable, nullptr, 0) == 0)
            {
                lock = std::make_unique<SharedTestLock>(SharedTestLock::SaveFolder);
                SetEnvironmentVariableW(HeldVariable, L"1");
            }
            dumpPath = ExpectedDumpPath();
            DeleteFileW(dumpPath.c_str());
            crashMessage = "A fatal error has occurred and the game cannot continue!\n\nA crash dump has been written to " +
                           Pattern(dumpPath) + "\n";
        }

        void TearDown() override
        {
            DeleteFileW(dumpPath.c_str());
            if (lock != nullptr)
            {
                SetEnvironmentVariableW(HeldVariable, nullptr);
                lock.reset();
            }
        }

        std::unique_ptr<SharedTestLock> lock;
        std::wstring dumpPath;
        std::string crashMessage;
    };

    struct DebugDeathTest : CrashDumpTest
    {
    };

    struct CrashHandler : CrashDumpTest
    {
    };

    // Whether a fault on a page that may not be touched reaches the handlers as an access violation. Where 32-bit
    // Wine runs under user-mode emulation (see scripts/setup) every page fault arrives as an illegal instruction
    // instead, and a stack overflow ends the program without any handler running.
    volatile LONG probing = 0;
    DWORD probedCode = 0;
    uint8_t* probePage = nullptr;

    LONG CALLBACK Probe(EXCEPTION_POINTERS* pointers)
    {
        if (probing == 0)
            return EXCEPTION_CONTINUE_SEARCH;
        probing = 0;
        probedCode = pointers->ExceptionRecord->ExceptionCode;
        DWORD old = 0;
        VirtualProtect(probePage, 4096, PAGE_READWRITE, &old);
        return EXCEPTION_CONTINUE_EXECUTION;
    }

    bool PageFaultsAreAccessViolations()
    {
        static const bool result = [] {
            probePage = static_cast<uint8_t*>(VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS));
            PVOID probe = AddVectoredExceptionHandler(1, Probe);
            probing = 1;
            *static_cast<volatile uint8_t*>(probePage) = 1;
            RemoveVectoredExceptionHandler(probe);
            VirtualFree(probePage, 0, MEM_RELEASE);
            return probedCode == Debug::AccessViolation;
        }();
        return result;
    }

    // Writes to the address; where page faults do not arrive as access violations, raises the access violation such
    // a write gives.
    void WriteTo(uint8_t* address)
    {
        if (PageFaultsAreAccessViolations())
        {
            volatile uint8_t* volatile target = address;
            *target = 1;
            return;
        }
        const ULONG_PTR information[2] = {1, reinterpret_cast<ULONG_PTR>(address)};
        RaiseException(Debug::AccessViolation, 0, 2, information);
    }

    // One frame of most of a page (short of the size from which frames are probed page by page) whose first touch is
    // its lowest byte.
    __attribute__((noinline)) int TouchLargeFrame()
    {
        volatile char frame[3960];
        frame[0] = 1;
        return frame[0];
    }

    // Small frames down to just above the stack's lowest guard page, then the large frame: the overflow is raised
    // deep inside that frame. Where the platform commits a thread's whole stack and guards only the page above its
    // lowest one (Wine), that leaves the handler less stack than raising the overflow takes, unless the thread kept
    // some; a thread that did overflows on the pages it guarded first.
    __attribute__((noinline)) int Recurse(uintptr_t lowestGuardTop)
    {
        volatile char frame[64];
        frame[0] = 1;
        if (reinterpret_cast<uintptr_t>(frame) < lowestGuardTop + 256)
            return TouchLargeFrame() + frame[0];
        return Recurse(lowestGuardTop) + frame[0];
    }

    int OverflowTheStack()
    {
        MEMORY_BASIC_INFORMATION stack = {};
        VirtualQuery(&stack, &stack, sizeof(stack));
        SYSTEM_INFO system = {};
        GetSystemInfo(&system);
        return Recurse(reinterpret_cast<uintptr_t>(stack.AllocationBase) + 2 * system.dwPageSize);
    }

    // An engine worker whose job overflows its stack.
    struct OverflowingWorker : System::Thread
    {
        OverflowingWorker() : System::Thread(0x40000) {}
        ~OverflowingWorker() { StopThread(); }
        void Run() override { OverflowTheStack(); }
    };
}

TEST_F(DebugDeathTest, AnAccessViolationWritesTheDumpNamesItAndExitsWithTheExceptionCode)
{
    EXPECT_EXIT(
        {
            Debug::Startup();
            WriteTo(nullptr);
            exit(0);
        },
        testing::ExitedWithCode(static_cast<int>(Debug::AccessViolation)), crashMessage);
    EXPECT_EQ("MDMP", Signature(dumpPath));
}

// The faulting thread has only the stack it kept for the handler; the prepared thread writes the dump.
TEST_F(DebugDeathTest, AStackOverflowStillGetsItsDump)
{
    if (!PageFaultsAreAccessViolations())
        GTEST_SKIP() << "page faults do not reach exception handlers on this platform";
    EXPECT_EXIT(
        {
            Debug::Startup();
            OverflowTheStack();
            exit(0);
        },
        testing::ExitedWithCode(static_cast<int>(Debug::StackOverflow)), crashMessage);
    EXPECT_EQ("MDMP", Signature(dumpPath));
}

// A worker thread's overflow ends the program the same way: the worker kept stack for the handler as it started.
TEST_F(DebugDeathTest, AStackOverflowOnAWorkerThreadEndsTheProgramWithItsDump)
{
    if (!PageFaultsAreAccessViolations())
        GTEST_SKIP() << "page faults do not reach exception handlers on this platform";
    EXPECT_EXIT(
        {
            Debug::Startup();
            OverflowingWorker worker;
            worker.Start();
            worker.WaitForFinish();
            exit(0);
        },
        testing::ExitedWithCode(static_cast<int>(Debug::StackOverflow)), crashMessage);
    EXPECT_EQ("MDMP", Signature(dumpPath));
}

// When the dump cannot be written the message does not claim one.
TEST_F(DebugDeathTest, WithoutADumpTheMessageSaysOnlyThatTheGameCannotContinue)
{
    // A folder in the dump's place: the file cannot be created. (The child process runs this part too.)
    IO::FileSystem::CreatePath(dumpPath.c_str());
    CreateDirectoryW(dumpPath.c_str(), nullptr);
    ASSERT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(dumpPath.c_str()));
    EXPECT_EXIT(
        {
            Debug::Startup();
            WriteTo(nullptr);
            exit(0);
        },
        testing::ExitedWithCode(static_cast<int>(Debug::AccessViolation)),
        "^A fatal error has occurred and the game cannot continue!\n$");
    EXPECT_TRUE(RemoveDirectoryW(dumpPath.c_str()));
}

namespace
{
    uint8_t* guardedPage = nullptr;
    constexpr DWORD TestExceptionCode = 0xE0001234;
    int handledCodes = 0;

    // A handler of the program's own, consulted after any handler installed before it: it makes the guarded page
    // writable and resumes the faulting write, and resumes after the test's own exception.
    LONG CALLBACK FixUp(EXCEPTION_POINTERS* pointers)
    {
        const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
        if (record->ExceptionCode == Debug::AccessViolation && record->NumberParameters >= 2 &&
            reinterpret_cast<uint8_t*>(record->ExceptionInformation[1]) == guardedPage)
        {
            DWORD old = 0;
            VirtualProtect(guardedPage, 4096, PAGE_READWRITE, &old);
            ++handledCodes;
            return EXCEPTION_CONTINUE_EXECUTION;
        }
        if (record->ExceptionCode == TestExceptionCode)
        {
            ++handledCodes;
            return EXCEPTION_CONTINUE_EXECUTION;
        }
        return EXCEPTION_CONTINUE_SEARCH;
    }
}

// Access violations that someone handles, and every other exception, pass the crash handler untouched.
TEST_F(CrashHandler, HandledExceptionsPassThroughUntouched)
{
    Debug::Startup();
    PVOID fixUp = AddVectoredExceptionHandler(0, FixUp);
    guardedPage = static_cast<uint8_t*>(VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS));
    handledCodes = 0;

    WriteTo(guardedPage);
    RaiseException(TestExceptionCode, 0, 0, nullptr);

    RemoveVectoredExceptionHandler(fixUp);
    VirtualFree(guardedPage, 0, MEM_RELEASE);
    Debug::Shutdown();

    EXPECT_EQ(2, handledCodes);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(dumpPath.c_str()));

    // Exceptions other than the two are left to whoever comes next, even when nobody handles them.
    EXCEPTION_RECORD record = {};
    record.ExceptionCode = TestExceptionCode;
    EXCEPTION_POINTERS pointers = {&record, nullptr};
    EXPECT_EQ(EXCEPTION_CONTINUE_SEARCH, Debug::ExceptionHandler(&pointers));
}

TEST_F(CrashHandler, WriteDumpWritesAMinidumpToTheSaveFolder)
{
    Debug::Startup();
    EXPECT_EQ(dumpPath, std::wstring(Debug::GetDumpPath()));
    EXPECT_TRUE(Debug::WriteDump(nullptr));
    Debug::Shutdown();
    EXPECT_EQ("MDMP", Signature(dumpPath));
}
