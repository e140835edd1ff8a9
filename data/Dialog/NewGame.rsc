<Resources>
  <!-- The new-game window: the town's name (a generated one to begin with, New name draws another), the map's seed
       (New seed draws another), the start condition with its description below, the terrain, the map's size (the
       item's index is the terrain's size entry), the climate and whether disasters strike (item 0 on, item 1 off).
       The window fills the start conditions, terrains and climates from the global lists. Ok starts the game;
       Cancel closes the window. -->
  <StringTable id="texts">
    <Entry name="title">New town</Entry>
    <Entry name="name">Town name</Entry>
    <Entry name="seed">Map seed</Entry>
    <Entry name="condition">Start</Entry>
    <Entry name="terrain">Terrain</Entry>
    <Entry name="size">Map size</Entry>
    <Entry name="climate">Climate</Entry>
    <Entry name="disaster">Disasters</Entry>
    <Entry name="newName">New name</Entry>
    <Entry name="newSeed">New seed</Entry>
    <Entry name="ok">Ok</Entry>
    <Entry name="cancel">Cancel</Entry>
    <Entry name="shown">@0</Entry>
  </StringTable>
  <StringTable id="sizes">
    <Entry name="small">Small</Entry>
    <Entry name="medium">Medium</Entry>
    <Entry name="large">Large</Entry>
  </StringTable>
  <StringTable id="disasters">
    <Entry name="on">On</Entry>
    <Entry name="off">Off</Entry>
  </StringTable>

  <BorderDescription id="comboFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonTopLeft" top="ButtonTop"
      topRight="ButtonTopRight" left="ButtonLeft" center="ButtonCenter" right="ButtonRight"
      bottomLeft="ButtonBottomLeft" bottom="ButtonBottom" bottomRight="ButtonBottomRight" minWidth="200"
      minHeight="26"/>
  <BorderDescription id="comboHoverFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonHoverTopLeft" top="ButtonHoverTop"
      topRight="ButtonHoverTopRight" left="ButtonHoverLeft" center="ButtonHoverCenter" right="ButtonHoverRight"
      bottomLeft="ButtonHoverBottomLeft" bottom="ButtonHoverBottom" bottomRight="ButtonHoverBottomRight" minWidth="200"
      minHeight="26"/>
  <BorderDescription id="comboPressedFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonPressedTopLeft" top="ButtonPressedTop"
      topRight="ButtonPressedTopRight" left="ButtonPressedLeft" center="ButtonPressedCenter" right="ButtonPressedRight"
      bottomLeft="ButtonPressedBottomLeft" bottom="ButtonPressedBottom" bottomRight="ButtonPressedBottomRight" minWidth="200"
      minHeight="26"/>
  <BorderDescription id="comboDisabledFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonDisabledTopLeft" top="ButtonDisabledTop"
      topRight="ButtonDisabledTopRight" left="ButtonDisabledLeft" center="ButtonDisabledCenter" right="ButtonDisabledRight"
      bottomLeft="ButtonDisabledBottomLeft" bottom="ButtonDisabledBottom" bottomRight="ButtonDisabledBottomRight" minWidth="200"
      minHeight="26"/>
  <BorderDescription id="smallFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonTopLeft" top="ButtonTop"
      topRight="ButtonTopRight" left="ButtonLeft" center="ButtonCenter" right="ButtonRight"
      bottomLeft="ButtonBottomLeft" bottom="ButtonBottom" bottomRight="ButtonBottomRight" minWidth="110"
      minHeight="26"/>
  <BorderDescription id="smallHoverFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonHoverTopLeft" top="ButtonHoverTop"
      topRight="ButtonHoverTopRight" left="ButtonHoverLeft" center="ButtonHoverCenter" right="ButtonHoverRight"
      bottomLeft="ButtonHoverBottomLeft" bottom="ButtonHoverBottom" bottomRight="ButtonHoverBottomRight" minWidth="110"
      minHeight="26"/>
  <BorderDescription id="smallPressedFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonPressedTopLeft" top="ButtonPressedTop"
      topRight="ButtonPressedTopRight" left="ButtonPressedLeft" center="ButtonPressedCenter" right="ButtonPressedRight"
      bottomLeft="ButtonPressedBottomLeft" bottom="ButtonPressedBottom" bottomRight="ButtonPressedBottomRight" minWidth="110"
      minHeight="26"/>
  <BorderDescription id="smallDisabledFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonDisabledTopLeft" top="ButtonDisabledTop"
      topRight="ButtonDisabledTopRight" left="ButtonDisabledLeft" center="ButtonDisabledCenter" right="ButtonDisabledRight"
      bottomLeft="ButtonDisabledBottomLeft" bottom="ButtonDisabledBottom" bottomRight="ButtonDisabledBottomRight" minWidth="110"
      minHeight="26"/>

  <Dialog>
    <Root>
      <GroupDescription alignment="MiddleCenter" minWidth="460" minHeight="440">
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
        <Child><ButtonDescription id="buttonNewName" normal=":smallFace" hover=":smallHoverFace" pressed=":smallPressedFace"
            disabled=":smallDisabledFace" alignment="TopLeft" paddingLeft="330" paddingTop="66"
            normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="newName"
              alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><TextDescription id="labelSeed" font="Font/Body.rsc" stringTable=":texts" textName="seed"
            alignment="TopLeft" paddingLeft="24" paddingTop="106"/></Child>
        <Child><NumberEditDescription id="editSeed" font="Font/Body.rsc" maxLength="5" minimum="0" maximum="99999"
            allowNegative="false" minWidth="200" minHeight="26" alignment="TopLeft" paddingLeft="120" paddingTop="102">
          <Border><BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonDisabledTopLeft" top="ButtonDisabledTop"
              topRight="ButtonDisabledTopRight" left="ButtonDisabledLeft" center="ButtonDisabledCenter"
              right="ButtonDisabledRight" bottomLeft="ButtonDisabledBottomLeft" bottom="ButtonDisabledBottom"
              bottomRight="ButtonDisabledBottomRight"/></Border>
        </NumberEditDescription></Child>
        <Child><ButtonDescription id="buttonNewSeed" normal=":smallFace" hover=":smallHoverFace" pressed=":smallPressedFace"
            disabled=":smallDisabledFace" alignment="TopLeft" paddingLeft="330" paddingTop="102"
            normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="newSeed"
              alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><TextDescription id="labelCondition" font="Font/Body.rsc" stringTable=":texts" textName="condition"
            alignment="TopLeft" paddingLeft="24" paddingTop="146"/></Child>
        <Child><ComboDescription id="comboCondition" normal=":comboFace" hover=":comboHoverFace" pressed=":comboPressedFace"
            disabled=":comboDisabledFace" alignment="TopLeft" paddingLeft="120" paddingTop="142"
            normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196"
            list="Dialog/Combo.rsc:list" item="Dialog/Combo.rsc:item">
          <Label><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="shown" alignment="MiddleLeft"
              paddingLeft="8"/></Label>
        </ComboDescription></Child>
        <Child><TextDescription id="textDescription" font="Font/Body.rsc" stringTable=":texts" textName="shown"
            alignment="TopLeft" paddingLeft="24" paddingTop="178" wrap="true" wrapWidth="412"/></Child>
        <Child><TextDescription id="labelTerrain" font="Font/Body.rsc" stringTable=":texts" textName="terrain"
            alignment="TopLeft" paddingLeft="24" paddingTop="236"/></Child>
        <Child><ComboDescription id="comboTerrain" normal=":comboFace" hover=":comboHoverFace" pressed=":comboPressedFace"
            disabled=":comboDisabledFace" alignment="TopLeft" paddingLeft="120" paddingTop="232"
            normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196"
            list="Dialog/Combo.rsc:list" item="Dialog/Combo.rsc:item">
          <Label><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="shown" alignment="MiddleLeft"
              paddingLeft="8"/></Label>
        </ComboDescription></Child>
        <Child><TextDescription id="labelSize" font="Font/Body.rsc" stringTable=":texts" textName="size"
            alignment="TopLeft" paddingLeft="24" paddingTop="272"/></Child>
        <Child><ComboDescription id="comboTerrainSize" normal=":comboFace" hover=":comboHoverFace" pressed=":comboPressedFace"
            disabled=":comboDisabledFace" alignment="TopLeft" paddingLeft="120" paddingTop="268"
            normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196"
            list="Dialog/Combo.rsc:list" item="Dialog/Combo.rsc:item" stringTable=":sizes">
          <Label><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="shown" alignment="MiddleLeft"
              paddingLeft="8"/></Label>
        </ComboDescription></Child>
        <Child><TextDescription id="labelClimate" font="Font/Body.rsc" stringTable=":texts" textName="climate"
            alignment="TopLeft" paddingLeft="24" paddingTop="308"/></Child>
        <Child><ComboDescription id="comboClimate" normal=":comboFace" hover=":comboHoverFace" pressed=":comboPressedFace"
            disabled=":comboDisabledFace" alignment="TopLeft" paddingLeft="120" paddingTop="304"
            normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196"
            list="Dialog/Combo.rsc:list" item="Dialog/Combo.rsc:item">
          <Label><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="shown" alignment="MiddleLeft"
              paddingLeft="8"/></Label>
        </ComboDescription></Child>
        <Child><TextDescription id="labelDisaster" font="Font/Body.rsc" stringTable=":texts" textName="disaster"
            alignment="TopLeft" paddingLeft="24" paddingTop="344"/></Child>
        <Child><ComboDescription id="comboDisaster" normal=":comboFace" hover=":comboHoverFace" pressed=":comboPressedFace"
            disabled=":comboDisabledFace" alignment="TopLeft" paddingLeft="120" paddingTop="340"
            normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196"
            list="Dialog/Combo.rsc:list" item="Dialog/Combo.rsc:item" stringTable=":disasters">
          <Label><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="shown" alignment="MiddleLeft"
              paddingLeft="8"/></Label>
        </ComboDescription></Child>
        <Child><ButtonDescription id="buttonOk" normal=":smallFace" hover=":smallHoverFace" pressed=":smallPressedFace"
            disabled=":smallDisabledFace" alignment="TopLeft" paddingLeft="210" paddingTop="392"
            normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="ok"
              alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonCancel" normal=":smallFace" hover=":smallHoverFace" pressed=":smallPressedFace"
            disabled=":smallDisabledFace" alignment="TopLeft" paddingLeft="330" paddingTop="392"
            normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="cancel"
              alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
