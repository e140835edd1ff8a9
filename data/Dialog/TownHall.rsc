<Resources>
  <!-- The town hall's window: the entity window's frame (ToolUI, EntityUI: "borderTitle", "labelTitle",
       "buttonClose", "checkPin", "buttonCenter", "statusIcons" and the pages "pageMain", "pageUnused",
       "pageConstruction", "pageRemoval"), as wide as the trade post's and no taller than the smallest screen, with
       TownHallUI's tabs "tabs" on the normal page below the building panels the kind's UIDescription puts there. The
       tabs, in order:
       - statistics: "numberYear", "textMonth" (an entry of ":months"), "numberHomes", "numberCitizens",
         "numberFamily", "numberAdults", "numberStudents", "numberChildren", "percentClothed", "percentEducated" and
         the rating rows "groupHearts" and "groupStars" (Dialog/Hearts.rsc, Dialog/Stars.rsc);
       - graphs: "graphData" with the y captions "number0" (top) to "number4" (bottom, 0), "textXMin" under its left
         end, "timeCombo", "graphCombo" and the line captions "label0" to "label3" (an entry of ":series" each, one
         per statistics series: 38);
       - inventory: "inventoryCombo", "sortCombo" and "inventoryTable", two goods a row of three cells each (label,
         number, an unused spacer): 15 goods, one per shipped raw material, and an empty cell;
       - production: "productionCombo", the headers "limitPrevUsedHeader" and "limitPrevProducedHeader" and "limits",
         a row per resource class of its caption and five numbers (amount, used and produced this year, used and
         produced in the past years);
       - professions: "tableProfesions", a row per profession of the shipped list (23): its label, the spinner of
         its workers, its job slots, its workplaces and the button that visits them;
       - agriculture: "agriTable", a label per kind the town may know that has a selection entry (a crop, a tree, an
         animal), six of them. -->
  <StringTable id="texts">
    <Entry name="title"></Entry>
    <Entry name="removal">Being taken down.</Entry>
    <Entry name="closeTip">Close</Entry>
    <Entry name="pinTip">Pin the window where it is</Entry>
    <Entry name="centerTip">Look at it</Entry>
    <Entry name="parameter">@0</Entry>
    <Entry name="empty"></Entry>
    <Entry name="tabStatistics">Town</Entry>
    <Entry name="tabGraphs">Graphs</Entry>
    <Entry name="tabInventory">Inventory</Entry>
    <Entry name="tabProduction">Production</Entry>
    <Entry name="tabProfessions">Professions</Entry>
    <Entry name="tabAgriculture">Agriculture</Entry>
    <Entry name="year">Year</Entry>
    <Entry name="homes">Homes</Entry>
    <Entry name="citizens">Citizens</Entry>
    <Entry name="families">Families</Entry>
    <Entry name="adults">Adults</Entry>
    <Entry name="students">Students</Entry>
    <Entry name="children">Children</Entry>
    <Entry name="clothed">@0% of the citizens are clothed.</Entry>
    <Entry name="educated">@0% of the adults are educated.</Entry>
    <Entry name="health">Health</Entry>
    <Entry name="happiness">Happiness</Entry>
    <Entry name="now">Now</Entry>
    <Entry name="span">Span</Entry>
    <Entry name="show">Show</Entry>
    <Entry name="kind">Kept in</Entry>
    <Entry name="sort">Order by</Entry>
    <Entry name="period">Past years</Entry>
    <Entry name="resource">Goods</Entry>
    <Entry name="amount">In store</Entry>
    <Entry name="usedNow">Used this year</Entry>
    <Entry name="producedNow">Made this year</Entry>
    <Entry name="usedPast">Used, @0 years</Entry>
    <Entry name="producedPast">Made, @0 years</Entry>
    <Entry name="profession">Profession</Entry>
    <Entry name="workers">Workers</Entry>
    <Entry name="jobs">Jobs</Entry>
    <Entry name="places">Places</Entry>
    <Entry name="next">&gt;</Entry>
    <Entry name="known">What the town grows and keeps</Entry>
    <Entry name="unknown">Not known yet</Entry>
    <Entry name="classWood">Wood</Entry>
    <Entry name="classStone">Stone</Entry>
    <Entry name="classIron">Iron</Entry>
    <Entry name="classFirewood">Firewood</Entry>
    <Entry name="classTools">Tools</Entry>
    <Entry name="classFood">Food</Entry>
    <Entry name="classHerbs">Herbs</Entry>
    <Entry name="classClothes">Clothes</Entry>
    <Entry name="classAlcohol">Alcohol</Entry>
    <Entry name="classCoal">Coal</Entry>
  </StringTable>
  <StringTable id="sortModes">
    <Entry name="name">Name</Entry>
    <Entry name="count">Count</Entry>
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
  <!-- The line captions: one entry per statistics series, in the series' order. -->
  <StringTable id="series">
    <Entry name="s0">Citizens</Entry>
    <Entry name="s1">Adults</Entry>
    <Entry name="s2">Students</Entry>
    <Entry name="s3">Children</Entry>
    <Entry name="s4">Health</Entry>
    <Entry name="s5">Educated</Entry>
    <Entry name="s6">Happiness</Entry>
    <Entry name="s7">Clothed</Entry>
    <Entry name="s8">Wood</Entry>
    <Entry name="s9">Wood used</Entry>
    <Entry name="s10">Wood produced</Entry>
    <Entry name="s11">Stone</Entry>
    <Entry name="s12">Stone used</Entry>
    <Entry name="s13">Stone produced</Entry>
    <Entry name="s14">Iron</Entry>
    <Entry name="s15">Iron used</Entry>
    <Entry name="s16">Iron produced</Entry>
    <Entry name="s17">Firewood</Entry>
    <Entry name="s18">Firewood used</Entry>
    <Entry name="s19">Firewood produced</Entry>
    <Entry name="s20">Tools</Entry>
    <Entry name="s21">Tools used</Entry>
    <Entry name="s22">Tools produced</Entry>
    <Entry name="s23">Food</Entry>
    <Entry name="s24">Food used</Entry>
    <Entry name="s25">Food produced</Entry>
    <Entry name="s26">Herbs</Entry>
    <Entry name="s27">Herbs used</Entry>
    <Entry name="s28">Herbs produced</Entry>
    <Entry name="s29">Clothes</Entry>
    <Entry name="s30">Clothes used</Entry>
    <Entry name="s31">Clothes produced</Entry>
    <Entry name="s32">Alcohol</Entry>
    <Entry name="s33">Alcohol used</Entry>
    <Entry name="s34">Alcohol produced</Entry>
    <Entry name="s35">Coal</Entry>
    <Entry name="s36">Coal used</Entry>
    <Entry name="s37">Coal produced</Entry>
  </StringTable>

  <!-- The cells the pages share. -->
  <NumberDescription id="count" font="Font/Body.rsc" numberType="Integer" alignment="MiddleRight" minWidth="40"
      minHeight="16" paddingRight="6"/>
  <LabelDescription id="goodLabel" font="Font/Body.rsc" stringTable=":texts" textName="empty" iconWidth="16"
      iconHeight="16" alignment="MiddleLeft" minWidth="140" minHeight="18"/>
  <GroupDescription id="spacer" minWidth="40" minHeight="18"/>
  <!-- A combo shows its item in a label's parameter. -->
  <LabelDescription id="comboLabel" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
      alignment="MiddleLeft" paddingLeft="8"/>
  <LabelDescription id="professionLabel" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
      iconWidth="14" iconHeight="14" alignment="MiddleLeft" minWidth="200" minHeight="15"
      toolTipDialog="Dialog/ToolTip.rsc"/>
  <!-- The professions' rows are a line of text high: the spinner's buttons (up above, down below, each with its
       arrow) and the visit button have flat faces of the sheet's button pieces, the edit no border. -->
  <ImageDescription id="stepFace" sheet="Dialog/SpriteSheet.rsc" sprite="ButtonCenter" width="16" height="7"/>
  <ImageDescription id="stepHoverFace" sheet="Dialog/SpriteSheet.rsc" sprite="ButtonHoverCenter" width="16"
      height="7"/>
  <ImageDescription id="stepPressedFace" sheet="Dialog/SpriteSheet.rsc" sprite="ButtonPressedCenter" width="16"
      height="7"/>
  <ImageDescription id="stepDisabledFace" sheet="Dialog/SpriteSheet.rsc" sprite="ButtonDisabledCenter" width="16"
      height="7"/>
  <ButtonDescription id="countUp" normal=":stepFace" hover=":stepHoverFace" pressed=":stepPressedFace"
      disabled=":stepDisabledFace" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6"
      disabledColor="0x80FFFFFF" minWidth="16" minHeight="7">
    <Label><ImageDescription sheet="Dialog/SpriteSheet.rsc" sprite="StepUpMark" width="8" height="5"
        alignment="MiddleCenter" flags="mouseTransparent"/></Label>
  </ButtonDescription>
  <ButtonDescription id="countDown" normal=":stepPressedFace" hover=":stepHoverFace" pressed=":stepFace"
      disabled=":stepDisabledFace" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6"
      disabledColor="0x80FFFFFF" minWidth="16" minHeight="7">
    <Label><ImageDescription sheet="Dialog/SpriteSheet.rsc" sprite="StepDownMark" width="8" height="5"
        alignment="MiddleCenter" flags="mouseTransparent"/></Label>
  </ButtonDescription>
  <SpinnerDescription id="workerCount" incrementButton=":countUp" decrementButton=":countDown" increment="1"
      alignment="MiddleLeft" minWidth="70" minHeight="15">
    <NumberEdit><NumberEditDescription font="Font/Body.rsc" maxLength="4" minimum="0" maximum="9999"
        allowNegative="false" minWidth="48" minHeight="15"/></NumberEdit>
  </SpinnerDescription>
  <ImageDescription id="visitFace" sheet="Dialog/SpriteSheet.rsc" sprite="ButtonCenter" width="22" height="15"/>
  <ImageDescription id="visitHoverFace" sheet="Dialog/SpriteSheet.rsc" sprite="ButtonHoverCenter" width="22"
      height="15"/>
  <ImageDescription id="visitPressedFace" sheet="Dialog/SpriteSheet.rsc" sprite="ButtonPressedCenter" width="22"
      height="15"/>
  <ImageDescription id="visitDisabledFace" sheet="Dialog/SpriteSheet.rsc" sprite="ButtonDisabledCenter" width="22"
      height="15"/>
  <ButtonDescription id="visit" normal=":visitFace" hover=":visitHoverFace" pressed=":visitPressedFace"
      disabled=":visitDisabledFace" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6"
      disabledColor="0x80FFFFFF" minWidth="22" minHeight="15">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="next" alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <LabelDescription id="kindLabel" font="Font/Body.rsc" stringTable=":texts" textName="unknown" iconWidth="24"
      iconHeight="24" alignment="MiddleLeft" minWidth="190" minHeight="28" color="0xFF808080"/>
  <!-- The tabs' faces, narrower than the menus' buttons: the six tabs stand within the report's width. -->
  <BorderDescription id="tabFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonTopLeft" top="ButtonTop"
      topRight="ButtonTopRight" left="ButtonLeft" center="ButtonCenter" right="ButtonRight"
      bottomLeft="ButtonBottomLeft" bottom="ButtonBottom" bottomRight="ButtonBottomRight" minWidth="96"
      minHeight="32"/>
  <BorderDescription id="tabHoverFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonHoverTopLeft"
      top="ButtonHoverTop" topRight="ButtonHoverTopRight" left="ButtonHoverLeft" center="ButtonHoverCenter"
      right="ButtonHoverRight" bottomLeft="ButtonHoverBottomLeft" bottom="ButtonHoverBottom"
      bottomRight="ButtonHoverBottomRight" minWidth="96" minHeight="32"/>
  <BorderDescription id="tabPressedFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonPressedTopLeft"
      top="ButtonPressedTop" topRight="ButtonPressedTopRight" left="ButtonPressedLeft" center="ButtonPressedCenter"
      right="ButtonPressedRight" bottomLeft="ButtonPressedBottomLeft" bottom="ButtonPressedBottom"
      bottomRight="ButtonPressedBottomRight" minWidth="96" minHeight="32"/>
  <ButtonDescription id="tabStatistics" normal=":tabFace" hover=":tabHoverFace" pressed=":tabPressedFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
      pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="tabStatistics"
        alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <ButtonDescription id="tabGraphs" normal=":tabFace" hover=":tabHoverFace" pressed=":tabPressedFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
      pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="tabGraphs"
        alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <ButtonDescription id="tabInventory" normal=":tabFace" hover=":tabHoverFace" pressed=":tabPressedFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
      pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="tabInventory"
        alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <ButtonDescription id="tabProduction" normal=":tabFace" hover=":tabHoverFace" pressed=":tabPressedFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
      pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="tabProduction"
        alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <ButtonDescription id="tabProfessions" normal=":tabFace" hover=":tabHoverFace" pressed=":tabPressedFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
      pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="tabProfessions"
        alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <ButtonDescription id="tabAgriculture" normal=":tabFace" hover=":tabHoverFace" pressed=":tabPressedFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
      pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="tabAgriculture"
        alignment="MiddleCenter"/></Label>
  </ButtonDescription>

  <Dialog>
    <Controller class="ToolUI"/>
    <Controller class="EntityUI"/>
    <Controller class="TownHallUI"/>
    <Root>
      <GroupDescription id="windowRoot" alignment="TopLeft" minWidth="264" minHeight="266">
        <Border>
          <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
              topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
              bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
        </Border>
        <Child><ImageDescription id="borderTitle" sheet="Dialog/SpriteSheet.rsc" sprite="ButtonDisabledCenter"
            width="256" height="28" color="0xFFFFFFFF" alignment="TopLeft" paddingLeft="4" paddingRight="4" paddingTop="4"
            flags="fillWidth"/></Child>
        <Child><TextDescription id="labelTitle" font="Font/Body.rsc" stringTable=":texts" textName="title"
            alignment="TopLeft" paddingLeft="12" paddingTop="11" flags="mouseTransparent"/></Child>
        <Child><ButtonDescription id="buttonClose" normal="Dialog/EntityWindow.rsc:titleFace"
            hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
            disabled="Dialog/EntityWindow.rsc:titleDisabledFace" alignment="TopRight" paddingRight="7"
            paddingTop="7" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6"
            disabledColor="0x80FFFFFF" toolTipDialog="Dialog/ToolTip.rsc" toolTipTable=":texts" toolTipName="closeTip">
          <Label><ImageDescription id="closeMark" sheet="Dialog/SpriteSheet.rsc" sprite="CloseMark" width="16"
              height="16" alignment="MiddleCenter" flags="mouseTransparent"/></Label>
        </ButtonDescription></Child>
        <Child><CheckDescription id="checkPin" normal="Dialog/EntityWindow.rsc:titleFace"
            hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
            disabled="Dialog/EntityWindow.rsc:titleDisabledFace" checkMark="Dialog/EntityWindow.rsc:titlePressedFace"
            alignment="TopRight" paddingRight="31" paddingTop="7" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF"
            pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" toolTipDialog="Dialog/ToolTip.rsc"
            toolTipTable=":texts" toolTipName="pinTip">
          <Label><ImageDescription id="pinMark" sheet="Dialog/SpriteSheet.rsc" sprite="PinMark" width="16"
              height="16" alignment="MiddleCenter" flags="mouseTransparent"/></Label>
        </CheckDescription></Child>
        <Child><ButtonDescription id="buttonCenter" normal="Dialog/EntityWindow.rsc:titleFace"
            hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
            disabled="Dialog/EntityWindow.rsc:titleDisabledFace" alignment="TopRight" paddingRight="55"
            paddingTop="7" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6"
            disabledColor="0x80FFFFFF" toolTipDialog="Dialog/ToolTip.rsc" toolTipTable=":texts" toolTipName="centerTip">
          <Label><ImageDescription id="centerMark" sheet="Dialog/SpriteSheet.rsc" sprite="CenterMark" width="16"
              height="16" alignment="MiddleCenter" flags="mouseTransparent"/></Label>
        </ButtonDescription></Child>
        <Child><GroupDescription id="statusIcons" alignment="TopLeft" paddingLeft="10" paddingTop="36" minWidth="244"
            minHeight="20"/></Child>
        <Child><PageDescription id="pages" alignment="TopLeft" paddingLeft="12" paddingRight="12" paddingTop="58"
            paddingBottom="6" minWidth="240" minHeight="200" initialPage="0">
          <Child><GroupDescription id="pageMain" minWidth="640" minHeight="534">
            <Child><TabDescription id="tabs" alignment="TopLeft" paddingTop="88" minWidth="640"
                minHeight="446" margin="6">
              <Strip><GroupDescription id="townStrip" minWidth="640" minHeight="32"/></Strip>
              <Body><BorderDescription sheet="Dialog/SpriteSheet.rsc" flags="fillWidth | fillHeight"
                  topLeft="ButtonDisabledTopLeft" top="ButtonDisabledTop" topRight="ButtonDisabledTopRight"
                  left="ButtonDisabledLeft" center="ButtonDisabledCenter" right="ButtonDisabledRight"
                  bottomLeft="ButtonDisabledBottomLeft" bottom="ButtonDisabledBottom"
                  bottomRight="ButtonDisabledBottomRight"/></Body>
              <Frame><GroupDescription id="townFrame" minWidth="628" minHeight="396"/></Frame>

              <Tab button=":tabStatistics"><Container><GroupDescription id="pageStatistics" minWidth="628" minHeight="396"
                  alignment="TopLeft">
                <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="year"
                    alignment="TopLeft" paddingLeft="12" paddingTop="10"/></Child>
                <Child><NumberDescription id="numberYear" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
                    paddingLeft="120" paddingTop="10"/></Child>
                <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="homes"
                    alignment="TopLeft" paddingLeft="12" paddingTop="32"/></Child>
                <Child><NumberDescription id="numberHomes" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
                    paddingLeft="120" paddingTop="32"/></Child>
                <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="citizens"
                    alignment="TopLeft" paddingLeft="12" paddingTop="54"/></Child>
                <Child><NumberDescription id="numberCitizens" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
                    paddingLeft="120" paddingTop="54"/></Child>
                <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="families"
                    alignment="TopLeft" paddingLeft="12" paddingTop="76"/></Child>
                <Child><NumberDescription id="numberFamily" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
                    paddingLeft="120" paddingTop="76"/></Child>
                <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="adults"
                    alignment="TopLeft" paddingLeft="12" paddingTop="98"/></Child>
                <Child><NumberDescription id="numberAdults" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
                    paddingLeft="120" paddingTop="98"/></Child>
                <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="students"
                    alignment="TopLeft" paddingLeft="12" paddingTop="120"/></Child>
                <Child><NumberDescription id="numberStudents" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
                    paddingLeft="120" paddingTop="120"/></Child>
                <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="children"
                    alignment="TopLeft" paddingLeft="12" paddingTop="142"/></Child>
                <Child><NumberDescription id="numberChildren" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
                    paddingLeft="120" paddingTop="142"/></Child>
                <Child><TextDescription id="textMonth" font="Font/Body.rsc" stringTable=":months" textName="m0"
                    alignment="TopLeft" paddingLeft="180" paddingTop="10"/></Child>
                <Child><TextDescription id="percentClothed" font="Font/Body.rsc" stringTable=":texts" textName="clothed"
                    alignment="TopLeft" paddingLeft="12" paddingTop="170"/></Child>
                <Child><TextDescription id="percentEducated" font="Font/Body.rsc" stringTable=":texts" textName="educated"
                    alignment="TopLeft" paddingLeft="12" paddingTop="192"/></Child>
                <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="health"
                    alignment="TopLeft" paddingLeft="12" paddingTop="222"/></Child>
                <Child><GroupDescription id="heartsRow" alignment="TopLeft" paddingLeft="120" paddingTop="220">
                  <Child description="Dialog/Hearts.rsc:groupHearts"/>
                </GroupDescription></Child>
                <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="happiness"
                    alignment="TopLeft" paddingLeft="12" paddingTop="246"/></Child>
                <Child><GroupDescription id="starsRow" alignment="TopLeft" paddingLeft="120" paddingTop="244">
                  <Child description="Dialog/Stars.rsc:groupStars"/>
                </GroupDescription></Child>
              </GroupDescription></Container></Tab>

              <Tab button=":tabGraphs"><Container><GroupDescription id="pageGraphs" minWidth="628" minHeight="396"
                  alignment="TopLeft">
                <!-- The span and the series shown, one after another. -->
                <Child><RibbonDescription id="graphChoice" alignment="TopLeft" paddingLeft="12" paddingTop="8" spacing="10">
                  <Item><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="span"
                      alignment="MiddleLeft"/></Item>
                  <Item><ComboDescription id="timeCombo" normal="Dialog/NewGame.rsc:comboFace"
                    hover="Dialog/NewGame.rsc:comboHoverFace" pressed="Dialog/NewGame.rsc:comboPressedFace"
                    disabled="Dialog/NewGame.rsc:comboDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
                    pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" list="Dialog/Combo.rsc:list"
                    item="Dialog/Combo.rsc:item" label=":comboLabel" stringTable="Dialog/StringTable.rsc:graphYears" alignment="MiddleLeft" minWidth="130" minHeight="22"/></Item>
                  <Item><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="show"
                      alignment="MiddleLeft"/></Item>
                  <Item><ComboDescription id="graphCombo" normal="Dialog/NewGame.rsc:comboFace"
                    hover="Dialog/NewGame.rsc:comboHoverFace" pressed="Dialog/NewGame.rsc:comboPressedFace"
                    disabled="Dialog/NewGame.rsc:comboDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
                    pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" list="Dialog/Combo.rsc:list"
                    item="Dialog/Combo.rsc:item" label=":comboLabel" stringTable="Dialog/StringTable.rsc:graphTypes" alignment="MiddleLeft" minWidth="300" minHeight="22"/></Item>
                </RibbonDescription></Child>
                <Child><GraphDescription id="graphData" plotWidth="480" plotHeight="200" tickLength="4"
                    sheet="Dialog/SpriteSheet.rsc" line="White" color="0xFF8896A8" alignment="TopLeft" paddingLeft="60"
                    paddingTop="44"/></Child>
                <Child><NumberDescription id="number0" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
                    paddingLeft="8" paddingTop="37" minWidth="44"/></Child>
                <Child><NumberDescription id="number1" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
                    paddingLeft="8" paddingTop="87" minWidth="44"/></Child>
                <Child><NumberDescription id="number2" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
                    paddingLeft="8" paddingTop="137" minWidth="44"/></Child>
                <Child><NumberDescription id="number3" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
                    paddingLeft="8" paddingTop="187" minWidth="44"/></Child>
                <Child><NumberDescription id="number4" font="Font/Body.rsc" numberType="Integer" alignment="TopLeft"
                    paddingLeft="8" paddingTop="237" minWidth="44"/></Child>
                <Child><TextDescription id="textXMin" font="Font/Body.rsc" stringTable="Dialog/StringTable.rsc:graphYears" textName="months12"
                    alignment="TopLeft" paddingLeft="60" paddingTop="252"/></Child>
                <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="now"
                    alignment="TopLeft" paddingLeft="516" paddingTop="252"/></Child>
                <Child><LabelDescription id="label0" font="Font/Body.rsc" stringTable=":series" textName="s0"
                    iconSheet="Dialog/SpriteSheet.rsc" iconName="White" iconWidth="14" iconHeight="4"
                    alignment="TopLeft" paddingLeft="60" paddingTop="280" minWidth="140" minHeight="16"/></Child>
                <Child><LabelDescription id="label1" font="Font/Body.rsc" stringTable=":series" textName="s1"
                    iconSheet="Dialog/SpriteSheet.rsc" iconName="White" iconWidth="14" iconHeight="4"
                    alignment="TopLeft" paddingLeft="210" paddingTop="280" minWidth="140" minHeight="16"/></Child>
                <Child><LabelDescription id="label2" font="Font/Body.rsc" stringTable=":series" textName="s2"
                    iconSheet="Dialog/SpriteSheet.rsc" iconName="White" iconWidth="14" iconHeight="4"
                    alignment="TopLeft" paddingLeft="360" paddingTop="280" minWidth="140" minHeight="16"/></Child>
                <Child><LabelDescription id="label3" font="Font/Body.rsc" stringTable=":series" textName="s3"
                    iconSheet="Dialog/SpriteSheet.rsc" iconName="White" iconWidth="14" iconHeight="4"
                    alignment="TopLeft" paddingLeft="510" paddingTop="280" minWidth="140" minHeight="16"/></Child>
              </GroupDescription></Container></Tab>

              <Tab button=":tabInventory"><Container><GroupDescription id="pageInventory" minWidth="628" minHeight="396"
                  alignment="TopLeft">
                <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="kind"
                    alignment="TopLeft" paddingLeft="12" paddingTop="12"/></Child>
                <Child><ComboDescription id="inventoryCombo" normal="Dialog/NewGame.rsc:comboFace"
                    hover="Dialog/NewGame.rsc:comboHoverFace" pressed="Dialog/NewGame.rsc:comboPressedFace"
                    disabled="Dialog/NewGame.rsc:comboDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
                    pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" list="Dialog/Combo.rsc:list"
                    item="Dialog/Combo.rsc:item" label=":comboLabel" stringTable="Dialog/StringTable.rsc:inventoryType" alignment="TopLeft"
                    paddingLeft="80" paddingTop="8" minWidth="180" minHeight="22"/></Child>
                <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="sort"
                    alignment="TopLeft" paddingLeft="290" paddingTop="12"/></Child>
                <Child><ComboDescription id="sortCombo" normal="Dialog/NewGame.rsc:comboFace"
                    hover="Dialog/NewGame.rsc:comboHoverFace" pressed="Dialog/NewGame.rsc:comboPressedFace"
                    disabled="Dialog/NewGame.rsc:comboDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
                    pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" list="Dialog/Combo.rsc:list"
                    item="Dialog/Combo.rsc:item" label=":comboLabel" stringTable=":sortModes" alignment="TopLeft"
                    paddingLeft="360" paddingTop="8" minWidth="140" minHeight="22"/></Child>
                <Child><TableDescription id="inventoryTable" columns="6" rows="8" spacing="4" alignment="TopLeft"
                    paddingLeft="12" paddingTop="44">
                  <Cell column="0" description=":goodLabel"/>
                  <Cell column="1" description=":count"/>
                  <Cell column="2" description=":spacer"/>
                  <Cell column="3" description=":goodLabel"/>
                  <Cell column="4" description=":count"/>
                  <Cell column="5" description=":spacer"/>
                </TableDescription></Child>
              </GroupDescription></Container></Tab>

              <Tab button=":tabProduction"><Container><GroupDescription id="pageProduction" minWidth="628" minHeight="396"
                  alignment="TopLeft">
                <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="period"
                    alignment="TopLeft" paddingLeft="12" paddingTop="12"/></Child>
                <Child><ComboDescription id="productionCombo" normal="Dialog/NewGame.rsc:comboFace"
                    hover="Dialog/NewGame.rsc:comboHoverFace" pressed="Dialog/NewGame.rsc:comboPressedFace"
                    disabled="Dialog/NewGame.rsc:comboDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
                    pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" list="Dialog/Combo.rsc:list"
                    item="Dialog/Combo.rsc:item" label=":comboLabel" stringTable="Dialog/StringTable.rsc:graphYears" alignment="TopLeft"
                    paddingLeft="100" paddingTop="8" minWidth="140" minHeight="22"/></Child>
                <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="resource"
                    alignment="TopLeft" paddingLeft="12" paddingTop="44"/></Child>
                <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="amount"
                    alignment="TopLeft" paddingLeft="110" paddingTop="44"/></Child>
                <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="usedNow"
                    alignment="TopLeft" paddingLeft="190" paddingTop="44"/></Child>
                <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="producedNow"
                    alignment="TopLeft" paddingLeft="300" paddingTop="44"/></Child>
                <Child><TextDescription id="limitPrevUsedHeader" font="Font/Body.rsc" stringTable=":texts" textName="usedPast"
                    alignment="TopLeft" paddingLeft="410" paddingTop="44"/></Child>
                <Child><TextDescription id="limitPrevProducedHeader" font="Font/Body.rsc" stringTable=":texts" textName="producedPast"
                    alignment="TopLeft" paddingLeft="515" paddingTop="44"/></Child>
                <Child><TableDescription id="limits" columns="6" rows="10" spacing="4" alignment="TopLeft" paddingLeft="12"
                    paddingTop="66">
                  <Cell column="0" row="0"><TextDescription font="Font/Body.rsc" stringTable=":texts"
                      textName="classWood" alignment="MiddleLeft" minWidth="90" minHeight="18"/></Cell>
                  <Cell column="0" row="1"><TextDescription font="Font/Body.rsc" stringTable=":texts"
                      textName="classStone" alignment="MiddleLeft" minWidth="90" minHeight="18"/></Cell>
                  <Cell column="0" row="2"><TextDescription font="Font/Body.rsc" stringTable=":texts"
                      textName="classIron" alignment="MiddleLeft" minWidth="90" minHeight="18"/></Cell>
                  <Cell column="0" row="3"><TextDescription font="Font/Body.rsc" stringTable=":texts"
                      textName="classFirewood" alignment="MiddleLeft" minWidth="90" minHeight="18"/></Cell>
                  <Cell column="0" row="4"><TextDescription font="Font/Body.rsc" stringTable=":texts"
                      textName="classTools" alignment="MiddleLeft" minWidth="90" minHeight="18"/></Cell>
                  <Cell column="0" row="5"><TextDescription font="Font/Body.rsc" stringTable=":texts"
                      textName="classFood" alignment="MiddleLeft" minWidth="90" minHeight="18"/></Cell>
                  <Cell column="0" row="6"><TextDescription font="Font/Body.rsc" stringTable=":texts"
                      textName="classHerbs" alignment="MiddleLeft" minWidth="90" minHeight="18"/></Cell>
                  <Cell column="0" row="7"><TextDescription font="Font/Body.rsc" stringTable=":texts"
                      textName="classClothes" alignment="MiddleLeft" minWidth="90" minHeight="18"/></Cell>
                  <Cell column="0" row="8"><TextDescription font="Font/Body.rsc" stringTable=":texts"
                      textName="classAlcohol" alignment="MiddleLeft" minWidth="90" minHeight="18"/></Cell>
                  <Cell column="0" row="9"><TextDescription font="Font/Body.rsc" stringTable=":texts"
                      textName="classCoal" alignment="MiddleLeft" minWidth="90" minHeight="18"/></Cell>
                  <Cell column="1"><NumberDescription font="Font/Body.rsc" numberType="Integer"
                      alignment="MiddleRight" minWidth="60" minHeight="18" paddingRight="6"/></Cell>
                  <Cell column="2"><NumberDescription font="Font/Body.rsc" numberType="Integer"
                      alignment="MiddleRight" minWidth="100" minHeight="18" paddingRight="6"/></Cell>
                  <Cell column="3"><NumberDescription font="Font/Body.rsc" numberType="Integer"
                      alignment="MiddleRight" minWidth="100" minHeight="18" paddingRight="6"/></Cell>
                  <Cell column="4"><NumberDescription font="Font/Body.rsc" numberType="Integer"
                      alignment="MiddleRight" minWidth="100" minHeight="18" paddingRight="6"/></Cell>
                  <Cell column="5"><NumberDescription font="Font/Body.rsc" numberType="Integer"
                      alignment="MiddleRight" minWidth="100" minHeight="18" paddingRight="6"/></Cell>
                </TableDescription></Child>
              </GroupDescription></Container></Tab>

              <Tab button=":tabProfessions"><Container><GroupDescription id="pageProfessions" minWidth="628" minHeight="396"
                  alignment="TopLeft">
                <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="profession"
                    alignment="TopLeft" paddingLeft="12" paddingTop="4"/></Child>
                <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="workers"
                    alignment="TopLeft" paddingLeft="222" paddingTop="4"/></Child>
                <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="jobs"
                    alignment="TopLeft" paddingLeft="320" paddingTop="4"/></Child>
                <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="places"
                    alignment="TopLeft" paddingLeft="380" paddingTop="4"/></Child>
                <Child><TableDescription id="tableProfesions" columns="5" rows="23" spacing="0" alignment="TopLeft"
                    paddingLeft="12" paddingTop="22">
                  <Cell column="0" description=":professionLabel"/>
                  <Cell column="1" description=":workerCount"/>
                  <Cell column="2" description=":count"/>
                  <Cell column="3" description=":count"/>
                  <Cell column="4" description=":visit"/>
                </TableDescription></Child>
              </GroupDescription></Container></Tab>

              <Tab button=":tabAgriculture"><Container><GroupDescription id="pageAgriculture" minWidth="628" minHeight="396"
                  alignment="TopLeft">
                <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="known"
                    alignment="TopLeft" paddingLeft="12" paddingTop="12"/></Child>
                <Child><TableDescription id="agriTable" columns="3" rows="2" spacing="8" alignment="TopLeft" paddingLeft="12"
                    paddingTop="40">
                  <Cell description=":kindLabel"/>
                </TableDescription></Child>
              </GroupDescription></Container></Tab>
            </TabDescription></Child>
          </GroupDescription></Child>
          <Child><GroupDescription id="pageUnused" minWidth="240" minHeight="200"/></Child>
          <Child><GroupDescription id="pageConstruction" minWidth="240" minHeight="200"/></Child>
          <Child><GroupDescription id="pageRemoval" minWidth="240" minHeight="200">
            <Child><TextDescription id="removalText" font="Font/Body.rsc" stringTable=":texts" textName="removal"
                alignment="TopLeft" paddingLeft="10" paddingTop="10"/></Child>
          </GroupDescription></Child>
        </PageDescription></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
