<Resources>
  <!-- The loading screens: a turning wheel (drawn by tools/splash-pictures/DrawSplashPictures.py, turned by the
       loader window as "loadingImage") over the line of text "descText". The first screen after the splash and the
       way back to the menu use the plain dialog; a game's loading screen is one of gameLoad0 to gameLoad11, whose
       "descText" comes with its own hints from Dialog/LoadingHints/. -->
  <SpriteSheet id="wheel" material="Material/UI/UIMaterial.rsc">
    <Sprite name="Wheel" picture="Splash/LoadingWheel.png"/>
  </SpriteSheet>

  <StringTable id="texts">
    <Entry name="loading">Loading...</Entry>
  </StringTable>

  <GroupDescription id="loadingRoot" flags="fullScreenWidth | fullScreenHeight" alignment="TopLeft">
    <Child><ImageDescription id="loadingImage" sheet=":wheel" sprite="Wheel" alignment="MiddleCenter"/></Child>
    <Child><TextDescription id="descText" font="Font/Body.rsc" stringTable=":texts" textName="loading"
        alignment="BottomCenter" paddingBottom="120"/></Child>
  </GroupDescription>

  <Dialog root=":loadingRoot"/>

  <Dialog id="gameLoad0" root=":loadingRoot">
    <Override name="descText" description="Dialog/LoadingHints/GameLoad0.rsc:descText"/>
  </Dialog>
  <Dialog id="gameLoad1" root=":loadingRoot">
    <Override name="descText" description="Dialog/LoadingHints/GameLoad1.rsc:descText"/>
  </Dialog>
  <Dialog id="gameLoad2" root=":loadingRoot">
    <Override name="descText" description="Dialog/LoadingHints/GameLoad2.rsc:descText"/>
  </Dialog>
  <Dialog id="gameLoad3" root=":loadingRoot">
    <Override name="descText" description="Dialog/LoadingHints/GameLoad3.rsc:descText"/>
  </Dialog>
  <Dialog id="gameLoad4" root=":loadingRoot">
    <Override name="descText" description="Dialog/LoadingHints/GameLoad4.rsc:descText"/>
  </Dialog>
  <Dialog id="gameLoad5" root=":loadingRoot">
    <Override name="descText" description="Dialog/LoadingHints/GameLoad5.rsc:descText"/>
  </Dialog>
  <Dialog id="gameLoad6" root=":loadingRoot">
    <Override name="descText" description="Dialog/LoadingHints/GameLoad6.rsc:descText"/>
  </Dialog>
  <Dialog id="gameLoad7" root=":loadingRoot">
    <Override name="descText" description="Dialog/LoadingHints/GameLoad7.rsc:descText"/>
  </Dialog>
  <Dialog id="gameLoad8" root=":loadingRoot">
    <Override name="descText" description="Dialog/LoadingHints/GameLoad8.rsc:descText"/>
  </Dialog>
  <Dialog id="gameLoad9" root=":loadingRoot">
    <Override name="descText" description="Dialog/LoadingHints/GameLoad9.rsc:descText"/>
  </Dialog>
  <Dialog id="gameLoad10" root=":loadingRoot">
    <Override name="descText" description="Dialog/LoadingHints/GameLoad10.rsc:descText"/>
  </Dialog>
  <Dialog id="gameLoad11" root=":loadingRoot">
    <Override name="descText" description="Dialog/LoadingHints/GameLoad11.rsc:descText"/>
  </Dialog>
</Resources>
