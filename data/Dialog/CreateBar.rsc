<Resources>
  <!-- The build requirement bar: it follows the footprint of the building type the placing tool holds, neither
       pausing the game nor taking the mouse. Its controller (BuildRequirementUI) fills by name the type's icon
       ("imageIcon", tinted red while the building cannot stand there), its name ("textTitle"), the footprint's size
       ("textSize", "@0"), up to three costs ("labelBuild0" to "labelBuild2", each a good's icon and "@0" units), the
       mark of a cost per item placed ("labelBuildMulti") and the placing tool's status ("textStatus", the type's
       message with its name as "@0"). -->
  <StringTable id="texts">
    <Entry name="param">@0</Entry>
    <Entry name="multi">each</Entry>
  </StringTable>

  <Dialog flags="noMouseCapture">
    <Root>
      <GroupDescription alignment="TopLeft" minWidth="220" minHeight="76" flags="mouseTransparent">
        <Border>
          <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
              topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
              bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight" color="0xE0FFFFFF"/>
        </Border>
        <Child><ImageDescription id="imageIcon" width="40" height="40" alignment="TopLeft" paddingLeft="10"
            paddingTop="10" flags="mouseTransparent"/></Child>
        <Child><TextDescription id="textTitle" font="Font/Body.rsc" stringTable=":texts" textName="param"
            alignment="TopLeft" paddingLeft="58" paddingRight="10" paddingTop="8" flags="mouseTransparent"/></Child>
        <Child><TextDescription id="textSize" font="Font/Body.rsc" stringTable=":texts" textName="param"
            alignment="TopRight" paddingRight="10" paddingTop="8" color="0xFFD8D0B8"
            flags="hidden | mouseTransparent"/></Child>
        <Child><RibbonDescription alignment="TopLeft" paddingLeft="58" paddingTop="28" spacing="10"
            flags="mouseTransparent">
          <Item><LabelDescription id="labelBuild0" font="Font/Body.rsc" stringTable=":texts" textName="param"
              iconWidth="20" iconHeight="20" flags="hidden | mouseTransparent"/></Item>
          <Item><LabelDescription id="labelBuild1" font="Font/Body.rsc" stringTable=":texts" textName="param"
              iconWidth="20" iconHeight="20" flags="hidden | mouseTransparent"/></Item>
          <Item><LabelDescription id="labelBuild2" font="Font/Body.rsc" stringTable=":texts" textName="param"
              iconWidth="20" iconHeight="20" flags="hidden | mouseTransparent"/></Item>
          <Item><TextDescription id="labelBuildMulti" font="Font/Body.rsc" stringTable=":texts" textName="multi"
              color="0xFFD8D0B8" flags="hidden | mouseTransparent"/></Item>
        </RibbonDescription></Child>
        <Child><TextDescription id="textStatus" font="Font/Body.rsc" stringTable=":texts" textName="param"
            alignment="BottomLeft" paddingLeft="10" paddingRight="10" paddingBottom="8"
            flags="hidden | mouseTransparent"/></Child>
      </GroupDescription>
    </Root>
    <Controller class="BuildRequirementUI"/>
  </Dialog>
</Resources>
