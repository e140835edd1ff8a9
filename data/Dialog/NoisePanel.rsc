<Resources>
  <!-- The developer's noise panel, opened from the developer toolbar (Game/DeveloperToolbar.rsc) in the window
       frame (ToolUI): the noise's persistence, octaves, scale, cut-off and gradient typed into the five edits, and
       "buttonGenerate" drawing their noise into the 256 x 256 grey picture "noiseImage" (black at first). -->
  <StringTable id="texts">
    <Entry name="title">Noise</Entry>
    <Entry name="persistence">Persistence</Entry>
    <Entry name="octaves">Octaves</Entry>
    <Entry name="scale">Scale</Entry>
    <Entry name="cutOff">Cut-off</Entry>
    <Entry name="gradient">Gradient</Entry>
    <Entry name="buttonGenerate">Generate</Entry>
  </StringTable>
  <Dialog>
    <Controller class="ToolUI"/>
    <Controller class="NoiseUI"/>
    <Root>
      <GroupDescription id="noiseRoot" alignment="TopLeft" minWidth="464" minHeight="312">
        <Border>
          <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
              topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
              bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
        </Border>
        <Child><ImageDescription id="borderTitle" sheet="Dialog/SpriteSheet.rsc" sprite="ButtonDisabledCenter"
            width="456" height="28" color="0xFFFFFFFF" alignment="TopLeft" paddingLeft="4" paddingTop="4"/></Child>
        <Child><TextDescription id="labelTitle" font="Font/Body.rsc" stringTable=":texts" textName="title"
            alignment="TopLeft" paddingLeft="12" paddingTop="11" flags="mouseTransparent"/></Child>
        <Child><ButtonDescription id="buttonClose" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopRight" paddingRight="7" paddingTop="7">
          <Label><ImageDescription sheet="Dialog/SpriteSheet.rsc" sprite="CloseMark" width="16" height="16"
              alignment="MiddleCenter" flags="mouseTransparent"/></Label>
        </ButtonDescription></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="persistence" alignment="TopLeft" paddingLeft="12" paddingTop="52" flags="mouseTransparent"/></Child>
        <Child><EditDescription id="noisePersistance" font="Font/Body.rsc" maxLength="12" minWidth="80" minHeight="24"
            alignment="TopLeft" paddingLeft="100" paddingTop="48">
          <Border><BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonDisabledTopLeft" top="ButtonDisabledTop"
              topRight="ButtonDisabledTopRight" left="ButtonDisabledLeft" center="ButtonDisabledCenter"
              right="ButtonDisabledRight" bottomLeft="ButtonDisabledBottomLeft" bottom="ButtonDisabledBottom"
              bottomRight="ButtonDisabledBottomRight"/></Border>
        </EditDescription></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="octaves" alignment="TopLeft" paddingLeft="12" paddingTop="82" flags="mouseTransparent"/></Child>
        <Child><EditDescription id="noiseOctaves" font="Font/Body.rsc" maxLength="12" minWidth="80" minHeight="24"
            alignment="TopLeft" paddingLeft="100" paddingTop="78">
          <Border><BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonDisabledTopLeft" top="ButtonDisabledTop"
              topRight="ButtonDisabledTopRight" left="ButtonDisabledLeft" center="ButtonDisabledCenter"
              right="ButtonDisabledRight" bottomLeft="ButtonDisabledBottomLeft" bottom="ButtonDisabledBottom"
              bottomRight="ButtonDisabledBottomRight"/></Border>
        </EditDescription></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="scale" alignment="TopLeft" paddingLeft="12" paddingTop="112" flags="mouseTransparent"/></Child>
        <Child><EditDescription id="noiseScale" font="Font/Body.rsc" maxLength="12" minWidth="80" minHeight="24"
            alignment="TopLeft" paddingLeft="100" paddingTop="108">
          <Border><BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonDisabledTopLeft" top="ButtonDisabledTop"
              topRight="ButtonDisabledTopRight" left="ButtonDisabledLeft" center="ButtonDisabledCenter"
              right="ButtonDisabledRight" bottomLeft="ButtonDisabledBottomLeft" bottom="ButtonDisabledBottom"
              bottomRight="ButtonDisabledBottomRight"/></Border>
        </EditDescription></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="cutOff" alignment="TopLeft" paddingLeft="12" paddingTop="142" flags="mouseTransparent"/></Child>
        <Child><EditDescription id="noiseCutOff" font="Font/Body.rsc" maxLength="12" minWidth="80" minHeight="24"
            alignment="TopLeft" paddingLeft="100" paddingTop="138">
          <Border><BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonDisabledTopLeft" top="ButtonDisabledTop"
              topRight="ButtonDisabledTopRight" left="ButtonDisabledLeft" center="ButtonDisabledCenter"
              right="ButtonDisabledRight" bottomLeft="ButtonDisabledBottomLeft" bottom="ButtonDisabledBottom"
              bottomRight="ButtonDisabledBottomRight"/></Border>
        </EditDescription></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="gradient" alignment="TopLeft" paddingLeft="12" paddingTop="172" flags="mouseTransparent"/></Child>
        <Child><EditDescription id="noiseGradient" font="Font/Body.rsc" maxLength="12" minWidth="80" minHeight="24"
            alignment="TopLeft" paddingLeft="100" paddingTop="168">
          <Border><BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonDisabledTopLeft" top="ButtonDisabledTop"
              topRight="ButtonDisabledTopRight" left="ButtonDisabledLeft" center="ButtonDisabledCenter"
              right="ButtonDisabledRight" bottomLeft="ButtonDisabledBottomLeft" bottom="ButtonDisabledBottom"
              bottomRight="ButtonDisabledBottomRight"/></Border>
        </EditDescription></Child>
        <Child><ButtonDescription id="buttonGenerate" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="12" paddingTop="204" minWidth="168" minHeight="22">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="buttonGenerate" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ImageDescription id="noiseImage" width="256" height="256" alignment="TopLeft" paddingLeft="196"
            paddingTop="44"/></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
