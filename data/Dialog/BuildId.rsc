<Resources>
  <!-- The build's version, shown by both menus in a window of its own at the bottom left of the screen (the toolbar,
       open beside the pause menu, takes the bottom right); it takes no mouse input. -->
  <StringTable id="texts">
    <Entry name="version">Version 0.1</Entry>
  </StringTable>

  <Dialog flags="noMouseCapture">
    <Root>
      <TextDescription id="textBuildId" font="Font/Body.rsc" stringTable=":texts" textName="version"
          alignment="BottomLeft" paddingLeft="12" paddingBottom="8" color="0xC0FFFFFF" flags="mouseTransparent"/>
    </Root>
  </Dialog>
</Resources>
