/*
 * Exercises Serializer by writing values into memory streams, comparing the result with frames
 * assembled by hand, and reading the bytes back through the same Serialize calls, whose direction
 * comes from the stream. Constructing a Serializer opens a versioned block on a stream and
 * destroying it closes the block, so the braces inside the tests decide where frames end and when
 * positions may be checked. Later tests feed damaged, truncated, oversized and random blocks, and
 * check the failure flag, the untouched targets and the heap counters. Records such as Stall and
 * Parcel stand in for user types, and Stall::Version is the one piece of mutable state the tests
 * share.
 */
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "system/Color.h"
#include "system/Filename.h"
#include "system/MemoryAllocator.h"
#include "system/Random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <type_traits>
#include <utility>
#include <vector>

using IO::MemoryStream;
using IO::Serializer;
using IO::Stream;
using System::String;

namespace
{
    using Bytes = std::vector<uint8_t>;

    // Runs body on a writing memory stream of the given capacity and returns the bytes up to its position.
    Bytes Written(const std::function<void(Stream&)>& body, int32_t capacity = 4096)
    {
        MemoryStream stream;
        stream.Create(capacity);
        body(stream);
        // The bytes are taken only after body has returned. A Serializer local to body is
        // destroyed by then, so its block is closed and the end marker is part of the result.
        return Bytes(stream.GetData(), stream.GetData() + stream.GetCurrentPos());
    }

    Bytes Concat(std::initializer_list<Bytes> parts)
    {
        Bytes out;
        for (const Bytes& part : parts)
            out.insert(out.end(), part.begin(), part.end());
        return out;
    }

    // Lowest byte first whatever the byte order of the host: 0x80FF0010 becomes 10 00 FF 80.
    // Expected frames are built with this and not by copying memory, so they check the stored byte
    // order too.
    Bytes U32(uint32_t v) { return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
    // The conversion to unsigned is modulo 2^32, so -1 becomes FF FF FF FF.
    Bytes I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }

    // A block frame around a payload, as the writer makes it.
    Bytes Block(int32_t version, const Bytes& payload)
    {
        // The size counts the version and the payload, but neither the markers nor itself: a
        // payload of 5 bytes gives size 9. A whole block is therefore 16 bytes longer than its
        // payload, and the payload starts at offset 12. Many offsets and sizes in the tests rely
        // on these two numbers.
        return Concat({U32(0xAAAAAAAAu), U32(static_cast<uint32_t>(4 + payload.size())),
                       U32(static_cast<uint32_t>(version)), payload, U32(0xBBBBBBBBu)});
    }

    enum class Season
    {
        Spring,
        Summer,
        Autumn,
        Winter
    };

    // A record of this module with a block and a version of its own: the width was added in version 2.
    struct Stall
    {
        int32_t goods = 0;
        String owner;
        float width = 1.0f;

        void Serialize(Serializer& outer)
        {
            // Opens a nested block on the stream of the caller, closed when this method returns.
            // While writing, GetVersion gives the Version passed here; while reading, it gives the
            // number stored in the block.
            Serializer serializer(outer.GetStream(), Version);
            serializer.Serialize(goods, L"goods");
            serializer.Serialize(owner, L"owner");
            // Decided by the version of the block, not by the static Version, so a block of
            // version 1 ends after the owner and leaves width at its default of 1.0f.
            if (serializer.GetVersion() >= 2)
                serializer.Serialize(width, L"width");
        }

        // Mutable, so that a test can write as a newer program would. It is shared by all stalls:
        // a test that changes it must put it back, since the others expect 2.
        static inline int32_t Version = 2;
    };

    // A plain record of this module written inline, without a block.
    struct Tile
    {
        int16_t x = 0;
        int16_t y = 0;
        Season season = Season::Spring;

        void Serialize(Serializer& serializer)
        {
            // Two 16-bit numbers and the enumeration, which is stored in four bytes, make 8 bytes
            // a tile. The order of these calls is the stored layout.
            serializer.Serialize(x);
            serializer.Serialize(y);
            serializer.Serialize(season);
        }
    };

    // A memory stream in a text encoding: a serializer gives it no reader or writer.
    class TextMemoryStream : public MemoryStream
    {
    public:
        TextMemoryStream() { _encoding = EncodingText16; }
    };

    // A record that takes far more memory than its one stored byte: counts of it reach the load budget over a
    // payload of a few kilobytes.
    struct Parcel
    {
        uint8_t kind = 0;
        // Never serialized, it only takes room: with kind it makes a Parcel 16384 bytes in memory
        // for one byte in the stream.
        uint8_t ground[16383];

        void Serialize(Serializer& serializer) { serializer.Serialize(kind); }
    };

    // The fewest elements of each kind whose memory passes the load budget.
    constexpr int32_t PastTheBudget(uint64_t elementMemory)
    {
        // The division rounds down, so adding one gives the smallest count strictly above the
        // budget. With a budget of 100 and elements of 30 bytes, 100 / 30 + 1 is 4: four take 120,
        // while three take 90 and still fit.
        return static_cast<int32_t>(Serializer::LoadBudget / elementMemory + 1);
    }

    // A reading stream made of runs of bytes, each followed by a run of zeros that takes no memory: payloads far
    // larger than a test should allocate.
    class ZeroPaddedStream : public Stream
    {
    public:
        struct Run
        {
            Bytes bytes;
            uint32_t zeros;
        };

        explicit ZeroPaddedStream(std::vector<Run> runs) : _runs(std::move(runs)), _position(0), _size(0)
        {
            // Set here because a Serializer works only on streams with the binary encoding. The
            // loop below goes over the member, as the parameter has been moved from by now.
            _encoding = EncodingBinary;
            for (const Run& run : _runs)
                _size += static_cast<uint32_t>(run.bytes.size()) + run.zeros;
        }

        bool Read(int32_t count, void* data) override
        {
            // All or nothing: a read that would pass the end returns false and leaves both the
            // position and the target alone. The sum is formed in 64 bits, so a large count cannot
            // wrap round and slip under the size.
            if (count < 0 || static_cast<uint64_t>(_position) + static_cast<uint32_t>(count) > _size)
                return false;
            uint8_t* out = static_cast<uint8_t*>(data);
            for (int32_t k = 0; k < count; ++k)
                out[k] = ByteAt(_position++);
            return true;
        }
        bool Write(int32_t, const void*) override { return false; }
        bool SetCurrentPos(int32_t position) override
        {
            if (position < 0)
                return false;
            // Positions past the end are accepted here; the next Read then fails its range check.
            _position = static_cast<uint32_t>(position);
            return true;
        }
        uint32_t GetCurrentPos() override { return _position; }
        uint32_t GetSize() override { return _size; }

    private:
        uint8_t ByteAt(uint32_t position) const
        {
            // Position is made relative to each run in turn. With a run of 4 bytes and 10 zeros,
            // position 5 is not below 4, becomes 1, lies below 10 and gives a zero; position 14
            // becomes 10, then 0 at the start of the next run.
            for (const Run& run : _runs)
            {
                if (position < run.bytes.size())
                    return run.bytes[position];
                position -= static_cast<uint32_t>(run.bytes.size());
                if (position < run.zeros)
                    return 0;
                position -= run.zeros;
            }
            return 0;
        }

        std::vector<Run> _runs;
        uint32_t _position;
        uint32_t _size;
    };

    // One block of version 0 whose payload is the runs.
    std::unique_ptr<ZeroPaddedStream> PaddedBlock(std::vector<ZeroPaddedStream::Run> payload)
    {
        // Summed before the frame is added to the list, because the size in the head must cover
        // only the version and the payload.
        uint32_t size = 0;
        for (const ZeroPaddedStream::Run& run : payload)
            size += static_cast<uint32_t>(run.bytes.size()) + run.zeros;
        // The head and the end marker become runs of their own without padding, so a caller can
        // let its payload end in a long run of zeros and still get a closed block.
        payload.insert(payload.begin(), {Concat({U32(0xAAAAAAAAu), U32(4 + size), U32(0)}), 0});
        payload.push_back({U32(0xBBBBBBBBu), 0});
        return std::make_unique<ZeroPaddedStream>(std::move(payload));
    }
}

TEST(SerializerTest, BlocksAreFramedByteForByte)
{
    EXPECT_EQ(Block(3, {}), Written([](Stream& s) { Serializer serializer(s, 3); }));
    // Spelled out in plain bytes once, so that Block itself is checked and not merely compared
    // with the writer. The size is 4: a block without fields holds just its version.
    Bytes expected = {0xAA, 0xAA, 0xAA, 0xAA, 0x04, 0, 0, 0, 0x03, 0, 0, 0, 0xBB, 0xBB, 0xBB, 0xBB};
    EXPECT_EQ(expected, Block(3, {}));

    Bytes fields = Written([](Stream& s) {
        Serializer serializer(s, 7);
        int32_t five = 5;
        bool yes = true;
        serializer.Serialize(five, L"five");
        serializer.Serialize(yes, L"yes");
        EXPECT_EQ(7, serializer.GetVersion());
        EXPECT_FALSE(serializer.HasFailed());
    });
    EXPECT_EQ(Block(7, {5, 0, 0, 0, 1}), fields);
    // The low byte of the size: 4 for the version, 4 for the int and 1 for the bool. The names
    // passed to Serialize add nothing to the bytes.
    EXPECT_EQ(9, fields[4]);
}

TEST(SerializerTest, EveryScalarTypeHasItsWidthAndReadsBack)
{
    bool b = true;
    float f = -2.5f;
    wchar_t w = L'\x263A';
    // Eight different bytes, so a swapped order or a shortened value would show.
    uint64_t u64 = 0x0102030405060708ull;
    int64_t i64 = -2;
    uint32_t u32 = 0xDEADBEEFu;
    int32_t i32 = -300;
    uint16_t u16 = 0xBEEF;
    int16_t i16 = -3;
    uint8_t u8 = 0xFE;
    int8_t i8 = -1;
    // One list of calls for both directions. The variables are captured by reference, so the same
    // lambda writes them and later overwrites them with what it reads.
    auto all = [&](Serializer& s) {
        s.Serialize(b);
        s.Serialize(f);
        s.Serialize(w);
        s.Serialize(u64);
        s.Serialize(i64);
        s.Serialize(u32);
        s.Serialize(i32);
        s.Serialize(u16);
        s.Serialize(i16);
        s.Serialize(u8);
        s.Serialize(i8);
    };
    Bytes bytes = Written([&](Stream& stream) {
        Serializer serializer(stream, 0);
        all(serializer);
    });
    // In the order of the calls above, 37 bytes: the float -2.5 is 0xC0200000, the wide character
    // takes two bytes, and -300 is 0xFFFFFED4, all with the lowest byte first.
    Bytes payload = {1, 0x00, 0x00, 0x20, 0xC0, 0x3A, 0x26, 8, 7, 6, 5, 4, 3, 2, 1, 0xFE, 0xFF, 0xFF, 0xFF,
                     0xFF, 0xFF, 0xFF, 0xFF, 0xEF, 0xBE, 0xAD, 0xDE, 0xD4, 0xFE, 0xFF, 0xFF, 0xEF, 0xBE,
                     0xFD, 0xFF, 0xFE, 0xFF};
    EXPECT_EQ(Block(0, payload), bytes);

    // Cleared so that the checks below can pass only on values that came from the stream.
    b = false, f = 0, w = 0, u64 = 0, i64 = 0, u32 = 0, i32 = 0, u16 = 0, i16 = 0, u8 = 0, i8 = 0;
    MemoryStream stream;
    stream.Open(bytes.data(), static_cast<int32_t>(bytes.size()));
    {
        // The version passed to a reader does not count: 99 is given, and the stored 0 is
        // reported.
        Serializer serializer(stream, 99);
        EXPECT_EQ(0, serializer.GetVersion());
        all(serializer);
        EXPECT_FALSE(serializer.HasFailed());
    }
    // Checked after the scope above has closed the block, so the position includes the end marker.
    EXPECT_EQ(bytes.size(), stream.GetCurrentPos());
    EXPECT_TRUE(b);
    EXPECT_EQ(-2.5f, f);
    EXPECT_EQ(L'\x263A', w);
    EXPECT_EQ(0x0102030405060708ull, u64);
    EXPECT_EQ(-2, i64);
    EXPECT_EQ(0xDEADBEEFu, u32);
    EXPECT_EQ(-300, i32);
    EXPECT_EQ(0xBEEF, u16);
    EXPECT_EQ(-3, i16);
    EXPECT_EQ(0xFE, u8);
    EXPECT_EQ(-1, i8);
}

TEST(SerializerTest, StringsRunsEnumerationsAndArrays)
{
    // The null string in the middle is stored as a bare count of 0. Other strings store their
    // units with the terminator counted, so "bc" has a count of 3 and six bytes of text.
    String texts[3] = {String(L"a"), String(), String(L"bc")};
    String lengthZero(L"");
    Season seasons[2] = {Season::Autumn, Season::Winter};
    Collection::Array<int32_t> numbers;
    numbers.Add(7);
    numbers.Add(-1);
    Collection::Array<String> names;
    names.Add(String(L"x"));
    int32_t untouched[2] = {11, 12};

    Bytes bytes = Written([&](Stream& stream) {
        Serializer serializer(stream, 1);
        serializer.Serialize(3, texts, L"texts");
        serializer.Serialize(lengthZero);
        serializer.Serialize(seasons[0], L"season");
        serializer.Serialize(1, seasons + 1);
        serializer.Serialize(numbers, L"numbers");
        serializer.Serialize(names);
        // Counts of zero and below write nothing, not even a count: the expected payload has no
        // bytes for these two calls.
        serializer.Serialize(0, untouched);
        serializer.Serialize(-3, untouched);
    });
    // One row for each item: the three texts, the string of length zero with only its terminator,
    // the two seasons, and the two arrays. Runs such as texts and seasons store no element count,
    // so a reader must know it; arrays store theirs first.
    Bytes payload = Concat({{2, 0, 0, 0, 'a', 0, 0, 0},
                            {0, 0, 0, 0},
                            {3, 0, 0, 0, 'b', 0, 'c', 0, 0, 0},
                            {1, 0, 0, 0, 0, 0},
                            {2, 0, 0, 0},
                            {3, 0, 0, 0},
                            {2, 0, 0, 0, 7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
                            {1, 0, 0, 0, 2, 0, 0, 0, 'x', 0, 0, 0}});
    EXPECT_EQ(Block(1, payload), bytes);

    // Reading into strings that held texts: the null string leaves its target as it was.
    String read[3] = {String(L"old0"), String(L"old1"), String(L"old2")};
    String readZero;
    Season readSeasons[2] = {};
    Collection::Array<int32_t> readNumbers;
    // Three elements are there before the read, while the stream holds two. The count of 2 checked
    // below shows that loading replaces the content and does not append to it.
    readNumbers.Add(1);
    readNumbers.Add(2);
    readNumbers.Add(3);
    Collection::Array<String> readNames;
    MemoryStream stream;
    stream.Open(bytes.data(), static_cast<int32_t>(bytes.size()));
    {
        Serializer serializer(stream, 1);
        serializer.Serialize(3, read);
        serializer.Serialize(readZero);
        serializer.Serialize(readSeasons[0]);
        serializer.Serialize(1, readSeasons + 1);
        serializer.Serialize(readNumbers);
        serializer.Serialize(readNames);
        EXPECT_FALSE(serializer.HasFailed());
    }
    EXPECT_EQ(String(L"a"), read[0]);
    EXPECT_EQ(String(L"old1"), read[1]);
    EXPECT_EQ(String(L"bc"), read[2]);
    // A count of 1 must give a string that exists with length 0, distinct from the null string,
    // which is stored as 0.
    ASSERT_NE(nullptr, readZero.Get());
    EXPECT_EQ(0, readZero.GetLength());
    EXPECT_EQ(Season::Autumn, readSeasons[0]);
    EXPECT_EQ(Season::Winter, readSeasons[1]);
    ASSERT_EQ(2, readNumbers.GetCount());
    EXPECT_EQ(7, readNumbers[0]);
    EXPECT_EQ(-1, readNumbers[1]);
    ASSERT_EQ(1, readNames.GetCount());
    EXPECT_EQ(String(L"x"), readNames[0]);
}

namespace
{
    // A run of the values and the same values one by one give the same bytes; the run reads back.
    template <typename T>
    void ExpectRunAsSingles(T first, T second, T third)
    {
        SCOPED_TRACE(sizeof(T));
        T values[3] = {first, second, third};
        Bytes run = Written([&](Stream& stream) {
            Serializer serializer(stream, 2);
            serializer.Serialize(3, values);
        });
        Bytes singles = Written([&](Stream& stream) {
            Serializer serializer(stream, 2);
            // Separate calls for the values of one block, so the frame around them is the same as
            // for the run and the two results can be compared whole.
            for (T& value : values)
                serializer.Serialize(value);
        });
        EXPECT_EQ(singles, run);
        // A bool is stored in one byte whatever its size in memory; other types take their own
        // size. Three uint64_t give 16 + 24 = 40 bytes.
        EXPECT_EQ(16 + 3 * (std::is_same_v<T, bool> ? 1 : sizeof(T)), run.size());

        T back[3] = {};
        MemoryStream stream;
        stream.Open(run.data(), static_cast<int32_t>(run.size()));
        Serializer serializer(stream, 0);
        serializer.Serialize(3, back);
        EXPECT_FALSE(serializer.HasFailed());
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(values[i], back[i]);
    }
}

TEST(SerializerTest, ARunIsItsValuesOneByOne)
{
    ExpectRunAsSingles<bool>(true, false, true);
    ExpectRunAsSingles<float>(-2.5f, 1e30f, 0.0f);
    // The zero at the end is an ordinary value here: a run of wide characters has no count and no
    // terminator, unlike a String.
    ExpectRunAsSingles<wchar_t>(L'\x263A', L'a', 0);
    ExpectRunAsSingles<uint64_t>(0x0102030405060708ull, 0, ~0ull);
    // The limits of the signed types in these calls would show a value that is widened, narrowed
    // or given the wrong sign on its way.
    ExpectRunAsSingles<int64_t>(-2, INT64_MAX, 1);
    ExpectRunAsSingles<uint32_t>(0xDEADBEEFu, 1, 0);
    ExpectRunAsSingles<int32_t>(-300, INT32_MIN, 5);
    ExpectRunAsSingles<uint16_t>(0xBEEF, 2, 0xFFFF);
    ExpectRunAsSingles<int16_t>(-3, 300, INT16_MIN);
    ExpectRunAsSingles<uint8_t>(0xFE, 0, 1);
    ExpectRunAsSingles<int8_t>(-1, 127, -128);
}

TEST(SerializerTest, ValueTypesOfOtherModulesUseTheirOwnForms)
{
    System::Filename path(L"Data\\Main.rsc");
    System::Color color(0x80FF0010u);
    System::Random random(42);
    // One draw moves the generator off its starting point, so its position must be restored as
    // well as its words. It shows below as the 1 in the first four stored bytes.
    random.Rand();
    Tile tiles[2] = {{1, -2, Season::Summer}, {3, 4, Season::Winter}};
    Stall stall{12, String(L"Miller"), 3.5f};

    Bytes bytes = Written([&](Stream& stream) {
        Serializer serializer(stream, 0);
        serializer.Serialize(path);
        serializer.Serialize(color);
        serializer.Serialize(random);
        serializer.Serialize(2, tiles);
        serializer.Serialize(stall);
    });
    // Path, colour and generator inline: 4 + 28 bytes, 4 bytes, 4 + 624 x 4 bytes; the tiles 8 bytes each; the
    // stall a nested block of its own.
    Bytes stallBlock = Block(2, Concat({U32(12), U32(7), {'M', 0, 'i', 0, 'l', 0, 'l', 0, 'e', 0, 'r', 0, 0, 0},
                                        {0, 0, 0x60, 0x40}}));
    ASSERT_EQ(16 + 32 + 4 + 2500 + 16 + stallBlock.size(), bytes.size());
    // The stall was written last, so its block lies directly before the four bytes of the outer
    // end marker.
    EXPECT_EQ(Bytes(bytes.end() - 4 - stallBlock.size(), bytes.end() - 4), stallBlock);
    // The path fills offsets 12 to 43: a count, then 14 units with the terminator. The colour
    // follows at 44 and the generator at 48.
    EXPECT_EQ(U32(0x80FF0010u), Bytes(bytes.begin() + 44, bytes.begin() + 48));
    EXPECT_EQ(U32(1), Bytes(bytes.begin() + 48, bytes.begin() + 52));

    // A path stored with slashes reads back with backslashes.
    Bytes slashed(bytes);
    // Past the 12 bytes of the head and the 4 of the count, the fifth unit of the path is its
    // separator. Only the low byte changes; the high byte is zero for both characters.
    slashed[12 + 4 + 2 * 4] = '/';
    System::Filename readPath;
    System::Color readColor;
    // Seeded differently from the generator that was written, so equal draws below must come from
    // the loaded state. A thousand draws are more than the 624 stored words, so the comparison
    // does not stop at the words that were saved.
    System::Random readRandom(1);
    Tile readTiles[2];
    Stall readStall;
    MemoryStream stream;
    stream.Open(slashed.data(), static_cast<int32_t>(slashed.size()));
    {
        Serializer serializer(stream, 0);
        serializer.Serialize(readPath);
        serializer.Serialize(readColor);
        serializer.Serialize(readRandom);
        serializer.Serialize(2, readTiles);
        serializer.Serialize(readStall);
        EXPECT_FALSE(serializer.HasFailed());
    }
    EXPECT_STREQ(L"Data\\Main.rsc", readPath.Get());
    EXPECT_EQ(0x80FF0010u, readColor.AsUInt());
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(random.Rand(), readRandom.Rand()) << "draw " << i;
    EXPECT_EQ(-2, readTiles[0].y);
    EXPECT_EQ(Season::Winter, readTiles[1].season);
    EXPECT_EQ(12, readStall.goods);
    EXPECT_EQ(String(L"Miller"), readStall.owner);
    EXPECT_EQ(3.5f, readStall.width);
}

TEST(SerializerTest, NestedBlocksNestAndAnyReaderEndsAfterItsBlock)
{
    // Outer block: an int, a nested block with a string and a block nested in that, then another int.
    Bytes bytes = Written([](Stream& stream) {
        Serializer outer(stream, 5);
        int32_t first = 1, last = 2;
        outer.Serialize(first);
        {
            Serializer inner(stream, 6);
            String text(L"hi");
            inner.Serialize(text);
            // Declared after inner and so destroyed before it, which puts its end marker inside
            // the inner block. The closing brace must come before the outer int is written, or
            // that int would land in a nested block.
            Serializer innermost(stream, 7);
        }
        outer.Serialize(last);
    });
    Bytes inner = Block(6, Concat({{3, 0, 0, 0, 'h', 0, 'i', 0, 0, 0}, Block(7, {})}));
    EXPECT_EQ(Block(5, Concat({U32(1), inner, U32(2)})), bytes);

    // A second block follows directly, so a reader that stops too early or too late in the first
    // one cannot read version 9 and the value 77.
    Bytes twice = Concat({bytes, Block(9, U32(77))});
    struct Reader
    {
        const char* what;
        std::function<void(Serializer&)> body;
    };
    const Reader readers[] = {
        {"version only, then Skip", [](Serializer& s) { s.Skip(); }},
        {"version only, no Skip", [](Serializer&) {}},
        {"first field, then Skip", [](Serializer& s) {
             int32_t v = 0;
             s.Serialize(v);
             s.Skip();
         }},
        {"the nested block left unread", [](Serializer& s) {
             int32_t v = 0;
             s.Serialize(v);
             // Opened after the first int, where the nested block begins. Its string and the
             // innermost block stay unread, as does the last int of the outer block; the two
             // closes pass over them.
             Serializer inner(s.GetStream(), 0);
             EXPECT_EQ(6, inner.GetVersion());
         }},
    };
    for (const Reader& reader : readers)
    {
        SCOPED_TRACE(reader.what);
        MemoryStream stream;
        stream.Open(twice.data(), static_cast<int32_t>(twice.size()));
        {
            Serializer serializer(stream, 0);
            EXPECT_EQ(5, serializer.GetVersion());
            reader.body(serializer);
            EXPECT_FALSE(serializer.HasFailed());
        }
        // Whatever the body read, closing leaves the stream after the end marker: the payload is 4
        // + 42 + 4 = 50 bytes, so the position is 66.
        EXPECT_EQ(bytes.size(), stream.GetCurrentPos());
        Serializer next(stream, 0);
        int32_t value = 0;
        next.Serialize(value);
        EXPECT_EQ(9, next.GetVersion());
        EXPECT_EQ(77, value);
    }
}

TEST(SerializerTest, AnOlderReaderReadsANewerBlockAndWhatFollows)
{
    Stall newer{5, String(L"Smith"), 2.0f};
    int32_t after = 1234;
    Bytes bytes = Written([&](Stream& stream) {
        // Makes the stall write its block as version 3. The value is put back at the end of the
        // lambda, before the reading part begins and before another test can see it.
        Stall::Version = 3;
        Serializer outer(stream, 0);
        outer.Serialize(newer);
        // A field only version 3 has.
        int32_t extra = -9;
        {
            // The extra number goes into a block of its own after that of the stall, not into the
            // stall's block.
            Serializer again(stream, 3);
            again.Serialize(extra);
        }
        outer.Serialize(after);
        Stall::Version = 2;
    });

    // The reader of version 2 does not know the extra field: each block close moves to the block's end.
    MemoryStream stream;
    stream.Open(bytes.data(), static_cast<int32_t>(bytes.size()));
    Stall older;
    int32_t readAfter = 0;
    {
        Serializer outer(stream, 0);
        outer.Serialize(older);
        {
            // Opened and closed without reading a field. Closing moves past the number inside, so
            // the outer reader finds the value 1234 next.
            Serializer skipped(stream, 0);
        }
        outer.Serialize(readAfter);
        EXPECT_FALSE(outer.HasFailed());
    }
    EXPECT_EQ(5, older.goods);
    EXPECT_EQ(String(L"Smith"), older.owner);
    EXPECT_EQ(2.0f, older.width);
    EXPECT_EQ(1234, readAfter);
    EXPECT_EQ(bytes.size(), stream.GetCurrentPos());
}

TEST(SerializerTest, OnlyBinaryStreamsGetAReaderOrWriter)
{
    TextMemoryStream text;
    // The encoding was set by the constructor and must still hold after Create; the check of
    // GetEncoding below confirms it.
    text.Create(64);
    {
        Serializer serializer(text, 1);
        int32_t v = 5;
        String s(L"abc");
        serializer.Serialize(v);
        serializer.Serialize(s);
        serializer.Serialize(1, &v);
        serializer.SerializeBytes(4, &v);
        serializer.Skip();
        // The failure is there from the start rather than the result of one call, and the version
        // reads -1 instead of the 1 that was passed. The calls above must simply have no effect.
        EXPECT_TRUE(serializer.HasFailed());
        EXPECT_EQ(-1, serializer.GetVersion());
        EXPECT_EQ(Stream::EncodingText16, serializer.GetEncoding());
        EXPECT_EQ(Stream::DirectionWrite, serializer.GetDirection());
        EXPECT_EQ(&text, &serializer.GetStream());
    }
    // Checked after the serializer is gone, so that closing is covered too: neither a head nor an
    // end marker may reach such a stream.
    EXPECT_EQ(0u, text.GetCurrentPos());
}

TEST(SerializerTest, AWriterThatRunsOutOfRoomFails)
{
    MemoryStream stream;
    // Exactly the head of 12 bytes and one 8-byte value. The first write fills the stream and
    // succeeds although no room is left for the end marker; the second one has nowhere to go.
    stream.Create(20);
    Serializer serializer(stream, 0);
    uint64_t big = 1;
    serializer.Serialize(big);
    EXPECT_FALSE(serializer.HasFailed());
    serializer.Serialize(big);
    EXPECT_TRUE(serializer.HasFailed());
}

TEST(SerializerTest, DamagedBlocksFailWithoutTrustingTheirCounts)
{
    // An outer block holding an inner block with the string "ok"; the inner block starts at 12, its string count
    // lies at 24.
    const Bytes good = Block(0, Block(0, Concat({U32(3), {'o', 0, 'k', 0, 0, 0}})));
    // The two end markers close the 42 bytes, so the inner one starts at 34 and the outer one at
    // 38.
    const size_t innerEnd = good.size() - 8;
    // Overwrites four bytes of a fresh copy, so each case differs from the intact block in one
    // field only.
    auto with = [&](size_t at, uint32_t value) {
        Bytes bytes = good;
        Bytes v = U32(value);
        std::copy(v.begin(), v.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        return bytes;
    };
    struct Case
    {
        const char* what;
        Bytes bytes;
        bool fails;
    };
    // The inner size is 14 when intact: version, count and six bytes of text. A count of 4 asks
    // for 8 bytes where 6 remain. A size of 8 places the end at offset 28, where the text lies
    // instead of a marker, and a size of 3 cannot hold even the version.
    const Case cases[] = {
        {"intact", good, false},
        {"negative string count", with(24, 0xFFFFFFFFu), true},
        {"string count beyond the block", with(24, 4), true},
        {"huge string count", with(24, 0x7FFFFFF0u), true},
        {"inner size beyond the outer block", with(16, 40), true},
        {"inner size beyond the stream", with(16, 1000), true},
        {"negative inner size", with(16, 0xFFFFFFF0u), true},
        {"inner size below the version", with(16, 3), true},
        {"inner size that moves its end marker", with(16, 8), true},
        {"wrong inner begin marker", with(12, 0xAAAAAAABu), true},
        {"wrong inner end marker", with(innerEnd, 0xBBBBBBBAu), true},
        {"outer size beyond the stream", with(4, 1000), true},
        {"wrong outer begin marker", with(0, 0x12345678u), true},
        {"truncated", Bytes(good.begin(), good.end() - 1), true},
    };
    System::MemoryAllocator* heap = System::MemoryAllocator::Get();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Room after the bytes, so that only the frames bound the reads.
        Bytes bytes = c.bytes;
        bytes.resize(bytes.size() + 64, 0);
        MemoryStream stream;
        // The pointer is taken after the resize, which may move the buffer. The stream is given
        // the length without the extra zeros.
        stream.Open(bytes.data(), static_cast<int32_t>(c.bytes.size()));
        String text(L"kept");
        Serializer outer(stream, 0);
        {
            Serializer inner(stream, 0);
            // Taken after the string and both serializers exist, so the difference below covers
            // the string read alone.
            int32_t allocations = heap->GetAllocationCount();
            inner.Serialize(text);
            // A refused count allocates nothing and leaves the string as it was.
            if (inner.HasFailed())
            {
                EXPECT_EQ(allocations, heap->GetAllocationCount());
                EXPECT_EQ(String(L"kept"), text);
            }
        }
        // Asked of the outer serializer once the inner one is closed: a wrong inner end marker may
        // come to light only then, and a failure in a nested block must reach the block around it.
        EXPECT_EQ(c.fails, outer.HasFailed());
        if (!c.fails)
        {
            EXPECT_EQ(String(L"ok"), text);
        }
    }
}

TEST(SerializerTest, AValueBeyondItsPayloadFailsInsteadOfReadingTheEndMarker)
{
    // The payload holds one u32 (after the version); a reader that expects a second value or a bool finds no room.
    const Bytes bytes = Block(0, U32(7));
    struct Case
    {
        const char* what;
        std::function<void(Serializer&)> read;
    };
    // The bytes after the payload are the end marker. Reading on would give 0xBBBBBBBB, 0xBB or
    // true, so the starting values 99 and false tell a refused read from one that ran over.
    const Case cases[] = {
        {"u32", [](Serializer& s) { uint32_t v = 99; s.Serialize(v); EXPECT_EQ(99u, v); }},
        {"u8", [](Serializer& s) { uint8_t v = 99; s.Serialize(v); EXPECT_EQ(99, v); }},
        {"bool", [](Serializer& s) { bool v = false; s.Serialize(v); EXPECT_FALSE(v); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Bytes copy = bytes;
        MemoryStream stream;
        stream.Open(copy.data(), static_cast<int32_t>(copy.size()));
        Serializer s(stream, 0);
        uint32_t first = 0;
        s.Serialize(first);
        // The first value fills the payload exactly and must succeed, which shows that the failure
        // comes from the second read alone.
        EXPECT_EQ(7u, first);
        EXPECT_FALSE(s.HasFailed());
        c.read(s);
        EXPECT_TRUE(s.HasFailed());
    }
}

TEST(SerializerTest, CountsWhoseMemoryPassesTheLoadBudgetAreRefused)
{
    // Each payload holds the stored form of what its counts announce; only the memory the elements would take is
    // too much. Nested lists and blocks draw on the budget of the load they belong to.
    const int32_t parcels = PastTheBudget(sizeof(Parcel));
    // Each unit is charged at four bytes here, two for the copy read aside and two for the string
    // that is kept, although it takes two bytes in the stream.
    const int32_t units = PastTheBudget(2 * sizeof(wchar_t));  // a string's units are read aside, then kept
    // One list of this count stays near half of the budget, while two of them are just above it.
    const int32_t half = PastTheBudget(2 * sizeof(Parcel));    // two lists of this count pass it together
    const uint32_t unitBytes = 2 * static_cast<uint32_t>(units);
    struct Case
    {
        const char* what;
        std::vector<ZeroPaddedStream::Run> payload;
        std::function<void(Serializer&)> read;
        bool refused;
    };
    const Case cases[] = {
        {"a list of records", {{I32(parcels), uint32_t(parcels)}},
         [](Serializer& s) {
             Collection::Array<Parcel> list;
             s.Serialize(list);
             EXPECT_EQ(0, list.GetCount());
         },
         true},
        {"a list of bytes of the same count", {{I32(parcels), uint32_t(parcels)}},
         [&](Serializer& s) {
             Collection::Array<uint8_t> list;
             s.Serialize(list);
             EXPECT_EQ(parcels, list.GetCount());
         },
         false},
        {"a list in a list", {{Concat({I32(1), I32(parcels)}), uint32_t(parcels)}},
         [](Serializer& s) {
             Collection::Array<Collection::Array<Parcel>> lists;
             s.Serialize(lists);
             // Either the whole outer list is dropped or its one element stays empty. The count is
             // tested first, so an empty list is not indexed.
             EXPECT_TRUE(lists.GetCount() == 0 || lists[0].GetCount() == 0);
         },
         true},
        {"a string", {{I32(units), unitBytes}},
         [](Serializer& s) {
             String text(L"kept");
             s.Serialize(text);
             EXPECT_EQ(String(L"kept"), text);
         },
         true},
        {"a string in a nested block",
         {{Concat({U32(0xAAAAAAAAu), U32(8 + unitBytes), U32(0), I32(units)}), unitBytes}, {U32(0xBBBBBBBBu), 0}},
         [](Serializer& s) {
             Serializer inner(s.GetStream(), 0);
             String text(L"kept");
             inner.Serialize(text);
             EXPECT_EQ(String(L"kept"), text);
         },
         true},
        {"two lists that pass it together", {{I32(half), uint32_t(half)}, {I32(half), uint32_t(half)}},
         [&](Serializer& s) {
             Collection::Array<Parcel> first, second;
             s.Serialize(first);
             s.Serialize(second);
             // The list loaded before the budget ran out keeps its elements; only the second one
             // is refused.
             EXPECT_EQ(half, first.GetCount());
             EXPECT_EQ(0, second.GetCount());
         },
         true},
    };
    System::MemoryAllocator* heap = System::MemoryAllocator::Get();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Measured outside the scope that holds the stream, the serializer and the lists. Equal
        // numbers at the end show that a refused load gives back what it had taken.
        const int32_t heapBefore = heap->GetBytesInUse();
        {
            std::unique_ptr<ZeroPaddedStream> stream = PaddedBlock(c.payload);
            Serializer serializer(*stream, 0);
            c.read(serializer);
            EXPECT_EQ(c.refused, serializer.HasFailed());
        }
        EXPECT_EQ(heapBefore, heap->GetBytesInUse());
    }
}

TEST(SerializerTest, RandomAndTruncatedBytesFailCleanly)
{
    // A block with every kind of count a reader trusts: a string, two arrays, a nested block with a string run.
    auto schema = [](Serializer& serializer, String& name, Collection::Array<int32_t>& numbers,
                     Collection::Array<Parcel>& parcels, String* run) {
        serializer.Serialize(name);
        serializer.Serialize(numbers);
        serializer.Serialize(parcels);
        Serializer inner(serializer.GetStream(), 0);
        inner.Serialize(2, run);
        int64_t tail = 0;
        inner.Serialize(tail);
    };
    // The seeds: a sound block, and one whose parcel count passes the load budget over a payload of zeros.
    auto seed = [&](int32_t parcelCount) {
        return Written(
            [&](Stream& stream) {
                Serializer serializer(stream, 1);
                String name(L"granary");
                Collection::Array<int32_t> numbers;
                for (int32_t i = 0; i < 5; ++i)
                    numbers.Add(i * 1000);
                serializer.Serialize(name);
                serializer.Serialize(numbers);
                // The parcels are written by hand as a count and one byte each, the form an array
                // of them is read from. Real parcels would need 16384 bytes apiece, which for the
                // hostile seed is more than the load budget.
                serializer.Serialize(parcelCount);
                Bytes kinds(static_cast<size_t>(parcelCount), 0);
                serializer.SerializeBytes(parcelCount, kinds.data());
                String run[2] = {String(L"a"), String(L"bcd")};
                Serializer inner(stream, 0);
                inner.Serialize(2, run);
                int64_t tail = 0;
                inner.Serialize(tail);
            },
            1 << 16);
    };
    const Bytes good = seed(2);
    const Bytes hostile = seed(PastTheBudget(sizeof(Parcel)));

    System::MemoryAllocator* heap = System::MemoryAllocator::Get();
    auto read = [&](const Bytes& bytes) {
        // A copy for each load, and the heap is measured before the stream is opened, so that the
        // comparison at the end spans the life of all objects in the scope.
        Bytes copy = bytes;
        const int32_t heapBefore = heap->GetBytesInUse();
        bool failed = false;
        {
            MemoryStream stream;
            stream.Open(copy.data(), static_cast<int32_t>(copy.size()));
            String name;
            Collection::Array<int32_t> numbers;
            Collection::Array<Parcel> parcels;
            String run[2];
            Serializer serializer(stream, 1);
            schema(serializer, name, numbers, parcels, run);
            // Each stored int takes four bytes, so however large the announced count, the array
            // cannot hold more elements than a quarter of the bytes given.
            EXPECT_LE(numbers.GetCount(), static_cast<int32_t>(bytes.size()) / 4);
            EXPECT_LE(static_cast<uint64_t>(parcels.GetCount()) * sizeof(Parcel), uint64_t{Serializer::LoadBudget});
            EXPECT_LE(stream.GetCurrentPos(), bytes.size());
            failed = serializer.HasFailed();
        }
        EXPECT_EQ(heapBefore, heap->GetBytesInUse());
        return failed;
    };
    EXPECT_FALSE(read(good));
    EXPECT_TRUE(read(hostile));
    // Every proper prefix must fail, down to no bytes at all: the size in the head then reaches
    // past the end, or the head itself is cut short.
    for (size_t length = 0; length < good.size(); ++length)
        EXPECT_TRUE(read(Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(length)))) << length;
    // The hostile block is much longer, so the steps grow with the length: 0, 1, 2, 3, 4, 6, 8, 11
    // and so on by about a quarter.
    for (size_t length = 0; length < hostile.size(); length += 1 + length / 4)
        EXPECT_TRUE(read(Bytes(hostile.begin(), hostile.begin() + static_cast<std::ptrdiff_t>(length)))) << length;

    // A fixed seed gives the same sequence on each run, so a failing trial can be repeated.
    std::mt19937 random(2024);
    for (int trial = 0; trial < 3000; ++trial)
    {
        Bytes bytes;
        if (trial % 2 == 0)
        {
            // Noise behind a plausible frame.
            bytes = Block(1, {});
            // Keeps the begin marker and the size of 4, then fills the rest with noise from the
            // version on. The length runs from 8 to 127 bytes, so some trials end before the
            // version is complete.
            bytes.resize(8 + random() % 120);
            for (size_t k = 8; k < bytes.size(); ++k)
                bytes[k] = static_cast<uint8_t>(random());
        }
        else if (trial % 10 != 9)
        {
            // The good block with a few bytes changed.
            bytes = good;
            // Only odd trials come here, where trial % 4 is 1 or 3, so two or four bytes are
            // drawn; a position may come up twice.
            for (int k = 0; k < 1 + trial % 4; ++k)
                bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
        }
        else
        {
            // The hostile block with a few bytes of its head changed: the counts and the frames.
            bytes = hostile;
            for (int k = 0; k < 1 + trial % 4; ++k)
                bytes[random() % 64] = static_cast<uint8_t>(random());
        }
        // The result is not checked, since a changed letter or number can still leave a sound
        // block. What counts are the limits and the heap comparison inside read.
        read(bytes);
    }
}
