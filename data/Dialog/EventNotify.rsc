<Resources>
  <!-- The event notices (EventNotifyDialog), opened with every game after the toolbar and drawn behind it: a strip
       of four slots at the bottom right that slides out to the left of the toolbar, 40 units a notice. A slot shows
       its notice's icon framed in the colour of the event's kind: "notifyButton" when the event has a place (a
       click puts the camera there; its four faces take the colour, its label the icon), "notifyImage" otherwise (its
       frame takes the colour). The slot's tool tip is the event's text. The icons "EventIcon0" to "EventIcon13" are
       drawn by tools/event-icons/DrawEventIcons.py; the slots' images start with the clear "EventIconNone", which
       names the sheet. Reference 0 is the window an event of a scenario's end opens (EventPopupDialog): its icon,
       its whole text and Ok. -->
  <StringTable id="texts">
    <Entry name="parameter">@0</Entry>
    <Entry name="ok">Ok</Entry>
    <Entry name="noNotice"></Entry>
  </StringTable>

  <SpriteSheet id="icons" material="Material/UI/UIMaterial.rsc">
    <Sprite name="EventIconNone" picture="EventIcons/EventIconNone.png"/>
    <Sprite name="EventIcon0" picture="EventIcons/EventIcon0.png"/>
    <Sprite name="EventIcon1" picture="EventIcons/EventIcon1.png"/>
    <Sprite name="EventIcon2" picture="EventIcons/EventIcon2.png"/>
    <Sprite name="EventIcon3" picture="EventIcons/EventIcon3.png"/>
    <Sprite name="EventIcon4" picture="EventIcons/EventIcon4.png"/>
    <Sprite name="EventIcon5" picture="EventIcons/EventIcon5.png"/>
    <Sprite name="EventIcon6" picture="EventIcons/EventIcon6.png"/>
    <Sprite name="EventIcon7" picture="EventIcons/EventIcon7.png"/>
    <Sprite name="EventIcon8" picture="EventIcons/EventIcon8.png"/>
    <Sprite name="EventIcon9" picture="EventIcons/EventIcon9.png"/>
    <Sprite name="EventIcon10" picture="EventIcons/EventIcon10.png"/>
    <Sprite name="EventIcon11" picture="EventIcons/EventIcon11.png"/>
    <Sprite name="EventIcon12" picture="EventIcons/EventIcon12.png"/>
    <Sprite name="EventIcon13" picture="EventIcons/EventIcon13.png"/>
  </SpriteSheet>

  <!-- A plain square in the kind's colour behind a clickable icon, and a frame of it around one that is not. -->
  <BorderDescription id="face" sheet="Dialog/SpriteSheet.rsc" topLeft="White" top="White" topRight="White"
      left="White" center="White" right="White" bottomLeft="White" bottom="White" bottomRight="White"
      minWidth="40" minHeight="40"/>
  <BorderDescription id="frame" sheet="Dialog/SpriteSheet.rsc" topLeft="White" top="White" topRight="White"
      left="White" right="White" bottomLeft="White" bottom="White" bottomRight="White"/>

  <GroupDescription id="slot" minWidth="40" minHeight="40" toolTipDialog="Dialog/ToolTip.rsc" toolTipTable=":texts"
      toolTipName="noNotice">
    <Child><ImageDescription id="notifyImage" sheet=":icons" sprite="EventIconNone" width="32" height="32"
        alignment="MiddleCenter" paddingLeft="4" paddingRight="4" paddingTop="4" paddingBottom="4" border=":frame"/></Child>
    <Child><ButtonDescription id="notifyButton" normal=":face" hover=":face" pressed=":face" disabled=":face"
        normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF"
        minWidth="40" minHeight="40" flags="hidden">
      <Label><ImageDescription sheet=":icons" sprite="EventIconNone" width="32" height="32" alignment="MiddleCenter"
          flags="mouseTransparent"/></Label>
    </ButtonDescription></Child>
  </GroupDescription>

  <Dialog flags="perElementCapture">
    <Reference path=":popup"/>
    <Root>
      <GroupDescription id="notifyRoot" alignment="BottomRight" paddingBottom="2">
        <Child><GroupDescription id="ribbonNotify" alignment="BottomRight" paddingBottom="2">
          <Child><RibbonDescription id="notifyContent">
            <Item description=":slot"/>
            <Item description=":slot"/>
            <Item description=":slot"/>
            <Item description=":slot"/>
          </RibbonDescription></Child>
        </GroupDescription></Child>
      </GroupDescription>
    </Root>
  </Dialog>

  <!-- The window of a scenario's end: the event's icon beside its text, and Ok, which closes it. -->
  <Dialog id="popup">
    <Root>
      <GroupDescription id="popupRoot" alignment="MiddleCenter" minWidth="360" minHeight="120">
        <Border>
          <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
              topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
              bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
        </Border>
        <Child><ImageDescription id="imageIcon" sheet=":icons" sprite="EventIconNone" width="32" height="32"
            alignment="TopLeft" paddingLeft="16" paddingTop="16"/></Child>
        <Child><TextDescription id="textEvent" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
            alignment="TopLeft" paddingLeft="60" paddingTop="22" paddingRight="16"/></Child>
        <Child><ButtonDescription id="buttonOk" normal="Dialog/Toolbar.rsc:face" hover="Dialog/Toolbar.rsc:hoverFace"
            pressed="Dialog/Toolbar.rsc:pressedFace" disabled="Dialog/Toolbar.rsc:disabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF"
            alignment="BottomCenter" paddingBottom="14" minWidth="80" minHeight="30">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="ok" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
