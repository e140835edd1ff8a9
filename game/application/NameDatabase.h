#pragma once

// <windows.h> defines FindWindow as a macro: a unit that includes it before this header (a unity batch, say) would
// otherwise declare and call the table's method under the platform's name.
#ifdef FindWindow
#undef FindWindow
#endif

#include "collection/Array.h"
#include "object/External.h"
#include "object/InPlaceResource.h"
#include "system/String.h"

#include <cstdint>
#include <string>
#include <vector>

namespace IO
{
    class Serializer;
}

namespace System
{
    class Random;
}

// Invented names that sound like those of a list: the four-letter windows of the listed names, each with the letters
// that followed it, the windows that begin a name, and the listed names themselves, sorted. A name is made by walking
// from a random start window to a random next letter, window by window, and is refused when it is one of the listed
// names. The citizens' names come from "Game/Names/Female.ndb" and "Game/Names/Male.ndb", the towns' from
// "Game/Names/Cities.ndb".
//
// Stored form (file version 1025), one serializer block of version 0: the windows as an i32 count and per window its
// four letters, may end (i32) and next (u32); the start windows as an i32 count and u16 indices; the name characters
// as an i32 count and the bytes; the names as an i32 count and i32 offsets into the characters. Only a sound database
// is read: windows strictly ascending with letters a-z and no next bit above the end bit, at least one start, every
// start below the window count, every offset inside the characters and its name ended by a zero byte, names made of
// letters and strictly ascending in byte order.
class NameDatabase : public Object::InPlaceResource<NameDatabase, Object::External>
{
    REFLECTED_TYPE(NameDatabase);

public:
    static constexpr int32_t FileVersion = 1025;
    static constexpr int32_t WindowLength = 4;
    // The letters 'a' + 0 to 'a' + 25 are the low bits of a window's next mask; this one says a name may end there.
    static constexpr int32_t LetterCount = 26;
    static constexpr uint32_t EndBit = 1u << LetterCount;
    static constexpr uint32_t NextMask = (EndBit << 1) - 1;
    // GenerateLetters writes into a zeroed buffer of this many bytes; the longest name asked for fits it with its
    // terminator however the walk goes (it writes at most 2 x maxLength letters).
    static constexpr int32_t BufferSize = 256;
    static constexpr int32_t MaxLength = 127;
    // GenerateName tries this many candidates; the last is taken even when it is a listed name.
    static constexpr int32_t Attempts = 50;
    // What the generators ask of the lists.
    static constexpr int32_t CitizenMinLength = 3;
    static constexpr int32_t CitizenMaxLength = 10;
    static constexpr int32_t TownMinLength = 5;
    static constexpr const wchar_t* FemalePath = L"Game/Names/Female.ndb";
    static constexpr const wchar_t* MalePath = L"Game/Names/Male.ndb";
    static constexpr const wchar_t* CitiesPath = L"Game/Names/Cities.ndb";

    struct Window
    {
        static constexpr uint32_t StoredSize = WindowLength + 4 + 4;

        char letters[WindowLength] = {};
        int32_t mayEnd = 0;  // a name may be cut after this window when the low byte is not 0
        uint32_t next = 0;   // bit k: letter 'a' + k followed the window; EndBit: a name ended with it

        // The letters as one big-endian value: the order of the windows.
        uint32_t Key() const;
        bool MayEnd() const { return (mayEnd & 0xFF) != 0; }
        void Serialize(IO::Serializer& serializer);
    };

    NameDatabase();
    ~NameDatabase() override;

    int32_t GetFileVersion() const override { return FileVersion; }
    // Only compiled databases are read.
    bool Compile(const System::Filename& source) override;
    // Reading refuses a database that is not sound (see above), leaving it empty.
    bool Serialize(IO::Stream& stream) override;

    // Replaces the tables by those of the names (letters only, read without case, each of at least four letters;
    // repeated names count once): a window per four letters in a row, its next bit set for each letter that followed
    // it, the end bit and may end together where a name ended; the windows sorted by their letters, the start windows
    // in the order the names first bring them, the names stored with their first letter upper case and sorted by
    // bytes. False, with nothing changed, when a name breaks those rules or there is none; the fault goes to error.
    bool BuildFromNames(const std::vector<std::string>& names, std::string* error = nullptr);

    // The index of the window with the four letters, -1 when there is none.
    int32_t FindWindow(const char* letters) const;
    // Whether the text is one of the listed names, byte for byte.
    bool ContainsName(const char* text) const;
    // One candidate into the zeroed buffer of BufferSize bytes: a start window, its first letter upper case, then
    // letters walked from window to window, ending where the walk may stop after a length drawn between minLength and
    // maxLength - 4, or is cut after the last window that may end once it runs 2 x maxLength - 4 letters without
    // stopping. maxLength is at most MaxLength, and at least minLength + 4. Nothing is written for a database without
    // start windows.
    void GenerateLetters(System::Random& random, int32_t minLength, int32_t maxLength, char* buffer) const;

    int32_t GetWindowCount() const { return windows.GetCount(); }
    const Window& GetWindow(int32_t index) const { return windows[index]; }
    int32_t GetStartCount() const { return starts.GetCount(); }
    int32_t GetNameCount() const { return names.GetCount(); }
    const char* GetName(int32_t index) const { return nameCharacters.GetData() + names[index]; }

private:
    // Whether the tables read are sound.
    bool IsSound() const;

    Collection::Array<Window> windows;
    Collection::Array<uint16_t> starts;
    Collection::Array<char> nameCharacters;
    Collection::Array<int32_t> names;
};

// Up to NameDatabase::Attempts candidates of the database, each zeroed and generated anew, until one has at least
// minLength letters and is not a listed name; else the last. Empty without a database.
System::String GenerateName(const NameDatabase* database, System::Random& random, int32_t minLength,
                            int32_t maxLength);
// A citizen's name from the female or the male list (loaded through the resource cache), 3 to 10 letters.
System::String GenerateCitizenName(System::Random& random, bool female);
// A town's name from the cities' list, at least 5 letters and at most maxLength; one of over four letters that ends
// in "vill" gains an "e".
System::String GenerateTownName(System::Random& random, int32_t maxLength);
