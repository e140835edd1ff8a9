/*
 * Keeps one memory budget per thread for nested loads: the first scope becomes the thread's load,
 * later ones point at it, and Take draws on its budget.
 */
#include "io/LoadScope.h"

#include "io/Serializer.h"

namespace IO
{
    namespace
    {
        thread_local LoadScope* openLoad = nullptr;
    }

    LoadScope::LoadScope()
        : _load(openLoad != nullptr ? openLoad : this), _budgetLeft(Serializer::LoadBudget), _exhausted(false)
    {
        if (openLoad == nullptr)
            openLoad = this;
    }

    LoadScope::~LoadScope()
    {
        // Only the scope that opened the load ends it; scopes that joined must be gone by then,
        // since they point at it.
        if (openLoad == this)
            openLoad = nullptr;
    }

    LoadScope* LoadScope::GetOpen() { return openLoad; }

    bool LoadScope::Take(uint64_t bytes)
    {
        LoadScope* load = _load;
        if (bytes > load->_budgetLeft)
        {
            load->_exhausted = true;
            return false;
        }
        load->_budgetLeft -= bytes;
        return true;
    }
}
