// The main menu as the program runs it, over the built data (bin\WinData) on the real plug-in: every frame drawn and
// presented, the menu music with the window's focus, and a game started from the menu playing its music.
#include "Lumivex9Fixture.h"

#include "game/application/MenuRunScenario.h"

#include "object/ExternalFactory.h"

#include <gtest/gtest.h>

namespace
{
    class MenuRunDrawTest : public Lumivex9Test::ShownWindowOverCache
    {
    };
}

// The built data's main menu over its scene, then a game started from it.
TEST_F(MenuRunDrawTest, TheMenuRunsOverTheBuiltDataAndStartsAGame)
{
    MenuRun::ShowTheMenuAndStartAGame();
}
