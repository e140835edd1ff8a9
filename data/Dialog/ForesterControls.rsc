<Resources>
  <!-- The forester's two options on its window's normal page, each a check box bound to a control of the lodge's
       ForesterComponent (ControlUI): "plantCheck" plants trees, "cutCheck" fells grown ones. -->
  <StringTable id="texts">
    <Entry name="plant">Plant trees</Entry>
    <Entry name="cut">Fell grown trees</Entry>
  </StringTable>
  <CheckDescription id="plantCheck" alignment="TopLeft" paddingLeft="10" paddingTop="126"
      normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace"
      pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
      normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF">
    <CheckMark><ImageDescription id="plantMark" sheet="Dialog/SpriteSheet.rsc" sprite="CheckMark" width="16" height="16"
        alignment="MiddleCenter"/></CheckMark>
    <Label><TextDescription id="plantLabel" font="Font/Body.rsc" stringTable=":texts" textName="plant"
        paddingLeft="28"/></Label>
  </CheckDescription>
  <CheckDescription id="cutCheck" alignment="TopLeft" paddingLeft="10" paddingTop="156"
      normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace"
      pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
      normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF">
    <CheckMark><ImageDescription id="cutMark" sheet="Dialog/SpriteSheet.rsc" sprite="CheckMark" width="16" height="16"
        alignment="MiddleCenter"/></CheckMark>
    <Label><TextDescription id="cutLabel" font="Font/Body.rsc" stringTable=":texts" textName="cut"
        paddingLeft="28"/></Label>
  </CheckDescription>
</Resources>
