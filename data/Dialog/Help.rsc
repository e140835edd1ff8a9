<Resources>
  <!-- The help window, opened by the toolbar's help button (Game/Help/HelpWindow.rsc): a frame (ToolUI: the title,
       the close button "X", dragged by its title border) with the list of help topics (a combo of their titles),
       the shown topic's page in a scrolling container (a document text whose links name other topics), and Back
       and Forward over the pages visited. HelpUI finds the combo, the page, its container and scroll bar by class
       and the two buttons by name, and fills the list from the running game's help topics. -->
  <StringTable id="texts">
    <Entry name="title">Help</Entry>
    <Entry name="back">Back</Entry>
    <Entry name="forward">Forward</Entry>
    <Entry name="close">X</Entry>
    <Entry name="parameter">@0</Entry>
  </StringTable>

  <ButtonDescription id="buttonBack" normal="Dialog/NewGame.rsc:smallFace" hover="Dialog/NewGame.rsc:smallHoverFace"
      pressed="Dialog/NewGame.rsc:smallPressedFace" disabled="Dialog/NewGame.rsc:smallDisabledFace"
      normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="back" alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <ButtonDescription id="buttonForward" normal="Dialog/NewGame.rsc:smallFace"
      hover="Dialog/NewGame.rsc:smallHoverFace" pressed="Dialog/NewGame.rsc:smallPressedFace"
      disabled="Dialog/NewGame.rsc:smallDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
      pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="forward"
        alignment="MiddleCenter"/></Label>
  </ButtonDescription>

  <Dialog>
    <Controller class="ToolUI"/>
    <Controller class="HelpUI"/>
    <Root>
      <GroupDescription id="helpRoot" alignment="MiddleCenter" minWidth="520" minHeight="480">
        <Border>
          <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
              topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
              bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
        </Border>
        <Child><GroupDescription id="borderTitle" alignment="TopLeft" minWidth="520" minHeight="44"/></Child>
        <Child><TextDescription id="labelTitle" font="Font/Heading.rsc" stringTable=":texts" textName="title"
            alignment="TopCenter" paddingTop="14" flags="mouseTransparent"/></Child>
        <Child><ButtonDescription id="buttonClose" minWidth="26" minHeight="26" normalColor="0xFFEEF2F6"
            hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" alignment="TopRight"
            paddingRight="12" paddingTop="12">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="close"
              alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ComboDescription id="comboTopics" normal="Dialog/NewGame.rsc:comboFace"
            hover="Dialog/NewGame.rsc:comboHoverFace" pressed="Dialog/NewGame.rsc:comboPressedFace"
            disabled="Dialog/NewGame.rsc:comboDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
            pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" list="Dialog/Combo.rsc:list"
            item="Dialog/Combo.rsc:item" alignment="TopLeft" paddingLeft="20" paddingTop="52">
          <Label><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="parameter"
              alignment="MiddleLeft" paddingLeft="8"/></Label>
        </ComboDescription></Child>
        <Child><ContainerDescription id="pageArea" width="480" height="320" alignment="TopLeft" paddingLeft="20"
            paddingTop="90">
          <Border><BorderDescription sheet="Dialog/SpriteSheet.rsc" flags="fillWidth | fillHeight"
              topLeft="ButtonDisabledTopLeft" top="ButtonDisabledTop" topRight="ButtonDisabledTopRight"
              left="ButtonDisabledLeft" center="ButtonDisabledCenter" right="ButtonDisabledRight"
              bottomLeft="ButtonDisabledBottomLeft" bottom="ButtonDisabledBottom"
              bottomRight="ButtonDisabledBottomRight"/></Border>
          <Content><DocumentTextDescription id="helpPage" width="440" alignment="TopLeft" paddingLeft="8"
              paddingTop="8" linkColor="0xFFF0D060" hoverColor="0xFFFFF0A0" pressedColor="0xFFC0A040">
            <Font path="Font/Body.rsc"/>
            <Font path="Font/Heading.rsc"/>
            <Color value="0xFFEEF2F6"/>
            <Color value="0xFFF0D060"/>
          </DocumentTextDescription></Content>
          <VerticalBar><ScrollDescription sheet="Dialog/SpriteSheet.rsc" trackStart="ScrollTrackTop"
              trackMiddle="ScrollTrackMiddle" trackEnd="ScrollTrackBottom" barStart="ScrollBarTop"
              barMiddle="ScrollBarMiddle" barEnd="ScrollBarBottom" hoverStart="ScrollBarHoverTop"
              hoverMiddle="ScrollBarHoverMiddle" hoverEnd="ScrollBarHoverBottom"/></VerticalBar>
        </ContainerDescription></Child>
        <Child><RibbonDescription alignment="BottomCenter" paddingBottom="16" spacing="8">
          <Item description=":buttonBack"/>
          <Item description=":buttonForward"/>
        </RibbonDescription></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
