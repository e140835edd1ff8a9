#include "economy/AssignmentPass.h"

void AssignmentPass::Start()
{
    Pairs.Clear();
    Cursor = Pairs.GetCount() - 1;
}

bool AssignmentPass::Step()
{
    if (Cursor < 0)
        return false;
    // Pairs set by hand end the pass at once: there are no queries or steps to run on them yet.
    Pairs.Clear();
    Cursor = -1;
    return true;
}
