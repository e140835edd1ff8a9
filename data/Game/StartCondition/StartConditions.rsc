<ExternalList>
  <!-- The start conditions the new-game setup offers, in order. -->
  <Resource path="Game/StartCondition/Settlers.rsc"/>
</ExternalList>
