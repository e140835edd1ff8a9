<Resources>
  <!-- The professions window's type: a kind of no entity, only a window. The town bar's professions button opens and
       closes Dialog/Professions.rsc for it, whose page holds the professions table (ProfessionUI). -->
  <StringTable id="texts">
    <Entry name="Professions">Professions</Entry>
    <Entry name="ProfessionsTip">Professions: how many citizens follow each trade; move laborers into trades and back.</Entry>
  </StringTable>
  <ToolbarDescription id="toolbar" iconSheet="Game/Profession/Profession.rsc:icons" iconName="Laborer"
                      textTable=":texts" nameKey="Professions" tooltipKey="ProfessionsTip"/>
  <UIDescription id="window" panelDialog="Dialog/Professions.rsc">
    <Controller class="ProfessionUI" element="pageMain" content="Dialog/Professions.rsc:professions"/>
  </UIDescription>
  <ComponentDescription>
    <Description path=":toolbar"/>
    <Description path=":window"/>
  </ComponentDescription>
</Resources>
