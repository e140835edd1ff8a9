<Resources>
  <!-- The orchard: a dragged area of 3 x 3 to 12 x 12 tiles of flat ground, worked by orchard keepers. Its ground is
       first cleared (trees and stones removed, piles picked up); then, once the player chooses its tree
       (Game/Nature/FruitTree.rsc) and switches it on, a tree is planted every second tile of every second row, the
       trees are tended in months 1 to 8 (each tending adds a twentieth of the fruit's ripening time) and their fruit
       is picked once a year, in late summer when it is warm, or whenever it is ripe; lost trees are planted again.
       Two orchard keepers work it (up to three at once). Its model is Models/Building/Orchard.rsc, its status icons
       the buildings'. -->
  <ComponentDescription updateGroup="2">
    <Description path=":clear"/>
    <Description path=":workplace"/>
    <Description path=":orchard"/>
    <Description path=":work"/>
    <Description path=":map"/>
    <Description path=":model"/>
    <Description path="Game/Disease/Blights.rsc:particles"/>
    <Description path="Game/Disease/Blights.rsc:orchard"/>
    <Description path=":zone"/>
    <Description path=":drag"/>
    <Description path=":toolbar"/>
    <Description path="Game/Icons/Icons.rsc:building"/>
    <Description path=":destroy"/>
    <Description path="Game/Presentation/Windows.rsc:orchard"/>
    <Description path=":machine"/>
  </ComponentDescription>
  <!-- Clearing before the first planting: trees, stones and crops removed, piles picked up. -->
  <ClearAreaDescription id="clear" clearResources="true" pickUpPiles="true"/>
  <WorkPlaceDescription id="workplace" profession="Game/Profession/Profession.rsc:orchardkeeper"/>
  <OrchardDescription id="orchard" columnSpacing="2" rowSpacing="2" tendFactor="0.05"/>
  <WorkDescription id="work" defaultWorkers="2" minWorkers="1" maxWorkers="4"/>
  <ModelDescription id="model" defaultMeshVariant="0">
    <ModelSet>
      <Mesh path="Models/Building/Orchard.rsc:finished"/>
    </ModelSet>
  </ModelDescription>
  <MapDescription id="map" tileType="3" occupyOnAdd="true" showOnMinimap="true" minimapColour="0xFF4C8C3C"/>
  <ZoneDescription id="zone"/>
  <CreateDragDescription id="drag" tileMask="0x4" minWidth="3" minHeight="3" maxWidth="12" maxHeight="12"/>
  <!-- Its life cycle: the demolition tool orders the orchard away; with nothing to empty or take down, it goes at
       once. -->
  <DestroyDescription id="destroy"/>
  <StateMachineDescription id="machine"/>
  <!-- Its toolbar button; the placement messages are the area tool's: it may lie here, too small, too large,
       refused. -->
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Orchard"
                      textTable=":texts" nameKey="Orchard" secondTextKey="Orchard" tooltipKey="OrchardTip">
    <Message key="OrchardHere"/>
    <Message key="OrchardSmall"/>
    <Message key="OrchardLarge"/>
    <Message key="OrchardNot"/>
  </ToolbarDescription>
  <StringTable id="texts">
    <Entry name="Orchard">Orchard</Entry>
    <Entry name="OrchardTip">Orchard: drag out 3 x 3 to 12 x 12 tiles of flat ground for orchard keepers to plant fruit trees and pick their fruit.</Entry>
    <Entry name="OrchardHere">Release to lay out the orchard.</Entry>
    <Entry name="OrchardSmall">An orchard is at least 3 x 3 tiles.</Entry>
    <Entry name="OrchardLarge">An orchard is at most 12 x 12 tiles.</Entry>
    <Entry name="OrchardNot">The orchard cannot lie here.</Entry>
  </StringTable>
</Resources>
