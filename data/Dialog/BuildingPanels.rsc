<Resources>
  <!-- The panels of a building's window that their controllers fill, each hiding itself where its building lacks
       what it reads. "workers" (WorkPlaceUI): "workPlaceCount", the profession's icon with the workers and the worker
       limit; "maxCount", the town's adults of the profession; "workerCountUp" and "workerCountDown", one more or one
       fewer of the profession in town; "jobCountUp" and "jobCountDown", the limit of this work place; "workPlaceButton",
       the next worker's window. "storageFill" (StorageCapacityUI): the fill of the storage ("@0%"). "removal"
       (DestroyUI): the stock still inside ("progressRemove") or the dismantling done ("progressDestruct"), what
       follows the removal ("textRemove", "textUpgrade", "textFixing") or the damage ("textDamage"), and the buttons
       "buttonReclaim" (cancel), "buttonRebuild" and "buttonDestroy" (a ruin rebuilt or cleared).
       The wide windows of the trade post and the town hall keep their panels beside the workers, so that their
       tabs start higher: "storageFillBeside" is the storage's fill there, and the town hall's "immigration"
       (ImmigrationUI), the nomads waiting ("textNone", "textNomad") and "buttonAllow" and "buttonDeny", lies below it.
       The panels of some kinds only, each on page 0 from 118 px down, below the workers and the storage's fill:
       "product" (ConsumeProduceUI), the workshop's product ("comboProduct") and the share of its run still to make
       ("progressRemaining"); "production" (ProductionUI), the goods made this year and last year, a section each
       (child 0 a heading, then the rows "productionRow" of "labelStorage" and "numberCount"); "cemetery"
       (CemeteryUI), the plots taken; "attendance" (AttendanceUI), the places taken; "growingChoice" (CropUI,
       OrchardUI), the crop or tree grown ("selectResource") and the growth of the plants ("yield"); "pastureChoice"
       (PastureUI), the animal kept ("selectResource") and the herd's size wanted ("slider", the animals there and
       wanted), from 92 px in the pasture's window, which has no storage's fill and shows its "production" below;
       "limitWood", "limitStone" and "limitFirewood" (ResourceLimitUI), the town's limit of a class ("editLimit"), side
       by side. -->
  <StringTable id="texts">
    <Entry name="workers">@0 / @1</Entry>
    <Entry name="inTown">In town: @0</Entry>
    <Entry name="plus">+</Entry>
    <Entry name="minus">-</Entry>
    <Entry name="places">Places</Entry>
    <Entry name="next">Next worker</Entry>
    <Entry name="percent">@0%</Entry>
    <Entry name="remove">To be taken down.</Entry>
    <Entry name="upgrade">To be upgraded.</Entry>
    <Entry name="damage">Damaged.</Entry>
    <Entry name="fixing">To be rebuilt as it was.</Entry>
    <Entry name="reclaim">Keep it</Entry>
    <Entry name="rebuild">Rebuild</Entry>
    <Entry name="destroy">Clear</Entry>
    <Entry name="parameter">@0</Entry>
    <Entry name="thisYear">This year</Entry>
    <Entry name="lastYear">Last year</Entry>
    <Entry name="none">No nomads are waiting.</Entry>
    <Entry name="nomads">@0 nomads wish to live in @1.</Entry>
    <Entry name="allow">Let them in</Entry>
    <Entry name="deny">Send away</Entry>
    <Entry name="herd">@0 / @1</Entry>
    <Entry name="limits">Stock to keep</Entry>
    <Entry name="wood">Wood</Entry>
    <Entry name="stone">Stone</Entry>
    <Entry name="firewood">Firewood</Entry>
  </StringTable>

  <ProgressDescription id="bar" sheet="Dialog/SpriteSheet.rsc" fillLeft="White" fillMiddle="White" fillRight="White"
      backgroundLeft="ButtonDisabledLeft" backgroundMiddle="ButtonDisabledCenter" backgroundRight="ButtonDisabledRight"
      minWidth="220" minHeight="16" color="0xFF6A9A4A" alignment="TopLeft">
    <Text><TextDescription id="barText" font="Font/Body.rsc" stringTable=":texts" textName="percent"
        alignment="MiddleCenter"/></Text>
  </ProgressDescription>

  <GroupDescription id="workers" alignment="TopLeft" minWidth="240" minHeight="84">
    <Child><LabelDescription id="workPlaceCount" font="Font/Body.rsc" stringTable=":texts" textName="workers"
        iconWidth="20" iconHeight="20" alignment="TopLeft" paddingLeft="10" paddingTop="4" minWidth="100"/></Child>
    <Child><ButtonDescription id="workerCountDown" normal="Dialog/EntityWindow.rsc:titleFace"
        hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
        disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
        normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF"
        alignment="TopLeft" paddingLeft="120" paddingTop="2">
      <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="minus" alignment="MiddleCenter"/></Label>
    </ButtonDescription></Child>
    <Child><ButtonDescription id="workerCountUp" normal="Dialog/EntityWindow.rsc:titleFace"
        hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
        disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
        normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF"
        alignment="TopLeft" paddingLeft="146" paddingTop="2">
      <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="plus" alignment="MiddleCenter"/></Label>
    </ButtonDescription></Child>
    <Child><TextDescription id="maxCount" font="Font/Body.rsc" stringTable=":texts" textName="inTown"
        alignment="TopLeft" paddingLeft="10" paddingTop="30"/></Child>
    <Child><ButtonDescription id="jobCountDown" normal="Dialog/EntityWindow.rsc:titleFace"
        hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
        disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
        normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF"
        alignment="TopLeft" paddingLeft="172" paddingTop="2">
      <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="minus" alignment="MiddleCenter"/></Label>
    </ButtonDescription></Child>
    <Child><ButtonDescription id="jobCountUp" normal="Dialog/EntityWindow.rsc:titleFace"
        hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
        disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
        normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF"
        alignment="TopLeft" paddingLeft="198" paddingTop="2">
      <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="plus" alignment="MiddleCenter"/></Label>
    </ButtonDescription></Child>
    <Child><ButtonDescription id="workPlaceButton" normal="Dialog/EntityWindow.rsc:titleFace"
        hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
        disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
        normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF"
        alignment="TopLeft" paddingLeft="10" paddingTop="54"
        minWidth="120">
      <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="next" alignment="MiddleCenter"/></Label>
    </ButtonDescription></Child>
  </GroupDescription>

  <GroupDescription id="storageFill" alignment="TopLeft" paddingLeft="10" paddingTop="96" minWidth="220"
      minHeight="20">
    <Child description=":bar"/>
  </GroupDescription>
  <GroupDescription id="storageFillBeside" alignment="TopLeft" paddingLeft="260" paddingTop="4" minWidth="220"
      minHeight="20">
    <Child description=":bar"/>
  </GroupDescription>

  <GroupDescription id="removal" alignment="TopLeft" paddingTop="34" minWidth="240" minHeight="150">
    <Child><ProgressDescription id="progressRemove" sheet="Dialog/SpriteSheet.rsc" fillLeft="White"
        fillMiddle="White" fillRight="White" backgroundLeft="ButtonDisabledLeft"
        backgroundMiddle="ButtonDisabledCenter" backgroundRight="ButtonDisabledRight" minWidth="220" minHeight="16"
        color="0xFF9A7A4A" alignment="TopLeft" paddingLeft="10">
      <Text><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="percent" alignment="MiddleCenter"/></Text>
    </ProgressDescription></Child>
    <Child><ProgressDescription id="progressDestruct" sheet="Dialog/SpriteSheet.rsc" fillLeft="White"
        fillMiddle="White" fillRight="White" backgroundLeft="ButtonDisabledLeft"
        backgroundMiddle="ButtonDisabledCenter" backgroundRight="ButtonDisabledRight" minWidth="220" minHeight="16"
        color="0xFF9A4A4A" alignment="TopLeft" paddingLeft="10">
      <Text><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="percent" alignment="MiddleCenter"/></Text>
    </ProgressDescription></Child>
    <Child><TextDescription id="textRemove" font="Font/Body.rsc" stringTable=":texts" textName="remove"
        alignment="TopLeft" paddingLeft="10" paddingTop="24"/></Child>
    <Child><TextDescription id="textUpgrade" font="Font/Body.rsc" stringTable=":texts" textName="upgrade"
        alignment="TopLeft" paddingLeft="10" paddingTop="24"/></Child>
    <Child><TextDescription id="textFixing" font="Font/Body.rsc" stringTable=":texts" textName="fixing"
        alignment="TopLeft" paddingLeft="10" paddingTop="24"/></Child>
    <Child><TextDescription id="textDamage" font="Font/Body.rsc" stringTable=":texts" textName="damage"
        alignment="TopLeft" paddingLeft="10" paddingTop="24"/></Child>
    <Child><ButtonDescription id="buttonReclaim" normal="Dialog/EntityWindow.rsc:titleFace"
        hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
        disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
        normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF"
        alignment="TopLeft" paddingLeft="10" paddingTop="50"
        minWidth="100">
      <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="reclaim" alignment="MiddleCenter"/></Label>
    </ButtonDescription></Child>
    <Child><ButtonDescription id="buttonRebuild" normal="Dialog/EntityWindow.rsc:titleFace"
        hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
        disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
        normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF"
        alignment="TopLeft" paddingLeft="10" paddingTop="50"
        minWidth="100">
      <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="rebuild" alignment="MiddleCenter"/></Label>
    </ButtonDescription></Child>
    <Child><ButtonDescription id="buttonDestroy" normal="Dialog/EntityWindow.rsc:titleFace"
        hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
        disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
        normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF"
        alignment="TopLeft" paddingLeft="120" paddingTop="50"
        minWidth="100">
      <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="destroy" alignment="MiddleCenter"/></Label>
    </ButtonDescription></Child>
  </GroupDescription>

  <LabelDescription id="comboLabel" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
      alignment="MiddleLeft" paddingLeft="8"/>

  <GroupDescription id="product" alignment="TopLeft" paddingTop="124" minWidth="240" minHeight="24">
    <Child><ComboDescription id="comboProduct" normal="Dialog/NewGame.rsc:comboFace"
        hover="Dialog/NewGame.rsc:comboHoverFace" pressed="Dialog/NewGame.rsc:comboPressedFace"
        disabled="Dialog/NewGame.rsc:comboDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
        pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" list="Dialog/Combo.rsc:list" item="Dialog/Combo.rsc:item"
        label=":comboLabel" alignment="TopLeft" paddingLeft="10" minWidth="110" minHeight="22"/></Child>
    <Child><ProgressDescription id="progressRemaining" sheet="Dialog/SpriteSheet.rsc" fillLeft="White"
        fillMiddle="White" fillRight="White" backgroundLeft="ButtonDisabledLeft"
        backgroundMiddle="ButtonDisabledCenter" backgroundRight="ButtonDisabledRight" minWidth="104" minHeight="16"
        color="0xFF4A7A9A" alignment="TopLeft" paddingLeft="126" paddingTop="3">
      <Text><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="percent" alignment="MiddleCenter"/></Text>
    </ProgressDescription></Child>
  </GroupDescription>

  <LabelDescription id="labelStorage" font="Font/Body.rsc" stringTable=":texts" textName="parameter" iconWidth="16"
      iconHeight="16" alignment="TopLeft" minWidth="70"/>
  <NumberDescription id="numberCount" font="Font/Body.rsc" numberType="Integer" alignment="TopRight"/>
  <GroupDescription id="productionRow" minWidth="110" minHeight="16">
    <Child description=":labelStorage"/>
    <Child description=":numberCount"/>
  </GroupDescription>
  <TextDescription id="thisYear" font="Font/Body.rsc" stringTable=":texts" textName="thisYear" minHeight="16"/>
  <TextDescription id="lastYear" font="Font/Body.rsc" stringTable=":texts" textName="lastYear" minHeight="16"/>
  <GroupDescription id="production" alignment="TopLeft" paddingTop="150" minWidth="240" minHeight="48">
    <Child><RibbonDescription id="productionThisYear" vertical="true" alignment="TopLeft" paddingLeft="10">
      <Item description=":thisYear"/>
      <Item description=":productionRow"/>
      <Item description=":productionRow"/>
    </RibbonDescription></Child>
    <Child><RibbonDescription id="productionLastYear" vertical="true" alignment="TopLeft" paddingLeft="126">
      <Item description=":lastYear"/>
      <Item description=":productionRow"/>
      <Item description=":productionRow"/>
    </RibbonDescription></Child>
  </GroupDescription>

  <GroupDescription id="immigration" alignment="TopLeft" paddingLeft="250" paddingTop="30" minWidth="240"
      minHeight="48">
    <Child><TextDescription id="textNone" font="Font/Body.rsc" stringTable=":texts" textName="none"
        alignment="TopLeft" paddingLeft="10"/></Child>
    <Child><TextDescription id="textNomad" font="Font/Body.rsc" stringTable=":texts" textName="nomads"
        alignment="TopLeft" paddingLeft="10"/></Child>
    <Child><ButtonDescription id="buttonAllow" normal="Dialog/EntityWindow.rsc:titleFace"
        hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
        disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
        normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF"
        alignment="TopLeft" paddingLeft="10" paddingTop="24"
        minWidth="100">
      <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="allow" alignment="MiddleCenter"/></Label>
    </ButtonDescription></Child>
    <Child><ButtonDescription id="buttonDeny" normal="Dialog/EntityWindow.rsc:titleFace"
        hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
        disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
        normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF"
        alignment="TopLeft" paddingLeft="120" paddingTop="24"
        minWidth="100">
      <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="deny" alignment="MiddleCenter"/></Label>
    </ButtonDescription></Child>
  </GroupDescription>

  <GroupDescription id="cemetery" alignment="TopLeft" paddingLeft="10" paddingTop="126" minWidth="220"
      minHeight="20">
    <Child description=":bar"/>
  </GroupDescription>
  <GroupDescription id="attendance" alignment="TopLeft" paddingLeft="10" paddingTop="126" minWidth="220"
      minHeight="20">
    <Child description=":bar"/>
  </GroupDescription>

  <ComboDescription id="selectResource" normal="Dialog/NewGame.rsc:comboFace"
      hover="Dialog/NewGame.rsc:comboHoverFace" pressed="Dialog/NewGame.rsc:comboPressedFace"
      disabled="Dialog/NewGame.rsc:comboDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
      pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" list="Dialog/Combo.rsc:list" item="Dialog/Combo.rsc:item"
      label=":comboLabel" alignment="TopLeft" paddingLeft="10" minWidth="220" minHeight="22"/>
  <GroupDescription id="growingChoice" alignment="TopLeft" paddingTop="126" minWidth="240" minHeight="50">
    <Child description=":selectResource"/>
    <Child><ProgressDescription id="yield" sheet="Dialog/SpriteSheet.rsc" fillLeft="White" fillMiddle="White"
        fillRight="White" backgroundLeft="ButtonDisabledLeft" backgroundMiddle="ButtonDisabledCenter"
        backgroundRight="ButtonDisabledRight" minWidth="220" minHeight="16" color="0xFF6A9A4A" alignment="TopLeft"
        paddingLeft="10" paddingTop="30">
      <Text><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="percent" alignment="MiddleCenter"/></Text>
    </ProgressDescription></Child>
  </GroupDescription>
  <GroupDescription id="pastureChoice" alignment="TopLeft" paddingTop="92" minWidth="240" minHeight="54">
    <Child description=":selectResource"/>
    <Child><SliderDescription id="slider" sheet="Dialog/SpriteSheet.rsc" trackLeft="ButtonDisabledLeft"
        trackMiddle="ButtonDisabledCenter" trackRight="ButtonDisabledRight" thumb="ButtonCenter"
        thumbHover="ButtonHoverCenter" trackOffset="6" minWidth="160" minHeight="20" alignment="TopLeft"
        paddingLeft="10" paddingTop="30" minimum="0" maximum="1">
      <ValueDisplay><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="herd"
          alignment="MiddleLeft"/></ValueDisplay>
    </SliderDescription></Child>
  </GroupDescription>

  <!-- The limit spinners' buttons, no higher than their sign, so that the two stacked beside the edit stay within
       two lines of text. -->
  <BorderDescription id="limitFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonTopLeft" top="ButtonTop"
      topRight="ButtonTopRight" left="ButtonLeft" center="ButtonCenter" right="ButtonRight"
      bottomLeft="ButtonBottomLeft" bottom="ButtonBottom" bottomRight="ButtonBottomRight" minWidth="22"
      minHeight="16"/>
  <BorderDescription id="limitHoverFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonHoverTopLeft"
      top="ButtonHoverTop" topRight="ButtonHoverTopRight" left="ButtonHoverLeft" center="ButtonHoverCenter"
      right="ButtonHoverRight" bottomLeft="ButtonHoverBottomLeft" bottom="ButtonHoverBottom"
      bottomRight="ButtonHoverBottomRight" minWidth="22" minHeight="16"/>
  <BorderDescription id="limitPressedFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonPressedTopLeft"
      top="ButtonPressedTop" topRight="ButtonPressedTopRight" left="ButtonPressedLeft" center="ButtonPressedCenter"
      right="ButtonPressedRight" bottomLeft="ButtonPressedBottomLeft" bottom="ButtonPressedBottom"
      bottomRight="ButtonPressedBottomRight" minWidth="22" minHeight="16"/>
  <BorderDescription id="limitDisabledFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonDisabledTopLeft"
      top="ButtonDisabledTop" topRight="ButtonDisabledTopRight" left="ButtonDisabledLeft"
      center="ButtonDisabledCenter" right="ButtonDisabledRight" bottomLeft="ButtonDisabledBottomLeft"
      bottom="ButtonDisabledBottom" bottomRight="ButtonDisabledBottomRight" minWidth="22" minHeight="16"/>
  <ButtonDescription id="limitUp" normal=":limitFace" hover=":limitHoverFace" pressed=":limitPressedFace"
      disabled=":limitDisabledFace"
      normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF"
      minWidth="22" minHeight="16">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="plus" alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <ButtonDescription id="limitDown" normal=":limitFace" hover=":limitHoverFace" pressed=":limitPressedFace"
      disabled=":limitDisabledFace"
      normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF"
      minWidth="22" minHeight="16">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="minus" alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <SpinnerDescription id="editLimit" incrementButton=":limitUp" decrementButton=":limitDown" increment="10"
      alignment="TopLeft" paddingTop="34" minWidth="72" minHeight="22">
    <NumberEdit><NumberEditDescription font="Font/Body.rsc" maxLength="6" minimum="0" maximum="999999"
        allowNegative="false" minWidth="50" minHeight="22">
      <Border><BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonDisabledTopLeft"
          top="ButtonDisabledTop" topRight="ButtonDisabledTopRight" left="ButtonDisabledLeft"
          center="ButtonDisabledCenter" right="ButtonDisabledRight" bottomLeft="ButtonDisabledBottomLeft"
          bottom="ButtonDisabledBottom" bottomRight="ButtonDisabledBottomRight"/></Border>
    </NumberEditDescription></NumberEdit>
  </SpinnerDescription>
  <!-- The three limits side by side below the storage's fill, each its class's name over its spinner; the wood's
       panel also holds the heading over all three. -->
  <GroupDescription id="limitWood" alignment="TopLeft" paddingLeft="8" paddingTop="118" minWidth="72" minHeight="66">
    <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="limits" alignment="TopLeft"/></Child>
    <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="wood" alignment="TopLeft"
        paddingTop="18"/></Child>
    <Child description=":editLimit"/>
  </GroupDescription>
  <GroupDescription id="limitStone" alignment="TopLeft" paddingLeft="86" paddingTop="118" minWidth="72"
      minHeight="66">
    <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="stone" alignment="TopLeft"
        paddingTop="18"/></Child>
    <Child description=":editLimit"/>
  </GroupDescription>
  <GroupDescription id="limitFirewood" alignment="TopLeft" paddingLeft="164" paddingTop="118" minWidth="72"
      minHeight="66">
    <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="firewood" alignment="TopLeft"
        paddingTop="18"/></Child>
    <Child description=":editLimit"/>
  </GroupDescription>
</Resources>
