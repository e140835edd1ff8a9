<Resources>
  <!-- The running game's autosave window: it neither pauses the game nor takes the mouse, and shows, in the top
       right corner, a turning wheel ("savingImage") and the line "Saving" ("animatedImage") while a save runs. -->
  <StringTable id="texts">
    <Entry name="saving">Saving</Entry>
  </StringTable>

  <Dialog flags="noMouseCapture">
    <Root>
      <GroupDescription alignment="TopRight" paddingTop="12" paddingRight="12" minWidth="120" minHeight="80">
        <Child><ImageDescription id="savingImage" sheet="Dialog/Loading.rsc:wheel" sprite="Wheel" width="48"
            height="48" alignment="TopCenter" flags="hidden | mouseTransparent"/></Child>
        <Child><TextDescription id="animatedImage" font="Font/Body.rsc" stringTable=":texts" textName="saving"
            alignment="BottomCenter" flags="hidden | mouseTransparent"/></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
