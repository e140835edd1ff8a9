/*
 * Runs a help browser in which a topic list, page links and a visit history all lead to one shown
 * page. New visits go through ShowSelectedTopic, which appends to the history, while Back and
 * Forward go through StepHistory, which only moves within it. Two numberings are in use: a topic
 * is an index in the resource list, an item is a row of the combo, and FindItem translates from
 * the first to the second. OnCreated must find the elements before ShowTopics fills them.
 */
#include "interface/menus/HelpUI.h"

#include "application/GameLoop.h"

#include "ui/ButtonElement.h"
#include "ui/ComboElement.h"
#include "ui/ContainerElement.h"
#include "ui/DialogInstance.h"
#include "ui/DocumentTextElement.h"
#include "ui/Element.h"
#include "ui/ScrollElement.h"
#include "ui/String.h"
#include "ui/StringTable.h"

REFLECTED_TYPE_DEFINE(HelpUI, UI::DialogController);

namespace
{
    // The first element of exactly the class below the root; null without one.
    template <typename T>
    T* HelpFindType(UI::Element* root)
    {
        return root != nullptr ? static_cast<T*>(root->FindElementType(T::TypeId())) : nullptr;
    }

    UI::ButtonElement* HelpFindButton(UI::Element* root, const wchar_t* name)
    {
        UI::Element* element = root != nullptr ? root->FindElement(System::String(name)) : nullptr;
        // A name says nothing about the class, so it is tested before the cast; a different
        // element counts as no button.
        return element != nullptr && element->IsDerivedFrom(UI::ButtonElement::TypeId())
                   ? static_cast<UI::ButtonElement*>(element)
                   : nullptr;
    }

    void HelpSetId(UI::Element* element, int32_t id)
    {
        if (element != nullptr)
            element->SetElementId(id);
    }

    void HelpEnable(UI::Element* element, bool enable)
    {
        if (element != nullptr)
            element->Enable(enable);
    }
}

HelpUI::HelpUI()
    : scrollBar(nullptr), page(nullptr), topicList(nullptr), buttonBack(nullptr), buttonForward(nullptr),
      pageArea(nullptr), position(-1)
{
}

HelpUI::~HelpUI() { history.Clear(); }

void HelpUI::OnCreated()
{
    // The controller's own element when it has one, else the whole window.
    UI::Element* root = _container;
    if (root == nullptr && _dialog != nullptr)
        root = _dialog->GetRoot();
    scrollBar = HelpFindType<UI::ScrollElement>(root);
    topicList = HelpFindType<UI::ComboElement>(root);
    page = HelpFindType<UI::DocumentTextElement>(root);
    pageArea = HelpFindType<UI::ContainerElement>(root);
    buttonBack = HelpFindButton(root, BackName);
    buttonForward = HelpFindButton(root, ForwardName);
    // OnElementEvent tells the parts apart by these ids, so they are given before any topic is
    // shown.
    HelpSetId(topicList, TopicListId);
    HelpSetId(page, PageId);
    HelpSetId(buttonBack, BackId);
    HelpSetId(buttonForward, ForwardId);

    const GameLoop* game = GameLoop::Get();
    ShowTopics(game != nullptr ? game->helpTopics : Object::ExternalPtr<Object::ExternalList>());
}

void HelpUI::OnOpened() {}

void HelpUI::ShowTopics(Object::ExternalPtr<Object::ExternalList> list)
{
    topics = list;
    // The old history holds indices into the previous list, so it is dropped before the new one is
    // shown. Position -1 stands for no page.
    history.SetCount(0);
    position = -1;
    if (topicList == nullptr)
        return;
    topicList->RemoveAllItems();
    const int32_t count = topics.IsValid() ? topics->GetResourceCount() : 0;
    for (int32_t topic = 0; topic < count; ++topic)
    {
        const Object::ExternalPtr<UI::StringTable> table = GetTopicTable(topic);
        if (table.IsNull())
            continue;
        // The topic index travels in the item's data pointer because skipped entries shift the
        // rows: if entry 1 of three is no string table, item 1 holds topic 2.
        topicList->AddItem(UI::Sprite(), System::String(UI::String(table, EntryTitle)),
                           reinterpret_cast<void*>(static_cast<intptr_t>(topic)));
    }
    if (topicList->GetItemCount() > 0)
        SelectTopic(0);
    // The Back and Forward buttons are brought up to date at once, also when the list turned out
    // empty.
    OnUpdateLayout();
}

Object::ExternalPtr<UI::StringTable> HelpUI::GetTopicTable(int32_t topic) const
{
    if (topics.IsNull() || topic < 0 || topic >= topics->GetResourceCount())
        return Object::ExternalPtr<UI::StringTable>();
    return topics->GetResource<UI::StringTable>(topic);
}

int32_t HelpUI::FindItem(int32_t topic) const
{
    if (topicList == nullptr)
        return -1;
    for (int32_t item = 0; item < topicList->GetItemCount(); ++item)
    {
        // Topic indices stored here are never negative, so a failed FindTopic, which gives -1,
        // matches no item and comes out as -1 again.
        if (static_cast<int32_t>(reinterpret_cast<intptr_t>(topicList->GetItemData(item))) == topic)
            return item;
    }
    return -1;
}

int32_t HelpUI::FindTopic(const System::String& name) const
{
    const int32_t count = topics.IsValid() ? topics->GetResourceCount() : 0;
    for (int32_t topic = 0; topic < count; ++topic)
    {
        const Object::ExternalPtr<UI::StringTable> table = GetTopicTable(topic);
        if (table.IsValid() && table->GetText(EntryLink) == name)
            return topic;
    }
    return -1;
}

// Without a scroll bar each page is remembered at the top.
float HelpUI::GetScroll() const { return scrollBar != nullptr ? scrollBar->GetCurrentValue() : 0.0f; }

void HelpUI::ShowPage(int32_t topic)
{
    if (page != nullptr)
        page->SetText(UI::String(GetTopicTable(topic), EntryPage));
}

void HelpUI::ShowSelectedTopic()
{
    if (topicList == nullptr || topicList->GetItemCount() == 0)
        return;
    // With nothing selected the first item is used; the list is known to hold one at this point.
    const int32_t item = topicList->GetCurrentItem() >= 0 ? topicList->GetCurrentItem() : 0;
    const int32_t topic = static_cast<int32_t>(reinterpret_cast<intptr_t>(topicList->GetItemData(item)));
    ShowPage(topic);
    if (pageArea != nullptr)
        pageArea->SetOffsets(0, 0);
    // Cutting the list behind the shown page drops the pages Forward led to. With four entries and
    // position 1, two remain, the new one makes three and position becomes 2. From position -1 the
    // list is emptied and the new page becomes entry 0.
    history.SetCount(position + 1);
    history.Add(HistoryEntry{topic, GetScroll()});
    position = history.GetCount() - 1;
}

void HelpUI::SelectTopic(int32_t item)
{
    if (topicList != nullptr)
        topicList->SetCurrentItem(item);
    ShowSelectedTopic();
}

void HelpUI::StepHistory(int32_t step)
{
    const int32_t target = position + step;
    // A step past either end changes nothing: with three entries, position 2 and step 1, the
    // target 3 is refused. The test comes before the scroll is written, since position -1 has no
    // entry.
    if (position < 0 || target < 0 || target >= history.GetCount())
        return;
    // The scroll is read while the old page is still shown; after ShowPage and SetOffsets it would
    // no longer belong to this entry.
    history[position].scroll = GetScroll();
    position = target;
    const HistoryEntry shown = history[position];
    ShowPage(shown.topic);
    if (pageArea != nullptr)
        pageArea->SetOffsets(0, static_cast<int32_t>(shown.scroll));
    // The list follows the page by setting the item directly. SelectTopic would append a visit and
    // cut off the later pages.
    const int32_t item = FindItem(shown.topic);
    if (topicList != nullptr && item >= 0)
        topicList->SetCurrentItem(item);
}

void HelpUI::OnUpdateLayout()
{
    // With three entries, position 0 allows only Forward, 1 allows both and 2 only Back. An empty
    // history allows neither.
    HelpEnable(buttonBack, position > 0);
    HelpEnable(buttonForward, position >= 0 && position < history.GetCount() - 1);
}

void HelpUI::OnElementEvent(UI::Element*, int32_t code, int32_t id, int32_t, int32_t, int32_t c, void*)
{
    if (code == UI::ElementEvent::SelectionChanged && id == TopicListId)
    {
        ShowSelectedTopic();
        return;
    }
    if (code != UI::ElementEvent::ButtonActivated)
        return;
    switch (id)
    {
    case PageId:
    {
        if (page == nullptr || position < 0)
            return;
        // The event's argument c picks the link, whose name leads to a topic and then to a list
        // item. A link to an unknown name leaves page and history as they are.
        const int32_t item = FindItem(FindTopic(page->GetLink(c)));
        if (item < 0)
            return;
        // The position being left is kept before SelectTopic replaces the page, so Back can return
        // to it.
        history[position].scroll = GetScroll();
        SelectTopic(item);
        break;
    }
    case BackId:
        StepHistory(-1);
        break;
    case ForwardId:
        StepHistory(1);
        break;
    default:
        break;
    }
}
