<ExternalList>
  <!-- The climates the menus offer, coldest first; the option "LastClimate" starts as 1, the temperate one. -->
  <Resource path="Game/Climate/Climates.rsc:northern"/>
  <Resource path="Game/Climate/Climates.rsc:temperate"/>
</ExternalList>
