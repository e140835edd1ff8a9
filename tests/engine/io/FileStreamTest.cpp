/*
 * Checks the binary, text and compressed file streams on loose files in a scratch folder and, at
 * the end, on entries of a package. Most tests create a file through a stream, close it or let it
 * go out of scope, and then look at the result twice: as raw bytes through ReadBytes, and through
 * a stream opened for reading. That order matters, because a compressed file has its container
 * only once its writer commits. Stream objects are often reused for another Create or Open, so
 * state left by the previous file would show as a failure.
 */
#include "io/CompressedFileStream.h"
#include "io/FileStream.h"
#include "io/Serializer.h"
#include "FileSystemFixture.h"

#include <gtest/gtest.h>

#include <cstring>

using IO::BinaryFileStream;
using IO::CompressedFileStream;
using IO::FileSystem;
using IO::Stream;
using IO::TextFileStream;
using namespace FileSystemFixture;

namespace
{
    using FileStreamTest = ScratchFileSystem;

    // Repeats a 23-character text whose bytes are raised by 0 to 4, one step more every 7000
    // bytes. Byte 7000 falls on index 8 of the text, a space, and is stored as 33 instead of 32.
    // The text packs well, yet the 32 KB blocks differ, so a block unpacked in the wrong place
    // breaks the comparison.
    Bytes StreamPattern(size_t size)
    {
        Bytes out(size);
        for (size_t k = 0; k < size; ++k)
            out[k] = static_cast<uint8_t>("granary, quarry, mill; "[k % 23] + (k / 7000) % 5);
        return out;
    }
}

// A created file grows while its stream's size stays 0; opened again it reads back what was written.
TEST_F(FileStreamTest, CreateWritesAndOpenReadsLooseFiles)
{
    // The name mixes both slashes, while the check further down reads the file with backslashes
    // only: both spellings must lead to the same file.
    const System::Filename name = InRoot(L"deep/er\\file.bin");
    BinaryFileStream stream;
    EXPECT_EQ(Stream::EncodingBinary, stream.GetEncoding());
    ASSERT_TRUE(stream.Create(name));  // the folders are made too
    EXPECT_EQ(Stream::DirectionWrite, stream.GetDirection());
    EXPECT_EQ(0u, stream.GetSize());
    EXPECT_TRUE(stream.Write(5, "hello"));
    EXPECT_EQ(5u, stream.GetCurrentPos());
    EXPECT_EQ(0u, stream.GetSize());
    // Going back and writing one byte must replace just that byte: "hello" becomes "Jello", still
    // five bytes long.
    EXPECT_TRUE(stream.SetCurrentPos(0));
    EXPECT_TRUE(stream.Write(1, "J"));
    EXPECT_FALSE(stream.SetCurrentPos(-1));
    stream.Close();
    EXPECT_TRUE(System::Filename(stream.GetSource()) == name);
    EXPECT_FALSE(stream.Write(1, "x"));
    EXPECT_EQ(Text("Jello"), ReadBytes(root + L"deep\\er\\file.bin"));

    ASSERT_TRUE(stream.Open(name));
    EXPECT_EQ(Stream::DirectionRead, stream.GetDirection());
    EXPECT_EQ(5u, stream.GetSize());
    char text[8] = {};
    EXPECT_TRUE(stream.SetCurrentPos(1));
    // Four bytes from position 1 end exactly at the size of 5, so the next read of a single byte
    // has to fail. The zeros in the array end the string.
    EXPECT_TRUE(stream.Read(4, text));
    EXPECT_STREQ("ello", text);
    EXPECT_FALSE(stream.Read(1, text));
    EXPECT_FALSE(stream.Write(1, "x"));

    // Creating again replaces the file.
    ASSERT_TRUE(stream.Create(name));
    stream.Close();
    EXPECT_TRUE(ReadBytes(root + L"deep\\er\\file.bin").empty());

    // A missing file leaves the stream closed with its path.
    const System::Filename missing = InRoot(L"missing.bin");
    EXPECT_FALSE(stream.Open(missing));
    EXPECT_TRUE(System::Filename(stream.GetSource()) == missing);
    EXPECT_FALSE(stream.Read(1, text));
    EXPECT_EQ(0u, stream.GetSize());
}

// The serializer's blocks pass through a binary file stream.
TEST_F(FileStreamTest, SerializerBlocksRoundTripThroughAFile)
{
    const System::Filename name = InRoot(L"block.bin");
    {
        // The serializer is declared after the stream and so is destroyed first, while the file
        // can still take the block size written back at its start. The stream then goes too,
        // before the file is opened again.
        BinaryFileStream stream;
        ASSERT_TRUE(stream.Create(name));
        IO::Serializer serializer(stream, 3);
        int32_t value = -77;
        System::String text(L"harbour");
        serializer.Serialize(value, L"value");
        serializer.Serialize(text, L"text");
        EXPECT_FALSE(serializer.HasFailed());
    }
    BinaryFileStream stream;
    ASSERT_TRUE(stream.Open(name));
    IO::Serializer serializer(stream, 3);
    int32_t value = 0;
    System::String text;
    // The same calls in the same order now read, as the stream's direction decides. The variables
    // start at 0 and empty, so the expected values can only come from the file.
    serializer.Serialize(value, L"value");
    serializer.Serialize(text, L"text");
    EXPECT_FALSE(serializer.HasFailed());
    EXPECT_EQ(3, serializer.GetVersion());
    EXPECT_EQ(-77, value);
    EXPECT_TRUE(text == L"harbour");
}

// Text files are 8-bit unless they begin with the UTF-16 mark FF FE.
TEST_F(FileStreamTest, TextFilesTakeTheirEncodingFromTheirFirstBytes)
{
    struct Case
    {
        const char* what;
        Bytes bytes;
        Stream::Encoding encoding;
        // Where reading starts after Open: 2 when the mark was skipped, else 0. The size still
        // counts the mark.
        uint32_t position;
    };
    const Case cases[] = {
        {"empty", {}, Stream::EncodingText8, 0},
        {"one byte", {0xFF}, Stream::EncodingText8, 0},
        {"big-endian mark", {0xFE, 0xFF, 'a', 0}, Stream::EncodingText8, 0},
        {"little-endian mark", {0xFF, 0xFE, 'a', 0}, Stream::EncodingText16, 2},
        {"mark only", {0xFF, 0xFE}, Stream::EncodingText16, 2},
        {"plain text", {'a', 'b', 'c'}, Stream::EncodingText8, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteBytes(root + L"text.txt", c.bytes);
        TextFileStream stream;
        ASSERT_TRUE(stream.Open(InRoot(L"text.txt")));
        EXPECT_EQ(c.encoding, stream.GetEncoding());
        EXPECT_EQ(c.position, stream.GetCurrentPos());
        EXPECT_EQ(c.bytes.size(), stream.GetSize());
    }
    TextFileStream missing;
    EXPECT_FALSE(missing.Open(InRoot(L"missing.txt")));

    // Created UTF-16 text starts with the mark; 8-bit text with nothing.
    {
        TextFileStream stream(System::String(L"Building"), System::String(L"Mill"), 4);
        EXPECT_TRUE(stream.GetObjectType() == L"Building");
        EXPECT_TRUE(stream.GetObjectName() == L"Mill");
        EXPECT_EQ(4, stream.GetObjectVersion());
        ASSERT_TRUE(stream.Create(InRoot(L"wide.txt"), Stream::EncodingText16));
        EXPECT_EQ(Stream::EncodingText16, stream.GetEncoding());
        // The same stream goes on to a second file without a Close, and the mark written to the
        // first must still be there afterwards.
        ASSERT_TRUE(stream.Create(InRoot(L"narrow.txt"), Stream::EncodingText8));
    }
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ((Bytes{0xFF, 0xFE}), ReadBytes(root + L"wide.txt"));
    EXPECT_TRUE(ReadBytes(root + L"narrow.txt").empty());
    TextFileStream wide;
    ASSERT_TRUE(wide.Open(InRoot(L"wide.txt")));
    EXPECT_EQ(Stream::EncodingText16, wide.GetEncoding());
}

// Compressed files: a round trip of several blocks, the empty file of a writer that wrote nothing, and a file that
// is no container.
TEST_F(FileStreamTest, CompressedFilesHoldTheirContainer)
{
    // Three full blocks of 32768 bytes make 98304, which leaves 1696 for a fourth.
    const Bytes plain = StreamPattern(100000);
    const System::Filename name = InRoot(L"res\\mill.crs");
    {
        CompressedFileStream stream;
        ASSERT_TRUE(stream.Create(name));
        EXPECT_TRUE(stream.Write(static_cast<int32_t>(plain.size()), plain.data()));
    }  // the destructor commits
    const Bytes container = ReadBytes(root + L"res\\mill.crs");
    ASSERT_GE(container.size(), 4u);
    // The container starts with its block count, low byte first, so a count below 256 shows whole
    // in this byte.
    EXPECT_EQ(4u, container[0]);  // blocks of 32 KB
    EXPECT_LT(container.size(), plain.size());

    CompressedFileStream reader;
    ASSERT_TRUE(reader.Open(name));
    // The size is that of the unpacked content, not of the file.
    EXPECT_EQ(plain.size(), reader.GetSize());
    Bytes back(plain.size());
    EXPECT_TRUE(reader.Read(static_cast<int32_t>(back.size()), back.data()));
    EXPECT_EQ(plain, back);
    EXPECT_TRUE(reader.Close());

    CompressedFileStream nothing;
    ASSERT_TRUE(nothing.Create(InRoot(L"empty.crs")));
    EXPECT_TRUE(nothing.Close());
    EXPECT_TRUE(IsPresent(root + L"empty.crs"));
    EXPECT_TRUE(ReadBytes(root + L"empty.crs").empty());

    EXPECT_FALSE(reader.Open(InRoot(L"missing.crs")));
    // Read as a block count, the first four bytes give 4294967295, and a table of 8 bytes per
    // block cannot fit in a file of six.
    WriteBytes(root + L"junk.crs", Bytes{0xFF, 0xFF, 0xFF, 0xFF, 1, 2});
    EXPECT_FALSE(reader.Open(InRoot(L"junk.crs")));
    uint8_t byte;
    EXPECT_FALSE(reader.Read(1, &byte));
    EXPECT_FALSE(reader.Create(InRoot(L"empty.crs\\inside.crs")));  // a file stands where a folder must
}

// Streams over package entries: plain and compressed files come from the package like loose ones.
TEST_F(FileStreamTest, StreamsReadPackageEntries)
{
    CompressedFileStream writer;
    ASSERT_TRUE(writer.Create(InRoot(L"packed.crs")));
    const Bytes plain = StreamPattern(70000);
    ASSERT_TRUE(writer.Write(static_cast<int32_t>(plain.size()), plain.data()));
    // The writer stays in scope to the end of the test, so it must be closed here for the package
    // to receive the finished container.
    ASSERT_TRUE(writer.Close());

    LoadPackage(Package::Make({{L"Text\\Wide.txt", {0xFF, 0xFE, 'h', 0, 'i', 0}},
                               {L"Bin\\Four.bin", Text("four")},
                               {L"Res\\Packed.crs", ReadBytes(root + L"packed.crs")}})
                    .bytes);
    // The streams are given no file system, so the package has to be loaded in the one that Get
    // returns.
    ASSERT_EQ(IO::FileSystem::Get(), fileSystem);

    TextFileStream text;
    ASSERT_TRUE(text.Open(InData(L"text/wide.TXT")));
    EXPECT_EQ(Stream::EncodingText16, text.GetEncoding());
    EXPECT_EQ(2u, text.GetCurrentPos());
    wchar_t units[3] = {};
    EXPECT_TRUE(text.Read(4, units));
    EXPECT_STREQ(L"hi", units);

    BinaryFileStream binary;
    ASSERT_TRUE(binary.Open(InData(L"Bin\\Four.bin")));
    EXPECT_EQ(4u, binary.GetSize());
    EXPECT_TRUE(binary.SetCurrentPos(6));  // past the entry: on into the next entry's bytes
    uint8_t next[2] = {};
    EXPECT_TRUE(binary.Read(2, next));
    const Bytes container = ReadBytes(root + L"packed.crs");  // the entry after Four.bin
    // Position 6 less the four bytes of Four.bin is offset 2 in the container. This holds only
    // while Packed.crs directly follows Four.bin in the package.
    EXPECT_EQ((Bytes{container[2], container[3]}), (Bytes{next[0], next[1]}));

    CompressedFileStream compressed;
    ASSERT_TRUE(compressed.Open(InData(L"res\\packed.crs")));
    Bytes back(plain.size());
    EXPECT_TRUE(compressed.Read(static_cast<int32_t>(back.size()), back.data()));
    EXPECT_EQ(plain, back);
}
