<Resources>
  <!-- The panels of a dwelling's and a storage's window. "residence" (ResidenceUI, page 0 below the workers):
       "residenceTable", a family member a row of "buttonGoto" (the member's window), "textName", the gender
       ("imageMale", "imageFemale"), "textAge" and "textProfession". "storage" (StorageUI, page 0 below the storage's
       fill): "storageTable", a good a cell of "labelStorage" and "numberCount". -->
  <StringTable id="texts">
    <Entry name="parameter">@0</Entry>
    <Entry name="goto">&gt;</Entry>
    <Entry name=""></Entry>
  </StringTable>

  <GroupDescription id="genderCell" minWidth="16" minHeight="16">
    <Child><ImageDescription id="imageMale" sheet="Dialog/Hearts.rsc:sheet" sprite="Male" width="16" height="16"/></Child>
    <Child><ImageDescription id="imageFemale" sheet="Dialog/Hearts.rsc:sheet" sprite="Female" width="16" height="16"/></Child>
  </GroupDescription>
  <GroupDescription id="residence" alignment="TopLeft" paddingTop="124" minWidth="240" minHeight="76">
    <Child><TableDescription id="residenceTable" columns="5" rows="6" spacing="3" alignment="TopLeft"
        paddingLeft="10">
      <Cell column="0"><ButtonDescription id="buttonGoto" normal="Dialog/EntityWindow.rsc:titleFace"
          hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
          disabled="Dialog/EntityWindow.rsc:titleDisabledFace" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF"
          pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" minWidth="20" minHeight="16">
        <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="goto" alignment="MiddleCenter"/></Label>
      </ButtonDescription></Cell>
      <Cell column="1"><TextDescription id="textName" font="Font/Body.rsc" stringTable=":texts"
          textName="parameter" minWidth="90"/></Cell>
      <Cell column="2" description=":genderCell"/>
      <Cell column="3"><TextDescription id="textAge" font="Font/Body.rsc" stringTable=":texts"
          textName="parameter" minWidth="24"/></Cell>
      <Cell column="4"><TextDescription id="textProfession" font="Font/Body.rsc" stringTable=":texts"
          textName="" minWidth="60"/></Cell>
    </TableDescription></Child>
  </GroupDescription>

  <GroupDescription id="storageRow" minWidth="110" minHeight="16">
    <Child><LabelDescription id="labelStorage" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
        iconWidth="16" iconHeight="16" alignment="TopLeft" minWidth="70"/></Child>
    <Child><NumberDescription id="numberCount" font="Font/Body.rsc" numberType="Integer" alignment="TopRight"/></Child>
  </GroupDescription>
  <GroupDescription id="storage" alignment="TopLeft" paddingTop="186" minWidth="240" minHeight="60">
    <Child><TableDescription id="storageTable" columns="2" rows="6" spacing="2" alignment="TopLeft"
        paddingLeft="10">
      <Cell description=":storageRow"/>
    </TableDescription></Child>
  </GroupDescription>
</Resources>
