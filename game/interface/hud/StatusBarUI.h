#pragma once

#include "interface/windows/RatingWidget.h"
#include "ui/DialogController.h"

#include <cstdint>

namespace UI
{
    class Element;
    class NumberElement;
    class TextElement;
}

// The status bar ("Dialog/StatusBar.rsc", a plain window carrying this controller): the town's name
// ("labelTitleParam"), the month ("textSeason", the key "Month<m>" of its table) and the year ("numberYear"), the
// adults, students and children ("textPopulation"), the temperature ("numberTemperature", Celsius with the option
// "ShowCelcius") and the weather (one of five images, snow for precipitation at 32 F or below), the ten resource
// classes' stock, health and happiness averaged over the citizens as hearts and stars against the first citizen's
// maxima, and six problem indicators (status bits 0 home, 1 food, 2 cold, 3 job, 4 tool, 5 disease): image and count
// shown only while some citizen has the problem; a click on an image (ids 100 to 105) centres on the next citizen
// with it. Everything is refreshed before every layout pass; a missing element is skipped, a citizen without status
// icons has no problem.
class StatusBarUI : public UI::DialogController
{
    REFLECTED_TYPE(StatusBarUI);

public:
    static constexpr const wchar_t* DialogPath = L"Dialog/StatusBar.rsc";
    static constexpr int32_t ProblemCount = 6;
    static constexpr int32_t FirstIndicatorId = 100;
    static constexpr int32_t ResourceCount = 10;
    static constexpr int32_t WeatherCount = 5;
    static constexpr int32_t RainWeather = 0;
    static constexpr int32_t SnowWeather = 4;
    static constexpr float FreezingFahrenheit = 32.0f;

    // One pass over the citizens.
    struct Census
    {
        int32_t adults = 0;
        int32_t students = 0;
        int32_t children = 0;
        uint32_t problems = 0;  // the status bits of all citizens ORed
        int32_t problemCounts[ProblemCount] = {};
        float health = 0.0f;     // sums
        float happiness = 0.0f;
        float maxHealth = 1.0f;  // the first citizen's maxima, 1 without citizens
        float maxHappiness = 1.0f;
    };

    StatusBarUI();
    ~StatusBarUI() override;

    void OnOpened() override;
    void OnUpdateLayout() override;
    void OnElementEvent(UI::Element* element, int32_t code, int32_t id, int32_t a, int32_t b, int32_t c,
                        void* data) override;

    // The next citizen after the focus cursor (wrapping) whose status bit of the problem is set: the camera centres
    // on it and it is selected. Nothing while a tutorial runs or in an empty town.
    void FocusNextWithStatus(int32_t problem);

    static Census Count();
    // The temperature shown: Celsius or Fahrenheit, truncated.
    static int32_t ShownTemperature(float fahrenheit, bool celsius);
    // The weather image of the state and temperature (Fahrenheit).
    static int32_t WeatherImage(int32_t state, float fahrenheit);

    UI::TextElement* labelTitleParam;
    UI::TextElement* textSeason;
    UI::NumberElement* numberYear;
    UI::TextElement* textPopulation;
    UI::NumberElement* numberTemperature;
    UI::NumberElement* resources[ResourceCount];
    UI::Element* indicators[ProblemCount];
    UI::TextElement* problemNumbers[ProblemCount];
    UI::Element* weather[WeatherCount];
    RatingWidget hearts;
    RatingWidget stars;
    int32_t focusCursor;  // the citizen list's index of the citizen an indicator focused last
};
