<Resources>
  <!-- The event log window's type: a kind of no entity, only a window. The town bar's log button opens and closes
       Dialog/EventLog.rsc for it. -->
  <StringTable id="texts">
    <Entry name="EventLog">Town events</Entry>
    <Entry name="EventLogTip">Town events: what has happened lately, where, and which events show beside the toolbar.</Entry>
  </StringTable>
  <ToolbarDescription id="toolbar" iconSheet="Game/Icons/Icons.rsc:toolbarSheet" iconName="Log" textTable=":texts"
                      nameKey="EventLog" tooltipKey="EventLogTip"/>
  <UIDescription id="window" panelDialog="Dialog/EventLog.rsc"/>
  <ComponentDescription>
    <Description path=":toolbar"/>
    <Description path=":window"/>
  </ComponentDescription>
</Resources>
