// The engine's LZF codec against the reference C codec (liblzf 3.6, built from its upstream source with the same
// compiler and flags), on the kinds of data the game compresses: 4 KB blocks, the container's 32 KB blocks and one
// 16 MB stream. Both keep one hash table across calls. Compression and decompression in MB/s of uncompressed bytes;
// both decompressors read the reference's blocks.
#include "BenchComparison.h"
#include "LzfReference.h"
#include "LzfSamples.h"
#include "system/LzfCompression.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
    constexpr int Rounds = 11;
    constexpr size_t StreamSize = 16 * 1024 * 1024;
    // The blocks of a round cover 2 MB of the sample.
    constexpr size_t BlockedSize = 2 * 1024 * 1024;

    using LzfSamples::Bytes;

    struct Layout
    {
        const char* name;
        size_t blockSize;
        size_t totalSize;
    };

    constexpr Layout Layouts[] = {
        {"4 KB blocks", 4096, BlockedSize},
        {"32 KB blocks", 32768, BlockedSize},
        {"16 MB stream", StreamSize, StreamSize},
    };

    // Room for any block: LZF adds at most one control byte per 32 literals.
    size_t Capacity(size_t blockSize)
    {
        return blockSize + blockSize / 32 + 16;
    }

    // One pass of a compressor over the blocks; returns the bytes written.
    template <typename Compress>
    uint64_t CompressAll(const Bytes& data, const Layout& layout, Bytes& packed, std::vector<unsigned>* sizes,
                         Compress compress)
    {
        const size_t capacity = Capacity(layout.blockSize);
        uint64_t total = 0;
        for (size_t b = 0; b * layout.blockSize < layout.totalSize; ++b)
        {
            const unsigned n = compress(data.data() + b * layout.blockSize, static_cast<unsigned>(layout.blockSize),
                                        packed.data() + b * capacity, static_cast<unsigned>(capacity));
            if (sizes != nullptr)
                (*sizes)[b] = n;
            total += n;
        }
        return total;
    }

    template <typename Decompress>
    uint64_t DecompressAll(const Bytes& packed, const std::vector<unsigned>& sizes, const Layout& layout, Bytes& output,
                           Decompress decompress)
    {
        const size_t capacity = Capacity(layout.blockSize);
        uint64_t total = 0;
        for (size_t b = 0; b < sizes.size(); ++b)
            total += decompress(packed.data() + b * capacity, sizes[b], output.data() + b * layout.blockSize,
                                static_cast<unsigned>(layout.blockSize));
        return total;
    }
}

int RunBenchmark(int, char**)
{
    printf("LZF: the engine's codec against liblzf 3.6 (reference C codec, same compiler and flags), %d-bit build\n",
           static_cast<int>(sizeof(void*) * 8));

    System::Compression codec;
    std::vector<LzfReference::Slot> table(LzfReference::TableSize);
    auto engineCompress = [&codec](const uint8_t* in, unsigned length, uint8_t* out, unsigned capacity) {
        const int n = codec.Compress(in, length, out, capacity);
        return n > 0 ? static_cast<unsigned>(n) : 0u;
    };
    auto referenceCompress = [&table](const uint8_t* in, unsigned length, uint8_t* out, unsigned capacity) {
        return lzf_compress(in, length, out, capacity, table.data());
    };
    auto engineDecompress = [](const uint8_t* in, unsigned length, uint8_t* out, unsigned capacity) {
        const int n = System::Compression::Decompress(in, length, out, capacity);
        return n > 0 ? static_cast<unsigned>(n) : 0u;
    };
    auto referenceDecompress = [](const uint8_t* in, unsigned length, uint8_t* out, unsigned capacity) {
        return lzf_decompress(in, length, out, capacity);
    };

    int status = 0;
    for (LzfSamples::Kind kind : LzfSamples::AllKinds)
    {
        const Bytes data = LzfSamples::Make(kind, StreamSize);
        for (const Layout& layout : Layouts)
        {
            const size_t blockCount = layout.totalSize / layout.blockSize;
            Bytes enginePacked(blockCount * Capacity(layout.blockSize));
            Bytes referencePacked(enginePacked.size());
            std::vector<unsigned> engineSizes(blockCount);
            std::vector<unsigned> referenceSizes(blockCount);
            Bytes output(layout.totalSize);
            // The timed compressions write here, so that the blocks the decompressors read stay as they are.
            Bytes scratch(enginePacked.size());
            const std::string what = std::string(LzfSamples::Name(kind)) + ", " + layout.name;

            // Both decompressors must give back the data from both compressors' blocks before anything is timed.
            const uint64_t engineBytes = CompressAll(data, layout, enginePacked, &engineSizes, engineCompress);
            const uint64_t referenceBytes =
                CompressAll(data, layout, referencePacked, &referenceSizes, referenceCompress);
            bool sound = true;
            for (int pair = 0; pair < 4; ++pair)
            {
                const Bytes& packed = pair < 2 ? enginePacked : referencePacked;
                const std::vector<unsigned>& sizes = pair < 2 ? engineSizes : referenceSizes;
                const uint64_t produced = pair % 2 == 0 ? DecompressAll(packed, sizes, layout, output, engineDecompress)
                                                        : DecompressAll(packed, sizes, layout, output, referenceDecompress);
                sound = sound && produced == layout.totalSize &&
                        std::equal(output.begin(), output.end(), data.begin());
            }
            if (!sound)
            {
                printf("%s: a decompressor did not give back the data\n", what.c_str());
                status = 1;
                continue;
            }
            printf("%s: packed to %.1f%% by the engine, %.1f%% by liblzf 3.6\n", what.c_str(),
                   100.0 * static_cast<double>(engineBytes) / static_cast<double>(layout.totalSize),
                   100.0 * static_cast<double>(referenceBytes) / static_cast<double>(layout.totalSize));

            const Bench::Unit unit = Bench::Unit::MegabytesPerSecond(static_cast<double>(layout.totalSize));
            Bench::Comparison("LZF compress " + what, unit)
                .Engine([&] { Bench::Consume(CompressAll(data, layout, scratch, nullptr, engineCompress)); })
                .Reference("liblzf 3.6", [&] {
                    Bench::Consume(CompressAll(data, layout, scratch, nullptr, referenceCompress));
                })
                .Run(Rounds);
            Bench::Comparison("LZF decompress " + what, unit)
                .Engine([&] {
                    Bench::Consume(DecompressAll(referencePacked, referenceSizes, layout, output, engineDecompress));
                })
                .Reference("liblzf 3.6", [&] {
                    Bench::Consume(DecompressAll(referencePacked, referenceSizes, layout, output, referenceDecompress));
                })
                .Run(Rounds);
        }
    }
    return status;
}
