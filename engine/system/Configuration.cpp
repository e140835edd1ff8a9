/*
 * Splits the command line into switches and answers queries about them, and names the platform,
 * build and language. Parsing moves one position through the text: ParseCommand leaves it just
 * after a name, ParseValue continues from there, and the pair repeats until the text ends or no
 * name is found. The results go into a map that later lookups only read.
 */
#include "system/Configuration.h"

namespace System
{
    Configuration* Configuration::_singleton = nullptr;

    Configuration::Configuration()
        : _currentPlatform(PlatformWin), _currentLanguage(LanguageEnglish), _currentBuild(BuildData)
    {
        _singleton = this;
    }

    Configuration::~Configuration()
    {
        if (_singleton == this)
            _singleton = nullptr;
    }

    void Configuration::IgnoreWhitespace(int32_t& position, const String& text)
    {
        const wchar_t* units = text.Get();
        int32_t length = text.GetLength();
        while (position < length && (units[position] == L' ' || units[position] == L'\t'))
            ++position;
    }

    String Configuration::ParseCommand(int32_t& position, const String& text)
    {
        const wchar_t* units = text.Get();
        int32_t length = text.GetLength();
        IgnoreWhitespace(position, text);
        while (position < length && units[position] != L'/')
            ++position;
        if (position >= length)
            return String();

        // For "/lang:en /x" the name starts at 1 and the ':' at 5 ends it. SubString gets 1 and 4,
        // the index of the last unit, and the position moves on to 6.
        ++position;
        IgnoreWhitespace(position, text);
        int32_t start = position;
        while (position < length && units[position] != L' ' && units[position] != L':')
            ++position;
        int32_t end = position;
        if (position < length)
            ++position;  // the blank or ':' that ended the name
        return end > start ? String::SubString(units, start, end - 1) : String();
    }

    String Configuration::ParseValue(int32_t& position, const String& text)
    {
        const wchar_t* units = text.Get();
        int32_t length = text.GetLength();
        IgnoreWhitespace(position, text);
        int32_t start = position;
        // Stops on '/' without consuming it, as the next ParseCommand searches for it. In "/a /b"
        // the blanks after "a" are skipped, the '/' is met at once and the value of "a" is empty.
        while (position < length && units[position] != L' ' && units[position] != L'\t' && units[position] != L'/')
            ++position;
        return position > start ? String::SubString(units, start, position - 1) : String();
    }

    void Configuration::SetCommandLine(const String& text)
    {
        int32_t length = text.GetLength();
        int32_t position = 0;
        while (position < length)
        {
            String name = ParseCommand(position, text);
            // An empty name ends the parsing, whatever text remains. A name that was found has
            // moved the position past its '/', so each round advances and the loop ends.
            if (name.IsEmpty())
                return;
            String value = ParseValue(position, text);
            // A name given again keeps its first value.
            _switches.Insert(name, value);
        }
    }

    bool Configuration::IsCommandSet(const String& name) const
    {
        return _switches.Find(name).IsValid();
    }

    String Configuration::GetCommandLineString(const String& name) const
    {
        // A switch given without a value and one not given both come back empty; IsCommandSet
        // tells them apart.
        auto it = _switches.Find(name);
        return it.IsValid() ? it->value : String();
    }

    String Configuration::GetPlatformName(Platform platform)
    {
        return platform == PlatformWin ? String(L"Win") : String();
    }

    String Configuration::GetBuildName(Build build)
    {
        switch (build)
        {
        case BuildData:
            return String(L"Data");
        case BuildEval:
            return String(L"Eval");
        }
        return String();
    }

    String Configuration::GetLanguageName(Language language)
    {
        return language == LanguageEnglish ? String(L"English") : String();
    }
}
