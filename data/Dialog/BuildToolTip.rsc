<Resources>
  <!-- The tool tip of a toolbar's building tool: the building type's icon, name and costs (BuildRequirementUI, the
       type from the button's user data), with the mark of a cost per item placed, and below them what the type does
       (the button's tool tip text, "textToolTip") and the name of the key that presses the button (HotKeyToolTipUI). -->
  <StringTable id="texts">
    <Entry name="parameter">@0</Entry>
    <Entry name="multi">each</Entry>
  </StringTable>

  <Dialog>
    <Controller class="HotKeyToolTipUI"/>
    <Controller class="BuildRequirementUI"/>
    <Root>
      <GroupDescription alignment="TopLeft" minWidth="200" minHeight="78" paddingLeft="6" paddingRight="6"
          paddingTop="4" paddingBottom="4">
        <Border>
          <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
              topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
              bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
        </Border>
        <Child><ImageDescription id="imageIcon" width="32" height="32" alignment="TopLeft" paddingLeft="4"
            paddingTop="4" flags="mouseTransparent"/></Child>
        <Child><TextDescription id="textTitle" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
            alignment="TopLeft" paddingLeft="44" paddingTop="4" flags="mouseTransparent"/></Child>
        <Child><RibbonDescription alignment="TopLeft" paddingLeft="44" paddingTop="24" spacing="10"
            flags="mouseTransparent">
          <Item><LabelDescription id="labelBuild0" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
              iconWidth="20" iconHeight="20" flags="hidden | mouseTransparent"/></Item>
          <Item><LabelDescription id="labelBuild1" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
              iconWidth="20" iconHeight="20" flags="hidden | mouseTransparent"/></Item>
          <Item><LabelDescription id="labelBuild2" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
              iconWidth="20" iconHeight="20" flags="hidden | mouseTransparent"/></Item>
          <Item><TextDescription id="labelBuildMulti" font="Font/Body.rsc" stringTable=":texts" textName="multi"
              color="0xFFD8D0B8" flags="hidden | mouseTransparent"/></Item>
        </RibbonDescription></Child>
        <Child><RibbonDescription vertical="true" spacing="4" alignment="TopLeft" paddingLeft="4" paddingTop="50"
            flags="mouseTransparent">
          <Item><TextDescription id="textToolTip" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
              wrap="true" wrapWidth="280" alignment="TopLeft" flags="mouseTransparent"/></Item>
          <Item><TextDescription id="textHotKey" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
              alignment="TopLeft" color="0xFFB8C2D0"/></Item>
        </RibbonDescription></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
