<Resources>
  <!-- The tutorial, played as the tutorial scenario of Game/Scenario/Scenarios.rsc, whose goal (":finish") runs it.
       Its window is the description window of the window-only type ":window" (Dialog/TutorialWindow.rsc). Three
       steps, each a resume point:
         ":welcome"  the valley and the window; the interface is locked but for Next and Quit; Next goes on.
         ":house"    the toolbar's Homes entry glows and only it, the house under it and Quit can be used; the house
                     tool is forced on the yellow 2 x 2 rectangle at tiles (62, 20) to (63, 21), open ground by the storage yard, unturned, until a
                     house stands there.
         ":speed"    the game runs at speed 1, unpaused; the Faster entry glows until the game runs at speed 2.
       Every step leaves the toolbar's menu entry usable: Escape opens the pause menu throughout.
       The pictures (drawn by tools/tutorial-pictures/DrawTutorialPictures.py) are the welcome picture, the glow and the
       arrow of the pointer (Dialog/TutorialHighlight.rsc). -->
  <StringTable id="texts">
    <Entry name="windowTitle">Tutorial</Entry>
    <Entry name="welcomePre">Welcome to Firstlight! A few families have come to this valley to found a town. This tutorial shows you the first things to do.</Entry>
    <Entry name="welcomePost">The window stays at your side while you play. Press Next when you are ready.</Entry>
    <Entry name="housePre">Your settlers need homes before the winter. Open Homes and care on the toolbar (it glows), then choose the house.</Entry>
    <Entry name="housePost">Place the house on the yellow square. The builders will bring logs and raise it. The key beside the icon picks the house too.</Entry>
    <Entry name="speedPre">Building takes time. Let the days pass faster: press the Faster button on the toolbar.</Entry>
    <Entry name="speedPost">Well done! Your town is on its way. Keep your people fed, warm and housed.</Entry>
  </StringTable>

  <SpriteSheet id="pictures" material="Material/UI/UIMaterial.rsc">
    <Sprite name="Welcome" picture="Pictures/Welcome.png"/>
    <Sprite name="Glow" picture="Pictures/Glow.png"/>
    <Sprite name="Arrow" picture="Pictures/Arrow.png"/>
  </SpriteSheet>

  <!-- The window-only type: its window and its title. -->
  <ComponentDescription id="window">
    <Description path=":windowPanel"/>
    <Description path=":windowTitle"/>
  </ComponentDescription>
  <UIDescription id="windowPanel" panelDialog="Dialog/TutorialWindow.rsc"/>
  <ToolbarDescription id="windowTitle" textTable=":texts" nameKey="windowTitle"/>

  <!-- The pictures' elements. -->
  <ImageDescription id="welcomePicture" sheet=":pictures" sprite="Welcome" width="96" height="96"/>
  <ImageDescription id="iconPicture" width="48" height="48" alignment="MiddleCenter"/>
  <GroupDescription id="keyPicture" minWidth="64" minHeight="48">
    <Border>
      <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonTopLeft" top="ButtonTop"
          topRight="ButtonTopRight" left="ButtonLeft" center="ButtonCenter" right="ButtonRight"
          bottomLeft="ButtonBottomLeft" bottom="ButtonBottom" bottomRight="ButtonBottomRight" minWidth="64"
          minHeight="48"/>
    </Border>
    <Child><TextDescription font="Font/Body.rsc" alignment="MiddleCenter"/></Child>
  </GroupDescription>

  <TutorialImage id="welcomeImage" elementDescription=":welcomePicture" column="1"/>
  <TutorialImageToolbarIcon id="houseIcon" elementDescription=":iconPicture" column="0"
      toolbarEntry="Game/Toolbar.rsc:buildHouse"/>
  <TutorialImageHotKey id="houseKey" elementDescription=":keyPicture" column="1"
      toolbarEntry="Game/Toolbar.rsc:buildHouse"/>
  <TutorialImageToolbarIcon id="fasterIcon" elementDescription=":iconPicture" column="1"
      toolbarEntry="Game/Toolbar.rsc:faster"/>

  <!-- Setups. -->
  <TutorialSetupDialog id="welcomeLock">
    <Allowed path="DialogInstance:TutorialUI:nextButton"/>
    <Allowed path="DialogInstance:TutorialUI:quitButton"/>
    <Allowed path="ToolbarDialog:menu"/>
  </TutorialSetupDialog>
  <TutorialSetupDialog id="houseLock" targetElement="ToolbarDialog:homes" arrowRotation="90"
      highlightDialog="Dialog/TutorialHighlight.rsc">
    <Allowed path="ToolbarDialog:homes"/>
    <Allowed path="ToolbarDialog:buildHouse"/>
    <Allowed path="DialogInstance:TutorialUI:quitButton"/>
    <Allowed path="ToolbarDialog:menu"/>
    <Close path="DialogInstance:EntityUI"/>
  </TutorialSetupDialog>
  <TutorialSetupRestrictPlayer id="houseOnly" startX="62" startY="20" endX="63" endY="21" requiredRotation="0"
      forcedDescription="Game/Building/House.rsc"/>
  <TutorialSetupGameSpeed id="slow" speed="1" unpause="true"/>
  <TutorialSetupDialog id="speedLock" targetElement="ToolbarDialog:faster" arrowRotation="90"
      highlightDialog="Dialog/TutorialHighlight.rsc">
    <Allowed path="ToolbarDialog:faster"/>
    <Allowed path="DialogInstance:TutorialUI:quitButton"/>
    <Allowed path="ToolbarDialog:menu"/>
  </TutorialSetupDialog>

  <!-- Goals. -->
  <TutorialGoalButton id="nextPressed" buttonPath="DialogInstance:TutorialUI:nextButton"/>
  <TutorialGoalCount id="houseStands" kind="BuildingsOfType" subject="Game/Building/House.rsc" target="1"
      atLeast="true"/>
  <TutorialGoalGameSpeed id="faster" speed="2"/>

  <!-- Steps and the tutorial. -->
  <TutorialStep id="welcome" resumePoint="true" textTable=":texts" preTextKey="welcomePre" postTextKey="welcomePost">
    <Image path=":welcomeImage"/>
    <Setup path=":welcomeLock"/>
    <Goal path=":nextPressed"/>
  </TutorialStep>
  <TutorialStep id="house" resumePoint="true" textTable=":texts" preTextKey="housePre" postTextKey="housePost">
    <Image path=":houseIcon"/>
    <Image path=":houseKey"/>
    <Setup path=":houseLock"/>
    <Setup path=":houseOnly"/>
    <Goal path=":houseStands"/>
  </TutorialStep>
  <TutorialStep id="speed" resumePoint="true" textTable=":texts" preTextKey="speedPre" postTextKey="speedPost">
    <Image path=":fasterIcon"/>
    <Setup path=":slow"/>
    <Setup path=":speedLock"/>
    <Goal path=":faster"/>
  </TutorialStep>

  <Tutorial id="tutorial" windowDescription=":window" nextScenario="-1">
    <Step path=":welcome"/>
    <Step path=":house"/>
    <Step path=":speed"/>
  </Tutorial>

  <FinishTutorialGoal id="finish" tutorial=":tutorial"/>
</Resources>
