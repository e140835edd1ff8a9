#pragma once

#include "system/Api.h"
#include "system/String.h"
#include "collection/Array.h"
#include "collection/Map.h"

#include <cstdint>

namespace System
{
    // What the process was started with: the command-line switches, each with an optional value, and the platform,
    // build and language that name the data directory.
    //
    // Command-line grammar: "/" and a switch name, which ends at a blank, at ':' or at the end of the text (a tab
    // does not end it); a blank or ':' right after the name is consumed; the value follows, after any blanks and
    // tabs, up to the next blank, tab or '/'. Text before the first '/' is ignored. Names are case-sensitive and the
    // first value given for a name is kept.
    class QUENDLE_API Configuration
    {
    public:
        enum Platform : int32_t
        {
            PlatformWin = 0,
        };

        enum Build : int32_t
        {
            BuildData = 0,
            BuildEval = 1,
        };

        enum Language : int32_t
        {
            LanguageEnglish = 0,
        };

        // Empty; becomes the singleton.
        Configuration();
        // Copies do not become the singleton.
        Configuration(const Configuration& source) = default;
        Configuration& operator=(const Configuration& source) = default;
        // Stops being the singleton when it is the one.
        ~Configuration();

        static Configuration* Get() { return _singleton; }

        bool Startup() { return true; }
        void Shutdown() {}

        // Adds the switches of the command line to those already held.
        void SetCommandLine(const String& text);
        bool IsCommandSet(const String& name) const;
        // The switch's value; empty when the switch was not given or has no value.
        String GetCommandLineString(const String& name) const;

        void AddResourceParameter(const String& parameter) { _resourceParameters.Add(parameter); }
        String& GetResourceParameter(int32_t index) { return _resourceParameters[index]; }
        const String& GetResourceParameter(int32_t index) const { return _resourceParameters[index]; }
        int32_t GetResourceParameterCount() const { return _resourceParameters.GetCount(); }

        Platform GetCurrentPlatform() const { return _currentPlatform; }
        void SetCurrentPlatform(Platform platform) { _currentPlatform = platform; }
        Build GetCurrentBuild() const { return _currentBuild; }
        Language GetCurrentLanguage() const { return _currentLanguage; }

        // The names that form the data directory's name; empty for a value without one.
        static String GetPlatformName(Platform platform);
        static String GetBuildName(Build build);
        static String GetLanguageName(Language language);

    private:
        friend class ConfigurationTestAccess;

        // From position: the next switch's name, the position left after the name and the blank or ':' ending it.
        // Empty when no '/' remains or the name is empty.
        static String ParseCommand(int32_t& position, const String& text);
        // From position: the value up to the next blank, tab or '/', after any blanks and tabs; may be empty.
        static String ParseValue(int32_t& position, const String& text);
        static void IgnoreWhitespace(int32_t& position, const String& text);

        Collection::Array<String> _resourceParameters;
        Collection::Map<String, String> _switches;
        Platform _currentPlatform;
        Language _currentLanguage;
        Build _currentBuild;

        static Configuration* _singleton;
    };
}
