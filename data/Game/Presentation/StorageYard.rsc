<Resources>
  <!-- What the storage yard (Game/Building/StorageYard.rsc) shows besides its model: its selection outline (the
       outline of each of its model's variants, the two construction stages and the finished yard; a footprint
       outline while it shows none) and its toolbar button, whose placement messages are the placement tool's:
       placeable, then not. Its status icons are the buildings' (Game/Icons/Icons.rsc:building). -->
  <HighlightDescription id="highlight" outlineMaterial="Material/Outline/Outline.rsc:mask"
                        outlineMaterial2="Material/Outline/Outline.rsc:edge">
    <ModelSet>
      <Variant mesh="Models/Building/StorageYard.rsc:stage0Edges"/>
      <Variant mesh="Models/Building/StorageYard.rsc:stage1Edges"/>
      <Variant mesh="Models/Building/StorageYard.rsc:finishedEdges"/>
    </ModelSet>
  </HighlightDescription>
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="StorageYard"
                      textTable=":texts" nameKey="StorageYard" secondTextKey="StorageYardStatus"
                      tooltipKey="StorageYardTip">
    <Message key="PlaceHere"/>
    <Message key="PlaceNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="StorageYard">Storage Yard</Entry>
    <Entry name="StorageYardStatus">Holds @0 goods.</Entry>
    <Entry name="StorageYardTip">Storage Yard: an open yard where laborers stack the town's raw materials and goods.</Entry>
    <Entry name="PlaceHere">Click to place the storage yard.</Entry>
    <Entry name="PlaceNot">The storage yard cannot stand here.</Entry>
  </StringTable>
</Resources>
