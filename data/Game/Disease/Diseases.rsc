<ExternalList>
  <!-- The diseases of a game; none are made yet. -->
</ExternalList>
