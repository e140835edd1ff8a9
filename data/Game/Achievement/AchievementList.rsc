<ExternalList>
  <!-- The achievements the achievement window lists, in this order; whether each was ever awarded is kept in the
       settings. -->
  <Resource path="Game/Achievement/Achievements.rsc:village"/>
  <Resource path="Game/Achievement/Achievements.rsc:trader"/>
  <Resource path="Game/Achievement/Achievements.rsc:founders"/>
</ExternalList>
