/*
 * Turns the rounds registered on a Comparison into medians and ratios and prints them. Run calls
 * each side once uncounted, then stores the seconds by side and round, so that times from the same
 * round can be divided by each other afterwards. Median and Format reduce those lists to the
 * printed figures, while Consume feeds a volatile sink whose reads and writes the optimiser must
 * keep.
 */
#include "BenchComparison.h"

#include "BenchClock.h"

#include <algorithm>
#include <cstdio>

namespace Bench
{
    namespace
    {
        volatile uint64_t sink;

        double Median(std::vector<double> values)
        {
            // Sorts its own copy, since Run still needs the caller's list in round order. The list
            // must not be empty; 4, 1, 3, 2 gives 2.5.
            std::sort(values.begin(), values.end());
            const size_t middle = values.size() / 2;
            return values.size() % 2 != 0 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
        }

        // Four significant digits without an exponent for the usual ranges.
        std::string Format(double value)
        {
            char text[32];
            if (value >= 1000.0)
                snprintf(text, sizeof(text), "%.0f", value);
            else if (value >= 100.0)
                snprintf(text, sizeof(text), "%.1f", value);
            else if (value >= 10.0)
                snprintf(text, sizeof(text), "%.2f", value);
            else if (value >= 0.001)
                snprintf(text, sizeof(text), "%.3f", value);
            else
                snprintf(text, sizeof(text), "%.3g", value);
            return text;
        }
    }

    double Now()
    {
        return BenchNow();
    }

    void Consume(uint64_t value)
    {
        sink = sink + value;
    }

    Comparison::Comparison(std::string measure, Unit unit) : _measure(std::move(measure)), _unit(unit)
    {
    }

    double Comparison::Run(int rounds)
    {
        // A count of zero or less would leave the lists empty, and Median needs at least one
        // value.
        rounds = std::max(rounds, 1);
        // Slot 0 is the engine, the others the references in order.
        std::vector<TimedRound*> sides{&_engine};
        for (Named& reference : _references)
            sides.push_back(&reference.round);
        const size_t count = sides.size();

        for (TimedRound* side : sides)
            (*side)();

        std::vector<std::vector<double>> seconds(count);
        for (int round = 0; round < rounds; ++round)
        {
            for (size_t k = 0; k < count; ++k)
            {
                // With three sides the rounds run 0 1 2, then 1 2 0, then 2 0 1.
                const size_t side = (static_cast<size_t>(round) + k) % count;
                seconds[side].push_back((*sides[side])());
            }
        }

        double first = 0.0;
        const std::string engine = Format(_unit.Value(Median(seconds[0])));
        for (size_t r = 1; r < count; ++r)
        {
            std::vector<double> ratios;
            // Dividing within a round cancels a slowdown that hits both sides alike. The median of
            // these ratios can differ from the quotient of the two printed medians.
            for (int round = 0; round < rounds; ++round)
                ratios.push_back(seconds[r][round] / seconds[0][round]);
            const double ratio = Median(ratios);
            const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
            printf("%s: engine %s %s, %s %s %s, ratio %.2f (>1: engine faster), spread %.2f-%.2f over %d rounds\n",
                   _measure.c_str(), engine.c_str(), _unit.name, _references[r - 1].name.c_str(),
                   Format(_unit.Value(Median(seconds[r]))).c_str(), _unit.name, ratio, *low, *high, rounds);
            if (r == 1)
                first = ratio;
        }
        fflush(stdout);
        return first;
    }
}
