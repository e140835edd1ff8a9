#include "object/InternalFactory.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "object/Factory.h"
#include "object/Internal.h"

#include <algorithm>

namespace Object
{
    InternalFactory* InternalFactory::_singleton = nullptr;

    namespace
    {
        // The most objects a pass reads: each stored index takes a persist-state entry and a registry slot, counted
        // as 12 bytes on both architectures so that both accept the same saves.
        constexpr int32_t InternalFactoryMaxPersistCount = static_cast<int32_t>(IO::Serializer::LoadBudget / 12);
    }

    InternalFactory::InternalFactory()
        : _checkPointers(false), _writing(nullptr), _unknownPointers(0), _unknownPointerHolder(0)
    {
        _singleton = this;
    }

    InternalFactory::InternalFactory(const InternalFactory& source)
        : _objects(source._objects),
          _persistState(source._persistState),
          _marks(source._marks),
          _generator(source._generator),
          _checkPointers(source._checkPointers),
          _writing(nullptr),
          _unknownPointers(source._unknownPointers),
          _unknownPointerHolder(source._unknownPointerHolder)
    {
    }

    InternalFactory& InternalFactory::operator=(const InternalFactory& source)
    {
        _objects = source._objects;
        _persistState = source._persistState;
        _marks = source._marks;
        _generator = source._generator;
        _checkPointers = source._checkPointers;
        _live.Clear();
        _writing = nullptr;
        _unknownPointers = source._unknownPointers;
        _unknownPointerHolder = source._unknownPointerHolder;
        return *this;
    }

    InternalFactory::~InternalFactory()
    {
        if (_singleton == this)
            _singleton = nullptr;
    }

    void InternalFactory::AddObject(Internal* object)
    {
        object->_index = _objects.GetCount();
        object->_id = _generator.Rand();
        _objects.Add(object);
        _marks.Add(0);
    }

    void InternalFactory::RemoveObject(Internal* object)
    {
        int32_t index = object->_index;
        int32_t count = _objects.GetCount();
        if (index < 0 || index >= count || _objects[index] != object)
            return;
        Internal* last = _objects[count - 1];
        _objects[index] = last;
        _marks[index] = _marks[count - 1];
        last->_index = index;
        _objects.SetCount(count - 1);
        _marks.SetCount(count - 1);
        object->_index = -1;
    }

    void InternalFactory::ResetPersistState(IO::Stream& stream)
    {
        int32_t count = 0;
        {
            IO::Serializer serializer(stream, 0);
            count = _objects.GetCount();
            serializer.Serialize(count);
            const bool reading = stream.GetDirection() == IO::Stream::DirectionRead;
            // The count is the writer's whole registry, not the objects the pass holds (a small save made beside many
            // other objects has a count beyond its own bytes), so only a count past what any load may size is damage.
            if (serializer.HasFailed() || count < 0 || (reading && count > InternalFactoryMaxPersistCount))
            {
                serializer.SetFailed();
                count = 0;
            }
        }
        // The registry grows by the objects a read makes, not by the stored count: a damaged count that the bytes
        // still allow would otherwise keep its room for as long as the program runs.
        _persistState.Clear();
        _persistState.SetCount(count, -1);
        for (int32_t i = 0; i < _marks.GetCount(); ++i)
            _marks[i] = 0;
        _live.Clear();
        _writing = nullptr;
        if (stream.GetDirection() == IO::Stream::DirectionWrite)
        {
            _unknownPointers = 0;
            _unknownPointerHolder = 0;
            if (_checkPointers)
            {
                for (int32_t i = 0; i < _objects.GetCount(); ++i)
                    _live.Add(_objects[i]);
                if (_live.GetCount() > 0)
                    std::sort(&_live[0], &_live[0] + _live.GetCount());
            }
        }
    }

    Internal* InternalFactory::PersistObject(IO::Stream& stream, uint32_t id, int32_t index, uint32_t type)
    {
        if (index < 0 || index >= _persistState.GetCount())
            return nullptr;

        if (stream.GetDirection() == IO::Stream::DirectionWrite)
        {
            if (index >= _objects.GetCount() || _objects[index]->_id != id)
                return nullptr;
            Internal* object = _objects[index];
            if (_persistState[index] < 0)
            {
                _persistState[index] = index;
                const Internal* outer = _writing;
                _writing = object;
                object->Persist(stream);
                _writing = outer;
            }
            return object;
        }

        if (_persistState[index] < 0)
        {
            Factory* factory = Factory::Get();
            if (factory == nullptr || !factory->IsDerivedFrom(type, Internal::TypeId()))
                return nullptr;
            Base* made = factory->CreateObject(type);
            if (made == nullptr)
                return nullptr;
            if (!made->IsDerivedFrom(Internal::TypeId()))
            {
                delete made;
                return nullptr;
            }
            Internal* object = static_cast<Internal*>(made);
            object->_id = id;
            _persistState[index] = object->_index;
            _marks[object->_index] = MadeByRead;
            object->Persist(stream);
        }

        // The standing object must still be the one the stream names.
        int32_t standing = _persistState[index];
        if (standing < 0 || standing >= _objects.GetCount())
            return nullptr;
        Internal* object = _objects[standing];
        if (object->_id != id || object->Type() != type)
            return nullptr;
        return object;
    }

    void InternalFactory::ClearPersistState()
    {
        _persistState.Clear();
        _live.Clear();
        _writing = nullptr;
    }

    bool InternalFactory::ClaimReadObject(const Internal* object)
    {
        if (object == nullptr)
            return false;
        const int32_t index = object->_index;
        if (index < 0 || index >= _objects.GetCount() || _objects[index] != object || (_marks[index] & Claimed) != 0)
            return false;
        _marks[index] |= Claimed;
        return true;
    }

    bool InternalFactory::IsFollowable(const Internal* object)
    {
        if (!_checkPointers || object == nullptr)
            return true;
        const Internal* const* first = _live.GetCount() > 0 ? &_live[0] : nullptr;
        const Internal* const* last = first + _live.GetCount();
        if (std::binary_search(first, last, object))
            return true;
        // An object made since the pass started is live all the same.
        for (int32_t i = 0; i < _objects.GetCount(); ++i)
        {
            if (_objects[i] == object)
                return true;
        }
        if (_unknownPointers == 0)
            _unknownPointerHolder = _writing != nullptr ? _writing->Type() : 0;
        ++_unknownPointers;
        return false;
    }

    Internal* InternalFactory::FindReadObject(bool (*picks)(const Internal* object)) const
    {
        for (int32_t i = 0; i < _objects.GetCount(); ++i)
        {
            if ((_marks[i] & MadeByRead) != 0 && picks(_objects[i]))
                return _objects[i];
        }
        return nullptr;
    }

    int32_t InternalFactory::DeleteUnownedReadObjects(HoldsFunction holds)
    {
        // Marked while every one of them is alive: the objects that another of them holds. A holder's destructor
        // reaches what it holds, so those go after every holder (a holder may have been made after what it holds:
        // a component read through a reference before its entity).
        Collection::Array<int32_t> made;
        for (int32_t i = 0; i < _objects.GetCount() && holds != nullptr; ++i)
        {
            if ((_marks[i] & MadeByRead) != 0)
                made.Add(i);
        }
        for (int32_t i = 0; i < made.GetCount(); ++i)
        {
            for (int32_t j = 0; j < made.GetCount(); ++j)
            {
                if (i != j && holds(_objects[made[j]], _objects[made[i]]))
                {
                    _marks[made[i]] |= Held;
                    break;
                }
            }
        }

        // From the top down, the holders and the free objects, then what their holders left: a removal moves the
        // last object into the freed slot, and an object's destructor may delete others of the pass (an entity its
        // components), so the slot is looked at again after each one.
        int32_t deleted = 0;
        for (bool heldPass : {false, true})
        {
            int32_t index = _objects.GetCount() - 1;
            while (index >= 0)
            {
                if (index >= _objects.GetCount())
                    index = _objects.GetCount() - 1;
                else if ((_marks[index] & MadeByRead) != 0 && ((_marks[index] & Held) != 0) == heldPass)
                {
                    _marks[index] = 0;
                    delete _objects[index];
                    ++deleted;
                }
                else
                    --index;
            }
        }
        return deleted;
    }
}
