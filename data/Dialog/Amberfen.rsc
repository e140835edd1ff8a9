<Resources>
  <!-- The maker's splash screen, shown while the global resources load: the logo (drawn by
       tools/splash-pictures/DrawSplashPictures.py) above the maker's name, centred on black. -->
  <SpriteSheet id="splash" material="Material/UI/UIMaterial.rsc">
    <Sprite name="Logo" picture="Splash/Logo.png"/>
  </SpriteSheet>

  <StringTable id="texts">
    <Entry name="maker">Amberfen Software</Entry>
  </StringTable>

  <Dialog>
    <Root>
      <GroupDescription flags="fullScreenWidth | fullScreenHeight" alignment="TopLeft">
        <Child><ImageDescription id="logoImage" sheet=":splash" sprite="Logo" alignment="MiddleCenter"
            paddingBottom="60"/></Child>
        <Child><TextDescription id="makerText" font="Font/Heading.rsc" stringTable=":texts" textName="maker"
            alignment="MiddleCenter" paddingTop="120"/></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
