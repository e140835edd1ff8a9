#pragma once

// Compiled files of particle systems, written byte for byte in the form the engine reads, from a description that is
// written as it stands: nothing is checked, so a description may also make a file the engine refuses. The material
// instance is given by path (an empty path stores an absent reference) and written in the path form.
//
// WriteParticleSystemData writes the class's two blocks on a binary stream, for composing files;
// WriteParticleSystem writes a whole compiled file (header, then the blocks) and returns true when every byte was
// written.

#include "graphics/ParticleSystem.h"
#include "io/Stream.h"
#include "system/Filename.h"

#include <cstdint>

namespace ResourceWriter
{
    struct ParticleSystemDescription
    {
        bool instanced = true;
        int32_t stateCount = 1;
        int32_t capacity = 15;
        System::Filename material;
        Graphics::ParticleSystem::Parameters parameters;
    };

    void WriteParticleSystemData(IO::Stream& stream, const ParticleSystemDescription& system);

    bool WriteParticleSystem(const System::Filename& file, const ParticleSystemDescription& system);
}
