<Resources>
  <!-- The map window, opened by the toolbar's map button (Game/Presentation/Map.rsc): a frame (ToolUI: the title,
       the close button, dragged by "borderTitle") showing the running game's minimap at 256 x 256: its map layer in
       "imageMap", its footprint overlay in "imageOverlay" above it (MapUI gives both their pictures; a left press
       on the overlay moves the camera there) and over both the outline of the camera's view, "viewOutline", of the
       pictures' size. -->
  <StringTable id="texts">
    <Entry name="title">Map</Entry>
  </StringTable>
  <Dialog>
    <Controller class="ToolUI"/>
    <Controller class="MapUI"/>
    <Root>
      <GroupDescription id="mapRoot" alignment="TopLeft" minWidth="288" minHeight="316">
        <Border>
          <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
              topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
              bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
        </Border>
        <Child><ImageDescription id="borderTitle" sheet="Dialog/SpriteSheet.rsc" sprite="ButtonDisabledCenter"
            width="280" height="28" color="0xFFFFFFFF" alignment="TopLeft" paddingLeft="4" paddingTop="4"/></Child>
        <Child><TextDescription id="labelTitle" font="Font/Body.rsc" stringTable=":texts" textName="title"
            alignment="TopLeft" paddingLeft="12" paddingTop="11" flags="mouseTransparent"/></Child>
        <Child><ButtonDescription id="buttonClose" normal="Dialog/EntityWindow.rsc:titleFace" hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace" disabled="Dialog/EntityWindow.rsc:titleDisabledFace"
            normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" alignment="TopRight" paddingRight="7" paddingTop="7">
          <Label><ImageDescription sheet="Dialog/SpriteSheet.rsc" sprite="CloseMark" width="16" height="16"
              alignment="MiddleCenter" flags="mouseTransparent"/></Label>
        </ButtonDescription></Child>
        <Child><ImageDescription id="imageMap" width="256" height="256" alignment="TopLeft" paddingLeft="16"
            paddingTop="44" flags="mouseTransparent"/></Child>
        <Child><ImageDescription id="imageOverlay" width="256" height="256" alignment="TopLeft" paddingLeft="16"
            paddingTop="44"/></Child>
        <Child><FrustumOutlineDescription id="viewOutline" sheet="Dialog/SpriteSheet.rsc" sprite="White"
            width="256" height="256" color="0xFFFFFFFF" alignment="TopLeft" paddingLeft="16" paddingTop="44"
            flags="mouseTransparent"/></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
