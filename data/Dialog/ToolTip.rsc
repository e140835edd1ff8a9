<Resources>
  <!-- The engine's tool tip: the tool-tip text goes into parameter 0 of the text element "textToolTip", drawn in the
       body font on a panel frame. Its corner is kept at the mouse, so the text sits top-left in the dialog. -->
  <StringTable id="texts">
    <Entry name="toolTip">@0</Entry>
  </StringTable>

  <Dialog>
    <Root>
      <TextDescription id="textToolTip" font="Font/Body.rsc" stringTable=":texts" textName="toolTip"
          alignment="TopLeft" paddingLeft="6" paddingRight="6" paddingTop="4" paddingBottom="4">
        <Border>
          <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
              topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
              bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
        </Border>
      </TextDescription>
    </Root>
  </Dialog>
</Resources>
