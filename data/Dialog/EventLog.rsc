<Resources>
  <!-- The event log window, opened and closed by the town bar's log button (Game/Presentation/EventLog.rsc): a frame
       (ToolUI: the title, the close button, dragged by its title border) whose "pageMain" takes the log panel
       (EventLogUI): the table "display" of the ten latest events, the newest at the bottom, each row a button that
       looks at the event's place (enabled when it has one) and its text in the colour of its kind; "buttonPrevious"
       one event further back, "buttonNext" one forward and "buttonBottom" back to the newest; and below them the
       check boxes "notifybuttons" of the five groups of events shown beside the toolbar, in group order: deaths of
       old age, other deaths, disasters and disease, shortages and full storage, traders and wanderers. -->
  <StringTable id="texts">
    <Entry name="title">Town events</Entry>
    <Entry name="close">X</Entry>
    <Entry name="parameter">@0</Entry>
    <Entry name="previous">Earlier</Entry>
    <Entry name="next">Later</Entry>
    <Entry name="bottom">Latest</Entry>
    <Entry name="announce">Show beside the toolbar:</Entry>
    <Entry name="group0">Deaths of old age</Entry>
    <Entry name="group1">Other deaths</Entry>
    <Entry name="group2">Disasters and disease</Entry>
    <Entry name="group3">Shortages and full storage</Entry>
    <Entry name="group4">Traders and wanderers</Entry>
    <Entry name="lookTip">Look at the place</Entry>
  </StringTable>

  <ImageDescription id="checkMark" sheet="Dialog/SpriteSheet.rsc" sprite="CheckMark"/>

  <ButtonDescription id="rowButton" normal="Dialog/EntityWindow.rsc:titleFace"
      hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
      disabled="Dialog/EntityWindow.rsc:titleDisabledFace" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF"
      pressedColor="0xFFD8DEE6" disabledColor="0x40FFFFFF" alignment="MiddleLeft" toolTipDialog="Dialog/ToolTip.rsc"
      toolTipTable=":texts" toolTipName="lookTip">
    <Label><ImageDescription sheet="Dialog/SpriteSheet.rsc" sprite="CenterMark" width="16" height="16"
        alignment="MiddleCenter" flags="mouseTransparent"/></Label>
  </ButtonDescription>
  <TextDescription id="rowText" font="Font/Body.rsc" stringTable=":texts" textName="parameter" alignment="MiddleLeft"
      paddingLeft="6" minWidth="520" minHeight="24"/>


  <GroupDescription id="eventLog" alignment="TopLeft" minWidth="560" minHeight="380">
    <Child><TableDescription id="display" columns="2" rows="10" alignment="TopLeft">
      <Cell column="0" description=":rowButton"/>
      <Cell column="1" description=":rowText"/>
    </TableDescription></Child>
    <Child><RibbonDescription alignment="TopRight" paddingTop="252" spacing="8">
      <Item><ButtonDescription id="buttonPrevious" normal="Dialog/NewGame.rsc:smallFace"
          hover="Dialog/NewGame.rsc:smallHoverFace" pressed="Dialog/NewGame.rsc:smallPressedFace"
          disabled="Dialog/NewGame.rsc:smallDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
          pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
        <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="previous" alignment="MiddleCenter"/></Label>
      </ButtonDescription></Item>
      <Item><ButtonDescription id="buttonNext" normal="Dialog/NewGame.rsc:smallFace"
          hover="Dialog/NewGame.rsc:smallHoverFace" pressed="Dialog/NewGame.rsc:smallPressedFace"
          disabled="Dialog/NewGame.rsc:smallDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
          pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
        <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="next" alignment="MiddleCenter"/></Label>
      </ButtonDescription></Item>
      <Item><ButtonDescription id="buttonBottom" normal="Dialog/NewGame.rsc:smallFace"
          hover="Dialog/NewGame.rsc:smallHoverFace" pressed="Dialog/NewGame.rsc:smallPressedFace"
          disabled="Dialog/NewGame.rsc:smallDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
          pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
        <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="bottom" alignment="MiddleCenter"/></Label>
      </ButtonDescription></Item>
    </RibbonDescription></Child>
    <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="announce" alignment="TopLeft"
        paddingTop="292"/></Child>
    <Child><TableDescription id="notifybuttons" columns="3" rows="2" spacing="6" alignment="TopLeft" paddingTop="314">
      <Cell column="0" row="0"><CheckDescription id="checkGroup0" checkMark=":checkMark"
          normal="Dialog/Options.rsc:checkFace" hover="Dialog/Options.rsc:checkHoverFace"
          pressed="Dialog/Options.rsc:checkPressedFace" disabled="Dialog/Options.rsc:checkDisabledFace"
          normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
        <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="group0" paddingLeft="22"/></Label>
      </CheckDescription></Cell>
      <Cell column="1" row="0"><CheckDescription id="checkGroup1" checkMark=":checkMark"
          normal="Dialog/Options.rsc:checkFace" hover="Dialog/Options.rsc:checkHoverFace"
          pressed="Dialog/Options.rsc:checkPressedFace" disabled="Dialog/Options.rsc:checkDisabledFace"
          normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
        <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="group1" paddingLeft="22"/></Label>
      </CheckDescription></Cell>
      <Cell column="2" row="0"><CheckDescription id="checkGroup2" checkMark=":checkMark"
          normal="Dialog/Options.rsc:checkFace" hover="Dialog/Options.rsc:checkHoverFace"
          pressed="Dialog/Options.rsc:checkPressedFace" disabled="Dialog/Options.rsc:checkDisabledFace"
          normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
        <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="group2" paddingLeft="22"/></Label>
      </CheckDescription></Cell>
      <Cell column="0" row="1"><CheckDescription id="checkGroup3" checkMark=":checkMark"
          normal="Dialog/Options.rsc:checkFace" hover="Dialog/Options.rsc:checkHoverFace"
          pressed="Dialog/Options.rsc:checkPressedFace" disabled="Dialog/Options.rsc:checkDisabledFace"
          normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
        <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="group3" paddingLeft="22"/></Label>
      </CheckDescription></Cell>
      <Cell column="1" row="1"><CheckDescription id="checkGroup4" checkMark=":checkMark"
          normal="Dialog/Options.rsc:checkFace" hover="Dialog/Options.rsc:checkHoverFace"
          pressed="Dialog/Options.rsc:checkPressedFace" disabled="Dialog/Options.rsc:checkDisabledFace"
          normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
        <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="group4" paddingLeft="22"/></Label>
      </CheckDescription></Cell>
    </TableDescription></Child>
  </GroupDescription>

  <Dialog>
    <Controller class="ToolUI"/>
    <Controller class="EventLogUI" group="pageMain" description=":eventLog"/>
    <Root>
      <GroupDescription id="eventLogRoot" alignment="MiddleCenter" minWidth="600" minHeight="440">
        <Border>
          <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
              topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
              bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
        </Border>
        <Child><GroupDescription id="borderTitle" alignment="TopLeft" minWidth="600" minHeight="44"/></Child>
        <Child><TextDescription id="labelTitle" font="Font/Heading.rsc" stringTable=":texts" textName="title"
            alignment="TopCenter" paddingTop="14" flags="mouseTransparent"/></Child>
        <Child><ButtonDescription id="buttonClose" minWidth="26" minHeight="26" normalColor="0xFFEEF2F6"
            hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" alignment="TopRight"
            paddingRight="12" paddingTop="12">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="close"
              alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><GroupDescription id="pageMain" alignment="TopLeft" paddingLeft="20" paddingRight="20" paddingTop="48"
            minWidth="560" minHeight="380"/></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
