<Resources>
  <!-- The professions window (Game/Presentation/Professions.rsc): a frame (ToolUI: the title, "buttonClose", dragged
       by "borderTitle") whose "pageMain" takes the panel "professions": the table "content" of 12 rows by two blocks
       of five cells, a profession a block (ProfessionUI): its label (icon, name, tool tip), the spinner of its
       citizens, a spacer, the job number (the worker limits of its work places) and the button that shows its next
       citizen. -->
  <StringTable id="texts">
    <Entry name="title"></Entry>
    <Entry name="closeTip">Close</Entry>
    <Entry name="parameter">@0</Entry>
    <Entry name="next">&gt;</Entry>
    <Entry name="jobs">/</Entry>
  </StringTable>

  <!-- The spinners' step buttons, half a row high each (more above, less below): flat faces of the sheet's button
       pieces with an arrow mark. -->
  <ImageDescription id="stepFace" sheet="Dialog/SpriteSheet.rsc" sprite="ButtonCenter" width="16" height="11"/>
  <ImageDescription id="stepHoverFace" sheet="Dialog/SpriteSheet.rsc" sprite="ButtonHoverCenter" width="16"
      height="11"/>
  <ImageDescription id="stepPressedFace" sheet="Dialog/SpriteSheet.rsc" sprite="ButtonPressedCenter" width="16"
      height="11"/>
  <ImageDescription id="stepDisabledFace" sheet="Dialog/SpriteSheet.rsc" sprite="ButtonDisabledCenter" width="16"
      height="11"/>
  <ButtonDescription id="countUp" normal=":stepFace" hover=":stepHoverFace" pressed=":stepPressedFace"
      disabled=":stepDisabledFace" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6"
      disabledColor="0x80FFFFFF" minWidth="16" minHeight="11">
    <Label><ImageDescription sheet="Dialog/SpriteSheet.rsc" sprite="StepUpMark" width="8" height="5"
        alignment="MiddleCenter" flags="mouseTransparent"/></Label>
  </ButtonDescription>
  <ButtonDescription id="countDown" normal=":stepFace" hover=":stepHoverFace" pressed=":stepPressedFace"
      disabled=":stepDisabledFace" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6"
      disabledColor="0x80FFFFFF" minWidth="16" minHeight="11">
    <Label><ImageDescription sheet="Dialog/SpriteSheet.rsc" sprite="StepDownMark" width="8" height="5"
        alignment="MiddleCenter" flags="mouseTransparent"/></Label>
  </ButtonDescription>
  <LabelDescription id="professionLabel" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
      iconWidth="16" iconHeight="16" minWidth="120" minHeight="22" toolTipDialog="Dialog/ToolTip.rsc"/>
  <SpinnerDescription id="professionCount" incrementButton=":countUp" decrementButton=":countDown" increment="1"
      minWidth="60" minHeight="22">
    <NumberEdit><NumberEditDescription font="Font/Body.rsc" maxLength="4" minimum="0" maximum="9999"
        allowNegative="false" minWidth="40" minHeight="22">
      <Border><BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonDisabledTopLeft"
          top="ButtonDisabledTop" topRight="ButtonDisabledTopRight" left="ButtonDisabledLeft"
          center="ButtonDisabledCenter" right="ButtonDisabledRight" bottomLeft="ButtonDisabledBottomLeft"
          bottom="ButtonDisabledBottom" bottomRight="ButtonDisabledBottomRight"/></Border>
    </NumberEditDescription></NumberEdit>
  </SpinnerDescription>
  <TextDescription id="professionSpacer" font="Font/Body.rsc" stringTable=":texts" textName="jobs" minWidth="10"/>
  <NumberDescription id="professionJobs" font="Font/Body.rsc" numberType="Integer" minWidth="30"/>
  <ButtonDescription id="professionNext" normal="Dialog/EntityWindow.rsc:titleFace"
      hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
      disabled="Dialog/EntityWindow.rsc:titleDisabledFace" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF"
      pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" minWidth="22" minHeight="22">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="next" alignment="MiddleCenter"/></Label>
  </ButtonDescription>

  <GroupDescription id="professions" alignment="TopLeft" minWidth="560" minHeight="300">
    <Child><TableDescription id="content" columns="10" rows="12" spacing="3" alignment="TopLeft">
      <Cell column="0" description=":professionLabel"/>
      <Cell column="1" description=":professionCount"/>
      <Cell column="2" description=":professionSpacer"/>
      <Cell column="3" description=":professionJobs"/>
      <Cell column="4" description=":professionNext"/>
      <Cell column="5" description=":professionLabel"/>
      <Cell column="6" description=":professionCount"/>
      <Cell column="7" description=":professionSpacer"/>
      <Cell column="8" description=":professionJobs"/>
      <Cell column="9" description=":professionNext"/>
    </TableDescription></Child>
  </GroupDescription>

  <Dialog>
    <Controller class="ToolUI"/>
    <Root>
      <GroupDescription id="professionsRoot" alignment="MiddleCenter" minWidth="620">
        <Border>
          <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
              topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
              bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
        </Border>
        <Child><ImageDescription id="borderTitle" sheet="Dialog/SpriteSheet.rsc" sprite="ButtonDisabledCenter"
            width="612" height="28" color="0xFFFFFFFF" alignment="TopLeft" paddingLeft="4" paddingTop="4"/></Child>
        <Child><TextDescription id="labelTitle" font="Font/Body.rsc" stringTable=":texts" textName="title"
            alignment="TopLeft" paddingLeft="12" paddingTop="11" flags="mouseTransparent"/></Child>
        <Child><ButtonDescription id="buttonClose" normal="Dialog/EntityWindow.rsc:titleFace"
            hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
            disabled="Dialog/EntityWindow.rsc:titleDisabledFace" alignment="TopRight" paddingRight="7"
            paddingTop="7" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6"
            disabledColor="0x80FFFFFF" toolTipDialog="Dialog/ToolTip.rsc" toolTipTable=":texts" toolTipName="closeTip">
          <Label><ImageDescription sheet="Dialog/SpriteSheet.rsc" sprite="CloseMark" width="16" height="16"
              alignment="MiddleCenter" flags="mouseTransparent"/></Label>
        </ButtonDescription></Child>
        <Child><GroupDescription id="pageMain" alignment="TopLeft" paddingLeft="20" paddingTop="44" paddingBottom="12"
            minWidth="580" minHeight="300"/></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
