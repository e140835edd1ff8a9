<Resources>
  <!-- The windows of the entity kinds, every one the shared window Dialog/EntityWindow.rsc with the panels its kind
       puts into it. "building": a building's window, the construction site's page (BuildUI) on page 2. "citizen": a
       citizen's window, on its normal page. -->
  <UIDescription id="building" panelDialog="Dialog/EntityWindow.rsc">
    <Controller class="BuildUI" element="pageConstruction" content="Dialog/Construction.rsc:construction"/>
  </UIDescription>
  <UIDescription id="citizen" panelDialog="Dialog/EntityWindow.rsc"/>
</Resources>
