/*
 * Learns which letters follow each run of four in a list of names and walks that table at random
 * to invent new ones. BuildFromNames or a reading Serialize fills the four tables, which the const
 * methods then only read. FindWindow and ContainsName are binary searches, so the tables must stay
 * strictly ascending, which the builder ensures by its sorted containers and IsSound checks after
 * a read. GenerateName calls GenerateLetters repeatedly and filters its candidates, and the
 * citizen and town functions supply it with a cached database and length limits.
 */
#include "application/NameDatabase.h"

#include "io/Serializer.h"
#include "object/ExternalFactory.h"
#include "system/Filename.h"
#include "system/Random.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

REFLECTED_TYPE_DEFINE_EXTENSION(NameDatabase, Object::External, L"ndb");

namespace
{
    constexpr int32_t NameDatabaseBlockVersion = 0;
    constexpr char NameDatabaseUpperCaseOffset = 'a' - 'A';

    bool NameDatabaseIsLower(char c) { return c >= 'a' && c <= 'z'; }
    bool NameDatabaseIsLetter(char c) { return NameDatabaseIsLower(c) || (c >= 'A' && c <= 'Z'); }

    // Reads exactly four characters and needs no terminator. The first letter lands in the highest
    // byte, so comparing keys as numbers orders windows alphabetically: "abcd" gives 0x61626364.
    // The unsigned cast keeps a negative char from spreading its sign bits over the other letters.
    uint32_t NameDatabaseKey(const char* letters)
    {
        uint32_t key = 0;
        for (int32_t i = 0; i < NameDatabase::WindowLength; ++i)
            key = (key << 8) | static_cast<uint8_t>(letters[i]);
        return key;
    }

    // The database of the path through the resource cache; null when it cannot be had.
    const NameDatabase* NameDatabaseLoaded(const wchar_t* path)
    {
        Object::ExternalFactory* cache = Object::ExternalFactory::Get();
        if (cache == nullptr)
            return nullptr;
        const Object::External* found = cache->FindOrLoad(System::Filename(path));
        // The path alone does not fix the type of the resource, so the type is checked before the
        // static cast.
        return found != nullptr && found->IsDerivedFrom(NameDatabase::TypeId()) ? static_cast<const NameDatabase*>(found)
                                                                                : nullptr;
    }
}

uint32_t NameDatabase::Window::Key() const
{
    return NameDatabaseKey(letters);
}

void NameDatabase::Window::Serialize(IO::Serializer& serializer)
{
    serializer.SerializeBytes(WindowLength, letters);
    serializer.Serialize(mayEnd);
    serializer.Serialize(next);
}

NameDatabase::NameDatabase() {}

NameDatabase::~NameDatabase() {}

bool NameDatabase::Compile(const System::Filename&)
{
    return false;
}

bool NameDatabase::Serialize(IO::Stream& stream)
{
    IO::Serializer serializer(stream, NameDatabaseBlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    serializer.SerializeArray(windows);
    serializer.SerializeArray(starts);
    int32_t characterCount = nameCharacters.GetCount();
    if (serializer.SerializeCount(characterCount, 1, 1))
    {
        // When reading, the array must have its full size first, because the bytes are then read
        // straight into its storage.
        if (reading)
            nameCharacters.SetCount(characterCount);
        serializer.SerializeBytes(characterCount, nameCharacters.GetData());
    }
    serializer.SerializeArray(names);
    // The soundness check runs only on a complete read. Clearing all four tables together matters
    // because starts index windows and names index the characters.
    if (reading && (serializer.HasFailed() || !IsSound()))
    {
        serializer.SetFailed();
        windows.Clear();
        starts.Clear();
        nameCharacters.Clear();
        names.Clear();
    }
    return !serializer.HasFailed();
}

bool NameDatabase::IsSound() const
{
    if (starts.GetCount() == 0)
        return false;
    for (int32_t i = 0; i < windows.GetCount(); ++i)
    {
        const Window& window = windows[i];
        // Comparing with >= also refuses a repeated window, not only a wrong order. The allowed
        // next bits are 0 to 26: the letters and the end bit.
        if ((window.next & ~NextMask) != 0 || (i > 0 && windows[i - 1].Key() >= window.Key()))
            return false;
        for (char letter : window.letters)
        {
            if (!NameDatabaseIsLower(letter))
                return false;
        }
    }
    for (int32_t i = 0; i < starts.GetCount(); ++i)
    {
        // Starts are unsigned, so only the upper bound needs a check. As there is at least one
        // start, passing it also proves that there is a window.
        if (starts[i] >= windows.GetCount())
            return false;
    }
    const int32_t characterCount = nameCharacters.GetCount();
    // The last byte ends the last name: every offset inside the characters then reaches a zero.
    if (names.GetCount() > 0 && (characterCount == 0 || nameCharacters[characterCount - 1] != 0))
        return false;
    for (int32_t i = 0; i < names.GetCount(); ++i)
    {
        // The offset has to be checked before GetName turns it into a pointer that the letter loop
        // follows.
        if (names[i] < 0 || names[i] >= characterCount)
            return false;
        const char* name = GetName(i);
        if (*name == 0)
            return false;
        for (const char* c = name; *c != 0; ++c)
        {
            if (!NameDatabaseIsLetter(*c))
                return false;
        }
        if (i > 0 && std::strcmp(GetName(i - 1), name) >= 0)
            return false;
    }
    return true;
}

bool NameDatabase::BuildFromNames(const std::vector<std::string>& source, std::string* error)
{
    // The set drops repeats and yields the names sorted for the name table, while the vector keeps
    // the order of first appearance, which decides the order of the start windows.
    std::set<std::string> listed;
    std::vector<std::string> ordered;
    for (const std::string& name : source)
    {
        std::string lower;
        for (char c : name)
        {
            if (!NameDatabaseIsLetter(c))
            {
                if (error != nullptr)
                    *error = "\"" + name + "\" holds a character that is not a letter a-z";
                return false;
            }
            lower += NameDatabaseIsLower(c) ? c : static_cast<char>(c + NameDatabaseUpperCaseOffset);
        }
        if (static_cast<int32_t>(lower.size()) < WindowLength)
        {
            if (error != nullptr)
                *error = "\"" + name + "\" has fewer than four letters";
            return false;
        }
        if (listed.insert(lower).second)
            ordered.push_back(lower);
    }
    if (ordered.empty())
    {
        if (error != nullptr)
            *error = "the list holds no name";
        return false;
    }

    // The map iterates by ascending key, so a window's position in it is also its index in the
    // windows array.
    std::map<uint32_t, Window> found;
    std::vector<uint32_t> startKeys;
    for (const std::string& name : ordered)
    {
        const int32_t length = static_cast<int32_t>(name.size());
        for (int32_t i = 0; i + WindowLength <= length; ++i)
        {
            const uint32_t key = NameDatabaseKey(name.data() + i);
            Window& window = found[key];
            std::memcpy(window.letters, name.data() + i, WindowLength);
            // A window shared by several names collects the bits of all of them. For "hanna"
            // alone, "hann" gets bit 0 for the following 'a', and "anna" gets the end bit and may
            // end.
            if (i + WindowLength < length)
                window.next |= 1u << (name[i + WindowLength] - 'a');
            else
            {
                window.next |= EndBit;
                window.mayEnd = 1;
            }
            if (i == 0 && std::find(startKeys.begin(), startKeys.end(), key) == startKeys.end())
                startKeys.push_back(key);
        }
    }
    if (found.size() > 0xFFFF)
    {
        if (error != nullptr)
            *error = "the names make more windows than a start index can hold";
        return false;
    }

    // The old tables are dropped only after the last check that can fail, so a refused list leaves
    // the database as it was.
    windows.Clear();
    starts.Clear();
    nameCharacters.Clear();
    names.Clear();
    for (const auto& [key, window] : found)
        windows.Add(window);
    for (uint32_t key : startKeys)
        starts.Add(static_cast<uint16_t>(std::distance(found.begin(), found.find(key))));
    // Stored as a generated name reads: the first letter upper case. Upper-casing the first letter keeps the order.
    for (const std::string& name : listed)
    {
        // The offset is taken before the letters are added. "anna" and "hanna" are stored as
        // "Anna" at 0 and "Hanna" at 5, since each name is followed by a zero byte.
        names.Add(nameCharacters.GetCount());
        for (size_t i = 0; i < name.size(); ++i)
            nameCharacters.Add(i == 0 ? static_cast<char>(name[i] - NameDatabaseUpperCaseOffset) : name[i]);
        nameCharacters.Add(0);
    }
    return true;
}

int32_t NameDatabase::FindWindow(const char* letters) const
{
    const uint32_t key = NameDatabaseKey(letters);
    int32_t low = 0;
    int32_t high = windows.GetCount() - 1;
    while (low <= high)
    {
        const int32_t middle = low + (high - low) / 2;
        const uint32_t at = windows[middle].Key();
        if (at == key)
            return middle;
        if (at < key)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

// The search is case-sensitive: with "Anna" listed, "anna" is not found. Generated names match
// because they too start with an upper-case letter.
bool NameDatabase::ContainsName(const char* text) const
{
    int32_t low = 0;
    int32_t high = names.GetCount() - 1;
    while (low <= high)
    {
        const int32_t middle = low + (high - low) / 2;
        const int32_t order = std::strcmp(GetName(middle), text);
        if (order == 0)
            return true;
        if (order < 0)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return false;
}

void NameDatabase::GenerateLetters(System::Random& random, int32_t minLength, int32_t maxLength, char* buffer) const
{
    if (starts.GetCount() == 0)
        return;
    // The walk writes up to 2 x maxLength letters: kept inside the buffer with its terminator, and the threshold's
    // range never empty.
    minLength = std::clamp(minLength, 0, MaxLength - WindowLength);
    // The minimum is limited to 123 first, so that minLength + 4 cannot pass 127 and the bounds of
    // this clamp stay in order.
    maxLength = std::clamp(maxLength, minLength + WindowLength, MaxLength);

    const Window& first = windows[starts[static_cast<int32_t>(random.Rand(static_cast<uint32_t>(starts.GetCount())))]];
    std::memcpy(buffer, first.letters, WindowLength);
    buffer[0] = static_cast<char>(buffer[0] - NameDatabaseUpperCaseOffset);
    // The walk keeps its own lower-case copy of the last four letters, because the upper-case
    // initial in the buffer would match no window.
    char current[WindowLength];
    std::memcpy(current, first.letters, WindowLength);

    const int32_t threshold = random.Rand(minLength, maxLength - WindowLength);
    int32_t cut = -1;
    // At step i the buffer already holds i + 4 letters. With maxLength 127 there are 251 steps,
    // the last writing index 254, which leaves byte 255 as the zero terminator.
    const int32_t steps = 2 * maxLength - (WindowLength - 1);
    for (int32_t i = 0; i < steps; ++i)
    {
        const int32_t index = FindWindow(current);
        // Built tables hold a window for every letter they allow next, but IsSound does not check
        // this for tables that were read. The walk then ends with the letters it has, and the
        // zeroed buffer terminates them.
        if (index < 0)
            return;
        const Window& window = windows[index];
        const uint32_t next = window.next & NextMask;
        if (next == 0)
            return;
        if (i >= maxLength && window.MayEnd())
            return;
        // Remembers the length up to and including this window, for the cut after the loop. It
        // stays -1 when no window passed may end, and then nothing is cut.
        if (window.MayEnd())
            cut = i + WindowLength;
        // Picks one of the set bits by counting down, and unset bits do not use up the count. With
        // bits 0, 4 and 26 set, a draw of 1 gives 'e' and a draw of 2 gives the end bit.
        int32_t remaining = static_cast<int32_t>(random.Rand(static_cast<uint32_t>(__builtin_popcount(next))));
        int32_t letter = 0;
        for (; letter <= LetterCount; ++letter)
        {
            if ((next & (1u << letter)) != 0 && remaining-- == 0)
                break;
        }
        // Drawing the end bit stops the name at any step. From the threshold on, the name also
        // stops wherever the end bit is set, whatever letter was drawn.
        if ((i >= threshold && (next & EndBit) != 0) || letter == LetterCount)
        {
            buffer[i + WindowLength] = 0;
            return;
        }
        buffer[i + WindowLength] = static_cast<char>('a' + letter);
        // Slides the window by one letter: "hann" followed by 'a' becomes "anna". The ranges
        // overlap, hence memmove.
        std::memmove(current, current + 1, WindowLength - 1);
        current[WindowLength - 1] = static_cast<char>('a' + letter);
    }
    if (cut > 0)
        buffer[cut] = 0;
}

System::String GenerateName(const NameDatabase* database, System::Random& random, int32_t minLength,
                            int32_t maxLength)
{
    if (database == nullptr)
        return System::String();
    char buffer[NameDatabase::BufferSize];
    for (int32_t attempt = 0; attempt < NameDatabase::Attempts; ++attempt)
    {
        // Needed on every attempt: some walks stop without writing a terminator, so letters of a
        // longer earlier candidate would otherwise show behind a shorter one.
        std::memset(buffer, 0, sizeof(buffer));
        database->GenerateLetters(random, minLength, maxLength, buffer);
        if (static_cast<int32_t>(std::strlen(buffer)) >= minLength && !database->ContainsName(buffer))
            break;
    }
    return System::String(System::AnsiString(buffer));
}

// A start window already supplies four letters, so a candidate from a filled database meets the
// minimum of 3 and is retried only when it is a listed name.
System::String GenerateCitizenName(System::Random& random, bool female)
{
    return GenerateName(NameDatabaseLoaded(female ? NameDatabase::FemalePath : NameDatabase::MalePath), random,
                        NameDatabase::CitizenMinLength, NameDatabase::CitizenMaxLength);
}

System::String GenerateTownName(System::Random& random, int32_t maxLength)
{
    System::String name = GenerateName(NameDatabaseLoaded(NameDatabase::CitiesPath), random,
                                       NameDatabase::TownMinLength, maxLength);
    const int32_t length = name.GetLength();
    // "Granvill" has 8 letters, so letters 4 to 7 are compared and the name becomes "Granville".
    if (length > 4 && name.SubString(length - 4, length - 1) == System::String(L"vill"))
        name += L'e';
    return name;
}
