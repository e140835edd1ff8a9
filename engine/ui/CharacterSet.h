#pragma once

#include "object/External.h"
#include "system/Api.h"
#include "system/String.h"

#include <cstdint>

namespace IO
{
    class Stream;
}

namespace UI
{
    // The characters a font was drawn for, in the order of the font's glyphs. Read by whatever builds fonts; the
    // engine only carries it.
    //
    // Compiled form (file version 1), one serializer block of version 0: string characters
    class QUENDLE_API CharacterSet : public Object::External
    {
        REFLECTED_TYPE(CharacterSet);

    public:
        static constexpr int32_t FileVersion = 1;

        CharacterSet() = default;
        CharacterSet(const CharacterSet& source) = default;
        CharacterSet& operator=(const CharacterSet& source) = default;
        ~CharacterSet() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading replaces the characters; false when the block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        Object::External* Construct();

        System::String GetCharacters() const { return _characters; }

    private:
        System::String _characters;
    };
}
