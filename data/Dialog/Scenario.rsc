<Resources>
  <!-- The scenario window: the scenarios of the global list that are not tutorials, one row each in the cells of
       "tableScenario" (which gains rows when more scenarios are listed than it has cells). A row is template 0: the
       scenario's picture, title and description over a frame, and a brighter frame "selectSave" that the window shows
       around the selected row. Ok starts the selected scenario; Cancel, also the Cancel key, closes the window.
       Dialog/Tutorial.rsc shows the tutorials the same way, with a title of its own. -->
  <StringTable id="texts">
    <Entry name="title">Scenarios</Entry>
    <Entry name="ok">Ok</Entry>
    <Entry name="cancel">Cancel</Entry>
    <Entry name="shown">@0</Entry>
  </StringTable>

  <GroupDescription id="row" minWidth="440" minHeight="76" alignment="TopLeft">
    <Border>
      <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonDisabledTopLeft" top="ButtonDisabledTop"
          topRight="ButtonDisabledTopRight" left="ButtonDisabledLeft" center="ButtonDisabledCenter"
          right="ButtonDisabledRight" bottomLeft="ButtonDisabledBottomLeft" bottom="ButtonDisabledBottom"
          bottomRight="ButtonDisabledBottomRight"/>
    </Border>
    <Child><BorderDescription id="selectSave" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonHoverTopLeft"
        top="ButtonHoverTop" topRight="ButtonHoverTopRight" left="ButtonHoverLeft" right="ButtonHoverRight"
        bottomLeft="ButtonHoverBottomLeft" bottom="ButtonHoverBottom" bottomRight="ButtonHoverBottomRight"
        minWidth="440" minHeight="76" alignment="TopLeft" flags="hidden | mouseTransparent"/></Child>
    <Child><ImageDescription id="imageIcon" width="56" height="56" alignment="TopLeft" paddingLeft="10"
        paddingTop="10" flags="mouseTransparent"/></Child>
    <Child><TextDescription id="textTitle" font="Font/Body.rsc" stringTable=":texts" textName="shown"
        alignment="TopLeft" paddingLeft="80" paddingTop="10" flags="mouseTransparent"/></Child>
    <Child><TextDescription id="textDescription" font="Font/Body.rsc" stringTable=":texts" textName="shown"
        alignment="TopLeft" paddingLeft="80" paddingTop="32" wrap="true" wrapWidth="350" color="0xFFC8D0DA"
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

  <GroupDescription id="scenarioRoot" alignment="MiddleCenter" minWidth="500" minHeight="460">
    <Border>
      <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
          topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
          bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
    </Border>
    <Child><TextDescription id="titleText" font="Font/Heading.rsc" stringTable=":texts" textName="title"
        alignment="TopCenter" paddingTop="16"/></Child>
    <Child><TableDescription id="tableScenario" columns="1" rows="4" spacing="6" alignment="TopLeft"
        paddingLeft="30" paddingTop="64"/></Child>
    <Child><ButtonDescription id="buttonOk" normal=":buttonFace" hover=":buttonHoverFace"
        pressed=":buttonPressedFace" disabled=":buttonDisabledFace" alignment="BottomRight" paddingRight="150"
        paddingBottom="20" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA"
        disabledColor="0xFF8E9196">
      <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="ok" alignment="MiddleCenter"/></Label>
    </ButtonDescription></Child>
    <Child><ButtonDescription id="buttonCancel" normal=":buttonFace" hover=":buttonHoverFace"
        pressed=":buttonPressedFace" disabled=":buttonDisabledFace" alignment="BottomRight" paddingRight="30"
        paddingBottom="20" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA"
        disabledColor="0xFF8E9196">
      <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="cancel"
          alignment="MiddleCenter"/></Label>
    </ButtonDescription></Child>
  </GroupDescription>

  <Dialog root=":scenarioRoot">
    <Template description=":row"/>
  </Dialog>
</Resources>
