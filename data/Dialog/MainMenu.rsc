<Resources>
  <!-- The main menu: a panel in the middle of the screen with the game's title and the buttons New town, Load,
       Scenarios, Tutorial, Options, Achievements and Quit, and below them a line that is shown only when a saved town could not be read and the
       game came back to the menu (the window fills it with the label of an unreadable save). The window looks its
       buttons up by their names. A button's label takes the button's colour of its state (normalColor, hoverColor,
       pressedColor, disabledColor), which is transparent unless given: light on the blue faces, white under the
       mouse, grey on the grey disabled face. The other menus' buttons use the faces made here. -->
  <StringTable id="texts">
    <Entry name="title">Duskhold</Entry>
    <Entry name="new">New town</Entry>
    <Entry name="load">Load</Entry>
    <Entry name="scenarios">Scenarios</Entry>
    <Entry name="tutorial">Tutorial</Entry>
    <Entry name="options">Options</Entry>
    <Entry name="achievements">Achievements</Entry>
    <Entry name="quit">Quit</Entry>
  </StringTable>

  <BorderDescription id="buttonFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonTopLeft" top="ButtonTop"
      topRight="ButtonTopRight" left="ButtonLeft" center="ButtonCenter" right="ButtonRight"
      bottomLeft="ButtonBottomLeft" bottom="ButtonBottom" bottomRight="ButtonBottomRight" minWidth="180"
      minHeight="32"/>
  <BorderDescription id="buttonHoverFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonHoverTopLeft" top="ButtonHoverTop"
      topRight="ButtonHoverTopRight" left="ButtonHoverLeft" center="ButtonHoverCenter" right="ButtonHoverRight"
      bottomLeft="ButtonHoverBottomLeft" bottom="ButtonHoverBottom" bottomRight="ButtonHoverBottomRight" minWidth="180"
      minHeight="32"/>
  <BorderDescription id="buttonPressedFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonPressedTopLeft" top="ButtonPressedTop"
      topRight="ButtonPressedTopRight" left="ButtonPressedLeft" center="ButtonPressedCenter" right="ButtonPressedRight"
      bottomLeft="ButtonPressedBottomLeft" bottom="ButtonPressedBottom" bottomRight="ButtonPressedBottomRight" minWidth="180"
      minHeight="32"/>
  <BorderDescription id="buttonDisabledFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonDisabledTopLeft" top="ButtonDisabledTop"
      topRight="ButtonDisabledTopRight" left="ButtonDisabledLeft" center="ButtonDisabledCenter" right="ButtonDisabledRight"
      bottomLeft="ButtonDisabledBottomLeft" bottom="ButtonDisabledBottom" bottomRight="ButtonDisabledBottomRight" minWidth="180"
      minHeight="32"/>

  <Dialog>
    <Root>
      <GroupDescription alignment="MiddleCenter" minWidth="240" minHeight="445">
        <Border>
          <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
              topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
              bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
        </Border>
        <Child><TextDescription id="titleText" font="Font/Heading.rsc" stringTable=":texts" textName="title"
            alignment="TopCenter" paddingTop="20"/></Child>
        <Child><ButtonDescription id="buttonNew" normal=":buttonFace" hover=":buttonHoverFace" pressed=":buttonPressedFace" disabled=":buttonDisabledFace"
            normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" alignment="TopCenter" paddingTop="70">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="new"
              alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonLoad" normal=":buttonFace" hover=":buttonHoverFace" pressed=":buttonPressedFace" disabled=":buttonDisabledFace"
            normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" alignment="TopCenter" paddingTop="115">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="load"
              alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonScenario" normal=":buttonFace" hover=":buttonHoverFace" pressed=":buttonPressedFace" disabled=":buttonDisabledFace"
            normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" alignment="TopCenter" paddingTop="160">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="scenarios"
              alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonTutorial" normal=":buttonFace" hover=":buttonHoverFace" pressed=":buttonPressedFace" disabled=":buttonDisabledFace"
            normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" alignment="TopCenter" paddingTop="205">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="tutorial"
              alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonOptions" normal=":buttonFace" hover=":buttonHoverFace" pressed=":buttonPressedFace" disabled=":buttonDisabledFace"
            normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" alignment="TopCenter" paddingTop="250">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="options"
              alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonAchievement" normal=":buttonFace" hover=":buttonHoverFace" pressed=":buttonPressedFace" disabled=":buttonDisabledFace"
            normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" alignment="TopCenter" paddingTop="295">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="achievements"
              alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonQuit" normal=":buttonFace" hover=":buttonHoverFace" pressed=":buttonPressedFace" disabled=":buttonDisabledFace"
            normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" alignment="TopCenter" paddingTop="340">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="quit"
              alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><TextDescription id="textRestoreFailed" font="Font/Body.rsc" stringTable="Dialog/StringTable.rsc:globalNames"
            textName="Corrupt" alignment="TopCenter" paddingTop="395" color="0xFFFF8060" flags="hidden"/></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
