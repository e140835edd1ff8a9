// The recording plug-in's log and behaviours, kept by the test program so that they outlive the plug-in being
// unloaded and are shared by both of its copies.
#include "plugin/RecordingPlugin.h"

#include <cwchar>
#include <windows.h>

namespace
{
    Recording::State* state = nullptr;
    DLL_DIRECTORY_COOKIE pluginFolder = nullptr;
}

// The plug-in looks this up in the program with GetProcAddress.
extern "C" __declspec(dllexport) Recording::State* RecordingPluginState()
{
    return &Recording::GetState();
}

// The plug-in hands each kept draw to the program through this export: the kept draws' array grows in the program's
// own code, which also empties and reads it.
extern "C" __declspec(dllexport) void RecordingPluginKeepDraw(const Recording::VertexDraw* draw)
{
    Recording::GetState().vertexDraws.Add(*draw);
}

namespace Recording
{
    State& GetState()
    {
        // Made on first use and kept for the whole process (the heap outlives main in the test program).
        if (state == nullptr)
        {
            state = new State();
            state->failingInterfaces = DefaultFailingInterfaces;
            state->nullDeviceInterfaces = 0;
            state->keepVertices = false;
            state->logCalls = true;
        }
        return *state;
    }

    void Reset()
    {
        State& current = GetState();
        current.calls.Clear();
        current.results.Clear();
        current.failingInterfaces = DefaultFailingInterfaces;
        current.nullDeviceInterfaces = 0;
        current.vertexDraws.Clear();
        current.keepVertices = false;
        current.logCalls = true;
    }

    void Clear()
    {
        GetState().calls.Clear();
        GetState().vertexDraws.Clear();
    }

    void KeepVertices(bool keep)
    {
        GetState().keepVertices = keep;
    }

    void LogCalls(bool log)
    {
        GetState().logCalls = log;
    }

    const Collection::Array<VertexDraw>& VertexDraws()
    {
        return GetState().vertexDraws;
    }

    void Note(const void* owner, const System::String& text)
    {
        GetState().calls.Add(Call{text, owner, false});
    }

    namespace
    {
        std::wstring Lines(const void* owner, bool onlyUnlocked)
        {
            std::wstring text;
            const State& current = GetState();
            for (int32_t i = 0; i < current.calls.GetCount(); ++i)
            {
                if ((owner != nullptr && current.calls[i].owner != owner) ||
                    (onlyUnlocked && current.calls[i].deviceLocked))
                    continue;
                text += static_cast<const wchar_t*>(current.calls[i].text);
                text += L'\n';
            }
            return text;
        }
    }

    std::wstring Log(const void* owner)
    {
        return Lines(owner, false);
    }

    std::wstring UnlockedLog(const void* owner)
    {
        return Lines(owner, true);
    }

    int32_t Count(const void* owner)
    {
        int32_t count = 0;
        const State& current = GetState();
        for (int32_t i = 0; i < current.calls.GetCount(); ++i)
        {
            if (owner == nullptr || current.calls[i].owner == owner)
                ++count;
        }
        return count;
    }

    void SetFailingInterfaces(uint32_t mask)
    {
        GetState().failingInterfaces = mask;
    }

    void SetNullDeviceInterfaces(uint32_t mask)
    {
        GetState().nullDeviceInterfaces = mask;
    }

    void SetResult(const wchar_t* operation, int32_t value)
    {
        State& current = GetState();
        for (int32_t i = 0; i < current.results.GetCount(); ++i)
        {
            if (current.results[i].operation == operation)
            {
                current.results[i].value = value;
                return;
            }
        }
        current.results.Add(Result{System::String(operation), value});
    }

    void SearchPluginFolder(bool search)
    {
        if (!search)
        {
            if (pluginFolder != nullptr)
                RemoveDllDirectory(pluginFolder);
            pluginFolder = nullptr;
            return;
        }
        if (pluginFolder != nullptr)
            return;
        wchar_t path[MAX_PATH + 16] = {};
        DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
        while (length > 0 && path[length - 1] != L'\\' && path[length - 1] != L'/')
            --length;
        wcscpy(path + length, L"recording");
        // The program's own folder is no longer searched: the real plug-in may lie there.
        SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_USER_DIRS);
        pluginFolder = AddDllDirectory(path);
    }

    uint8_t* Buffer(const void* owner)
    {
        const State& current = GetState();
        for (int32_t i = 0; i < current.buffers.GetCount(); ++i)
        {
            if (current.buffers[i].owner == owner)
                return current.buffers[i].data;
        }
        return nullptr;
    }
}
