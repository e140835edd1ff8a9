<Resources>
  <!-- The crop field: a dragged area of 2 x 2 to 12 x 12 tiles of flat ground, worked by farmers. Its ground is first
       cleared (trees and stones removed, piles picked up); then it lies fallow until the player chooses its crop and
       switches it on, is sown in spring (months 0 to 2, at 33 degrees or more), tended while the crops grow (each
       tending adds a twentieth of a crop's growing time) and reaped when the crops are ripe or autumn comes (months
       6 to 11); then its ground is cleared again and it lies fallow until the next spring. Two farmers work it (up to
       three at once). Its ground is tilled earth (Material/Terrain/Decal.rsc:tilled), its model
       Models/Building/CropField.rsc, its status icons the buildings'. Its toolbar button, name and messages are its
       own: the dragging tool's status 0 (it may lie here), 1 (too small), 2 (too large), 3 (the ground refuses it). -->
  <ComponentDescription updateGroup="2">
    <Description path=":clear"/>
    <Description path=":workplace"/>
    <Description path=":field"/>
    <Description path=":work"/>
    <Description path=":map"/>
    <Description path=":model"/>
    <Description path="Game/Disease/Blights.rsc:particles"/>
    <Description path="Game/Disease/Blights.rsc:crop"/>
    <Description path=":zone"/>
    <Description path=":drag"/>
    <Description path="Game/Icons/Icons.rsc:building"/>
    <Description path=":decal"/>
    <Description path=":toolbar"/>
    <Description path=":destroy"/>
    <Description path="Game/Presentation/Windows.rsc:cropField"/>
    <Description path=":machine"/>
  </ComponentDescription>
  <!-- Clearing, before the first season and after each harvest: trees, stones and crops removed, piles picked up. -->
  <ClearAreaDescription id="clear" clearResources="true" pickUpPiles="true"/>
  <WorkPlaceDescription id="workplace" profession="Game/Profession/Profession.rsc:farmer"/>
  <CropFieldDescription id="field" tendFactor="0.05"/>
  <WorkDescription id="work" defaultWorkers="2" minWorkers="1" maxWorkers="4"/>
  <ModelDescription id="model" defaultMeshVariant="0">
    <ModelSet>
      <Mesh path="Models/Building/CropField.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <MapDescription id="map" tileType="3" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFF7A8C3C"/>
  <ZoneDescription id="zone"/>
  <CreateDragDescription id="drag" tileMask="0x4" minWidth="2" minHeight="2" maxWidth="12" maxHeight="12"/>
  <DecalDescription id="decal">
    <Material path="Material/Terrain/Decal.rsc:tilled"/>
  </DecalDescription>
  <!-- Its life cycle: the demolition tool orders the field away; with nothing to empty or take down, it goes at
       once. -->
  <DestroyDescription id="destroy"/>
  <StateMachineDescription id="machine"/>
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="CropField"
                      textTable=":texts" nameKey="CropField" secondTextKey="CropField" tooltipKey="CropFieldTip">
    <Message key="FieldHere"/>
    <Message key="FieldSmall"/>
    <Message key="FieldLarge"/>
    <Message key="FieldNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="CropField">Crop Field</Entry>
    <Entry name="CropFieldTip">Crop Field: drag out 2 x 2 to 12 x 12 tiles of flat ground for farmers to sow and reap.</Entry>
    <Entry name="FieldHere">Release to lay out the field.</Entry>
    <Entry name="FieldSmall">A field is at least 2 x 2 tiles.</Entry>
    <Entry name="FieldLarge">A field is at most 12 x 12 tiles.</Entry>
    <Entry name="FieldNot">The field cannot lie here.</Entry>
  </StringTable>
</Resources>
