<Resources>
  <!-- The routes tool: click a house, a workplace or a citizen to see the ways its people walk between home and
       work (the path tool). It builds nothing and has no placement messages. -->
  <ComponentDescription>
    <Description path=":routes"/>
    <Description path=":toolbar"/>
  </ComponentDescription>
  <CreatePathDescription id="routes"/>
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Routes" textTable=":texts"
                      nameKey="Routes" secondTextKey="Routes" tooltipKey="RoutesTip"/>
  <StringTable id="texts">
    <Entry name="Routes">Routes</Entry>
    <Entry name="RoutesTip">Routes: click a house, a workplace or a citizen to see the ways between home and work.</Entry>
  </StringTable>
</Resources>
