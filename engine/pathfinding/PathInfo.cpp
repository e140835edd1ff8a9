/*
 * Supplies the empty construction and copying of a stateless interface.
 */
#include "pathfinding/PathInfo.h"

namespace Pathfinding
{
    IPathInfo::IPathInfo() {}

    IPathInfo::IPathInfo(const IPathInfo&) {}

    IPathInfo& IPathInfo::operator=(const IPathInfo&) { return *this; }
}
