/*
 * Saves and loads a scroll bar's sheet, piece names and settings, and turns them into a live
 * ScrollElement. Loading keeps the names as text; CreateInstance resolves them against the sheet,
 * so a name without a match shows up when an element is made and does not make the load fail.
 */
#include "ui/ScrollDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(ScrollDescription, ElementDescription);

    namespace
    {
        // A bare ScrollElement starts with an inset of 0; one made from a default description gets
        // this 1 instead.
        constexpr int32_t ScrollDefaultEndInset = 1;
        constexpr uint32_t ScrollDefaultBarColor = 0xFFFFFFFF;
        constexpr uint32_t ScrollDefaultReserved = 0xFFFFFFFF;
    }

    ScrollDescription::ScrollDescription()
        : _vertical(true), _endInset(ScrollDefaultEndInset), _barColor(ScrollDefaultBarColor),
          _reserved(ScrollDefaultReserved)
    {
    }

    ScrollDescription::~ScrollDescription() {}

    bool ScrollDescription::Serialize(IO::Stream& stream)
    {
        if (!ElementDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            // The old sheet and names are dropped before reading, so values of an earlier load do
            // not mix with the new ones.
            _sheet = Object::ExternalPtr<SpriteSheet>();
            for (System::String& name : _names)
                name = System::String();
            _vertical = true;
            _endInset = ScrollDefaultEndInset;
            _barColor = ScrollDefaultBarColor;
            _reserved = ScrollDefaultReserved;
        }
        if (!serializer.HasFailed())
            _sheet.Serialize(serializer);
        // The names go through in piece order, the same order CreateInstance uses to index them.
        for (System::String& name : _names)
            serializer.SerializeString(name);
        serializer.Serialize(_vertical);
        serializer.Serialize(_endInset);
        serializer.Serialize(_barColor);
        serializer.Serialize(_reserved);
        return !serializer.HasFailed();
    }

    Object::External* ScrollDescription::Reconstruct()
    {
        // The sheet reference and the strings must be destroyed first, since the constructor
        // builds new ones over the same storage.
        this->~ScrollDescription();
        return new (this) ScrollDescription();
    }

    void ScrollDescription::Destruct() { this->~ScrollDescription(); }

    Object::External* ScrollDescription::Construct() { return new (this) ScrollDescription(); }

    Element* ScrollDescription::CreateInstance(const Dialog*) const
    {
        ScrollElement* element = new ScrollElement();
        if (element == nullptr)
            return nullptr;
        ElementDescription::CreateInstance(element);
        for (int32_t piece = 0; piece < ScrollElement::PieceCount; ++piece)
        {
            // The short-circuit keeps a missing sheet from being dereferenced and skips the lookup
            // for an empty name; both cases give index -1.
            const int32_t index =
                _sheet.IsValid() && !_names[piece].IsEmpty() ? _sheet->GetSpriteIndexFromName(_names[piece]) : -1;
            element->SetSprite(piece, Sprite(_sheet, index));
        }
        element->SetVertical(_vertical);
        element->SetEndInset(_endInset);
        element->SetBarColor(_barColor);
        return element;
    }
}
