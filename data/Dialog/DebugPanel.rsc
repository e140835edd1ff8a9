<Resources>
  <!-- The developer's debug panel, opened from the developer toolbar (Game/DeveloperToolbar.rsc, a game started
       with "/developer") in the window frame (ToolUI: title, close button, dragged by its title border). DebugUI finds
       every element by name: the goods buttons (Wood to Ale), the known-kind, material, livestock and citizen
       buttons, the disease choice ("diseaseCombo") and the disaster buttons, the rule-flag check boxes, the day slider
       ("sliderDay", its text child showing the month from ":months"), the month's lighting sliders with the three
       colour swatches, the weather choice ("comboWeather"), the population list ("drawCombo"), "buttonSave" and
       "buttonMenuScene", and the frame read-outs. -->
  <StringTable id="texts">
    <Entry name="title">Debug</Entry>
    <Entry name="close">X</Entry>
    <Entry name="parameter">@0</Entry>
    <Entry name="buttonWood">Wood</Entry>
    <Entry name="buttonStone">Stone</Entry>
    <Entry name="buttonIron">Iron</Entry>
    <Entry name="buttonFuel">Fuel</Entry>
    <Entry name="buttonTool">Tools</Entry>
    <Entry name="buttonFood">Food</Entry>
    <Entry name="buttonHealth">Herbs</Entry>
    <Entry name="buttonClothes">Clothes</Entry>
    <Entry name="buttonTextile">Textiles</Entry>
    <Entry name="buttonAlcohol">Ale</Entry>
    <Entry name="buttonCrop">Crops</Entry>
    <Entry name="buttonOrchard">Orchards</Entry>
    <Entry name="buttonAnimals">Animals</Entry>
    <Entry name="buttonVisible">Materials</Entry>
    <Entry name="buttonLivestock">Livestock</Entry>
    <Entry name="buttonCitizen">Citizens</Entry>
    <Entry name="diseaseButton">Disease</Entry>
    <Entry name="fireButton">Fire</Entry>
    <Entry name="tornadoButton">Tornado</Entry>
    <Entry name="cropDiseaseButton">Blight</Entry>
    <Entry name="zeroCostCheck">Free</Entry>
    <Entry name="noHungerCheck">No hunger</Entry>
    <Entry name="noColdCheck">No cold</Entry>
    <Entry name="noHealthCheck">No health</Entry>
    <Entry name="noSickCheck">No sickness</Entry>
    <Entry name="noCropDiseaseCheck">No blight</Entry>
    <Entry name="noFireCheck">No fire</Entry>
    <Entry name="noTornadoCheck">No tornado</Entry>
    <Entry name="educatedCheck">Educated</Entry>
    <Entry name="day">Day</Entry>
    <Entry name="sunR">Sun red</Entry>
    <Entry name="sunG">Sun green</Entry>
    <Entry name="sunB">Sun blue</Entry>
    <Entry name="sunH">Sun heading</Entry>
    <Entry name="sunP">Sun pitch</Entry>
    <Entry name="ambR">Ambient red</Entry>
    <Entry name="ambG">Ambient green</Entry>
    <Entry name="ambB">Ambient blue</Entry>
    <Entry name="fogR">Fog red</Entry>
    <Entry name="fogG">Fog green</Entry>
    <Entry name="fogB">Fog blue</Entry>
    <Entry name="fogN">Fog start</Entry>
    <Entry name="fogF">Fog end</Entry>
    <Entry name="fogM">Fog most</Entry>
    <Entry name="buttonSave">Save</Entry>
    <Entry name="buttonMenuScene">Menu scene</Entry>
    <Entry name="batches">Batches</Entry>
    <Entry name="drawCalls">Objects</Entry>
    <Entry name="triangles">Triangles</Entry>
    <Entry name="vertices">Vertices</Entry>
    <Entry name="fps">FPS</Entry>
    <Entry name="frameMs">Busy ms</Entry>
    <Entry name="totalMs">Frame ms</Entry>
  </StringTable>
  <StringTable id="months">
    <Entry name="m0">January</Entry>
    <Entry name="m1">February</Entry>
    <Entry name="m2">March</Entry>
    <Entry name="m3">April</Entry>
    <Entry name="m4">May</Entry>
    <Entry name="m5">June</Entry>
    <Entry name="m6">July</Entry>
    <Entry name="m7">August</Entry>
    <Entry name="m8">September</Entry>
    <Entry name="m9">October</Entry>
    <Entry name="m10">November</Entry>
    <Entry name="m11">December</Entry>
  </StringTable>
  <LabelDescription id="comboLabel" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
      alignment="MiddleLeft" paddingLeft="8"/>

  <Dialog>
    <Controller class="ToolUI"/>
    <Controller class="DebugUI"/>
    <Root>
      <GroupDescription id="debugRoot" alignment="TopLeft" minWidth="700" minHeight="470">
        <Border>
          <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
              topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
              bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
        </Border>
        <Child><ImageDescription id="borderTitle" sheet="Dialog/SpriteSheet.rsc" sprite="ButtonDisabledCenter"
            width="692" height="28" color="0xFFFFFFFF" alignment="TopLeft" paddingLeft="4" paddingTop="4"/></Child>
        <Child><TextDescription id="labelTitle" font="Font/Body.rsc" stringTable=":texts" textName="title"
            alignment="TopLeft" paddingLeft="12" paddingTop="11" flags="mouseTransparent"/></Child>
        <Child><ButtonDescription id="buttonClose" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopRight" paddingRight="7" paddingTop="7">
          <Label><ImageDescription sheet="Dialog/SpriteSheet.rsc" sprite="CloseMark" width="16" height="16" alignment="MiddleCenter" flags="mouseTransparent"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonWood" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="12" paddingTop="44" minWidth="100" minHeight="22">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="buttonWood" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonStone" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="12" paddingTop="68" minWidth="100" minHeight="22">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="buttonStone" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonIron" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="12" paddingTop="92" minWidth="100" minHeight="22">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="buttonIron" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonFuel" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="12" paddingTop="116" minWidth="100" minHeight="22">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="buttonFuel" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonTool" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="12" paddingTop="140" minWidth="100" minHeight="22">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="buttonTool" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonFood" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="12" paddingTop="164" minWidth="100" minHeight="22">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="buttonFood" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonHealth" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="12" paddingTop="188" minWidth="100" minHeight="22">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="buttonHealth" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonClothes" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="12" paddingTop="212" minWidth="100" minHeight="22">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="buttonClothes" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonTextile" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="118" paddingTop="44" minWidth="100" minHeight="22">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="buttonTextile" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonAlcohol" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="118" paddingTop="68" minWidth="100" minHeight="22">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="buttonAlcohol" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonCrop" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="118" paddingTop="92" minWidth="100" minHeight="22">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="buttonCrop" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonOrchard" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="118" paddingTop="116" minWidth="100" minHeight="22">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="buttonOrchard" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonAnimals" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="118" paddingTop="140" minWidth="100" minHeight="22">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="buttonAnimals" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonVisible" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="118" paddingTop="164" minWidth="100" minHeight="22">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="buttonVisible" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonLivestock" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="118" paddingTop="188" minWidth="100" minHeight="22">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="buttonLivestock" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonCitizen" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="118" paddingTop="212" minWidth="100" minHeight="22">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="buttonCitizen" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ComboDescription id="diseaseCombo" normal="Dialog/NewGame.rsc:comboFace" hover="Dialog/NewGame.rsc:comboHoverFace" pressed="Dialog/NewGame.rsc:comboPressedFace" disabled="Dialog/NewGame.rsc:comboDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" list="Dialog/Combo.rsc:list" item="Dialog/Combo.rsc:item" label=":comboLabel"
            alignment="TopLeft" paddingLeft="12" paddingTop="240" minWidth="206" minHeight="22"/></Child>
        <Child><ButtonDescription id="diseaseButton" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="12" paddingTop="266" minWidth="100" minHeight="22">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="diseaseButton" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="fireButton" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="118" paddingTop="266" minWidth="100" minHeight="22">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="fireButton" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="tornadoButton" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="12" paddingTop="290" minWidth="100" minHeight="22">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="tornadoButton" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="cropDiseaseButton" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="118" paddingTop="290" minWidth="100" minHeight="22">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="cropDiseaseButton" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><CheckDescription id="zeroCostCheck" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="12" paddingTop="320">
          <CheckMark><ImageDescription sheet="Dialog/SpriteSheet.rsc" sprite="CheckMark" width="16" height="16" alignment="MiddleCenter"/></CheckMark>
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="zeroCostCheck" paddingLeft="28"/></Label>
        </CheckDescription></Child>
        <Child><CheckDescription id="noHungerCheck" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="12" paddingTop="346">
          <CheckMark><ImageDescription sheet="Dialog/SpriteSheet.rsc" sprite="CheckMark" width="16" height="16" alignment="MiddleCenter"/></CheckMark>
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="noHungerCheck" paddingLeft="28"/></Label>
        </CheckDescription></Child>
        <Child><CheckDescription id="noColdCheck" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="12" paddingTop="372">
          <CheckMark><ImageDescription sheet="Dialog/SpriteSheet.rsc" sprite="CheckMark" width="16" height="16" alignment="MiddleCenter"/></CheckMark>
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="noColdCheck" paddingLeft="28"/></Label>
        </CheckDescription></Child>
        <Child><CheckDescription id="noHealthCheck" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="12" paddingTop="398">
          <CheckMark><ImageDescription sheet="Dialog/SpriteSheet.rsc" sprite="CheckMark" width="16" height="16" alignment="MiddleCenter"/></CheckMark>
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="noHealthCheck" paddingLeft="28"/></Label>
        </CheckDescription></Child>
        <Child><CheckDescription id="noSickCheck" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="12" paddingTop="424">
          <CheckMark><ImageDescription sheet="Dialog/SpriteSheet.rsc" sprite="CheckMark" width="16" height="16" alignment="MiddleCenter"/></CheckMark>
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="noSickCheck" paddingLeft="28"/></Label>
        </CheckDescription></Child>
        <Child><CheckDescription id="noCropDiseaseCheck" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="118" paddingTop="320">
          <CheckMark><ImageDescription sheet="Dialog/SpriteSheet.rsc" sprite="CheckMark" width="16" height="16" alignment="MiddleCenter"/></CheckMark>
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="noCropDiseaseCheck" paddingLeft="28"/></Label>
        </CheckDescription></Child>
        <Child><CheckDescription id="noFireCheck" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="118" paddingTop="346">
          <CheckMark><ImageDescription sheet="Dialog/SpriteSheet.rsc" sprite="CheckMark" width="16" height="16" alignment="MiddleCenter"/></CheckMark>
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="noFireCheck" paddingLeft="28"/></Label>
        </CheckDescription></Child>
        <Child><CheckDescription id="noTornadoCheck" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="118" paddingTop="372">
          <CheckMark><ImageDescription sheet="Dialog/SpriteSheet.rsc" sprite="CheckMark" width="16" height="16" alignment="MiddleCenter"/></CheckMark>
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="noTornadoCheck" paddingLeft="28"/></Label>
        </CheckDescription></Child>
        <Child><CheckDescription id="educatedCheck" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="118" paddingTop="398">
          <CheckMark><ImageDescription sheet="Dialog/SpriteSheet.rsc" sprite="CheckMark" width="16" height="16" alignment="MiddleCenter"/></CheckMark>
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="educatedCheck" paddingLeft="28"/></Label>
        </CheckDescription></Child>
        <Child><SliderDescription id="sliderDay" sheet="Dialog/SpriteSheet.rsc" trackLeft="ButtonDisabledLeft"
            trackMiddle="ButtonDisabledCenter" trackRight="ButtonDisabledRight" thumb="ButtonCenter" thumbHover="ButtonHoverCenter"
            trackOffset="6" minWidth="150" minHeight="20" alignment="TopLeft" paddingLeft="320" paddingTop="44">
          <ValueDisplay><TextDescription font="Font/Body.rsc" stringTable=":months" textName="m0" alignment="MiddleLeft"/></ValueDisplay>
        </SliderDescription></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="day" alignment="TopLeft" paddingLeft="230" paddingTop="46" flags="mouseTransparent"/></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="sunR" alignment="TopLeft" paddingLeft="230" paddingTop="72" flags="mouseTransparent"/></Child>
        <Child><SliderDescription id="valueSunR" sheet="Dialog/SpriteSheet.rsc" trackLeft="ButtonDisabledLeft"
            trackMiddle="ButtonDisabledCenter" trackRight="ButtonDisabledRight" thumb="ButtonCenter" thumbHover="ButtonHoverCenter"
            trackOffset="6" minWidth="150" minHeight="20" alignment="TopLeft" paddingLeft="320" paddingTop="70">
          <ValueDisplay><NumberDescription font="Font/Body.rsc" numberType="Integer" alignment="MiddleLeft"/></ValueDisplay>
        </SliderDescription></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="sunG" alignment="TopLeft" paddingLeft="230" paddingTop="94" flags="mouseTransparent"/></Child>
        <Child><SliderDescription id="valueSunG" sheet="Dialog/SpriteSheet.rsc" trackLeft="ButtonDisabledLeft"
            trackMiddle="ButtonDisabledCenter" trackRight="ButtonDisabledRight" thumb="ButtonCenter" thumbHover="ButtonHoverCenter"
            trackOffset="6" minWidth="150" minHeight="20" alignment="TopLeft" paddingLeft="320" paddingTop="92">
          <ValueDisplay><NumberDescription font="Font/Body.rsc" numberType="Integer" alignment="MiddleLeft"/></ValueDisplay>
        </SliderDescription></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="sunB" alignment="TopLeft" paddingLeft="230" paddingTop="116" flags="mouseTransparent"/></Child>
        <Child><SliderDescription id="valueSunB" sheet="Dialog/SpriteSheet.rsc" trackLeft="ButtonDisabledLeft"
            trackMiddle="ButtonDisabledCenter" trackRight="ButtonDisabledRight" thumb="ButtonCenter" thumbHover="ButtonHoverCenter"
            trackOffset="6" minWidth="150" minHeight="20" alignment="TopLeft" paddingLeft="320" paddingTop="114">
          <ValueDisplay><NumberDescription font="Font/Body.rsc" numberType="Integer" alignment="MiddleLeft"/></ValueDisplay>
        </SliderDescription></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="sunH" alignment="TopLeft" paddingLeft="230" paddingTop="138" flags="mouseTransparent"/></Child>
        <Child><SliderDescription id="valueSunH" sheet="Dialog/SpriteSheet.rsc" trackLeft="ButtonDisabledLeft"
            trackMiddle="ButtonDisabledCenter" trackRight="ButtonDisabledRight" thumb="ButtonCenter" thumbHover="ButtonHoverCenter"
            trackOffset="6" minWidth="150" minHeight="20" alignment="TopLeft" paddingLeft="320" paddingTop="136">
          <ValueDisplay><NumberDescription font="Font/Body.rsc" numberType="Integer" alignment="MiddleLeft"/></ValueDisplay>
        </SliderDescription></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="sunP" alignment="TopLeft" paddingLeft="230" paddingTop="160" flags="mouseTransparent"/></Child>
        <Child><SliderDescription id="valueSunP" sheet="Dialog/SpriteSheet.rsc" trackLeft="ButtonDisabledLeft"
            trackMiddle="ButtonDisabledCenter" trackRight="ButtonDisabledRight" thumb="ButtonCenter" thumbHover="ButtonHoverCenter"
            trackOffset="6" minWidth="150" minHeight="20" alignment="TopLeft" paddingLeft="320" paddingTop="158">
          <ValueDisplay><NumberDescription font="Font/Body.rsc" numberType="Integer" alignment="MiddleLeft"/></ValueDisplay>
        </SliderDescription></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="ambR" alignment="TopLeft" paddingLeft="230" paddingTop="182" flags="mouseTransparent"/></Child>
        <Child><SliderDescription id="valueAmbR" sheet="Dialog/SpriteSheet.rsc" trackLeft="ButtonDisabledLeft"
            trackMiddle="ButtonDisabledCenter" trackRight="ButtonDisabledRight" thumb="ButtonCenter" thumbHover="ButtonHoverCenter"
            trackOffset="6" minWidth="150" minHeight="20" alignment="TopLeft" paddingLeft="320" paddingTop="180">
          <ValueDisplay><NumberDescription font="Font/Body.rsc" numberType="Integer" alignment="MiddleLeft"/></ValueDisplay>
        </SliderDescription></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="ambG" alignment="TopLeft" paddingLeft="230" paddingTop="204" flags="mouseTransparent"/></Child>
        <Child><SliderDescription id="valueAmbG" sheet="Dialog/SpriteSheet.rsc" trackLeft="ButtonDisabledLeft"
            trackMiddle="ButtonDisabledCenter" trackRight="ButtonDisabledRight" thumb="ButtonCenter" thumbHover="ButtonHoverCenter"
            trackOffset="6" minWidth="150" minHeight="20" alignment="TopLeft" paddingLeft="320" paddingTop="202">
          <ValueDisplay><NumberDescription font="Font/Body.rsc" numberType="Integer" alignment="MiddleLeft"/></ValueDisplay>
        </SliderDescription></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="ambB" alignment="TopLeft" paddingLeft="230" paddingTop="226" flags="mouseTransparent"/></Child>
        <Child><SliderDescription id="valueAmbB" sheet="Dialog/SpriteSheet.rsc" trackLeft="ButtonDisabledLeft"
            trackMiddle="ButtonDisabledCenter" trackRight="ButtonDisabledRight" thumb="ButtonCenter" thumbHover="ButtonHoverCenter"
            trackOffset="6" minWidth="150" minHeight="20" alignment="TopLeft" paddingLeft="320" paddingTop="224">
          <ValueDisplay><NumberDescription font="Font/Body.rsc" numberType="Integer" alignment="MiddleLeft"/></ValueDisplay>
        </SliderDescription></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="fogR" alignment="TopLeft" paddingLeft="230" paddingTop="248" flags="mouseTransparent"/></Child>
        <Child><SliderDescription id="valueFogR" sheet="Dialog/SpriteSheet.rsc" trackLeft="ButtonDisabledLeft"
            trackMiddle="ButtonDisabledCenter" trackRight="ButtonDisabledRight" thumb="ButtonCenter" thumbHover="ButtonHoverCenter"
            trackOffset="6" minWidth="150" minHeight="20" alignment="TopLeft" paddingLeft="320" paddingTop="246">
          <ValueDisplay><NumberDescription font="Font/Body.rsc" numberType="Integer" alignment="MiddleLeft"/></ValueDisplay>
        </SliderDescription></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="fogG" alignment="TopLeft" paddingLeft="230" paddingTop="270" flags="mouseTransparent"/></Child>
        <Child><SliderDescription id="valueFogG" sheet="Dialog/SpriteSheet.rsc" trackLeft="ButtonDisabledLeft"
            trackMiddle="ButtonDisabledCenter" trackRight="ButtonDisabledRight" thumb="ButtonCenter" thumbHover="ButtonHoverCenter"
            trackOffset="6" minWidth="150" minHeight="20" alignment="TopLeft" paddingLeft="320" paddingTop="268">
          <ValueDisplay><NumberDescription font="Font/Body.rsc" numberType="Integer" alignment="MiddleLeft"/></ValueDisplay>
        </SliderDescription></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="fogB" alignment="TopLeft" paddingLeft="230" paddingTop="292" flags="mouseTransparent"/></Child>
        <Child><SliderDescription id="valueFogB" sheet="Dialog/SpriteSheet.rsc" trackLeft="ButtonDisabledLeft"
            trackMiddle="ButtonDisabledCenter" trackRight="ButtonDisabledRight" thumb="ButtonCenter" thumbHover="ButtonHoverCenter"
            trackOffset="6" minWidth="150" minHeight="20" alignment="TopLeft" paddingLeft="320" paddingTop="290">
          <ValueDisplay><NumberDescription font="Font/Body.rsc" numberType="Integer" alignment="MiddleLeft"/></ValueDisplay>
        </SliderDescription></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="fogN" alignment="TopLeft" paddingLeft="230" paddingTop="314" flags="mouseTransparent"/></Child>
        <Child><SliderDescription id="valueFogN" sheet="Dialog/SpriteSheet.rsc" trackLeft="ButtonDisabledLeft"
            trackMiddle="ButtonDisabledCenter" trackRight="ButtonDisabledRight" thumb="ButtonCenter" thumbHover="ButtonHoverCenter"
            trackOffset="6" minWidth="150" minHeight="20" alignment="TopLeft" paddingLeft="320" paddingTop="312">
          <ValueDisplay><NumberDescription font="Font/Body.rsc" numberType="Integer" alignment="MiddleLeft"/></ValueDisplay>
        </SliderDescription></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="fogF" alignment="TopLeft" paddingLeft="230" paddingTop="336" flags="mouseTransparent"/></Child>
        <Child><SliderDescription id="valueFogF" sheet="Dialog/SpriteSheet.rsc" trackLeft="ButtonDisabledLeft"
            trackMiddle="ButtonDisabledCenter" trackRight="ButtonDisabledRight" thumb="ButtonCenter" thumbHover="ButtonHoverCenter"
            trackOffset="6" minWidth="150" minHeight="20" alignment="TopLeft" paddingLeft="320" paddingTop="334">
          <ValueDisplay><NumberDescription font="Font/Body.rsc" numberType="Integer" alignment="MiddleLeft"/></ValueDisplay>
        </SliderDescription></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="fogM" alignment="TopLeft" paddingLeft="230" paddingTop="358" flags="mouseTransparent"/></Child>
        <Child><SliderDescription id="valueFogM" sheet="Dialog/SpriteSheet.rsc" trackLeft="ButtonDisabledLeft"
            trackMiddle="ButtonDisabledCenter" trackRight="ButtonDisabledRight" thumb="ButtonCenter" thumbHover="ButtonHoverCenter"
            trackOffset="6" minWidth="150" minHeight="20" alignment="TopLeft" paddingLeft="320" paddingTop="356">
          <ValueDisplay><NumberDescription font="Font/Body.rsc" numberType="Integer" alignment="MiddleLeft"/></ValueDisplay>
        </SliderDescription></Child>
        <Child><ImageDescription id="imageColorSun" sheet="Dialog/SpriteSheet.rsc" sprite="White" width="20" height="20" alignment="TopLeft" paddingLeft="550" paddingTop="70"/></Child>
        <Child><ImageDescription id="imageColorAmb" sheet="Dialog/SpriteSheet.rsc" sprite="White" width="20" height="20" alignment="TopLeft" paddingLeft="550" paddingTop="180"/></Child>
        <Child><ImageDescription id="imageColorFog" sheet="Dialog/SpriteSheet.rsc" sprite="White" width="20" height="20" alignment="TopLeft" paddingLeft="550" paddingTop="246"/></Child>
        <Child><ComboDescription id="comboWeather" normal="Dialog/NewGame.rsc:comboFace" hover="Dialog/NewGame.rsc:comboHoverFace" pressed="Dialog/NewGame.rsc:comboPressedFace" disabled="Dialog/NewGame.rsc:comboDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" list="Dialog/Combo.rsc:list" item="Dialog/Combo.rsc:item" label=":comboLabel"
            alignment="TopLeft" paddingLeft="230" paddingTop="386" minWidth="140" minHeight="22"/></Child>
        <Child><ComboDescription id="drawCombo" normal="Dialog/NewGame.rsc:comboFace" hover="Dialog/NewGame.rsc:comboHoverFace" pressed="Dialog/NewGame.rsc:comboPressedFace" disabled="Dialog/NewGame.rsc:comboDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" list="Dialog/Combo.rsc:list" item="Dialog/Combo.rsc:item" label=":comboLabel"
            alignment="TopLeft" paddingLeft="450" paddingTop="386" minWidth="140" minHeight="22"/></Child>
        <Child><ButtonDescription id="buttonSave" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="230" paddingTop="414" minWidth="100" minHeight="22">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="buttonSave" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><ButtonDescription id="buttonMenuScene" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopLeft" paddingLeft="336" paddingTop="414" minWidth="100" minHeight="22">
          <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="buttonMenuScene" alignment="MiddleCenter"/></Label>
        </ButtonDescription></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="batches" alignment="TopLeft" paddingLeft="580" paddingTop="44" flags="mouseTransparent"/></Child>
        <Child><NumberDescription id="numberBatches" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft" paddingLeft="646" paddingTop="44"/></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="drawCalls" alignment="TopLeft" paddingLeft="580" paddingTop="66" flags="mouseTransparent"/></Child>
        <Child><NumberDescription id="numberDrawCalls" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft" paddingLeft="646" paddingTop="66"/></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="triangles" alignment="TopLeft" paddingLeft="580" paddingTop="88" flags="mouseTransparent"/></Child>
        <Child><NumberDescription id="numberTriangles" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft" paddingLeft="646" paddingTop="88"/></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="vertices" alignment="TopLeft" paddingLeft="580" paddingTop="110" flags="mouseTransparent"/></Child>
        <Child><NumberDescription id="numberVertices" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft" paddingLeft="646" paddingTop="110"/></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="fps" alignment="TopLeft" paddingLeft="580" paddingTop="132" flags="mouseTransparent"/></Child>
        <Child><NumberDescription id="numberFPS" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft" paddingLeft="646" paddingTop="132"/></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="frameMs" alignment="TopLeft" paddingLeft="580" paddingTop="154" flags="mouseTransparent"/></Child>
        <Child><NumberDescription id="numberFrameMS" font="Font/Body.rsc" numberType="Float" alignment="TopLeft" paddingLeft="646" paddingTop="154"/></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="totalMs" alignment="TopLeft" paddingLeft="580" paddingTop="176" flags="mouseTransparent"/></Child>
        <Child><NumberDescription id="numberTotalMS" font="Font/Body.rsc" numberType="Float" alignment="TopLeft" paddingLeft="646" paddingTop="176"/></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
