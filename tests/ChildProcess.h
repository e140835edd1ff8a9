#pragma once

// Tests that start programs of their own: the test program itself, running one registered scenario in place of its
// tests (command line: the program, "--child", the scenario's name, its arguments), or another program of the build.
// A child's standard output and error go to files of the parent's, read once the child has ended.

#include <cstdint>
#include <cstring>
#include <string>
#include <windows.h>

namespace ChildProcess
{
    // A scenario gets the arguments after its name; what it returns is the process's exit code.
    using Scenario = int (*)(int argc, char** argv);

    constexpr const char* Switch = "--child";
    constexpr int MaxScenarios = 16;
    // The exit code of a child asked for a scenario that is not registered.
    constexpr int UnknownScenario = 2;

    struct Entry
    {
        const char* name;
        Scenario scenario;
    };

    inline Entry* Scenarios()
    {
        static Entry entries[MaxScenarios] = {};
        return entries;
    }

    // Registers a scenario while static initialisers run: a namespace-scope object in the test's source.
    struct Registration
    {
        Registration(const char* name, Scenario scenario)
        {
            Entry* entries = Scenarios();
            for (int i = 0; i < MaxScenarios; ++i)
            {
                if (entries[i].name == nullptr)
                {
                    entries[i] = Entry{name, scenario};
                    return;
                }
            }
        }
    };

    // True when the command line asks for a scenario; exitCode is then its result. The test program's main calls
    // this before anything else starts.
    inline bool RunRequested(int argc, char** argv, int& exitCode)
    {
        if (argc < 3 || std::strcmp(argv[1], Switch) != 0)
            return false;
        exitCode = UnknownScenario;
        for (const Entry* entry = Scenarios(); entry < Scenarios() + MaxScenarios && entry->name != nullptr; ++entry)
        {
            if (std::strcmp(entry->name, argv[2]) == 0)
            {
                exitCode = entry->scenario(argc - 3, argv + 3);
                break;
            }
        }
        return true;
    }

    // The folder of the running program, ending with a separator.
    inline std::wstring ProgramFolder()
    {
        wchar_t path[MAX_PATH] = {};
        DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
        while (length > 0 && path[length - 1] != L'\\' && path[length - 1] != L'/')
            --length;
        return std::wstring(path, length);
    }

    // The running program's command line for a scenario, arguments appended as they are.
    inline std::wstring ScenarioCommand(const wchar_t* scenario, const std::wstring& arguments)
    {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        return L"\"" + std::wstring(path) + L"\" " + L"--child " + scenario + L" " + arguments;
    }

    // A started program. The destructor ends it when it is still running and removes its output files.
    class Child
    {
    public:
        // Longest wait for a child to end: only a hang takes that long (32-bit programs may run emulated).
        static constexpr DWORD EndWait = 10 * 60 * 1000;

        Child() = default;
        ~Child()
        {
            if (_process.hProcess != nullptr)
            {
                if (WaitForSingleObject(_process.hProcess, 0) == WAIT_TIMEOUT)
                    TerminateProcess(_process.hProcess, 1);
                CloseHandle(_process.hProcess);
                CloseHandle(_process.hThread);
            }
            if (!_outputFile.empty())
                DeleteFileW(_outputFile.c_str());
            if (!_errorFile.empty())
                DeleteFileW(_errorFile.c_str());
        }
        Child(const Child&) = delete;
        Child& operator=(const Child&) = delete;

        // The command line begins with the program's quoted path. False when the program cannot be started.
        bool Start(const std::wstring& commandLine)
        {
            static int counter = 0;
            wchar_t temp[MAX_PATH] = {};
            GetTempPathW(MAX_PATH, temp);
            const std::wstring stem = std::wstring(temp) + L"DuskholdChild" + std::to_wstring(GetCurrentProcessId()) +
                                      L"_" + std::to_wstring(counter++);
            _outputFile = stem + L".out";
            _errorFile = stem + L".err";

            SECURITY_ATTRIBUTES inherited = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
            HANDLE output = CreateFileW(_outputFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            HANDLE errors = CreateFileW(_errorFile.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            bool started = false;
            if (output != INVALID_HANDLE_VALUE && errors != INVALID_HANDLE_VALUE)
            {
                STARTUPINFOW startup = {};
                startup.cb = sizeof(startup);
                startup.dwFlags = STARTF_USESTDHANDLES;
                startup.hStdInput = nullptr;
                startup.hStdOutput = output;
                startup.hStdError = errors;
                std::wstring writable = commandLine;
                started = CreateProcessW(nullptr, writable.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                         &startup, &_process) != FALSE;
            }
            if (output != INVALID_HANDLE_VALUE)
                CloseHandle(output);
            if (errors != INVALID_HANDLE_VALUE)
                CloseHandle(errors);
            return started;
        }

        // Waits for the child to end; false when it has not ended in time.
        bool Wait(DWORD milliseconds = EndWait)
        {
            return _process.hProcess != nullptr && WaitForSingleObject(_process.hProcess, milliseconds) == WAIT_OBJECT_0;
        }

        HANDLE GetProcess() const { return _process.hProcess; }
        DWORD GetProcessId() const { return _process.dwProcessId; }
        // The exit code as a signed number (STILL_ACTIVE while running).
        int32_t GetExitCode() const
        {
            DWORD code = STILL_ACTIVE;
            if (_process.hProcess != nullptr)
                GetExitCodeProcess(_process.hProcess, &code);
            return static_cast<int32_t>(code);
        }

        std::string Output() const { return Read(_outputFile); }
        std::string Errors() const { return Read(_errorFile); }

    private:
        static std::string Read(const std::wstring& file)
        {
            std::string text;
            HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle == INVALID_HANDLE_VALUE)
                return text;
            char buffer[4096];
            DWORD read = 0;
            while (ReadFile(handle, buffer, sizeof(buffer), &read, nullptr) && read > 0)
                text.append(buffer, read);
            CloseHandle(handle);
            return text;
        }

        PROCESS_INFORMATION _process = {};
        std::wstring _outputFile;
        std::wstring _errorFile;
    };
}
