<Resources>
  <!-- The windows of the entity kinds, every one the shared window Dialog/EntityWindow.rsc with the panels its kind
       puts into it: the status icons always shown in "statusIcons" (StatusIconUI), and for the buildings the
       construction site's page (BuildUI, "Dialog/Construction.rsc:construction") on page 2, the workers and the
       storage's fill on page 0 and the removal's on page 3 (Dialog/BuildingPanels.rsc, each hiding itself in a
       building without what it reads). "building" is a building's or a field's window, "radiusBuilding" one whose
       kind works within a radius (RadiusUI: the ring on the ground while the window is open), "forester" the
       forester's lodge's, with its two options on the normal page below the workers (ControlUI on the controls 1,
       plant, and 2, fell, of its ForesterComponent), "citizen" a citizen's or a nomad's window. -->
  <StatusIconUIConfig id="alwaysShow" alwaysShow="true"/>
  <ControlUIConfig id="plant" controlIndex="1" componentType="ForesterComponent"/>
  <ControlUIConfig id="cut" controlIndex="2" componentType="ForesterComponent"/>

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
  <UIDescription id="citizen" panelDialog="Dialog/EntityWindow.rsc">
    <Controller class="StatusIconUI" element="statusIcons" content="Dialog/CitizenStatus.rsc:statusPanel"
        config=":alwaysShow"/>
  </UIDescription>
</Resources>
