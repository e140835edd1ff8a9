<Resources>
  <!-- The tutorial window: the description window of the tutorial's window type (Game/Tutorial/Tutorial.rsc:window),
       opened by the running game at the right edge of the screen, narrow enough to leave the middle of the smallest
       screen (where the house step's rectangle lies) in view. Its frame is an entity window's title bar ("borderTitle",
       "labelTitle" with the type's name, and "buttonClose", which the tutorial hides); TutorialUI's panel holds the
       step's first text ("preText"), its pictures ("imageTable", three cells side by side), its second text
       ("postText"), and the buttons Next ("nextButton") and Quit to menu ("quitButton"). -->
  <StringTable id="texts">
    <Entry name="next">Next</Entry>
    <Entry name="quit">Quit to menu</Entry>
    <Entry name="closeTip">Close</Entry>
  </StringTable>

  <Dialog>
    <Controller class="ToolUI"/>
    <Controller class="TutorialUI" group="tutorialPanel">
      <GroupDescription id="tutorialContent" alignment="TopLeft" minWidth="296" minHeight="320">
        <Child><TextDescription id="preText" font="Font/Body.rsc" wrap="true" wrapWidth="280" alignment="TopLeft"
            paddingLeft="8" paddingTop="4"/></Child>
        <Child><TableDescription id="imageTable" columns="3" rows="1" spacing="12" alignment="TopCenter"
            paddingTop="100"/></Child>
        <Child><TextDescription id="postText" font="Font/Body.rsc" wrap="true" wrapWidth="280" alignment="TopLeft"
            paddingLeft="8" paddingTop="210"/></Child>
        <Child><ButtonDescription id="nextButton" normal="Dialog/SaveLoad.rsc:buttonFace"
            hover="Dialog/SaveLoad.rsc:buttonHoverFace" pressed="Dialog/SaveLoad.rsc:buttonPressedFace"
            disabled="Dialog/SaveLoad.rsc:buttonDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
            pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" alignment="BottomRight" paddingBottom="4">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="next"
              alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="quitButton" normal="Dialog/SaveLoad.rsc:buttonFace"
            hover="Dialog/SaveLoad.rsc:buttonHoverFace" pressed="Dialog/SaveLoad.rsc:buttonPressedFace"
            disabled="Dialog/SaveLoad.rsc:buttonDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
            pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" alignment="BottomLeft" paddingBottom="4">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="quit"
              alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
      </GroupDescription>
    </Controller>
    <Root>
      <GroupDescription id="windowRoot" alignment="TopLeft" minWidth="320" minHeight="376">
        <Border>
          <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
              topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
              bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
        </Border>
        <Child><ImageDescription id="borderTitle" sheet="Dialog/SpriteSheet.rsc" sprite="ButtonDisabledCenter"
            width="312" height="28" color="0xFFFFFFFF" alignment="TopLeft" paddingLeft="4" paddingTop="4"/></Child>
        <Child><TextDescription id="labelTitle" font="Font/Body.rsc" stringTable="Game/Tutorial/Tutorial.rsc:texts"
            textName="windowTitle" alignment="TopLeft" paddingLeft="12" paddingTop="11" flags="mouseTransparent"/></Child>
        <Child><ButtonDescription id="buttonClose" normal="Dialog/EntityWindow.rsc:titleFace"
            hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
            disabled="Dialog/EntityWindow.rsc:titleDisabledFace" alignment="TopRight" paddingRight="7" paddingTop="7"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF"
            toolTipDialog="Dialog/ToolTip.rsc" toolTipTable=":texts" toolTipName="closeTip">
          <Label><ImageDescription sheet="Dialog/SpriteSheet.rsc" sprite="CloseMark" width="16" height="16"
              alignment="MiddleCenter" flags="mouseTransparent"/></Label>
        </ButtonDescription></Child>
        <Child><GroupDescription id="tutorialPanel" alignment="TopLeft" paddingLeft="12" paddingRight="12"
            paddingTop="40" minWidth="296" minHeight="320"/></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
