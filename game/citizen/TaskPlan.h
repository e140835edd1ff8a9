#pragma once

#include "citizen/ActionStack.h"
#include "citizen/AnimationActions.h"
#include "citizen/CharacterComponent.h"
#include "citizen/CitizenAIComponent.h"
#include "citizen/CitizenComponent.h"
#include "citizen/MoveTo.h"
#include "citizen/SendComponentMessage.h"
#include "system/Time.h"
#include "world/tilemap/TileMap.h"

#include <cstdint>
#include <vector>

// The actions of one task in the order they run, for the citizen's stack. Opening the plan abandons the stack
// and makes the completion chain the AI's message (Abandon), only does the latter (KeepQueued) or neither
// (Append); Queue pushes each action as a chain of its own, the last first, so that they run in the order they
// were added. For a citizen without a character nothing is opened and every action is dropped. Every source of
// CitizenComponent's task builders lays out its tasks with it.
class TaskPlan
{
public:
    enum Opening
    {
        Abandon,
        KeepQueued,
        Append,
    };

    TaskPlan(CitizenComponent* worker, Opening opening)
        : citizen(worker), character(worker != nullptr ? worker->GetCharacter() : nullptr)
    {
        if (character == nullptr)
            return;
        ActionStack& stack = character->actions;
        if (opening == Abandon)
            stack.AbortAll();
        if (opening != Append)
            stack.SetCompletion(
                new SendComponentMessage(citizen->entity, CitizenAIComponent::TypeId(),
                                         CitizenAIComponent::MessageTaskEnded, nullptr, 0));
    }
    TaskPlan(const TaskPlan&) = delete;
    TaskPlan& operator=(const TaskPlan&) = delete;
    ~TaskPlan()
    {
        for (Action* action : actions)
            delete action;
    }

    // The action, kept for the queue; null (the action deleted) when nothing was opened.
    template <typename T>
    T* Add(T* action)
    {
        if (character == nullptr)
        {
            delete action;
            return nullptr;
        }
        actions.push_back(action);
        return action;
    }
    // The action runs together with the one added last, in its chain (it starts and is updated after it, and the
    // chain ends when either is done). Dropped when nothing was opened or nothing was added yet.
    template <typename T>
    T* Beside(T* action)
    {
        if (character == nullptr || actions.empty())
        {
            delete action;
            return nullptr;
        }
        actions.back()->GetLast()->next = action;
        return action;
    }
    void Walk(const Math::Vector3& target, int32_t animation, uint32_t passable = TileMap::WalkableTypes)
    {
        if (character != nullptr)
            Add(new MoveTo(character, animation, CitizenComponent::IdleAnimation, target, passable,
                           PathProfile));
    }
    void Work(float heading, int32_t animation, float seconds, bool usesTools = false, int32_t tag = PerformWork::NoTag)
    {
        Work(heading, animation, System::Time(seconds), usesTools, tag);
    }
    void Work(float heading, int32_t animation, const System::Time& duration, bool usesTools = false,
              int32_t tag = PerformWork::NoTag)
    {
        if (character != nullptr)
            Add(new PerformWork(citizen, heading, animation, duration, usesTools, tag));
    }
    void Show(int32_t item)
    {
        if (character != nullptr)
            Add(new ShowTool(citizen, item));
    }
    void Idle(const System::Time& duration)
    {
        if (character != nullptr)
            Add(new PlayAnimation(citizen->entity, CitizenComponent::IdleAnimation, duration));
    }
    // A message to the citizen's own CitizenComponent.
    void Tell(int32_t message, ComponentEntity* argument, int32_t value = 0)
    {
        if (character != nullptr)
            Add(new SendComponentMessage(citizen->entity, CitizenComponent::TypeId(), message, argument, value));
    }
    void Queue()
    {
        for (auto it = actions.rbegin(); it != actions.rend(); ++it)
            character->actions.Push(*it);
        actions.clear();
    }

private:
    static constexpr int32_t PathProfile = 0;

    CitizenComponent* citizen;
    CharacterComponent* character;
    std::vector<Action*> actions;  // owned until queued
};
