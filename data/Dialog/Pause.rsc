<Resources>
  <!-- The pause menu of a running game: a panel in the middle of the screen that pauses the game while it is open
       and keeps keys and clicks from the windows behind it (the toolbar's menu button shares its Cancel key), with a
       title and the buttons Back to the town (also pressed by the Cancel key), Save, Load, Town (the map's parameters
       and the town's name), Main menu, Options, Goals (hidden in a
       free game), Achievements and Quit. The window looks its buttons up by their names; the faces and colours
       are the main menu's. -->
  <StringTable id="texts">
    <Entry name="title">Paused</Entry>
    <Entry name="resume">Back to the town</Entry>
    <Entry name="save">Save</Entry>
    <Entry name="load">Load</Entry>
    <Entry name="town">Town</Entry>
    <Entry name="menu">Main menu</Entry>
    <Entry name="options">Options</Entry>
    <Entry name="goals">Goals</Entry>
    <Entry name="achievements">Achievements</Entry>
    <Entry name="quit">Quit</Entry>
  </StringTable>

  <Dialog flags="modal pausesGame">
    <Root>
      <GroupDescription alignment="MiddleCenter" minWidth="240">
        <Border>
          <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
              topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
              bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
        </Border>
        <Child><TextDescription id="titleText" font="Font/Heading.rsc" stringTable=":texts" textName="title"
            alignment="TopCenter" paddingTop="20"/></Child>
        <!-- The buttons one below another: a hidden one leaves no gap. -->
        <Child><RibbonDescription id="menuButtons" vertical="true" spacing="13" alignment="TopCenter" paddingTop="70" paddingBottom="23">
          <Item><ButtonDescription id="buttonResume" normal="Dialog/MainMenu.rsc:buttonFace" hover="Dialog/MainMenu.rsc:buttonHoverFace"
              pressed="Dialog/MainMenu.rsc:buttonPressedFace" disabled="Dialog/MainMenu.rsc:buttonDisabledFace"
              normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
            <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="resume"
                alignment="MiddleCenter"/></Label>
          </ButtonDescription></Item>
          <Item><ButtonDescription id="buttonSave" normal="Dialog/MainMenu.rsc:buttonFace" hover="Dialog/MainMenu.rsc:buttonHoverFace"
              pressed="Dialog/MainMenu.rsc:buttonPressedFace" disabled="Dialog/MainMenu.rsc:buttonDisabledFace"
              normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
            <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="save"
                alignment="MiddleCenter"/></Label>
          </ButtonDescription></Item>
          <Item><ButtonDescription id="buttonLoad" normal="Dialog/MainMenu.rsc:buttonFace" hover="Dialog/MainMenu.rsc:buttonHoverFace"
              pressed="Dialog/MainMenu.rsc:buttonPressedFace" disabled="Dialog/MainMenu.rsc:buttonDisabledFace"
              normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
            <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="load"
                alignment="MiddleCenter"/></Label>
          </ButtonDescription></Item>
          <Item><ButtonDescription id="buttonMap" normal="Dialog/MainMenu.rsc:buttonFace" hover="Dialog/MainMenu.rsc:buttonHoverFace"
              pressed="Dialog/MainMenu.rsc:buttonPressedFace" disabled="Dialog/MainMenu.rsc:buttonDisabledFace"
              normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
            <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="town"
                alignment="MiddleCenter"/></Label>
          </ButtonDescription></Item>
          <Item><ButtonDescription id="buttonMenu" normal="Dialog/MainMenu.rsc:buttonFace" hover="Dialog/MainMenu.rsc:buttonHoverFace"
              pressed="Dialog/MainMenu.rsc:buttonPressedFace" disabled="Dialog/MainMenu.rsc:buttonDisabledFace"
              normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
            <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="menu"
                alignment="MiddleCenter"/></Label>
          </ButtonDescription></Item>
          <Item><ButtonDescription id="buttonOptions" normal="Dialog/MainMenu.rsc:buttonFace" hover="Dialog/MainMenu.rsc:buttonHoverFace"
              pressed="Dialog/MainMenu.rsc:buttonPressedFace" disabled="Dialog/MainMenu.rsc:buttonDisabledFace"
              normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
            <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="options"
                alignment="MiddleCenter"/></Label>
          </ButtonDescription></Item>
          <Item><ButtonDescription id="buttonGoal" normal="Dialog/MainMenu.rsc:buttonFace" hover="Dialog/MainMenu.rsc:buttonHoverFace"
              pressed="Dialog/MainMenu.rsc:buttonPressedFace" disabled="Dialog/MainMenu.rsc:buttonDisabledFace"
              normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
            <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="goals"
                alignment="MiddleCenter"/></Label>
          </ButtonDescription></Item>
          <Item><ButtonDescription id="buttonAchievement" normal="Dialog/MainMenu.rsc:buttonFace" hover="Dialog/MainMenu.rsc:buttonHoverFace"
              pressed="Dialog/MainMenu.rsc:buttonPressedFace" disabled="Dialog/MainMenu.rsc:buttonDisabledFace"
              normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
            <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="achievements"
                alignment="MiddleCenter"/></Label>
          </ButtonDescription></Item>
          <Item><ButtonDescription id="buttonQuit" normal="Dialog/MainMenu.rsc:buttonFace" hover="Dialog/MainMenu.rsc:buttonHoverFace"
              pressed="Dialog/MainMenu.rsc:buttonPressedFace" disabled="Dialog/MainMenu.rsc:buttonDisabledFace"
              normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
            <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="quit"
                alignment="MiddleCenter"/></Label>
          </ButtonDescription></Item>
        </RibbonDescription></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
