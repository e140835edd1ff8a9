#pragma once

#include "system/Api.h"
#include "system/MemoryAllocator.h"

namespace System
{
    class Application;
    class Configuration;
    class Time;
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

namespace Audio
{
    class Configuration;
    class Device;
}

namespace Input
{
    class Configuration;
    class Device;
}

namespace Achievement
{
    class AchievementManager;
}

namespace Engine
{
    // The root object of the engine library: it owns the heap and every engine facility, starts them in a fixed
    // order and stops them in the reverse order, writing the settings on the way. Each facility is also reachable
    // through its own singleton; the engine only owns them and keeps the order.
    //
    // The program constructs one with its module instance handle, calls Startup with its command line, runs the main
    // loop, and calls Shutdown when the main loop has returned (also after a failed Startup). Main thread only.
    class QUENDLE_API Engine
    {
    public:
        // Builds the heap object (the process-wide allocator from now on, though it cannot allocate before Startup),
        // no facility, and becomes the engine singleton. The instance handle is the program's module (an HINSTANCE).
        explicit Engine(void* instance);
        // Clears the engine and allocator singletons and deletes the heap's lock; releases nothing else: Shutdown
        // must have run.
        ~Engine();
        Engine(const Engine&) = delete;
        Engine& operator=(const Engine&) = delete;

        // Starts every facility in order, the heap first. 1 when all started; 0 at the first failure, which has
        // appended its message to the fatal-error text (with the stop flag clear, so that the program can show the
        // text and still call Shutdown). hidden: the window stays hidden and windowed, and Shutdown does not write
        // the settings back (the configurations still store their values in the settings store).
        unsigned Startup(const char* commandLine, unsigned heapSize, bool hidden);
        // Stops whatever Startup made, saving the configurations and (unless hidden) writing the settings, releases
        // it, returns the heap's address range and uninitialises COM last. Safe after a failed Startup.
        void Shutdown();

        // One poll of input and audio with the step, then the window's message pump: false once the quit message has
        // been taken.
        bool Update(const System::Time& step);

        static Engine* Get() { return _singleton; }

        System::MemoryAllocator* GetMemoryAllocator() { return &_allocator; }
        void* GetInstance() const { return _instance; }

        // The facilities made at start-up; null before their step has run.
        IO::FileSystem* GetFileSystem() const { return _fileSystem; }
        IO::Persistence* GetPersistence() const { return _persistence; }
        System::Configuration* GetConfiguration() const { return _configuration; }
        System::Application* GetApplication() const { return _application; }
        Object::InternalFactory* GetInternalFactory() const { return _internalFactory; }
        Object::Factory* GetFactory() const { return _factory; }
        Object::ExternalFactory* GetExternalFactory() const { return _externalFactory; }
        Video::Configuration* GetVideoConfiguration() const { return _videoConfiguration; }
        Video::Device* GetVideoDevice() const { return _videoDevice; }
        Audio::Configuration* GetAudioConfiguration() const { return _audioConfiguration; }
        Audio::Device* GetAudioDevice() const { return _audioDevice; }
        Input::Configuration* GetInputConfiguration() const { return _inputConfiguration; }
        Input::Device* GetInputDevice() const { return _inputDevice; }
        Achievement::AchievementManager* GetAchievementManager() const { return _achievementManager; }

    private:
        // COM for the calling thread, multithreaded. Always true; whether COM took the call is kept so that
        // PlatformShutdown only undoes an initialisation that happened.
        bool PlatformStartup();
        void PlatformShutdown();
        void PlatformUpdate() {}

        System::MemoryAllocator _allocator;  // first member: constructed before anything is allocated
        IO::FileSystem* _fileSystem;
        IO::Persistence* _persistence;
        System::Configuration* _configuration;
        System::Application* _application;
        void* _instance;
        Object::Factory* _factory;
        Object::InternalFactory* _internalFactory;
        Object::ExternalFactory* _externalFactory;
        Video::Configuration* _videoConfiguration;
        Video::Device* _videoDevice;
        Audio::Configuration* _audioConfiguration;
        Audio::Device* _audioDevice;
        Input::Configuration* _inputConfiguration;
        Input::Device* _inputDevice;
        Achievement::AchievementManager* _achievementManager;
        bool _hidden;
        bool _comInitialized;

        static Engine* _singleton;
    };
}
