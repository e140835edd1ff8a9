<Resources>
  <!-- The combo boxes' drop-down, for every ComboDescription to name as its list and item descriptions: "list", a
       list on a panel frame whose container is as wide as the combo (width 0: the drop-down widens it to the combo's
       padded width less the container's side paddings) and as high as its rows, up to 160 with a scroll bar beyond;
       "item", one row: a label showing the item's text as parameter 0 in the body font. The drop-down adds one item
       per entry to the list's empty ribbon. -->
  <StringTable id="texts">
    <Entry name="item">@0</Entry>
  </StringTable>

  <ListDescription id="list" alignment="TopLeft" highlightSheet="Dialog/SpriteSheet.rsc" highlight="White"
      hoverColor="0xFF405060" selectionColor="0xFF2060C0">
    <Background><BorderDescription sheet="Dialog/SpriteSheet.rsc" flags="fillWidth | fillHeight"
        topLeft="PanelTopLeft" top="PanelTop" topRight="PanelTopRight" left="PanelLeft" center="PanelCenter"
        right="PanelRight" bottomLeft="PanelBottomLeft" bottom="PanelBottom"
        bottomRight="PanelBottomRight"/></Background>
    <Content><ContainerDescription width="0" height="160" shrinkHeight="true" spacing="2" alignment="TopLeft"
        paddingLeft="3" paddingTop="3" paddingRight="3" paddingBottom="3">
      <Content><RibbonDescription vertical="true" alignment="TopLeft"/></Content>
      <VerticalBar><ScrollDescription sheet="Dialog/SpriteSheet.rsc" trackStart="ScrollTrackTop"
          trackMiddle="ScrollTrackMiddle" trackEnd="ScrollTrackBottom" barStart="ScrollBarTop"
          barMiddle="ScrollBarMiddle" barEnd="ScrollBarBottom" hoverStart="ScrollBarHoverTop"
          hoverMiddle="ScrollBarHoverMiddle" hoverEnd="ScrollBarHoverBottom"/></VerticalBar>
    </ContainerDescription></Content>
  </ListDescription>

  <LabelDescription id="item" font="Font/Body.rsc" stringTable=":texts" textName="item" minHeight="18"
      alignment="MiddleLeft" paddingLeft="4" paddingRight="4"/>
</Resources>
