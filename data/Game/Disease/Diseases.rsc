<Resources>
  <!-- The diseases of a game, in the order their weights are added up when one is drawn at random: each with its
       name in the table "names", the months between its attempts to pass on, the chance of each attempt and the
       distance it reaches, its weight and its survival (the chance of dying of it is 1 / survival, halved again in
       a hospital by the citizens' hospital survival factor). -->
  <ExternalList>
    <Resource path=":marshFever"/>
    <Resource path=":greyCough"/>
  </ExternalList>

  <!-- Common and rarely deadly, but it passes quickly from one to the next. -->
  <Disease id="marshFever" Strings=":names" NameKey="MarshFever" SpreadInterval="0.5" SpreadChance="0.3"
           SpreadRadius="3" Weight="10" Survival="12"/>
  <!-- Rarer and slower to spread, but more often fatal without care. -->
  <Disease id="greyCough" Strings=":names" NameKey="GreyCough" SpreadInterval="1" SpreadChance="0.2"
           SpreadRadius="2" Weight="4" Survival="5"/>

  <StringTable id="names">
    <Entry name="MarshFever">marsh fever</Entry>
    <Entry name="GreyCough">the grey cough</Entry>
  </StringTable>
</Resources>
