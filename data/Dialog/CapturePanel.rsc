<Resources>
  <!-- The developer's sprite-capture panel, opened from the developer toolbar (Game/DeveloperToolbar.rsc) in the
       window frame (ToolUI). Left Shift and a left drag mark a rectangle of the screen, outlined by "captureBox" (its
       line sprite); "buttonCapture" records the sprites drawn inside it over one frame and saves them as a
       SpriteCapture source under the resource source folder, at the path in "editCapture" plus ".rsc". -->
  <StringTable id="texts">
    <Entry name="title">Sprite capture</Entry>
    <Entry name="path">Path</Entry>
    <Entry name="buttonCapture">Capture</Entry>
  </StringTable>
  <Dialog>
    <Controller class="ToolUI"/>
    <Controller class="SpriteCaptureUI"/>
    <Root>
      <GroupDescription id="captureRoot" alignment="TopLeft" minWidth="360" minHeight="130">
        <Border>
          <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
              topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
              bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
        </Border>
        <Child><ImageDescription id="borderTitle" sheet="Dialog/SpriteSheet.rsc" sprite="ButtonDisabledCenter"
            width="352" height="28" color="0xFFFFFFFF" alignment="TopLeft" paddingLeft="4" paddingTop="4"/></Child>
        <Child><TextDescription id="labelTitle" font="Font/Body.rsc" stringTable=":texts" textName="title"
            alignment="TopLeft" paddingLeft="12" paddingTop="11" flags="mouseTransparent"/></Child>
        <Child><ButtonDescription id="buttonClose" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopRight" paddingRight="7" paddingTop="7">
          <Label><ImageDescription sheet="Dialog/SpriteSheet.rsc" sprite="CloseMark" width="16" height="16"
              alignment="MiddleCenter" flags="mouseTransparent"/></Label>
        </ButtonDescription></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="path" alignment="TopLeft" paddingLeft="12" paddingTop="50" flags="mouseTransparent"/></Child>
        <Child><EditDescription id="editCapture" font="Font/Body.rsc" maxLength="120" minWidth="280" minHeight="24"
            alignment="TopLeft" paddingLeft="60" paddingTop="46">
          <Border><BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonDisabledTopLeft" top="ButtonDisabledTop"
              topRight="ButtonDisabledTopRight" left="ButtonDisabledLeft" center="ButtonDisabledCenter"
              right="ButtonDisabledRight" bottomLeft="ButtonDisabledBottomLeft" bottom="ButtonDisabledBottom"
              bottomRight="ButtonDisabledBottomRight"/></Border>
        </EditDescription></Child>
        <Child><ButtonDescription id="buttonCapture" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="12" paddingTop="84" minWidth="100" minHeight="22">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="buttonCapture" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><CaptureBoxDescription id="captureBox" sheet="Dialog/SpriteSheet.rsc" sprite="White" color="0xFFFFD040"
            alignment="TopLeft" flags="mouseTransparent"/></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
