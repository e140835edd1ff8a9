<Resources>
  <!-- The help window's type: a kind of no entity, only a window. The toolbar's help button opens and closes
       Dialog/Help.rsc for it (its frame's title from the toolbar texts below). -->
  <StringTable id="texts">
    <Entry name="Help">Help</Entry>
    <Entry name="HelpTip">How the town works: its topics and their links.</Entry>
  </StringTable>
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Help" textTable=":texts"
                      nameKey="Help" tooltipKey="HelpTip"/>
  <UIDescription id="window" panelDialog="Dialog/Help.rsc"/>
  <ComponentDescription>
    <Description path=":toolbar"/>
    <Description path=":window"/>
  </ComponentDescription>
</Resources>
