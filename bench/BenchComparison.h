#pragma once

// The one way every benchmark program measures and prints a figure.
//
// The engine's routine and each named reference run interleaved in the same process, round after round, on the same
// data; the order within a round rotates, so none of them always runs first or last. One warm-up round of each comes
// first and is not counted. Per round, the ratio is reference time / engine time; the figure is the median of the
// rounds, printed as one line:
//
//   <measure>: engine <value> <unit>, <reference> <value> <unit>, ratio <median> (>1: engine faster),
//   spread <min>-<max> over <N> rounds
//
// The values are the medians of each side's rounds; ratio and spread are those of the per-round ratios. scripts/bench
// collects these lines into its table, so measures and reference names hold no ": engine " and no ", ratio ".
//
// Usage:
//   Bench::Comparison("Map<int> find x 100,000", Bench::Unit::NanosecondsPer(100000))
//       .Engine([&] { Bench::Consume(EngineWork()); })
//       .Reference("std::map", [&] { Bench::Consume(StandardWork()); })
//       .Run(15);
// A round that must exclude its own set-up returns the seconds it measured (Bench::Now()) instead of nothing.

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace Bench
{
    // Seconds on the high-resolution counter.
    double Now();

    // Keeps a result alive, so that the work computing it cannot be dropped by the optimiser.
    void Consume(uint64_t value);
    inline void Consume(const void* pointer) { Consume(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer))); }

    // How one round's seconds are shown: a time per unit of work (value = seconds x scale / amount) or a throughput
    // (value = amount x scale / seconds).
    struct Unit
    {
        const char* name;
        double amount;
        double scale;
        bool throughput;

        static Unit NanosecondsPer(double operations) { return {"ns/op", operations, 1e9, false}; }
        static Unit MicrosecondsPer(double operations) { return {"us/op", operations, 1e6, false}; }
        static Unit Milliseconds() { return {"ms", 1.0, 1e3, false}; }
        static Unit MegabytesPerSecond(double bytes) { return {"MB/s", bytes, 1.0 / (1024.0 * 1024.0), true}; }

        double Value(double seconds) const { return throughput ? amount * scale / seconds : seconds * scale / amount; }
    };

    class Comparison
    {
    public:
        Comparison(std::string measure, Unit unit);

        // The engine's round, and one or more named references; each round either returns nothing (the whole call
        // is timed) or returns the seconds it measured itself.
        template <typename Round>
        Comparison& Engine(Round round)
        {
            _engine = Timed(std::move(round));
            return *this;
        }

        template <typename Round>
        Comparison& Reference(std::string name, Round round)
        {
            _references.push_back({std::move(name), Timed(std::move(round))});
            return *this;
        }

        // Runs the rounds and prints one line per reference. Returns the median ratio of the first reference.
        double Run(int rounds);

    private:
        using TimedRound = std::function<double()>;

        struct Named
        {
            std::string name;
            TimedRound round;
        };

        template <typename Round>
        static TimedRound Timed(Round round)
        {
            if constexpr (std::is_void_v<std::invoke_result_t<Round&>>)
            {
                return [round]() mutable {
                    const double start = Now();
                    round();
                    return Now() - start;
                };
            }
            else
            {
                return [round]() mutable { return static_cast<double>(round()); };
            }
        }

        std::string _measure;
        Unit _unit;
        TimedRound _engine;
        std::vector<Named> _references;
    };
}
