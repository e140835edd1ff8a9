#pragma once

#include "collection/Array.h"
#include "object/ExternalPtr.h"
#include "system/Api.h"
#include "system/String.h"
#include "ui/ElementDescription.h"
#include "ui/SpriteSheet.h"
#include "ui/TabElement.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace UI
{
    // The description of a tab set: strip, body and frame, the connector's sheet and three sprite names, the
    // margin and the tabs, each a button and a container description.
    //
    // Stored form (file version 0x104): the element description's block, then one serializer block of version 0:
    //   strip, body, frame and connector sheet (resource references), strings left, middle and right connector
    //   names, i32 margin, i32 tab count, then per tab the button and the container (references)
    class QUENDLE_API TabDescription : public ElementDescription
    {
        REFLECTED_TYPE(TabDescription);

    public:
        static constexpr int32_t FileVersion = 0x100 + ElementDescription::FileVersion;

        struct QUENDLE_API Tab
        {
            // The fewest bytes one tab takes in a stored block: two references.
            static constexpr uint32_t StoredSize = 1 + 1;

            Object::ExternalPtr<ElementDescription> button;
            Object::ExternalPtr<ElementDescription> container;

            // Both references in order.
            void Serialize(IO::Serializer& serializer);
        };

        // No references, names or tabs, margin 0.
        TabDescription();
        TabDescription(const TabDescription& source) = default;
        TabDescription& operator=(const TabDescription& source) = default;
        ~TabDescription() override;

        int32_t GetFileVersion() const override { return FileVersion; }
        // Reading starts from the defaults; false when either block cannot be read whole.
        bool Serialize(IO::Stream& stream) override;
        Object::External* Reconstruct() override;
        void Destruct() override;
        Object::External* Construct();
        // A new TabElement with the base fields; strip, body and frame, then each tab's button and container made
        // through the dialog; the connector and the margin; the first tab's container shown. Owned by the caller;
        // disabled when a part is missing.
        Element* CreateInstance(const Dialog* dialog) const override;

        Object::ExternalPtr<ElementDescription> GetStrip() const { return _strip; }
        Object::ExternalPtr<ElementDescription> GetBody() const { return _body; }
        Object::ExternalPtr<ElementDescription> GetFrame() const { return _frame; }
        Object::ExternalPtr<SpriteSheet> GetConnectorSheet() const { return _connectorSheet; }
        System::String GetConnectorName(TabElement::ConnectorPiece piece) const { return _connectorNames[piece]; }
        int32_t GetMargin() const { return _margin; }
        int32_t GetTabCount() const { return _tabs.GetCount(); }
        const Tab& GetTab(int32_t index) const { return _tabs[index]; }

    private:
        Object::ExternalPtr<ElementDescription> _strip;
        Object::ExternalPtr<ElementDescription> _body;
        Object::ExternalPtr<ElementDescription> _frame;
        Object::ExternalPtr<SpriteSheet> _connectorSheet;
        System::String _connectorNames[TabElement::ConnectorPieceCount];
        int32_t _margin;
        Collection::Array<Tab> _tabs;
    };
}
