<Resources>
  <!-- The follow window (FollowDialog), opened by a citizen's window: at the top of the screen below the status bar
       (the window's place; its frame covers its padding), the citizen followed
       ("textFollow": name and profession) and what it does ("textAction", an entry of the citizen window's table
       Dialog/CitizenPanels.rsc:actions, 15 entries), and "buttonClose". The Cancel key closes it too. -->
  <StringTable id="texts">
    <Entry name="follow">Following @0, @1</Entry>
    <Entry name="close">Stop</Entry>
  </StringTable>

  <Dialog>
    <Root>
      <GroupDescription id="followRoot" alignment="TopCenter" paddingBottom="12" minWidth="300"
          minHeight="72">
        <Border>
          <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
              topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
              bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
        </Border>
        <Child><TextDescription id="textFollow" font="Font/Body.rsc" stringTable=":texts" textName="follow"
            alignment="TopLeft" paddingLeft="12" paddingTop="10"/></Child>
        <Child><TextDescription id="textAction" font="Font/Body.rsc" stringTable="Dialog/CitizenPanels.rsc:actions"
            textName="leisure" alignment="TopLeft" paddingLeft="12" paddingTop="30"/></Child>
        <Child><ButtonDescription id="buttonClose" normal="Dialog/EntityWindow.rsc:titleFace"
            hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
            disabled="Dialog/EntityWindow.rsc:titleDisabledFace" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF"
            pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopRight" paddingRight="8"
            paddingTop="8" minWidth="60" minHeight="22">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="close" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
