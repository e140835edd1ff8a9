<Resources>
  <!-- The tool descriptions as building types list them: a field dragged over flat ground, a road, a removal that
       clears trees and rocks, a bridge with its five pieces, the paths of a building, a fenced pasture with its gate
       and fence parts, a well's selection entry and work radius, an upgrade button's configuration, and the
       configurations of a control button and of status icons. The data builder's tests build this source. -->
  <ComponentDescription id="field">
    <Description path=":fieldDrag"/>
    <Description path=":fieldSelect"/>
  </ComponentDescription>
  <CreateDragDescription id="fieldDrag" tileMask="0x6" ignoreBlocking="true" minWidth="2" minHeight="3"
      maxWidth="9" maxHeight="8" replaceable=":tree"/>
  <SelectDescription id="fieldSelect" iconSheet="Game/Look.rsc:icons" iconName="Field"
      textTable="Game/Look.rsc:texts" textKey="field" category="2"/>

  <ComponentDescription id="road">
    <Description path=":roadCreate"/>
  </ComponentDescription>
  <CreateRoadDescription id="roadCreate" roadType="3" buildMaterial=":stone"/>

  <ComponentDescription id="clear">
    <Description path=":clearCreate"/>
  </ComponentDescription>
  <CreateRemovalDescription id="clearCreate" clearResources="true" marker=":marker" demolish="true"
      prioritize="true">
    <Removable path=":tree"/>
    <Removable path=":stone"/>
  </CreateRemovalDescription>

  <ComponentDescription id="bridge">
    <Description path=":bridgeCreate"/>
  </ComponentDescription>
  <CreateBridgeDescription id="bridgeCreate" waterMask="0x1" shoreMask="0x4" lineMask="0x8" deepMask="0x2"
      sideMask="0x10" sideReach="2">
    <Piece path=":marker"/>
    <Piece path=":tree"/>
    <Piece path=":stone"/>
  </CreateBridgeDescription>

  <ComponentDescription id="paths">
    <Description path=":pathsShow"/>
  </ComponentDescription>
  <CreatePathDescription id="pathsShow"/>

  <ComponentDescription id="pasture">
    <Description path=":pastureFence"/>
  </ComponentDescription>
  <CreateFencedDescription id="pastureFence" tileMask="0x4" minWidth="3" minHeight="3" maxWidth="12"
      maxHeight="10" centerOnEdge="true">
    <Piece path=":marker"/>
    <Piece path=":stone"/>
  </CreateFencedDescription>

  <ComponentDescription id="well">
    <Description path=":wellRadius"/>
  </ComponentDescription>
  <RadiusDescription id="wellRadius" radius="12" material="Game/Look.rsc:ring"/>

  <!-- The upgrade button's configuration of a panel: the well becomes the pasture. -->
  <UpgradeUIConfig id="wellUpgrade" upgradeTarget=":pasture"/>
  <!-- A control button bound to control 2 of the well's component; status icons shown on every page. -->
  <ControlUIConfig id="wellControl" controlIndex="2" componentType="WellComponent"/>
  <StatusIconUIConfig id="wellIcons" alwaysShow="true"/>
  <ControlUIConfig id="noControl"/>

  <ComponentDescription id="tree"/>
  <ComponentDescription id="stone"/>
  <ComponentDescription id="marker"/>
</Resources>
