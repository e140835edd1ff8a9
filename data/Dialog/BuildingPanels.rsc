<Resources>
  <!-- The panels of a building's window that their controllers fill, each hiding itself where its building lacks
       what it reads. "workers" (WorkPlaceUI): "workPlaceCount", the profession's icon with the workers and the worker
       limit; "maxCount", the town's adults of the profession; "workerCountUp" and "workerCountDown", one more or one
       fewer of the profession in town; "jobCountUp" and "jobCountDown", the limit of this work place; "workPlaceButton",
       the next worker's window. "storageFill" (StorageCapacityUI): the fill of the storage ("@0%"). "removal"
       (DestroyUI): the stock still inside ("progressRemove") or the dismantling done ("progressDestruct"), what
       follows the removal ("textRemove", "textUpgrade", "textFixing") or the damage ("textDamage"), and the buttons
       "buttonReclaim" (cancel), "buttonRebuild" and "buttonDestroy" (a ruin rebuilt or cleared). -->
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
  </StringTable>

  <ProgressDescription id="bar" sheet="Dialog/SpriteSheet.rsc" fillLeft="White" fillMiddle="White" fillRight="White"
      backgroundLeft="ButtonDisabledLeft" backgroundMiddle="ButtonDisabledCenter" backgroundRight="ButtonDisabledRight"
      minWidth="220" minHeight="16" color="0xFF6A9A4A">
    <Text><TextDescription id="barText" font="Font/Body.rsc" stringTable=":texts" textName="percent"
        alignment="MiddleCenter"/></Text>
  </ProgressDescription>

  <GroupDescription id="workers" alignment="TopLeft" minWidth="240" minHeight="84">
    <Child><LabelDescription id="workPlaceCount" font="Font/Body.rsc" stringTable=":texts" textName="workers"
        iconWidth="20" iconHeight="20" alignment="TopLeft" paddingLeft="10" paddingTop="4" minWidth="100"/></Child>
    <Child><ButtonDescription id="workerCountDown" normal="Dialog/EntityWindow.rsc:titleFace"
        hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
        disabled="Dialog/EntityWindow.rsc:titleDisabledFace" alignment="TopLeft" paddingLeft="120" paddingTop="2">
      <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="minus" alignment="MiddleCenter"/></Label>
    </ButtonDescription></Child>
    <Child><ButtonDescription id="workerCountUp" normal="Dialog/EntityWindow.rsc:titleFace"
        hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
        disabled="Dialog/EntityWindow.rsc:titleDisabledFace" alignment="TopLeft" paddingLeft="146" paddingTop="2">
      <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="plus" alignment="MiddleCenter"/></Label>
    </ButtonDescription></Child>
    <Child><TextDescription id="maxCount" font="Font/Body.rsc" stringTable=":texts" textName="inTown"
        alignment="TopLeft" paddingLeft="10" paddingTop="30"/></Child>
    <Child><ButtonDescription id="jobCountDown" normal="Dialog/EntityWindow.rsc:titleFace"
        hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
        disabled="Dialog/EntityWindow.rsc:titleDisabledFace" alignment="TopLeft" paddingLeft="172" paddingTop="2">
      <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="minus" alignment="MiddleCenter"/></Label>
    </ButtonDescription></Child>
    <Child><ButtonDescription id="jobCountUp" normal="Dialog/EntityWindow.rsc:titleFace"
        hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
        disabled="Dialog/EntityWindow.rsc:titleDisabledFace" alignment="TopLeft" paddingLeft="198" paddingTop="2">
      <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="plus" alignment="MiddleCenter"/></Label>
    </ButtonDescription></Child>
    <Child><ButtonDescription id="workPlaceButton" normal="Dialog/EntityWindow.rsc:titleFace"
        hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
        disabled="Dialog/EntityWindow.rsc:titleDisabledFace" alignment="TopLeft" paddingLeft="10" paddingTop="54"
        minWidth="120">
      <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="next" alignment="MiddleCenter"/></Label>
    </ButtonDescription></Child>
  </GroupDescription>

  <GroupDescription id="storageFill" alignment="TopLeft" paddingLeft="10" paddingTop="96" minWidth="220"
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
        disabled="Dialog/EntityWindow.rsc:titleDisabledFace" alignment="TopLeft" paddingLeft="10" paddingTop="50"
        minWidth="100">
      <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="reclaim" alignment="MiddleCenter"/></Label>
    </ButtonDescription></Child>
    <Child><ButtonDescription id="buttonRebuild" normal="Dialog/EntityWindow.rsc:titleFace"
        hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
        disabled="Dialog/EntityWindow.rsc:titleDisabledFace" alignment="TopLeft" paddingLeft="10" paddingTop="50"
        minWidth="100">
      <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="rebuild" alignment="MiddleCenter"/></Label>
    </ButtonDescription></Child>
    <Child><ButtonDescription id="buttonDestroy" normal="Dialog/EntityWindow.rsc:titleFace"
        hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
        disabled="Dialog/EntityWindow.rsc:titleDisabledFace" alignment="TopLeft" paddingLeft="120" paddingTop="50"
        minWidth="100">
      <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="destroy" alignment="MiddleCenter"/></Label>
    </ButtonDescription></Child>
  </GroupDescription>
</Resources>
