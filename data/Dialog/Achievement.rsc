<Resources>
  <!-- The achievement window: one row per achievement of the game in the cells of "tableAchievement" (rows past its
       six cells are not shown) and the share awarded in "textComplete". A row is template 0: the achievement's
       picture, title and description, dark while it is not awarded; an awarded one shows the star "imageStar" and
       brighter colours. Ok, also the Cancel key, closes the window. -->
  <StringTable id="texts">
    <Entry name="title">Achievements</Entry>
    <Entry name="complete">@0% awarded</Entry>
    <Entry name="ok">Ok</Entry>
    <Entry name="shown">@0</Entry>
  </StringTable>

  <GroupDescription id="row" minWidth="440" minHeight="64" alignment="TopLeft">
    <Border>
      <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonDisabledTopLeft" top="ButtonDisabledTop"
          topRight="ButtonDisabledTopRight" left="ButtonDisabledLeft" center="ButtonDisabledCenter"
          right="ButtonDisabledRight" bottomLeft="ButtonDisabledBottomLeft" bottom="ButtonDisabledBottom"
          bottomRight="ButtonDisabledBottomRight"/>
    </Border>
    <Child><ImageDescription id="imageIcon" width="48" height="48" alignment="TopLeft" paddingLeft="8"
        paddingTop="8" flags="mouseTransparent"/></Child>
    <Child><ImageDescription id="imageStar" sheet="Dialog/Hearts.rsc:sheet" sprite="StarWhole" width="20" height="20"
        alignment="TopRight" paddingRight="10" paddingTop="8" flags="hidden | mouseTransparent"/></Child>
    <Child><TextDescription id="textTitle" font="Font/Body.rsc" stringTable=":texts" textName="shown"
        alignment="TopLeft" paddingLeft="68" paddingTop="8" flags="mouseTransparent"/></Child>
    <Child><TextDescription id="textDescription" font="Font/Body.rsc" stringTable=":texts" textName="shown"
        alignment="TopLeft" paddingLeft="68" paddingTop="30" wrap="true" wrapWidth="330"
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

  <GroupDescription id="achievementRoot" alignment="MiddleCenter" minWidth="500" minHeight="540">
    <Border>
      <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
          topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
          bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
    </Border>
    <Child><TextDescription id="titleText" font="Font/Heading.rsc" stringTable=":texts" textName="title"
        alignment="TopCenter" paddingTop="16"/></Child>
    <Child><TableDescription id="tableAchievement" columns="1" rows="6" spacing="6" alignment="TopLeft"
        paddingLeft="30" paddingTop="56"/></Child>
    <Child><TextDescription id="textComplete" font="Font/Body.rsc" stringTable=":texts" textName="complete"
        alignment="BottomLeft" paddingLeft="30" paddingBottom="24"/></Child>
    <Child><ButtonDescription id="buttonOk" normal=":buttonFace" hover=":buttonHoverFace"
        pressed=":buttonPressedFace" disabled=":buttonDisabledFace" alignment="BottomCenter" paddingBottom="20"
        normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
      <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="ok" alignment="MiddleCenter"/></Label>
    </ButtonDescription></Child>
  </GroupDescription>

  <Dialog root=":achievementRoot">
    <Template description=":row"/>
  </Dialog>
</Resources>
