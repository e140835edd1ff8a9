#pragma once

#include "ui/DialogController.h"

#include <cstdint>

namespace UI
{
    class ButtonElement;
    class LabelElement;
    class TextElement;
}

class ComponentEntity;
class Profession;
class WorkComponent;
class WorkPlaceComponent;

// The workers panel of a work place's window (the owner is the work place's entity). Elements, in the container:
// "workPlaceCount" (a label: the profession's icon, the workers assigned and the worker limit), "maxCount" (a text:
// the town's adults of the profession), the buttons "workerCountUp" and "workerCountDown" (one citizen more or fewer
// of the profession in the whole town), "jobCountUp" and "jobCountDown" (this work place's worker limit, shown only
// where the player may adjust it or on a construction site) and "workPlaceButton" (the window of the next worker).
// Counted are adults who attend no school. The enabling keeps the limit within the work description's range, on a
// construction site between 1 and the smaller of the maximum and the site's build points.
//
// A work place without a profession hides the panel until it has one; a panel missing one of its elements, or an
// entity without its work place or work, hides the panel for good.
class WorkPlaceUI : public UI::DialogController
{
    REFLECTED_TYPE(WorkPlaceUI);

public:
    static constexpr int32_t WorkerUpId = 5200;
    static constexpr int32_t WorkerDownId = 5201;
    static constexpr int32_t JobUpId = 5202;
    static constexpr int32_t JobDownId = 5203;
    static constexpr int32_t NextWorkerId = 5204;

    WorkPlaceUI();
    ~WorkPlaceUI() override;

    void OnCreated() override;
    void OnUpdateLayout() override;
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    UI::LabelElement* countLabel;
    UI::TextElement* maxCount;
    UI::ButtonElement* workerUp;
    UI::ButtonElement* workerDown;
    UI::ButtonElement* jobUp;
    UI::ButtonElement* jobDown;
    int32_t nextWorker;  // the worker the next press of "workPlaceButton" passes from

private:
    // The entity's work place, when the panel is whole and the entity has a work place and a work; else null.
    WorkPlaceComponent* GetWorkPlace(WorkComponent*& work) const;
    // Whether the work place employs builders on a construction site.
    bool IsBuildingSite(const WorkPlaceComponent* workPlace) const;
};
