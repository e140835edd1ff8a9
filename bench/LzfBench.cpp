// LZF codec throughput on 32 KB blocks (the block size of the compressed streams), against a plain memory copy of the
// same bytes.
#include "BenchClock.h"
#include "system/LzfCompression.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>
#include <windows.h>

namespace
{
    constexpr size_t BlockSize = 32768;
    constexpr size_t BlockCount = 64;  // 2 MB per kind of data

    using Bytes = std::vector<uint8_t>;

    // Repeats the pass over all blocks for at least the given time; returns MB/s of uncompressed bytes.
    template <typename Pass>
    double Throughput(Pass pass, double seconds)
    {
        pass();  // warm the caches
        int rounds = 0;
        double start = BenchNow();
        double elapsed = 0;
        do
        {
            pass();
            ++rounds;
            elapsed = BenchNow() - start;
        } while (elapsed < seconds);
        return static_cast<double>(rounds) * BlockSize * BlockCount / elapsed / (1024.0 * 1024.0);
    }

    Bytes Text(size_t size)
    {
        static const char* const words[] = {"the", "granary", "keeper", "counted", "barley", "while", "miller's",
                                            "cart", "rolled", "past", "old", "stone", "bridge", "woodcutters",
                                            "fishers", "and", "masons", "traded", "goods", "at", "market", "winter",
                                            "came", "early", "to", "valley", "houses", "needed", "firewood"};
        std::mt19937 random(1);
        Bytes out;
        while (out.size() < size)
        {
            const char* word = words[random() % (sizeof(words) / sizeof(words[0]))];
            out.insert(out.end(), word, word + strlen(word));
            out.push_back(random() % 11 == 0 ? '.' : ' ');
            if (random() % 13 == 0)
                out.push_back('\n');
        }
        out.resize(size);
        return out;
    }

    // Records of small integers, floats with few distinct values and short runs, like serialized game data.
    Bytes Mixed(size_t size)
    {
        std::mt19937 random(2);
        Bytes out;
        while (out.size() < size)
        {
            uint32_t id = random() % 500;
            float x = static_cast<float>(random() % 4096) * 0.125f;
            float y = static_cast<float>(random() % 4096) * 0.125f;
            uint16_t flags = static_cast<uint16_t>(random() % 8);
            uint8_t record[16] = {};
            memcpy(record, &id, 4);
            memcpy(record + 4, &x, 4);
            memcpy(record + 8, &y, 4);
            memcpy(record + 12, &flags, 2);
            out.insert(out.end(), record, record + 16);
        }
        out.resize(size);
        return out;
    }

    Bytes Noise(size_t size)
    {
        std::mt19937 random(3);
        Bytes out(size);
        for (auto& b : out)
            b = static_cast<uint8_t>(random());
        return out;
    }
}

int RunBenchmark(int argc, char** argv)
{
    double seconds = 0.5;
    if (argc > 1)
        seconds = atof(argv[1]);

    struct Kind
    {
        const char* name;
        Bytes data;
    };
    const size_t total = BlockSize * BlockCount;
    Kind kinds[] = {{"text", Text(total)}, {"mixed binary", Mixed(total)}, {"zeros", Bytes(total, 0)},
                    {"random", Noise(total)}};

    System::Compression codec;
    // The streams compress into a 32 KB scratch block; a result of 0 stores the block plain.
    const unsigned streamCapacity = BlockSize;
    // Room for every block's packed form, so that even random data has blocks to decompress.
    const unsigned fullCapacity = BlockSize + BlockSize / 32 + 16;

    Bytes packed(BlockCount * fullCapacity);
    Bytes unpacked(total);
    std::vector<unsigned> packedSizes(BlockCount);

    printf("LZF on %u-byte blocks, %u blocks per kind; reference: memcpy of the same bytes\n", static_cast<unsigned>(BlockSize),
           static_cast<unsigned>(BlockCount));
    printf("%-13s %8s %12s %14s %12s %14s %9s\n", "data", "packed", "compress", "vs memcpy", "decompress",
           "vs memcpy", "memcpy");
    int status = 0;
    for (Kind& kind : kinds)
    {
        const uint8_t* source = kind.data.data();

        double copy = Throughput([&] {
            for (size_t b = 0; b < BlockCount; ++b)
                memcpy(unpacked.data() + b * BlockSize, source + b * BlockSize, BlockSize);
        }, seconds);

        unsigned stored = 0;
        double compress = Throughput([&] {
            stored = 0;
            for (size_t b = 0; b < BlockCount; ++b)
            {
                int n = codec.Compress(source + b * BlockSize, BlockSize, packed.data() + b * fullCapacity,
                                       streamCapacity);
                stored += n > 0 ? static_cast<unsigned>(n) : BlockSize;
            }
        }, seconds);

        for (size_t b = 0; b < BlockCount; ++b)
            packedSizes[b] = static_cast<unsigned>(codec.Compress(source + b * BlockSize, BlockSize,
                                                                  packed.data() + b * fullCapacity, fullCapacity));
        double decompress = Throughput([&] {
            for (size_t b = 0; b < BlockCount; ++b)
                System::Compression::Decompress(packed.data() + b * fullCapacity, packedSizes[b],
                                                unpacked.data() + b * BlockSize, BlockSize);
        }, seconds);

        if (memcmp(unpacked.data(), source, total) != 0)
        {
            printf("%s: the round trip changed the data\n", kind.name);
            status = 1;
        }

        printf("%-13s %7.1f%% %7.0f MB/s %13.3fx %7.0f MB/s %13.3fx %4.0f MB/s\n", kind.name,
               100.0 * stored / static_cast<double>(total), compress, compress / copy, decompress, decompress / copy,
               copy);
    }
    printf("(packed: stored bytes as the streams keep them, plain blocks counted at full size)\n");
    return status;
}
