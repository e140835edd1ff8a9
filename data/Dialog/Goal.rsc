<Resources>
  <!-- The goal window of a running scenario: the scenario's title, then one row per goal in the cells of
       "tableGoal" (rows past its eight cells are not shown). A row is template 0: the goal's text beside a green
       tick "imageComplete", shown while the goal is met, and a red cross "imageFail", shown once it has failed.
       Ok closes the window; the Cancel key does not. -->
  <StringTable id="texts">
    <Entry name="title">Goals</Entry>
    <Entry name="scenario">Scenario: @0</Entry>
    <Entry name="ok">Ok</Entry>
    <Entry name="shown">@0</Entry>
  </StringTable>

  <GroupDescription id="row" minWidth="440" minHeight="30" alignment="TopLeft">
    <Child><ImageDescription id="imageComplete" sheet="Dialog/SpriteSheet.rsc" sprite="CheckMark" width="20"
        height="20" color="0xFF50D060" alignment="TopLeft" paddingLeft="4" paddingTop="4"
        flags="hidden | mouseTransparent"/></Child>
    <Child><ImageDescription id="imageFail" sheet="Dialog/SpriteSheet.rsc" sprite="CloseMark" width="20"
        height="20" color="0xFFE05040" alignment="TopLeft" paddingLeft="28" paddingTop="4"
        flags="hidden | mouseTransparent"/></Child>
    <Child><TextDescription id="textGoal" font="Font/Body.rsc" stringTable=":texts" textName="shown"
        alignment="TopLeft" paddingLeft="56" paddingTop="6" wrap="true" wrapWidth="380"
        flags="mouseTransparent"/></Child>
  </GroupDescription>

  <BorderDescription id="buttonFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonTopLeft" top="ButtonTop"
      topRight="ButtonTopRight" left="ButtonLeft" center="ButtonCenter" right="ButtonRight"
      bottomLeft="ButtonBottomLeft" bottom="ButtonBottom" bottomRight="ButtonBottomRight" minWidth="110"
      minHeight="26"/>
  <BorderDescription id="buttonHoverFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonHoverTopLeft"
      top="ButtonHoverTop" topRight="ButtonHoverTopRight" left="ButtonHoverLeft" center="ButtonHoverCenter"
      right="ButtonHoverRight" bottomLeft="ButtonHoverBottomLeft" bottom="ButtonHoverBottom"
      bottomRight="ButtonHoverBottomRight" minWidth="110" minHeight="26"/>
  <BorderDescription id="buttonPressedFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonPressedTopLeft"
      top="ButtonPressedTop" topRight="ButtonPressedTopRight" left="ButtonPressedLeft" center="ButtonPressedCenter"
      right="ButtonPressedRight" bottomLeft="ButtonPressedBottomLeft" bottom="ButtonPressedBottom"
      bottomRight="ButtonPressedBottomRight" minWidth="110" minHeight="26"/>
  <BorderDescription id="buttonDisabledFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonDisabledTopLeft"
      top="ButtonDisabledTop" topRight="ButtonDisabledTopRight" left="ButtonDisabledLeft"
      center="ButtonDisabledCenter" right="ButtonDisabledRight" bottomLeft="ButtonDisabledBottomLeft"
      bottom="ButtonDisabledBottom" bottomRight="ButtonDisabledBottomRight" minWidth="110" minHeight="26"/>

  <GroupDescription id="goalRoot" alignment="MiddleCenter" minWidth="500" minHeight="400">
    <Border>
      <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
          topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
          bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
    </Border>
    <Child><TextDescription id="titleText" font="Font/Heading.rsc" stringTable=":texts" textName="title"
        alignment="TopCenter" paddingTop="16"/></Child>
    <Child><TextDescription id="textScenario" font="Font/Body.rsc" stringTable=":texts" textName="scenario"
        alignment="TopCenter" paddingTop="52" color="0xFFC8D0DA"/></Child>
    <Child><TableDescription id="tableGoal" columns="1" rows="8" spacing="4" alignment="TopLeft"
        paddingLeft="30" paddingTop="84"/></Child>
    <Child><ButtonDescription id="buttonOk" normal=":buttonFace" hover=":buttonHoverFace"
        pressed=":buttonPressedFace" disabled=":buttonDisabledFace" alignment="BottomCenter" paddingBottom="20"
        normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
      <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="ok" alignment="MiddleCenter"/></Label>
    </ButtonDescription></Child>
  </GroupDescription>

  <Dialog root=":goalRoot">
    <Template description=":row"/>
  </Dialog>
</Resources>
