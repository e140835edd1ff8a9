<Resources>
  <!-- The pause menu of a running game: a panel in the middle of the screen that pauses the game while it is open,
       with a title, a button that goes back to the game (also pressed by the Cancel key), the buttons of the save
       and the load window and one that ends the program. The window looks its buttons up by their names; the faces
       and colours are the main menu's. -->
  <StringTable id="texts">
    <Entry name="title">Paused</Entry>
    <Entry name="resume">Back to the town</Entry>
    <Entry name="save">Save the town</Entry>
    <Entry name="load">Load a town</Entry>
    <Entry name="quit">Quit</Entry>
  </StringTable>

  <BorderDescription id="buttonFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonTopLeft" top="ButtonTop"
      topRight="ButtonTopRight" left="ButtonLeft" center="ButtonCenter" right="ButtonRight"
      bottomLeft="ButtonBottomLeft" bottom="ButtonBottom" bottomRight="ButtonBottomRight" minWidth="180"
      minHeight="32"/>
  <BorderDescription id="buttonHoverFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonHoverTopLeft"
      top="ButtonHoverTop" topRight="ButtonHoverTopRight" left="ButtonHoverLeft" center="ButtonHoverCenter"
      right="ButtonHoverRight" bottomLeft="ButtonHoverBottomLeft" bottom="ButtonHoverBottom"
      bottomRight="ButtonHoverBottomRight" minWidth="180" minHeight="32"/>
  <BorderDescription id="buttonPressedFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonPressedTopLeft"
      top="ButtonPressedTop" topRight="ButtonPressedTopRight" left="ButtonPressedLeft" center="ButtonPressedCenter"
      right="ButtonPressedRight" bottomLeft="ButtonPressedBottomLeft" bottom="ButtonPressedBottom"
      bottomRight="ButtonPressedBottomRight" minWidth="180" minHeight="32"/>
  <BorderDescription id="buttonDisabledFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonDisabledTopLeft"
      top="ButtonDisabledTop" topRight="ButtonDisabledTopRight" left="ButtonDisabledLeft"
      center="ButtonDisabledCenter" right="ButtonDisabledRight" bottomLeft="ButtonDisabledBottomLeft"
      bottom="ButtonDisabledBottom" bottomRight="ButtonDisabledBottomRight" minWidth="180" minHeight="32"/>

  <Dialog flags="pausesGame">
    <Root>
      <GroupDescription alignment="MiddleCenter" minWidth="240" minHeight="300">
        <Border>
          <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
              topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
              bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
        </Border>
        <Child><TextDescription id="titleText" font="Font/Heading.rsc" stringTable=":texts" textName="title"
            alignment="TopCenter" paddingTop="20"/></Child>
        <Child><ButtonDescription id="buttonResume" normal=":buttonFace" hover=":buttonHoverFace"
            pressed=":buttonPressedFace" disabled=":buttonDisabledFace" alignment="TopCenter"
            paddingTop="70" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA"
            disabledColor="0xFF8E9196">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="resume"
              alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonSave" normal=":buttonFace" hover=":buttonHoverFace"
            pressed=":buttonPressedFace" disabled=":buttonDisabledFace" alignment="TopCenter"
            paddingTop="120" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA"
            disabledColor="0xFF8E9196">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="save"
              alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonLoad" normal=":buttonFace" hover=":buttonHoverFace"
            pressed=":buttonPressedFace" disabled=":buttonDisabledFace" alignment="TopCenter"
            paddingTop="170" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA"
            disabledColor="0xFF8E9196">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="load"
              alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonQuit" normal=":buttonFace" hover=":buttonHoverFace"
            pressed=":buttonPressedFace" disabled=":buttonDisabledFace" alignment="TopCenter"
            paddingTop="220" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA"
            disabledColor="0xFF8E9196">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="quit"
              alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
