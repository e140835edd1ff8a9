<Resources>
  <!-- The running game's parameters: the town's name (New name draws another, Ok renames the town), the seed, the
       start condition, the terrain, the map's size (the entry of the size's number) and disasters (entry 0 on,
       entry 1 off). Cancel, also the Cancel key, closes the window without a change. -->
  <StringTable id="texts">
    <Entry name="title">Town</Entry>
    <Entry name="name">Town name</Entry>
    <Entry name="seed">Map seed</Entry>
    <Entry name="condition">Start</Entry>
    <Entry name="terrain">Terrain</Entry>
    <Entry name="size">Map size</Entry>
    <Entry name="climate">Climate</Entry>
    <Entry name="disaster">Disasters</Entry>
    <Entry name="newName">New name</Entry>
    <Entry name="ok">Ok</Entry>
    <Entry name="cancel">Cancel</Entry>
    <Entry name="none"></Entry>
  </StringTable>

  <Dialog flags="pausesGame">
    <Root>
      <GroupDescription alignment="MiddleCenter" minWidth="460" minHeight="360">
        <Border>
          <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
              topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
              bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
        </Border>
        <Child><TextDescription id="titleText" font="Font/Heading.rsc" stringTable=":texts" textName="title"
            alignment="TopCenter" paddingTop="16"/></Child>
        <Child><TextDescription id="labelName" font="Font/Body.rsc" stringTable=":texts" textName="name"
            alignment="TopLeft" paddingLeft="24" paddingTop="70"/></Child>
        <Child><EditDescription id="editName" font="Font/Body.rsc" maxLength="24" minWidth="200" minHeight="26"
            alignment="TopLeft" paddingLeft="120" paddingTop="66">
          <Border><BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonDisabledTopLeft" top="ButtonDisabledTop"
              topRight="ButtonDisabledTopRight" left="ButtonDisabledLeft" center="ButtonDisabledCenter"
              right="ButtonDisabledRight" bottomLeft="ButtonDisabledBottomLeft" bottom="ButtonDisabledBottom"
              bottomRight="ButtonDisabledBottomRight"/></Border>
        </EditDescription></Child>
        <Child><ButtonDescription id="buttonNewName" normal="Dialog/NewGame.rsc:smallFace" hover="Dialog/NewGame.rsc:smallHoverFace" pressed="Dialog/NewGame.rsc:smallPressedFace"
            disabled="Dialog/NewGame.rsc:smallDisabledFace" alignment="TopLeft" paddingLeft="330" paddingTop="66"
            normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="newName"
              alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><TextDescription id="labelSeed" font="Font/Body.rsc" stringTable=":texts" textName="seed"
            alignment="TopLeft" paddingLeft="24" paddingTop="110"/></Child>
        <Child><NumberDescription id="numberSeed" font="Font/Body.rsc" alignment="TopLeft" paddingLeft="120"
            paddingTop="110"/></Child>
        <Child><TextDescription id="labelCondition" font="Font/Body.rsc" stringTable=":texts" textName="condition"
            alignment="TopLeft" paddingLeft="24" paddingTop="140"/></Child>
        <Child><TextDescription id="textCondition" font="Font/Body.rsc" stringTable=":texts" textName="none"
            alignment="TopLeft" paddingLeft="120" paddingTop="140"/></Child>
        <Child><TextDescription id="labelTerrain" font="Font/Body.rsc" stringTable=":texts" textName="terrain"
            alignment="TopLeft" paddingLeft="24" paddingTop="170"/></Child>
        <Child><TextDescription id="textTerrain" font="Font/Body.rsc" stringTable=":texts" textName="none"
            alignment="TopLeft" paddingLeft="120" paddingTop="170"/></Child>
        <Child><TextDescription id="labelSize" font="Font/Body.rsc" stringTable=":texts" textName="size"
            alignment="TopLeft" paddingLeft="24" paddingTop="200"/></Child>
        <Child><TextDescription id="textTerrainSize" font="Font/Body.rsc" stringTable="Dialog/NewGame.rsc:sizes" textName="small"
            alignment="TopLeft" paddingLeft="120" paddingTop="200"/></Child>
        <Child><TextDescription id="labelClimate" font="Font/Body.rsc" stringTable=":texts" textName="climate"
            alignment="TopLeft" paddingLeft="24" paddingTop="230"/></Child>
        <Child><TextDescription id="textClimate" font="Font/Body.rsc" stringTable=":texts" textName="none"
            alignment="TopLeft" paddingLeft="120" paddingTop="230"/></Child>
        <Child><TextDescription id="labelDisaster" font="Font/Body.rsc" stringTable=":texts" textName="disaster"
            alignment="TopLeft" paddingLeft="24" paddingTop="260"/></Child>
        <Child><TextDescription id="textDisaster" font="Font/Body.rsc" stringTable="Dialog/NewGame.rsc:disasters" textName="on"
            alignment="TopLeft" paddingLeft="120" paddingTop="260"/></Child>
        <Child><ButtonDescription id="buttonOk" normal="Dialog/NewGame.rsc:smallFace" hover="Dialog/NewGame.rsc:smallHoverFace" pressed="Dialog/NewGame.rsc:smallPressedFace"
            disabled="Dialog/NewGame.rsc:smallDisabledFace" alignment="TopLeft" paddingLeft="210" paddingTop="310"
            normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="ok"
              alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonCancel" normal="Dialog/NewGame.rsc:smallFace" hover="Dialog/NewGame.rsc:smallHoverFace" pressed="Dialog/NewGame.rsc:smallPressedFace"
            disabled="Dialog/NewGame.rsc:smallDisabledFace" alignment="TopLeft" paddingLeft="330" paddingTop="310"
            normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="cancel"
              alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
