<ExternalList>
  <!-- The terrains the new-game dialog offers. -->
  <Resource path="Game/Terrain/RiverValley.rsc"/>
</ExternalList>
