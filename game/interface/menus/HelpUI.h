#pragma once

#include "collection/Array.h"
#include "object/ExternalList.h"
#include "object/ExternalPtr.h"
#include "system/String.h"
#include "ui/DialogController.h"
#include "ui/StringTable.h"

#include <cstdint>

namespace UI
{
    class ButtonElement;
    class ComboElement;
    class ContainerElement;
    class DocumentTextElement;
    class ScrollElement;
}

// The help window's behaviour: a browser over the running game's help topics with a drop-down list of their titles,
// a scrolling page whose links lead to other topics, and Back and Forward over the pages visited, each remembered
// with where it was scrolled. A topic is a string table of the topic list: entry 0 the name links use, entry 1 the
// title, entry 2 the page (document-text markup). Entries of the list that are no string table are left out; each
// list item keeps its topic's list index as user data.
//
// The window's first scroll bar, combo, document text and container are found by class, "buttonBack" and
// "buttonForward" by name; a missing one is done without.
class HelpUI : public UI::DialogController
{
    REFLECTED_TYPE(HelpUI);

public:
    // The element ids the window's parts get.
    enum ElementId : int32_t
    {
        TopicListId = 3700,
        PageId = 3701,
        BackId = 3702,
        ForwardId = 3703,
    };
    // The entries of a topic's string table.
    enum TopicEntry : int32_t
    {
        EntryLink = 0,
        EntryTitle = 1,
        EntryPage = 2,
    };
    static constexpr const wchar_t* BackName = L"buttonBack";
    static constexpr const wchar_t* ForwardName = L"buttonForward";

    // A page visited: the topic's list index and the page's scroll position when it was last left.
    struct HistoryEntry
    {
        int32_t topic;
        float scroll;
    };

    HelpUI();
    ~HelpUI() override;

    // Nothing is saved.
    void Persist(IO::Stream&) override {}
    // Finds the window's parts, gives them their ids and shows the running game's topics.
    void OnCreated() override;
    void OnOpened() override;
    // Back is enabled while there is an earlier page, Forward while there is a later one.
    void OnUpdateLayout() override;
    // A link of the page, Back, Forward and a choice in the list.
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // The list filled from the topics and the first one shown with a history of one page; an empty list shows
    // nothing.
    void ShowTopics(Object::ExternalPtr<Object::ExternalList> list);
    // The selected item's topic at the top of its page, appended to the history after the shown page (later pages
    // are dropped).
    void ShowSelectedTopic();
    // Selects the list item, then ShowSelectedTopic.
    void SelectTopic(int32_t item);
    // The list index of the first string table whose entry 0 is exactly the name; -1 when none is.
    int32_t FindTopic(const System::String& name) const;

    int32_t GetPosition() const { return position; }
    const Collection::Array<HistoryEntry>& GetHistory() const { return history; }
    UI::ComboElement* GetTopicList() const { return topicList; }
    UI::DocumentTextElement* GetPage() const { return page; }
    UI::ContainerElement* GetPageArea() const { return pageArea; }
    UI::ScrollElement* GetScrollBar() const { return scrollBar; }

private:
    // The list item holding the topic; -1 when none does.
    int32_t FindItem(int32_t topic) const;
    // The topic's string table; null outside the list or for another class.
    Object::ExternalPtr<UI::StringTable> GetTopicTable(int32_t topic) const;
    void ShowPage(int32_t topic);
    float GetScroll() const;
    // The shown page's scroll is kept, then the history entry that far from it is shown at its scroll.
    void StepHistory(int32_t step);

    UI::ScrollElement* scrollBar;
    UI::DocumentTextElement* page;
    UI::ComboElement* topicList;
    UI::ButtonElement* buttonBack;
    UI::ButtonElement* buttonForward;
    UI::ContainerElement* pageArea;
    int32_t position;
    Collection::Array<HistoryEntry> history;
    Object::ExternalPtr<Object::ExternalList> topics;
};
