<Resources>
  <!-- The map window's type: a kind of no entity, only a window. The toolbar's map button opens and closes
       Dialog/Map.rsc for it (its frame's title from the texts below). -->
  <StringTable id="texts">
    <Entry name="Map">Map</Entry>
    <Entry name="MapTip">Map: the whole land, your town on it and the part in view; click to look there.</Entry>
  </StringTable>
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Map" textTable=":texts"
                      nameKey="Map" tooltipKey="MapTip"/>
  <UIDescription id="window" panelDialog="Dialog/Map.rsc"/>
  <ComponentDescription>
    <Description path=":toolbar"/>
    <Description path=":window"/>
  </ComponentDescription>
</Resources>
