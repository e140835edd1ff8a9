/*
 * Keeps each object registered with the internal factory from construction to destruction, and
 * clones objects by way of their stored form. Clone makes a new object through the type table, has
 * the source persist itself into a growing memory buffer, then has the clone persist from a copy
 * of those bytes. What Persist does not carry over therefore stays as the new object's constructor
 * left it.
 */
#include "object/Internal.h"

#include "collection/Array.h"
#include "io/MemoryStream.h"
#include "io/Serializer.h"
#include "io/Stream.h"
#include "object/Factory.h"
#include "object/InternalFactory.h"

#include <cstring>

namespace Object
{
    REFLECTED_TYPE_DEFINE_ABSTRACT(Internal, Base);

    namespace
    {
        // A binary stream for writing that grows as it is written, so that a clone's contents are never cut.
        class GrowingStream : public IO::Stream
        {
        public:
            GrowingStream() : _position(0)
            {
                _direction = DirectionWrite;
                _encoding = EncodingBinary;
            }

            bool Write(int32_t count, const void* data) override
            {
                // The sum is taken in 64 bits so it cannot wrap: position 0x7FFFFFF0 plus 0x20
                // gives 0x80000010, which is refused before anything changes.
                if (count < 0 || static_cast<int64_t>(_position) + count > 0x7FFFFFFF)
                    return false;
                int32_t end = static_cast<int32_t>(_position) + count;
                // Grows only when the write passes the end. After seeking back to 0 in a 100-byte
                // buffer, writing 4 bytes overwrites the first 4 and the size stays 100.
                if (end > _bytes.GetCount())
                    _bytes.SetCount(end, 0);
                if (count > 0)
                    std::memcpy(_bytes.GetData() + _position, data, static_cast<size_t>(count));
                _position = static_cast<uint32_t>(end);
                return true;
            }
            bool Read(int32_t, void*) override { return false; }
            bool SetCurrentPos(int32_t position) override
            {
                if (position < 0)
                    return false;
                _position = static_cast<uint32_t>(position);
                return true;
            }
            uint32_t GetCurrentPos() override { return _position; }
            uint32_t GetSize() override { return static_cast<uint32_t>(_bytes.GetCount()); }

            Collection::Array<uint8_t>& GetBytes() { return _bytes; }

        private:
            Collection::Array<uint8_t> _bytes;
            uint32_t _position;
        };
    }

    Internal::Internal() : _index(-1), _id(0)
    {
        if (InternalFactory* registry = InternalFactory::Get())
            registry->AddObject(this);
    }

    // The copy starts with its own blank index and id instead of the source's, and registers as a
    // separate object.
    Internal::Internal(const Internal& source) : Base(source), _index(-1), _id(0)
    {
        if (InternalFactory* registry = InternalFactory::Get())
            registry->AddObject(this);
    }

    Internal::~Internal()
    {
        if (InternalFactory* registry = InternalFactory::Get())
            registry->RemoveObject(this);
    }

    // A subclass that does not override this stores nothing, so its clone is a freshly created
    // object.
    void Internal::Persist(IO::Stream&) {}

    Internal* Internal::Clone()
    {
        Factory* factory = Factory::Get();
        if (factory == nullptr)
            return nullptr;
        Base* made = factory->CreateObject(Type());
        if (made == nullptr)
            return nullptr;
        // The downcast below is valid only for an Internal, so the type is tested first and
        // anything else is deleted.
        if (!made->IsDerivedFrom(Internal::TypeId()))
        {
            delete made;
            return nullptr;
        }
        Internal* clone = static_cast<Internal*>(made);

        // The contents go inside a block of the clone's own, so that a failed write or read of the object's blocks
        // shows on it.
        GrowingStream written;
        bool failed;
        {
            // The inner scope ends the writer before the buffer's bytes are taken; the failure
            // flag has to be fetched while it still exists.
            IO::Serializer writer(written, 0);
            Persist(written);
            failed = writer.HasFailed();
        }
        if (!failed)
        {
            IO::MemoryStream reading;
            Collection::Array<uint8_t>& bytes = written.GetBytes();
            if (!reading.Open(bytes.GetCount()))
                failed = true;
            else
            {
                if (bytes.GetCount() > 0)
                    std::memcpy(reading.GetData(), bytes.GetData(), static_cast<size_t>(bytes.GetCount()));
                // The reader opens the same outer block, version 0, that the writer put around the
                // contents, so both Persist calls start at the same place.
                IO::Serializer reader(reading, 0);
                clone->Persist(reading);
                failed = reader.HasFailed();
            }
        }
        if (failed)
        {
            // Deleting the half-read clone also takes it out of the registry, through the
            // destructor.
            delete clone;
            return nullptr;
        }
        return clone;
    }
}
