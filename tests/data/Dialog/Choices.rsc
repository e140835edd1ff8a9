<Resources>
  <!-- The choosing widgets' test dialogs, drawn with the game's body font and interface sheet: "List", a list of
       twenty labelled items in a scrolling container; "Radio", a radio group of three check boxes in a column; and
       "Tabs", a tab set of two tabs whose pages show texts of two colours. The data builder's tests build them and
       run them by scripted input (tests/tools/ChoiceTestDialogsTest.cpp), and the Direct3D 9 plug-in's tests draw
       them (tests/renderer-dx9/ChoiceDrawTest.cpp). -->
  <StringTable id="texts">
    <Entry name="item1">Item 1</Entry>
    <Entry name="item2">Item 2</Entry>
    <Entry name="item3">Item 3</Entry>
    <Entry name="item4">Item 4</Entry>
    <Entry name="item5">Item 5</Entry>
    <Entry name="item6">Item 6</Entry>
    <Entry name="item7">Item 7</Entry>
    <Entry name="item8">Item 8</Entry>
    <Entry name="item9">Item 9</Entry>
    <Entry name="item10">Item 10</Entry>
    <Entry name="item11">Item 11</Entry>
    <Entry name="item12">Item 12</Entry>
    <Entry name="item13">Item 13</Entry>
    <Entry name="item14">Item 14</Entry>
    <Entry name="item15">Item 15</Entry>
    <Entry name="item16">Item 16</Entry>
    <Entry name="item17">Item 17</Entry>
    <Entry name="item18">Item 18</Entry>
    <Entry name="item19">Item 19</Entry>
    <Entry name="item20">Item 20</Entry>
    <Entry name="small">Small</Entry>
    <Entry name="medium">Medium</Entry>
    <Entry name="large">Large</Entry>
    <Entry name="roads">Roads</Entry>
    <Entry name="houses">Houses</Entry>
    <Entry name="roadsPage">Roads join the houses</Entry>
    <Entry name="housesPage">Houses hold families</Entry>
  </StringTable>

  <BorderDescription id="Panel" sheet="Dialog/SpriteSheet.rsc"
      topLeft="PanelTopLeft" top="PanelTop" topRight="PanelTopRight"
      left="PanelLeft" center="PanelCenter" right="PanelRight"
      bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
  <BorderDescription id="BoxFace" sheet="Dialog/SpriteSheet.rsc" minWidth="120" minHeight="24"
      topLeft="ButtonTopLeft" top="ButtonTop" topRight="ButtonTopRight"
      left="ButtonLeft" center="ButtonCenter" right="ButtonRight"
      bottomLeft="ButtonBottomLeft" bottom="ButtonBottom" bottomRight="ButtonBottomRight"/>
  <BorderDescription id="BoxHoverFace" sheet="Dialog/SpriteSheet.rsc" minWidth="120" minHeight="24"
      topLeft="ButtonHoverTopLeft" top="ButtonHoverTop" topRight="ButtonHoverTopRight"
      left="ButtonHoverLeft" center="ButtonHoverCenter" right="ButtonHoverRight"
      bottomLeft="ButtonHoverBottomLeft" bottom="ButtonHoverBottom" bottomRight="ButtonHoverBottomRight"/>
  <BorderDescription id="BoxPressedFace" sheet="Dialog/SpriteSheet.rsc" minWidth="120" minHeight="24"
      topLeft="ButtonPressedTopLeft" top="ButtonPressedTop" topRight="ButtonPressedTopRight"
      left="ButtonPressedLeft" center="ButtonPressedCenter" right="ButtonPressedRight"
      bottomLeft="ButtonPressedBottomLeft" bottom="ButtonPressedBottom" bottomRight="ButtonPressedBottomRight"/>
  <BorderDescription id="BoxDisabledFace" sheet="Dialog/SpriteSheet.rsc" minWidth="120" minHeight="24"
      topLeft="ButtonDisabledTopLeft" top="ButtonDisabledTop" topRight="ButtonDisabledTopRight"
      left="ButtonDisabledLeft" center="ButtonDisabledCenter" right="ButtonDisabledRight"
      bottomLeft="ButtonDisabledBottomLeft" bottom="ButtonDisabledBottom" bottomRight="ButtonDisabledBottomRight"/>
  <BorderDescription id="TabFace" sheet="Dialog/SpriteSheet.rsc" minWidth="70" minHeight="22"
      topLeft="ButtonTopLeft" top="ButtonTop" topRight="ButtonTopRight"
      left="ButtonLeft" center="ButtonCenter" right="ButtonRight"
      bottomLeft="ButtonBottomLeft" bottom="ButtonBottom" bottomRight="ButtonBottomRight"/>
  <BorderDescription id="TabHoverFace" sheet="Dialog/SpriteSheet.rsc" minWidth="70" minHeight="22"
      topLeft="ButtonHoverTopLeft" top="ButtonHoverTop" topRight="ButtonHoverTopRight"
      left="ButtonHoverLeft" center="ButtonHoverCenter" right="ButtonHoverRight"
      bottomLeft="ButtonHoverBottomLeft" bottom="ButtonHoverBottom" bottomRight="ButtonHoverBottomRight"/>
  <BorderDescription id="TabPressedFace" sheet="Dialog/SpriteSheet.rsc" minWidth="70" minHeight="22"
      topLeft="ButtonPressedTopLeft" top="ButtonPressedTop" topRight="ButtonPressedTopRight"
      left="ButtonPressedLeft" center="ButtonPressedCenter" right="ButtonPressedRight"
      bottomLeft="ButtonPressedBottomLeft" bottom="ButtonPressedBottom" bottomRight="ButtonPressedBottomRight"/>
  <BorderDescription id="TabDisabledFace" sheet="Dialog/SpriteSheet.rsc" minWidth="70" minHeight="22"
      topLeft="ButtonDisabledTopLeft" top="ButtonDisabledTop" topRight="ButtonDisabledTopRight"
      left="ButtonDisabledLeft" center="ButtonDisabledCenter" right="ButtonDisabledRight"
      bottomLeft="ButtonDisabledBottomLeft" bottom="ButtonDisabledBottom" bottomRight="ButtonDisabledBottomRight"/>
  <!-- The check mark, tinted green, at the left of its box. -->
  <BorderDescription id="Mark" sheet="Dialog/SpriteSheet.rsc" center="CheckMark" minWidth="16" minHeight="16"
      alignment="MiddleLeft" paddingLeft="6" color="0xFF30D050"/>

  <Dialog id="List">
    <Root>
      <ListDescription id="Names" alignment="TopLeft" paddingLeft="20" paddingTop="20" background=":Panel"
          highlightSheet="Dialog/SpriteSheet.rsc" highlight="White" hoverColor="0xFF405060" selectionColor="0xFF2060C0">
        <Content><ContainerDescription width="160" height="100" spacing="2" alignment="TopLeft" paddingLeft="6"
            paddingTop="6" paddingRight="6" paddingBottom="6">
          <Content><RibbonDescription id="Items" vertical="true" alignment="TopLeft">
          <Item><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="item1" minHeight="18"
              alignment="MiddleLeft" paddingLeft="4"/></Item>
          <Item><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="item2" minHeight="18"
              alignment="MiddleLeft" paddingLeft="4"/></Item>
          <Item><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="item3" minHeight="18"
              alignment="MiddleLeft" paddingLeft="4"/></Item>
          <Item><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="item4" minHeight="18"
              alignment="MiddleLeft" paddingLeft="4"/></Item>
          <Item><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="item5" minHeight="18"
              alignment="MiddleLeft" paddingLeft="4"/></Item>
          <Item><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="item6" minHeight="18"
              alignment="MiddleLeft" paddingLeft="4"/></Item>
          <Item><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="item7" minHeight="18"
              alignment="MiddleLeft" paddingLeft="4"/></Item>
          <Item><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="item8" minHeight="18"
              alignment="MiddleLeft" paddingLeft="4"/></Item>
          <Item><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="item9" minHeight="18"
              alignment="MiddleLeft" paddingLeft="4"/></Item>
          <Item><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="item10" minHeight="18"
              alignment="MiddleLeft" paddingLeft="4"/></Item>
          <Item><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="item11" minHeight="18"
              alignment="MiddleLeft" paddingLeft="4"/></Item>
          <Item><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="item12" minHeight="18"
              alignment="MiddleLeft" paddingLeft="4"/></Item>
          <Item><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="item13" minHeight="18"
              alignment="MiddleLeft" paddingLeft="4"/></Item>
          <Item><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="item14" minHeight="18"
              alignment="MiddleLeft" paddingLeft="4"/></Item>
          <Item><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="item15" minHeight="18"
              alignment="MiddleLeft" paddingLeft="4"/></Item>
          <Item><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="item16" minHeight="18"
              alignment="MiddleLeft" paddingLeft="4"/></Item>
          <Item><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="item17" minHeight="18"
              alignment="MiddleLeft" paddingLeft="4"/></Item>
          <Item><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="item18" minHeight="18"
              alignment="MiddleLeft" paddingLeft="4"/></Item>
          <Item><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="item19" minHeight="18"
              alignment="MiddleLeft" paddingLeft="4"/></Item>
          <Item><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="item20" minHeight="18"
              alignment="MiddleLeft" paddingLeft="4"/></Item>
          </RibbonDescription></Content>
          <VerticalBar><ScrollDescription sheet="Dialog/SpriteSheet.rsc" trackStart="ScrollTrackTop"
              trackMiddle="ScrollTrackMiddle" trackEnd="ScrollTrackBottom" barStart="ScrollBarTop"
              barMiddle="ScrollBarMiddle" barEnd="ScrollBarBottom" hoverStart="ScrollBarHoverTop"
              hoverMiddle="ScrollBarHoverMiddle" hoverEnd="ScrollBarHoverBottom"/></VerticalBar>
        </ContainerDescription></Content>
      </ListDescription>
    </Root>
  </Dialog>

  <Dialog id="Radio">
    <Root>
      <RadioDescription id="Sizes" alignment="TopLeft" paddingLeft="20" paddingTop="20" initialRadio="0">
        <Child><RibbonDescription vertical="true" spacing="4" alignment="TopLeft">
          <Item><CheckDescription id="Small" normal=":BoxFace" hover=":BoxHoverFace" pressed=":BoxPressedFace"
              disabled=":BoxDisabledFace" alignment="TopLeft" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF"
              pressedColor="0xFFFFFFFF" disabledColor="0xFF808080" checkMark=":Mark">
            <Label><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="small"
                paddingLeft="28"/></Label>
          </CheckDescription></Item>
          <Item><CheckDescription id="Medium" normal=":BoxFace" hover=":BoxHoverFace" pressed=":BoxPressedFace"
              disabled=":BoxDisabledFace" alignment="TopLeft" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF"
              pressedColor="0xFFFFFFFF" disabledColor="0xFF808080" checkMark=":Mark">
            <Label><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="medium"
                paddingLeft="28"/></Label>
          </CheckDescription></Item>
          <Item><CheckDescription id="Large" normal=":BoxFace" hover=":BoxHoverFace" pressed=":BoxPressedFace"
              disabled=":BoxDisabledFace" alignment="TopLeft" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF"
              pressedColor="0xFFFFFFFF" disabledColor="0xFF808080" checkMark=":Mark">
            <Label><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="large"
                paddingLeft="28"/></Label>
          </CheckDescription></Item>
        </RibbonDescription></Child>
      </RadioDescription>
    </Root>
  </Dialog>

  <Dialog id="Tabs">
    <Root>
      <TabDescription id="Book" alignment="TopLeft" paddingLeft="20" paddingTop="20" margin="4" color="0xFFE0B030"
          body=":Panel" connectorSheet="Dialog/SpriteSheet.rsc" connectorLeft="White" connectorMiddle="White"
          connectorRight="White">
        <Strip><GroupDescription/></Strip>
        <Frame><GroupDescription flags="fillWidth | fillHeight"/></Frame>
        <Tab>
          <Button><ButtonDescription id="RoadsTab" normal=":TabFace" hover=":TabHoverFace" pressed=":TabPressedFace"
              disabled=":TabDisabledFace" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF"
              pressedColor="0xFFFFFFFF" disabledColor="0xFF808080">
            <Label><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="roads"
                alignment="MiddleCenter"/></Label>
          </ButtonDescription></Button>
          <Container><GroupDescription id="RoadsPage" minWidth="200" minHeight="80" alignment="TopLeft">
            <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="roadsPage" color="0xFFF04030"
                alignment="TopLeft" paddingLeft="6" paddingTop="6"/></Child>
          </GroupDescription></Container>
        </Tab>
        <Tab>
          <Button><ButtonDescription id="HousesTab" normal=":TabFace" hover=":TabHoverFace" pressed=":TabPressedFace"
              disabled=":TabDisabledFace" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF"
              pressedColor="0xFFFFFFFF" disabledColor="0xFF808080">
            <Label><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="houses"
                alignment="MiddleCenter"/></Label>
          </ButtonDescription></Button>
          <Container><GroupDescription id="HousesPage" minWidth="200" minHeight="80" alignment="TopLeft">
            <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="housesPage" color="0xFF30A0F0"
                alignment="TopLeft" paddingLeft="6" paddingTop="6"/></Child>
          </GroupDescription></Container>
        </Tab>
      </TabDescription>
    </Root>
  </Dialog>
</Resources>
