<Resources>
  <!-- The windows of the entity kinds, every one the shared window Dialog/EntityWindow.rsc with the panels its kind
       puts into it: the status icons always shown in "statusIcons" (StatusIconUI), and for the buildings the
       construction site's page (BuildUI, "Dialog/Construction.rsc:construction") on page 2, the workers and the
       storage's fill on page 0 and the removal's on page 3 (Dialog/BuildingPanels.rsc, each hiding itself in a
       building without what it reads). "building" is a building's or a field's window, "radiusBuilding" one whose
       kind works within a radius (RadiusUI: the ring on the ground while the window is open), "forester" the
       forester's lodge's, with its two options on the normal page below the workers (ControlUI on the controls 1,
       plant, and 2, fell, of its ForesterComponent), "citizen" a citizen's or a nomad's window (the citizen's page, CitizenUI, hiding itself for a nomad), "residence" a
       dwelling's (its families, ResidenceUI). The kinds with panels
       of their own add them on page 0 below the storage's fill (the town hall's beside the workers): "production" a workshop's (its product,
       ConsumeProduceUI, and the goods made this year and last, ProductionUI), "townHall" the nomads waiting
       (ImmigrationUI), "cemetery" the plots taken (CemeteryUI), "attendance" a school's, chapel's or hospital's
       places taken (AttendanceUI), "cropField", "orchard" and "pasture" the crop, tree or animal kept (CropUI,
       OrchardUI, PastureUI; the pasture, which stores nothing, shows the goods its herd gave this year and last,
       ProductionUI, in place of the storage's fill), "storage" the town's limits of wood, stone and firewood
       (ResourceLimitUI on the classes 0, 1 and 3) and the goods kept (StorageUI). "tradePost" is the trade post's:
       its own wider window Dialog/TradePost.rsc (with TradeUI's tabs below the panels) and a building's panels, the
       storage's fill beside the workers. The town hall's window is Dialog/TownHall.rsc, as wide, with the town's report
       (TownHallUI's tabs) below its panels, the storage's fill and the nomads beside the workers. -->
  <StatusIconUIConfig id="alwaysShow" alwaysShow="true"/>
  <ControlUIConfig id="plant" controlIndex="1" componentType="ForesterComponent"/>
  <ControlUIConfig id="cut" controlIndex="2" componentType="ForesterComponent"/>
  <ResourceLimitUIConfig id="woodLimit" resourceClass="0"/>
  <ResourceLimitUIConfig id="stoneLimit" resourceClass="1"/>
  <ResourceLimitUIConfig id="firewoodLimit" resourceClass="3"/>

  <UIDescription id="building" panelDialog="Dialog/EntityWindow.rsc">
    <Controller class="BuildUI" element="pageConstruction" content="Dialog/Construction.rsc:construction"/>
    <Controller class="WorkPlaceUI" element="pageMain" content="Dialog/BuildingPanels.rsc:workers"/>
    <Controller class="StorageCapacityUI" element="pageMain" content="Dialog/BuildingPanels.rsc:storageFill"/>
    <Controller class="DestroyUI" element="pageRemoval" content="Dialog/BuildingPanels.rsc:removal"/>
    <Controller class="StatusIconUI" element="statusIcons" content="Dialog/BuildingStatus.rsc:statusPanel"
        config=":alwaysShow"/>
  </UIDescription>
  <UIDescription id="radiusBuilding" panelDialog="Dialog/EntityWindow.rsc">
    <Controller class="BuildUI" element="pageConstruction" content="Dialog/Construction.rsc:construction"/>
    <Controller class="WorkPlaceUI" element="pageMain" content="Dialog/BuildingPanels.rsc:workers"/>
    <Controller class="StorageCapacityUI" element="pageMain" content="Dialog/BuildingPanels.rsc:storageFill"/>
    <Controller class="DestroyUI" element="pageRemoval" content="Dialog/BuildingPanels.rsc:removal"/>
    <Controller class="StatusIconUI" element="statusIcons" content="Dialog/BuildingStatus.rsc:statusPanel"
        config=":alwaysShow"/>
    <Controller class="RadiusUI"/>
  </UIDescription>
  <UIDescription id="forester" panelDialog="Dialog/EntityWindow.rsc">
    <Controller class="BuildUI" element="pageConstruction" content="Dialog/Construction.rsc:construction"/>
    <Controller class="WorkPlaceUI" element="pageMain" content="Dialog/BuildingPanels.rsc:workers"/>
    <Controller class="StorageCapacityUI" element="pageMain" content="Dialog/BuildingPanels.rsc:storageFill"/>
    <Controller class="DestroyUI" element="pageRemoval" content="Dialog/BuildingPanels.rsc:removal"/>
    <Controller class="StatusIconUI" element="statusIcons" content="Dialog/BuildingStatus.rsc:statusPanel"
        config=":alwaysShow"/>
    <Controller class="RadiusUI"/>
    <Controller class="ControlUI" element="pageMain" content="Dialog/ForesterControls.rsc:plantCheck" config=":plant"/>
    <Controller class="ControlUI" element="pageMain" content="Dialog/ForesterControls.rsc:cutCheck" config=":cut"/>
  </UIDescription>
  <UIDescription id="production" panelDialog="Dialog/EntityWindow.rsc">
    <Controller class="BuildUI" element="pageConstruction" content="Dialog/Construction.rsc:construction"/>
    <Controller class="WorkPlaceUI" element="pageMain" content="Dialog/BuildingPanels.rsc:workers"/>
    <Controller class="StorageCapacityUI" element="pageMain" content="Dialog/BuildingPanels.rsc:storageFill"/>
    <Controller class="DestroyUI" element="pageRemoval" content="Dialog/BuildingPanels.rsc:removal"/>
    <Controller class="StatusIconUI" element="statusIcons" content="Dialog/BuildingStatus.rsc:statusPanel"
        config=":alwaysShow"/>
    <Controller class="ConsumeProduceUI" element="pageMain" content="Dialog/BuildingPanels.rsc:product"/>
    <Controller class="ProductionUI" element="pageMain" content="Dialog/BuildingPanels.rsc:production"/>
  </UIDescription>
  <UIDescription id="townHall" panelDialog="Dialog/TownHall.rsc">
    <Controller class="BuildUI" element="pageConstruction" content="Dialog/Construction.rsc:construction"/>
    <Controller class="WorkPlaceUI" element="pageMain" content="Dialog/BuildingPanels.rsc:workers"/>
    <Controller class="StorageCapacityUI" element="pageMain" content="Dialog/BuildingPanels.rsc:storageFillBeside"/>
    <Controller class="DestroyUI" element="pageRemoval" content="Dialog/BuildingPanels.rsc:removal"/>
    <Controller class="StatusIconUI" element="statusIcons" content="Dialog/BuildingStatus.rsc:statusPanel"
        config=":alwaysShow"/>
    <Controller class="ImmigrationUI" element="pageMain" content="Dialog/BuildingPanels.rsc:immigration"/>
  </UIDescription>
  <UIDescription id="cemetery" panelDialog="Dialog/EntityWindow.rsc">
    <Controller class="BuildUI" element="pageConstruction" content="Dialog/Construction.rsc:construction"/>
    <Controller class="WorkPlaceUI" element="pageMain" content="Dialog/BuildingPanels.rsc:workers"/>
    <Controller class="StorageCapacityUI" element="pageMain" content="Dialog/BuildingPanels.rsc:storageFill"/>
    <Controller class="DestroyUI" element="pageRemoval" content="Dialog/BuildingPanels.rsc:removal"/>
    <Controller class="StatusIconUI" element="statusIcons" content="Dialog/BuildingStatus.rsc:statusPanel"
        config=":alwaysShow"/>
    <Controller class="CemeteryUI" element="pageMain" content="Dialog/BuildingPanels.rsc:cemetery"/>
  </UIDescription>
  <UIDescription id="attendance" panelDialog="Dialog/EntityWindow.rsc">
    <Controller class="BuildUI" element="pageConstruction" content="Dialog/Construction.rsc:construction"/>
    <Controller class="WorkPlaceUI" element="pageMain" content="Dialog/BuildingPanels.rsc:workers"/>
    <Controller class="StorageCapacityUI" element="pageMain" content="Dialog/BuildingPanels.rsc:storageFill"/>
    <Controller class="DestroyUI" element="pageRemoval" content="Dialog/BuildingPanels.rsc:removal"/>
    <Controller class="StatusIconUI" element="statusIcons" content="Dialog/BuildingStatus.rsc:statusPanel"
        config=":alwaysShow"/>
    <Controller class="AttendanceUI" element="pageMain" content="Dialog/BuildingPanels.rsc:attendance"/>
  </UIDescription>
  <UIDescription id="cropField" panelDialog="Dialog/EntityWindow.rsc">
    <Controller class="BuildUI" element="pageConstruction" content="Dialog/Construction.rsc:construction"/>
    <Controller class="WorkPlaceUI" element="pageMain" content="Dialog/BuildingPanels.rsc:workers"/>
    <Controller class="StorageCapacityUI" element="pageMain" content="Dialog/BuildingPanels.rsc:storageFill"/>
    <Controller class="DestroyUI" element="pageRemoval" content="Dialog/BuildingPanels.rsc:removal"/>
    <Controller class="StatusIconUI" element="statusIcons" content="Dialog/BuildingStatus.rsc:statusPanel"
        config=":alwaysShow"/>
    <Controller class="CropUI" element="pageMain" content="Dialog/BuildingPanels.rsc:growingChoice"/>
  </UIDescription>
  <UIDescription id="orchard" panelDialog="Dialog/EntityWindow.rsc">
    <Controller class="BuildUI" element="pageConstruction" content="Dialog/Construction.rsc:construction"/>
    <Controller class="WorkPlaceUI" element="pageMain" content="Dialog/BuildingPanels.rsc:workers"/>
    <Controller class="StorageCapacityUI" element="pageMain" content="Dialog/BuildingPanels.rsc:storageFill"/>
    <Controller class="DestroyUI" element="pageRemoval" content="Dialog/BuildingPanels.rsc:removal"/>
    <Controller class="StatusIconUI" element="statusIcons" content="Dialog/BuildingStatus.rsc:statusPanel"
        config=":alwaysShow"/>
    <Controller class="OrchardUI" element="pageMain" content="Dialog/BuildingPanels.rsc:growingChoice"/>
  </UIDescription>
  <UIDescription id="pasture" panelDialog="Dialog/EntityWindow.rsc">
    <Controller class="BuildUI" element="pageConstruction" content="Dialog/Construction.rsc:construction"/>
    <Controller class="WorkPlaceUI" element="pageMain" content="Dialog/BuildingPanels.rsc:workers"/>
    <Controller class="DestroyUI" element="pageRemoval" content="Dialog/BuildingPanels.rsc:removal"/>
    <Controller class="StatusIconUI" element="statusIcons" content="Dialog/BuildingStatus.rsc:statusPanel"
        config=":alwaysShow"/>
    <Controller class="PastureUI" element="pageMain" content="Dialog/BuildingPanels.rsc:pastureChoice"/>
    <Controller class="ProductionUI" element="pageMain" content="Dialog/BuildingPanels.rsc:production"/>
  </UIDescription>
  <UIDescription id="storage" panelDialog="Dialog/EntityWindow.rsc">
    <Controller class="BuildUI" element="pageConstruction" content="Dialog/Construction.rsc:construction"/>
    <Controller class="WorkPlaceUI" element="pageMain" content="Dialog/BuildingPanels.rsc:workers"/>
    <Controller class="StorageCapacityUI" element="pageMain" content="Dialog/BuildingPanels.rsc:storageFill"/>
    <Controller class="DestroyUI" element="pageRemoval" content="Dialog/BuildingPanels.rsc:removal"/>
    <Controller class="StatusIconUI" element="statusIcons" content="Dialog/BuildingStatus.rsc:statusPanel"
        config=":alwaysShow"/>
    <Controller class="ResourceLimitUI" element="pageMain" content="Dialog/BuildingPanels.rsc:limitWood"
        config=":woodLimit"/>
    <Controller class="ResourceLimitUI" element="pageMain" content="Dialog/BuildingPanels.rsc:limitStone"
        config=":stoneLimit"/>
    <Controller class="ResourceLimitUI" element="pageMain" content="Dialog/BuildingPanels.rsc:limitFirewood"
        config=":firewoodLimit"/>
    <Controller class="StorageUI" element="pageMain" content="Dialog/ResidencePanels.rsc:storage"/>
  </UIDescription>
  <UIDescription id="tradePost" panelDialog="Dialog/TradePost.rsc">
    <Controller class="BuildUI" element="pageConstruction" content="Dialog/Construction.rsc:construction"/>
    <Controller class="WorkPlaceUI" element="pageMain" content="Dialog/BuildingPanels.rsc:workers"/>
    <Controller class="StorageCapacityUI" element="pageMain" content="Dialog/BuildingPanels.rsc:storageFillBeside"/>
    <Controller class="DestroyUI" element="pageRemoval" content="Dialog/BuildingPanels.rsc:removal"/>
    <Controller class="StatusIconUI" element="statusIcons" content="Dialog/BuildingStatus.rsc:statusPanel"
        config=":alwaysShow"/>
  </UIDescription>
  <UIDescription id="citizen" panelDialog="Dialog/EntityWindow.rsc">
    <Controller class="StatusIconUI" element="statusIcons" content="Dialog/CitizenStatus.rsc:statusPanel"
        config=":alwaysShow"/>
    <Controller class="CitizenUI" element="pageMain" content="Dialog/CitizenPanels.rsc:citizen"/>
  </UIDescription>
  <UIDescription id="residence" panelDialog="Dialog/EntityWindow.rsc">
    <Controller class="BuildUI" element="pageConstruction" content="Dialog/Construction.rsc:construction"/>
    <Controller class="WorkPlaceUI" element="pageMain" content="Dialog/BuildingPanels.rsc:workers"/>
    <Controller class="StorageCapacityUI" element="pageMain" content="Dialog/BuildingPanels.rsc:storageFill"/>
    <Controller class="DestroyUI" element="pageRemoval" content="Dialog/BuildingPanels.rsc:removal"/>
    <Controller class="StatusIconUI" element="statusIcons" content="Dialog/BuildingStatus.rsc:statusPanel"
        config=":alwaysShow"/>
    <Controller class="ResidenceUI" element="pageMain" content="Dialog/ResidencePanels.rsc:residence"/>
  </UIDescription>
</Resources>
