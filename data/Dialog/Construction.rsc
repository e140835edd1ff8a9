<Resources>
  <!-- The panels of a building's window that its controllers fill. "construction" is a construction site's page
       (BuildUI): "storageTable", a column of rows (the clearing row holding only its "textTotal"; then four rows,
       each a "labelStorage" and a "textTotal" of "@0 / @1": one per material of the building, the good's icon and
       name and the units delivered of those needed, then the work row, "Work" and the steps done of the steps, the
       rows left over blank), the overall "progress" ("@0%") and the check box "buttonPause" that closes and opens
       the site. A label's tool tip names what a material row counts; the work row's label has none. "upgrade" is the upgrade button (UpgradeUI): its label slot (child 4) shows the target's icon,
       and its tool tip is the build requirement bar of the target. -->
  <StringTable id="texts">
    <Entry name="total">@0 / @1</Entry>
    <Entry name="clearing">Clearing</Entry>
    <Entry name="work">Work</Entry>
    <Entry name="percent">@0%</Entry>
    <Entry name="pause">Pause</Entry>
    <Entry name="ResourceTip">Delivered to the site, of what it needs</Entry>
    <Entry name="upgradeTip">Upgrade</Entry>
  </StringTable>

  <TextDescription id="textTotal" font="Font/Body.rsc" stringTable=":texts" textName="total" alignment="MiddleRight"
      minWidth="70"/>
  <LabelDescription id="labelStorage" font="Font/Body.rsc" stringTable=":texts" textName="work" iconWidth="20"
      iconHeight="20" minWidth="140" toolTipDialog="Dialog/ToolTip.rsc" toolTipTable=":texts"/>
  <GroupDescription id="materialRow" minWidth="220" minHeight="22">
    <Child description=":labelStorage"/>
    <Child description=":textTotal"/>
  </GroupDescription>
  <GroupDescription id="clearRow" minWidth="220" minHeight="22">
    <Child><TextDescription id="clearLabel" font="Font/Body.rsc" stringTable=":texts" textName="clearing"/></Child>
    <Child description=":textTotal"/>
  </GroupDescription>

  <GroupDescription id="construction" minWidth="240" minHeight="200">
    <Child><RibbonDescription id="storageTable" vertical="true" spacing="4" alignment="TopLeft" paddingLeft="10"
        paddingTop="10">
      <Item description=":clearRow"/>
      <Item description=":materialRow"/>
      <Item description=":materialRow"/>
      <Item description=":materialRow"/>
      <Item description=":materialRow"/>
    </RibbonDescription></Child>
    <Child><ProgressDescription id="progress" sheet="Dialog/SpriteSheet.rsc" fillLeft="White" fillMiddle="White"
        fillRight="White" backgroundLeft="ButtonDisabledLeft" backgroundMiddle="ButtonDisabledCenter"
        backgroundRight="ButtonDisabledRight" minWidth="220"
        minHeight="16" alignment="BottomLeft" paddingLeft="10" paddingBottom="40" color="0xFF6A9A4A">
      <Text><TextDescription id="progressText" font="Font/Body.rsc" stringTable=":texts" textName="percent"
          alignment="MiddleCenter"/></Text>
    </ProgressDescription></Child>
    <Child><CheckDescription id="buttonPause" alignment="BottomLeft" paddingLeft="10" paddingBottom="10"
        normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace"
        pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
        normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF">
      <CheckMark><ImageDescription id="pauseMark" sheet="Dialog/SpriteSheet.rsc" sprite="CheckMark" width="16"
          height="16" alignment="MiddleCenter"/></CheckMark>
      <Label><TextDescription id="pauseLabel" font="Font/Body.rsc" stringTable=":texts" textName="pause"
          paddingLeft="28"/></Label>
    </CheckDescription></Child>
  </GroupDescription>

  <ButtonDescription id="upgrade" normal="Dialog/MainMenu.rsc:buttonFace" hover="Dialog/MainMenu.rsc:buttonHoverFace"
      pressed="Dialog/MainMenu.rsc:buttonPressedFace" disabled="Dialog/MainMenu.rsc:buttonDisabledFace"
      normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF"
      minWidth="48" minHeight="48" toolTipDialog="Dialog/CreateBar.rsc">
    <Label><ImageDescription id="upgradeIcon" width="40" height="40" alignment="MiddleCenter"/></Label>
  </ButtonDescription>
</Resources>
