#pragma once

// The recording renderer plug-in of the engine tests.
//
// A real plug-in DLL (tests/plugin/RecordingPlugin.cpp, with the exports CreateDeviceData and GetDeviceName) that
// implements every companion interface and records every call it receives, in order. The build places two copies
// of it, named as the device loads interfaces 0 and 1 ("Lumivex9-<arch>.dll" and "Lumivex11-<arch>.dll"), in the
// folder "recording" next to the test program; the test program makes that folder, not its own, the place where
// plug-ins are searched (see TestMain.cpp), so the engine starts on the recording plug-in and never on the real
// Direct3D 9 plug-in built into the same folder as the test program.
//
// The log and the chosen behaviours live in the test program (RecordingState.cpp) and survive the plug-in being
// unloaded and loaded again; both copies share them. Use from a test:
//
//     Recording::Reset();                        // empty log, default behaviours
//     Video::VertexBuffer buffer;                // "DeviceData::CreateVertexBufferData()"
//     buffer.Create(64, false, nullptr);         // "VertexBufferData::Create(64, false, null)"
//     EXPECT_EQ(Recording::Log(&buffer), L"DeviceData::CreateVertexBufferData()\n"
//                                        L"VertexBufferData::Create(64, false, null)\n");
//
// Each call is one line "Class::Operation(arguments)" recorded with the engine object it concerns, and whether the
// calling thread held the device lock: for a companion's operation, the companion's owner; for a factory of the
// device object, the object the companion is made for; for the device object's own operations, the Video::Device.
// Deleting a companion records
// "Class::~Class()". Arguments: integers in decimal, unsigned flags and colours as 0x%08X, floats as %g, bools as
// true/false, pointers as "null" or "data" (images as "image"), serializer directions as "read"/"write". The exports
// record "CreateDeviceData(<interface>)".
//
// Behaviours (defaults in brackets):
// - Startup of the device object fails for the interface indexes in FailingInterfaces [bit 1: interface 1 fails],
//   appending "Lumivex9: The recording device refused to start." (or "Lumivex11: ...") to the error text.
// - CreateDeviceData returns null for the interface indexes in NullDeviceInterfaces [none].
// - SetResult("Class::Operation", value) sets the result of any operation returning bool (0 false) or int; for a
//   factory ("DeviceData::CreateVertexBufferData") 0 makes it return null. [bool operations true (the context's
//   Begin operations: whether the request fits), GetMaxDynamicInstances 1, GetNextUploadIndex the upload index +
//   the total register count, GetCenterPixelOffset 0.5.] ConstantBufferData::Create numbers the constants' registers
//   from the upload index.
// A started device object fills the device like the real one: display modes 1920x1080, 1280x720, 1024x768 and
// 800x600 (refresh 60), current mode 1024x768 unless a mode matches the configured size, multisample entries 0, 1
// and 3 supported (the configured index is lowered to a supported one), maximum anisotropy 16; then it calls
// Video::Device::AdjustDisplay.
//
// The context's companion does to the context what a real plug-in does: BeginCommands zeroes the four submission
// counters and, when it succeeds, binds the default colour and depth buffers (SetRenderTarget); Clear applies a
// pending render target, viewport and scissor and clears those three flags; BindTransforms uploads the bones at byte
// 0 of the transform block ("tc_") and, when 0x2000 is marked, the transforms right after them; every draw calls
// Video::Context::BindResources and adds to the counters (DrawIndexed: triangles += instances x (indices / 3),
// vertices += vertices x instances, draws + 1, objects += instances). The Begin operations of dynamic geometry
// reserve room in the context's dynamic buffers with Lock and point the write cursors at it (false when it does not
// fit or the context has no dynamic buffers); the End operations copy the first instance for the others, bind the
// dynamic buffers (SetVertexBuffer stream 0, SetIndexBuffer), bind the marked state and count (triangles: a list's
// count / 3, a fan's count - 2, none for lines). SetResult with 0 still makes any Begin fail.
//
// LogCalls(false) stops the log (until Reset); everything else goes on as before.
//
// With KeepVertices(true) every EndVertices and EndIndexedVertices also keeps the bytes of the vertices it draws and
// the context's scissor (VertexDraws), so that a test reads what each draw of dynamic vertices was given after later
// draws have reused the ring.
//
// Vertex and index buffer companions keep real memory: Create records size and flag into the owner and makes a
// zeroed block (copying the data in when given), Set copies within bounds, Lock reserves ring space (restarting at
// 0 when the rest does not fit, advancing by the size rounded up to 16 bytes for vertices, 2 for indices; null when
// the buffer is smaller than the request), Serialize writes and reads the stored form. Buffer(owner) gives the
// memory of a buffer's companion.

#include "collection/Array.h"
#include "system/String.h"
#include "video/Viewport.h"

#include <cstdint>
#include <string>

namespace Recording
{
    struct Call
    {
        System::String text;
        const void* owner;
        bool deviceLocked;  // the calling thread held the device lock
    };

    struct Result
    {
        System::String operation;
        int32_t value;
    };

    // The memory of one buffer companion, registered while the companion has memory.
    struct Memory
    {
        const void* owner;
        uint8_t* data;
        int32_t size;
    };

    // One draw of dynamic vertices (ContextData::EndVertices or EndIndexedVertices), kept while vertices are kept.
    struct VertexDraw
    {
        const void* owner;  // the context
        int32_t type;       // Video::PrimitiveType
        int32_t stride;
        Collection::Array<uint8_t> vertices;  // vertex count x stride bytes
        Video::Viewport scissor;              // the context's scissor when it drew
    };

    // What the plug-in finds in the test program through the export RecordingPluginState.
    struct State
    {
        Collection::Array<Call> calls;
        Collection::Array<Result> results;
        Collection::Array<Memory> buffers;
        uint32_t failingInterfaces;
        uint32_t nullDeviceInterfaces;
        Collection::Array<VertexDraw> vertexDraws;
        bool keepVertices;
        bool logCalls;
    };

    constexpr uint32_t DefaultFailingInterfaces = 1u << 1;

    // The program's one state.
    State& GetState();

    // Empties the log and the kept draws and restores the default behaviours (vertices not kept).
    void Reset();
    // Empties the log and the kept draws only.
    void Clear();

    // Whether EndVertices keeps each draw's vertex bytes [false].
    void KeepVertices(bool keep);
    // Whether calls are logged [true]. The benchmarks turn it off to time the engine's own work and the plug-in's
    // without the log; the plug-in behaves alike either way.
    void LogCalls(bool log);
    // The kept draws, in order.
    const Collection::Array<VertexDraw>& VertexDraws();

    // Adds a line of the test's own to the log, concerning the object, so that a test can check the order of its
    // own events among the plug-in's calls.
    void Note(const void* owner, const System::String& text);

    // Every call concerning the object (or every call when owner is null), one line each, each ended by '\n'.
    std::wstring Log(const void* owner = nullptr);
    // The number of calls concerning the object (every call when owner is null).
    int32_t Count(const void* owner = nullptr);
    // Like Log, only the calls made while the calling thread did not hold the device lock.
    std::wstring UnlockedLog(const void* owner = nullptr);

    void SetFailingInterfaces(uint32_t mask);
    void SetNullDeviceInterfaces(uint32_t mask);
    void SetResult(const wchar_t* operation, int32_t value);

    // Makes the folder "recording" next to the program the only place besides the system folder where libraries are
    // searched by name (true), or takes it away so that no plug-in can be found (false). TestMain calls it with
    // true before the engine starts; a test that takes it away restores it.
    void SearchPluginFolder(bool search);

    // The memory of a vertex or index buffer's companion (its size is the created size), or null when the buffer
    // has no recording companion or no memory.
    uint8_t* Buffer(const void* owner);
}
