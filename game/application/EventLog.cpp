/*
 * Turns game events into log entries, appends them in order of arrival and saves the latest ones.
 * An event's type picks its category and result window from a constant table and its text from the
 * string table, while its kind picks the colour; the calendar reached through GameLoop supplies
 * the month and year. SetStringTables has to come before the first event, or the entry is
 * formatted from an empty text. Some types also drop the game speed to 1 when the option is on.
 */
#include "application/EventLog.h"

#include "application/Calendar.h"
#include "application/GameLoop.h"
#include "application/GameOptions.h"
#include "entity/ComponentEntity.h"
#include "entity/MapComponent.h"
#include "interface/tools/ToolController.h"
#include "world/tilemap/TileMap.h"

#include "io/Serializer.h"
#include "ui/StringTable.h"

#include <algorithm>

namespace
{
    // The ribbon icon, notification group and result window of each event type.
    struct EventTypeRow
    {
        int32_t category;
        int32_t group;
        int32_t window;
    };

    constexpr int32_t NoCat = EventLog::NoCategory;
    constexpr int32_t NoWin = EventLog::NoWindow;
    constexpr int32_t Quiet = EventLog::GroupQuiet;

    // Indexed by event type, so a row's position is its meaning. A row left out at the end would
    // compile and be filled with zeros, which is category 0 and group 0 rather than NoCat and
    // Quiet.
    constexpr EventTypeRow EventTypes[EventLog::EventTypeCount] = {
        {0, 1, NoWin},     {0, 1, NoWin},     {0, 0, NoWin},      {0, 1, NoWin},      // 0-3: deaths
        {0, 1, NoWin},     {0, 1, NoWin},     {0, 1, NoWin},      {0, 1, NoWin},      // 4-7: deaths
        {NoCat, Quiet, NoWin}, {NoCat, Quiet, NoWin}, {NoCat, Quiet, NoWin},          // 8-10
        {1, 2, NoWin},     {2, 2, NoWin},     {5, 4, NoWin},      {8, 4, NoWin},      // 11-14
        {NoCat, Quiet, NoWin}, {NoCat, Quiet, NoWin},                                  // 15, 16
        {6, 3, NoWin},     {6, 3, NoWin},     {6, 3, NoWin},      {6, 3, NoWin},      // 17-20: shortages
        {6, 3, NoWin},     {6, 3, NoWin},                                              // 21, 22
        {7, 3, NoWin},     {7, 3, NoWin},                                              // 23, 24: storage
        {9, Quiet, NoWin},                                                             // 25: achievement
        {10, Quiet, EventLog::WindowScenarioMet},  {11, Quiet, EventLog::WindowScenarioFailed},  // 26, 27
        {10, Quiet, EventLog::WindowScenarioMet},  {11, Quiet, EventLog::WindowScenarioFailed},  // 28, 29
        {4, 2, NoWin},     {3, 2, NoWin},                                              // 30, 31: tornado, fire
    };

    // Guards each table lookup, so a negative or too large type gets the neutral value instead of
    // reading outside the table.
    constexpr bool IsEventType(int32_t type) { return type >= 0 && type < EventLog::EventTypeCount; }
}

// One routine both reads and writes, so the order of these calls is the stored form. Colour and
// category are stored too: a loaded entry keeps the values it was made with, even if the table has
// changed since.
void EventLog::Entry::Serialize(IO::Serializer& serializer)
{
    serializer.Serialize(colour);
    serializer.SerializeString(text);
    serializer.Serialize(type);
    serializer.Serialize(kind);
    serializer.Serialize(tile);
    serializer.Serialize(category);
    serializer.Serialize(resultWindow);
}

EventLog::EventLog()
{
    // Group 0 starts switched off and the others on.
    for (int32_t group = 0; group < GroupCount; ++group)
        notify[group] = group != 0;
}

EventLog::~EventLog() = default;

int32_t EventLog::GetCategory(int32_t type) { return IsEventType(type) ? EventTypes[type].category : NoCategory; }

int32_t EventLog::GetGroup(int32_t type) { return IsEventType(type) ? EventTypes[type].group : GroupQuiet; }

int32_t EventLog::GetResultWindow(int32_t type) { return IsEventType(type) ? EventTypes[type].window : NoWindow; }

uint32_t EventLog::GetColour(int32_t kind)
{
    switch (kind)
    {
    case KindNotice:
        return ColourNotice;
    case KindTrade:
        return ColourTrade;
    case KindAlarm:
        return ColourAlarm;
    case KindHonour:
        return ColourHonour;
    default:
        return ColourPlain;
    }
}

bool EventLog::SlowsGame(int32_t type)
{
    return type == EventOutbreak || type == EventDisease || type == EventTornado || type == EventFire;
}

void EventLog::SetStringTables(UI::StringTable* eventTexts, UI::StringTable* monthNames)
{
    events = eventTexts;
    seasons = monthNames;
}

System::String EventLog::GetYearText() const
{
    const GameLoop* game = GameLoop::Get();
    // Without a running game or a calendar the year reads as 0; a new calendar starts at 1.
    const int32_t year = game != nullptr && game->calendar != nullptr ? game->calendar->GetYear() : 0;
    return System::String::Format(L"%i", year);
}

System::String EventLog::GetMonthText() const
{
    const GameLoop* game = GameLoop::Get();
    if (seasons.IsNull() || game == nullptr || game->calendar == nullptr)
        return System::String();
    // GetMonth gives 0 to 11, so the table needs the month names at those indices.
    return seasons->GetText(game->calendar->GetMonth());
}

System::String EventLog::FormatText(int32_t type, const System::String* texts, int32_t textCount) const
{
    // The parameter positions are fixed: month at 0, year at 1, the caller's texts from 2 on. Both
    // are added even when the month is empty, since leaving one out would shift the texts that
    // follow. An event with three texts passes five parameters.
    Collection::Array<System::String> parameters;
    parameters.Add(GetMonthText());
    parameters.Add(GetYearText());
    for (int32_t i = 0; i < textCount; ++i)
        parameters.Add(texts[i]);
    const System::String format = events.IsNull() ? System::String() : events->GetText(type);
    return System::String::FormatParamList(format, parameters);
}

int32_t EventLog::GetEventTile(const ComponentEntity* entity)
{
    const MapComponent* map = entity != nullptr ? entity->GetComponent<MapComponent>() : nullptr;
    return map != nullptr ? map->GetCenterTileIndex() : NoTile;
}

void EventLog::AddEvent(int32_t type, int32_t kind, const ComponentEntity* entity)
{
    AddEvent(type, kind, entity, nullptr, 0);
}

void EventLog::AddEvent(int32_t type, int32_t kind, const ComponentEntity* entity, const System::String& text1)
{
    AddEvent(type, kind, entity, &text1, 1);
}

void EventLog::AddEvent(int32_t type, int32_t kind, const ComponentEntity* entity, const System::String& text1,
                        const System::String& text2, const System::String& text3)
{
    // Gathers the three texts into one contiguous array, which the pointer and count overload
    // walks.
    const System::String texts[] = {text1, text2, text3};
    AddEvent(type, kind, entity, texts, 3);
}

void EventLog::AddEvent(int32_t type, int32_t kind, const ComponentEntity* entity, const System::String* texts,
                        int32_t textCount)
{
    Entry entry;
    entry.colour = GetColour(kind);
    entry.text = FormatText(type, texts, textCount);
    entry.type = type;
    entry.kind = kind;
    // Keeps a tile index rather than the entity, so the entry does not depend on how long the
    // entity lives.
    entry.tile = GetEventTile(entity);
    entry.category = GetCategory(type);
    entry.resultWindow = GetResultWindow(type);
    entries.Add(entry);
    ApplyAutoSlow(type);
}

// Takes the entry as it stands: nothing is looked up or formatted, and the game is not slowed.
void EventLog::AddEntry(const Entry& entry) { entries.Add(entry); }

void EventLog::AddOutbreak(const System::String& diseaseName)
{
    Collection::Array<System::String> parameters;
    parameters.Add(GetMonthText());
    // An empty text stands in the year's place, so that the disease name stays at position 2,
    // where AddEvent puts its first text.
    parameters.Add(System::String());
    parameters.Add(diseaseName);
    Entry entry;
    entry.colour = ColourAlarm;
    entry.text = System::String::FormatParamList(events.IsNull() ? System::String() : events->GetText(EventOutbreak),
                                                 parameters);
    entry.type = EventOutbreak;
    entry.kind = KindAlarm;
    entry.category = GetCategory(EventOutbreak);
    entry.resultWindow = NoWindow;
    entries.Add(entry);
    ApplyAutoSlow(EventOutbreak);
}

void EventLog::ApplyAutoSlow(int32_t type)
{
    const GameOptions* options = GameOptions::Get();
    GameLoop* game = GameLoop::Get();
    // Sets the speed to 1 whatever it was before; the earlier speed is not remembered here.
    if (SlowsGame(type) && options != nullptr && options->autoSlow && game != nullptr &&
        game->toolController != nullptr)
        game->toolController->speed = 1;
}

void EventLog::SetNotify(int32_t group, bool on)
{
    if (group >= 0 && group < GroupCount)
        notify[group] = on;
}

bool EventLog::Persist(IO::Stream& stream)
{
    IO::Serializer serializer(stream, BlockVersion);
    const bool reading = serializer.GetDirection() == IO::Stream::DirectionRead;
    serializer.Serialize(GroupCount, notify);
    // Blocks older than BlockVersionEntries end after the notification flags. Reading one empties
    // the log, so that entries of the game played before do not stay in it.
    if (serializer.GetVersion() < BlockVersionEntries)
    {
        if (reading)
            entries.SetCount(0);
        return !serializer.HasFailed();
    }

    // A stored count is checked against the bytes left and the limit: the log never holds more than it saves.
    int32_t count = std::min(entries.GetCount(), SavedEntryLimit);
    if (!serializer.SerializeCount(count, Entry::StoredSize, sizeof(Entry)) || count > SavedEntryLimit)
    {
        serializer.SetFailed();
        if (reading)
            entries.SetCount(0);
        return false;
    }
    if (!reading)
    {
        // Writes the newest entries, oldest of them first. With 500 entries and a count of 200,
        // these are indices 300 to 499.
        for (int32_t i = entries.GetCount() - count; i < entries.GetCount(); ++i)
            entries[i].Serialize(serializer);
        return !serializer.HasFailed();
    }

    entries.SetCount(count);
    const GameLoop* game = GameLoop::Get();
    // With no tile map the count is 0 and each entry loses its tile, so the map must be in place
    // before the log is read.
    const int32_t tileCount = game != nullptr && game->tileMap != nullptr ? game->tileMap->GetTileCount() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        Entry& entry = entries[i];
        entry.Serialize(serializer);
        // A tile outside the current map becomes NoTile, so later users of the entry do not get an
        // index beyond the map.
        if (entry.tile < 0 || entry.tile >= tileCount)
            entry.tile = NoTile;
    }
    // A failure part way leaves some entries only partly read, so the whole list is dropped. The
    // notification flags stay as read.
    if (serializer.HasFailed())
        entries.SetCount(0);
    return !serializer.HasFailed();
}
