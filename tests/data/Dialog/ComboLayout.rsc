<Resources>
  <!-- The combo box's and the relative layout's test dialog, drawn with the game's body font and interface sheet:
       "Arrangement", a layout padded 20 from the top-left corner holding a combo box of three entries whose drop-down is
       the engine's (Dialog/Combo.rsc) and four boxes placed against it: B 10 right of the combo, tops aligned; C 6
       below B, left edges aligned; D 10 right of B, hidden but keeping its space; E 10 right of D. B is listed before
       the combo it anchors to. The data builder's tests build it and run it by scripted input
       (tests/tools/ChoiceTestDialogsTest.cpp), and the Direct3D 9 plug-in's tests draw it
       (tests/renderer-dx9/ChoiceDrawTest.cpp). -->
  <StringTable id="texts">
    <Entry name="shown">@0</Entry>
  </StringTable>
  <StringTable id="entries">
    <Entry name="hamlet">Hamlet</Entry>
    <Entry name="village">Village</Entry>
    <Entry name="town">Town</Entry>
  </StringTable>

  <BorderDescription id="ComboFace" sheet="Dialog/SpriteSheet.rsc" minWidth="140" minHeight="24"
      topLeft="ButtonTopLeft" top="ButtonTop" topRight="ButtonTopRight"
      left="ButtonLeft" center="ButtonCenter" right="ButtonRight"
      bottomLeft="ButtonBottomLeft" bottom="ButtonBottom" bottomRight="ButtonBottomRight"/>
  <BorderDescription id="ComboHoverFace" sheet="Dialog/SpriteSheet.rsc" minWidth="140" minHeight="24"
      topLeft="ButtonHoverTopLeft" top="ButtonHoverTop" topRight="ButtonHoverTopRight"
      left="ButtonHoverLeft" center="ButtonHoverCenter" right="ButtonHoverRight"
      bottomLeft="ButtonHoverBottomLeft" bottom="ButtonHoverBottom" bottomRight="ButtonHoverBottomRight"/>
  <BorderDescription id="ComboPressedFace" sheet="Dialog/SpriteSheet.rsc" minWidth="140" minHeight="24"
      topLeft="ButtonPressedTopLeft" top="ButtonPressedTop" topRight="ButtonPressedTopRight"
      left="ButtonPressedLeft" center="ButtonPressedCenter" right="ButtonPressedRight"
      bottomLeft="ButtonPressedBottomLeft" bottom="ButtonPressedBottom" bottomRight="ButtonPressedBottomRight"/>
  <BorderDescription id="ComboDisabledFace" sheet="Dialog/SpriteSheet.rsc" minWidth="140" minHeight="24"
      topLeft="ButtonDisabledTopLeft" top="ButtonDisabledTop" topRight="ButtonDisabledTopRight"
      left="ButtonDisabledLeft" center="ButtonDisabledCenter" right="ButtonDisabledRight"
      bottomLeft="ButtonDisabledBottomLeft" bottom="ButtonDisabledBottom" bottomRight="ButtonDisabledBottomRight"/>

  <!-- The boxes: the sheet's white sprite in one colour each. -->
  <BorderDescription id="BoxB" sheet="Dialog/SpriteSheet.rsc" center="White" minWidth="60" minHeight="30"
      alignment="TopLeft" color="0xFFC03030"/>
  <BorderDescription id="BoxC" sheet="Dialog/SpriteSheet.rsc" center="White" minWidth="90" minHeight="20"
      alignment="TopLeft" color="0xFF30C030"/>
  <BorderDescription id="BoxD" sheet="Dialog/SpriteSheet.rsc" center="White" minWidth="40" minHeight="30"
      alignment="TopLeft" color="0xFFC0C030" flags="hidden"/>
  <BorderDescription id="BoxE" sheet="Dialog/SpriteSheet.rsc" center="White" minWidth="40" minHeight="30"
      alignment="TopLeft" color="0xFFC030C0"/>

  <Dialog id="Arrangement">
    <Root>
      <LayoutDescription id="Places" alignment="TopLeft" paddingLeft="20" paddingTop="20">
        <Item name="b" horizontalAnchor="a" verticalAnchor="a" horizontal="rightOf" x="10" vertical="top"
            description=":BoxB"/>
        <Item name="a" horizontal="left" vertical="top">
          <ComboDescription id="Sizes" normal=":ComboFace" hover=":ComboHoverFace" pressed=":ComboPressedFace"
              disabled=":ComboDisabledFace" alignment="TopLeft" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF"
              pressedColor="0xFFFFFFFF" disabledColor="0xFF808080" list="Dialog/Combo.rsc:list"
              item="Dialog/Combo.rsc:item" stringTable=":entries">
            <Label><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="shown"
                alignment="MiddleLeft" paddingLeft="8"/></Label>
          </ComboDescription>
        </Item>
        <Item name="c" horizontalAnchor="b" verticalAnchor="b" horizontal="left" vertical="below" y="6"
            description=":BoxC"/>
        <Item name="d" horizontalAnchor="b" verticalAnchor="b" horizontal="rightOf" x="10" vertical="top"
            keepSpace="true" description=":BoxD"/>
        <Item name="e" horizontalAnchor="d" verticalAnchor="d" horizontal="rightOf" x="10" vertical="top"
            description=":BoxE"/>
      </LayoutDescription>
    </Root>
  </Dialog>
</Resources>
