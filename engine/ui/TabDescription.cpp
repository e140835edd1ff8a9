/*
 * Loads and saves the layout of a tab set and builds live tab elements from it. Serialize handles
 * the base class's block and then its own, and CreateInstance turns each referenced description
 * into a child element through GroupDescription::CreateChild. The description is not changed by
 * building, so one can serve many elements.
 */
#include "ui/TabDescription.h"

#include "io/Serializer.h"
#include "io/Stream.h"
#include "ui/GroupDescription.h"

namespace UI
{
    REFLECTED_TYPE_DEFINE(TabDescription, ElementDescription);

    void TabDescription::Tab::Serialize(IO::Serializer& serializer)
    {
        if (!serializer.HasFailed())
            button.Serialize(serializer);
        if (!serializer.HasFailed())
            container.Serialize(serializer);
    }

    TabDescription::TabDescription() : _margin(0) {}

    TabDescription::~TabDescription() {}

    bool TabDescription::Serialize(IO::Stream& stream)
    {
        // The base block comes first in the stream, so it must be finished before the serializer
        // for this block is opened. If it fails, this class's own fields stay as they were, even
        // on a read.
        if (!ElementDescription::Serialize(stream))
            return false;
        IO::Serializer serializer(stream, 0);
        if (serializer.GetDirection() == IO::Stream::DirectionRead)
        {
            // Cleared before reading so that a reused description keeps none of its old parts,
            // names or tabs, even when the block fails midway.
            _strip = Object::ExternalPtr<ElementDescription>();
            _body = Object::ExternalPtr<ElementDescription>();
            _frame = Object::ExternalPtr<ElementDescription>();
            _connectorSheet = Object::ExternalPtr<SpriteSheet>();
            for (System::String& name : _connectorNames)
                name = System::String();
            _margin = 0;
            _tabs.SetCount(0);
        }
        for (Object::ExternalPtr<ElementDescription>* part : {&_strip, &_body, &_frame})
        {
            if (!serializer.HasFailed())
                part->Serialize(serializer);
        }
        if (!serializer.HasFailed())
            _connectorSheet.Serialize(serializer);
        // One string is stored per connector piece, so changing ConnectorPieceCount changes the
        // stored form.
        for (System::String& name : _connectorNames)
            serializer.SerializeString(name);
        serializer.Serialize(_margin);
        if (!serializer.HasFailed())
            serializer.SerializeArray(_tabs);
        return !serializer.HasFailed();
    }

    Object::External* TabDescription::Reconstruct()
    {
        this->~TabDescription();
        return new (this) TabDescription();
    }

    void TabDescription::Destruct() { this->~TabDescription(); }

    Object::External* TabDescription::Construct() { return new (this) TabDescription(); }

    Element* TabDescription::CreateInstance(const Dialog* dialog) const
    {
        TabElement* tabs = new TabElement();
        if (tabs == nullptr)
            return nullptr;
        ElementDescription::CreateInstance(tabs);
        // Children are added in a fixed order: strip, body, frame, then a button and container
        // pair per tab. Counting adds from 0, tab i takes 3 + 2i and 4 + 2i, so tab 1 is 5 and 6.
        tabs->AddChild(GroupDescription::CreateChild(dialog, _strip));
        tabs->AddChild(GroupDescription::CreateChild(dialog, _body));
        tabs->AddChild(GroupDescription::CreateChild(dialog, _frame));
        for (int32_t i = 0; i < _tabs.GetCount(); ++i)
        {
            tabs->AddChild(GroupDescription::CreateChild(dialog, _tabs[i].button));
            tabs->AddChild(GroupDescription::CreateChild(dialog, _tabs[i].container));
        }
        if (_connectorSheet.IsValid())
        {
            // A name the sheet lacks gives a sprite with index -1, which SpriteContext skips when
            // drawing; the other pieces are unaffected.
            for (int32_t piece = 0; piece < TabElement::ConnectorPieceCount; ++piece)
                tabs->_connector[piece] =
                    Sprite(_connectorSheet, _connectorSheet->GetSpriteIndexFromName(_connectorNames[piece]));
        }
        tabs->_tabCount = _tabs.GetCount();
        tabs->_margin = _margin;
        // Checked once the children and the tab count are in place. An incomplete tab set is still
        // returned, only disabled, so the caller gets an element to own either way.
        if (!tabs->HasAllParts())
            tabs->SetFlagsOnOff(Element::FlagDisabled, 0);
        tabs->UpdateContainers();
        return tabs;
    }
}
