<ExternalList>
  <!-- The scenarios the menus offer, in the order the scenario and tutorial windows list them. -->
  <Resource path="Game/Scenario/Scenarios.rsc:riverside"/>
  <Resource path="Game/Scenario/Scenarios.rsc:tutorial"/>
  <Resource path="Game/Scenario/Scenarios.rsc:holdfast"/>
</ExternalList>
