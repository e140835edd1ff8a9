#pragma once

// What every companion of the plug-in does with the Direct3D objects it owns.

namespace Video
{
    // Releases the Direct3D object when there is one and forgets it.
    template <typename Interface>
    void ReleaseInterface(Interface*& object)
    {
        if (object != nullptr)
            object->Release();
        object = nullptr;
    }
}
