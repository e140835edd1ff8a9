#pragma once

#include "ui/String.h"

#include <cstdint>

class CitizenComponent;
class Profession;

namespace UI
{
    class Element;
    class TextElement;
}

// How the town's windows show a citizen: its stage of life, the profession label, the age, the tool and the
// activity. Adult: the age is at least the citizen values' adult age (school aside); student: enrolled in a school.
struct CitizenRules
{
    // The activity entries of the windows' tables: the kinds of task of the citizen AI (0 to 13), and the job of
    // another profession than the citizen's own.
    static constexpr int32_t DoJobEntry = 9;
    static constexpr int32_t OtherJobEntry = 14;
    // The tool entries: no tool uses left, the standard tool, another tool.
    static constexpr int32_t NoToolEntry = 0;
    static constexpr int32_t StandardToolEntry = 1;
    static constexpr int32_t OtherToolEntry = 2;
    static constexpr float ShownAgeFactor = 5.0f;

    static bool IsAdultByAge(const CitizenComponent& citizen);
    static bool IsStudent(const CitizenComponent& citizen);
    // A student shows the profession list's student label, an adult its own profession, a child the list's child
    // label; null when the one it shows is missing.
    static const Profession* Label(const CitizenComponent& citizen);
    // The label's name in its profession's table; no text without a label.
    static UI::String LabelText(const CitizenComponent& citizen);
    // The integer part of the age x 5.
    static int32_t ShownAge(const CitizenComponent& citizen);
    static int32_t ToolEntry(const CitizenComponent& citizen);
    // The kind of task the citizen's AI chose last, or OtherJobEntry for a job (DoJobEntry) on a Work the work
    // manager knows whose profession is not the citizen's; -1 without an AI.
    static int32_t ActionEntry(const CitizenComponent& citizen);

    // "imageMale" shown and "imageFemale" hidden for a male citizen, the reverse for a female; either may be null.
    static void ShowGender(UI::Element* male, UI::Element* female, const CitizenComponent& citizen);
    // The text becomes the entry of its own string table (no text for an entry the table lacks); nothing for null.
    static void ShowEntry(UI::TextElement* text, int32_t entry);
};
