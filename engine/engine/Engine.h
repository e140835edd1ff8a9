#pragma once

#include "system/Api.h"
#include "system/MemoryAllocator.h"

#include <cstdint>
#include <windows.h>

namespace System
{
    class Application;
    class Configuration;
}

namespace IO
{
    class FileSystem;
    class Persistence;
}

namespace Object
{
    class ExternalFactory;
    class Factory;
    class InternalFactory;
}

namespace Video
{
    class Configuration;
    class Device;
}

namespace Engine
{
    // The engine object: owns the heap and starts and stops every engine facility in order.
    class QUENDLE_API Engine
    {
    public:
        explicit Engine(HINSTANCE instance);
        ~Engine();
        Engine(const Engine&) = delete;
        Engine& operator=(const Engine&) = delete;

        // Starts the facilities in order, the heap first. Returns nonzero on success; on failure the failing step
        // has appended its message to the fatal-error text.
        int Startup(const char* commandLine, uint32_t heapSize, bool flag);
        // Stops the facilities in reverse order and releases the heap's region last.
        void Shutdown();

        static Engine* Get() { return _singleton; }
        HINSTANCE GetInstance() const { return _instance; }
        System::MemoryAllocator& GetAllocator() { return _allocator; }

        // The facilities made at start-up; null before.
        System::Configuration* GetConfiguration() const { return _configuration; }
        IO::FileSystem* GetFileSystem() const { return _fileSystem; }
        IO::Persistence* GetPersistence() const { return _persistence; }
        Object::Factory* GetFactory() const { return _factory; }
        Object::ExternalFactory* GetExternalFactory() const { return _externalFactory; }
        Object::InternalFactory* GetInternalFactory() const { return _internalFactory; }
        System::Application* GetApplication() const { return _application; }
        Video::Configuration* GetVideoConfiguration() const { return _videoConfiguration; }
        Video::Device* GetVideoDevice() const { return _videoDevice; }

    private:
        System::MemoryAllocator _allocator;  // first member: constructed before anything is allocated
        HINSTANCE _instance;
        bool _heapStarted;
        bool _startupFlag;
        System::Configuration* _configuration;
        IO::FileSystem* _fileSystem;
        IO::Persistence* _persistence;
        Object::Factory* _factory;
        Object::InternalFactory* _internalFactory;
        Object::ExternalFactory* _externalFactory;
        System::Application* _application;
        bool _comInitialized;
        Video::Configuration* _videoConfiguration;
        Video::Device* _videoDevice;

        static Engine* _singleton;
    };
}
