<Resources>
  <!-- The toolbar: a row of 40 x 40 buttons on a panel at the bottom right of the screen. The game fills the cells of
       "toolbarContent" (fifteen: the longest bar, the developer's root bar, holds fifteen entries; an empty cell takes
       no room) with its entries, made from the templates by kind: 0 the speed label (a face and the text "@0", the
       speed), 1 a nested bar's check button, 2 a building tool's check button, 3 any other button.
       The check buttons sit in the radio group "toolBar": one at a time is checked. A nested bar is this dialog
       again, padded so that it stands above the button that opened it. Every button's icon goes to its image. A
       building tool's tool tip shows the type's costs ("Dialog/BuildToolTip.rsc"), the others' their text
       (":toolTip"). -->
  <StringTable id="texts">
    <Entry name="parameter">@0</Entry>
  </StringTable>

  <BorderDescription id="face" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonTopLeft" top="ButtonTop"
      topRight="ButtonTopRight" left="ButtonLeft" center="ButtonCenter" right="ButtonRight"
      bottomLeft="ButtonBottomLeft" bottom="ButtonBottom" bottomRight="ButtonBottomRight" minWidth="40"
      minHeight="40"/>
  <BorderDescription id="hoverFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonHoverTopLeft" top="ButtonHoverTop"
      topRight="ButtonHoverTopRight" left="ButtonHoverLeft" center="ButtonHoverCenter" right="ButtonHoverRight"
      bottomLeft="ButtonHoverBottomLeft" bottom="ButtonHoverBottom" bottomRight="ButtonHoverBottomRight"
      minWidth="40" minHeight="40"/>
  <BorderDescription id="pressedFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonPressedTopLeft"
      top="ButtonPressedTop" topRight="ButtonPressedTopRight" left="ButtonPressedLeft" center="ButtonPressedCenter"
      right="ButtonPressedRight" bottomLeft="ButtonPressedBottomLeft" bottom="ButtonPressedBottom"
      bottomRight="ButtonPressedBottomRight" minWidth="40" minHeight="40"/>
  <BorderDescription id="disabledFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonDisabledTopLeft"
      top="ButtonDisabledTop" topRight="ButtonDisabledTopRight" left="ButtonDisabledLeft"
      center="ButtonDisabledCenter" right="ButtonDisabledRight" bottomLeft="ButtonDisabledBottomLeft"
      bottom="ButtonDisabledBottom" bottomRight="ButtonDisabledBottomRight" minWidth="40" minHeight="40"/>
  <ImageDescription id="icon" width="32" height="32" alignment="MiddleCenter" flags="mouseTransparent"/>

  <GroupDescription id="speedLabel" minWidth="48" minHeight="40">
    <Child><BorderDescription id="speedFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonDisabledTopLeft"
        top="ButtonDisabledTop" topRight="ButtonDisabledTopRight" left="ButtonDisabledLeft"
        center="ButtonDisabledCenter" right="ButtonDisabledRight" bottomLeft="ButtonDisabledBottomLeft"
        bottom="ButtonDisabledBottom" bottomRight="ButtonDisabledBottomRight" minWidth="48" minHeight="40"
        alignment="MiddleCenter" flags="mouseTransparent"/></Child>
    <Child><TextDescription id="speedText" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
        alignment="MiddleCenter"/></Child>
  </GroupDescription>
  <CheckDescription id="subToolbarButton" normal=":face" hover=":hoverFace" pressed=":pressedFace"
      disabled=":disabledFace" checkMark=":pressedFace" label=":icon" normalColor="0xFFFFFFFF"
      hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" toolTipDialog=":toolTip"/>
  <CheckDescription id="toolButton" normal=":face" hover=":hoverFace" pressed=":pressedFace"
      disabled=":disabledFace" checkMark=":pressedFace" label=":icon" normalColor="0xFFFFFFFF"
      hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF"
      toolTipDialog="Dialog/BuildToolTip.rsc"/>
  <ButtonDescription id="button" normal=":face" hover=":hoverFace" pressed=":pressedFace" disabled=":disabledFace"
      label=":icon" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6"
      disabledColor="0x80FFFFFF" toolTipDialog=":toolTip"/>

  <Dialog>
    <Template description=":speedLabel"/>
    <Template description=":subToolbarButton"/>
    <Template description=":toolButton"/>
    <Template description=":button"/>
    <Root>
      <!-- The root's padding places the bar (a nested bar's lifts it over the row beneath and beside its button);
           the frame is its child's, around the buttons alone, so that no frame reaches over the bar below. -->
      <GroupDescription id="toolbarRoot" alignment="BottomRight" paddingRight="4" paddingBottom="4">
        <Child><GroupDescription id="toolbarFrame" alignment="TopLeft">
          <Border>
            <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
                topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
                bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
          </Border>
          <Child><RadioDescription id="toolBar" paddingLeft="6" paddingRight="6" paddingTop="6" paddingBottom="6">
            <Child><TableDescription id="toolbarContent" columns="15" rows="1" spacing="2"/></Child>
          </RadioDescription></Child>
        </GroupDescription></Child>
      </GroupDescription>
    </Root>
  </Dialog>

  <!-- A toolbar button's tool tip: its text, and below it the name of the key that presses it (none when the
       button has no key). -->
  <Dialog id="toolTip">
    <Controller class="HotKeyToolTipUI"/>
    <Root>
      <GroupDescription alignment="TopLeft" paddingLeft="6" paddingRight="6" paddingTop="4" paddingBottom="4">
        <Border>
          <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
              topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
              bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
        </Border>
        <Child><TextDescription id="textToolTip" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
            alignment="TopLeft"/></Child>
        <Child><TextDescription id="textHotKey" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
            alignment="TopLeft" paddingTop="20" color="0xFFB8C2D0"/></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
