#pragma once

// The build requirement bar's dialog as the tests write it: "Dialog/CreateBar.rsc" in the scratch data folder, a
// 120 x 40 group holding every named element of the bar, their texts from a table whose entries the tests know,
// and the bar's controller.

#include "system/Filename.h"

#include <cstdint>

namespace BuildBarFixture
{
    constexpr int32_t BarWidth = 120;
    constexpr int32_t BarHeight = 40;
    // The table "Bar\Texts.rsc": "param" is "@0" (the size and cost texts), "title" "Title", "fits" "@0 fits here",
    // "empty" an empty text, "name" "Hut", "total" "@0 / @1".
    constexpr const wchar_t* TextsPath = L"Bar\\Texts.rsc";

    // The compiled file of a resource path in the scratch folder.
    System::Filename FileOf(const wchar_t* path);
    // The same bar without "labelBuild2".
    constexpr const wchar_t* ShortBarPath = L"Bar\\ShortBar.rsc";

    // Writes the table, the elements and the dialog; withThirdLabel false writes the short bar.
    bool WriteBar(bool withThirdLabel = true);
}
