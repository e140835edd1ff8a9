#pragma once

#include <cstdint>

// Test programs run side by side on one display without a window manager: a window of another program that comes
// to the front takes the keyboard focus from this program's window, which then hears that it lost the focus, and the
// program pauses as it should when the player switches away. A test that plays through a shown window holds the
// focus for its length: while held, the window hears only the focus changes that the test makes itself through
// Give, and those of other programs are dropped before the window's procedure sees them.
class FocusHold
{
public:
    // Puts the filter before the window's procedure. One hold at a time.
    explicit FocusHold(void* window);
    // Takes the filter away.
    ~FocusHold();

    FocusHold(const FocusHold&) = delete;
    FocusHold& operator=(const FocusHold&) = delete;

    // Moves the keyboard focus to the window given (the held window or another of this program), and the held window
    // hears at once that it has the focus or lost it.
    void Give(void* to);

    // The hold in force, or null.
    static FocusHold* GetCurrent() { return _current; }

    // Whether the focus message may reach the window: a change of the test's own, or any while no hold is in force.
    bool LetsThrough() const { return _giving; }
    void* GetWindow() const { return _window; }
    std::intptr_t GetProcedure() const { return _procedure; }

private:
    static FocusHold* _current;
    void* _window;
    std::intptr_t _procedure;  // the window's own procedure
    bool _giving;              // a change of the test's own is under way
};
