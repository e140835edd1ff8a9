<Resources>
  <!-- The windows of the entity kinds, every one the shared window Dialog/EntityWindow.rsc with the panels its kind
       puts into it. "building": a building's window, the construction site's page (BuildUI) on page 2, the
       workers and the storage's fill on page 0 and the removal's on page 3 (Dialog/BuildingPanels.rsc; each hides
       itself in a building without what it reads). "citizen": a citizen's window, on its normal page. -->
  <UIDescription id="building" panelDialog="Dialog/EntityWindow.rsc">
    <Controller class="BuildUI" element="pageConstruction" content="Dialog/Construction.rsc:construction"/>
    <Controller class="WorkPlaceUI" element="pageMain" content="Dialog/BuildingPanels.rsc:workers"/>
    <Controller class="StorageCapacityUI" element="pageMain" content="Dialog/BuildingPanels.rsc:storageFill"/>
    <Controller class="DestroyUI" element="pageRemoval" content="Dialog/BuildingPanels.rsc:removal"/>
  </UIDescription>
  <UIDescription id="citizen" panelDialog="Dialog/EntityWindow.rsc"/>
</Resources>
