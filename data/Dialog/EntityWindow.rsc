<Resources>
  <!-- The window of an entity (a building, a citizen, an animal...), shared by every kind whose UIDescription names
       it: a panel with a title bar ("borderTitle", by which the window is dragged, and pinned when it is an entity's),
       the kind's name ("labelTitle", from its ToolbarDescription), the buttons close ("buttonClose"), pin ("checkPin")
       and centre the camera on the entity ("buttonCenter"), a row for the status icons ("statusIcons") and the pages
       ("pages"): 0 the normal view ("pageMain"), 2 the construction site ("pageConstruction"), 3 removal or damage
       ("pageRemoval"); page 1 is empty. The kind's UIDescription puts its panels into these groups (the construction
       page's panel is Dialog/Construction.rsc:construction). -->
  <StringTable id="texts">
    <Entry name="title"></Entry>
    <Entry name="removal">Being taken down.</Entry>
    <Entry name="closeTip">Close</Entry>
    <Entry name="pinTip">Pin the window where it is</Entry>
    <Entry name="centerTip">Look at it</Entry>
  </StringTable>

  <BorderDescription id="titleFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonTopLeft" top="ButtonTop"
      topRight="ButtonTopRight" left="ButtonLeft" center="ButtonCenter" right="ButtonRight"
      bottomLeft="ButtonBottomLeft" bottom="ButtonBottom" bottomRight="ButtonBottomRight" minWidth="22"
      minHeight="22"/>
  <BorderDescription id="titleHoverFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonHoverTopLeft"
      top="ButtonHoverTop" topRight="ButtonHoverTopRight" left="ButtonHoverLeft" center="ButtonHoverCenter"
      right="ButtonHoverRight" bottomLeft="ButtonHoverBottomLeft" bottom="ButtonHoverBottom"
      bottomRight="ButtonHoverBottomRight" minWidth="22" minHeight="22"/>
  <BorderDescription id="titlePressedFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonPressedTopLeft"
      top="ButtonPressedTop" topRight="ButtonPressedTopRight" left="ButtonPressedLeft" center="ButtonPressedCenter"
      right="ButtonPressedRight" bottomLeft="ButtonPressedBottomLeft" bottom="ButtonPressedBottom"
      bottomRight="ButtonPressedBottomRight" minWidth="22" minHeight="22"/>
  <BorderDescription id="titleDisabledFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonDisabledTopLeft"
      top="ButtonDisabledTop" topRight="ButtonDisabledTopRight" left="ButtonDisabledLeft"
      center="ButtonDisabledCenter" right="ButtonDisabledRight" bottomLeft="ButtonDisabledBottomLeft"
      bottom="ButtonDisabledBottom" bottomRight="ButtonDisabledBottomRight" minWidth="22" minHeight="22"/>

  <Dialog>
    <Controller class="ToolUI"/>
    <Controller class="EntityUI"/>
    <Root>
      <GroupDescription id="windowRoot" alignment="TopLeft" minWidth="264" minHeight="266">
        <Border>
          <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
              topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
              bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
        </Border>
        <Child><ImageDescription id="borderTitle" sheet="Dialog/SpriteSheet.rsc" sprite="ButtonDisabledCenter"
            width="256" height="28" color="0xFFFFFFFF" alignment="TopLeft" paddingLeft="4" paddingTop="4"/></Child>
        <Child><TextDescription id="labelTitle" font="Font/Body.rsc" stringTable=":texts" textName="title"
            alignment="TopLeft" paddingLeft="12" paddingTop="11" flags="mouseTransparent"/></Child>
        <Child><ButtonDescription id="buttonClose" normal=":titleFace" hover=":titleHoverFace"
            pressed=":titlePressedFace" disabled=":titleDisabledFace" alignment="TopRight" paddingRight="7"
            paddingTop="7" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6"
            disabledColor="0x80FFFFFF" toolTipDialog="Dialog/ToolTip.rsc" toolTipTable=":texts" toolTipName="closeTip">
          <Label><ImageDescription id="closeMark" sheet="Dialog/SpriteSheet.rsc" sprite="CloseMark" width="16"
              height="16" alignment="MiddleCenter" flags="mouseTransparent"/></Label>
        </ButtonDescription></Child>
        <Child><CheckDescription id="checkPin" normal=":titleFace" hover=":titleHoverFace" pressed=":titlePressedFace"
            disabled=":titleDisabledFace" checkMark=":titlePressedFace" alignment="TopRight" paddingRight="31"
            paddingTop="7" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6"
            disabledColor="0x80FFFFFF" toolTipDialog="Dialog/ToolTip.rsc" toolTipTable=":texts" toolTipName="pinTip">
          <Label><ImageDescription id="pinMark" sheet="Dialog/SpriteSheet.rsc" sprite="PinMark" width="16"
              height="16" alignment="MiddleCenter" flags="mouseTransparent"/></Label>
        </CheckDescription></Child>
        <Child><ButtonDescription id="buttonCenter" normal=":titleFace" hover=":titleHoverFace"
            pressed=":titlePressedFace" disabled=":titleDisabledFace" alignment="TopRight" paddingRight="55"
            paddingTop="7" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6"
            disabledColor="0x80FFFFFF" toolTipDialog="Dialog/ToolTip.rsc" toolTipTable=":texts" toolTipName="centerTip">
          <Label><ImageDescription id="centerMark" sheet="Dialog/SpriteSheet.rsc" sprite="CenterMark" width="16"
              height="16" alignment="MiddleCenter" flags="mouseTransparent"/></Label>
        </ButtonDescription></Child>
        <Child><GroupDescription id="statusIcons" alignment="TopLeft" paddingLeft="10" paddingTop="36" minWidth="244"
            minHeight="20"/></Child>
        <Child><PageDescription id="pages" alignment="TopLeft" paddingLeft="12" paddingRight="12" paddingTop="58"
            paddingBottom="6" minWidth="240"
            minHeight="200" initialPage="0">
          <Child><GroupDescription id="pageMain" minWidth="240" minHeight="200"/></Child>
          <Child><GroupDescription id="pageUnused" minWidth="240" minHeight="200"/></Child>
          <Child><GroupDescription id="pageConstruction" minWidth="240" minHeight="200"/></Child>
          <Child><GroupDescription id="pageRemoval" minWidth="240" minHeight="200">
            <Child><TextDescription id="removalText" font="Font/Body.rsc" stringTable=":texts" textName="removal"
                alignment="TopLeft" paddingLeft="10" paddingTop="10"/></Child>
          </GroupDescription></Child>
        </PageDescription></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
