#pragma once

#include "collection/Array.h"
#include "object/ExternalPtr.h"
#include "system/String.h"

#include <cstdint>

namespace IO
{
    class Serializer;
    class Stream;
}

namespace UI
{
    class StringTable;
}

class ComponentEntity;

// The town's history: dated, coloured text entries about deaths, disease, fire, tornadoes, merchants, nomads,
// shortages, achievements and scenario results, oldest first. The game loop owns one; producers anywhere add entries,
// the notification ribbon and the event log window read them. An entry's text is its type's template of the "events"
// string table with the month name (@0), the year (@1) and up to three texts of the producer (@2 to @4).
class EventLog
{
public:
    // The event types that have a fixed meaning for more than one producer.
    enum EventType : int32_t
    {
        EventDeathFirst = 0,
        EventDeathNotAnnounced = 2,  // the one cause of death whose group is off by default
        EventDeathLast = 7,
        EventCitizenQuiet = 8,
        EventCitizenQuietLast = 9,
        EventOutbreak = 11,  // the first case of an illness in a healthy town
        EventDisease = 12,
        EventTrade = 13,
        EventNomads = 14,
        EventShortageFirst = 17,
        EventShortageLast = 22,
        EventStorageFullFirst = 23,
        EventStorageFullLast = 24,
        EventAchievement = 25,
        EventScenarioMetTitled = 26,
        EventScenarioFailedTitled = 27,
        EventScenarioMet = 28,
        EventScenarioFailed = 29,
        EventTornado = 30,
        EventFire = 31,
        EventTypeCount = 32,
    };

    // How an entry is announced: not at all, or in one of four colours.
    enum EventKind : int32_t
    {
        KindLogged = 0,
        KindNotice = 1,
        KindTrade = 2,
        KindAlarm = 3,
        KindHonour = 4,
    };

    static constexpr uint32_t ColourNotice = 0xffffff00u;
    static constexpr uint32_t ColourTrade = 0xff8080ffu;
    static constexpr uint32_t ColourAlarm = 0xffff6060u;
    static constexpr uint32_t ColourHonour = 0xffea7517u;
    static constexpr uint32_t ColourPlain = 0xffffffffu;

    // The notification ribbon's groups; group 0 (one cause of death) starts switched off.
    static constexpr int32_t GroupCount = 6;
    static constexpr int32_t GroupQuiet = 5;
    // The result windows the ribbon opens for a scenario's end.
    static constexpr int32_t WindowScenarioMet = 12;
    static constexpr int32_t WindowScenarioFailed = 13;
    static constexpr int32_t NoCategory = -1;
    static constexpr int32_t NoWindow = -1;
    static constexpr int32_t NoTile = -1;

    // A saved log keeps its newest entries up to this many.
    static constexpr int32_t SavedEntryLimit = 200;
    static constexpr int32_t BlockVersion = 1;
    static constexpr int32_t BlockVersionEntries = 1;

    struct Entry
    {
        uint32_t colour = ColourPlain;
        System::String text;
        int32_t type = 0;
        int32_t kind = KindLogged;
        int32_t tile = NoTile;
        int32_t category = NoCategory;
        int32_t resultWindow = NoWindow;

        // The fewest bytes a saved entry takes: colour, an empty text's count and five integers.
        static constexpr uint32_t StoredSize = 7 * 4;
        void Serialize(IO::Serializer& serializer);
    };

    // No string tables, group 0 off and the others on, no entries.
    EventLog();
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // The type's ribbon icon (-1 for none), notification group and result window (-1 for none); a kind's colour.
    static int32_t GetCategory(int32_t type);
    static int32_t GetGroup(int32_t type);
    static int32_t GetResultWindow(int32_t type);
    static uint32_t GetColour(int32_t kind);
    // Whether an entry of the type asks the game to slow down (while the option AutoSlow is on).
    static bool SlowsGame(int32_t type);

    void SetStringTables(UI::StringTable* events, UI::StringTable* seasons);
    // The running game's calendar year as decimal text; its month's name in the seasons table.
    System::String GetYearText() const;
    System::String GetMonthText() const;
    // The type's template with the month, the year and the producer's texts filled in.
    System::String FormatText(int32_t type, const System::String* texts = nullptr, int32_t textCount = 0) const;
    // The tile under the centre of the entity's footprint; -1 for no entity or one without a footprint.
    static int32_t GetEventTile(const ComponentEntity* entity);

    // An entry of the type, its texts formatted from the events table, about the entity (null: none).
    void AddEvent(int32_t type, int32_t kind, const ComponentEntity* entity);
    void AddEvent(int32_t type, int32_t kind, const ComponentEntity* entity, const System::String& text1);
    void AddEvent(int32_t type, int32_t kind, const ComponentEntity* entity, const System::String& text1,
                  const System::String& text2, const System::String& text3);
    // Appends the entry as it stands.
    void AddEntry(const Entry& entry);
    // The first case of an illness in a healthy town: the outbreak text formatted with the month's name, an empty
    // text and the disease's name, in the alarm colour, without a tile; the game slows down as for any alarm.
    void AddOutbreak(const System::String& diseaseName);
    // The game speed drops to 1 when the type asks for it and the option AutoSlow is on.
    static void ApplyAutoSlow(int32_t type);

    int32_t GetEntryCount() const { return entries.GetCount(); }
    const Entry& GetEntry(int32_t index) const { return entries[index]; }
    bool GetNotify(int32_t group) const { return group >= 0 && group < GroupCount && notify[group]; }
    void SetNotify(int32_t group, bool on);

    // One serializer block of BlockVersion: the six switches, then the count and the newest entries up to
    // SavedEntryLimit, oldest first. A stored count outside 0 to SavedEntryLimit or beyond the bytes left fails the
    // block (the log is then empty); a stored tile outside the running game's map reads as -1. False when the block
    // failed.
    bool Persist(IO::Stream& stream);

private:
    void AddEvent(int32_t type, int32_t kind, const ComponentEntity* entity, const System::String* texts,
                  int32_t textCount);

    Object::ExternalPtr<UI::StringTable> events;
    Object::ExternalPtr<UI::StringTable> seasons;
    bool notify[GroupCount];
    Collection::Array<Entry> entries;
};
