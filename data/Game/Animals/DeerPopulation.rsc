<Resources>
  <!-- The deer of the whole map: habitat blocks of 8 tiles that hold no road (types 0 and 1) and no building, rated
       again as the town grows, and a herd in each region of 32 tiles. -->
  <ComponentDescription updateGroup="4">
    <Description path=":population"/>
  </ComponentDescription>
  <PopulationDescription id="population" name="Deer" blockingMask="0x3" rescan="true"
                         herdTemplate="Game/Animals/DeerHerd.rsc"/>
</Resources>
