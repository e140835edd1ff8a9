<Resources>
  <!-- The save window and the load window: one panel with two pages, the wait page (a turning wheel over one of
       three lines: listing, loading, saving) and the list page (a scrolling grid of saves, three to a row, built
       from the cell template at run time), over the buttons Save or Load, Delete and Cancel. The window looks its
       elements up by their names and hides the title and the button of the other kind. The cell shows the save's
       picture ("imageSaveIcon"), a frame (or the selection's frame), the mark of an unreadable save, its name and
       its date. The confirmations ask Yes or No; the failure messages only say Ok, their heading taking the
       unreadable-save label as parameter 0. -->
  <StringTable id="texts">
    <Entry name="titleLoad">Load a town</Entry>
    <Entry name="titleSave">Save the town</Entry>
    <Entry name="pleaseWait">Please wait...</Entry>
    <Entry name="loading">Loading...</Entry>
    <Entry name="saving">Saving...</Entry>
    <Entry name="save">Save</Entry>
    <Entry name="load">Load</Entry>
    <Entry name="delete">Delete</Entry>
    <Entry name="cancel">Cancel</Entry>
    <Entry name="yes">Yes</Entry>
    <Entry name="no">No</Entry>
    <Entry name="ok">Ok</Entry>
    <Entry name="parameter">@0</Entry>
    <Entry name="askSave">Save over this town?</Entry>
    <Entry name="askLoad">Leave the town you are playing for the saved one?</Entry>
    <Entry name="askDelete">Delete this save for good?</Entry>
    <Entry name="saveFailed">The town could not be saved.</Entry>
    <Entry name="loadFailed">The saved town could not be read.</Entry>
  </StringTable>

  <BorderDescription id="panel" sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
      topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight" bottomLeft="PanelBottomLeft"
      bottom="PanelBottom" bottomRight="PanelBottomRight"/>
  <BorderDescription id="buttonFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonTopLeft" top="ButtonTop"
      topRight="ButtonTopRight" left="ButtonLeft" center="ButtonCenter" right="ButtonRight"
      bottomLeft="ButtonBottomLeft" bottom="ButtonBottom" bottomRight="ButtonBottomRight" minWidth="110"
      minHeight="32"/>
  <BorderDescription id="buttonHoverFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonHoverTopLeft"
      top="ButtonHoverTop" topRight="ButtonHoverTopRight" left="ButtonHoverLeft" center="ButtonHoverCenter"
      right="ButtonHoverRight" bottomLeft="ButtonHoverBottomLeft" bottom="ButtonHoverBottom"
      bottomRight="ButtonHoverBottomRight" minWidth="110" minHeight="32"/>
  <BorderDescription id="buttonPressedFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonPressedTopLeft"
      top="ButtonPressedTop" topRight="ButtonPressedTopRight" left="ButtonPressedLeft" center="ButtonPressedCenter"
      right="ButtonPressedRight" bottomLeft="ButtonPressedBottomLeft" bottom="ButtonPressedBottom"
      bottomRight="ButtonPressedBottomRight" minWidth="110" minHeight="32"/>
  <BorderDescription id="buttonDisabledFace" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonDisabledTopLeft"
      top="ButtonDisabledTop" topRight="ButtonDisabledTopRight" left="ButtonDisabledLeft"
      center="ButtonDisabledCenter" right="ButtonDisabledRight" bottomLeft="ButtonDisabledBottomLeft"
      bottom="ButtonDisabledBottom" bottomRight="ButtonDisabledBottomRight" minWidth="110" minHeight="32"/>

  <!-- The buttons, shared by the window and the message boxes. -->
  <ButtonDescription id="buttonSave" normal=":buttonFace" hover=":buttonHoverFace" pressed=":buttonPressedFace"
      disabled=":buttonDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA"
      disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="save" alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <ButtonDescription id="buttonLoad" normal=":buttonFace" hover=":buttonHoverFace" pressed=":buttonPressedFace"
      disabled=":buttonDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA"
      disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="load" alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <ButtonDescription id="buttonDelete" normal=":buttonFace" hover=":buttonHoverFace" pressed=":buttonPressedFace"
      disabled=":buttonDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA"
      disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="delete"
        alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <ButtonDescription id="buttonCancel" normal=":buttonFace" hover=":buttonHoverFace" pressed=":buttonPressedFace"
      disabled=":buttonDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA"
      disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="cancel"
        alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <ButtonDescription id="buttonYes" normal=":buttonFace" hover=":buttonHoverFace" pressed=":buttonPressedFace"
      disabled=":buttonDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA"
      disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="yes" alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <ButtonDescription id="buttonNo" normal=":buttonFace" hover=":buttonHoverFace" pressed=":buttonPressedFace"
      disabled=":buttonDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA"
      disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="no" alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <ButtonDescription id="buttonOk" normal=":buttonFace" hover=":buttonHoverFace" pressed=":buttonPressedFace"
      disabled=":buttonDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA"
      disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="ok" alignment="MiddleCenter"/></Label>
  </ButtonDescription>

  <!-- One cell of the grid: 140 x 140. -->
  <GroupDescription id="saveCell" minWidth="140" minHeight="140" alignment="TopLeft">
    <Child><BorderDescription id="borderSave" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonTopLeft" top="ButtonTop"
        topRight="ButtonTopRight" left="ButtonLeft" center="ButtonCenter" right="ButtonRight"
        bottomLeft="ButtonBottomLeft" bottom="ButtonBottom" bottomRight="ButtonBottomRight" minWidth="136"
        minHeight="136" alignment="MiddleCenter" flags="mouseTransparent"/></Child>
    <Child><BorderDescription id="selectSave" sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonHoverTopLeft"
        top="ButtonHoverTop" topRight="ButtonHoverTopRight" left="ButtonHoverLeft" center="ButtonHoverCenter"
        right="ButtonHoverRight" bottomLeft="ButtonHoverBottomLeft" bottom="ButtonHoverBottom"
        bottomRight="ButtonHoverBottomRight" minWidth="136" minHeight="136" alignment="MiddleCenter"
        flags="hidden | mouseTransparent"/></Child>
    <Child><ImageDescription id="imageSaveIcon" sheet="Dialog/SpriteSheet.rsc" sprite="SaveLoadEmpty" width="120"
        height="90" alignment="TopCenter" paddingTop="8"/></Child>
    <Child><ImageDescription id="imageCorrupt" sheet="Dialog/SpriteSheet.rsc" sprite="SaveCorrupt"
        alignment="TopCenter" paddingTop="39" flags="mouseTransparent"/></Child>
    <Child><TextDescription id="labelSaveName" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
        alignment="BottomCenter" paddingBottom="22"/></Child>
    <Child><TextDescription id="labelSaveDate" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
        alignment="BottomCenter" paddingBottom="6" color="0xFFB8C2D0"/></Child>
  </GroupDescription>

  <Dialog flags="pausesGame">
    <Template description=":saveCell"/>
    <Root>
      <GroupDescription id="windowRoot" alignment="MiddleCenter" minWidth="500" minHeight="560" border=":panel">
        <Child><TextDescription id="labelLoad" font="Font/Heading.rsc" stringTable=":texts" textName="titleLoad"
            alignment="TopCenter" paddingTop="16"/></Child>
        <Child><TextDescription id="labelSave" font="Font/Heading.rsc" stringTable=":texts" textName="titleSave"
            alignment="TopCenter" paddingTop="16"/></Child>
        <Child><PageDescription id="mainPage" alignment="TopCenter" paddingTop="60" minWidth="460" minHeight="430"
            initialPage="0">
          <Child><GroupDescription id="waitPage" minWidth="460" minHeight="430" alignment="TopLeft">
            <Child><ImageDescription id="loadingImage" sheet="Dialog/Loading.rsc:wheel" sprite="Wheel"
                alignment="MiddleCenter"/></Child>
            <Child><TextDescription id="textPleaseWait" font="Font/Body.rsc" stringTable=":texts"
                textName="pleaseWait" alignment="BottomCenter" paddingBottom="60"/></Child>
            <Child><TextDescription id="textLoading" font="Font/Body.rsc" stringTable=":texts" textName="loading"
                alignment="BottomCenter" paddingBottom="60" flags="hidden"/></Child>
            <Child><TextDescription id="textSaving" font="Font/Body.rsc" stringTable=":texts" textName="saving"
                alignment="BottomCenter" paddingBottom="60" flags="hidden"/></Child>
          </GroupDescription></Child>
          <Child><ContainerDescription id="listPage" width="450" height="430" alignment="TopLeft">
            <Content><TableDescription id="tableSaveList" columns="3" rows="3" spacing="4" alignment="TopLeft"/></Content>
            <VerticalBar><ScrollDescription sheet="Dialog/SpriteSheet.rsc" trackStart="ScrollTrackTop"
                trackMiddle="ScrollTrackMiddle" trackEnd="ScrollTrackBottom" barStart="ScrollBarTop"
                barMiddle="ScrollBarMiddle" barEnd="ScrollBarBottom" hoverStart="ScrollBarHoverTop"
                hoverMiddle="ScrollBarHoverMiddle" hoverEnd="ScrollBarHoverBottom"/></VerticalBar>
          </ContainerDescription></Child>
        </PageDescription></Child>
        <Child><RibbonDescription alignment="BottomCenter" paddingBottom="16" spacing="8">
          <Item description=":buttonSave"/>
          <Item description=":buttonLoad"/>
          <Item description=":buttonDelete"/>
          <Item description=":buttonCancel"/>
        </RibbonDescription></Child>
      </GroupDescription>
    </Root>
  </Dialog>

    <Dialog id="confirmSave" flags="pausesGame">
    <Root>
      <GroupDescription id="confirmSaveRoot" alignment="MiddleCenter" minWidth="380" minHeight="140" border=":panel">
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="askSave" alignment="TopCenter"
            paddingTop="30"/></Child>
        <Child><RibbonDescription alignment="BottomCenter" paddingBottom="16" spacing="8">
          <Item description=":buttonYes"/>
          <Item description=":buttonNo"/>
        </RibbonDescription></Child>
      </GroupDescription>
    </Root>
  </Dialog>
  <Dialog id="confirmLoad" flags="pausesGame">
    <Root>
      <GroupDescription id="confirmLoadRoot" alignment="MiddleCenter" minWidth="440" minHeight="140" border=":panel">
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="askLoad" alignment="TopCenter"
            paddingTop="30"/></Child>
        <Child><RibbonDescription alignment="BottomCenter" paddingBottom="16" spacing="8">
          <Item description=":buttonYes"/>
          <Item description=":buttonNo"/>
        </RibbonDescription></Child>
      </GroupDescription>
    </Root>
  </Dialog>
  <Dialog id="confirmDelete" flags="pausesGame">
    <Root>
      <GroupDescription id="confirmDeleteRoot" alignment="MiddleCenter" minWidth="380" minHeight="140" border=":panel">
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="askDelete"
            alignment="TopCenter" paddingTop="30"/></Child>
        <Child><RibbonDescription alignment="BottomCenter" paddingBottom="16" spacing="8">
          <Item description=":buttonYes"/>
          <Item description=":buttonNo"/>
        </RibbonDescription></Child>
      </GroupDescription>
    </Root>
  </Dialog>
  <Dialog id="saveFailed" flags="pausesGame">
    <Root>
      <GroupDescription id="saveFailedRoot" alignment="MiddleCenter" minWidth="380" minHeight="160" border=":panel">
        <Child><TextDescription font="Font/Heading.rsc" stringTable=":texts" textName="parameter"
            alignment="TopCenter" paddingTop="16"/></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="saveFailed"
            alignment="TopCenter" paddingTop="60"/></Child>
        <Child><RibbonDescription alignment="BottomCenter" paddingBottom="16">
          <Item description=":buttonOk"/>
        </RibbonDescription></Child>
      </GroupDescription>
    </Root>
  </Dialog>
  <Dialog id="loadFailed" flags="pausesGame">
    <Root>
      <GroupDescription id="loadFailedRoot" alignment="MiddleCenter" minWidth="380" minHeight="160" border=":panel">
        <Child><TextDescription font="Font/Heading.rsc" stringTable=":texts" textName="parameter"
            alignment="TopCenter" paddingTop="16"/></Child>
        <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="loadFailed"
            alignment="TopCenter" paddingTop="60"/></Child>
        <Child><RibbonDescription alignment="BottomCenter" paddingBottom="16">
          <Item description=":buttonOk"/>
        </RibbonDescription></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
