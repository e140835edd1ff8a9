#pragma once

#include "system/Api.h"

#include <cstdint>

namespace IO
{
    class ReaderWriter;

    // One load that reads several streams, one inside another, on one thread: a resource and every resource it
    // names, each from its own file. While a scope is open on a thread, the outermost block of every stream opened
    // on that thread takes the memory its counts ask for from the scope's budget (Serializer::LoadBudget for the whole
    // load) instead of a budget of its own, so that a small file naming many files that each stay within the budget
    // is still held to it. A scope opened while another is open on the thread joins that one.
    class QUENDLE_API LoadScope
    {
    public:
        LoadScope();
        ~LoadScope();
        LoadScope(const LoadScope&) = delete;
        LoadScope& operator=(const LoadScope&) = delete;

        // True once a count read inside the load was refused because the budget left could not hold it.
        bool IsBudgetExhausted() const { return _load->_exhausted; }

    private:
        friend class ReaderWriter;

        // The load open on this thread; null when none is.
        static LoadScope* GetOpen();
        // Takes bytes from the load's budget; false, taking nothing and marking the budget exhausted, when fewer are
        // left.
        bool Take(uint64_t bytes);

        LoadScope* _load;  // the scope that opened the load: this one, or the one it joined
        uint64_t _budgetLeft;
        bool _exhausted;
    };
}
