<Resources>
  <!-- The options window of both menus: four tabs over Ok, Cancel and Apply. Sound: the four volume sliders
       (0 to 100). Video: the renderer, the display mode, antialiasing, texture filtering, shadow resolution,
       shader detail and reflection quality, full screen and vertical sync. Keys: "inputList", a table of 42 rows,
       one per rebindable action: a name cell holding "textInputName", then the primary and the alternate binding
       cells, buttons holding "textInputKey"; and mouse clipping. Game: autosave, interface scale, the status icons
       and their opacity, temperatures in Celsius, edge scrolling, weather, slowing and pausing by themselves.
       The window looks every control up by its name and fills the lists itself, except the three detail combos,
       whose items are the tables below (item index = setting). "inputBind" waits for a key to bind (parameter 0:
       the action), its Yes clears the binding; "inputBound" asks before taking a key from another action
       (parameters: the key, the action holding it, the action asking). -->
  <StringTable id="texts">
    <Entry name="title">Options</Entry>
    <Entry name="tabSound">Sound</Entry>
    <Entry name="tabVideo">Video</Entry>
    <Entry name="tabKeys">Keys</Entry>
    <Entry name="tabGame">Game</Entry>
    <Entry name="volumeUI">Interface</Entry>
    <Entry name="volumeMusic">Music</Entry>
    <Entry name="volumeAmbient">Surroundings</Entry>
    <Entry name="volumeEffect">Effects</Entry>
    <Entry name="renderer">Renderer</Entry>
    <Entry name="resolution">Resolution</Entry>
    <Entry name="antialias">Antialiasing</Entry>
    <Entry name="filter">Texture filter</Entry>
    <Entry name="shadowResolution">Shadow resolution</Entry>
    <Entry name="shadowQuality">Shader detail</Entry>
    <Entry name="reflectionQuality">Reflections</Entry>
    <Entry name="fullscreen">Full screen</Entry>
    <Entry name="vsync">Vertical sync</Entry>
    <Entry name="mouseClip">Keep the mouse inside the window</Entry>
    <Entry name="autosave">Autosave</Entry>
    <Entry name="uiScale">Interface scale</Entry>
    <Entry name="statusIcon">Show status icons</Entry>
    <Entry name="statusIconOpacity">Status icon opacity</Entry>
    <Entry name="celsius">Temperatures in Celsius</Entry>
    <Entry name="edgeScroll">Scroll at the screen's edge</Entry>
    <Entry name="weather">Show the weather</Entry>
    <Entry name="autoslow">Slow down on grave events</Entry>
    <Entry name="autopause">Pause when the window loses the focus</Entry>
    <Entry name="ok">Ok</Entry>
    <Entry name="cancel">Cancel</Entry>
    <Entry name="apply">Apply</Entry>
    <Entry name="clear">Clear</Entry>
    <Entry name="yes">Yes</Entry>
    <Entry name="no">No</Entry>
    <Entry name="parameter">@0</Entry>
    <Entry name="askKey">Press the key for "@0".</Entry>
    <Entry name="askBound">@0 already does "@1". Use it for "@2" instead?</Entry>
  </StringTable>
  <StringTable id="shadowResolutions">
    <Entry name="high">High</Entry>
    <Entry name="medium">Medium</Entry>
    <Entry name="low">Low</Entry>
  </StringTable>
  <StringTable id="shaderDetails">
    <Entry name="low">Low</Entry>
    <Entry name="medium">Medium</Entry>
    <Entry name="high">High</Entry>
    <Entry name="highest">Highest</Entry>
  </StringTable>
  <StringTable id="reflectionDetails">
    <Entry name="off">Off</Entry>
    <Entry name="low">Low</Entry>
    <Entry name="high">High</Entry>
  </StringTable>

  <BorderDescription id="panel" sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
      topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight" bottomLeft="PanelBottomLeft"
      bottom="PanelBottom" bottomRight="PanelBottomRight"/>
  <BorderDescription id="keyFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonTopLeft" top="ButtonTop"
      topRight="ButtonTopRight" left="ButtonLeft" center="ButtonCenter" right="ButtonRight"
      bottomLeft="ButtonBottomLeft" bottom="ButtonBottom" bottomRight="ButtonBottomRight" minWidth="130"
      minHeight="22"/>
  <BorderDescription id="keyHoverFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonHoverTopLeft" top="ButtonHoverTop"
      topRight="ButtonHoverTopRight" left="ButtonHoverLeft" center="ButtonHoverCenter" right="ButtonHoverRight"
      bottomLeft="ButtonHoverBottomLeft" bottom="ButtonHoverBottom" bottomRight="ButtonHoverBottomRight" minWidth="130"
      minHeight="22"/>
  <BorderDescription id="keyPressedFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonPressedTopLeft"
      top="ButtonPressedTop" topRight="ButtonPressedTopRight" left="ButtonPressedLeft" center="ButtonPressedCenter"
      right="ButtonPressedRight" bottomLeft="ButtonPressedBottomLeft" bottom="ButtonPressedBottom"
      bottomRight="ButtonPressedBottomRight" minWidth="130" minHeight="22"/>

  <!-- The buttons, shared by the window and its two message boxes. -->
  <ButtonDescription id="buttonOk" normal="Dialog/SaveLoad.rsc:buttonFace" hover="Dialog/SaveLoad.rsc:buttonHoverFace"
      pressed="Dialog/SaveLoad.rsc:buttonPressedFace" disabled="Dialog/SaveLoad.rsc:buttonDisabledFace"
      normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="ok" alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <ButtonDescription id="buttonCancel" normal="Dialog/SaveLoad.rsc:buttonFace"
      hover="Dialog/SaveLoad.rsc:buttonHoverFace" pressed="Dialog/SaveLoad.rsc:buttonPressedFace"
      disabled="Dialog/SaveLoad.rsc:buttonDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
      pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="cancel"
        alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <ButtonDescription id="buttonApply" normal="Dialog/SaveLoad.rsc:buttonFace"
      hover="Dialog/SaveLoad.rsc:buttonHoverFace" pressed="Dialog/SaveLoad.rsc:buttonPressedFace"
      disabled="Dialog/SaveLoad.rsc:buttonDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
      pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="apply"
        alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <ButtonDescription id="buttonYes" normal="Dialog/SaveLoad.rsc:buttonFace" hover="Dialog/SaveLoad.rsc:buttonHoverFace"
      pressed="Dialog/SaveLoad.rsc:buttonPressedFace" disabled="Dialog/SaveLoad.rsc:buttonDisabledFace"
      normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
    <Label><TextDescription id="labelYes" font="Font/Body.rsc" stringTable=":texts" textName="yes"
        alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <ButtonDescription id="buttonNo" normal="Dialog/SaveLoad.rsc:buttonFace" hover="Dialog/SaveLoad.rsc:buttonHoverFace"
      pressed="Dialog/SaveLoad.rsc:buttonPressedFace" disabled="Dialog/SaveLoad.rsc:buttonDisabledFace"
      normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="no" alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <!-- The capture window's Yes says Clear (an override of the Yes button's label). -->
  <TextDescription id="labelClear" font="Font/Body.rsc" stringTable=":texts" textName="clear"
      alignment="MiddleCenter"/>

  <!-- A tab's button, and the frame of the body. -->
  <ButtonDescription id="tabSound" normal="Dialog/SaveLoad.rsc:buttonFace" hover="Dialog/SaveLoad.rsc:buttonHoverFace"
      pressed="Dialog/SaveLoad.rsc:buttonPressedFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
      pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="tabSound"
        alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <ButtonDescription id="tabVideo" normal="Dialog/SaveLoad.rsc:buttonFace" hover="Dialog/SaveLoad.rsc:buttonHoverFace"
      pressed="Dialog/SaveLoad.rsc:buttonPressedFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
      pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="tabVideo"
        alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <ButtonDescription id="tabKeys" normal="Dialog/SaveLoad.rsc:buttonFace" hover="Dialog/SaveLoad.rsc:buttonHoverFace"
      pressed="Dialog/SaveLoad.rsc:buttonPressedFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
      pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="tabKeys"
        alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <ButtonDescription id="tabGame" normal="Dialog/SaveLoad.rsc:buttonFace" hover="Dialog/SaveLoad.rsc:buttonHoverFace"
      pressed="Dialog/SaveLoad.rsc:buttonPressedFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
      pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="tabGame"
        alignment="MiddleCenter"/></Label>
  </ButtonDescription>

  <!-- The parts the controls share: a slider's value beside its thumb, a combo's shown item, the check mark. -->
  <NumberDescription id="sliderValue" font="Font/Body.rsc" numberType="Integer" alignment="MiddleLeft"/>
  <LabelDescription id="comboLabel" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
      alignment="MiddleLeft" paddingLeft="8"/>
  <ImageDescription id="checkMark" sheet="Dialog/SpriteSheet.rsc" sprite="CheckMark"/>
  <!-- A check box's face under its mark in each of the box's states (the event log's and the trade post's boxes
       take them too). -->
  <ImageDescription id="checkFace" sheet="Dialog/SpriteSheet.rsc" sprite="CheckBox"/>
  <ImageDescription id="checkHoverFace" sheet="Dialog/SpriteSheet.rsc" sprite="CheckBoxHover"/>
  <ImageDescription id="checkPressedFace" sheet="Dialog/SpriteSheet.rsc" sprite="CheckBoxPressed"/>
  <ImageDescription id="checkDisabledFace" sheet="Dialog/SpriteSheet.rsc" sprite="CheckBoxDisabled"/>

  <!-- A row of the key list: the action's name, then its two bindings. -->
  <GroupDescription id="keyName" minWidth="180" minHeight="22" alignment="TopLeft">
    <Child><TextDescription id="textInputName" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
        alignment="MiddleLeft" paddingLeft="4"/></Child>
  </GroupDescription>
  <ButtonDescription id="keyCell" normal=":keyFace" hover=":keyHoverFace" pressed=":keyPressedFace"
      normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" alignment="TopLeft">
    <Label><TextDescription id="textInputKey" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
        alignment="MiddleCenter"/></Label>
  </ButtonDescription>

  <Dialog flags="modal pausesGame">
    <Root>
      <GroupDescription id="optionsRoot" alignment="MiddleCenter" minWidth="620" minHeight="540" border=":panel">
        <Child><TextDescription font="Font/Heading.rsc" stringTable=":texts" textName="title" alignment="TopCenter"
            paddingTop="14"/></Child>
        <Child><TabDescription id="tabOptions" alignment="TopCenter" paddingTop="52" minWidth="580" minHeight="410"
            margin="6">
          <Strip><GroupDescription id="tabStrip" minWidth="580" minHeight="32"/></Strip>
          <Body><BorderDescription sheet="Dialog/SpriteSheet.rsc" flags="fillWidth | fillHeight" topLeft="PanelTopLeft"
              top="PanelTop" topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
              bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/></Body>
          <Frame><GroupDescription id="tabFrame" minWidth="560" minHeight="360"/></Frame>

          <Tab button=":tabSound"><Container><GroupDescription id="pageSound" minWidth="560" minHeight="360"
              alignment="TopLeft">
            <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="volumeUI"
                alignment="TopLeft" paddingLeft="20" paddingTop="24"/></Child>
            <Child><SliderDescription id="sliderUI" sheet="Dialog/SpriteSheet.rsc" trackLeft="ButtonDisabledLeft"
                trackMiddle="ButtonDisabledCenter" trackRight="ButtonDisabledRight" thumb="ButtonCenter"
                thumbHover="ButtonHoverCenter" trackOffset="6" steps="10" minWidth="240" minHeight="20"
                alignment="TopLeft" paddingLeft="200" paddingTop="22" minimum="0" maximum="100" valueDisplay=":sliderValue"/></Child>
            <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="volumeMusic"
                alignment="TopLeft" paddingLeft="20" paddingTop="64"/></Child>
            <Child><SliderDescription id="sliderMusic" sheet="Dialog/SpriteSheet.rsc" trackLeft="ButtonDisabledLeft"
                trackMiddle="ButtonDisabledCenter" trackRight="ButtonDisabledRight" thumb="ButtonCenter"
                thumbHover="ButtonHoverCenter" trackOffset="6" steps="10" minWidth="240" minHeight="20"
                alignment="TopLeft" paddingLeft="200" paddingTop="62" minimum="0" maximum="100" valueDisplay=":sliderValue"/></Child>
            <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="volumeAmbient"
                alignment="TopLeft" paddingLeft="20" paddingTop="104"/></Child>
            <Child><SliderDescription id="sliderAmbient" sheet="Dialog/SpriteSheet.rsc" trackLeft="ButtonDisabledLeft"
                trackMiddle="ButtonDisabledCenter" trackRight="ButtonDisabledRight" thumb="ButtonCenter"
                thumbHover="ButtonHoverCenter" trackOffset="6" steps="10" minWidth="240" minHeight="20"
                alignment="TopLeft" paddingLeft="200" paddingTop="102" minimum="0" maximum="100" valueDisplay=":sliderValue"/></Child>
            <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="volumeEffect"
                alignment="TopLeft" paddingLeft="20" paddingTop="144"/></Child>
            <Child><SliderDescription id="sliderEffect" sheet="Dialog/SpriteSheet.rsc" trackLeft="ButtonDisabledLeft"
                trackMiddle="ButtonDisabledCenter" trackRight="ButtonDisabledRight" thumb="ButtonCenter"
                thumbHover="ButtonHoverCenter" trackOffset="6" steps="10" minWidth="240" minHeight="20"
                alignment="TopLeft" paddingLeft="200" paddingTop="142" minimum="0" maximum="100" valueDisplay=":sliderValue"/></Child>
          </GroupDescription></Container></Tab>

          <Tab button=":tabVideo"><Container><GroupDescription id="pageVideo" minWidth="560" minHeight="360"
              alignment="TopLeft">
            <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="renderer"
                alignment="TopLeft" paddingLeft="20" paddingTop="20"/></Child>
            <Child><ComboDescription id="comboRenderer" normal="Dialog/NewGame.rsc:comboFace"
                hover="Dialog/NewGame.rsc:comboHoverFace" pressed="Dialog/NewGame.rsc:comboPressedFace"
                disabled="Dialog/NewGame.rsc:comboDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
                pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" list="Dialog/Combo.rsc:list"
                item="Dialog/Combo.rsc:item" label=":comboLabel" alignment="TopLeft" paddingLeft="200"
                paddingTop="16"/></Child>
            <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="resolution"
                alignment="TopLeft" paddingLeft="20" paddingTop="56"/></Child>
            <Child><ComboDescription id="comboResolution" normal="Dialog/NewGame.rsc:comboFace"
                hover="Dialog/NewGame.rsc:comboHoverFace" pressed="Dialog/NewGame.rsc:comboPressedFace"
                disabled="Dialog/NewGame.rsc:comboDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
                pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" list="Dialog/Combo.rsc:list"
                item="Dialog/Combo.rsc:item" label=":comboLabel" alignment="TopLeft" paddingLeft="200"
                paddingTop="52"/></Child>
            <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="antialias"
                alignment="TopLeft" paddingLeft="20" paddingTop="92"/></Child>
            <Child><ComboDescription id="comboAntialias" normal="Dialog/NewGame.rsc:comboFace"
                hover="Dialog/NewGame.rsc:comboHoverFace" pressed="Dialog/NewGame.rsc:comboPressedFace"
                disabled="Dialog/NewGame.rsc:comboDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
                pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" list="Dialog/Combo.rsc:list"
                item="Dialog/Combo.rsc:item" label=":comboLabel" alignment="TopLeft" paddingLeft="200"
                paddingTop="88"/></Child>
            <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="filter"
                alignment="TopLeft" paddingLeft="20" paddingTop="128"/></Child>
            <Child><ComboDescription id="comboFilter" normal="Dialog/NewGame.rsc:comboFace"
                hover="Dialog/NewGame.rsc:comboHoverFace" pressed="Dialog/NewGame.rsc:comboPressedFace"
                disabled="Dialog/NewGame.rsc:comboDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
                pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" list="Dialog/Combo.rsc:list"
                item="Dialog/Combo.rsc:item" label=":comboLabel" alignment="TopLeft" paddingLeft="200"
                paddingTop="124"/></Child>
            <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="shadowResolution"
                alignment="TopLeft" paddingLeft="20" paddingTop="164"/></Child>
            <Child><ComboDescription id="comboShadowResolution" normal="Dialog/NewGame.rsc:comboFace"
                hover="Dialog/NewGame.rsc:comboHoverFace" pressed="Dialog/NewGame.rsc:comboPressedFace"
                disabled="Dialog/NewGame.rsc:comboDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
                pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" list="Dialog/Combo.rsc:list"
                item="Dialog/Combo.rsc:item" label=":comboLabel" stringTable=":shadowResolutions" alignment="TopLeft" paddingLeft="200"
                paddingTop="160"/></Child>
            <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="shadowQuality"
                alignment="TopLeft" paddingLeft="20" paddingTop="200"/></Child>
            <Child><ComboDescription id="comboShadowQuality" normal="Dialog/NewGame.rsc:comboFace"
                hover="Dialog/NewGame.rsc:comboHoverFace" pressed="Dialog/NewGame.rsc:comboPressedFace"
                disabled="Dialog/NewGame.rsc:comboDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
                pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" list="Dialog/Combo.rsc:list"
                item="Dialog/Combo.rsc:item" label=":comboLabel" stringTable=":shaderDetails" alignment="TopLeft" paddingLeft="200"
                paddingTop="196"/></Child>
            <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="reflectionQuality"
                alignment="TopLeft" paddingLeft="20" paddingTop="236"/></Child>
            <Child><ComboDescription id="comboReflectionQuality" normal="Dialog/NewGame.rsc:comboFace"
                hover="Dialog/NewGame.rsc:comboHoverFace" pressed="Dialog/NewGame.rsc:comboPressedFace"
                disabled="Dialog/NewGame.rsc:comboDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
                pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" list="Dialog/Combo.rsc:list"
                item="Dialog/Combo.rsc:item" label=":comboLabel" stringTable=":reflectionDetails" alignment="TopLeft" paddingLeft="200"
                paddingTop="232"/></Child>
            <Child><CheckDescription id="checkFullscreen" checkMark=":checkMark"
                normal=":checkFace" hover=":checkHoverFace" pressed=":checkPressedFace" disabled=":checkDisabledFace"
                alignment="TopLeft" paddingLeft="20" paddingTop="276"
                normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
              <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="fullscreen"
                  paddingLeft="22"/></Label>
            </CheckDescription></Child>
            <Child><CheckDescription id="checkVSync" checkMark=":checkMark"
                normal=":checkFace" hover=":checkHoverFace" pressed=":checkPressedFace" disabled=":checkDisabledFace"
                alignment="TopLeft" paddingLeft="20" paddingTop="306"
                normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
              <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="vsync"
                  paddingLeft="22"/></Label>
            </CheckDescription></Child>
          </GroupDescription></Container></Tab>

          <Tab button=":tabKeys"><Container><GroupDescription id="pageKeys" minWidth="560" minHeight="360"
              alignment="TopLeft">
            <Child><ContainerDescription id="keyScroll" width="520" height="300" alignment="TopLeft"
                paddingLeft="10" paddingTop="10">
              <Content><TableDescription id="inputList" columns="3" rows="42" spacing="2" alignment="TopLeft">
                <Cell column="0" description=":keyName"/>
                <Cell column="1" description=":keyCell"/>
                <Cell column="2" description=":keyCell"/>
              </TableDescription></Content>
              <VerticalBar><ScrollDescription sheet="Dialog/SpriteSheet.rsc" trackStart="ScrollTrackTop"
                  trackMiddle="ScrollTrackMiddle" trackEnd="ScrollTrackBottom" barStart="ScrollBarTop"
                  barMiddle="ScrollBarMiddle" barEnd="ScrollBarBottom" hoverStart="ScrollBarHoverTop"
                  hoverMiddle="ScrollBarHoverMiddle" hoverEnd="ScrollBarHoverBottom"/></VerticalBar>
            </ContainerDescription></Child>
            <Child><CheckDescription id="checkMouseClip" checkMark=":checkMark"
                normal=":checkFace" hover=":checkHoverFace" pressed=":checkPressedFace" disabled=":checkDisabledFace"
                alignment="TopLeft" paddingLeft="20" paddingTop="326"
                normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
              <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="mouseClip"
                  paddingLeft="22"/></Label>
            </CheckDescription></Child>
          </GroupDescription></Container></Tab>

          <Tab button=":tabGame"><Container><GroupDescription id="pageGame" minWidth="560" minHeight="360"
              alignment="TopLeft">
            <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="autosave"
                alignment="TopLeft" paddingLeft="20" paddingTop="20"/></Child>
            <Child><ComboDescription id="comboAutosave" normal="Dialog/NewGame.rsc:comboFace"
                hover="Dialog/NewGame.rsc:comboHoverFace" pressed="Dialog/NewGame.rsc:comboPressedFace"
                disabled="Dialog/NewGame.rsc:comboDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
                pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" list="Dialog/Combo.rsc:list"
                item="Dialog/Combo.rsc:item" label=":comboLabel" stringTable="Dialog/StringTable.rsc:autoSave" alignment="TopLeft" paddingLeft="200"
                paddingTop="16"/></Child>
            <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="uiScale"
                alignment="TopLeft" paddingLeft="20" paddingTop="58"/></Child>
            <Child><SliderDescription id="sliderUIScale" sheet="Dialog/SpriteSheet.rsc" trackLeft="ButtonDisabledLeft"
                trackMiddle="ButtonDisabledCenter" trackRight="ButtonDisabledRight" thumb="ButtonCenter"
                thumbHover="ButtonHoverCenter" trackOffset="6" steps="10" minWidth="240" minHeight="20"
                alignment="TopLeft" paddingLeft="200" paddingTop="56" minimum="75" maximum="150" valueDisplay=":sliderValue"/></Child>
            <Child><CheckDescription id="checkStatusIcon" checkMark=":checkMark"
                normal=":checkFace" hover=":checkHoverFace" pressed=":checkPressedFace" disabled=":checkDisabledFace"
                alignment="TopLeft" paddingLeft="20" paddingTop="96"
                normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
              <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="statusIcon"
                  paddingLeft="22"/></Label>
            </CheckDescription></Child>
            <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="statusIconOpacity"
                alignment="TopLeft" paddingLeft="20" paddingTop="128"/></Child>
            <Child><SliderDescription id="sliderStatusIcon" sheet="Dialog/SpriteSheet.rsc" trackLeft="ButtonDisabledLeft"
                trackMiddle="ButtonDisabledCenter" trackRight="ButtonDisabledRight" thumb="ButtonCenter"
                thumbHover="ButtonHoverCenter" trackOffset="6" steps="10" minWidth="240" minHeight="20"
                alignment="TopLeft" paddingLeft="200" paddingTop="126" minimum="0" maximum="100" valueDisplay=":sliderValue"/></Child>
            <Child><CheckDescription id="checkShowCelsius" checkMark=":checkMark"
                normal=":checkFace" hover=":checkHoverFace" pressed=":checkPressedFace" disabled=":checkDisabledFace"
                alignment="TopLeft" paddingLeft="20" paddingTop="166"
                normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
              <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="celsius"
                  paddingLeft="22"/></Label>
            </CheckDescription></Child>
            <Child><CheckDescription id="checkEdgeScroll" checkMark=":checkMark"
                normal=":checkFace" hover=":checkHoverFace" pressed=":checkPressedFace" disabled=":checkDisabledFace"
                alignment="TopLeft" paddingLeft="20" paddingTop="196"
                normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
              <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="edgeScroll"
                  paddingLeft="22"/></Label>
            </CheckDescription></Child>
            <Child><CheckDescription id="checkShowWeather" checkMark=":checkMark"
                normal=":checkFace" hover=":checkHoverFace" pressed=":checkPressedFace" disabled=":checkDisabledFace"
                alignment="TopLeft" paddingLeft="20" paddingTop="226"
                normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
              <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="weather"
                  paddingLeft="22"/></Label>
            </CheckDescription></Child>
            <Child><CheckDescription id="checkAutoslow" checkMark=":checkMark"
                normal=":checkFace" hover=":checkHoverFace" pressed=":checkPressedFace" disabled=":checkDisabledFace"
                alignment="TopLeft" paddingLeft="20" paddingTop="256"
                normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
              <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="autoslow"
                  paddingLeft="22"/></Label>
            </CheckDescription></Child>
            <Child><CheckDescription id="checkAutopause" checkMark=":checkMark"
                normal=":checkFace" hover=":checkHoverFace" pressed=":checkPressedFace" disabled=":checkDisabledFace"
                alignment="TopLeft" paddingLeft="20" paddingTop="286"
                normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
              <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="autopause"
                  paddingLeft="22"/></Label>
            </CheckDescription></Child>
          </GroupDescription></Container></Tab>
        </TabDescription></Child>
        <Child><RibbonDescription alignment="BottomCenter" paddingBottom="16" spacing="8">
          <Item description=":buttonOk"/>
          <Item description=":buttonCancel"/>
          <Item description=":buttonApply"/>
        </RibbonDescription></Child>
      </GroupDescription>
    </Root>
  </Dialog>

  <Dialog id="inputBind" flags="modal pausesGame">
    <Override name="labelYes" description=":labelClear"/>
    <Root>
      <GroupDescription id="inputBindRoot" alignment="MiddleCenter" minWidth="400" minHeight="140" border=":panel">
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="askKey" alignment="TopCenter"
            paddingTop="30"/></Child>
        <Child><RibbonDescription alignment="BottomCenter" paddingBottom="16" spacing="8">
          <Item description=":buttonCancel"/>
          <Item description=":buttonOk"/>
          <Item description=":buttonYes"/>
        </RibbonDescription></Child>
      </GroupDescription>
    </Root>
  </Dialog>

  <Dialog id="inputBound" flags="modal pausesGame">
    <Root>
      <GroupDescription id="inputBoundRoot" alignment="MiddleCenter" minWidth="480" minHeight="140" border=":panel">
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="askBound" alignment="TopCenter"
            paddingTop="30"/></Child>
        <Child><RibbonDescription alignment="BottomCenter" paddingBottom="16" spacing="8">
          <Item description=":buttonOk"/>
          <Item description=":buttonYes"/>
          <Item description=":buttonCancel"/>
          <Item description=":buttonNo"/>
        </RibbonDescription></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
